/*
 * Runs tables of formula texts through EvaluateFormulaText and compares the status, the output
 * text and the stored results. The fixture's Evaluate passes its context member along, so a test
 * sets delimiters, number format or document there first, and a setting stays in force for the
 * later cases of the same test. Without delimiters the whole text is one formula; with them the
 * parts between are evaluated and the rest is copied. A document reaches its run through a global
 * routine that the fixture installs and clears around each test. The last test calls the two
 * argument readers directly.
 */
#include "plots/formula_text.h"

#include "plots/document_macros.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/circuit_run.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/num_format.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The circuit document is only a handle; a routine gives its run.
CThread* g_documentRun = nullptr;
// Only the address of this byte matters: it is compared as a document pointer, and no document is
// read through it here.
char g_documentHandle;
CCTDoc* Document()
{
    return reinterpret_cast<CCTDoc*>(&g_documentHandle);
}
// Any other document, null included, has no run.
CThread* RunOfDocument(CCTDoc* document)
{
    return document == Document() ? g_documentRun : nullptr;
}

// Expands "$user" to "ada" and records the document it was asked for.
CCTDoc* g_macroDocument = nullptr;
// Replaces the first "$user" only and leaves the text untouched when there is none. The document
// is recorded in both cases.
void ExpandUser(char** text, CCTDoc* document)
{
    g_macroDocument = document;
    std::string expanded = *text;
    const size_t at = expanded.find("$user");
    if (at != std::string::npos) {
        expanded.replace(at, 5, "ada");
        str_pcpy(text, expanded.c_str());
    }
}

struct Shown {
    int status;
    std::string text;
    CFormulaResults results;
};

class FormulaText : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCircuitRunRoutine(RunOfDocument);
        // One test points this at a CThread on its own stack, so each test starts from null rather
        // than from a run that no longer exists.
        g_documentRun = nullptr;
    }
    void TearDown() override
    {
        SetCircuitRunRoutine(nullptr);
        // Only one test installs a macro routine; left in place, it would also be asked in the
        // tests that follow.
        SetDocumentMacroRoutine(nullptr);
        FreeExprSlots();
    }

    // The size given to the evaluator is exactly the buffer's, so small sizes exercise the
    // cutting. It must be at least 1, because the text is read back up to its terminator.
    Shown Evaluate(const char* text, size_t outputSize = 200)
    {
        Shown shown;
        // Filled with '#' so that output which was never written or terminated cannot pass for an
        // empty string.
        std::vector<char> output(outputSize, '#');
        shown.status = EvaluateFormulaText(context, text, output.data(), output.size(), &shown.results);
        shown.text = output.data();
        return shown;
    }

    CFormulaContext context;
};

TEST_F(FormulaText, DelimitedPartsAreReplacedByTheirResults)
{
    struct Case {
        const char* delimiters;
        const char* text;
        int status;
        const char* shown;
        // Holds one entry per evaluated part, the message of a failed part included. Parts
        // finished before a missing delimiter is found stay here although the output is replaced:
        // "%2*3% and %1+1" keeps "6".
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"[]", "Gain is [2*3] V", 0, "Gain is 6 V", {"6"}},
        {"[]", "[1+1] and [2*PI]", 0, "2 and 6.28319", {"2", "6.28319"}},
        {"[]", "[\"A\"+str(1+1)]!", 0, "A2!", {"A2"}},
        {"[]", "plain words", 0, "plain words", {}},
        {"[]", "", 0, "", {}},
        // The same character opens and closes.
        {"%", "%2*3% and %1+1%", 0, "6 and 2", {"6", "2"}},
        {"%%", "%2*3% and %1+1%", 0, "6 and 2", {"6", "2"}},
        // A part without its closing delimiter: the message is the whole output.
        {"[]", "x [2*3", kStatusAlreadyReported, "Missing ending ']'.", {}},
        {"%", "%2*3% and %1+1", kStatusAlreadyReported, "Missing ending '%'.", {"6"}},
        // A part that fails shows its message in its place; the text after it is not evaluated.
        {"[]", "a [2*FOO] b [1]", kStatusTextStoredAside, "a Error: Unknown identifier 'FOO' in '2*FOO'.",
         {"Error: Unknown identifier 'FOO' in '2*FOO'."}},
        {"%", "%%", kStatusTextStoredAside, "Error: Missing expression.", {"Error: Missing expression."}},
    };
    for (const Case& c : cases) {
        context.delimiters = c.delimiters;
        const Shown shown = Evaluate(c.text);
        EXPECT_EQ(shown.status, c.status) << c.text;
        EXPECT_EQ(shown.text, c.shown) << c.text;
        EXPECT_EQ(shown.results.parts, c.parts) << c.text;
    }
}

