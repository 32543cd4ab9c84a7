#include "support/temp_file_cleanup.h"

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <pthread.h>
#include <cstring>
#include <unistd.h>

namespace {

// A fixed table, so that the signal handler reads no memory that another thread may be moving.
constexpr int kSlotCount = 64;
constexpr size_t kPathRoom = 4096;

struct TempSlot {
    std::atomic<int> used{0};
    char path[kPathRoom];
};

// All that the handler reads and writes: the slots, and whether the first signal only asks a batch
// to stop (and which signal did).
struct SignalTable {
    TempSlot slots[kSlotCount];
    volatile std::sig_atomic_t stopAtFirst = 0;
    volatile std::sig_atomic_t stopSignal = 0;
};

SignalTable g_slots;

extern "C" void RemoveTemporaryFilesAndEnd(int signal)
{
    if (g_slots.stopAtFirst && !g_slots.stopSignal) {
        g_slots.stopSignal = signal;
        return;
    }
    for (TempSlot& slot : g_slots.slots)
        if (slot.used.load(std::memory_order_acquire))
            ::unlink(slot.path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int ListTemporaryFile(const char* path)
{
    if (!path)
        return -1;
    const size_t length = std::strlen(path);
    if (length >= kPathRoom)
        return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        TempSlot& slot = g_slots.slots[i];
        int expected = 0;
        // 2 reserves the slot while its path is copied; the handler reads only slots marked 1.
        if (!slot.used.compare_exchange_strong(expected, 2, std::memory_order_acq_rel))
            continue;
        std::memcpy(slot.path, path, length + 1);
        slot.used.store(1, std::memory_order_release);
        return i;
    }
    return -1;
}

int MakeListedTemporaryFile(std::string& nameTemplate, int flags, int* slot)
{
    sigset_t held, previous;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    const int fd = mkostemp(nameTemplate.data(), flags);
    const int error = errno;
    *slot = fd >= 0 ? ListTemporaryFile(nameTemplate.c_str()) : -1;
    // A signal that came meanwhile is taken here, and finds the file listed.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

void ForgetTemporaryFile(int slot)
{
    if (slot >= 0 && slot < kSlotCount)
        g_slots.slots[slot].used.store(0, std::memory_order_release);
}

void InstallTemporaryFileCleanup()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    // One cleanup at a time: the other signals wait until the first has ended the program.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    // Writes that the signal interrupts go on: a stopped batch still writes its report whole.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void StopAtFirstSignal(bool on)
{
    g_slots.stopAtFirst = on ? 1 : 0;
}

int StopSignal()
{
    return g_slots.stopSignal;
}

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}
