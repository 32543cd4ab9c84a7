/*
 * Checks how rows of the expression symbol table and the parts of a run become the names offered
 * in list boxes, item lists and menus. The listing tests fill a CThread by hand with components
 * and family devices, set its analysis kind and ask for names through a selector, so each result
 * depends on parts, kind and selector together. The first-letter index is built before the
 * listings and the name tests use it. Other tests look directly at the tables of internal device
 * values, the row texts, the function and settings menus, and the predicates that classify a name.
 */
#include "plots/expr_name_lists.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "expr/expr_symbols.h"
#include "run/device_instance.h"
#include "models/device_output_names.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"
#include "models/mos_devices.h"
#include "netlist/run_object.h"
#include "netlist/run_symbol_names.h"

#include "models/bipolar_devices.h"
#include "models/passive_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const ExprSymbol& Row(const char* name)
{
    // The comparison is exact and the first row in table order wins, which matters for names that
    // occur twice, such as SD, an option and a function.
    for (const ExprSymbol& row : ExprSymbolTable)
        if (std::strcmp(row.name, name) == 0)
            return row;
    // A reference has to be returned even for an unknown name, so the test goes on with the first
    // row; this failure explains the mismatches that may follow.
    ADD_FAILURE() << "no row " << name;
    return ExprSymbolTable[0];
}

// Compares whole texts, so "VBE(Q1)" is not found in a list whose entries carry help text after a
// tab.
bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The texts of a menu's items, in order.
std::vector<std::string> ItemTexts(const CNameMenu& menu)
{
    // Takes the captions of this level only; the items inside popups are not visited.
    std::vector<std::string> texts;
    for (const CNameMenuItem& item : menu.items)
        texts.push_back(item.text);
    return texts;
}

// ---- The tables of internal device values ----

TEST(DeviceOutputNames, TablesHoldEveryNameOfEachFamily)
{
    EXPECT_EQ(DeviceOutputNames().size(), 130u);
    EXPECT_EQ(Bsim3OutputNames().size(), 229u);
    // The BSIM4 output list names 219 values.
    EXPECT_EQ(Bsim4OutputNames().size(), 219u);
    EXPECT_EQ(Bsim4ParameterNames().size(), 197u);

    // The ten family counts add up to the 130 checked above. Comparing whole maps also catches an
    // entry filed under a family that is not expected.
    std::map<int, int> perFamily;
    for (const DeviceOutputName& entry : DeviceOutputNames()) {
        ++perFamily[entry.family];
        EXPECT_NE(*entry.description, '\0') << entry.name;
        // Look-up by name is exact, so a lower-case letter in the table would put the entry out of
        // reach of its upper-case spelling. Digits and underscores pass.
        for (const char* p = entry.name; *p; ++p)
            EXPECT_FALSE(*p >= 'a' && *p <= 'z') << entry.name;
    }
    const std::map<int, int> expected = {
        {kFamilyIgbt, 20}, {kFamilyBipolar, 18}, {kFamilyMosfet, 12}, {kFamilyDiode, 2},
        {kFamilyGaAsFet, 13}, {kFamilyJfet, 12}, {kFamilyEkv, 18}, {kFamilyBsim1, 16}, {kFamilyBsim2, 16},
        {kFamilyOpamp, 3},
    };
    EXPECT_EQ(perFamily, expected);

    // The ends of each list, and table order inside it.
    EXPECT_STREQ(DeviceOutputNames().front().name, "GIMGS");
    EXPECT_STREQ(DeviceOutputNames().back().name, "CBSSW");
    EXPECT_STREQ(Bsim3OutputNames().front(), "IDTOT");
    EXPECT_STREQ(Bsim3OutputNames().back(), "ABOVVGST2VTM");
    EXPECT_STREQ(Bsim4OutputNames().front(), "VTN");
    EXPECT_STREQ(Bsim4OutputNames().back(), "VSESLAST2");
    EXPECT_STREQ(Bsim4ParameterNames().front(), "WIDTH");
    EXPECT_STREQ(Bsim4ParameterNames().back(), "VFBZBFACTOR");
    // VTH0 is an instance value of BSIM3 but no output of BSIM4 (there it is a model parameter).
    const auto has = [](std::span<const char* const> names, const char* name) {
        // The names are C strings, so their characters have to be compared; a plain find would
        // compare addresses.
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return std::strcmp(n, name) == 0; });
    };
    EXPECT_TRUE(has(Bsim3OutputNames(), "VTH0"));
    EXPECT_TRUE(has(Bsim4OutputNames(), "VTH0"));
    // RHO_REF shows that the two BSIM4 lists stay apart: it is found among the parameters and not
    // among the outputs.
    EXPECT_TRUE(has(Bsim4ParameterNames(), "RHO_REF"));
    EXPECT_FALSE(has(Bsim4OutputNames(), "RHO_REF"));
}

