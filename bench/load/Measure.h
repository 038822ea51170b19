#pragma once

#include <functional>
#include <string>
#include <vector>

// The best time of `runs` runs of `job`, in milliseconds.
double bestMilliseconds(const std::function<void()>& job, int runs);

// The best times of the jobs in `runs` rounds, in milliseconds, one per job.
// Each round runs every job once, in turn, so that a busy spell of the
// machine falls on all of them alike.
std::vector<double> bestMilliseconds(const std::vector<std::function<void()>>& jobs, int runs);

// Has the allocator keep what is freed for the next allocation, as a
// program that loads file after file keeps it, rather than follow its own
// heuristics: glibc's gave the reader's buffers fresh pages from the system in
// every run (its freed buffers together passed the dynamic trim threshold)
// and the references' one buffer the pages of the run before. Buffers of more
// than 32 MiB (the most the allocator allows) are still mapped afresh on
// every side.
void keepFreedMemory();

// How many bytes the peak resident memory of a fresh process grows while it
// loads `path` with the reader: runs this program again with
// `--peak-growth path` (see peakGrowthMain). -1 when it cannot be measured.
long peakGrowth(const std::string& path);

// The second half of peakGrowth, in the child: loads a small file (the code
// is then paged in), then the file, and prints the growth of the second load.
int peakGrowthMain(const char* path);
