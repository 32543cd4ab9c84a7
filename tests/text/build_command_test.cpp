// The statements of the Build Command dialog without its windows: what each command composes
// from its fields, what it reads back from a statement (every blank and keyword spelling kept, so
// that composing again gives the same line), and the statements that no page can show.
#include "text/build_command.h"

#include "platform/draw_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace buildcommandtest {

// Reads a statement with the dialog's start-text reader; the statement composed again.
std::string ReadAndCompose(CBuildCommandSet& set, const std::string& statement, int expectedRow)
{
    // ParseStartText gives the row of the page that took the statement, or a negative number when
    // none did; the same number is then the index for Row.
    const int row = set.ParseStartText(statement);
    EXPECT_EQ(row, expectedRow) << statement;
    // EXPECT_EQ above reports a wrong row but does not stop the function, so a refused statement
    // must be caught here before its negative number reaches Row. The empty string then makes the
    // caller's comparison fail as well.
    return row < 0 ? std::string() : set.Row(row)->BuildCommand();
}

TEST(BuildCommandStart, EmptyTextShowsMeasureWithItsDefaults)
{
    CBuildCommandSet set;
    // Empty text is not an error: it selects row 0, and the other pages are ready to compose too.
    // Missing names and expressions show as placeholders in angle brackets, but a missing message
    // shows as a pair of quotes.
    EXPECT_EQ(set.ParseStartText(""), 0);
    EXPECT_EQ(set.measure->BuildCommand(), ".MEASURE <name> <expr>");
    EXPECT_EQ(set.warning->BuildCommand(), ".WARNING \"\" <expr>");
    EXPECT_EQ(set.define->BuildCommand(), ".DEFINE <name> <expr>");
    EXPECT_EQ(set.help->BuildCommand(), ".HELP <Parameter> \"\"");
    EXPECT_EQ(set.parameters->BuildCommand(), ".PARAMETERS(<expr>)");
}

TEST(BuildCommandStart, CommandWordChoosesThePageOrFails)
{
    struct Case {
        const char* text;
        int row;
    };
    // The rows run 0 to 4 for measure, warning, define, help and parameters, and -1 means that no
    // page takes the text. The command word has to match as a whole: .PARAM is not taken for
    // .PARAMETERS, nor .MEASUREMENT for .MEASURE, while .meas is accepted as a short form.
    const Case cases[] = {
        {".meas tran x MAX V(1)", 0},   {".MEASURE TRAN x MAX V(1)", 0}, {".Warning \"m\" 1", 1},
        {".DEFINE a 1", 2},             {".HELP A \"m\"", 3},            {".PARAMETERS(A)", 4},
        {".PARAM a=1", -1},             {".MODEL D1 D", -1},             {"R1 1 0 1k", -1},
        {".MEASUREMENT x MAX V(1)", -1},
    };
    for (const Case& c : cases) {
        // A new set for each text, so that fields filled by one statement cannot influence the
        // next.
        CBuildCommandSet set;
        EXPECT_EQ(set.ParseStartText(c.text), c.row) << c.text;
    }
    // The short form as typed stays the keyword.
    CBuildCommandSet set;
    EXPECT_EQ(ReadAndCompose(set, ".meas tran x MAX V(1)", 0), ".meas tran x MAX V(1)");
}

TEST(BuildCommandQuote, QuotesAroundAndInnerQuotesSingle)
{
    EXPECT_EQ(QuoteToken(""), "\"\"");
    EXPECT_EQ(QuoteToken("abc"), "\"abc\"");
    EXPECT_EQ(QuoteToken("\"abc\""), "\"abc\"");
    // A lone quote at the start counts as an opening delimiter, so it is not turned into a single
    // quote; the closing one is supplied.
    EXPECT_EQ(QuoteToken("\"abc"), "\"abc\"");
    // Quotes inside the text would end the string early when the statement is read, so they become
    // single quotes.
    EXPECT_EQ(QuoteToken("say \"hi\" now"), "\"say 'hi' now\"");
    // One quote character alone is a delimiter with nothing behind it, which gives the same result
    // as empty text.
    EXPECT_EQ(QuoteToken("\""), "\"\"");
}

// ---- .MEASURE ----