TEST(DeviceOutputNames, LookUpIsByFamilyAndExactName)
{
    // Family and name together form the key. The right name under the wrong family, a different
    // case and a null name all give a null result.
    ASSERT_NE(FindDeviceOutputName(kFamilyBipolar, "BETA_DC"), nullptr);
    EXPECT_EQ(FindDeviceOutputName(kFamilyBipolar, "beta_dc"), nullptr);
    EXPECT_EQ(FindDeviceOutputName(kFamilyMosfet, "BETA_DC"), nullptr);
    EXPECT_EQ(FindDeviceOutputName(kFamilyBipolar, nullptr), nullptr);
    // The same name in two families gives each family its own entry.
    const DeviceOutputName* jfet = FindDeviceOutputName(kFamilyJfet, "GM");
    const DeviceOutputName* gaas = FindDeviceOutputName(kFamilyGaAsFet, "GM");
    ASSERT_TRUE(jfet && gaas);
    EXPECT_NE(jfet, gaas);
    // EKV names CBD twice; the look-up finds the first (the junction current).
    const DeviceOutputName* cbd = FindDeviceOutputName(kFamilyEkv, "CBD");
    ASSERT_NE(cbd, nullptr);
    EXPECT_STREQ(cbd->description, "Bulk-drain junction current");
}

// ---- Row texts ----

