// The edits of an operating-point method list without the dialog: the slots' times and iterations
// follow their methods, the used lines' texts, and the order read back.
#include "plots/op_method_edit.h"

#include "engine/newton.h"

#include <gtest/gtest.h>

#include <vector>

namespace op_method_edit_test {

// Checks the edits of a five-slot method list against one fixed set of measured values. Each edit
// takes the list and the measured values, moves method codes between slots and looks up times and
// iterations again by code, so a value belongs to a method and not to a slot. The first test runs
// its edits in sequence on one list, so each expectation depends on the steps before it.
std::vector<int> Codes(const COPMethodList& list) { return std::vector<int>(list.codes, list.codes + 5); }

// The times and iterations a test measured, by slot; Source Stepping failed.
COPMethodList Measured()
{
    COPMethodList measured;
    const int codes[5] = {4, 0, 2, 3, 1};
    // Times are in milliseconds, so 12 prints as 0.012. The failure mark -2 wraps in the unsigned
    // field and prints as Fail.
    const uint32_t times[5] = {12, 3, 250, 1500, static_cast<uint32_t>(-2)};
    const int32_t iterations[5] = {40, 7, 90, 300, 0};
    for (int i = 0; i < 5; ++i) {
        measured.codes[i] = codes[i];
        measured.times[i] = times[i];
        measured.iterations[i] = iterations[i];
    }
    return measured;
}

TEST(OPMethodEditTest, TheSlotsKeepTheValuesOfTheirMethods)
{
    const COPMethodList measured = Measured();
    COPMethodList list;
    OPMethodRecompute(list, measured);   // order 0 1 2 3 4
    EXPECT_EQ(OPMethodLine(list, 0), "Standard Newton-Raphson\t0.003\t7");
    EXPECT_EQ(OPMethodLine(list, 1), "Source Stepping\tFail\t0");
    EXPECT_EQ(OPMethodLine(list, 4), "Pseudo Transient\t0.012\t40");
    EXPECT_EQ(OPMethodLine(list, 3), "Junction Gmin Stepping\t1.5\t300");

    // The second argument is a slot. Later codes move up one slot, and -1 fills the end.
    OPMethodRemove(list, 1, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 2, 3, 4, -1}));
    EXPECT_EQ(OPMethodCount(list), 4);
    EXPECT_EQ(OPMethodsAvailable(list), (std::vector<int>{1}));
    // Method 4 now sits in slot 3 but keeps the 12 measured in slot 0.
    EXPECT_EQ(list.times[3], 12u);
    EXPECT_EQ(list.times[4], 0u) << "a free slot";
    EXPECT_EQ(OPMethodLine(list, 4), "");

    OPMethodAdd(list, 1, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 2, 3, 4, 1}));
    EXPECT_EQ(list.times[4], static_cast<uint32_t>(-2));
    OPMethodAdd(list, 1, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 2, 3, 4, 1})) << "no free slot";

    OPMethodSetOrder(list, {4, 0}, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{4, 0, -1, -1, -1}));
    EXPECT_EQ(list.times[0], 12u);
    EXPECT_EQ(list.iterations[1], 7);
    EXPECT_EQ(OPMethodsAvailable(list), (std::vector<int>{1, 2, 3}));

    // Slot 0 is removed twice because the second method moves up into it. A further removal on the
    // empty list changes nothing.
    for (int i = 0; i < 2; ++i)
        OPMethodRemove(list, 0, measured);
    EXPECT_EQ(OPMethodCount(list), 0) << "every method removed";
    EXPECT_EQ(OPMethodsAvailable(list).size(), 5u);
    OPMethodRemove(list, 0, measured);
    EXPECT_EQ(OPMethodCount(list), 0);

    OPMethodDefault(list);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(OPMethodLine(list, 2), "Diagonal Gmin Stepping\t0\t0");
}

TEST(OPMethodEditTest, MethodNames)
{
    const char* names[] = {"Standard Newton-Raphson", "Source Stepping", "Diagonal Gmin Stepping",
                           "Junction Gmin Stepping", "Pseudo Transient"};
    for (int code = 0; code < 5; ++code)
        EXPECT_EQ(OPMethodText(code), names[code]);
    EXPECT_EQ(OPMethodText(-1), "");
    EXPECT_EQ(OPMethodText(5), "");
}

} // namespace op_method_edit_test