TEST(BuildMeasure, StatementsReadBackComposeUnchanged)
{
    // The list varies what a careless reader would normalise: double blanks, blanks on either side
    // of an equals sign, TARG before TRIG, a missing analysis, and PARAM with and without blanks
    // around its equals sign.
    const char* statements[] = {
        ".MEASURE TRAN vmax MAX V(OUT)",
        ".MEASURE TRAN vmin MIN V(OUT) FROM=2m TO=6m",
        ".MEASURE  tran  vavg  AVG  V(IN)  FROM = 0  TO= 8m",
        ".MEASURE TRAN trise TRIG V(OUT) VAL=0.1 RISE=1 TARG V(OUT) VAL=0.9 RISE=1",
        ".meas TRAN tfall TARG V(OUT) VAL = 0.1 TD=2m FALL=LAST TRIG V(IN) VAL=0.5 CROSS=2",
        ".MEASURE TRAN thalf WHEN V(OUT)=0.5",
        ".MEASURE AC bw WHEN VDB(OUT) = -3 FALL=1",
        ".MEASURE TRAN vat FIND V(OUT) AT=2m",
        ".MEASURE TRAN dat DERIV V(OUT) AT = 2m",
        ".MEASURE TRAN t1 FIND V(OUT) WHEN V(IN)=0.5 TD=1m CROSS=2",
        ".MEASURE DC vx DERIVATIVE V(2) WHEN V(1)=3",
        ".MEASURE hm PP V(OUT)",
        ".MEASURE TRAN half PARAM=vmax/2",
        ".MEASURE TRAN half PARAM = vmax/2",
    };
    for (const char* statement : statements) {
        CBuildCommandSet set;
        EXPECT_EQ(ReadAndCompose(set, statement, 0), statement);
    }
}

TEST(BuildMeasure, FieldsReadIntoTheirTokens)
{
    CBuildCommandSet set;
    // ASSERT stops the test here, because the field checks below mean nothing when the statement
    // was refused.
    ASSERT_EQ(set.ParseStartText(".MEASURE TRAN trise TRIG V(OUT) VAL=0.1 RISE=1 TARG V(A) VAL=0.9 TD=1m FALL=2"), 0);
    const CBCMeasure& m = *set.measure;
    EXPECT_EQ(m.analysis.text, "TRAN");
    EXPECT_EQ(m.name.text, "trise");
    EXPECT_EQ(m.FunctionKind(), 2);
    // The statement is split into two rows, the TRIG part in rows[0] and the TARG part in rows[1].
    // Each has its own expression, condition, delay and search, so TD=1m must land in the second
    // row and not in the first.
    EXPECT_EQ(m.rows[0].function.text, "TRIG");
    EXPECT_EQ(m.rows[0].expr.text, "V(OUT)");
    EXPECT_EQ(m.rows[0].condKeyword.text, "VAL");
    EXPECT_EQ(m.rows[0].condValue.text, "0.1");
    EXPECT_EQ(m.rows[0].searchKeyword.text, "RISE");
    EXPECT_EQ(m.rows[0].searchCount.text, "1");
    EXPECT_EQ(m.rows[1].function.text, "TARG");
    EXPECT_EQ(m.rows[1].expr.text, "V(A)");
    EXPECT_EQ(m.rows[1].condValue.text, "0.9");
    EXPECT_EQ(m.rows[1].tdValue.text, "1m");
    EXPECT_EQ(m.rows[1].searchKeyword.text, "FALL");
    EXPECT_EQ(m.rows[1].searchCount.text, "2");

    CBuildCommandSet when;
    ASSERT_EQ(when.ParseStartText(".MEASURE TRAN t1 FIND V(OUT) WHEN V(IN)=0.5 CROSS=2"), 0);
    // With a WHEN condition the condition fields change their meaning: condValue holds the left
    // side, V(IN), and whenRight holds the 0.5 on the right. Check IsWhenCondition before taking
    // condValue for a level.
    EXPECT_TRUE(when.measure->IsWhenCondition());
    EXPECT_EQ(when.measure->rows[0].expr.text, "V(OUT)");
    EXPECT_EQ(when.measure->rows[0].condValue.text, "V(IN)");
    EXPECT_EQ(when.measure->whenRight.text, "0.5");

    // A quoted PARAM expression becomes a braced one.
    CBuildCommandSet param;
    EXPECT_EQ(ReadAndCompose(param, ".MEASURE TRAN half PARAM='vmax/2'", 0), ".MEASURE TRAN half PARAM={vmax/2}");
}

