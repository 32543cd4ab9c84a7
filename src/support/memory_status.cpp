/*
 * Collects the system's memory figures from /proc/meminfo, or from sysinfo() when that text can't
 * be read or lacks MemTotal, and adds the process's address space. GetMemoryStatus works on a
 * local record and copies it out only at the end, which keeps the caller's record unchanged on
 * failure.
 */
#include "support/memory_status.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// User address space of a 64-bit process when no limit is set (47 bits).
constexpr uint64_t kDefaultAddressSpace = uint64_t{1} << 47;

// The value of "Key:   n kB" in bytes; false when the key is missing.
bool MemInfoValue(std::string_view text, std::string_view key, uint64_t& bytes)
{
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string_view::npos) {
        // The key has to start a line and be followed by a colon; otherwise "Cached" would be
        // found inside "SwapCached".
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        const size_t after = at + key.size();
        if (lineStart && after < text.size() && text[after] == ':') {
            unsigned long long kib = 0;
            // sscanf needs a terminated string, which a view does not promise, so a short piece is
            // copied.
            const std::string rest(text.substr(after + 1, 40));
            if (std::sscanf(rest.c_str(), "%llu", &kib) != 1)
                return false;
            bytes = static_cast<uint64_t>(kib) * 1024;
            return true;
        }
        at = after;
    }
    return false;
}

uint32_t LoadPercent(uint64_t total, uint64_t avail)
{
    // Guards the division and keeps the unsigned subtraction from wrapping. With 16 GB in total
    // and 4 GB available the result is 12 * 100 / 16 = 75; fractions are dropped.
    if (total == 0 || avail >= total)
        return 0;
    return static_cast<uint32_t>((total - avail) * 100 / total);
}

void FillVirtual(CMemoryStatus& status)
{
    uint64_t total = kDefaultAddressSpace;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        total = static_cast<uint64_t>(limit.rlim_cur);
    uint64_t used = 0;
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    // The first number in statm is the process's virtual size in pages: 1000 pages of 4096 bytes
    // count as 4,096,000 bytes used. If it can't be read, the whole space counts as available.
    if (statm >> pages)
        used = static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    status.totalVirtual = total;
    status.availVirtual = used < total ? total - used : 0;
    status.availExtendedVirtual = 0;
}

} // namespace

bool ParseMemInfo(std::string_view text, CMemoryStatus& status)
{
    uint64_t total = 0;
    if (!MemInfoValue(text, "MemTotal", total))
        return false;
    uint64_t avail = 0;
    // Without MemAvailable, free memory, buffers and page cache together serve as the estimate; a
    // missing key adds nothing. The sum is capped at the total below.
    if (!MemInfoValue(text, "MemAvailable", avail)) {
        uint64_t part = 0;
        if (MemInfoValue(text, "MemFree", part))
            avail += part;
        if (MemInfoValue(text, "Buffers", part))
            avail += part;
        if (MemInfoValue(text, "Cached", part))
            avail += part;
    }
    uint64_t swapTotal = 0;
    uint64_t swapFree = 0;
    // The results can be ignored: a missing key leaves its figure at 0, which means no swap.
    MemInfoValue(text, "SwapTotal", swapTotal);
    MemInfoValue(text, "SwapFree", swapFree);
    if (avail > total)
        avail = total;
    status.totalPhys = total;
    status.availPhys = avail;
    status.memoryLoad = LoadPercent(total, avail);
    status.totalPageFile = total + swapTotal;
    status.availPageFile = avail + swapFree;
    return true;
}

bool GetMemoryStatus(CMemoryStatus& status)
{
    CMemoryStatus filled;
    filled.length = kMemoryStatusLength;
    std::ifstream file("/proc/meminfo");
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || !ParseMemInfo(text.str(), filled)) {
        struct sysinfo info {};
        if (sysinfo(&info) != 0)
            return false;
        // sysinfo() counts in units of mem_unit bytes; a unit of 0 is taken as 1.
        const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        filled.totalPhys = info.totalram * unit;
        filled.availPhys = (info.freeram + info.bufferram) * unit;
        filled.memoryLoad = LoadPercent(filled.totalPhys, filled.availPhys);
        filled.totalPageFile = filled.totalPhys + info.totalswap * unit;
        filled.availPageFile = filled.availPhys + info.freeswap * unit;
    }
    FillVirtual(filled);
    status = filled;
    return true;
}
