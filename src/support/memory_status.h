// The system's memory figures, in the layout of the extended memory-status record.
#pragma once
#include <cstdint>
#include <string_view>

constexpr uint32_t kMemoryStatusLength = 64;

struct CMemoryStatus {
    uint32_t length = 0;          // kMemoryStatusLength once filled
    uint32_t memoryLoad = 0;      // percent of physical memory in use
    uint64_t totalPhys = 0;       // bytes
    uint64_t availPhys = 0;
    uint64_t totalPageFile = 0;   // physical memory and swap together
    uint64_t availPageFile = 0;
    uint64_t totalVirtual = 0;    // address space of the process
    uint64_t availVirtual = 0;
    uint64_t availExtendedVirtual = 0;   // always 0
};
static_assert(sizeof(CMemoryStatus) == kMemoryStatusLength);

// Fills status; false (status untouched) when the system gives no figures.
bool GetMemoryStatus(CMemoryStatus& status);

// The physical and swap figures of a /proc/meminfo text; false when it lacks MemTotal. The virtual
// figures are left as they are.
bool ParseMemInfo(std::string_view text, CMemoryStatus& status);
