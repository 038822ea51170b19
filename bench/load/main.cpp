// orvantis-bench-load: how fast and how lean the 3DMF reader is.
//
// Without arguments: generates trimesh files of 10k, 100k, 1M and 4M triangles
// (binary, text, and OBJ for comparison) and prints, per size, the load time
// and peak memory of the reader beside three references measured in the same
// run: reading the file's bytes plus a byte-swap pass (binary), std::from_chars
// over the same numbers (text), and Assimp importing the same mesh as OBJ (up
// to 1M triangles). Then it loads a game-style binary file, pieces with
// textures of 16-bit pixels, beside a plain binary mesh of about its size.
// Then, and alone with --shapes: files of shapes that once took time or memory
// out of proportion to their size, each with its milliseconds per MB beside
// those of a plain text TriMesh.
// With 3DMF files as arguments: loads each and prints one tab-separated line
// per file: path, triangles, lines, points, textures, the bounds' centre x, y,
// z and radius, milliseconds, and "ok" or the error.

#include "HostileShapes.h"
#include "Measure.h"
#include "MeshFiles.h"
#include "io/Reader3DMF.h"

#ifdef ORVANTIS_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        out.resize(size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(out.data(), 1, out.size(), f) != out.size())
            out.clear();
        std::fclose(f);
    }
    return out;
}

// The reference for binary files: a fresh read of the file into memory and one
// pass that swaps the byte order of every 32-bit word.
uint32_t readAndSwap(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const size_t size = size_t(std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<uint8_t[]> data(new uint8_t[size + 4]);
    const size_t got = std::fread(data.get(), 1, size, f);
    std::fclose(f);
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 <= got; i += 4) {
        uint32_t w;
        std::memcpy(&w, data.get() + i, 4);
        w = __builtin_bswap32(w);
        std::memcpy(data.get() + i, &w, 4);
        sum += w;
    }
    return sum;
}

struct NumberToken {
    const char* begin;
    const char* end;
    bool integer;
};

// The number tokens of a text file (comments and words left out).
std::vector<NumberToken> numberTokens(const std::vector<uint8_t>& text)
{
    std::vector<NumberToken> out;
    const char* p = reinterpret_cast<const char*>(text.data());
    const char* end = p + text.size();
    while (p < end) {
        if (*p == '#') {
            while (p < end && *p != '\n' && *p != '\r')
                ++p;
            continue;
        }
        if (std::strchr(" \t\r\n,()", *p)) {
            ++p;
            continue;
        }
        const char* q = p;
        bool integer = true;
        while (q < end && !std::strchr(" \t\r\n,()#", *q)) {
            if (*q == '.' || *q == 'e' || *q == 'E')
                integer = false;
            ++q;
        }
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.')
            out.push_back({p, q, integer});
        p = q;
    }
    return out;
}

double fromCharsOver(const std::vector<NumberToken>& tokens)
{
    double sum = 0;
    for (const NumberToken& t : tokens) {
        if (t.integer) {
            long v = 0;
            std::from_chars(t.begin, t.end, v);
            sum += double(v);
        } else {
            float v = 0;
            std::from_chars(t.begin, t.end, v);
            sum += v;
        }
    }
    return sum;
}

size_t meshBytes(const model::Model& m)
{
    size_t n = 0;
    for (const model::Mesh& mesh : m.meshes)
        n += mesh.vertices.size() * sizeof(model::Vertex) + mesh.colors.size() * sizeof(model::Color) +
             mesh.texCoords.size() * sizeof(model::TexCoord) + mesh.indices.size() * sizeof(uint32_t);
    for (const model::Texture& t : m.textures)
        n += t.rgba.size();
    return n;
}

size_t loadedBytes(const std::string& path)
{
    const tmf::ReadResult r = tmf::readFile(path);
    return r.model ? meshBytes(*r.model) : 0;
}

volatile double sink;  // keeps the measured work from being optimised away

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

int runFiles(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        tmf::ReadResult r;
        const auto start = std::chrono::steady_clock::now();
        r = tmf::readFile(argv[i]);
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        const model::Model empty;
        const model::Model& m = r.model ? *r.model : empty;
        const model::Sphere s = m.bounds.value_or(model::Sphere{});
        std::printf("%s\t%zu\t%zu\t%zu\t%zu\t%g\t%g\t%g\t%g\t%.3f\t%s\n", argv[i], m.triangleCount(), m.lineCount(),
                    m.pointCount(), m.textures.size(), s.center[0], s.center[1], s.center[2], s.radius, ms.count(),
                    r.model ? "ok" : r.error.c_str());
    }
    return 0;
}

