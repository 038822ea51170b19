#include "MappedFile.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace tmf {

namespace {

// The mappings being read, where the bus-error handler looks for the address
// that faulted. Lock-free atomics, which a signal handler may read.
struct Guarded {
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<bool> shortened{false};
};
constexpr int kSlots = 64;
Guarded guarded[kSlots];
uintptr_t pageSize = 4096;
struct sigaction previous;
std::once_flag installed;

void onBusError(int signal, siginfo_t* info, void* context)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Guarded& g : guarded) {
        if (address < g.begin.load() || address >= g.end.load())
            continue;
        // Zeros in place of the page that the file no longer has; the read
        // that faulted then goes on.
        void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
        if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            g.shortened.store(true);
            return;
        }
    }
    // Not a fault of a mapped file: what the program did before.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
    } else if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
               previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        // The default action: the fault comes again and ends the program.
        std::signal(SIGBUS, SIG_DFL);
    }
}

void installHandler()
{
    pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
}

// Takes a free slot for the range; waits for one when all are taken (as
// many files being read at once).
int guard(uintptr_t begin, uintptr_t end)
{
    for (;;) {
        for (int i = 0; i < kSlots; ++i) {
            uintptr_t none = 0;
            if (guarded[i].begin.compare_exchange_strong(none, begin)) {
                guarded[i].shortened.store(false);
                guarded[i].end.store(end);
                return i;
            }
        }
        std::this_thread::yield();
    }
}

}  // namespace

MappedFile::MappedFile(int fd, size_t size)
{
    if (size == 0)
        return;
    std::call_once(installed, installHandler);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED)
        return;
    data_ = static_cast<const uint8_t*>(p);
    size_ = size;
    slot_ = guard(reinterpret_cast<uintptr_t>(p), reinterpret_cast<uintptr_t>(p) + size);
}

MappedFile::~MappedFile()
{
    if (!data_)
        return;
    guarded[slot_].end.store(0);
    guarded[slot_].begin.store(0);
    ::munmap(const_cast<uint8_t*>(data_), size_);
}

void MappedFile::release() const
{
    if (data_)
        ::madvise(const_cast<uint8_t*>(data_), size_, MADV_DONTNEED);
}

bool MappedFile::wasShortened() const { return slot_ >= 0 && guarded[slot_].shortened.load(); }

}  // namespace tmf
