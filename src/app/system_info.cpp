/*
 * Counts the processors the process may run on, describes them in a text, and answers geometric
 * questions about monitor work areas. GetWindowsInfo fills one static record from
 * ReadProcessorTopology and ProcessorInfoText; readers get it const through SystemInfo and see the
 * one-processor defaults until that call has run. The monitor helpers share no state with this
 * part: they work on the list passed in. Their rectangles are half-open, right and bottom being
 * the first pixel outside.
 */
#include "app/system_info.h"

#include "support/verbose_log.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace {

CSystemInfo& Info()
{
    static CSystemInfo info;
    return info;
}

std::string ReadWord(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    in >> word;
    return word;
}

std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

bool Holds(const WinRect& area, int x, int y)
{
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// Where work areas overlap, the first in the list wins; -1 means that no area holds the point.
int MonitorOf(const WorkAreas& areas, int x, int y)
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (Holds(areas[i], x, y))
            return static_cast<int>(i);
    return -1;
}

} // namespace

const CSystemInfo& SystemInfo()
{
    return Info();
}

CProcessorTopology ReadProcessorTopology()
{
    CProcessorTopology topology;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int usable = static_cast<int>(online > 0 ? online : 1);
    // The affinity mask can name fewer processors than are online. If the call fails, the online
    // count stands.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        usable = CPU_COUNT(&allowed);
    // With 8 processors online and 4 allowed this is false, and ProcessorInfoText then gives no
    // counts at all.
    topology.allEnabled = usable >= online;
    topology.logical = std::max(usable, 1);
    std::set<std::pair<std::string, std::string>> cores;
    std::set<std::string> packages;
    for (long cpu = 0; cpu < online; ++cpu) {
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        const std::string package = ReadWord(base + "physical_package_id");
        const std::string core = ReadWord(base + "core_id");
        // A processor without topology files gives two empty words and must not count as a core of
        // its own.
        if (package.empty() && core.empty())
            continue;
        packages.insert(package);
        // Core ids can repeat from one package to the next, so a core is the pair of both ids. Two
        // hyper-threads of one core give the same pair and count once.
        cores.insert({package, core});
    }
    // Without topology files every logical processor counts as a core, in a single package.
    topology.cores = cores.empty() ? topology.logical : static_cast<int>(cores.size());
    topology.packages = packages.empty() ? 1 : static_cast<int>(packages.size());
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, colon));
        const std::string value = Trimmed(line.substr(colon + 1));
        // The file repeats these keys for each processor; the first value that is not empty is
        // kept.
        if (key == "vendor_id" && topology.vendor.empty())
            topology.vendor = value;
        else if (key == "model name" && topology.brand.empty())
            topology.brand = value;
    }
    return topology;
}

std::string ProcessorInfoText(const CProcessorTopology& topology)
{
    if (!topology.allEnabled)
        return "Can't determine number of physical processors\nMake sure to enable ALL processors";
    const int cores = std::max(topology.cores, 1);
    const int packages = std::max(topology.packages, 1);
    // 16 logical processors on 8 cores give 2, shown as "Enabled"; 8 on 8 give 1. The lower bounds
    // of 1 keep the divisions here and below from dividing by zero.
    const int logicalPerCore = std::max(topology.logical / cores, 1);
    const bool multiCore = packages < cores;
    const char* hyperThreading = logicalPerCore == 1 ? (multiCore ? "not capable" : "Not capable") : "Enabled";
    char text[1024];
    const std::string manufacturer = topology.vendor == "GenuineIntel"   ? "Intel"
                                     : topology.vendor == "AuthenticAMD" ? "AMD"
                                                                         : topology.vendor;
    // snprintf cuts a text that is longer than the buffer, so a long brand name shortens the end.
    std::snprintf(text, sizeof text,
                  "Hyper-threading technology: %s\nMulti-core: %s\nMulti-processor: %s\n"
                  "CPU's manufacturer: %s\nCPU's Brand: %s\n"
                  "System wide availability: %d physical processors, %d cores, %d logical processors\n"
                  "Multi-core capabililty : %d cores per package \nHT capability: %d logical processors per core \n",
                  hyperThreading, multiCore ? "Yes" : "No", packages >= 2 ? "Yes" : "No", manufacturer.c_str(),
                  topology.brand.c_str(), packages, cores, topology.logical, std::max(cores / packages, 1),
                  logicalPerCore);
    return text;
}

void GetWindowsInfo()
{
    VerboseLog("GetWindowsInfo\n");
    CSystemInfo& info = Info();
    const CProcessorTopology topology = ReadProcessorTopology();
    info.processorCount = std::max(topology.logical, 1);
    info.runSlotLimit = 2 * info.processorCount;
    info.processorText = ProcessorInfoText(topology);
}

WinRect WorkAreaNearest(const WorkAreas& areas, const WinRect& window)
{
    if (areas.empty())
        return {};
    // The centre is computed in long long because the sum of two int edges could overflow.
    const long long cx = (static_cast<long long>(window.left) + window.right) / 2;
    const long long cy = (static_cast<long long>(window.top) + window.bottom) / 2;
    size_t best = 0;
    long long bestDistance = -1;
    for (size_t i = 0; i < areas.size(); ++i) {
        const WinRect& a = areas[i];
        // Distance along one axis to the nearest pixel inside, 0 within the area. The right edge
        // is already outside: with right at 1920, a centre at 1920 is 1 away.
        const long long dx = cx < a.left ? a.left - cx : cx >= a.right ? cx - a.right + 1 : 0;
        const long long dy = cy < a.top ? a.top - cy : cy >= a.bottom ? cy - a.bottom + 1 : 0;
        const long long distance = dx * dx + dy * dy;
        // The strict comparison keeps the earlier monitor on a tie, so the primary one wins when
        // it comes first.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return areas[best];
}

bool IsPointOnScreen(const WorkAreas& areas, int x, int y)
{
    const int monitor = MonitorOf(areas, x, y);
    if (monitor < 0)
        return false;
    const WinRect& area = areas[static_cast<size_t>(monitor)];
    // With the right edge at 1920, x = 1910 still passes and 1911 does not.
    return x <= area.right - 10 && y <= area.bottom - 10;
}

bool IsRectOnOneMonitor(const WorkAreas& areas, const WinRect& rect)
{
    // The last pixel inside lies one before right and bottom. Without the -1, a window that
    // exactly fills one monitor would touch its neighbour.
    const int corners[4][2] = {{rect.left, rect.top}, {rect.right - 1, rect.top}, {rect.left, rect.bottom - 1},
                               {rect.right - 1, rect.bottom - 1}};
    int found = -1;
    for (const auto& corner : corners) {
        const int monitor = MonitorOf(areas, corner[0], corner[1]);
        // A corner off every monitor is no objection; it just gives no monitor to compare.
        if (monitor < 0)
            continue;
        if (found >= 0 && monitor != found)
            return false;
        found = monitor;
    }
    return found >= 0;
}

WinRect ClampRectInto(const WinRect& rect, const WinRect& area)
{
    // The size is limited first, so that area.right - width cannot fall left of the area. For an
    // area from 0 to 1000, a rectangle from 900 to 1200 keeps its width of 300 and moves to 700.
    const int width = std::min(rect.right - rect.left, area.right - area.left);
    const int height = std::min(rect.bottom - rect.top, area.bottom - area.top);
    WinRect placed;
    placed.left = std::max(std::min(rect.left, area.right - width), area.left);
    placed.top = std::max(std::min(rect.top, area.bottom - height), area.top);
    placed.right = placed.left + width;
    placed.bottom = placed.top + height;
    return placed;
}
