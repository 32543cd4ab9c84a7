// The window-free halves of the Analysis Limits window's menus and dialogs: what a function of the
// variables menu makes of a field and what each range of its command ids means; the edits of an
// operating-point method list; the grid's columns laid out in the width the window leaves them.
#include "plots/op_method_edit.h"
#include "plots/plot_rows.h"
#include "plots/variables_menu.h"

#include "engine/newton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace variables_menu_test {

// The field becomes the first argument, and each further argument the function takes is filled
// from the extra text or, when that is empty, with "?".
TEST(VariablesMenuTest, AFunctionWrapsTheWholeField)
{
    struct Case {
        const char* function;
        const char* field;
        const char* extra;
        const char* result;
    };
    // CS and COH get f and CC gets t as second argument whatever the extra text says; the rows
    // pass the other variable to prove it.
    const Case cases[] = {
        {"POW", "", "", "POW(?,?)"},                 // an empty field, two arguments
        {"ABS", "  V(OUT) ", "", "ABS(V(OUT))"},     // trimmed, one argument
        {"SUM", "V(OUT)", "T", "SUM(V(OUT),T)"},     // the row's X expression second
        {"SUM", "", "TIME", "SUM(?,TIME)"},
        {"CS", "V(A)", "T", "CS(V(A),f)"},
        {"COH", "V(A)", "T", "COH(V(A),f)"},
        {"CC", "V(A)", "F", "CC(V(A),t)"},
        {"ATAN2", "V(A)", "", "ATAN2(V(A),?)"},
        {"NOSUCH", "V(A)", "", "NOSUCH(V(A))"},      // not in the table: no further arguments
    };
    for (const Case& test : cases)
        EXPECT_EQ(WrapInFunction(test.function, test.field, test.extra), test.result) << test.function;
    // At most 500 characters of the field are taken.
    EXPECT_EQ(WrapInFunction("ABS", std::string(600, 'X'), ""), "ABS(" + std::string(500, 'X') + ")");
}

// Classification needs the id ranges, the bounds of this menu and the item texts, which are also
// found inside the popup.
TEST(VariablesMenuTest, CommandsAreClassifiedByTheirIds)
{
    CNameMenu menu;
    menu.AppendItem(kVarMenuExpand, "&Expand...");
    menu.AppendItem(kVarMenuExpandLists, "&Expand Lists");
    auto variables = std::make_unique<CNameMenu>();
    variables->AppendItem(kVarMenuFirstEntry, "VBE(Q1)");
    // The text after the tab is a description: the choice inserts only "EDT", while its title
    // keeps the whole item.
    variables->AppendItem(kVarMenuFirstEntry + 1, "EDT\tTotal energy dissipated");
    variables->AppendItem(kVarMenuNodeVoltage, "Node Voltage...");
    variables->AppendItem(226, "Device Resistance...");
    variables->AppendItem(kVarMenuFirstFunction, "POW");
    // A menu shows "&&" as one ampersand. The operator is inserted with a space on each side, and
    // its title is the single character.
    variables->AppendItem(kVarMenuFirstEntry + 2, "&&");
    // The popup is moved into the menu, so the pointer is null afterwards and items must be
    // appended before this.
    menu.AppendPopup(std::move(variables), "Variables");
    // The first bound ends the names and begins the operators, so the two entries before it are
    // names and the entry at it is an operator.
    const CVariablesMenuBounds bounds{kVarMenuFirstEntry + 2, kVarMenuFirstEntry + 3};

    struct Case {
        int command;
        VariablesChoiceKind kind;
        const char* text;
        int category;
        const char* title;
    };
    // Titles lose a trailing "..." but keep the "&" that marks the access key. The last id is in
    // no item and gives an empty choice.
    const Case cases[] = {
        {kVarMenuExpand, kChoiceExpand, "", 0, "&Expand"},
        {kVarMenuExpandLists, kChoiceExpandLists, "", 0, "&Expand Lists"},
        {kVarMenuFirstEntry, kChoiceName, "VBE(Q1)", 0, "VBE(Q1)"},
        {kVarMenuFirstEntry + 1, kChoiceName, "EDT", 0, "EDT\tTotal energy dissipated"},
        {kVarMenuNodeVoltage, kChoiceNodePicker, "", 0, "Node Voltage"},
        {226, kChoiceCategory, "", 23, "Device Resistance"},
        {kVarMenuFirstFunction, kChoiceFunction, "POW", 0, "POW"},
        {kVarMenuFirstEntry + 2, kChoiceOperator, " & ", 0, "&"},
        {kVarMenuFirstEntry + 9, kChoiceNone, "", 0, ""},
    };
    for (const Case& test : cases) {
        const CVariablesChoice choice = ClassifyVariablesCommand(menu, bounds, test.command);
        EXPECT_EQ(choice.kind, test.kind) << test.command;
        EXPECT_EQ(choice.text, test.text) << test.command;
        EXPECT_EQ(choice.category, test.category) << test.command;
        EXPECT_EQ(choice.title, test.title) << test.command;
    }
}

} // namespace variables_menu_test

