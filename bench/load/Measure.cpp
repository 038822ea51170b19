/*
 * Timing and memory measures for the load benchmark. bestMilliseconds keeps the minimum over
 * repeated runs and interleaves the jobs round by round. keepFreedMemory sets glibc's malloc
 * thresholds. peakGrowth forks and re-executes this same program with --peak-growth, so that
 * peakGrowthMain measures a single load in a fresh process and reports the growth of its resident
 * high-water mark back through a pipe.
 */
#include "Measure.h"

#include "MeshFiles.h"
#include "io/Reader3DMF.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A "Name:  1234 kB" line of /proc/self/status, in bytes.
long statusBytes(const char* name)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0 && line[n] == ':')
            kb = std::atol(line + n + 1);
    std::fclose(f);
    // Returns -1 when the field is absent. A value of 1234 kB gives 1263616 bytes.
    return kb < 0 ? -1 : kb * 1024;
}

}  // namespace

double bestMilliseconds(const std::function<void()>& job, int runs)
{
    return bestMilliseconds(std::vector<std::function<void()>>{job}, runs)[0];
}

std::vector<double> bestMilliseconds(const std::vector<std::function<void()>>& jobs, int runs)
{
    // Starts at 1e300, so the first run of each job always replaces it.
    std::vector<double> best(jobs.size(), 1e300);
    for (int i = 0; i < runs; ++i)
        for (size_t j = 0; j < jobs.size(); ++j) {
            const auto start = std::chrono::steady_clock::now();
            jobs[j]();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best[j] = std::min(best[j], took.count());
        }
    return best;
}

void keepFreedMemory()
{
    // 32 << 20 is 32 MiB. Allocations below this come from the heap, and their freed memory can be
    // reused.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // A trim threshold of INT_MAX means the freed top of the heap is never handed back to the
    // system.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

long peakGrowth(const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The child's stdout goes into the pipe, so the number that peakGrowthMain prints reaches
        // the parent.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // /proc/self/exe runs this same binary again, and main sends --peak-growth to
        // peakGrowthMain. The second argument is only the child's argv[0].
        execl("/proc/self/exe", "orvantis-bench-load", "--peak-growth", path.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails; the non-zero status then makes the parent return -1.
        _exit(127);
    }
    // With its write end closed in the parent, the read below ends once the child exits.
    close(fds[1]);
    char text[64] = {};
    // A single read of at most 63 bytes is enough for the one number line, and the zeroed buffer
    // keeps it terminated.
    const ssize_t got = read(fds[0], text, sizeof text - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atol(text) : -1;
}

int peakGrowthMain(const char* path)
{
    // A small file first, so that the reader's code is paged in and counts
    // no more than the rest of the program; then the high-water mark starts
    // again from here.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string small = writeBinaryMesh(folder.empty() ? "." : folder, 16);
    tmf::readFile(small);
    std::filesystem::remove(small);
    // On Linux, writing 5 to clear_refs resets VmHWM to the current resident size, so the peak
    // read below covers only the load that follows.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const long before = statusBytes("VmRSS");
    const tmf::ReadResult r = tmf::readFile(path);
    const long peak = statusBytes("VmHWM");
    // Prints -1 when the load failed or either status field could not be read.
    std::printf("%ld\n", r.model && before >= 0 && peak >= 0 ? peak - before : -1L);
    return 0;
}