TEST_F(FormulaText, NumericFormulasArePrintedWithTheNumberFormat)
{
    struct Case {
        const char* format;  // null: the default six significant digits
        const char* text;
        const char* shown;
        // For a complex result this is the real part alone: 1+2*J gives 1 and SQRT(-4) gives 0.
        double value;
    };
    // The format changes the text and not the value: with "3", 4700 is shown as 4.700K while the
    // value stays 4700.
    const Case cases[] = {
        {nullptr, "2*3", "6", 6},
        {nullptr, "2*PI", "6.28319", 6.283185307179586},
        {"3", "4700", "4.700K", 4700},
        {"4G", "2.5", "2.5000", 2.5},
        {"3E", "2*3", "6.000E00", 6},
        // Complex results: the real part, the sign of the imaginary part, its value and "*i".
        {nullptr, "1+2*J", "1+2*i", 1},
        {nullptr, "1-2*J", "1-2*i", 1},
        {nullptr, "SQRT(-4)", "0+2*i", 0},
    };
    for (const Case& c : cases) {
        CNumFormat format;
        if (c.format)
            format.Set(c.format);
        // The format lives for one pass of the loop, so the pointer is set again, to null if need
        // be, before each evaluation.
        context.numberFormat = c.format ? &format : nullptr;
        const Shown shown = Evaluate(c.text);
        EXPECT_EQ(shown.status, kStatusOk) << c.text;
        EXPECT_EQ(shown.text, c.shown) << c.text;
        EXPECT_DOUBLE_EQ(shown.results.value, c.value) << c.text;
    }
}

TEST_F(FormulaText, StringFormulasJoinLiteralsChooseAndInsertResults)
{
    struct Case {
        const char* text;
        int status;
        const char* shown;
    };
    // In "\"v=\" + str(2*3) + \" V\"" the pieces "v=", "6" and " V" join to "v=6 V". In the nested
    // case 2>1 picks the second argument, str(1+1), which gives "2".
    const Case cases[] = {
        {"\"A\"+\"B\"", 0, "AB"},
        {"if(1>0,\"yes\",\"no\")", 0, "yes"},
        {"IF (1<0, \"yes\", \"no\")", 0, "no"},
        {"str(2*3)", 0, "6"},
        {"  STR (2*3)", 0, "6"},
        {"\"v=\" + str(2*3) + \" V\"", 0, "v=6 V"},
        {"if(2>1, str(1+1), \"none\")", 0, "2"},
        // What cannot be read replaces the whole output.
        {"if(1>0,\"yes\")", kStatusAlreadyReported, "Missing ',' for if"},
        {"\"a\"+str 5", kStatusAlreadyReported, "Missing '(' after str"},
        {"\"abc", kStatusAlreadyReported, "Missing '\"'"},
        {"\"a\"+if 1", kStatusAlreadyReported, "Missing '(' after if"},
        {"\"a\"+if(1,\"b\",\"c\"", kStatusAlreadyReported, "Missing ')' for if"},
        {"\"a\"+str(2", kStatusAlreadyReported, "Missing ')' for str"},
        {"\"a\"*\"b\"", kStatusAlreadyReported, "Unknown '*'"},
        // A condition that does not compile leaves its message where the result would go.
        {"\"x\"+if(FOO,\"a\",\"b\")", kStatusAlreadyReported, "xError: Unknown identifier 'FOO'."},
        // A formula inserted by str that fails gives its own status and message.
        {"\"x=\"+str(2*FOO)", kStatusTextStoredAside, "x=Error: Unknown identifier 'FOO' in '2*FOO'."},
    };
    for (const Case& c : cases) {
        const Shown shown = Evaluate(c.text);
        EXPECT_EQ(shown.status, c.status) << c.text;
        EXPECT_EQ(shown.text, c.shown) << c.text;
    }
}

