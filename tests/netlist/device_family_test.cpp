/*
 * Tests the device families of a run: the fixed table of names and flags, the linked list of
 * devices that each family header owns, and the operations of the run that walk the headers in
 * load order. Small test devices count their destruction, so the tests can tell who owns a device
 * at each point. A device belongs to its header while linked, to the caller once removed, and to
 * its component when a bulk deletion keeps it. The list tests use standalone headers, and the
 * later tests work through a fixture that holds a whole run.
 */
#include "netlist/device_family.h"

#include "support/cir_object.h"
#include "models/bipolar_devices.h"
#include "models/controlled_sources.h"
#include "models/diode_devices.h"
#include "models/function_sources.h"
#include "models/jfet_devices.h"
#include "models/model_record.h"
#include "models/mos_devices.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/spice_sources.h"
#include "models/switch_devices.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A device that tells its id and counts its destruction.
struct TestDevice : CDeviceInstance {
    TestDevice(int deviceId, int* destroyedCount) : id(deviceId), destroyed(destroyedCount) {}
    ~TestDevice() override
    {
        // A null counter is allowed for a device whose end is of no interest, such as the one on
        // the stack in the marks test.
        if (destroyed)
            ++*destroyed;
    }
    int id;
    // Not owned. The counter must outlive the device, which is why the tests declare it before the
    // headers that delete the devices.
    int* destroyed;
};

// The smallest component that the run's deletion can judge: its level comes from the override, its
// page placement from the base field.
class TestComponent : public CCirObject {
public:
    TestComponent(int componentLevel, int placement) : level(componentLevel) { pagePlacement = placement; }
    int GetLevel() const override { return level; }
    bool HasOwnKindAttribute() const override { return true; }
    std::string GetAttrValue(CCirAttr) const override { return {}; }
    int level;
};

// The cast is unchecked, so this may only be used on lists filled with TestDevice objects.
int IdOf(const CDeviceInstance* device)
{
    return static_cast<const TestDevice*>(device)->id;
}

// The ids in list order, after checking that the backward links, the head, the tail, the count and
// the owner of every device agree with the forward walk.
std::vector<int> ListOf(const CDeviceHeader& header)
{
    std::vector<int> ids;
    const CDeviceInstance* previous = nullptr;
    for (const CDeviceInstance* device = header.head; device; device = device->next) {
        // Expectations that do not abort let the walk go on, so one broken link still yields the
        // full list of ids for the comparison in the caller.
        EXPECT_EQ(device->prev, previous) << "device " << IdOf(device);
        EXPECT_EQ(device->header, &header) << "device " << IdOf(device);
        ids.push_back(IdOf(device));
        previous = device;
    }
    // For an empty list previous is still null here, so the tail has to be null as well.
    EXPECT_EQ(header.tail, previous);
    EXPECT_EQ(header.count, static_cast<int>(ids.size()));
    return ids;
}

using Ids = std::vector<int>;

// Makes devices 0..n-1 and appends them to the header.
std::vector<TestDevice*> Append(CDeviceHeader& header, int n, int* destroyed, int firstId = 0)
{
    // The returned pointers do not own the devices. The header deletes them unless a test removes
    // them first.
    std::vector<TestDevice*> devices;
    for (int i = 0; i < n; ++i) {
        devices.push_back(new TestDevice(firstId + i, destroyed));
        header.AddDevice(devices.back());
    }
    return devices;
}

