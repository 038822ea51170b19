#pragma once

#include <functional>

// The best time of `runs` runs of `job`, in milliseconds.
double bestMilliseconds(const std::function<void()>& job, int runs);

// Runs `job` once in a child process and returns by how many bytes the
// child's peak resident memory grew while it ran; -1 when that cannot be
// measured.
long peakGrowth(const std::function<void()>& job);
