#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Items per thread: for a copy or byte swap per item, and for the building of
// a vertex.
inline constexpr size_t kCheapGrain = 512 * 1024;
inline constexpr size_t kVertexGrain = 64 * 1024;

// Calls work(begin, end) over [0, count) in chunks on several threads, giving
// each thread at least `grain` items (starting a thread costs about as much
// as a few hundred thousand simple steps), or once on this thread.
template <class Work>
void parallelFor(size_t count, size_t grain, Work work)
{
    // Asked once: the library reads a system file for it on every call.
    static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min(cores, count / std::max<size_t>(grain, 1));
    if (threads <= 1) {
        work(size_t(0), count);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    const size_t chunk = (count + threads - 1) / threads;
    for (size_t t = 1; t < threads; ++t) {
        const size_t begin = std::min(count, t * chunk), end = std::min(count, (t + 1) * chunk);
        try {
            pool.emplace_back([&work, begin, end] { work(begin, end); });
        } catch (const std::system_error&) {
            work(begin, end);  // no thread to be had: here, then
        }
    }
    work(size_t(0), std::min(count, chunk));
    for (std::thread& th : pool)
        th.join();
}