TEST(ExprRowTexts, PinNamesFollowTheVariableMask)
{
    struct Case {
        char letter;
        uint32_t mask;
        const char* name;
    };
    // The mask decides what a letter means: B is "Base" under 0x10 and "Body" under 0x20, and S is
    // "Substrate" under 0x10 and "Source" under 0x40. A letter that is no pin of the kind gives an
    // empty string, not null.
    const Case cases[] = {
        {'B', 0x10, "Base"}, {'C', 0x10, "Collector"}, {'E', 0x10, "Emitter"}, {'S', 0x10, "Substrate"},
        {'B', 0x20, "Body"}, {'D', 0x20, "Drain"}, {'G', 0x80, "Gate"}, {'S', 0x40, "Source"},
        {'E', 0x20, ""}, {'D', 0x8001, ""}, {'B', 0x8, ""}, {'X', 0x10, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PinName(c.letter, c.mask), c.name) << c.letter << " " << c.mask;
}

TEST(ExprRowTexts, TerminalRowsNameTheirQuantityAndPins)
{
    EXPECT_EQ(FormatExprRowText(Row("VBE")), "VBE\t(Voltage Base Emitter)");
    EXPECT_EQ(FormatExprRowText(Row("VBE"), "Q1", 0x10), "VBE(Q1)\t(Voltage Base Emitter)");
    EXPECT_EQ(FormatExprRowText(Row("IB"), "Q1", 0x10), "IB(Q1)\t(Current Base)");
    EXPECT_EQ(FormatExprRowText(Row("VB1"), "Q1", 0x10), "VB1(Q1)\t(Voltage Base1)");
    // A name whose letters are no pins of the kind keeps its help text.
    EXPECT_EQ(FormatExprRowText(Row("VB1")), "VB1\tVoltage");
    // A row without pin letters keeps the help text of the table, yet still takes the part in
    // parentheses when one is given.
    EXPECT_EQ(FormatExprRowText(Row("Z"), "R1", 0x8001), "Z(R1)\tImpedance");
    EXPECT_EQ(FormatExprRowText(Row("T")), "T\tTime in seconds");
}

// ---- Listings over a run's parts ----

class ExprNameLists : public ::testing::Test {
protected:
    // Runs before each test. The index serves the symbol look-ups, and kind 0 is the common
    // starting point, because kind -1 would reduce the listings to the rows marked for use without
    // an analysis.
    void SetUp() override
    {
        BuildExprFirstLetterIndex();
        run.Context().SetAnalysisKind(0);
    }

    // A component as element lines leave it in the run: its part name, kind, level and (for a
    // family) a device in that family's list.
    CCirRecord* AddPart(const char* name, int compKind, CDeviceHeader* family = nullptr)
    {
        CCirRecord* part = run.CreateObjectOfSize(kObjComponent);
        EXPECT_NE(part, nullptr);
        part->SetAttrValue(CirAttr(kAttrPart), name);
        // Kind and family are set independently, so two NMOS parts can belong to different
        // families. Without a family the part has no device at all.
        part->compKind = compKind;
        if (family) {
            // The device type of the family where the compiler's check reads it.
            CDeviceInstance* device = family == &run.deviceFamilies.resistor ? new CResistorDevice
                                      : family == &run.deviceFamilies.bipolar ? new CBipolarDevice
                                                                              : new CDeviceInstance;
            // Part and device point at each other before the family receives the device, so code
            // that starts from either one can reach the other.
            device->component = part;
            part->device = device;
            family->AddDevice(device);
        }
        return part;
    }

    std::vector<std::string> Box(uint64_t selector, CCirRecord* device = nullptr, int deviceOnly = 0,
                                 const char* prefix = nullptr)
    {
        CNameListBox box;
        // The returned count is checked against the box here, so every test that uses this helper
        // also checks that they agree.
        const int count = ListExprNamesInBox(run, selector, box, device, deviceOnly, prefix);
        EXPECT_EQ(count, static_cast<int>(box.texts.size()));
        return box.texts;
    }

    std::vector<std::string> Items(uint64_t selector, CCirRecord* device = nullptr)
    {
        CNameItemList list;
        // Keeps only the texts. This form of the listing takes neither a prefix nor the deviceOnly
        // switch.
        ListExprNamesInList(run, selector, list, device);
        std::vector<std::string> texts;
        for (const CNameItem& item : list.items)
            texts.push_back(item.text);
        return texts;
    }

    // The test framework builds a new fixture for each test, so parts, levels and kind never carry
    // over.
    CThread run;
};

TEST_F(ExprNameLists, WithoutAnAnalysisOnlyRowsMarkedForNoAnalysisAreOffered)
{
    // Replaces the kind 0 from SetUp. The run has no parts, so the offered names are bare and can
    // be compared directly with the names in the table.
    run.Context().SetAnalysisKind(-1);
    const std::vector<std::string> names = Items(kExprSelectAll);
    ASSERT_FALSE(names.empty());
    std::set<std::string> allowed;
    // Bit 0x100 of the mask marks the rows offered without an analysis. The set is collected from
    // the table itself, so adding a marked row needs no change here.
    for (const ExprSymbol& row : ExprSymbolTable)
        if (row.analysisMask & 0x100)
            allowed.insert(row.name);
    for (const std::string& name : names)
        EXPECT_TRUE(allowed.count(name)) << name;
    EXPECT_TRUE(Contains(names, "GMIN"));   // simulation options are offered without analysis
    EXPECT_FALSE(Contains(names, "T"));     // time exists only in an analysis

    // The same run offers T once its kind changes, so the kind must be read at every listing and
    // not remembered from the first.
    run.Context().SetAnalysisKind(0);
    EXPECT_TRUE(Contains(Items(kExprSelectAll), "T"));
}

TEST_F(ExprNameLists, ATransistorOffersItsTerminalVoltagesWithPinTexts)
{
    AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    AddPart("R1", kCompResistor, &run.deviceFamilies.resistor);
    // Selector 15 lists the terminal voltages; the later tests use 16 for the currents.
    const std::vector<std::string> box = Box(15);
    EXPECT_TRUE(Contains(box, "VBE(Q1)\t(Voltage Base Emitter)"));
    EXPECT_TRUE(Contains(box, "VCE(Q1)\t(Voltage Collector Emitter)"));
    // MOSFET terminal names do not apply to a bipolar part; the resistor has no terminal voltages
    // besides the plain V of a two-terminal part.
    EXPECT_FALSE(Contains(box, "VGS(Q1)\t(Voltage Gate Source)"));
    for (const std::string& text : box)
        EXPECT_EQ(text.find("VBE(R1)"), std::string::npos);

    // Item lists and prefixed list texts carry the bare reference.
    const std::vector<std::string> items = Items(15);
    EXPECT_TRUE(Contains(items, "VBE(Q1)"));
    // The prefix wraps the complete reference, giving "DB(VBE(Q1))" and not "DB(VBE)(Q1)", and the
    // help text is dropped.
    EXPECT_TRUE(Contains(Box(15, nullptr, 0, "DB"), "DB(VBE(Q1))"));
    CNameItemList list;
    ListExprNamesInList(run, 15, list, nullptr);
    // Beside its text each item carries a number, which here equals the selector that produced it.
    for (const CNameItem& item : list.items)
        EXPECT_EQ(item.data, 15) << item.text;
}

TEST_F(ExprNameLists, CountingStopsAfterTwentyFiveNames)
{
    for (int i = 1; i <= 40; ++i)
        AddPart(("Q" + std::to_string(i)).c_str(), kCompNpn, &run.deviceFamilies.bipolar);
    // Each of the 40 transistors offers at least VBE and VCE, far more than the limit. The result
    // 26 therefore means "more than 25" and is not a total.
    EXPECT_EQ(CountExprNames(run, 15, 0), 26);
    // Without counting every name is listed.
    EXPECT_GT(Box(15).size(), 26u);
}

TEST_F(ExprNameLists, ASinglePartIsCountedInFull)
{
    AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    const int all = static_cast<int>(Box(15).size());
    // Precondition of the comparison below: with more than 25 names the count would stop at 26 and
    // could not equal the full number.
    ASSERT_LE(all, 25);
    EXPECT_EQ(CountExprNames(run, 15, 0), all);
}

TEST_F(ExprNameLists, TheOperatorMenuDoublesTheAmpersandAndBreaksColumns)
{
    // The listing takes the next free command id through this pointer and moves it on. With n
    // items it uses 500 to 499 + n and leaves 500 + n for whoever appends next.
    int nextId = 500;
    CExprNameTarget target;
    target.nextCommandId = &nextId;
    // The first flag selects the kind of output and the second narrows the rows to operators,
    // which is why AND appears and SIN does not.
    CExprNameListing listing = ListExprNames(run, kExprSelectAll, target, kExprListMenu | kExprListOperators,
                                                 nullptr, 0, nullptr);
    ASSERT_NE(listing.menu, nullptr);
    const std::vector<std::string> texts = ItemTexts(*listing.menu);
    // In menu text a single ampersand marks the access key of a caption, so the operator must be
    // doubled to show as one character.
    EXPECT_TRUE(Contains(texts, "&&"));
    EXPECT_FALSE(Contains(texts, "&"));
    EXPECT_TRUE(Contains(texts, "AND"));
    EXPECT_FALSE(Contains(texts, "SIN"));
    EXPECT_EQ(listing.count, static_cast<int>(texts.size()));
    EXPECT_EQ(nextId, 500 + listing.count);
    EXPECT_EQ(listing.menu->items.front().commandId, 500);
    // Columns begin at the 9th, 18th ... item.
    for (size_t i = 0; i < listing.menu->items.size(); ++i)
        EXPECT_EQ(listing.menu->items[i].columnBreak, i % 9 == 8) << i;

    // A list box shows the operator as it is written.
    CNameListBox box;
    CExprNameTarget boxTarget;
    boxTarget.listBox = &box;
    ListExprNames(run, kExprSelectAll, boxTarget, kExprListBox | kExprListOperators, nullptr, 0, nullptr);
    EXPECT_TRUE(Contains(box.texts, "&"));
}

TEST_F(ExprNameLists, ConductanceOnlyInAcAndStabilityImpedanceInEveryKind)
{
    AddPart("R1", kCompResistor, &run.deviceFamilies.resistor);
    // The selectors are taken from the table, so they follow a renumbering of the opcodes. Other
    // rows with the same opcode do no harm, because only one text is looked for.
    const int gOpcode = Row("G").opcode;
    const int zOpcode = Row("Z").opcode;
    for (int kind = -1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        run.Context().SetAnalysisKind(kind);
        // Kind -1 is part of the loop, so both names must also be absent when there is no
        // analysis. G appears for kinds 1 and 5 alone, Z for 0 to 5.
        EXPECT_EQ(Contains(Items(static_cast<uint64_t>(gOpcode)), "G(R1)"), kind == 1 || kind == 5);
        EXPECT_EQ(Contains(Items(static_cast<uint64_t>(zOpcode)), "Z(R1)"), kind >= 0);
    }
}

TEST_F(ExprNameLists, CompactMosfetCurrentsAreLeftOutOfAcLists)
{
    // Both parts are of the NMOS kind and differ only in family. M2 keeping its current in kinds 1
    // and 5 shows that the family decides, not the kind of part.
    AddPart("M1", kCompNmos, &run.deviceFamilies.bsim3);
    AddPart("M2", kCompNmos, &run.deviceFamilies.mosfet);
    run.Context().SetAnalysisKind(0);
    std::vector<std::string> items = Items(16);
    EXPECT_TRUE(Contains(items, "ID(M1)"));
    EXPECT_TRUE(Contains(items, "ID(M2)"));
    for (int kind : {1, 5}) {
        run.Context().SetAnalysisKind(kind);
        items = Items(16);
        EXPECT_FALSE(Contains(items, "ID(M1)")) << kind;
        EXPECT_TRUE(Contains(items, "ID(M2)")) << kind;
    }
}

TEST_F(ExprNameLists, PartsThatAreNotShownOrUnnamedAreSkipped)
{
    AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar)->flags |= 0x200;   // hidden
    AddPart("Q2", kCompNpn, &run.deviceFamilies.bipolar)->disabled = 1;
    AddPart("", kCompNpn, &run.deviceFamilies.bipolar);                      // no designator
    CCirRecord* off = AddPart("Q4", kCompNpn, &run.deviceFamilies.bipolar);
    // Builds one section with two pages and switches off the second, index 1, where Q4 is then
    // placed. The page must exist before its flag can be set.
    run.Circuit().sections.resize(1);
    run.Circuit().sections[0].pages.resize(2);
    run.Circuit().sections[0].pages[1].switchedOff = true;
    off->pagePlacement = kPlacedOnSchematicPage;
    off->page = 1;
    // The counterpart to the four parts above: it has none of their marks, so an empty list cannot
    // pass the test.
    AddPart("Q5", kCompNpn, &run.deviceFamilies.bipolar);
    const std::vector<std::string> items = Items(15);
    EXPECT_TRUE(Contains(items, "VBE(Q5)"));
    // Every entry must name Q5. An unnamed part would show up as "VBE()" and fail here as well.
    for (const std::string& text : items)
        EXPECT_NE(text.find("(Q5)"), std::string::npos) << text;
}