TEST(BuildMeasure, FieldsComposeAsTheFunctionNeeds)
{
    struct Case {
        const char* function;
        const char* expected;
    };
    // A new page with only the function chosen: the other fields stand as placeholders.
    const Case cases[] = {
        {"TRIG", ".MEASURE <name> TRIG <expr> AT=<expr>"},
        {"TARG", ".MEASURE <name> TARG <expr> AT=<expr>"},
        {"FIND", ".MEASURE <name> FIND <expr> AT=<expr>"},
        {"DERIV", ".MEASURE <name> DERIV <expr> AT=<expr>"},
        {"WHEN", ".MEASURE <name> WHEN <expr>=<expr>"},
        {"PARAM", ".MEASURE <name> PARAM=<expr>"},
        {"MAX", ".MEASURE <name> MAX <expr>"},
        {"INTEG", ".MEASURE <name> INTEG <expr>"},
        {"ODD", ".MEASURE <name> ODD"},
    };
    // The function decides which operands get a placeholder: TRIG, TARG, FIND and DERIV ask for an
    // expression and an AT value, WHEN for two sides, PARAM for a value after its equals sign. ODD
    // gets no operand at all.
    for (const Case& c : cases) {
        CBCMeasure m;
        m.keyword.text = ".MEASURE";
        m.rows[0].function.text = c.function;
        // FixSelections runs after the function is chosen and before composing, so that the
        // dependent fields fit the new function.
        m.FixSelections();
        EXPECT_EQ(m.BuildCommand(), c.expected) << c.function;
    }

    CBCMeasure m;
    m.keyword.text = ".MEASURE";
    m.analysis.text = "TRAN";
    // A name that begins with a digit is composed with an underscore in front, so 1st is written
    // as _1st; the test sets the field itself without it.
    m.name.text = "1st";
    m.rows[0].function.text = "AVG";
    m.rows[0].expr.text = "V(IN)";
    m.fromValue.text = "1m";
    // An empty TO value leaves its keyword out altogether; unlike a missing expression it gets no
    // placeholder.
    EXPECT_EQ(m.BuildCommand(), ".MEASURE TRAN _1st AVG V(IN) FROM=1m");
    m.toValue.text = "3m";
    EXPECT_EQ(m.BuildCommand(), ".MEASURE TRAN _1st AVG V(IN) FROM=1m TO=3m");
    // From PARAM (whose "=" stood in the expression separator) back to an ordinary function.
    m.rows[0].exprSep.text = "=";
    // The leftover separator must not show up between AVG and V(IN), so the line is the same as
    // before.
    EXPECT_EQ(m.BuildCommand(), ".MEASURE TRAN _1st AVG V(IN) FROM=1m TO=3m");

    CBCMeasure trig;
    trig.keyword.text = ".MEASURE";
    trig.name.text = "tr";
    trig.rows[0].function.text = "TRIG";
    trig.rows[0].expr.text = "V(1)";
    trig.rows[0].condKeyword.text = "VAL";
    trig.rows[0].condValue.text = "0.1";
    trig.rows[0].searchKeyword.text = "RISE";
    trig.rows[0].searchCount.text = "1";
    trig.rows[1].function.text = "TARG";
    trig.rows[1].expr.text = "V(1)";
    // This row has a value but no condition keyword, and it composes as AT=0.9. Once the keyword
    // is VAL, the same value is written as VAL=0.9 and the delay follows it.
    trig.rows[1].condValue.text = "0.9";
    trig.FixSelections();
    EXPECT_EQ(trig.BuildCommand(), ".MEASURE tr TRIG V(1) VAL=0.1 RISE=1 TARG V(1) AT=0.9");
    trig.rows[1].condKeyword.text = "VAL";
    trig.rows[1].tdValue.text = "1u";
    EXPECT_EQ(trig.BuildCommand(), ".MEASURE tr TRIG V(1) VAL=0.1 RISE=1 TARG V(1) VAL=0.9 TD=1u");
}

