#pragma once

#include <functional>
#include <string>

// The best time of `runs` runs of `job`, in milliseconds.
double bestMilliseconds(const std::function<void()>& job, int runs);

// How many bytes the peak resident memory of a fresh process grows while it
// loads `path` with the reader: runs this program again with
// `--peak-growth path` (see peakGrowthMain). -1 when it cannot be measured.
long peakGrowth(const std::string& path);

// The second half of peakGrowth, in the child: loads a small file (the code
// is then paged in), then the file, and prints the growth of the second load.
int peakGrowthMain(const char* path);