TEST_F(ExprNameLists, PartsInsideProtectedSubcircuitsAreNotListed)
{
    // X1 holds Q1 and the instance X2, which holds Q2.
    CCirRecord* x1 = AddPart("X1", 0);
    CCirRecord* x2 = AddPart("X2", 0);
    CCirRecord* inner = AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    CCirRecord* deeper = AddPart("Q2", kCompNpn, &run.deviceFamilies.bipolar);
    AddPart("Q3", kCompNpn, &run.deviceFamilies.bipolar);
    // X1 and Q3 stay on the outer level, X2 and Q1 lie on level 2 inside X1, and Q2 on level 3
    // inside X2. The scopes set below supply the path, so Q2 is written X1.X2.Q2.
    x2->level = inner->level = 2;
    deeper->level = 3;
    // The levels are created before scopes are attached to them and before levelTable[2] is
    // indexed further down.
    ASSERT_EQ(run.EnsureLevels(3), 0);
    ASSERT_EQ(run.SetLevelScope(2, "SUB1", x1), 0);
    ASSERT_EQ(run.SetLevelScope(3, "SUB2", x2), 0);
    // Current rows: the scoped names are listed without a compile, which these stand-in parts
    // (no nodes in the levels' netlists) would not pass.
    const std::vector<std::string> open = Items(16);
    EXPECT_TRUE(Contains(open, "IC(X1.Q1)"));
    EXPECT_TRUE(Contains(open, "IC(X1.X2.Q2)"));

    // Only level 2 is marked. Level 3 must count as protected through X2, the instance that owns
    // it and lies on level 2.
    run.levelTable[2].protectedMarks[0] = 1;
    EXPECT_TRUE(IsProtectedScope(run, 2));
    EXPECT_TRUE(IsProtectedScope(run, 3));   // enclosed by the protected level
    EXPECT_FALSE(IsProtectedScope(run, 1));
    const std::vector<std::string> items = Items(15);
    EXPECT_TRUE(Contains(items, "VBE(Q3)"));
    for (const std::string& text : items)
        EXPECT_EQ(text.find("X1."), std::string::npos) << text;
    // Currents are checked as well as voltages, because they reach the list without the compile
    // and so could still show names that the compile would reject. The search for "X1." also
    // covers the deeper X1.X2.Q2.
    const std::vector<std::string> currents = Items(16);
    EXPECT_TRUE(Contains(currents, "IC(Q3)"));
    for (const std::string& text : currents)
        EXPECT_EQ(text.find("X1."), std::string::npos) << text;
}