TEST(BuildMeasure, SecondRowOffersTheOtherFunction)
{
    CBCMeasure m;
    // The lower case is deliberate: the other function is found whatever the spelling of the
    // first.
    m.rows[0].function.text = "trig";
    EXPECT_EQ(m.SecondFunctionItems(), (std::vector<std::string>{"None", "TARG"}));
    m.rows[0].function.text = "TARG";
    EXPECT_EQ(m.SecondFunctionItems(), (std::vector<std::string>{"None", "TRIG"}));
    // A second row with the same function as the first is not offered: it is emptied.
    m.rows[1].function.text = "TARG";
    EXPECT_TRUE(m.FixSelections());
    EXPECT_TRUE(m.rows[1].function.empty());
}

TEST(BuildMeasure, StatementsThePageCannotShowFail)
{
    // The page has two rows that must hold different functions. The first two statements repeat a
    // function, and the third has a clause more than there are rows. They are refused as a whole,
    // since dropping a clause would change the measurement.
    const char* refused[] = {
        ".MEASURE TRAN x TRIG V(1) VAL=1 TRIG V(2) VAL=2",
        ".MEASURE TRAN x TARG V(1) VAL=1 TARG V(2) VAL=2",
        ".MEASURE TRAN x TRIG V(1) VAL=1 TARG V(2) VAL=2 TRIG V(3) VAL=3",
    };
    for (const char* statement : refused) {
        CBuildCommandSet set;
        EXPECT_EQ(set.ParseStartText(statement), -1) << statement;
    }
}

// ---- .WARNING ----

TEST(BuildWarning, StatementsReadBackComposeUnchanged)
{
    // A single quoted string is the message; with two, the first is the title. The commas between
    // the parts are optional and come back with the blanks around them as they were typed.
    const char* statements[] = {
        ".WARNING \"Half way\" V(OUT)>0.5",
        ".WARNING TRAN \"Rise\" \"reached\", V(OUT)>0.9, V(IN)*2",
        ".WARNING  AC  \"Gain\" , \"too low\" , db(v(out))<-3 ,v(out)",
        ".WARNING DC \"over\" V(OUT)>0.62",
    };
    for (const char* statement : statements) {
        CBuildCommandSet set;
        EXPECT_EQ(ReadAndCompose(set, statement, 1), statement);
    }
    CBuildCommandSet set;
    ASSERT_EQ(set.ParseStartText(".WARNING TRAN \"Rise\" \"reached\", V(OUT)>0.9, V(IN)*2"), 1);
    EXPECT_EQ(set.warning->analysis.text, "TRAN");
    // Title and message keep the quotes they were read with, while the commas that separate the
    // parts belong to no field.
    EXPECT_EQ(set.warning->title.text, "\"Rise\"");
    EXPECT_EQ(set.warning->message.text, "\"reached\"");
    EXPECT_EQ(set.warning->condition.text, "V(OUT)>0.9");
    EXPECT_EQ(set.warning->print.text, "V(IN)*2");
}

TEST(BuildWarning, PrintWithoutCommaGetsOneAndOtherWordsFail)
{
    CBuildCommandSet set;
    // The condition ends at the blank before the second expression. That blank is kept and the
    // comma added after it, which gives a blank followed by a comma rather than the usual order.
    EXPECT_EQ(ReadAndCompose(set, ".WARNING \"m\" V(A)>1 V(A)", 1), ".WARNING \"m\" V(A)>1 ,V(A)");
    CBuildCommandSet refused;
    // An unquoted word before the message has to be a known analysis; XYZ is not, so the statement
    // is refused.
    EXPECT_EQ(refused.ParseStartText(".WARNING XYZ \"m\" V(A)>1"), -1);

    CBCWarning w;
    w.keyword.text = ".WARNING";
    // Text set directly in a field has no quotes yet. Composing adds them and turns the inner ones
    // into single quotes, for the title as well as the message.
    w.message.text = "say \"hi\" now";
    w.condition.text = "V(1)>2";
    EXPECT_EQ(w.BuildCommand(), ".WARNING \"say 'hi' now\" V(1)>2");
    w.analysis.text = "TRAN";
    w.title.text = "T";
    w.print.text = "V(1)";
    EXPECT_EQ(w.BuildCommand(), ".WARNING TRAN \"T\" \"say 'hi' now\" V(1)>2,V(1)");
}

// ---- .DEFINE ----