TEST_F(FormulaText, FailuresAndTheNotAvailableOption)
{
    struct Case {
        const char* text;
        // Option 1 swaps the message for "Not Available"; the status still tells of the failure.
        int notAvailable;
        int status;
        const char* shown;
    };
    const Case cases[] = {
        {"2*FOO", 0, kStatusTextStoredAside, "Error: Unknown identifier 'FOO' in '2*FOO'."},
        {"TIME", 0, kStatusTextStoredAside, "Error: Can't calculate 'TIME' at this time."},
        {"TIME", 1, kStatusTextStoredAside, "Not Available"},
        {"", 0, kStatusTextStoredAside, "Error: Missing expression."},
        {nullptr, 0, kStatusAlreadyReported, ""},
    };
    for (const Case& c : cases) {
        context.notAvailableOption = c.notAvailable;
        const Shown shown = Evaluate(c.text);
        const char* name = c.text ? c.text : "(null)";
        EXPECT_EQ(shown.status, c.status) << name;
        EXPECT_EQ(shown.text, c.shown) << name;
        // A failed formula leaves the value at 0, whatever the kind of failure.
        EXPECT_EQ(shown.results.value, 0.0) << name;
    }
}

TEST_F(FormulaText, TheDocumentsRunEvaluatesAndDigitalValuesShowAsStates)
{
    // Element 0 belongs to neither node: V(1) reads element 1 and V(OUT) element 2, so V(OUT)-V(1)
    // is 7 - 2.5 = 4.5. The states below are laid out the same way for A and B.
    double solution[3] = {0.0, 2.5, 7.0};
    int16_t states[3] = {0, static_cast<int16_t>(DigitalValue(kState1)), static_cast<int16_t>(DigitalValue(kStateZ))};
    CThread run;
    run.nameTables.nodeTable = {CRunNode{"1", 0, 1}, CRunNode{"OUT", 0, 1}, CRunNode{"A", 0, 1},
                                CRunNode{"B", 0, 1}};
    // These are indexes into nodeTable: 0 and 1 are the nodes 1 and OUT, 2 and 3 are A and B.
    run.nameTables.analogNodes = {0, 1};
    run.nameTables.digitalNodes = {2, 3};
    // The run is given pointers to the local arrays, which are declared before it and so outlive
    // it.
    run.realSolution = solution;
    run.solutionCount = 3;
    run.digitalStates = states;
    run.tstart = 0.125;
    g_documentRun = &run;
    run.Context().SetAnalysisKind(0);
    context.document = Document();

    struct Case {
        const char* text;
        const char* shown;
        double value;
    };
    // A single digital result has the DigitalValue code of its state as value, while a vector has
    // a plain number. B is Z and still counts as a set bit: BIN(A,B) is 2 + 1 = 3, BIN(A,B,A) is 4
    // + 2 + 1 = 7.
    const Case cases[] = {
        {"TSTART", "0.125", 0.125},
        {"V(1)*2", "5", 5},
        {"V(OUT)-V(1)", "4.5", 4.5},
        {"D(A)", "1", DigitalValue(kState1)},
        {"D(B)", "Z", DigitalValue(kStateZ)},
        {"D(A)&D(B)", "X", DigitalValue(kStateX)},
        // A vector shows its bits, as many as it has signals.
        {"BIN(A,B)", "11", 3},
        {"BIN(A,B,A)", "111", 7},
    };
    for (const Case& c : cases) {
        const Shown shown = Evaluate(c.text);
        EXPECT_EQ(shown.status, kStatusOk) << c.text;
        EXPECT_EQ(shown.text, c.shown) << c.text;
        EXPECT_DOUBLE_EQ(shown.results.value, c.value) << c.text;
    }

    // Parts of a delimited text go through the section's .DEFINE table (which has nothing to replace
    // yet) and evaluate on the same run.
    run.defineTables.resize(1);
    // Selects the one table the resize has just made.
    context.defineIndex = 0;
    context.delimiters = "{}";
    const Shown shown = Evaluate("T0={TSTART}, V={V(1)}");
    EXPECT_EQ(shown.status, kStatusOk);
    EXPECT_EQ(shown.text, "T0=0.125, V=2.5");
}