// Load time per MB and peak memory of each hostile shape, beside a plain
// text TriMesh of 100k triangles; and the time per MB of the same shape at
// twice the size, which stays about the same when the time is proportional.
void runShapes(const std::string& folder)
{
    const MeshFiles plain = MeshFiles::write(folder, 100'000);
    const MeshFiles plainTwice = MeshFiles::write(folder, 200'000);
    std::vector<std::pair<HostileShape, HostileShape>> rows{
        {{"plain TriMesh, 100k triangles (text)", plain.text}, {"", plainTwice.text}}};
    const std::vector<HostileShape> once = writeHostileShapes(folder, 1), twice = writeHostileShapes(folder, 2);
    for (size_t i = 0; i < once.size(); ++i)
        rows.emplace_back(once[i], twice[i]);
    const auto msPerMB = [](const std::string& path, tmf::ReadResult& r) {
        const double mb = double(std::filesystem::file_size(path)) / 1e6;
        return bestMilliseconds([&] { r = tmf::readFile(path); }, 3) / mb;
    };
    std::printf("%-38s %7s %9s %7s %10s %9s  %s\n", "shape", "MB", "ms", "ms/MB", "ms/MB 2x", "peak MiB", "result");
    for (const auto& [row, doubled] : rows) {
        const double mb = double(std::filesystem::file_size(row.path)) / 1e6;
        tmf::ReadResult r, ignored;
        const double perMB = msPerMB(row.path, r);
        const double perMBTwice = msPerMB(doubled.path, ignored);
        const long peak = peakGrowth(row.path);
        const std::string result = r.model ? std::to_string(r.model->triangleCount()) + " triangles, " +
                                                 std::to_string(r.model->pointCount()) + " points"
                                           : r.error;
        std::printf("%-38s %7.2f %9.1f %7.1f %10.1f %9.1f  %s\n", row.name.c_str(), mb, perMB * mb, perMB,
                    perMBTwice, double(peak) / 1048576.0, result.c_str());
        std::filesystem::remove(row.path);
        std::filesystem::remove(doubled.path);
    }
    for (const std::string& f : {plain.binary, plain.obj, plainTwice.binary, plainTwice.obj})
        std::filesystem::remove(f);
}

// The game-style file against a plain mesh file of about its size, in MB/s;
// true when the target is met.
bool compareTextured(const std::string& folder)
{
    constexpr size_t kTriangles = 4000, kTextures = 36;
    constexpr uint32_t kSide = 128;
    const std::string pieces = writeTexturedPieces(folder, kTriangles, kTextures, kSide);
    const size_t piecesSize = std::filesystem::file_size(pieces);
    const MeshFiles plain = MeshFiles::write(folder, piecesSize / 18);  // about 18 bytes a triangle
    const size_t plainSize = std::filesystem::file_size(plain.binary);
    const std::vector<double> ms = bestMilliseconds(
        {[&] { sink = double(loadedBytes(pieces)); }, [&] { sink = double(loadedBytes(plain.binary)); }}, 30);
    const double piecesMs = ms[0], plainMs = ms[1];
    const double piecesRate = double(piecesSize) / 1048576.0 / (piecesMs / 1000.0);
    const double plainRate = double(plainSize) / 1048576.0 / (plainMs / 1000.0);
    const double ratio = piecesRate / plainRate;
    std::printf("Game-style file: %zu pieces, %zu triangles, %zu textures of %ux%u 16-bit pixels (%.2f MiB)\n",
                kTextures, kTriangles, kTextures, kSide, kSide, double(piecesSize) / 1048576.0);
    std::printf("  textured %7.2f ms  %7.1f MiB/s\n", piecesMs, piecesRate);
    std::printf("  plain    %7.2f ms  %7.1f MiB/s (%zu triangles, %.2f MiB)\n", plainMs, plainRate, plain.triangles,
                double(plainSize) / 1048576.0);
    std::printf("  speed ratio %.2f (>= 0.50 %s)\n\n", ratio, verdict(ratio >= 0.5));
    for (const std::string& f : {pieces, plain.binary, plain.text, plain.obj})
        std::filesystem::remove(f);
    return ratio >= 0.5;
}

std::string temporaryFolder()
{
    char folderName[] = "/tmp/orvantis-bench-load-XXXXXX";
    if (!mkdtemp(folderName)) {
        std::perror("mkdtemp");
        return {};
    }
    return folderName;
}

int runBenchmark(bool shapesOnly)
{
    const std::string folder = temporaryFolder();
    if (folder.empty())
        return 1;
    keepFreedMemory();
    if (shapesOnly) {
        runShapes(folder);
        std::filesystem::remove(folder);
        return 0;
    }
    bool allMet = true;
    std::printf("Targets: binary load >= 0.5x the speed of read+byte-swap from 100k triangles; text load >= 0.9x\n"
                "the speed of std::from_chars over its numbers and >= 4x the speed of Assimp's OBJ import; peak\n"
                "memory growth <= file size + 1.5 x the model's mesh data; a textured game-style file loads at\n"
                ">= 0.5x the MB/s of a plain mesh file of about its size.\n\n");
    for (size_t triangles : {size_t(10'000), size_t(100'000), size_t(1'000'000), size_t(4'000'000)}) {
        const MeshFiles files = MeshFiles::write(folder, triangles);
        // Rounds enough for a best time that a busy machine does not hide:
        // about a second's worth below 1M triangles.
        const int runs = triangles >= 4'000'000 ? 5 : triangles >= 1'000'000 ? 10 : triangles >= 100'000 ? 100 : 400;
        const size_t binarySize = std::filesystem::file_size(files.binary);
        const size_t textSize = std::filesystem::file_size(files.text);
        const size_t modelBytes = loadedBytes(files.binary);

        const std::vector<uint8_t> text = fileBytes(files.text);
        const std::vector<NumberToken> tokens = numberTokens(text);
        const std::vector<double> ms = bestMilliseconds({[&] { sink = double(loadedBytes(files.binary)); },
                                                         [&] { sink = readAndSwap(files.binary); },
                                                         [&] { sink = double(loadedBytes(files.text)); },
                                                         [&] { sink = fromCharsOver(tokens); }},
                                                        runs);
        const double binaryMs = ms[0], swapMs = ms[1], textMs = ms[2], fromCharsMs = ms[3];
        const long binaryPeak = peakGrowth(files.binary);
        const long textPeak = peakGrowth(files.text);

        std::printf("%zu triangles, %zu points (mesh data %.1f MiB)\n", files.triangles, files.points,
                    double(modelBytes) / 1048576.0);
        // The binary target holds from 100k triangles: below, the file's fixed
        // costs (opening and mapping it, the objects around the mesh) are much
        // of a load of a tenth of a millisecond.
        const double binarySpeed = swapMs / binaryMs;
        const bool binaryTarget = triangles >= 100'000;
        std::printf("  binary  %8.2f ms  (read+swap %7.2f ms)  speed ratio %.2f (%s%s)\n", binaryMs, swapMs,
                    binarySpeed, binaryTarget ? ">= 0.50 " : "no target below 100k",
                    binaryTarget ? verdict(binarySpeed >= 0.5) : "");
        const double textSpeed = fromCharsMs / textMs;
        std::printf("  text    %8.2f ms  (from_chars %6.2f ms over %zu numbers)  speed ratio %.2f (>= 0.90 %s)\n",
                    textMs, fromCharsMs, tokens.size(), textSpeed, verdict(textSpeed >= 0.9));
        allMet = allMet && (!binaryTarget || binarySpeed >= 0.5) && textSpeed >= 0.9;
#ifdef ORVANTIS_HAVE_ASSIMP
        if (triangles > 1'000'000) {
            std::printf("  assimp  skipped above 1M triangles\n");
        } else {
            const double objMs = bestMilliseconds(
                [&] {
                    Assimp::Importer importer;
                    const aiScene* scene = importer.ReadFile(files.obj, 0);
                    sink = scene && scene->mNumMeshes ? double(scene->mMeshes[0]->mNumFaces) : 0.0;
                },
                triangles >= 1'000'000 ? 2 : 5);
            const double objRatio = objMs / textMs;
            std::printf("  assimp  %8.2f ms  OBJ import, text 3DMF is %.1fx as fast (>= 4 %s)\n", objMs, objRatio,
                        verdict(objRatio >= 4));
            allMet = allMet && objRatio >= 4;
        }
#else
        std::printf("  assimp  not installed: OBJ comparison skipped\n");
#endif
        for (const auto& [name, peak, fileSize] :
             {std::tuple{"binary", binaryPeak, binarySize}, std::tuple{"text", textPeak, textSize}}) {
            const double limit = double(fileSize) + 1.5 * double(modelBytes);
            const double ratio = double(peak) / limit;
            std::printf("  memory  %-6s peak growth %7.1f MiB, file %6.1f MiB: %.2f of the limit (<= 1 %s)\n", name,
                        double(peak) / 1048576.0, double(fileSize) / 1048576.0, ratio,
                        verdict(peak >= 0 && ratio <= 1.0));
            allMet = allMet && peak >= 0 && ratio <= 1.0;
        }
        std::printf("\n");
        for (const std::string& f : {files.binary, files.text, files.obj})
            std::filesystem::remove(f);
    }
    allMet = compareTextured(folder) && allMet;
    std::printf("%s\n\n", allMet ? "All targets met." : "Some targets were missed.");
    runShapes(folder);
    std::filesystem::remove(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--peak-growth") == 0)
        return peakGrowthMain(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--shapes") == 0)
        return runBenchmark(true);
    return argc > 1 ? runFiles(argc, argv) : runBenchmark(false);
}