TEST(BuildDefine, StatementsReadBackComposeUnchanged)
{
    // Lot number, distribution and percent sign can each be missing from the braces, and what is
    // missing must not be added when composing.
    const char* statements[] = {
        ".DEFINE rl 10k",
        ".DEFINE  gain(a, b)  a*b+1",
        ".DEFINE {LOT/2/GAUSS=5%} rval 1k",
        ".DEFINE {LOT=10%} rval {2*x}",
        ".define {LOT/UNIFORM=0.1} _r 1",
    };
    for (const char* statement : statements) {
        CBuildCommandSet set;
        EXPECT_EQ(ReadAndCompose(set, statement, 2), statement);
    }
    CBuildCommandSet set;
    // The braced part {LOT/2/GAUSS=5%} is taken apart into number 2, distribution /GAUSS and
    // tolerance 5. The distribution keeps its slash but the number does not, and the percent sign
    // becomes the percentOn flag.
    ASSERT_EQ(set.ParseStartText(".DEFINE {LOT/2/GAUSS=5%} rval 1k"), 2);
    EXPECT_TRUE(set.define->toleranceOn);
    EXPECT_TRUE(set.define->percentOn);
    EXPECT_EQ(set.define->lotNumber.text, "2");
    EXPECT_EQ(set.define->distribution.text, "/GAUSS");
    EXPECT_EQ(set.define->tolerance.text, "5");
    EXPECT_EQ(set.define->name.text, "rval");
    EXPECT_EQ(set.define->value.text, "1k");

    // A name with a parameter list keeps it whole, blanks inside included; quotes become braces.
    CBuildCommandSet call;
    ASSERT_EQ(call.ParseStartText(".DEFINE f( x , y ) 'x+y'"), 2);
    EXPECT_EQ(call.define->name.text, "f( x , y )");
    EXPECT_EQ(call.define->value.text, "{x+y}");

    // A braced part without LOT switches the tolerance off and reads neither name nor value.
    CBuildCommandSet other;
    ASSERT_EQ(other.ParseStartText(".DEFINE {DEV=5%} r 1"), 2);
    EXPECT_FALSE(other.define->toleranceOn);
    EXPECT_TRUE(other.define->name.empty());
    // The read still succeeds with row 2, so r and 1 are lost and placeholders stand in their
    // place.
    EXPECT_EQ(other.define->BuildCommand(), ".DEFINE <name> <expr>");
}

TEST(BuildDefine, ToleranceAndLotNumbers)
{
    CBCDefine d;
    d.keyword.text = ".DEFINE";
    d.toleranceOn = true;
    // The percent sign appears although the test never sets percentOn, so a new page starts with
    // it on.
    EXPECT_EQ(d.BuildCommand(), ".DEFINE {LOT=<expr>%} <name> <expr>");
    d.name.text = "9k";
    d.value.text = "1";
    d.tolerance.text = "5";
    struct Case {
        const char* number;
        const char* written;
    };
    // Lot numbers are held to the range 1 to 99 when written: 0 and -3 become /1, 100 and 250
    // become /99. An empty number leaves out the slash too.
    const Case cases[] = {{"0", "/1"}, {"-3", "/1"}, {"1", "/1"}, {"42", "/42"}, {"99", "/99"}, {"100", "/99"},
                          {"250", "/99"}, {"", ""}};
    for (const Case& c : cases) {
        d.lotNumber.text = c.number;
        EXPECT_EQ(d.BuildCommand(), std::string(".DEFINE {LOT") + c.written + "=5%} _9k 1") << c.number;
    }
    d.lotNumber.text.clear();
    d.percentOn = false;
    d.distribution.text = "/WCASE";
    EXPECT_EQ(d.BuildCommand(), ".DEFINE {LOT/WCASE=5} _9k 1");
}

// ---- .HELP ----