TEST_F(FormulaText, DocumentMacrosAreShownInPlaceOfAResult)
{
    SetDocumentMacroRoutine(ExpandUser);
    context.document = Document();
    // Cleared first, so the check below proves that this evaluation called the routine and passed
    // the document on.
    g_macroDocument = nullptr;
    Shown shown = Evaluate("$user");
    EXPECT_EQ(shown.status, kStatusOk);
    EXPECT_EQ(shown.text, "ada");
    EXPECT_EQ(g_macroDocument, Document());
    // A text without macros is evaluated.
    shown = Evaluate("2*3");
    EXPECT_EQ(shown.text, "6");
    // Inside a delimited text each part is its own formula.
    context.delimiters = "[]";
    shown = Evaluate("by [$user], [1+1]");
    EXPECT_EQ(shown.text, "by ada, 2");
}

TEST_F(FormulaText, TheOutputIsCutToItsSizeAndAlwaysTerminated)
{
    context.delimiters = "[]";
    struct Case {
        const char* text;
        size_t size;
        const char* shown;
    };
    // The size includes the terminator: 5 leaves room for "ab 6", 4 for "ab " with the result
    // dropped. Results are cut like plain text, and size 1 holds the terminator alone.
    const Case cases[] = {
        {"ab [2*3] cd", 5, "ab 6"},
        {"ab [2*3] cd", 4, "ab "},
        {"abcdef [2*3]", 4, "abc"},
        {"[123456]", 4, "123"},
        {"[\"abcdef\"]", 3, "ab"},
        {"x", 1, ""},
    };
    for (const Case& c : cases) {
        const Shown shown = Evaluate(c.text, c.size);
        EXPECT_EQ(shown.text, c.shown) << c.text << " in " << c.size;
    }
}

TEST_F(FormulaText, ArgumentReadersStopAtTheirDelimiterOutsideParentheses)
{
    struct Case {
        const char* text;
        bool last;            // ReadLastArgument, else ReadIfArgument
        const char* argument;  // null: none
        // The cursor stops on the delimiter, not after it. In "f(1,2),b" the comma at 3 is inside
        // parentheses and is passed over, so it stops at 6. ReadLastArgument also passes outer
        // commas: "g(h(1)),2)" ends at the unmatched ')' at 9.
        size_t stop;           // where the cursor is left
    };
    const Case cases[] = {
        {"a,b", false, "a", 1},
        {"f(1,2),b", false, "f(1,2)", 6},
        {"f(1,2)", false, nullptr, 0},
        {"x)+1", true, "x", 1},
        {"g(h(1)),2)", true, "g(h(1)),2", 9},
        {"g(1", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        char* argument = c.last ? ReadLastArgument(&cursor) : ReadIfArgument(&cursor);
        if (c.argument) {
            ASSERT_NE(argument, nullptr) << c.text;
            EXPECT_STREQ(argument, c.argument) << c.text;
            EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.stop) << c.text;
        } else {
            EXPECT_EQ(argument, nullptr) << c.text;
            // Compares addresses: without a delimiter the cursor has not moved.
            EXPECT_EQ(cursor, c.text) << c.text;
        }
        // The caller owns the returned string and frees it; this also runs when the reader gave
        // null.
        str_free(&argument);
    }
}

} // namespace
