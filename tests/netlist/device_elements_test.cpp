// The run's device elements: the components but the calls, in list order, kept for the passes of a
// generation while the object list grows.
#include "netlist/device_elements.h"

#include "components/comp_kind_rows.h"

#include "../support/recording_presenter.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class DeviceElementsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(run.InitLevels(), kStatusOk); }

    void Read(const std::vector<std::string>& lines) { ReadInto(run, lines); }
    static void ReadInto(CThread& target, const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            std::vector<char> buffer(line.begin(), line.end());
            buffer.push_back('\0');
            ASSERT_EQ(target.ProcessSpiceLine(buffer.data()), kStatusOk) << line << " " << target.errorText;
        }
    }
    static std::vector<std::string> Names(const std::vector<CCirRecord*>& elements)
    {
        std::vector<std::string> names;
        for (const CCirRecord* element : elements)
            names.push_back(element->GetAttrValue(CirAttr(kAttrPart)));
        return names;
    }

    MessageEnvironment env;
    CThread run;
};

using NameList = std::vector<std::string>;

TEST_F(DeviceElementsTest, TheDevicesInListOrderWithoutTheCalls)
{
    Read({"R1 A B 1K", "X1 A B SUB", "C1 B 0 1P", "X2 B 0 SUB", "V1 A 0 1"});
    CDeviceElementsKeeping keeping(run.deviceElements);
    EXPECT_EQ(Names(keeping.Elements().Of(run.Circuit().objectList)), (NameList{"R1", "C1", "V1"}));
}

TEST_F(DeviceElementsTest, AKeptListTakesInWhatIsAppendedAndKeepsADisabledDevice)
{
    Read({"R1 A B 1K", "X1 A B SUB"});
    CDeviceElementsKeeping keeping(run.deviceElements);
    CDeviceElements& listed = keeping.Elements();
    const std::vector<CCirRecord*>& devices = listed.Of(run.Circuit().objectList);
    ASSERT_EQ(Names(devices), (NameList{"R1"}));
    // A pass disables a device and the next expansion appends a call and two devices: the list
    // read again has the disabled device still (each pass asks whether a device takes part) and
    // the appended devices behind it, each once.
    devices[0]->disabled = 1;
    Read({"X2 A B SUB", "R2 B 0 2K", "C2 A 0 1P"});
    EXPECT_EQ(&listed.Of(run.Circuit().objectList), &devices);
    EXPECT_EQ(Names(devices), (NameList{"R1", "R2", "C2"}));
    EXPECT_EQ(Names(listed.Of(run.Circuit().objectList)), (NameList{"R1", "R2", "C2"}));
}

TEST_F(DeviceElementsTest, KeepersWithinTheFirstReadItsListWhichGoesWithIt)
{
    Read({"R1 A B 1K"});
    {
        CDeviceElementsKeeping outer(run.deviceElements);
        ASSERT_NE(run.deviceElements, nullptr);
        CDeviceElements* list = run.deviceElements;
        {
            CDeviceElementsKeeping inner(run.deviceElements);
            EXPECT_EQ(&inner.Elements(), list);
            EXPECT_EQ(Names(inner.Elements().Of(run.Circuit().objectList)), (NameList{"R1"}));
        }
        EXPECT_EQ(run.deviceElements, list);
        // The inner keeper's reading stands for the outer one: nothing is taken in twice.
        EXPECT_EQ(Names(outer.Elements().Of(run.Circuit().objectList)), (NameList{"R1"}));
    }
    EXPECT_EQ(run.deviceElements, nullptr);
    // Without a keeper of the run each pass lists the devices afresh.
    Read({"R2 B 0 1K"});
    CDeviceElementsKeeping again(run.deviceElements);
    EXPECT_EQ(Names(again.Elements().Of(run.Circuit().objectList)), (NameList{"R1", "R2"}));
}

// The element of the list with the part name.
CCirRecord* Part(CThread& run, const std::string& name)
{
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        if (CCirRecord* element = ObjectOfNode(node); element && element->GetAttrValue(CirAttr(kAttrPart)) == name)
            return element;
    return nullptr;
}

TEST_F(DeviceElementsTest, ElementsMadeWhileKeptAreListedOnceWhateverTheirKindBecomes)
{
    // The elements are taken in as they are made; a call that becomes a device (an X line that
    // names an op-amp model) or a device made a call is listed as the first pass finds it.
    struct Case {
        const char* what;
        bool readFirst;   // a pass reads the list before the kinds change
        std::vector<std::pair<std::string, int>> changes;
        NameList expected;
    };
    const std::vector<Case> cases = {
        {"a call becomes a device before any pass", false, {{"X1", kCompOpamp}}, {"R1", "X1", "R2", "R3"}},
        {"a device becomes a call before any pass", false, {{"R2", kCompKindSubckt}}, {"R1", "R3"}},
        {"a device changes to another device", false, {{"R2", kCompCapacitor}}, {"R1", "R2", "R3"}},
        {"a call read by a pass stays out, what follows is listed once", true, {{"X1", kCompOpamp}},
         {"R1", "R2", "R3"}},
        {"a device made a call after a pass read it stays", true, {{"R1", kCompKindSubckt}}, {"R1", "R2", "R3"}},
    };
    for (const Case& c : cases) {
        CThread own;   // the lines of each case go into a run of their own
        ASSERT_EQ(own.InitLevels(), kStatusOk);
        CDeviceElementsKeeping keeping(own.deviceElements);
        CDeviceElements& listed = keeping.Elements();
        ReadInto(own, {"R1 A B 1K", "X1 A B C D E SUB"});
        if (c.readFirst) {
            ASSERT_EQ(Names(listed.Of(own.Circuit().objectList)), (NameList{"R1"})) << c.what;
        }
        ReadInto(own, {"R2 B 0 2K"});
        for (const auto& [name, kind] : c.changes)
            ASSERT_EQ(own.SetElementKind(Part(own, name), kind), kStatusOk) << c.what;
        ReadInto(own, {"R3 A 0 3K"});
        EXPECT_EQ(Names(listed.Of(own.Circuit().objectList)), c.expected) << c.what;
        // Read again, nothing is taken in twice.
        EXPECT_EQ(Names(listed.Of(own.Circuit().objectList)), c.expected) << c.what;
    }
}

}  // namespace
