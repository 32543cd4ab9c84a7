// The element-line utilities: output forms, braced groups, grouped tokens, joined expressions,
// coupling lines, and the component kind a transistor part takes from its model.
#include "netlist/element_text.h"

#include "../support/recording_presenter.h"
#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "models/model_types.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/token_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

TEST(ElementText, OutputFormsAreExactWords)
{
    EXPECT_EQ(AcOutputFormIndex("MAG"), 0);
    EXPECT_EQ(AcOutputFormIndex("DB"), 1);
    EXPECT_EQ(AcOutputFormIndex("DEG"), 2);
    EXPECT_EQ(AcOutputFormIndex("RAD"), 3);
    EXPECT_EQ(AcOutputFormIndex("R_I"), 4);
    // Matching is case-sensitive and on the whole word: lower-case db and the longer MAGN both
    // give -1, as does a null name.
    EXPECT_EQ(AcOutputFormIndex("db"), -1);
    EXPECT_EQ(AcOutputFormIndex("MAGN"), -1);
    EXPECT_EQ(AcOutputFormIndex(nullptr), -1);
}

class ElementTextTest : public ::testing::Test {
protected:
    // Each part is named Q1, and the message tests rely on that name appearing after "Part:" in
    // the boxes. The level is left as created, so a test that needs another level sets it
    // afterwards.
    CCirRecord* NewElement(int compKind, const char* model)
    {
        auto* element = static_cast<CCirRecord*>(run.CreateObjectOfSize(kObjComponent));
        EXPECT_NE(element, nullptr);
        element->compKind = compKind;
        element->SetAttrValue(CirAttr(kAttrPart), "Q1");
        element->SetAttrValue(CirAttr(kAttrModel), model);
        return element;
    }
    // Returns void because a gtest ASSERT needs it. A failed ASSERT leaves only this helper, and
    // the calling test runs on.
    void Model(const char* statement, int level = 1)
    {
        CModelOrigin origin;
        origin.level = level;
        ASSERT_EQ(run.AddModelStatement(0, statement, origin, 0), kStatusOk) << statement;
    }
    // Splits the text into tokens and joins them again from index 0 under the given dialect. The
    // dialect is written to the shared run and stays set after the call.
    std::string Join(const char* text, int dialect)
    {
        CTokenTable tokens;
        EXPECT_EQ(tokens.Split(text, 0), kStatusOk);
        run.spiceDialect = dialect;
        int index = 0;
        // Seeded with a value other than kStatusOk, so the check below passes only if the join
        // itself wrote the status.
        int status = -1;
        char* joined = run.JoinExpressionTokens(tokens, &index, &status);
        EXPECT_EQ(status, kStatusOk);
        // The text is copied before the joined buffer is released; a null result becomes an empty
        // string.
        std::string result = joined ? joined : "";
        str_free(&joined);
        return result;
    }

    // Declared before the run, so the message environment is built first and destroyed last, and
    // is there for the run's whole life.
    MessageEnvironment env;
    CThread run;
};

TEST_F(ElementTextTest, LogBecomesLnOutsideSpice3)
{
    // Spacing is normalised as well: the blanks inside the parentheses go, while one blank stays
    // before the opening one and around the asterisk.
    EXPECT_EQ(Join("V ( 1 ) * LOG ( 2 )", kDialectPSpice), "V (1) * LN (2)");
    EXPECT_EQ(Join("V ( 1 ) * LOG ( 2 )", kDialectSpice3), "V (1) * LOG (2)");
    EXPECT_EQ(Join("V ( 1 ) * LOG ( 2 )", kDialectHSpice), "V (1) * LN (2)");
    // Unlike the asterisk, an equals sign and a comma lose the blanks on both sides.
    EXPECT_EQ(Join("A = B , C", kDialectPSpice), "A=B,C");
}

