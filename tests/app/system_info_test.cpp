// The processors and monitors start-up learns of: the description of a topology (checked on made-up
// machines and once on this one) and the helpers that keep windows on a monitor's work area.
#include "app/system_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SystemInfo, TheProcessorTextDescribesTheTopology)
{
    CProcessorTopology ht;
    ht.logical = 8;
    ht.cores = 4;
    ht.packages = 1;
    ht.vendor = "GenuineIntel";
    ht.brand = "Test CPU @ 3.0GHz";
    EXPECT_EQ(ProcessorInfoText(ht),
              "Hyper-threading technology: Enabled\nMulti-core: Yes\nMulti-processor: No\n"
              "CPU's manufacturer: Intel\nCPU's Brand: Test CPU @ 3.0GHz\n"
              "System wide availability: 1 physical processors, 4 cores, 8 logical processors\n"
              "Multi-core capabililty : 4 cores per package \nHT capability: 2 logical processors per core \n");

    // Two packages of one core each, no hyper-threading; an unknown vendor shows as it is.
    CProcessorTopology pair;
    pair.logical = 2;
    pair.cores = 2;
    pair.packages = 2;
    pair.vendor = "SomeVendor";
    const std::string text = ProcessorInfoText(pair);
    EXPECT_EQ(text.rfind("Hyper-threading technology: Not capable\nMulti-core: No\nMulti-processor: Yes\n"
                         "CPU's manufacturer: SomeVendor\n",
                         0),
              0u)
        << text;
    pair.vendor = "AuthenticAMD";
    pair.packages = 1;
    EXPECT_NE(ProcessorInfoText(pair).find("Hyper-threading technology: not capable\nMulti-core: Yes\n"), std::string::npos);
    EXPECT_NE(ProcessorInfoText(pair).find("CPU's manufacturer: AMD\n"), std::string::npos);

    CProcessorTopology limited;
    limited.allEnabled = false;
    EXPECT_EQ(ProcessorInfoText(limited), "Can't determine number of physical processors\nMake sure to enable ALL processors");

    // This machine: the counts hold together and the run slots are twice the processors. A process
    // held to some of the processors (taskset, a container's CPU set) gets the limited text.
    GetWindowsInfo();
    const CProcessorTopology here = ReadProcessorTopology();
    EXPECT_GE(here.logical, 1);
    EXPECT_GE(here.cores, here.packages);
    EXPECT_EQ(SystemInfo().runSlotLimit, 2 * SystemInfo().processorCount);
    if (here.allEnabled)
        EXPECT_NE(SystemInfo().processorText.find("logical processors"), std::string::npos)
            << SystemInfo().processorText;
    else
        EXPECT_EQ(SystemInfo().processorText, ProcessorInfoText(limited));
}

TEST(SystemInfo, WindowsStayOnTheWorkAreaOfAMonitor)
{
    // Two monitors side by side, the primary one first (its task bar takes 40 pixels).
    const WorkAreas areas = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
    EXPECT_TRUE(IsPointOnScreen(areas, 100, 100));
    EXPECT_TRUE(IsPointOnScreen(areas, 1910, 1030));    // 10 pixels in from both edges
    EXPECT_FALSE(IsPointOnScreen(areas, 1915, 500));    // 5 from the right edge of the primary
    EXPECT_FALSE(IsPointOnScreen(areas, 500, 1035));    // 5 above its bottom
    EXPECT_TRUE(IsPointOnScreen(areas, 1925, 500));     // on the second monitor
    EXPECT_FALSE(IsPointOnScreen(areas, -5, 100));
    EXPECT_FALSE(IsPointOnScreen(areas, 100, 1100));    // below the work area

    EXPECT_TRUE(IsRectOnOneMonitor(areas, {100, 100, 500, 400}));
    EXPECT_FALSE(IsRectOnOneMonitor(areas, {1800, 100, 2100, 400}));   // across both
    EXPECT_TRUE(IsRectOnOneMonitor(areas, {-200, 100, 300, 400}));     // partly off, one monitor
    EXPECT_FALSE(IsRectOnOneMonitor(areas, {-500, -500, -100, -100}));

    const WinRect second = WorkAreaNearest(areas, {3000, 900, 3400, 1300});
    EXPECT_EQ(second.left, 1920);
    const WinRect moved = ClampRectInto({3000, 900, 3400, 1300}, second);
    EXPECT_EQ(moved.left, 2800);
    EXPECT_EQ(moved.top, 624);
    EXPECT_EQ(moved.right, 3200);
    EXPECT_EQ(moved.bottom, 1024);
    const WinRect shrunk = ClampRectInto({-100, -50, 2100, 1200}, areas[0]);
    EXPECT_EQ(shrunk.left, 0);
    EXPECT_EQ(shrunk.top, 0);
    EXPECT_EQ(shrunk.right, 1920);
    EXPECT_EQ(shrunk.bottom, 1040);
    EXPECT_EQ(WorkAreaNearest({}, {0, 0, 10, 10}).right, 0);
}

} // namespace
