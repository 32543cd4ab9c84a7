// Reading .WARNING lines into title, message, condition and value text; the hit line's message part.
#include "results/warning_statement.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTran = 0;
constexpr int kAc = 1;
constexpr int kDc = 2;

struct ReadCase {
    const char* line;
    int kind;   // the run's analysis kind
    const char* title;
    const char* message;
    const char* condition;
    const char* value;
};

TEST(WarningStatement, ReadsTitleMessageConditionAndValue)
{
    const ReadCase cases[] = {
        {".WARNING \"Overvoltage\" v(out)>5", kTran, "", "Overvoltage", "v(out)>5", ""},
        {".WARNING AC \"Gain\" \"too high\" db(v(out))>20, v(out)", kAc, "Gain", "too high", "db(v(out))>20", "v(out)"},
        // Commas between the parts, and the analysis word in any case.
        {".WARNING tran \"T\", \"m\", V(A)>1 , V(B) ", kTran, "T", "m", "V(A)>1", "V(B)"},
        // A comma inside parentheses or braces does not end the condition.
        {".WARNING \"m\" max(V(A),V(B))>1", kTran, "", "m", "max(V(A),V(B))>1", ""},
        {".WARNING \"m\" {max(1,2)}>V(A), V(A)", kTran, "", "m", "{max(1,2)}>V(A)", "V(A)"},
        // A statement without an analysis word belongs to every analysis.
        {".WARNING \"m\" V(A)>1", kDc, "", "m", "V(A)>1", ""},
        // The dynamic DC mode runs as DC.
        {".WARNING DC \"m\" V(A)>1", 7, "", "m", "V(A)>1", ""},
        // backslash-n is a line break.
        {".WARNING \"two\\nlines\" V(A)>1", kTran, "", "two\r\nlines", "V(A)>1", ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.line);
        CWarningStatement read;
        ASSERT_EQ(ParseWarningStatement(nullptr, c.line, CSourceOrigin{}, c.kind, read), kStatusOk);
        EXPECT_EQ(read.title, c.title);
        EXPECT_EQ(read.message, c.message);
        EXPECT_EQ(read.condition, c.condition);
        EXPECT_EQ(read.valueText, c.value);
        EXPECT_EQ(read.statement, c.line);
    }
}

TEST(WarningStatement, AStatementOfAnotherAnalysisIsLeftOut)
{
    CWarningStatement read;
    EXPECT_EQ(ParseWarningStatement(nullptr, ".WARNING DC \"m\" V(A)>1", CSourceOrigin{}, kTran, read), 1);
    EXPECT_EQ(ParseWarningStatement(nullptr, ".WARNING TRANSIENT \"m\" V(A)>1", CSourceOrigin{}, kAc, read), 1);
    // Without a run kind every statement is read.
    EXPECT_EQ(ParseWarningStatement(nullptr, ".WARNING DC \"m\" V(A)>1", CSourceOrigin{}, -1, read), kStatusOk);
}

TEST(WarningStatement, MalformedStatementsFail)
{
    for (const char* line : {".WARNING high V(A)>1", ".WARNING \"high V(A)>1", ".WARNING \"t\" \"m V(A)>1",
                             ".WARNING \"m\"", ".WARNING \"t\", \"m\" ,", ".WARNING \"m\" V(A)>1,", ".WARNING"}) {
        SCOPED_TRACE(line);
        CWarningStatement read;
        EXPECT_EQ(ParseWarningStatement(nullptr, line, CSourceOrigin{}, kTran, read), kStatusAlreadyReported);
    }
}

TEST(WarningStatement, HitTextNamesTheValueAndTheX)
{
    CWarningStatement plain;
    plain.message = "Overvoltage";
    EXPECT_EQ(WarningHitText(plain, "", WarningXName(kTran), "1E-3"), "Overvoltage at T=1E-3");
    CWarningStatement valued;
    valued.message = "too high";
    valued.valueText = "v(out)";
    EXPECT_EQ(WarningHitText(valued, "12.5", WarningXName(kAc), "100"), "too high v(out)=12.5 at F=100");
    EXPECT_STREQ(WarningXName(kDc), "DCIN");
    EXPECT_STREQ(WarningXName(3), "T");
    EXPECT_STREQ(WarningXName(5), "F");
    EXPECT_STREQ(WarningXName(6), "");
}

} // namespace