namespace op_method_edit_test {

// Copies the five slots into a vector, which the checks can compare and print whole; -1 is a free
// slot.
std::vector<int> Codes(const COPMethodList& list) { return std::vector<int>(list.codes, list.codes + 5); }

// The times and iterations a test measured, by slot; Source Stepping failed.
COPMethodList Measured()
{
    COPMethodList measured;
    // Slots are in the order the methods stood in when measured, not by code: slot 0 belongs to
    // method 4, so 12 ms and 40 iterations are its values.
    const int codes[5] = {4, 0, 2, 3, 1};
    // Times are in milliseconds and shown in seconds, 1500 as "1.5". The unsigned form of -2 marks
    // a method that failed and is shown as "Fail".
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
    // Values are matched by method code, not by slot: method 0 stands in slot 0 here but in slot 1
    // of the measured list, so it gets 3 ms and 7 iterations.
    OPMethodRecompute(list, measured);   // order 0 1 2 3 4
    EXPECT_EQ(OPMethodLine(list, 0), "Standard Newton-Raphson\t0.003\t7");
    EXPECT_EQ(OPMethodLine(list, 1), "Source Stepping\tFail\t0");
    EXPECT_EQ(OPMethodLine(list, 4), "Pseudo Transient\t0.012\t40");
    EXPECT_EQ(OPMethodLine(list, 3), "Junction Gmin Stepping\t1.5\t300");

    // Remove takes a slot, whereas Add takes a method code. The later methods move up with their
    // values and the last slot becomes free, with its time cleared.
    OPMethodRemove(list, 1, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 2, 3, 4, -1}));
    EXPECT_EQ(OPMethodCount(list), 4);
    EXPECT_EQ(OPMethodsAvailable(list), (std::vector<int>{1}));
    EXPECT_EQ(list.times[3], 12u);
    EXPECT_EQ(list.times[4], 0u) << "a free slot";
    EXPECT_EQ(OPMethodLine(list, 4), "");

    // The method goes into the first free slot and gets its measured values back, the failure mark
    // included.
    OPMethodAdd(list, 1, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 2, 3, 4, 1}));
    EXPECT_EQ(list.times[4], static_cast<uint32_t>(-2));
    OPMethodAdd(list, 1, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{0, 2, 3, 4, 1})) << "no free slot";

    // The new order replaces the whole list: methods it doesn't name are dropped and become
    // available again.
    OPMethodSetOrder(list, {4, 0}, measured);
    EXPECT_EQ(Codes(list), (std::vector<int>{4, 0, -1, -1, -1}));
    EXPECT_EQ(list.times[0], 12u);
    EXPECT_EQ(list.iterations[1], 7);
    EXPECT_EQ(OPMethodsAvailable(list), (std::vector<int>{1, 2, 3}));

    // Slot 0 is removed twice because the second method moves up into it.
    for (int i = 0; i < 2; ++i)
        OPMethodRemove(list, 0, measured);
    EXPECT_EQ(OPMethodCount(list), 0) << "every method removed";
    EXPECT_EQ(OPMethodsAvailable(list).size(), 5u);
    // Removing from an empty list changes nothing.
    OPMethodRemove(list, 0, measured);
    EXPECT_EQ(OPMethodCount(list), 0);

    // Default restores the order only; with no measured list given, times and iterations are 0.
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
    // A free slot holds -1, so its empty name goes with the empty line shown for such a slot.
    EXPECT_EQ(OPMethodText(-1), "");
    EXPECT_EQ(OPMethodText(5), "");
}

} // namespace op_method_edit_test

namespace grid_columns_test {

// The widths are changed in place. Extra width goes to column 3, Y Expression; missing width is
// taken from the widest column until it is down to 50, and only then from the next widest.
TEST(GridColumns, ExtraWidthGoesToYExpressionAndTheWidestGivesWidthUp)
{
    struct Case {
        std::vector<int32_t> widths;
        int available;
        std::vector<int32_t> laidOut;
    };
    // The first row adds up to 524. At 400, 124 are missing: Y Expression gives 110, from 160 to
    // 50, and X Expression the other 14, from 120 to 106. At 580, 64 are missing from 644 and the
    // first 200 gives them all; the two aren't evened out. At 100 the columns stay wider than the
    // window, since a column stops at 50 or at its own smaller width.
    const Case cases[] = {
        {{60, 24, 120, 160, 80, 80}, 524, {60, 24, 120, 160, 80, 80}},    // they fit exactly
        {{60, 24, 120, 160, 80, 80}, 600, {60, 24, 120, 236, 80, 80}},    // the extra to Y Expression
        {{60, 24, 120, 160, 80, 80}, 500, {60, 24, 120, 136, 80, 80}},    // Y Expression is the widest
        {{60, 24, 120, 160, 80, 80}, 400, {60, 24, 106, 50, 80, 80}},     // down to 50, then X Expression
        {{60, 24, 200, 200, 80, 80}, 580, {60, 24, 136, 200, 80, 80}},    // the first of equals
        {{60, 24, 120, 160, 80, 80}, 100, {50, 24, 50, 50, 50, 50}},      // none below 50
        {{40, 24, 120, 160, 80, 80}, 100, {40, 24, 50, 50, 50, 50}},      // a narrow one keeps its width
    };
    for (const Case& test : cases) {
        // The layout works on exactly six columns, so each row of the table must list six widths.
        int32_t widths[6];
        std::copy(test.widths.begin(), test.widths.end(), widths);
        LayoutGridColumns(widths, test.available);
        EXPECT_EQ(std::vector<int32_t>(widths, widths + 6), test.laidOut) << test.available;
    }
}

} // namespace grid_columns_test
