// The define table of a run section: statements entering it, the lookup of names by level, the
// substitution of symbols and brace expressions, and stepped values written into symbols.
#include "netlist/define_table.h"
#include "netlist/define_messages.h"

#include "../support/recording_presenter.h"
#include "support/main_frame.h"
#include "app/preferences.h"
#include "circuit/circuit_doc.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testdoubles::FakePart;
using testdoubles::MessageEnvironment;

struct Substituted {
    int status;
    std::string text;
};

class DefineTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.documentKind = 1;   // a schematic: bare names of the circuit level are replaced
        run.defineTables.resize(1);
        run.currentSection = 0;
        table = run.GetDefineTable(0);
        AddParenthesesToDefine = 1;
    }
    void TearDown() override
    {
        AddParenthesesToDefine = 1;
        run.messagesSuppressed = 0;
    }

    int Define(const char* statement, int level = 1, int kind = kDefineKindDefine)
    {
        CSourceOrigin origin;
        origin.Set(2, level, 1, 0, -1);
        return table->AddStatement(statement, origin, kind);
    }
    Substituted Subst(const char* text, uint32_t flags = kSubstMarkersToParens, int evaluateAll = 0, int level = 1)
    {
        char* out = nullptr;
        const int status = table->Substitute(&out, level, text, evaluateAll, flags);
        Substituted result{status, out ? out : "<null>"};
        str_free(&out);
        return result;
    }
    // Levels 0 and 1, and instance levels 2 (X1) and 3 (X12) of the circuit.
    void MakeInstanceLevels()
    {
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        ASSERT_EQ(run.EnsureLevels(3), kStatusOk);
        run.SetLevelScope(2, "SUB", &x1);
        run.SetLevelScope(3, "SUB", &x12);
        run.levelTable[2].kind = kLevelKindSubckt;
        run.levelTable[3].kind = kLevelKindSubckt;
    }
    // The message of the last box, without the lines that show its statement.
    std::string LastBox() const
    {
        if (env.presenter.boxes.empty())
            return "";
        const std::string& text = env.presenter.boxes.back().text;
        return text.substr(0, text.find('\n'));
    }
    std::string LastBoxWhole() const { return env.presenter.boxes.empty() ? "" : env.presenter.boxes.back().text; }

    MessageEnvironment env;
    CThread run;
    CDefineTable* table = nullptr;
    FakePart x1{"X1"};
    FakePart x12{"X12"};
};

// ---- statements ----