TEST(BuildHelp, ParametersOfTheStatementAndReading)
{
    // The list is split at commas outside brackets, so the comma in sin(2,3) starts no new entry.
    // Each entry loses its default value and outer blanks and is put in capitals: f(x)=sin(2,3)
    // gives F(X).
    EXPECT_EQ(DeclaredParameters(".PARAMETERS(rl=1k, Gain, f(x)=sin(2,3) , c = 2)"),
              (std::vector<std::string>{"RL", "GAIN", "F(X)", "C"}));
    EXPECT_TRUE(DeclaredParameters(".PARAMETERS").empty());
    EXPECT_TRUE(DeclaredParameters(".PARAM a=1").empty());
    EXPECT_TRUE(DeclaredParameters("R1 1 0 1k").empty());

    CBuildCommandSet set;
    // The declared names must be in place before reading, because the parameter is checked against
    // them. They are in capitals and gain still matches, yet the statement keeps its own spelling.
    set.help->parameters = {"RL", "GAIN"};
    EXPECT_EQ(ReadAndCompose(set, ".HELP  gain  \"The gain\"", 3), ".HELP  gain  \"The gain\"");
    // A parameter that is not declared is dropped.
    CBuildCommandSet unknown;
    unknown.help->parameters = {"RL"};
    // An undeclared name does not make the read fail: the row is still 3 and the message survives.
    EXPECT_EQ(ReadAndCompose(unknown, ".HELP X \"m\"", 3), ".HELP <Parameter> \"m\"");
    // No parameter list: the page composes "<Parameter>".
    CBuildCommandSet none;
    EXPECT_EQ(ReadAndCompose(none, ".HELP <Parameter> \"m\"", 3), ".HELP <Parameter> \"m\"");
}

// ---- .PARAMETERS ----

TEST(BuildParameters, ReadingKeepsNamesAndValuesAndRewritesSeparators)
{
    struct Case {
        const char* statement;
        const char* composed;
        size_t rows;
    };
    // Commas inside brackets, braces or quotes belong to the value, so the third statement has
    // three rows and not six. An empty list still gives one empty row, and a missing closing
    // bracket is added when composing.
    const Case cases[] = {
        {".PARAMETERS(A, B=2, C)", ".PARAMETERS(A, B=2, C)", 3},
        {".PARAMETERS (A , B = 2 ,C)", ".PARAMETERS (A , B = 2 ,C)", 3},
        {".PARAMETERS(F=max(1,2), G={a,b}, H=\"x,y\")", ".PARAMETERS(F=max(1,2), G={a,b}, H=\"x,y\")", 3},
        {".PARAMETERS()", ".PARAMETERS(<expr>)", 1},
        {".PARAMETERS(A", ".PARAMETERS(A)", 1},
    };
    for (const Case& c : cases) {
        CBuildCommandSet set;
        EXPECT_EQ(ReadAndCompose(set, c.statement, 4), c.composed);
        EXPECT_EQ(set.parameters->rows.size(), c.rows) << c.statement;
    }
    CBuildCommandSet set;
    ASSERT_EQ(set.ParseStartText(".PARAMETERS(F=max(1,2), G)"), 4);
    EXPECT_EQ(set.parameters->rows[0].value.text, "max(1,2)");
    // The blank after the comma is read into the next name. That is how the original spacing comes
    // back, so a name taken from here may start with a blank.
    EXPECT_EQ(set.parameters->rows[1].name.text, " G");
}

TEST(BuildParameters, RowsComposeWithEqualsOnlyForDefaults)
{
    CBCParameters p;
    p.keyword.text = ".PARAMETERS";
    p.rows.assign(3, {});
    p.rows[0].name.text = "A";
    p.rows[1].name.text = "B";
    p.rows[1].value.text = "2";
    p.rows[2].name.text = "C";
    // FixSeparators runs once names and values are set: B has a value and gets its equals sign,
    // while A and C have none.
    p.FixSeparators();
    EXPECT_EQ(p.BuildCommand(), ".PARAMETERS(A,B=2,C)");
    p.rows.clear();
    // No rows at all gives empty brackets, unlike one empty row, which composes as <expr>.
    EXPECT_EQ(p.BuildCommand(), ".PARAMETERS()");
}

// ---- rich mode: RTF in and out, the formats of the start text kept per character ----

// The runs of a composed statement, as "text|style|colour" items.
std::vector<std::string> RunsOf(const std::string& rtf)
{
    CRichText rich;
    EXPECT_TRUE(ParseRtf(rtf, rich)) << rtf;
    std::vector<std::string> runs;
    // Style and colour are printed as decimal numbers, so 0xFF0000 appears as 16711680 in the
    // expected items.
    for (const CRichRun& run : rich.runs)
        runs.push_back(run.text + "|" + std::to_string(run.format.style) + "|" + std::to_string(run.format.color));
    return runs;
}

std::string RichOf(const std::vector<std::pair<std::string, CRichFormat>>& pieces)
{
    CRichText rich;
    for (const auto& [text, format] : pieces)
        rich.Append(format, text);
    return WriteRtf(rich);
}

