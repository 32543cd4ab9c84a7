// The variables menu's texts without a window: what a function of the Functions menu makes of a
// field, and what each range of command ids means.
#include "plots/variables_menu.h"

#include <gtest/gtest.h>

namespace variables_menu_test {

// The table pairs a function and a field with the exact text expected back. An argument with no
// expression to fill it shows as ?, so an empty field still gives a well-formed call, and a name
// that is not known gets the field alone.
TEST(VariablesMenuTest, AFunctionWrapsTheWholeField)
{
    struct Case {
        const char* function;
        const char* field;
        // The expression on offer as second argument. SUM takes it as given, while CS, COH and CC
        // end in their own f or t whatever is passed here: CS with T gives CS(V(A),f).
        const char* extra;
        const char* result;
    };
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

TEST(VariablesMenuTest, CommandsAreClassifiedByTheirIds)
{
    CNameMenu menu;
    menu.AppendItem(kVarMenuExpand, "&Expand...");
    menu.AppendItem(kVarMenuExpandLists, "&Expand Lists");
    auto variables = std::make_unique<CNameMenu>();
    variables->AppendItem(kVarMenuFirstEntry, "VBE(Q1)");
    // The text is split at the tab: only EDT is inserted as the name, while the title keeps the
    // whole item.
    variables->AppendItem(kVarMenuFirstEntry + 1, "EDT\tTotal energy dissipated");
    variables->AppendItem(kVarMenuNodeVoltage, "Node Voltage...");
    variables->AppendItem(226, "Device Resistance...");
    variables->AppendItem(kVarMenuFirstFunction, "POW");
    // A doubled ampersand is how a menu shows a single one, so the operator's text is & between
    // blanks and its title a bare &.
    variables->AppendItem(kVarMenuFirstEntry + 2, "&&");
    menu.AppendPopup(std::move(variables), "Variables");
    // The first bound ends the names: kVarMenuFirstEntry + 1 is still a name, + 2 is already an
    // operator.
    const CVariablesMenuBounds bounds{kVarMenuFirstEntry + 2, kVarMenuFirstEntry + 3};

    struct Case {
        int command;
        VariablesChoiceKind kind;
        const char* text;
        int category;
        const char* title;
    };
    // Titles lose a trailing "..." but keep the mnemonic ampersand. The last id belongs to no item
    // and lies past both bounds, so it yields kChoiceNone with empty texts.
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