TEST_F(DefineTableTest, StatementsEnterTheirSymbolsOnTheirLevel)
{
    ASSERT_EQ(Define(".define r1 10k"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE F(x, y) x*y+1"), kStatusOk);
    ASSERT_EQ(Define(".PARAM P 5", 1, kDefineKindParam), kStatusOk);
    ASSERT_EQ(Define(".FUNC G(A)=A*2", 1, kDefineKindFunc), kStatusOk);
    ASSERT_EQ(Define(".DEFINE GLOBAL 1", 0), kStatusOk);
    // A statement of another kind is not entered.
    ASSERT_EQ(Define(".PARAM Q 1"), kStatusOk);

    EXPECT_EQ(table->symbolCount, 5);
    ASSERT_EQ(table->LevelCount(), 2);
    const CDefineEntry* r1 = table->FindEntry("R1", 1);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->value, "10k");
    EXPECT_EQ(r1->kind, kDefineKindDefine);
    EXPECT_EQ(r1->simpleValue, 1);
    EXPECT_EQ(table->FindEntry("r1", 1), nullptr);   // FindEntry compares with case
    EXPECT_EQ(table->FindEntry("R1", 0), nullptr);

    const CDefineEntry* f = table->FindEntry("F", 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->paramCount, 2);
    EXPECT_EQ(f->paramNames, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(f->displayName, "F(X, Y)");
    EXPECT_EQ(f->value, "x*y+1");
    EXPECT_EQ(table->FindEntry("G", 1)->value, "A*2");
    EXPECT_EQ(table->FindEntry("P", 1)->kind, kDefineKindParam);
    EXPECT_EQ(table->FindEntry("GLOBAL", 0)->Level(), 0);
    EXPECT_EQ(table->FindEntry("Q", 1), nullptr);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// A deep hierarchy has a level per call and symbols on few of them: a level without symbols has no
// array and no name index, and a copy of the table (the saved table of an analysis) is a copy of
// its symbols, not of their arrays.
TEST_F(DefineTableTest, LevelsWithoutSymbolsTakeNoArrays)
{
    ASSERT_TRUE(table->ReserveLevels(2000));
    ASSERT_EQ(Define(".DEFINE DEEP 7", 1500), kStatusOk);
    ASSERT_EQ(Define(".DEFINE TOP 1", 1), kStatusOk);
    EXPECT_EQ(table->LevelCount(), 2001);
    EXPECT_EQ(table->Level(700), nullptr);
    EXPECT_TRUE(table->levels[700].Get().empty());
    ASSERT_NE(table->Level(1500), nullptr);
    EXPECT_EQ(table->Level(2001), nullptr);

    // A name is found on its own level only, before and after the empty levels were asked.
    EXPECT_EQ(table->FindSymbolAtLevel(1500, "deep"), 0);
    for (int level = 2; level <= 2000; level += 3)
        EXPECT_EQ(table->FindSymbolAtLevel(level, "DEEP"), level == 1500 ? 0 : -1) << level;
    EXPECT_EQ(table->FindSymbolAtLevel(1500, "DEEP"), 0);
    ASSERT_EQ(Define(".DEFINE LATER 2", 1700), kStatusOk);
    EXPECT_EQ(table->FindSymbolAtLevel(1700, "LATER"), 0);
    EXPECT_EQ(table->FindSymbolAtLevel(1500, "LATER"), -1);

    // Every level is visited, the empty ones as empty arrays.
    int visited = 0;
    size_t symbols = 0;
    for (const auto& level : table->levels) {
        ++visited;
        symbols += level.Get().size();
    }
    EXPECT_EQ(visited, 2001);
    EXPECT_EQ(symbols, 3u);

    CDefineTable copy = *table;
    ASSERT_NE(copy.Level(1500), nullptr);
    EXPECT_NE(copy.Level(1500), table->Level(1500));
    EXPECT_EQ(copy.Level(700), nullptr);
    copy.FindEntry("DEEP", 1500)->value = "8";
    EXPECT_EQ(table->FindEntry("DEEP", 1500)->value, "7");
    EXPECT_EQ(run.FindDefine("TOP"), table->FindEntry("TOP", 1));
}

TEST_F(DefineTableTest, ParametersListDefinesPassedSymbols)
{
    ASSERT_EQ(Define(".PARAMETERS(A=1, b)"), kStatusOk);
    const CDefineEntry* a = table->FindEntry("A", 1);
    const CDefineEntry* b = table->FindEntry("B", 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->value, "1");
    EXPECT_EQ(b->value, "0");
    EXPECT_EQ(a->kind, kDefineKindPassed);
    EXPECT_EQ(b->kind, kDefineKindPassed);
}

TEST_F(DefineTableTest, MalformedStatementsAreReportedAndLeaveTheTableAlone)
{
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {".DEFINE", "Missing identifier in .DEFINE."},
        {".DEFINE 1A 2", "Illegal identifier in .DEFINE statement."},
        {".DEFINE {LOT=5% A 1", "Missing '}' in .DEFINE."},
        {".DEFINE F(X 1", "Expecting ')'."},
        {".DEFINE A.B 1", "Illegal character in .DEFINE identifier"},
        {".DEFINE F(1X) 1", "Illegal character in .DEFINE identifier"},
    };
    for (const Case& c : cases) {
        env.presenter.boxes.clear();
        EXPECT_EQ(Define(c.statement), kStatusAlreadyReported) << c.statement;
        EXPECT_EQ(LastBox(), c.message) << c.statement;
        EXPECT_NE(LastBoxWhole().find(c.statement), std::string::npos) << LastBoxWhole();
        EXPECT_EQ(table->FindEntry("A", 1), nullptr) << c.statement;
    }
    // Suppressed messages keep the status and show nothing.
    env.presenter.boxes.clear();
    run.messagesSuppressed = 1;
    EXPECT_EQ(Define(".DEFINE"), kStatusAlreadyReported);
    EXPECT_TRUE(env.presenter.boxes.empty());
    // The switch is the run's own: another run that reads quietly at the same time quiets nothing here.
    run.messagesSuppressed = 0;
    CThread other;
    other.messagesSuppressed = 1;
    EXPECT_EQ(Define(".DEFINE"), kStatusAlreadyReported);
    EXPECT_EQ(LastBox(), "Missing identifier in .DEFINE.");
}

TEST_F(DefineTableTest, DuplicateIsReportedWithBothPlacesUnlessSeenAgain)
{
    ASSERT_EQ(Define(".DEFINE A 1"), kStatusOk);
    EXPECT_EQ(Define(".DEFINE A 2"), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(LastBox(), "Duplicate statement 'A'.");
    const std::string& info = env.presenter.boxes.back().infoText;
    EXPECT_NE(info.find("Found In:"), std::string::npos) << info;
    EXPECT_NE(info.find("Also Found In:"), std::string::npos) << info;
    EXPECT_EQ(table->FindEntry("A", 1)->value, "1");

    // The same statement read again in a later pass is accepted silently and marks the symbol.
    CSourceOrigin again;
    again.Set(2, 1, 1, 0, -1);
    again.flag = 1;
    EXPECT_EQ(table->AddStatement(".DEFINE A 2", again, kDefineKindDefine), kStatusOk);
    EXPECT_EQ(table->FindEntry("A", 1)->origin.flag, 1);
    EXPECT_EQ(table->FindEntry("A", 1)->value, "1");
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
    // The same name on another level is another symbol.
    EXPECT_EQ(Define(".DEFINE A 3", 0), kStatusOk);
    EXPECT_EQ(table->symbolCount, 2);
}

// ---- substitution ----

TEST_F(DefineTableTest, SubstitutionCases)
{
    ASSERT_EQ(Define(".DEFINE A 1+2"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE R1V 10K"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE N -1"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE F(X,Y) X*Y+1"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE B2 A*2"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE IN 7"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE R 100"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE SD 3"), kStatusOk);   // also an option variable and a function
    ASSERT_EQ(Define(".PARAM P 5", 1, kDefineKindParam), kStatusOk);
    ASSERT_EQ(Define(".FUNC G(X) X*X", 1, kDefineKindFunc), kStatusOk);
    ASSERT_EQ(Define(".FUNC H(X) {X+1}", 1, kDefineKindFunc), kStatusOk);

    struct Case {
        const char* text;
        uint32_t flags;
        bool parentheses;   // the preference "Add Parentheses To Define"
        int evaluateAll;
        const char* expected;
    };
    const Case cases[] = {
        // Values that are not one name or number are parenthesised, unless the preference is off.
        {"3*A", kSubstMarkersToParens, true, 0, "3*(1+2)"},
        {"3*A", kSubstMarkersToParens, false, 0, "3*1+2"},
        {"3*A", kSubstRemoveMarkers, true, 0, "3*1+2"},
        {"A", kSubstMarkersToParens, true, 0, "1+2"},
        {"R1V*2", kSubstMarkersToParens, true, 0, "10K*2"},
        {"3*N", kSubstMarkersToParens, true, 0, "3*(-1)"},
        {"B2+1", kSubstMarkersToParens, true, 0, "((1+2)*2)+1"},
        // Function-like symbols: an argument that is more than a name is wrapped.
        {"F(U,W+1)", kSubstMarkersToParens, true, 0, "U*(W+1)+1"},
        {"F(U,W+1)", kSubstMarkersToParens, false, 0, "U*W+1+1"},
        {"2*F(u, 3)", kSubstMarkersToParens, true, 0, "2*(U*3+1)"},
        {"F+1", kSubstMarkersToParens, true, 0, "F+1"},
        // .FUNC and .PARAM symbols count only inside braces (or when the whole text is evaluated).
        {"{G(2)}", kSubstMarkersToParens, true, 0, "{(2*2)}"},
        // A braced body is inserted without its braces: what is inserted decides the parentheses.
        {"{2*H(3)}", kSubstMarkersToParens, true, 0, "{2*(3+1)}"},
        {"G(2)", kSubstMarkersToParens, true, 0, "G(2)"},
        {"{P*2}", kSubstMarkersToParens, true, 0, "{5*2}"},
        {"P*2", kSubstMarkersToParens, true, 0, "P*2"},
        {"P*2", kSubstMarkersToParens, true, 1, "5*2"},
        {"{A*2}", kSubstMarkersToParens, true, 0, "{(1+2)*2}"},
        // The arguments of a mathematical function are expressions: their symbols are replaced
        // (the function's name is not). Calls that take node, device or curve names stay as written.
        {"{SIN(P)}", kSubstMarkersToParens, true, 0, "{SIN(5)}"},
        {"{1MEG*EXP(MAX(P,A))}", kSubstMarkersToParens, true, 0, "{1MEG*EXP(MAX(5,(1+2)))}"},
        {"{EXP(V(IN)/P)}", kSubstMarkersToParens, true, 0, "{EXP(V(IN)/5)}"},
        {"SIN(P)", kSubstMarkersToParens, true, 0, "SIN(P)"},
        {"V(IN)+IN", kSubstMarkersToParens, true, 0, "V(IN)+7"},
        {"SIN(1)", kSubstMarkersToParens, true, 0, "SIN(1)"},
        // Functions whose first row of the name is no function, and curve-data readers.
        {"SD(V(IN))+SD", kSubstMarkersToParens, true, 0, "SD(V(IN))+3"},
        {"IMPORT(A)", kSubstMarkersToParens, true, 0, "IMPORT(A)"},
        // Only whole names are replaced; quoted text never.
        {"R1+R+RX", kSubstMarkersToParens, true, 0, "R1+100+RX"},
        {"\"A\"+A", kSubstMarkersToParens, true, 0, "\"A\"+(1+2)"},
        {"A/R", kSubstMarkersToParens, true, 0, "(1+2)/100"},
        {"10K", kSubstMarkersToParens, true, 0, "10K"},
        {"", kSubstMarkersToParens, true, 0, ""},
    };
    for (const Case& c : cases) {
        AddParenthesesToDefine = c.parentheses ? 1 : 0;
        const Substituted result = Subst(c.text, c.flags, c.evaluateAll);
        EXPECT_EQ(result.status, kStatusOk) << c.text;
        EXPECT_EQ(result.text, c.expected) << c.text << " parentheses " << c.parentheses;
    }
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(table->FindEntry("A", 1)->used, 1);
    EXPECT_EQ(table->FindEntry("R1V", 1)->used, 1);
}

TEST_F(DefineTableTest, TranslationKeepsParametersByName)
{
    ASSERT_EQ(Define(".DEFINE A 1+2"), kStatusOk);
    ASSERT_EQ(Define(".PARAMETERS(W=2)"), kStatusOk);
    ASSERT_EQ(Define(".PARAM P 5", 1, kDefineKindParam), kStatusOk);
    ASSERT_EQ(Define(".FUNC G(X) X*X", 1, kDefineKindFunc), kStatusOk);
    table->translating = 1;
    EXPECT_EQ(Subst("3*A").text, "3*(1+2)");
    EXPECT_EQ(Subst("W*2").text, "W*2");
    // A kept symbol inside braces leaves the rest of the text as written.
    EXPECT_EQ(Subst("{W*2}+A").text, "{W*2}+A");
    EXPECT_EQ(Subst("{P}").text, "{P}");
    EXPECT_EQ(Subst("{G(2)}").text, "{G(2)}");
    table->translating = 0;
    EXPECT_EQ(Subst("{W*2}+A").text, "{2*2}+(1+2)");
}

TEST_F(DefineTableTest, SlashBelongsToNamesOnlyWhenAsked)
{
    ASSERT_EQ(Define(".DEFINE A 2"), kStatusOk);
    EXPECT_EQ(Subst("A/B").text, "2/B");
    run.SetSlashSeparator(false);
    EXPECT_EQ(Subst("A/B").text, "A/B");
    run.SetSlashSeparator(true);
    EXPECT_EQ(Subst("A/B").text, "2/B");
}

TEST_F(DefineTableTest, ExpansionFailuresAreReported)
{
    ASSERT_EQ(Define(".DEFINE F(X,Y) X*Y+1"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE ABS(X) X"), kStatusOk);   // hides the built-in function
    ASSERT_EQ(Define(".DEFINE SELF self"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE C1 C2"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE C2 C1"), kStatusOk);
    EXPECT_EQ(table->FindEntry("SELF", 1)->recursive, 1);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"F(1)", "Parameter count mismatch."},
        {"F(1,(2)", "Expecting ')'."},
        {"ABS+1", "Expecting '(' to follow 'ABS'."},
        {"SELF+1", "Statement is Recursive."},
        {"C1", "Statement too complex."},
    };
    // Without parentheses the endless C1, C2, C1... keeps the text short while it is counted.
    AddParenthesesToDefine = 0;
    for (const Case& c : cases) {
        env.presenter.boxes.clear();
        const Substituted result = Subst(c.text);
        EXPECT_EQ(result.status, kStatusAlreadyReported) << c.text;
        EXPECT_EQ(LastBox(), c.message) << c.text;
        EXPECT_NE(result.text, "<null>") << c.text;
    }
    AddParenthesesToDefine = 1;
    // The expansion's place: the symbol with its definition and the text being expanded.
    env.presenter.boxes.clear();
    Subst("F(1)");
    const std::string& info = env.presenter.boxes.back().infoText;
    EXPECT_NE(info.find("F(X,Y)"), std::string::npos) << info;
    EXPECT_NE(info.find("Expanding:"), std::string::npos) << info;

    run.messagesSuppressed = 1;
    env.presenter.boxes.clear();
    EXPECT_EQ(Subst("SELF").status, kStatusAlreadyReported);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(DefineTableTest, ResolvedLevelFindsCyclesAndPreExpandsValues)
{
    ASSERT_EQ(Define(".DEFINE A B+1"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE B C*2"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE C 3"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE X Y"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE Y Z"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE Z X"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE D X+1"), kStatusOk);
    ASSERT_EQ(table->ResolveLevel(0, 1), kStatusOk);

    const CDefineEntry* a = table->FindEntry("A", 1);
    EXPECT_EQ(a->value, std::string("\x02") + "3*2" + "\x01" + "+1");
    EXPECT_EQ(a->dependencies, (std::vector<CDefineDependency>{{1, 1}}));
    EXPECT_EQ(a->recursive, 0);
    for (const char* name : {"X", "Y", "Z", "D"})
        EXPECT_EQ(table->FindEntry(name, 1)->recursive, 1) << name;
    EXPECT_EQ(Subst("2*A").text, "2*((3*2)+1)");
    EXPECT_EQ(Subst("D").status, kStatusAlreadyReported);
    EXPECT_EQ(LastBox(), "Statement is Recursive.");
}

// A value that looks whole ({...}) but kept the markers of a call inside it when it was resolved:
// they are resolved where the value is used, not left in the text.
TEST_F(DefineTableTest, MarkersKeptInAResolvedValueAreResolvedWhereItIsUsed)
{
    ASSERT_EQ(Define(".FUNC Q(X) 'X*2'", 1, kDefineKindFunc), kStatusOk);
    CSourceOrigin origin;
    origin.Set(2, 1, 2, 0, -1);
    ASSERT_EQ(table->AddSymbol("QA", nullptr, "{Q(3)}", origin, kDefineKindParam, nullptr), kStatusOk);
    ASSERT_EQ(table->ResolveLevel(0, 1), kStatusOk) << LastBoxWhole();
    EXPECT_EQ(Subst("{QA}").text, "{{(3*2)}}");
    EXPECT_EQ(Subst("{QA}", kSubstRemoveMarkers).text, "{{3*2}}");
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(DefineTableTest, LotTolerancesAreChecked)
{
    struct Case {
        const char* statement;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {".DEFINE {LOT=5%} RA 1K", kStatusOk, ""},
        {".DEFINE {LOT=0.1} RT TIME*2", kStatusOk, ""},
        {".DEFINE {DEV=5%} RB 1K", kStatusAlreadyReported, "Missing LOT keyword in .define statement."},
        {".DEFINE {LOT=5%} FP(X) X", kStatusAlreadyReported,
         "The LOT keyword is not available for use with a define with parameters."},
        {".DEFINE {LOT=5% X} RC 1", kStatusAlreadyReported, "Extra text 'X' found."},
        {".DEFINE {LOT 5%} RD 1", kStatusAlreadyReported, "Expecting '='."},
        {".DEFINE {LOT=5%} RT TIME*2", kStatusAlreadyReported,
         "Use of LOT='%' with a define statement requires that the expression be constant during the run."},
    };
    for (const Case& c : cases) {
        table->Clear();
        env.presenter.boxes.clear();
        ASSERT_EQ(Define(c.statement), kStatusOk) << c.statement;
        EXPECT_EQ(table->ResolveLevel(0, 1), c.status) << c.statement;
        EXPECT_EQ(LastBox(), c.message) << c.statement;
    }
    table->Clear();
    ASSERT_EQ(Define(".DEFINE {LOT=5%} RA 2K"), kStatusOk);
    ASSERT_EQ(table->ResolveLevel(0, 1), kStatusOk);
    const CDefineEntry* ra = table->FindEntry("RA", 1);
    EXPECT_EQ(ra->toleranceText, "LOT");
    EXPECT_DOUBLE_EQ(ra->tolerance.lot, 100);   // 5% of the nominal 2000
    EXPECT_DOUBLE_EQ(ra->tolerance.dev, -1);
}

// ---- levels ----

TEST_F(DefineTableTest, QualifiedNameMatchesItsScopeExactly)
{
    MakeInstanceLevels();
    CSourceOrigin inX1;
    inX1.Set(2, 2, 1, 0, -1);
    CSourceOrigin inX12;
    inX12.Set(2, 3, 1, 0, -1);
    ASSERT_EQ(table->AddStatement(".DEFINE R 10", inX1, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(table->AddStatement(".DEFINE R 12", inX12, kDefineKindDefine), kStatusOk);
    EXPECT_EQ(table->FindEntry("R", 2)->scopedName, "X1.R");

    EXPECT_EQ(Subst("{X1.R}").text, "{10}");
    EXPECT_EQ(Subst("{X12.R}").text, "{12}");
    EXPECT_EQ(Subst("{X.R}").text, "{X.R}");
    // From inside X1 a nested name is scoped further; X1.R itself is seen from the circuit only.
    EXPECT_EQ(run.FindDefine("x12.r"), table->FindEntry("R", 3));
    EXPECT_EQ(run.FindDefine("X1.R"), table->FindEntry("R", 2));
    EXPECT_EQ(run.FindDefine("R"), nullptr);
}

TEST_F(DefineTableTest, ParamAndFuncOfASubcircuitInstanceLevelAreTheInstancesOwn)
{
    run.documentKind = kDocText;   // the circuit level of a text has the subcircuit kind, like level 0
    MakeInstanceLevels();
    ASSERT_EQ(run.levelTable[0].kind, kLevelKindSubckt);
    ASSERT_EQ(run.levelTable[1].kind, kLevelKindSubckt);
    struct Case {
        const char* statement;
        int level;
        int kind;
        const char* name;
        bool entered;
    };
    const Case cases[] = {
        {".PARAM G0 1", 0, kDefineKindParam, "G0", true},
        {".FUNC F0(A) {A+1}", 0, kDefineKindFunc, "F0", true},
        {".PARAM C1 2", 1, kDefineKindParam, "C1", true},
        {".FUNC F1(A) {A*2}", 1, kDefineKindFunc, "F1", true},
        // A subcircuit's body defines its own symbols: a value of the body may use them.
        {".PARAM S2 3", 2, kDefineKindParam, "S2", true},
        {".FUNC F2(A) {A}", 2, kDefineKindFunc, "F2", true},
        {".DEFINE D2 4", 2, kDefineKindDefine, "D2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Define(c.statement, c.level, c.kind), kStatusOk) << c.statement;
        EXPECT_EQ(table->FindSymbolAtLevel(c.level, c.name) >= 0, c.entered) << c.statement;
    }
    // Only the instance's level holds them, and only braces reach them there.
    EXPECT_LT(table->FindSymbolAtLevel(3, "S2"), 0);
    EXPECT_EQ(Subst("{S2*2}", kSubstMarkersToParens, 0, 2).text, "{3*2}");
    EXPECT_EQ(Subst("S2", kSubstMarkersToParens, 0, 2).text, "S2");
    // The same statement met again on the level keeps the first, without a word.
    EXPECT_EQ(Define(".PARAM S2 5", 2, kDefineKindParam), kStatusOk);
    EXPECT_EQ(Subst("{S2}", kSubstMarkersToParens, 0, 2).text, "{3}");
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(DefineTableTest, SubcircuitLevelReplacesOnlyInsideBraces)
{
    MakeInstanceLevels();
    CSourceOrigin inX1;
    inX1.Set(2, 2, 1, 0, -1);
    ASSERT_EQ(table->AddStatement(".DEFINE K 4", inX1, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(Define(".PARAM P 5", 1, kDefineKindParam), kStatusOk);
    ASSERT_EQ(Define(".DEFINE D 6", 1), kStatusOk);
    ASSERT_EQ(Define(".DEFINE GL 7", 0), kStatusOk);

    EXPECT_EQ(Subst("K+1", kSubstMarkersToParens, 0, 2).text, "K+1");
    EXPECT_EQ(Subst("{K+P+GL}", kSubstMarkersToParens, 0, 2).text, "{4+5+7}");
    // Only the circuit's .PARAM symbols reach into an instance, not its .DEFINE symbols...
    run.levelTable[2].sourceFile = run.levelTable[1].sourceFile + 1;
    EXPECT_EQ(Subst("{D}", kSubstMarkersToParens, 0, 2).text, "{D}");
    // ...unless the subcircuit was read from the file of the macro level that holds its instance.
    run.levelTable[2].sourceFile = run.levelTable[1].sourceFile;
    EXPECT_EQ(Subst("{D}", kSubstMarkersToParens, 0, 2).text, "{6}");
    // A name the instance passes as "$Param" belongs to the instance.
    x1.named["$Param P"] = "9";
    EXPECT_EQ(Subst("{P}", kSubstMarkersToParens, 0, 2).text, "{P}");
}

// Inside a subcircuit a text without braces is its own expansion, as the scan finds it: its line
// ends become blanks and its markers go; a brace anywhere, or every name asked for, sends it through
// the scan.
TEST_F(DefineTableTest, ASubcircuitTextWithoutBracesIsItsOwnExpansion)
{
    MakeInstanceLevels();
    CSourceOrigin inX1;
    inX1.Set(2, 2, 1, 0, -1);
    ASSERT_EQ(table->AddStatement(".DEFINE K 4", inX1, kDefineKindDefine), kStatusOk);
    struct Case {
        const char* text;
        uint32_t flags;
        int evaluateAll;
        const char* expected;
    };
    const Case cases[] = {
        {"K+1", kSubstMarkersToParens, 0, "K+1"},
        {"K\r\n+1", kSubstMarkersToParens, 0, "K  +1"},
        {"\x02K+1\x01*2", kSubstMarkersToParens, 0, "(K+1)*2"},
        {"\x02K+1\x01*2", kSubstRemoveMarkers, 0, "K+1*2"},
        {"{K}+K", kSubstMarkersToParens, 0, "{4}+K"},
        {"K+1", kSubstMarkersToParens, 1, "4+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Substituted result = Subst(c.text, c.flags, c.evaluateAll, 2);
        EXPECT_EQ(result.status, kStatusOk);
        EXPECT_EQ(result.text, c.expected);
    }
}

// ---- both ways to the substitution ----

TEST_F(DefineTableTest, RunCompileAndValueTextsUseTheSameTable)
{
    ASSERT_EQ(Define(".DEFINE K 1+2"), kStatusOk);
    std::string out;
    EXPECT_EQ(run.SubstituteDefines("2*K", 0x12, out), kStatusOk);
    EXPECT_EQ(out, "2*(1+2)");
    char* message = nullptr;
    EXPECT_DOUBLE_EQ(EvalValueReport("2*K", &message, &run, -1, 1, false), 6.0);
    EXPECT_EQ(message, nullptr);

    // A run without a table copies the text.
    CThread bare;
    EXPECT_EQ(bare.SubstituteDefines("2*K", 0x12, out), kStatusOk);
    EXPECT_EQ(out, "2*K");
}

TEST_F(DefineTableTest, AttributesExpandAtTheElementsLevel)
{
    ASSERT_EQ(Define(".DEFINE A 1+2"), kStatusOk);
    FakePart part("R5");
    part.attrs[2] = "A*2";
    part.attrs[kAttrFile] = " \"my.lib\" ";
    int status = 0;
    char* value = run.ExpandAttribute(&part, 2, &status);
    EXPECT_STREQ(value, "(1+2)*2");
    str_free(&value);
    value = run.ExpandAttributeText(&part, 2, &status);
    EXPECT_STREQ(value, "1+2*2");
    str_free(&value);
    value = run.ExpandAttribute(&part, kAttrFile, &status);
    EXPECT_STREQ(value, "my.lib");
    str_free(&value);
    value = run.ExpandAttribute(&part, 9, &status);
    EXPECT_EQ(value, EmptyString);
    EXPECT_EQ(status, 0);

    // The message routine reaches the same substitution through the run's message site, quietly.
    CRunMessageSite& site = run;
    part.named["GAIN"] = "A+1";
    EXPECT_EQ(site.ExpandAttribute(&part, CirAttr(2)), "(1+2)*2");
    EXPECT_EQ(site.ExpandAttribute(&part, CirAttr("GAIN")), "(1+2)+1");
    ASSERT_EQ(Define(".DEFINE BAD BAD"), kStatusOk);
    part.attrs[2] = "BAD";
    EXPECT_EQ(site.ExpandAttribute(&part, CirAttr(2)), "");
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(run.messagesSuppressed, 0);
}

// ---- stepped values ----

class StepValuesTest : public DefineTableTest {
protected:
    void SetUp() override
    {
        DefineTableTest::SetUp();
        ASSERT_EQ(Define(".DEFINE R 1"), kStatusOk);
        ASSERT_EQ(Define(".DEFINE R1 2"), kStatusOk);
        description.quantities = {{kStepDefinedSymbol, 1, "R1", 3.3},
                                  {kStepDefinedSymbol, 0, "R", 9},     // switched off
                                  {0, 1, "R", 8}};                    // not a symbol
        description.rows = {{{4.7, 5, 6}, 0, 1e-3, 1e-6}, {{0.1, 5, 6}, 1, 2, 0.5}};
    }
    CStepDescription description;
};

TEST_F(StepValuesTest, ValuesOfAStepAreWrittenIntoTheSymbolsOfExactlyThatName)
{
    run.rangeStart = 7;
    CStepRecord record;
    run.InitStepRecord(record, &description);
    EXPECT_EQ(record.description, &description);
    EXPECT_DOUBLE_EQ(record.start, 7);
    EXPECT_EQ(record.valuesWritten, 0);

    run.ApplyStepValuesAt(record, 0, 0);   // not enabled: nothing
    EXPECT_EQ(record.valuesWritten, 0);
    EXPECT_DOUBLE_EQ(run.rangeStart, 7);

    run.ApplyStepValuesAt(record, 1, 0);
    EXPECT_EQ(table->FindEntry("R1", 1)->value, "4.7000000000000002");
    EXPECT_EQ(table->FindEntry("R1", 1)->valueLength, 18);
    EXPECT_EQ(table->FindEntry("R", 1)->value, "1");
    EXPECT_EQ(record.valuesWritten, 1);
    EXPECT_DOUBLE_EQ(run.rangeStart, 0);
    EXPECT_DOUBLE_EQ(run.rangeEnd, 1e-3);
    EXPECT_DOUBLE_EQ(run.rangeStep, 1e-6);
    EXPECT_DOUBLE_EQ(run.rangeWidth, 1e-3);

    run.ApplyStepValuesAt(record, 1, 5);   // no such step: nothing changes
    EXPECT_EQ(table->FindEntry("R1", 1)->value, "4.7000000000000002");
}

TEST_F(StepValuesTest, CurrentValuesAreWrittenOnceTheRecordHoldsValues)
{
    CStepRecord record;
    run.InitStepRecord(record, &description);
    record.start = 1;
    record.end = 4;
    record.step = 0.5;
    run.ApplyStepValues(record);
    EXPECT_EQ(table->FindEntry("R1", 1)->value, "2");
    EXPECT_DOUBLE_EQ(run.rangeStart, 1);
    EXPECT_DOUBLE_EQ(run.rangeEnd, 4);
    EXPECT_DOUBLE_EQ(run.rangeStep, 0.5);
    EXPECT_DOUBLE_EQ(run.rangeWidth, 3);

    record.valuesWritten = 1;
    run.ApplyStepValues(record);
    EXPECT_EQ(table->FindEntry("R1", 1)->value, "3.2999999999999998");
    EXPECT_EQ(table->FindEntry("R", 1)->value, "1");
}

TEST_F(StepValuesTest, SteppedRunSubstitutesTheStepValueOfExactlyThatName)
{
    run.stepDescription = &description;
    run.steppingCase = 1;
    EXPECT_EQ(Subst("R+R1").text, "1+0.10000000000000001");
    run.steppingCase = -1;
    EXPECT_EQ(Subst("R+R1").text, "1+2");
}

TEST_F(StepValuesTest, SymbolEnteredDuringASteppedAnalysisTakesItsStepValue)
{
    run.stepDescription = &description;
    run.Context().analysisRunning = 1;
    ASSERT_EQ(Define(".DEFINE R1 2", 0), kStatusOk);
    ASSERT_EQ(Define(".DEFINE R 5", 0), kStatusOk);
    run.Context().analysisRunning = 0;
    EXPECT_EQ(table->FindEntry("R1", 0)->value, "3.2999999999999998");
    EXPECT_EQ(table->FindEntry("R", 0)->value, "5");
    EXPECT_EQ(run.runTimeSymbolValues, 1);
    // Outside an analysis the value stays as written.
    ASSERT_EQ(Define(".DEFINE R1 2", 2), kStatusOk);
    EXPECT_EQ(table->FindEntry("R1", 2)->value, "2");
}

// ---- other ways in ----

TEST_F(DefineTableTest, CommandLineDefinitionOverridesTheCircuitsSymbol)
{
    CSourceOrigin commandLine;
    commandLine.Set(5, 0, 0, 0, -1);
    CommandLineDefines.Clear();
    ASSERT_EQ(CommandLineDefines.AddStatement(".DEFINE VDD 3.3", commandLine, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(Define(".DEFINE VDD 5", 1), kStatusOk);
    // On level 0 the symbol's scoped name is 'GLOBAL'.VDD, which no command-line name matches.
    ASSERT_EQ(Define(".DEFINE VDD 5", 0), kStatusOk);
    CommandLineDefines.Clear();
    EXPECT_EQ(table->FindEntry("VDD", 1)->value, "3.3");
    EXPECT_EQ(table->FindEntry("VDD", 1)->valueAsWritten, "5");
    EXPECT_EQ(table->FindEntry("VDD", 0)->value, "5");
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(DefineTableTest, FormattedDefinitionEntersTheCircuitLevel)
{
    ASSERT_EQ(table->AddFormatted("c1", "%gp*%s", 4.7, "k"), kStatusOk);
    const CDefineEntry* c1 = table->FindEntry("C1", 1);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->value, "4.7P*K");
    EXPECT_EQ(c1->kind, kDefineKindDefine);
    EXPECT_EQ(c1->origin.kind, 2);
}

TEST_F(DefineTableTest, UsedSymbolsAreSeenOutsideProtectedLevels)
{
    MakeInstanceLevels();
    CSourceOrigin inX1;
    inX1.Set(2, 2, 1, 0, -1);
    ASSERT_EQ(table->AddStatement(".DEFINE K 4", inX1, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(Define(".DEFINE A 1"), kStatusOk);
    ASSERT_EQ(Define(".DEFINE F(X) X"), kStatusOk);
    EXPECT_FALSE(run.HasUsedDefines(false));
    Subst("F(2)");
    EXPECT_FALSE(run.HasUsedDefines(false));   // a symbol with parameters does not count
    Subst("{K}", kSubstMarkersToParens, 0, 2);
    EXPECT_TRUE(run.HasUsedDefines(false));
    EXPECT_FALSE(run.HasUsedDefines(true));
    run.levelTable[2].protectedMarks[0] = 1;
    EXPECT_FALSE(run.HasUsedDefines(false));
    Subst("A");
    EXPECT_TRUE(run.HasUsedDefines(true));
}

// ---- small pieces ----

TEST(DefineValues, SimpleValuesNeedNoParentheses)
{
    struct Case {
        const char* text;
        bool simple;
    };
    const Case cases[] = {
        {"10K", true},   {"+1.5E-3MEG", true}, {"1e5", true},    {".5", true},      {"ABC_D", true},
        {"(1+2)", true}, {"{A*B}", true},      {"\"x y\"", true}, {"\"open", true},  {"R1", false},
        {"-1", false},   {"1+2", false},       {"(1)+(2)", false}, {"A B", false},    {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSimpleValue(c.text), c.simple) << c.text;
}

TEST(DefineValues, ScannerSkipsQuotesAndSplitsBraces)
{
    char text[] = "A+\"B C\" {D}/E";
    SymbolScanner scanner;
    std::vector<std::string> tokens;
    int length = 0;
    for (char* token = scanner.Next(text, &length, false); token && length; token = scanner.Next(nullptr, &length, false))
        tokens.emplace_back(token, static_cast<size_t>(length));
    EXPECT_EQ(tokens, (std::vector<std::string>{"A", "{", "D", "}", "E"}));

    char slashed[] = "A/B C";
    tokens.clear();
    for (char* token = scanner.Next(slashed, &length, true); token && length; token = scanner.Next(nullptr, &length, true))
        tokens.emplace_back(token, static_cast<size_t>(length));
    EXPECT_EQ(tokens, (std::vector<std::string>{"A/B", "C"}));
}

TEST(DefineValues, FormalArgumentsAreReplacedAndTheBodyUpperCased)
{
    const std::vector<std::string> formals{"X", "Y"};
    bool markers = false;
    EXPECT_EQ(ReplaceFormalArgs("x*y+z", formals, nullptr, {"A", "B+1"}, true, &markers),
              std::string("A*\x02") + "B+1" + "\x01+Z");
    EXPECT_TRUE(markers);
    EXPECT_EQ(ReplaceFormalArgs("x*y", formals, nullptr, {"A", "1.5"}, true, &markers), "A*1.5");
    EXPECT_FALSE(markers);
    const std::vector<std::string> defaults{"0", "9"};
    EXPECT_EQ(ReplaceFormalArgs("X+Y", formals, &defaults, {"1", ""}, true), "1+9");
    EXPECT_EQ(ReplaceFormalArgs("X+Y", formals, nullptr, {"1"}, true), "1+");
}

} // namespace

// A message source names the line only for a line of a file: other origins keep a section or a page
// in that field.
TEST(MessageSourceOf, CarriesTheLineOfAFileOnly)
{
    const struct {
        const char* name;
        int kind;
        int file;
        int line;
        int expectedLine;
    } cases[] = {
        {"a line of a file", 2, 3, 12, 12},
        {"a netlist text without a file (the section in the line field)", 2, -1, 4, 0},
        {"an element placed on a section page", 4, 3, 2, 0},
        {"a schematic element", 1, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSourceOrigin origin;
        origin.Set(c.kind, 2, c.line, 1, c.file);
        const CMessageSource source = MessageSourceOf(origin);
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.level, 2);
        EXPECT_EQ(source.sourceIndex, c.file);
        EXPECT_EQ(source.line, c.expectedLine);
    }
}