TEST_F(ExprNameLists, AGivenPartListsOnlyItsOwnRowsWithArguments)
{
    CCirRecord* q1 = AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    AddPart("Q2", kCompNpn, &run.deviceFamilies.bipolar);
    const std::vector<std::string> own = Items(kExprSelectAll, q1);
    EXPECT_TRUE(Contains(own, "VBE(Q1)"));
    EXPECT_TRUE(Contains(own, "IC(Q1)"));
    // Every entry must carry the part as its argument, so rows without one, such as T, are left
    // out along with those of Q2.
    for (const std::string& text : own)
        EXPECT_NE(text.find("(Q1)"), std::string::npos) << text;

    // deviceOnly without a part: no device rows at all, the plain names stay.
    const std::vector<std::string> none = Box(kExprSelectAll, nullptr, 1);
    EXPECT_TRUE(Contains(none, "T"));
    for (const std::string& text : none)
        EXPECT_EQ(text.find("(Q"), std::string::npos) << text;
}

TEST_F(ExprNameLists, TheCompilersCheckDecidesWhichTerminalRowsAreOffered)
{
    // A transistor of the bipolar family: the quiet compile binds VBE to it, but not VTH, which
    // only thermal transistors have.
    AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    const std::vector<std::string> items = Items(15);
    EXPECT_FALSE(Contains(items, "VTH(Q1)"));
    EXPECT_TRUE(Contains(items, "VBE(Q1)"));
    // Current rows are not checked by the compile.
    EXPECT_TRUE(Contains(Items(16), "IC(Q1)"));
}