TEST(DeviceFamilyTable, NamesOrderAndFlagsOfTheSixtySevenFamilies)
{
    // The position in this list is the load order, and the second number is the flags value of the
    // family. Names are compared character by character with both the table and the run's headers.
    const std::pair<const char*, int> expected[] = {
        {"Resistor", 1}, {"Capacitor", 1}, {"Inductor", 1}, {"Diode", 0}, {"Juncap 4", 0},
        {"Juncap 200", 0}, {"Sine source", 1}, {"Mutual Inductor", 0}, {"Bipolar", 0}, {"Mextram", 0},
        {"Modella", 0}, {"MOS 11", 0}, {"MOS 20", 0}, {"MOS 31", 0}, {"MOS 40", 0}, {"Mosfet PSP", 0},
        {"Mosfet PSP NQS", 0}, {"Mosfet", 0}, {"BSIM 1", 0}, {"BSIM 2", 0}, {"BSIM 3", 0}, {"BSIM 4", 0},
        {"EKV", 0}, {"Jfet", 0}, {"Opamp", 0}, {"NPort", 0}, {"PulseSource", 1}, {"Dependent Source", 2},
        {"Laplace Source", 2}, {"Function Source", 1}, {"Table Source", 2}, {"Table3 Source", 2},
        {"Switch", 0}, {"Transmission Line", 0}, {"User Source", 1}, {"WAV File Source", 1}, {"Core", 0},
        {"GaAsFET", 0}, {"S Device", 0}, {"W Device", 1}, {"Spice Poly", 1}, {"Spice Source", 1},
        {"A to D", 0}, {"D to A", 0}, {"Logic", 0}, {"Pin Delay", 0}, {"Lossy Transmission Line", 0},
        {"Flip FLop", 0}, {"Constraint", 0}, {"Seven Seg", 0}, {"LED", 0}, {"Sample and Hold", 1},
        {"Programmable Logic", 0}, {"ADC", 0}, {"DAC", 0}, {"Traffic Light", 0}, {"Animated Meter", 1},
        {"Analog Bar", 1}, {"Relay", 0}, {"Analog Led", 1}, {"Motor", 1}, {"SPST Switch", 0},
        {"SPDTS witch", 0}, {"DPST witch", 0}, {"Timer", 0}, {"IGBT", 0}, {"Loop Gain Probe", 1},
    };
    // The loop below indexes this list up to kDeviceFamilyCount, so a new family needs a row here
    // before the test compiles.
    static_assert(std::size(expected) == kDeviceFamilyCount);

    auto run = std::make_unique<CThread>();
    const CDeviceFamilies& families = run->deviceFamilies;
    ASSERT_EQ(families.loadOrderCount, kDeviceFamilyCount);
    // Collects the header addresses, so one header standing at two places of the load order would
    // make the set smaller than the family count.
    std::set<const CDeviceHeader*> distinct;
    for (int i = 0; i < kDeviceFamilyCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(DeviceFamilyTable[i].name, expected[i].first);
        EXPECT_EQ(DeviceFamilyTable[i].flags, expected[i].second);
        const CDeviceHeader* header = families.loadOrder[i];
        ASSERT_NE(header, nullptr);
        distinct.insert(header);
        EXPECT_STREQ(header->name, expected[i].first);
        EXPECT_EQ(header->flags, expected[i].second);
        EXPECT_EQ(header->owner, run.get());
        EXPECT_EQ(header->head, nullptr);
        EXPECT_EQ(header->tail, nullptr);
        EXPECT_EQ(header->count, 0);
        EXPECT_EQ(header->pointExpressionFlag, 0);
        EXPECT_EQ(header->noiseTotal, 0.0);
        EXPECT_EQ(header->markA, 0);
        EXPECT_EQ(header->markB, 0);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kDeviceFamilyCount));

    // The named members stand at their load-order places.
    const std::pair<int, const CDeviceHeader*> members[] = {
        {kFamilyResistor, &families.resistor},        {kFamilyCapacitor, &families.capacitor},
        {kFamilyInductor, &families.inductor},        {kFamilyCore, &families.core},
        {kFamilyDependentSource, &families.dependentSource}, {kFamilyLaplaceSource, &families.laplaceSource},
        {kFamilySampleAndHold, &families.sampleAndHold}, {kFamilySpiceSource, &families.spiceSource},
        {kFamilyLoopGainProbe, &families.loopGainProbe},
    };
    // Compares addresses, not contents: access through a named member and access through the load
    // order must reach the same header object.
    for (const auto& [family, member] : members)
        EXPECT_EQ(families.loadOrder[family], member) << DeviceFamilyTable[family].name;
}

TEST(DeviceFamilyTable, InitDeviceHeadersRestoresTheTableFlags)
{
    // The analysis-limits dialog marks listed families with flag 4; a new init drops the mark.
    auto run = std::make_unique<CThread>();
    // The two families start from different table flags. The resistor has 1, becomes 5 with the
    // mark and must return to 1, so setting the flags to zero would not be enough.
    run->deviceFamilies[kFamilyDiode].flags |= kFamilyListed;
    run->deviceFamilies[kFamilyResistor].flags |= kFamilyListed;
    run->InitDeviceHeaders();
    EXPECT_EQ(run->deviceFamilies[kFamilyDiode].flags, 0);
    EXPECT_EQ(run->deviceFamilies[kFamilyResistor].flags, 1);
    EXPECT_EQ(run->deviceFamilies.loadOrderCount, kDeviceFamilyCount);
}