TEST(BuildCommandRich, EveryTokenKeepsTheColoursItWasReadIn)
{
    CRichFormat red, blue;
    red.color = 0x0000FF;
    blue.color = 0xFF0000;
    CBuildCommandSet set;
    ASSERT_EQ(set.ParseRichStartText(RichOf({{".meas tran ", red}, {"gain", blue}, {" MAX V(1)", red}})), 0);
    EXPECT_EQ(set.measure->BuildCommand(), ".meas tran gain MAX V(1)");
    // Neighbouring tokens of the same format come out as one run: keyword, analysis and the blanks
    // between them share the red one, and the blue name breaks the line into three.
    EXPECT_EQ(RunsOf(set.measure->Compose().Rtf()),
              (std::vector<std::string>{".meas tran |0|255", "gain|0|16711680", " MAX V(1)|0|255"}));
    // Characters typed into a field take its last format.
    set.measure->name.text = "gain2x";
    EXPECT_EQ(RunsOf(set.measure->Compose().Rtf())[1], "gain2x|0|16711680");
}

TEST(BuildCommandRich, BoldKeywordsMakesTheMeasureKeywordsBoldAndNothingElse)
{
    CRichFormat plain;
    plain.color = 0x008000;
    CBuildCommandSet set;
    ASSERT_EQ(set.ParseRichStartText(RichOf({{".MEASURE TRAN rise TRIG V(1) VAL=0.5 TARG V(1) VAL=0.9", plain}})), 0);
    set.measure->BoldKeywords();
    std::string bold, regular;
    CRichText rich;
    ASSERT_TRUE(ParseRtf(set.measure->Compose().Rtf(), rich));
    // Runs are sorted by their bold bit, and a slash after each marks where it ended. The expected
    // texts therefore also show that a separator and its value, such as =0.5, stay together in one
    // regular run.
    for (const CRichRun& run : rich.runs) {
        (run.format.style & kFontBold ? bold : regular) += run.text + "/";
        // Bold is added to the format that was read, so the colour has to survive on bold and
        // regular runs alike.
        EXPECT_EQ(run.format.color, 0x008000u) << run.text;
    }
    EXPECT_EQ(bold, ".MEASURE/TRAN/TRIG/VAL/TARG/VAL/");
    EXPECT_EQ(regular, " / rise / V(1) /=0.5 / V(1) /=0.9/");
}

TEST(BuildCommandRich, AnEmptyStartTakesTheCommonFormatAndABadRtfFails)
{
    CBuildCommandSet empty;
    // An empty string counts as an empty start and not as broken RTF, so it gives row 0, whereas
    // the unclosed group below gives -1.
    ASSERT_EQ(empty.ParseRichStartText(""), 0);
    EXPECT_EQ(empty.measure->BuildCommand(), ".MEASURE <name> <expr>");
    EXPECT_EQ(RunsOf(empty.measure->Compose().Rtf()), (std::vector<std::string>{".MEASURE <name> <expr>|0|251658240"}));
    CBuildCommandSet broken;
    EXPECT_EQ(broken.ParseRichStartText("{\\rtf1 {unclosed"), -1);
    // Plain mode composes no formats: the plain text as one run.
    CBuildCommandSet plain;
    // This set never read a rich start text, so BoldKeywords leaves no trace and the style stays
    // 0.
    plain.measure->BoldKeywords();
    EXPECT_EQ(RunsOf(plain.measure->Compose().Rtf()), (std::vector<std::string>{".MEASURE <name> <expr>|0|251658240"}));
}

TEST(BuildCommandRich, LineBreaksOfTheStartTextReadAsBlanks)
{
    CRichFormat format;
    format.style = kFontItalic;
    CBuildCommandSet set;
    // The line break separates the keyword from the name just as a blank would, and it is composed
    // as a blank.
    ASSERT_EQ(set.ParseRichStartText(RichOf({{".DEFINE\nk 2", format}})), 2);
    EXPECT_EQ(set.define->BuildCommand(), ".DEFINE k 2");
    // The common format is italic: placeholders and separators added later are italic too.
    set.define->value.text.clear();
    // The cleared value now composes as a placeholder that has no format of its own. Comparing
    // from the first bar onwards ignores the text and checks style and colour alone.
    for (const std::string& run : RunsOf(set.define->Compose().Rtf()))
        EXPECT_EQ(run.substr(run.find('|')), "|2|251658240") << run;
}

} // namespace buildcommandtest