TEST_F(ExprNameLists, CheckModeTellsWhetherAListedPartBelongsToTheFamily)
{
    AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    CExprNameTarget target;
    // No box, list or menu is supplied in this mode. The count serves as the answer, 1 when a
    // listed part belongs to the family and 0 when none does.
    target.family = kFamilyBipolar;
    EXPECT_EQ(ListExprNames(run, 15, target, kExprListCheckFamily, nullptr, 0, nullptr).count, 1);
    target.family = kFamilyMosfet;
    EXPECT_EQ(ListExprNames(run, 15, target, kExprListCheckFamily, nullptr, 0, nullptr).count, 0);
}

TEST_F(ExprNameLists, EnergyAndPowerTotalsHaveMenuTexts)
{
    int nextId = 1;
    CExprNameTarget target;
    target.nextCommandId = &nextId;
    // The menu text of this row has its help after a tab, while the box below shows the bare name,
    // so the two outputs need different expected texts.
    const CExprNameListing listing =
        ListExprNames(run, static_cast<uint64_t>(Row("EDT").opcode), target, kExprListMenu, nullptr, 0, nullptr);
    ASSERT_NE(listing.menu, nullptr);
    EXPECT_TRUE(Contains(ItemTexts(*listing.menu), "EDT\tTotal energy dissipated"));
    EXPECT_TRUE(Contains(Box(static_cast<uint64_t>(Row("EDT").opcode)), "EDT"));

    // A menu that would be empty is not made.
    run.Context().SetAnalysisKind(-1);
    // The menu handle is null when nothing qualifies, so callers must test it before use. The
    // command id pointer is still supplied, although no item is made.
    const CExprNameListing empty = ListExprNames(run, 15, target, kExprListMenu, nullptr, 0, nullptr);
    EXPECT_EQ(empty.menu, nullptr);
    EXPECT_EQ(empty.count, 0);
}

TEST_F(ExprNameLists, UseBitsSelectRowsThatShareABit)
{
    // No family is given, so the part has no device; the current rows are listed for it all the
    // same.
    AddPart("Q1", kCompNpn);
    // Low word 0x2: the rows that read currents.
    CNameItemList list;
    CExprNameTarget target;
    target.itemList = &list;
    // With the use-bits flag the selector is a mask and not an opcode: a row qualifies when it
    // shares at least one bit with 0x2.
    ListExprNames(run, 0x2, target, kExprListItems | kExprListUseBits, nullptr, 0, nullptr);
    ASSERT_FALSE(list.items.empty());
    // Cuts each text at the parenthesis to find its row again, so "IC(Q1)" is looked up as "IC". A
    // text without a parenthesis is used whole.
    for (const CNameItem& item : list.items)
        EXPECT_NE(Row(item.text.substr(0, item.text.find('(')).c_str()).useBits & 0x2, 0u) << item.text;
    const auto named = [&list](const char* text) {
        return std::any_of(list.items.begin(), list.items.end(), [text](const CNameItem& i) { return i.text == text; });
    };
    EXPECT_TRUE(named("IC(Q1)"));
    EXPECT_FALSE(named("VBE(Q1)"));
}

// ---- Internal device values ----