TEST(DeviceFamilyList, AppendKeepsOrderAndLinks)
{
    // Declared outside the inner block, so it can still be read after the header has gone.
    int destroyed = 0;
    {
        CDeviceHeader header;
        EXPECT_EQ(ListOf(header), Ids{});
        const auto devices = Append(header, 3, &destroyed);
        EXPECT_EQ(ListOf(header), (Ids{0, 1, 2}));
        EXPECT_EQ(header.head, devices[0]);
        EXPECT_EQ(header.head->prev, nullptr);
        EXPECT_EQ(header.tail->next, nullptr);
        // Membership is asked for the head, the middle and the tail, since each has a different
        // set of neighbours.
        for (const TestDevice* device : devices) {
            EXPECT_TRUE(device->IsLinked());
            EXPECT_TRUE(header.ContainsDevice(device));
        }
        EXPECT_FALSE(header.ContainsDevice(nullptr));
    }
    // The header's destruction takes its devices with it.
    EXPECT_EQ(destroyed, 3);
}

TEST(DeviceFamilyList, RemoveRepairsTheLinksAndReturnsTheFollower)
{
    // The rows cover the places where removal touches different fields: the head, the tail, both
    // at once for a lone device, and neither for one in the middle.
    const struct {
        const char* what;
        int devices;
        int removed;
        int follower;   // id of the returned device, -1 for null
        Ids remaining;
    } cases[] = {
        {"middle of three", 3, 1, 2, {0, 2}},
        {"head of three", 3, 0, 1, {1, 2}},
        {"tail of three", 3, 2, -1, {0, 1}},
        {"only device", 1, 0, -1, {}},
        {"second of four", 4, 1, 2, {0, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int destroyed = 0;
        CDeviceHeader header;
        const auto devices = Append(header, c.devices, &destroyed);
        TestDevice* removed = devices[static_cast<size_t>(c.removed)];
        // The return value is the device that stood behind the removed one, or null at the tail,
        // so a caller can go on walking from there. Removing device 1 of 0, 1, 2 returns device 2.
        CDeviceInstance* follower = header.RemoveDevice(removed);
        EXPECT_EQ(follower ? IdOf(follower) : -1, c.follower);
        EXPECT_EQ(ListOf(header), c.remaining);
        // The removed device's own links must be cleared too, or it would still lead into the list
        // it left.
        EXPECT_EQ(removed->next, nullptr);
        EXPECT_EQ(removed->prev, nullptr);
        EXPECT_FALSE(removed->IsLinked());
        EXPECT_FALSE(header.ContainsDevice(removed));
        // A second removal finds nothing to do.
        EXPECT_EQ(header.RemoveDevice(removed), nullptr);
        EXPECT_EQ(ListOf(header), c.remaining);
        // Removal ends the header's ownership, so the test has to delete the device itself. The
        // count of exactly 1 shows that the others are still alive, as the header has not been
        // destroyed yet.
        delete removed;
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(DeviceFamilyList, ForeignNullAndRelinkedDevicesLeaveTheListAlone)
{
    int destroyed = 0;
    CDeviceHeader mine;
    CDeviceHeader other;
    Append(mine, 2, &destroyed);
    // Ids from 10 on keep the two lists apart in the comparisons.
    const auto foreign = Append(other, 2, &destroyed, 10);

    // Removing a device of another list through this header changes neither list.
    EXPECT_EQ(mine.RemoveDevice(foreign[0]), nullptr);
    // The first foreign device is a head and this one a tail. Unlinking either through the wrong
    // header could overwrite the head, tail or count of a list it does not belong to.
    EXPECT_EQ(mine.RemoveDevice(foreign[1]), nullptr);
    EXPECT_EQ(mine.RemoveDevice(nullptr), nullptr);
    EXPECT_EQ(ListOf(mine), (Ids{0, 1}));
    EXPECT_EQ(ListOf(other), (Ids{10, 11}));
    EXPECT_FALSE(mine.ContainsDevice(foreign[0]));

    // A device in a list is not appended a second time, here or elsewhere.
    mine.AddDevice(foreign[1]);
    // Appending the head again would link the list into a ring and count one device twice.
    mine.AddDevice(mine.head);
    mine.AddDevice(nullptr);
    EXPECT_EQ(ListOf(mine), (Ids{0, 1}));
    EXPECT_EQ(ListOf(other), (Ids{10, 11}));

    // Once out of its list it can join another one, which becomes its owner.
    other.RemoveDevice(foreign[0]);
    // Set by hand to show that joining a list clears it: a linked device belongs to its header and
    // no longer counts as kept for a component.
    foreign[0]->kept = true;
    mine.AddDevice(foreign[0]);
    EXPECT_EQ(ListOf(mine), (Ids{0, 1, 10}));
    EXPECT_EQ(ListOf(other), (Ids{11}));
    EXPECT_FALSE(foreign[0]->kept);
}

TEST(DeviceFamilyList, DeleteDevicesDestroysEveryDevice)
{
    // Covers an empty list, a single device that is both head and tail, and a longer chain.
    for (const int n : {0, 1, 4}) {
        SCOPED_TRACE(n);
        int destroyed = 0;
        CDeviceHeader header;
        Append(header, n, &destroyed);
        header.DeleteDevices();
        EXPECT_EQ(destroyed, n);
        EXPECT_EQ(ListOf(header), Ids{});
        EXPECT_EQ(header.head, nullptr);
        // Deleting from an already emptied list must be harmless, and the unchanged count shows
        // that no device is destroyed twice.
        header.DeleteDevices();
        EXPECT_EQ(destroyed, n);
        // The list is usable again.
        Append(header, 1, &destroyed, 5);
        EXPECT_EQ(ListOf(header), Ids{5});
    }
}

TEST(DeviceFamilyList, MoveTakesOverTheWholeList)
{
    // The moved devices go behind those already there, in their old order: 0, 1 and 10, 11 become
    // 0, 1, 10, 11.
    const struct {
        const char* what;
        int own;
        int moved;
        Ids expected;
    } cases[] = {
        {"into an empty header", 0, 3, {10, 11, 12}},
        {"after devices of its own", 2, 2, {0, 1, 10, 11}},
        {"from an empty header", 2, 0, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int destroyed = 0;
        {
            CDeviceHeader parked;
            CDeviceHeader source;
            Append(parked, c.own, &destroyed);
            Append(source, c.moved, &destroyed, 10);
            parked.MoveDevicesFrom(source);
            // The owner matters because removal through a header that is not the device's own does
            // nothing. A move that only joined the chains would leave devices that cannot be taken
            // out again.
            EXPECT_EQ(ListOf(parked), c.expected);   // also checks every device's owner
            EXPECT_EQ(source.head, nullptr);
            EXPECT_EQ(source.tail, nullptr);
            EXPECT_EQ(source.count, 0);

            // Moving back restores the source.
            source.MoveDevicesFrom(parked);
            EXPECT_EQ(ListOf(source), c.expected);
            EXPECT_EQ(ListOf(parked), Ids{});
            // Source and target are the same header here. Emptying the source after the join would
            // lose the whole list.
            source.MoveDevicesFrom(source);
            EXPECT_EQ(ListOf(source), c.expected);
        }
        // Both headers are gone by now. The sum, for example 2 + 2 = 4, shows that no device was
        // lost or deleted twice on its way there and back.
        EXPECT_EQ(destroyed, c.own + c.moved);
    }
}

// A header that records the node-pair passes it is asked for.
class RecordingHeader : public CDeviceHeader {
public:
    // The log is borrowed and shared between headers, so its entries show the order of calls
    // across families.
    RecordingHeader(int familyIndex, std::vector<std::pair<int, int>>* callLog, int result = 0)
        : family(familyIndex), log(callLog), status(result)
    {
    }
    // Leaves the pairs untouched apart from reading the pass number, so the complete flag keeps
    // the value it has without this family.
    int AddNodePairs(CNodePairs& pairs) override
    {
        log->emplace_back(family, pairs.pass);
        return status;
    }
    int family;
    std::vector<std::pair<int, int>>* log;
    // Can be changed between passes, which lets a test turn a working family into a failing one.
    int status;
};

class RunDevicesTest : public ::testing::Test {
protected:
    // The family's list owns the new device. The returned pointer is valid until the run deletes
    // the device, or until its component does so for a kept one.
    TestDevice* AddTo(int family, int id)
    {
        auto* device = new TestDevice(id, &destroyed);
        run->deviceFamilies[family].AddDevice(device);
        return device;
    }
    int Total() const
    {
        int total = 0;
        for (const CDeviceHeader* header : run->deviceFamilies)
            total += header->count;
        return total;
    }

    // Must stand before the run: members are destroyed in reverse order, and the devices still in
    // the run's lists count into this variable as they go.
    int destroyed = 0;
    std::unique_ptr<CThread> run = std::make_unique<CThread>();
};

TEST_F(RunDevicesTest, AddAllNodePairsVisitsFamiliesWithDevicesInLoadOrder)
{
    std::vector<std::pair<int, int>> log;
    RecordingHeader first(kFamilyDiode, &log);
    RecordingHeader empty(kFamilyBipolar, &log);
    RecordingHeader last(kFamilyIgbt, &log);
    // Only the entries of the load-order table are replaced, so the run's walk reaches the
    // recording headers instead of its own.
    CDeviceHeader** table = run->deviceFamilies.loadOrder;
    table[kFamilyIgbt] = &last;
    table[kFamilyBipolar] = &empty;
    table[kFamilyDiode] = &first;
    // The later family gets its device first, so the expected log can only come from the load
    // order and not from the order of filling.
    last.AddDevice(new TestDevice(1, &destroyed));
    first.AddDevice(new TestDevice(2, &destroyed));

    CNodePairs counting(0), filling(1);
    EXPECT_EQ(run->AddAllNodePairs(counting), 0);
    EXPECT_EQ(run->AddAllNodePairs(filling), 0);
    // The bipolar header has no devices and therefore does not appear in either pass.
    const std::vector<std::pair<int, int>> expected = {
        {kFamilyDiode, 0}, {kFamilyIgbt, 0}, {kFamilyDiode, 1}, {kFamilyIgbt, 1}};
    EXPECT_EQ(log, expected);

    // A failing family ends the visit with its status.
    log.clear();
    first.status = kStatusOutOfMemory;
    EXPECT_EQ(run->AddAllNodePairs(filling), kStatusOutOfMemory);
    // The IGBT family has a device too, but stands behind the diodes and is not reached after the
    // failure.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{kFamilyDiode, 1}}));
    // Puts the run's own headers back into the table before the recording headers go out of scope,
    // so the run keeps no pointers to dead objects.
    run->InitDeviceHeaders();
}

// A family whose traits row says its devices join no nodes is not asked, and the list stays
// complete; a family that keeps the base version makes it incomplete.
TEST_F(RunDevicesTest, AddAllNodePairsPassesOverFamiliesThatJoinNoNodes)
{
    // States the precondition of the test: without this trait in the table row, the recording
    // header would rightly be asked.
    ASSERT_TRUE(DeviceFamilyTable[kFamilyOpamp].traits.noNodePairs);
    std::vector<std::pair<int, int>> log;
    RecordingHeader stages(kFamilyOpamp, &log);
    RecordingHeader diodes(kFamilyDiode, &log);
    CDeviceHeader** table = run->deviceFamilies.loadOrder;
    table[kFamilyOpamp] = &stages;
    table[kFamilyDiode] = &diodes;
    stages.AddDevice(new TestDevice(1, &destroyed));
    diodes.AddDevice(new TestDevice(2, &destroyed));

    CNodePairs counting(0);
    EXPECT_EQ(run->AddAllNodePairs(counting), 0);
    // The opamp family has a device, so its absence from the log is due to the trait and not to an
    // empty list.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{kFamilyDiode, 0}}));
    EXPECT_TRUE(counting.complete);

    // The run's own headers: the coupling family's is passed over, the base header of a family not
    // yet built is asked and does not know its pairs.
    run->InitDeviceHeaders();
    run->deviceFamilies[kFamilyMutualInductor].AddDevice(new TestDevice(3, &destroyed));
    CNodePairs couplings(0);
    EXPECT_EQ(run->AddAllNodePairs(couplings), 0);
    EXPECT_TRUE(couplings.complete);
    // Adding one device is enough to change the outcome, since a family without devices is not
    // asked.
    run->deviceFamilies[kFamilyPinDelay].AddDevice(new TestDevice(4, &destroyed));
    CNodePairs unbuilt(0);
    // The status is still 0. A family that does not know its pairs is no error, and the caller
    // learns of it only from the complete flag.
    EXPECT_EQ(run->AddAllNodePairs(unbuilt), 0);
    EXPECT_FALSE(unbuilt.complete);
}

TEST_F(RunDevicesTest, DeleteAllDevicesKeepsTheDevicesOfPlacedCircuitParts)
{
    CModel model;
    // A device is kept only if three things hold together: its component is at level 1, has a page
    // placement and links back to the device. Each of the last three rows breaks exactly one of
    // them.
    const struct {
        const char* what;
        int level;
        int placement;
        bool componentLinksDevice;
        bool keptWithKeep;
    } cases[] = {
        {"level-1 part on a schematic page", 1, 4, true, true},
        {"level-1 part elsewhere", 1, 0, true, false},
        {"part inside a macro level", 2, 4, true, false},
        {"part that does not link its device", 1, 4, false, false},
    };
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "no keep");
        destroyed = 0;
        std::vector<std::unique_ptr<TestComponent>> components;
        std::vector<TestDevice*> devices;
        int family = 0;
        for (const auto& c : cases) {
            components.push_back(std::make_unique<TestComponent>(c.level, c.placement));
            // Four devices go into three families, so the first and the last share a list.
            // Deletion has to take the kept device out of that list and still destroy its
            // neighbour.
            TestDevice* device = AddTo(family++ % 3, static_cast<int>(devices.size()));
            device->component = components.back().get();
            device->model = &model;
            // The link from device to component is set in each case. Only the link back is left
            // out, for the last row.
            if (c.componentLinksDevice)
                components.back()->device = device;
            devices.push_back(device);
        }
        AddTo(kFamilyTimer, 99);   // a device without a component
        run->eventRecords.AddNew(1);

        run->DeleteAllDevices(keep);
        // Kept devices leave their lists as well, so the families are empty with or without
        // keeping.
        EXPECT_EQ(Total(), 0);
        EXPECT_EQ(run->eventRecords.count, 0);
        int keptCount = 0;
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            const bool kept = keep && cases[i].keptWithKeep;
            if (kept) {
                ++keptCount;
                EXPECT_EQ(components[i]->device, devices[i]);
                EXPECT_TRUE(devices[i]->kept);
                EXPECT_FALSE(devices[i]->IsLinked());
                // The model link is dropped even though the device lives on, so a kept device does
                // not hold on to a model of the earlier run.
                EXPECT_EQ(devices[i]->model, nullptr);
            } else {
                EXPECT_EQ(components[i]->device, nullptr);
            }
        }
        // There are 4 devices with components and 1 without. With keeping, 5 - 1 = 4 are
        // destroyed, otherwise 5.
        EXPECT_EQ(destroyed, static_cast<int>(std::size(cases)) + 1 - keptCount);

        // The kept devices go with the release of their components' objects.
        std::vector<CCirObject*> records;
        for (auto& component : components)
            records.push_back(component.get());
        // Releases what hangs on the components, not the components themselves, which still belong
        // to the unique pointers and are read again below.
        run->ReleaseElementObjects(records);
        EXPECT_EQ(destroyed, static_cast<int>(std::size(cases)) + 1);
        for (auto& component : components)
            EXPECT_EQ(component->device, nullptr);
    }
}

TEST_F(RunDevicesTest, ComponentsAndDevicesClearEachOthersLinks)
{
    // Releasing a component's device that is still in its family takes it out of the list first.
    auto linked = std::make_unique<TestComponent>(1, 4);
    TestDevice* first = AddTo(kFamilyCapacitor, 1);
    TestDevice* second = AddTo(kFamilyCapacitor, 2);
    first->component = linked.get();
    linked->device = first;
    // The null entry checks that gaps in the list of records are passed over.
    CCirObject* records[] = {linked.get(), nullptr};
    run->ReleaseElementObjects(records);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(linked->device, nullptr);
    // A device deleted without being unlinked first would leave this list with a dangling head.
    EXPECT_EQ(ListOf(run->deviceFamilies[kFamilyCapacitor]), Ids{2});

    // A component that goes away takes its kept device with it, and only unlinks one still in a list.
    auto keeper = std::make_unique<TestComponent>(1, 4);
    second->component = keeper.get();
    keeper->device = second;
    keeper.reset();
    // The count stays at 1 because the family's list still owns the second device. Only its
    // pointer to the vanished component is cleared.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(second->component, nullptr);

    auto owner = std::make_unique<TestComponent>(1, 4);
    TestDevice* third = AddTo(kFamilyCapacitor, 3);
    third->component = owner.get();
    owner->device = third;
    // The second device has no component any more and is destroyed. The third meets the conditions
    // for keeping and passes to its component.
    run->DeleteAllDevices(true);
    EXPECT_TRUE(third->kept);
    EXPECT_EQ(destroyed, 2);   // second went with its family list
    owner.reset();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(Total(), 0);

    // A copied component starts without a device.
    TestComponent original(1, 4);
    // If the copy took over the pointer, two components would claim the same device and both might
    // delete it.
    original.device = AddTo(kFamilyResistor, 4);
    original.device->component = &original;
    TestComponent copy(original);
    EXPECT_EQ(copy.device, nullptr);
    EXPECT_EQ(copy.pagePlacement, 4);
    run->DeleteAllDevices(false);
    // The link must be cleared before the original goes out of scope, or its destructor would meet
    // a deleted device.
    EXPECT_EQ(original.device, nullptr);
}

TEST_F(RunDevicesTest, PointExpressionFlagFollowsTheFamilies)
{
    const struct {
        const char* what;
        int family;          // -1 none
        // The sample-and-hold family has a second flag of its own beside the one each header
        // carries, and either can raise the flag of the run.
        int sampleAndHoldOwn;
        int expected;
    } cases[] = {
        {"no family asks", -1, 0, 0},
        {"one family asks", kFamilyFunctionSource, 0, 1},
        {"the last family asks", kFamilyLoopGainProbe, 0, 1},
        {"only the sample-and-hold flag", -1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run->InitDeviceHeaders();
        for (CDeviceHeader* header : run->deviceFamilies)
            header->pointExpressionFlag = 0;
        // Starts from the opposite of the expected value, so an update that does nothing fails in
        // each row. The update has to clear the flag as well as set it.
        run->pointExpressionFlag = 1 - c.expected;
        if (c.family >= 0)
            run->deviceFamilies[c.family].pointExpressionFlag = 1;
        run->deviceFamilies.sampleAndHold.ownPointExpressionFlag = c.sampleAndHoldOwn;
        run->UpdatePointExpressionFlag();
        EXPECT_EQ(run->pointExpressionFlag, c.expected);
    }
}

TEST_F(RunDevicesTest, NoiseTotalsSumOnlyFamiliesWithDevices)
{
    // The totals are set directly on the headers. Only the two families given a device below
    // count: 1.5 + 2.25 = 3.75, not 103.75.
    run->deviceFamilies[kFamilyResistor].noiseTotal = 1.5;
    run->deviceFamilies[kFamilyDiode].noiseTotal = 2.25;
    run->deviceFamilies[kFamilyBipolar].noiseTotal = 100.0;   // no devices: left out
    AddTo(kFamilyResistor, 1);
    AddTo(kFamilyDiode, 2);
    EXPECT_DOUBLE_EQ(run->SumNoiseTotals(), 3.75);
    run->ClearNoiseTotals();
    // Clearing covers families without devices too, so the bipolar total of 100 must not survive
    // to count later when that family gets a device.
    for (const CDeviceHeader* header : run->deviceFamilies)
        EXPECT_EQ(header->noiseTotal, 0.0) << header->name;
    EXPECT_EQ(run->SumNoiseTotals(), 0.0);
}

TEST_F(RunDevicesTest, MarksOfOneDevice)
{
    TestDevice* resistor = AddTo(kFamilyResistor, 1);
    TestDevice* other = AddTo(kFamilyResistor, 2);
    const CDeviceHeader& resistors = run->deviceFamilies[kFamilyResistor];

    // A mark goes to three places: the device, its header and the summary of the run. This call
    // sets markA only, and the other device of the family stays unmarked.
    run->MarkDevice(resistor, 0x10);
    EXPECT_EQ(resistor->markA, 0x10);
    EXPECT_EQ(resistor->markB, 0);
    EXPECT_EQ(resistors.markA, 0x10);
    EXPECT_EQ(resistors.markB, 0);
    EXPECT_EQ(other->markA, 0);
    EXPECT_EQ(run->deviceMarkSummary, 0x10u);

    run->MarkDeviceBoth(resistor, 0x3);
    // Marks are added to those already set: 0x10 | 0x3 = 0x13. markB had nothing before and
    // becomes 0x3.
    EXPECT_EQ(resistor->markA, 0x13);
    EXPECT_EQ(resistor->markB, 0x3);
    EXPECT_EQ(resistors.markB, 0x3);
    EXPECT_EQ(run->deviceMarkSummary, 0x13u);

    // A device without a header marks itself and the summary; a null device nothing.
    TestDevice loose(3, nullptr);
    run->MarkDeviceBoth(&loose, 0x4);
    EXPECT_EQ(loose.markA, 0x4);
    EXPECT_EQ(loose.markB, 0x4);
    run->MarkDevice(nullptr, 0x80);
    // The loose device adds 0x4 to 0x13, giving 0x17. The 0x80 asked for with a null device does
    // not appear.
    EXPECT_EQ(run->deviceMarkSummary, 0x17u);
    EXPECT_EQ(run->powerRequestSummary, 0u);
}

TEST_F(RunDevicesTest, BulkMarkOperationsReachEveryHeaderAndDevice)
{
    // The resistor and the loop gain probe stand first and last in the load order, so a walk that
    // stops short at either end is noticed.
    TestDevice* first = AddTo(kFamilyResistor, 1);
    TestDevice* last = AddTo(kFamilyLoopGainProbe, 2);
    // Applies one check to both marks of each header in the load order and of the two devices,
    // including families that have no devices.
    const auto everyMark = [&](auto check) {
        for (const CDeviceHeader* header : run->deviceFamilies) {
            check(header->markA, header->name);
            check(header->markB, header->name);
        }
        for (const TestDevice* device : {first, last}) {
            check(device->markA, "device");
            check(device->markB, "device");
        }
    };

    // Only the low byte reaches the marks; only the first summary word is touched.
    run->powerRequestSummary = 0x104;
    // The value is wider than a mark: 0x1F1 is cut to 0xF1, in the summary as well.
    run->SetDeviceFlags(0x1F1);
    everyMark([](uint8_t mark, const char* where) { EXPECT_EQ(mark, 0xF1) << where; });
    EXPECT_EQ(run->deviceMarkSummary, 0xF1u);
    EXPECT_EQ(run->powerRequestSummary, 0x104u);

    // The argument names the bits to keep, not those to clear: 0xF1 & 0x30 = 0x30. The second
    // summary word is masked too, and 0x104 & 0x30 leaves 0.
    run->ClearDeviceFlags(0x30);
    everyMark([](uint8_t mark, const char* where) { EXPECT_EQ(mark, 0x30) << where; });
    EXPECT_EQ(run->deviceMarkSummary, 0x30u);
    EXPECT_EQ(run->powerRequestSummary, 0x0u);

    run->SetDeviceFlags(0x0F);
    run->powerRequestSummary = 0x4;
    // An empty mask keeps nothing, so marks and both summary words drop to 0.
    run->ClearDeviceFlags(0);
    everyMark([](uint8_t mark, const char* where) { EXPECT_EQ(mark, 0) << where; });
    EXPECT_EQ(run->deviceMarkSummary, 0u);
    EXPECT_EQ(run->powerRequestSummary, 0u);

    run->SetDeviceFlags(0x22);
    run->powerRequestSummary = 0x4;
    // Has the same result as clearing with an empty mask, reached without an argument. Marks and
    // the second summary word are set beforehand so that there is something to reset.
    run->ResetDeviceFlags();
    everyMark([](uint8_t mark, const char* where) { EXPECT_EQ(mark, 0) << where; });
    EXPECT_EQ(run->deviceMarkSummary, 0u);
    EXPECT_EQ(run->powerRequestSummary, 0u);
}

} // namespace