TEST_F(ElementTextTest, BracedGroupsCountTheirNesting)
{
    CCirRecord* element = NewElement(kCompResistor, "");
    std::string text;
    // The depth goes 1, 2, 1, 0 over the four braces, so the group ends at the second closing
    // brace. The cursor stops right behind it, with the blank before REST still unread.
    const char* cursor = "{A*{B+1}} REST";
    EXPECT_EQ(ReadBracedGroup(&run, element, text, &cursor), kStatusOk);
    EXPECT_EQ(text, "{A*{B+1}}");
    EXPECT_STREQ(cursor, " REST");

    cursor = "A*B";
    EXPECT_EQ(ReadBracedGroup(&run, element, text, &cursor), kStatusAlreadyReported);
    // Two braces open and one closes, so the text runs out at depth 1.
    cursor = "{A*{B}";
    EXPECT_EQ(ReadBracedGroup(&run, element, text, &cursor), kStatusAlreadyReported);
    // Each failed read shows exactly one box itself, which is why its status says already
    // reported: a caller need not show another.
    ASSERT_EQ(env.presenter.boxes.size(), 2u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Expecting '{'.\nPart:\tQ1");
    EXPECT_EQ(env.presenter.boxes[1].text, "Expecting '}'.\nPart:\tQ1");
}

TEST_F(ElementTextTest, GroupedTokensJoinUpToTheirClosingToken)
{
    CCirRecord* element = NewElement(kCompResistor, "");
    CTokenTable tokens;
    ASSERT_EQ(tokens.Split("{ A * { B + 1 } } X ( 1 , 2 ) Y", 0), kStatusOk);
    int index = 0;
    char* group = run.ReadGroupedToken(tokens, element, &index, '{', '}');
    ASSERT_NE(group, nullptr);
    // Only the outermost pair keeps its braces; the nested pair comes out as parentheses.
    EXPECT_STREQ(group, "{A*(B+1)}");
    str_free(&group);
    // The index carries on from the previous group. X is not the opening token, so it is returned
    // alone and the index moves to the parenthesis after it.
    char* single = run.ReadGroupedToken(tokens, element, &index, '(', ')');
    EXPECT_STREQ(single, "X");
    str_free(&single);
    char* parens = run.ReadGroupedToken(tokens, element, &index, '(', ')');
    EXPECT_STREQ(parens, "(1,2)");
    str_free(&parens);

    CTokenTable open;
    ASSERT_EQ(open.Split("{ A * B", 0), kStatusOk);
    index = 0;
    EXPECT_EQ(run.ReadGroupedToken(open, element, &index, '{', '}'), nullptr);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Expecting '}'.\nPart:\tQ1");
}

TEST_F(ElementTextTest, CouplingLinesFillTheirThreeAttributes)
{
    CCirRecord* element = NewElement(kCompCoupling, "");
    run.ReadCouplingLine(element, " L1 L2 LOUT {K*0.9} CORE1");
    // The leading blank of the line is dropped, but a blank stays after the last inductor name.
    EXPECT_EQ(element->GetAttrValue(CirAttr("INDUCTORS")), "L1 L2 LOUT ");
    EXPECT_EQ(element->GetAttrValue(CirAttr("COUPLING")), "{K*0.9}");
    EXPECT_EQ(element->GetAttrValue(CirAttr(kAttrModel)), "CORE1");
    // A plain number ends the inductor list just as a brace does. The element is reused on
    // purpose: CORE1 from the first line must be cleared when the new line names no model.
    run.ReadCouplingLine(element, "L1 L2 0.99");
    EXPECT_EQ(element->GetAttrValue(CirAttr("COUPLING")), "0.99");
    EXPECT_EQ(element->GetAttrValue(CirAttr(kAttrModel)), "");
}

// ---- component kinds from models ----

TEST_F(ElementTextTest, AnNpnPartWithAPnpModelBecomesAPnp)
{
    Model(".MODEL Q2N3906 PNP BF=200");
    CCirRecord* part = NewElement(kCompNpn, "Q2N3906");
    int found = -1;
    EXPECT_EQ(run.ResolveComponentKind(part, 1, &found), kStatusOk);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(part->compKind, kCompPnp);
}

TEST_F(ElementTextTest, AModelOfAnotherFamilyIsNotTaken)
{
    Model(".MODEL Q2N3906 NMOS");
    CCirRecord* part = NewElement(kCompNpn, "Q2N3906");
    int found = -1;
    // A model of the wrong family is no error: the status stays OK, and only the found flag and
    // the unchanged kind show that it was passed over.
    EXPECT_EQ(run.ResolveComponentKind(part, 1, &found), kStatusOk);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(part->compKind, kCompNpn);
}

TEST_F(ElementTextTest, AFourTerminalPartWithAThermalModelBecomesThermal)
{
    // The thermal bipolar model types and the LEVEL that selects each.
    int npnLevel = -1;
    int pnpLevel = -1;
    // The levels are looked up in the model type table, not written out here; the first thermal
    // type of each polarity is taken.
    for (int type = 0; type < kModelTypeCount; ++type) {
        if (!(ModelTypeTable[type].typeFlags & kModelTypeThermal))
            continue;
        if (GetBaseModelType(type) == kModelNpn && npnLevel < 0)
            npnLevel = SelectingLevel(type);
        if (GetBaseModelType(type) == kModelPnp && pnpLevel < 0)
            pnpLevel = SelectingLevel(type);
    }
    ASSERT_GT(npnLevel, 0);
    ASSERT_GT(pnpLevel, 0);
    Model((".MODEL HOTN NPN LEVEL=" + std::to_string(npnLevel)).c_str());
    Model((".MODEL HOTP PNP LEVEL=" + std::to_string(pnpLevel)).c_str());
    // Both parts start as the same four-terminal NPN kind, so the polarity of each result can come
    // only from its model.
    CCirRecord* n = NewElement(kCompNpn4, "HOTN");
    CCirRecord* p = NewElement(kCompNpn4, "HOTP");
    int found = 0;
    EXPECT_EQ(run.ResolveComponentKind(n, 1, &found), kStatusOk);
    EXPECT_EQ(n->compKind, kCompNpnT);
    EXPECT_EQ(run.ResolveComponentKind(p, 1, &found), kStatusOk);
    EXPECT_EQ(p->compKind, kCompPnpT);
    // The fourth pin (the thermal one) stays: collector, base, emitter, thermal.
    EXPECT_EQ(n->pins.size(), 4u);
    EXPECT_EQ(p->pins.size(), 4u);
}

TEST_F(ElementTextTest, ABinnedModelIsFoundByItsBaseName)
{
    Model(".MODEL NCH.1 PMOS LEVEL=8");
    ASSERT_EQ(run.ModelLists(0).models.size(), 1u);
    // Confirms that level 8 made a BSIM3 P type. The part starts as an N kind, so its change to P
    // proves that NCH.1 was used for the name NCH.
    ASSERT_EQ(run.ModelLists(0).models[0]->modelType, kModelBsim3P);
    CCirRecord* part = NewElement(kCompNmosT, "NCH");
    int found = 0;
    EXPECT_EQ(run.ResolveComponentKind(part, 1, &found), kStatusOk);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(part->compKind, kCompPmosT);
}

TEST_F(ElementTextTest, AModelOfTheLevelHoldingTheInstanceServesItsParts)
{
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.EnsureLevels(3), kStatusOk);
    CCirRecord* outer = NewElement(kCompNpn, "");
    outer->level = 2;
    // Level 3 is the inside of an instance placed on level 2. The model is on level 2, so the
    // search from level 3 must go on to the level holding that instance.
    run.levelTable[3].instance = outer;
    Model(".MODEL INNER PNP", 2);
    CCirRecord* part = NewElement(kCompNpn, "INNER");
    part->level = 3;
    int found = 0;
    EXPECT_EQ(run.ResolveComponentKind(part, 3, &found), kStatusOk);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(part->compKind, kCompPnp);
}

