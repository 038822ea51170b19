/*
 * Builds 3DMF text files whose layout strains a reader (many small objects, one long line, large
 * polygons, a long index list, heavy subdivision, many Push entries) and writes them to disk. Each
 * generator returns a whole file's text, starting with the shared header. writeHostileShapes
 * multiplies every size by `scale`, writes the files in a fixed order under numbered names, and
 * returns each file's label and path.
 */
#include "HostileShapes.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace {

constexpr const char* kHeader = "3DMetafile ( 1 6 Normal toc> )\n";

std::string separateTriangles(int count)
{
    std::ostringstream s;
    s << kHeader;
    for (int i = 0; i < count; ++i) {
        // Places the triangles on a grid 1000 wide, so no two of them share a place: i = 2345
        // gives x = 345, y = 2.
        const int x = i % 1000, y = i / 1000;
        s << "Triangle ( " << x << ' ' << y << " 0 " << x + 1 << ' ' << y << " 0 " << x << ' ' << y + 1 << " 0 )\n";
    }
    return s.str();
}

std::string lineWithoutParenthesis(int words)
{
    std::string s = kHeader;
    // Each word adds two bytes, and the extra 32 covers the header and the closing Point line, so
    // the string is allocated once.
    s.reserve(s.size() + 2 * size_t(words) + 32);
    for (int i = 0; i < words; ++i)
        s += "a ";
    return s + "\nPoint ( 0 0 0 )\n";
}

std::string polygon(const std::vector<std::pair<double, double>>& points)
{
    std::ostringstream s;
    // The point count comes first, then one "x y 0" line per corner.
    s << kHeader << "Polygon ( " << points.size() << '\n';
    for (const auto& [x, y] : points)
        s << x << ' ' << y << " 0\n";
    s << ")\n";
    return s.str();
}

// Corners at random places: a polygon that crosses itself all over.
std::string randomPolygon(int points)
{
    // The seed is fixed, so every run writes the same polygon.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < points; ++i)
        p.emplace_back(unit(random), unit(random));
    return polygon(p);
}

// A square whose bottom edge holds all but three of the points.
std::string pointsOnOneEdge(int points)
{
    std::vector<std::pair<double, double>> p;
    const int onEdge = points - 3;
    for (int i = 0; i < onEdge; ++i)
        p.emplace_back(double(i) / onEdge, 0.0);
    p.insert(p.end(), {{1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
    return polygon(p);
}

std::string meshFaceOverFourVertices(int indices)
{
    std::ostringstream s;
    s << kHeader << "Mesh ( 4 0 0 0 1 0 0 1 1 0 0 1 0\n1 0\n" << indices << '\n';
    for (int i = 0; i < indices; ++i)
        s << i % 4 << (i % 32 == 31 ? '\n' : ' ');
    s << ")\n";
    return s.str();
}

std::string subdividedTori(int count)
{
    std::ostringstream s;
    s << kHeader << "SubdivisionStyle ( Constant 256 256 )\n";
    for (int i = 0; i < count; ++i)
        s << "Torus ( 0 0 0.2 0 1 0 1 0 0 " << i << " 0 0 1 0 1 0 1 )\n";
    return s.str();
}

std::string pushes(int count)
{
    std::string s = kHeader;
    // Each "Push ( )\n" is nine bytes.
    s.reserve(s.size() + 9 * size_t(count) + 32);
    for (int i = 0; i < count; ++i)
        s += "Push ( )\n";
    return s + "Point ( 0 0 0 )\n";
}

}  // namespace

std::vector<HostileShape> writeHostileShapes(const std::string& folder, int scale)
{
    const std::pair<const char*, std::string> files[] = {
        {"100k separate Triangles", separateTriangles(100'000 * scale)},
        {"line of 100k words, no (", lineWithoutParenthesis(100'000 * scale)},
        {"Polygon, 10k random points", randomPolygon(10'000 * scale)},
        {"Polygon, 100k points on one edge", pointsOnOneEdge(100'000 * scale)},
        {"Mesh face, 100k indices over 4", meshFaceOverFourVertices(100'000 * scale)},
        {"1000 tori at 256 x 256", subdividedTori(1000 * scale)},
        {"1M Push", pushes(1'000'000 * scale)},
    };
    std::vector<HostileShape> out;
    int n = 0;
    for (const auto& [name, text] : files) {
        // Gives, for example, folder/hostile3x2.3dmf for the fourth file at scale 2. The scale in
        // the name keeps the scale 1 and scale 2 sets apart in one folder.
        const std::string path = folder + "/hostile" + std::to_string(n++) + "x" + std::to_string(scale) + ".3dmf";
        std::ofstream(path, std::ios::binary) << text;
        out.push_back({name, path});
    }
    return out;
}
