// Every file of the shared corpus of real 3DMF files reads: geometry with
// finite, sane bounds and no error. The deliberately degenerate test models
// (names with ~GeoWarn or ~TopoErr) hold shapes with no area or too few
// vertices: for them the right answer is no crash and either such geometry as
// there is, or "the file holds nothing to draw".

#include "io/Reader3DMF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The file's name without the corpus's prefix of source folders.
std::string shortName(const fs::path& p)
{
    const std::string name = p.filename().string();
    const size_t cut = name.rfind("__");
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ORVANTIS_CORPUS_DIR, ec)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".3dmf")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool degenerate(const std::string& name)
{
    return name.find("~GeoWarn") != std::string::npos || name.find("~TopoErr") != std::string::npos;
}

TEST(Corpus, EveryFileReads)
{
    const auto files = corpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no 3DMF corpus; it is expected at " << ORVANTIS_CORPUS_DIR;
    for (const fs::path& path : files) {
        const std::string name = shortName(path);
        SCOPED_TRACE(name);
        const tmf::ReadResult r = tmf::readFile(path.string());
        if (degenerate(name) && !r.model) {
            EXPECT_EQ(r.error, "the file holds nothing to draw");
            continue;
        }
        if (!r.model || !r.model->bounds) {
            ADD_FAILURE() << "no model: " << r.error;
            continue;
        }
        const model::Model& m = *r.model;
        EXPECT_TRUE(std::isfinite(m.bounds->center[0]) && std::isfinite(m.bounds->center[1]) &&
                    std::isfinite(m.bounds->center[2]));
        EXPECT_GE(m.bounds->radius, 0.0f);
        EXPECT_LT(m.bounds->radius, 1e6f);
        if (!degenerate(name)) {
            EXPECT_GT(m.triangleCount() + m.lineCount() + m.pointCount(), 0u);
        }
    }
}

// What some files draw, checked against their contents.
TEST(Corpus, KnownFilesDrawWhatTheyHold)
{
    struct Expected {
        size_t triangles, lines, points, textures;
    };
    const std::map<std::string, Expected> known = {
        {"Box.3dmf", {12, 0, 0, 0}},
        {"Triangle.3dmf", {1, 0, 0, 0}},
        {"Line.3dmf", {0, 1, 0, 0}},
        {"PolyLine.3dmf", {0, 4, 0, 0}},
        {"Point.3dmf", {0, 0, 1, 0}},
        {"Marker.3dmf", {0, 0, 1, 0}},
        {"Pod_Racer.3dmf", {512, 0, 0, 0}},
        {"Polyline-attributes.3dmf", {0, 4, 0, 0}},
        {"TriMesh-face-colors.3dmf", {6, 0, 0, 0}},
        {"GeneralPolygon_ComplexDb.3dmf", {18, 0, 0, 0}},
        {"tx-24bit-little.3dmf", {3, 0, 0, 1}},
        {"uv-transform.3dmf", {6, 0, 0, 2}},
    };
    size_t found = 0;
    for (const fs::path& path : corpusFiles()) {
        const auto it = known.find(shortName(path));
        if (it == known.end())
            continue;
        ++found;
        SCOPED_TRACE(it->first);
        const tmf::ReadResult r = tmf::readFile(path.string());
        ASSERT_TRUE(r.model) << r.error;
        EXPECT_EQ(r.model->triangleCount(), it->second.triangles);
        EXPECT_EQ(r.model->lineCount(), it->second.lines);
        EXPECT_EQ(r.model->pointCount(), it->second.points);
        EXPECT_EQ(r.model->textures.size(), it->second.textures);
    }
    if (found == 0)
        GTEST_SKIP() << "no 3DMF corpus; it is expected at " << ORVANTIS_CORPUS_DIR;
}

}  // namespace