TEST_F(ElementTextTest, LevelModelsAdjustTheKindsOfTheLevelsParts)
{
    Model(".MODEL QP PNP");
    CCirRecord* part = NewElement(kCompNpn, "QP");
    CCirRecord* other = NewElement(kCompNpn, "QP");
    // Same model name, but on level 2: loading level 1 must leave this part's kind alone.
    other->level = 2;
    EXPECT_EQ(run.LoadLevelModels(1, nullptr, false), kStatusOk);
    EXPECT_EQ(part->compKind, kCompPnp);
    EXPECT_EQ(other->compKind, kCompNpn);
}

TEST_F(ElementTextTest, TheDefinitionCacheKeepsTheMostRecentFirst)
{
    ASSERT_NE(run.CompDefForKind(kCompResistor), nullptr);
    ASSERT_NE(run.CompDefForKind(kCompCapacitor), nullptr);
    const CCompDef* resistor = run.FindCompDefForKind(kCompResistor);
    ASSERT_NE(resistor, nullptr);
    EXPECT_EQ(resistor->compKind, kCompResistor);
    const CCompDef* capacitor = run.FindCompDefForKind(kCompCapacitor);
    // A newly looked-up definition goes to the front and moves the resistor to the second slot.
    EXPECT_EQ(run.compDefCache[0], capacitor);
    EXPECT_EQ(run.compDefCache[1], resistor);
    EXPECT_EQ(run.FindCompDefForKind(kCompResistor), resistor);
    EXPECT_EQ(run.compDefCache[0], capacitor);   // a hit does not reorder
    EXPECT_EQ(run.FindCompDefForKind(kCompInductor), nullptr);
    EXPECT_EQ(run.FindCompDefForKind(0), nullptr);
    // A failed lookup is entered too: the front slot, which held the capacitor, is now null. Code
    // reading the cache must allow for null entries.
    EXPECT_EQ(run.compDefCache[0], nullptr);
}

} // namespace