TEST_F(ExprNameLists, InternalValuesOfEachFamilyAreListed)
{
    CCirRecord* q1 = AddPart("Q1", kCompNpn, &run.deviceFamilies.bipolar);
    CCirRecord* m1 = AddPart("M1", kCompNmos, &run.deviceFamilies.bsim3);
    CCirRecord* m2 = AddPart("M2", kCompNmos, &run.deviceFamilies.bsim4);
    CNameListBox box;
    CExprNameTarget target;
    target.listBox = &box;

    // With a part given, each name is written as part, dot, name. The 18 entries match the bipolar
    // count in the table test.
    ListDeviceOutputVariables(run, target, kExprListBox, q1);
    ASSERT_EQ(box.texts.size(), 18u);
    EXPECT_EQ(box.texts.front(), "Q1.GPI\tBase-emitter input conductance");

    // Listings append to the box. Without this clearing the next size would be 18 + 229 = 247.
    box.texts.clear();
    ListDeviceOutputVariables(run, target, kExprListBox, m1);
    ASSERT_EQ(box.texts.size(), 229u);
    EXPECT_EQ(box.texts.front().substr(0, 9), "M1.IDTOT");

    box.texts.clear();
    ListDeviceOutputVariables(run, target, kExprListBox, m2);
    // The BSIM4 parameters follow directly after the outputs, so index 219 is the first parameter.
    ASSERT_EQ(box.texts.size(), 219u + 197u);
    EXPECT_EQ(box.texts[219].substr(0, 8), "M2.WIDTH");

    // Without a part the names stand alone; the selector of opcode 14 reaches the same list.
    box.texts.clear();
    ListExprNames(run, kExprSelectDeviceOutputs, target, kExprListBox, nullptr, 0, nullptr);
    // Only the families with a device in the run contribute: 18 bipolar, 229 BSIM3 and 219 + 197 =
    // 416 BSIM4 names, 663 in all.
    EXPECT_EQ(box.texts.size(), 18u + 229u + 416u);
    EXPECT_EQ(box.texts.front(), "GPI\tBase-emitter input conductance");

    EXPECT_EQ(CountExprNames(run, kExprSelectDeviceOutputs, 0), 26);
    target.family = kFamilyBsim4;
    EXPECT_EQ(ListDeviceOutputVariables(run, target, kExprListCheckFamily, nullptr).count, 1);
    target.family = kFamilyEkv;
    // The run holds no EKV device, so the check answers 0 although the tables do have names for
    // that family.
    EXPECT_EQ(ListDeviceOutputVariables(run, target, kExprListCheckFamily, nullptr).count, 0);
}

TEST(DeviceOutputTexts, BsimNamesTakeTheModelParametersHelpText)
{
    // The entry has no description of its own, so the help has to come from elsewhere. IDTOT below
    // finds none and is written without a tab, whereas the diode entry uses the description it
    // carries.
    const DeviceOutputName vth0{"VTH0", "", kFamilyBsim3};
    const std::string text = FormatDeviceOutputEntry(vth0, 36);
    // A search limited to position 0 is a test of the beginning only; the rest of the help text is
    // left open.
    EXPECT_EQ(text.rfind("VTH0\tThreshold voltage", 0), 0u) << text;
    const DeviceOutputName idtot{"IDTOT", "", kFamilyBsim3};
    EXPECT_EQ(FormatDeviceOutputEntry(idtot, 36), "IDTOT");
    EXPECT_EQ(FormatDeviceOutputEntryFor(idtot, 36, "M1"), "M1.IDTOT");
    const DeviceOutputName vd{"VD", "Diode voltage", kFamilyDiode};
    EXPECT_EQ(FormatDeviceOutputEntryFor(vd, -1, "D1"), "D1.VD\tDiode voltage");
}

// ---- Menus ----

TEST(ExprMenus, FunctionsMenuHasTheCategoriesInOrderWithRunningIds)
{
    const CNameMenuHandle menu = BuildFunctionsMenu(kAnalysisTransient);
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> captions = ItemTexts(*menu);
    // The categories keep their group order (those without a function in this analysis drop out).
    std::vector<std::string> expected;
    // Groups 0 to 14 are the function categories. Group 15 is not among them; it holds the options
    // of the global settings popup.
    for (int group = 0; group < 15; ++group)
        expected.push_back(ExprMenuGroupCaptions[group]);
    size_t at = 0;
    // The position in the expected list only moves forward. Categories absent from the menu are
    // passed over, but a caption out of order runs the position to the end and fails.
    for (const std::string& caption : captions) {
        while (at < expected.size() && expected[at] != caption)
            ++at;
        EXPECT_LT(at, expected.size()) << caption;
    }
    EXPECT_EQ(captions.front(), "&Complex");
    EXPECT_TRUE(Contains(captions, "&Trigonometric"));

    int id = kFunctionsMenuFirstId;
    std::map<std::string, std::string> breaks;
    for (const CNameMenuItem& popup : menu->items) {
        ASSERT_NE(popup.popup, nullptr);
        for (const CNameMenuItem& item : popup.popup->items) {
            // The ids run on from one popup to the next without a gap, so the counter is not reset
            // for each category.
            EXPECT_EQ(item.commandId, id++) << item.text;
            if (item.columnBreak)
                breaks[popup.text] = item.text;
        }
    }
    // Comparing the whole map also fails when a category that should have a single column gains a
    // break.
    const std::map<std::string, std::string> expectedBreaks = {
        {"&Fourier", "HE"}, {"&Trigonometric", "ASIN"}, {"&Hyperbolic", "ASINH"},
    };
    EXPECT_EQ(breaks, expectedBreaks);
}

TEST(ExprMenus, GlobalSettingsPopupHoldsTheOptionVariables)
{
    CNameMenu menu;
    // Passed by reference and moved on by one for each option, so it ends at the first id still
    // free.
    int counter = 7000;
    AppendGlobalSettingsMenu(menu, counter);
    ASSERT_EQ(menu.items.size(), 1u);
    const CNameMenuItem& popup = menu.items[0];
    EXPECT_EQ(popup.text, "&Global Settings");
    ASSERT_NE(popup.popup, nullptr);
    const std::vector<CNameMenuItem>& items = popup.popup->items;
    // The expected size is counted from the rows of group 15, so a new option needs no change here
    // as long as it carries that group.
    int options = 0;
    for (const ExprSymbol& row : ExprSymbolTable)
        options += row.menuGroup == 15;
    ASSERT_EQ(static_cast<int>(items.size()), options);
    EXPECT_EQ(counter, 7000 + options);
    EXPECT_EQ(items.front().text, "GMIN");
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].commandId, 7000 + static_cast<int>(i));
        // Breaks fall on indexes 16, 32 and so on. Index 0 is excluded because the first column
        // needs no break before it.
        EXPECT_EQ(items[i].columnBreak, i > 0 && i % 16 == 0) << i;
    }
}

// ---- Names ----

TEST(ExprNameTests, BuiltInFunctionNames)
{
    // These tests have no fixture to build the index for them, so each does it before the first
    // look-up.
    BuildExprFirstLetterIndex();
    struct Case {
        const char* text;
        int expected;
    };
    // A function counts when it takes arguments or reads curve data, in either case of letters.
    // Variables, constants, the empty text, unknown names and a null pointer give 0.
    const Case cases[] = {
        {"SIN", 1}, {"sin", 1}, {"Sdt", 1},
        {"SD", 1},        // the option SD comes first; the function SD takes arguments
        {"IMPORT", 1},    // no arguments, but reads curve data
        {"T", 0},         // a variable
        {"PI", 0},        // a constant
        {"CASE", 0},      // the case number, and the pin-delay CASE
        {"", 0}, {"2SIN", 0}, {"NOSUCH", 0}, {nullptr, 0},
    };
    // The failure message replaces a null name with "null", because a null character pointer must
    // not be streamed.
    for (const Case& c : cases)
        EXPECT_EQ(IsBuiltInFunctionName(c.text), c.expected) << (c.text ? c.text : "null");
}

TEST(ExprNameTests, CurveDataFunctionsUnlessTheRunDefinesTheName)
{
    BuildExprFirstLetterIndex();
    CThread run;
    // The last entry shows that the names are recognised in lower case too.
    for (const char* name : {"IMPORT", "IMP", "BUFFER", "CURVEX", "CURVEY", "WAVEFORMX", "WAVEFORMY", "import"})
        EXPECT_EQ(IsCurveDataFunctionName(&run, 1, name), 1) << name;
    for (const char* name : {"SIN", "T", "", "NOSUCH"})
        EXPECT_EQ(IsCurveDataFunctionName(&run, 1, name), 0) << name;

    // A symbol of the run by that name hides the function.
    run.defineTables.resize(1);
    // Selects the single define table made above, so that CURVEX with the value 5 becomes a symbol
    // of the run.
    run.currentSection = 0;
    ASSERT_EQ(run.defineTables[0].AddFormatted("CURVEX", "%d", 5), 0);
    EXPECT_EQ(IsRunSymbolName(run, "CURVEX", 1, kRunSymbolOwnOnly), 1);
    EXPECT_EQ(IsCurveDataFunctionName(&run, 1, "CURVEX"), 0);
    // Only the name that was defined is hidden; its neighbour CURVEY still counts as a curve data
    // function.
    EXPECT_EQ(IsCurveDataFunctionName(&run, 1, "CURVEY"), 1);
    // Without the flag a built-in function counts as a name of the run too.
    EXPECT_EQ(IsRunSymbolName(run, "SIN", 1, 0), 1);
    EXPECT_EQ(IsRunSymbolName(run, "SIN", 1, kRunSymbolOwnOnly), 0);
}

} // namespace
