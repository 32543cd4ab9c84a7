// Imported curves: finding and rewriting the data-source calls, the unit scales of a unit line, the
// scan of a text table with its block headers, and the lookup of a table between its points.
#include "results/curve_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A name counts only when no name character touches it: the T of IMPORTANT, the X of XIMPORT, and
// the '_' and '.' of the later rows each turn a would-be match into a longer name.
TEST(CurveImportCalls, OnlyWholeNamesAreCalls)
{
    struct Case {
        const char* text;
        int withParen;
        int offset;   // -1: no call
        // Covers the name alone, not the blanks or '(' after it: "waveformy (" gives 9. The
        // rewriter's tests below cover the full extent of a call.
        int length;
        // Spelling and case do not decide the kind: waveformy in lower case gives the same kind as
        // CURVEY.
        int kind;
    };
    const Case cases[] = {
        {"IMPORTANT(1)", 1, -1, 0, 0},
        {"XIMPORT(1)", 1, -1, 0, 0},
        {"V(OUT)-IMPORT(data.txt,V(OUT))", 1, 7, 6, kImportCallKind},
        {"2*waveformy (\"a.usr\",\"w\")", 1, 2, 9, kCurveYCallKind},
        {"CURVEX(\"a\",\"b\")", 1, 0, 6, kCurveXCallKind},
        {"BUFFER(\"b\")", 1, 0, 6, kBufferCallKind},
        {"IMPORT_1+1", 0, -1, 0, 0},            // a longer name
        {"IMPORT.X", 0, -1, 0, 0},
        {"IMPORT", 0, 0, 6, kImportCallKind},   // bare: a call that lacks its '('
        {"CURVEY(\"IMPORT(x)\",\"a\")", 1, 0, 6, kCurveYCallKind},   // quoted names are no calls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int length = 0;
        int kind = 0;
        const char* hit = FindDataSourceCall(c.text, c.withParen, &length, &kind);
        // Without a hit there is nothing to measure, so length and kind are left unchecked for
        // these rows.
        if (c.offset < 0) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        // The offset below is a pointer difference, which has no meaning for a null hit, so the
        // test stops here instead of going on.
        ASSERT_NE(hit, nullptr);
        // The hit points into the text passed in: "V(OUT)-" is seven characters long, so IMPORT
        // starts at offset 7.
        EXPECT_EQ(hit - c.text, c.offset);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(CurveImportCalls, CallsBecomeReferencesToTheirTables)
{
    std::string text = "V(OUT)-IMPORT(data.txt, v(out) )+CURVEY ( \"w.usr\" , \"Tri\" )";
    std::vector<CImportTable> tables;
    CImportMessage error;
    // The return value counts the calls replaced. The 3 passed in becomes the first index of both
    // references, and the second index is the call's position in tables.
    ASSERT_EQ(RewriteDataSourceCalls(text, 3, tables, error), 2) << error.id;
    EXPECT_EQ(text, "V(OUT)-IMPORT[3][0]+CURVEY[3][1]");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].kind, kImportCallKind);
    EXPECT_EQ(tables[0].fileName, "data.txt");
    EXPECT_EQ(tables[0].columnName, "V(OUT)");   // compacted: upper case, no blanks
    // The call is kept as the user typed it, inner blanks and lower case included, although
    // columnName next to it is compacted.
    EXPECT_EQ(tables[0].callText, "IMPORT(data.txt, v(out) )");
    EXPECT_EQ(tables[1].kind, kCurveYCallKind);
    EXPECT_EQ(tables[1].fileName, "w.usr");
    // A quoted column keeps its case, unlike the unquoted V(OUT) of IMPORT; only the blanks
    // outside the quotes are dropped.
    EXPECT_EQ(tables[1].columnName, "Tri");

    std::string none = "V(OUT)*2";
    // Text without calls is a success with count 0, distinct from the -1 of a malformed call, and
    // the expression stays as it was.
    EXPECT_EQ(RewriteDataSourceCalls(none, 0, tables, error), 0);
    EXPECT_EQ(none, "V(OUT)*2");
}

TEST(CurveImportCalls, MalformedCallsGiveTheirMessages)
{
    struct Case {
        const char* text;
        int id;
        // The character the parser expected, where the message carries one; nullptr leaves the
        // message's arguments unchecked.
        const char* argument;
    };
    const Case cases[] = {
        {"CURVEY(\"a.usr\" \"b\")", kMsgExpectingChar, ","},
        {"CURVEY(a.usr,\"b\")", kMsgExpectingChar, "\""},
        {"CURVEY(\"a.usr\",\"b\"", kMsgMissingCloseParen, nullptr},
        {"WAVEFORMX(\"a.usr\",\"b\" x)", kMsgMissingCloseParen, nullptr},
        {"IMPORT(data.txt)", kMsgImportIllegal, nullptr},
        {"IMPORT(data.txt,V(OUT)", kMsgMissingCloseParen, nullptr},
        {"1+IMPORT", kMsgImportMissingParen, nullptr},
        {"IMPORT x", kMsgImportMissingParen, nullptr},
        {"IMPORT(,V(OUT))", kMsgImportIllegal, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The rewriter takes its text by reference, so it needs a std::string of its own rather
        // than the literal of the table.
        std::string text = c.text;
        std::vector<CImportTable> tables;
        CImportMessage error;
        EXPECT_EQ(RewriteDataSourceCalls(text, 0, tables, error), -1);
        EXPECT_EQ(error.id, c.id);
        if (c.argument) {
            ASSERT_EQ(error.args.size(), 1u);
            EXPECT_EQ(error.args[0], c.argument);
        }
    }
}

// Prefix letters are ambiguous, so order matters: MEG has to be tried before M, or MEGHz would
// scale by 1e-3 instead of 1e6. Whole units win over prefixes too: F is 1.0 and not femto, Mhos is
// 1.0 and not milli, while fF is 1e-15. An unknown word such as furlongs gives 1.0 despite its
// leading f, and a plain number is its own scale.
TEST(CurveImportUnits, ScalesComeFromTheUnitTableWithMegFirst)
{
    struct Case {
        const char* unit;
        double scale;
    };
    const Case cases[] = {
        {"", 1.0},        {"s", 1.0},        {"V", 1.0},        {"ms", 1e-3},        {"MS", 1e-3},
        {"mV", 1e-3},     {"uA", 1e-6},      {"us", 1e-6},      {"MEGHz", 1e6},      {"MegHz", 1e6},
        {"MEG", 1e6},     {"Mhos", 1.0},     {"Amps/Meter", 1.0}, {"F", 1.0},        {"fF", 1e-15},
        {"nH", 1e-9},     {"KOhms", 1e3},    {"Degrees", 1.0},  {"GHz", 1e9},        {"pF", 1e-12},
        {"Secs", 1.0},    {"m", 1e-3},       {"K", 1e3},        {"1e-3", 1e-3},      {"2.5", 2.5},
        {"furlongs", 1.0}, {"V/Sqrt(Hz)", 1.0}, {"uV/Sqrt(Hz)", 1e-6},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ImportUnitScale(c.unit), c.scale) << "'" << c.unit << "'";
}

// Describes the run a block must fit. Either of the two X names may head the X column, and
// temperature and case number are compared with the entries of the block headers.
CImportScanRun TransientRun(double temperature = 27.0, int caseNumber = 1)
{
    CImportScanRun run;
    run.xNames = {"TIME", "T"};
    run.temperature = temperature;
    run.caseNumber = caseNumber;
    return run;
}

struct ScanResult {
    bool ok = false;
    CImportPoints points;
    CImportMessage error;
    std::vector<CImportMessage> warnings;
};

// Passes the fixed name data.txt, which the tests expect to find again among the error arguments.
ScanResult Scan(const std::string& text, const std::string& column, const CImportScanRun& run)
{
    ScanResult result;
    result.ok = ScanImportText(text, "data.txt", column, run, result.points, result.error, result.warnings);
    return result;
}

// Holds three blocks, two of them at 27 degrees. The CASE=2 block stands before the plain one, so
// a scan that ignored CASE would return 7 for the first case. The row of 999s after the last blank
// line shows up as a fourth point if the scan runs on too far.
const char* const kTwoBlocks =
    "* two temperatures\n"
    "TEMPERATURE = 50\n"
    "  T  V(OUT)\n"
    "  0  9\n"
    "  1  9\n"
    "\n"
    "TEMPERATURE=27 CASE=2\n"
    "  T  V(OUT)\n"
    "  0  7\n"
    "\n"
    "TEMPERATURE = 27\n"
    "Waveform Values\n"
    "===============\n"
    "      TIME     V(OUT)     I(R1)\n"
    "      (ms)       (mV)      (uA)\n"
    "-- a comment line\n"
    "         0          0         0\n"
    "         1        500       1.5\n"
    "         2        800         2\n"
    "\n"
    "   3  999  999\n";

TEST(CurveImportScan, TheRunsBlockGivesItsScaledColumn)
{
    const ScanResult r = Scan(kTwoBlocks, "V(OUT)", TransientRun());
    ASSERT_TRUE(r.ok) << r.error.id;
    ASSERT_EQ(r.points.Count(), 3u);   // the data ends at the blank line, and with it the scan
    // The unit line under the heading scales both columns: 1 (ms) becomes 1e-3 and 500 (mV)
    // becomes 0.5.
    const double x[] = {0.0, 1e-3, 2e-3};
    const double y[] = {0.0, 0.5, 0.8};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.points.x[k], x[k], 1e-18);
        EXPECT_NEAR(r.points.y[k], y[k], 1e-15);
    }
    EXPECT_TRUE(r.points.ascending);
    // The rule of '=' signs and the "--" line inside the table are passed over silently; neither
    // counts as a short data line.
    EXPECT_TRUE(r.warnings.empty());

    const ScanResult current = Scan(kTwoBlocks, "I(R1)", TransientRun());
    ASSERT_TRUE(current.ok);
    // Each column takes its own unit: 1.5 under (uA) becomes 1.5e-6, while V(OUT) of the same row
    // was scaled by 1e-3.
    EXPECT_NEAR(current.points.y[1], 1.5e-6, 1e-20);

    const ScanResult hot = Scan(kTwoBlocks, "V(OUT)", TransientRun(50.0));
    ASSERT_TRUE(hot.ok);
    ASSERT_EQ(hot.points.Count(), 2u);
    // This block has no unit line, so its values come through unscaled.
    EXPECT_EQ(hot.points.y[0], 9.0);

    // CASE=2 selects its block only in the second case at 27 degrees.
    const ScanResult second = Scan(kTwoBlocks, "V(OUT)", TransientRun(27.0, 2));
    ASSERT_TRUE(second.ok);
    ASSERT_EQ(second.points.Count(), 1u);
    EXPECT_EQ(second.points.y[0], 7.0);
}

TEST(CurveImportScan, BlocksAndHeadingsThatDoNotFitAreErrors)
{
    // No block header at all.
    const ScanResult noHeader = Scan("T V(OUT)\n0 1\n1 2\n", "V(OUT)", TransientRun());
    EXPECT_FALSE(noHeader.ok);
    EXPECT_EQ(noHeader.error.id, kMsgImportNoBlock);
    ASSERT_EQ(noHeader.error.args.size(), 3u);
    // The arguments tell the user what was looked for, here the run's temperature written as a
    // header entry, and in which file.
    EXPECT_EQ(noHeader.error.args[0], "TEMPERATURE=27");
    EXPECT_EQ(noHeader.error.args[2], "data.txt");

    // No block of the run's temperature.
    EXPECT_EQ(Scan("TEMPERATURE=80\nT V(OUT)\n0 1\n", "V(OUT)", TransientRun()).error.id, kMsgImportNoBlock);

    // A heading with V(OUT) but no TIME or T word is not the heading: no data.
    const ScanResult noX = Scan("TEMPERATURE=27\nFREQ V(OUT)\n0 1\n", "V(OUT)", TransientRun());
    // The block itself was found, so the message differs from the one for a missing block: the
    // fault lies in the heading.
    EXPECT_EQ(noX.error.id, kMsgImportNoData);

    // A missing column: no heading names it.
    EXPECT_EQ(Scan("TEMPERATURE=27\nT V(OUT)\n0 1\n", "V(IN)", TransientRun()).error.id, kMsgImportNoData);

    // A header of the run's block with something no entry matches.
    const ScanResult extra = Scan("TEMPERATURE=27 RUN=3\nT V(OUT)\n0 1\n", "V(OUT)", TransientRun());
    EXPECT_EQ(extra.error.id, kMsgImportExtraValues);
    ASSERT_EQ(extra.error.args.size(), 4u);
    // Only the entry left over after matching is reported; TEMPERATURE=27 fitted the run and is
    // not part of it.
    EXPECT_EQ(extra.error.args[3], "RUN=3");
    EXPECT_EQ(extra.error.line, 1);
}

TEST(CurveImportScan, DataLinesThatDoNotFitNameTheirLine)
{
    // A line that holds neither column is skipped with a warning: the points before it stay.
    const ScanResult shortLine =
        Scan("TEMPERATURE=27\n  X  T  V(OUT)\n 1 0 1\n 5\n 2 1 2\n 3 2 4\n", "V(OUT)", TransientRun());
    ASSERT_TRUE(shortLine.ok) << shortLine.error.id;
    // The heading's first column, X, is not asked for, so the lone 5 fills neither T nor V(OUT).
    // The rows after it are still read, which makes three points.
    ASSERT_EQ(shortLine.points.Count(), 3u);
    EXPECT_EQ(shortLine.points.y[0], 1.0);
    EXPECT_EQ(shortLine.points.y[2], 4.0);
    ASSERT_EQ(shortLine.warnings.size(), 1u);
    EXPECT_EQ(shortLine.warnings[0].id, kMsgImportShortLine);
    EXPECT_EQ(shortLine.warnings[0].line, 4);

    // A line that ends between the two columns.
    const ScanResult missing = Scan("TEMPERATURE=27\nT V(OUT)\n0 1\n1\n", "V(OUT)", TransientRun());
    // Here T has a value and V(OUT) has none. Half a point is an error, whereas a line lacking
    // both columns only warns.
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error.id, kMsgImportMissingColumn);
    EXPECT_EQ(missing.error.line, 4);
    ASSERT_EQ(missing.error.args.size(), 3u);
    EXPECT_EQ(missing.error.args[0], "V(OUT)");

    // A value that is no number.
    const ScanResult bad = Scan("TEMPERATURE=27\nT V(OUT)\n0 1\n1 2x3q!\n", "V(OUT)", TransientRun());
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error.id, kMsgImportBadValue);
    EXPECT_EQ(bad.error.line, 4);
    // The whole word is reported and refused, even though it starts with a valid digit.
    EXPECT_EQ(bad.error.args[0], "2x3q!");

    // The Y column before the X column, engineering suffixes, CR LF line ends.
    const ScanResult swapped = Scan("TEMPERATURE=27\r\nV(OUT) T\r\n1MEG 1m\r\n2k 2m\r\n", "V(OUT)", TransientRun());
    ASSERT_TRUE(swapped.ok);
    EXPECT_DOUBLE_EQ(swapped.points.x[1], 2e-3);
    // 1MEG reads as 1e6 while the 1m beside it is milli, the same distinction the unit scales
    // make.
    EXPECT_DOUBLE_EQ(swapped.points.y[0], 1e6);

    // X values that go back clear the ascending mark.
    const ScanResult back = Scan("TEMPERATURE=27\nT V(OUT)\n0 1\n2 2\n1 3\n", "V(OUT)", TransientRun());
    // Falling X is accepted as data; only the flag changes, and the lookup then searches
    // differently.
    ASSERT_TRUE(back.ok);
    EXPECT_FALSE(back.points.ascending);
}

// Builds a table without scanning text. The ascending flag is taken from the caller, not worked
// out from x, so it has to agree with the values. The kind keeps its default, under which lookups
// read the Y column.
CImportTable TableOf(std::vector<double> x, std::vector<double> y, bool ascending = true)
{
    auto points = std::make_shared<CImportPoints>();
    points->x = std::move(x);
    points->y = std::move(y);
    points->ascending = ascending;
    CImportTable table;
    table.points = points;
    return table;
}

TEST(CurveImportLookup, LinearBetweenPointsAndHeldBeyondTheEnds)
{
    CImportTable table = TableOf({0.0, 1.0, 2.0, 4.0}, {0.0, 0.5, 0.8, 0.9});
    struct Case {
        double x;
        double y;
    };
    // Forward, then back (the search restarts), then beyond both ends.
    const Case cases[] = {{0.5, 0.25}, {1.5, 0.65}, {3.0, 0.85}, {4.0, 0.9}, {1.0, 0.5},
                          {0.25, 0.125}, {7.0, 0.9}, {-1.0, 0.0}, {2.0, 0.8}};
    for (const Case& c : cases) {
        // One table serves every row, so whatever search position a lookup leaves behind carries
        // over to the next. The result lands in table.value: x = 3 lies halfway from 2 to 4,
        // giving 0.8 + 0.5 * 0.1 = 0.85.
        LookupImportTable(table, c.x);
        EXPECT_NEAR(table.value.re, c.y, 1e-15) << c.x;
        EXPECT_EQ(table.value.im, 0.0);
    }
    // The X kind reads the X column.
    table.kind = kCurveXCallKind;
    LookupImportTable(table, 1.5);
    EXPECT_NEAR(table.value.re, 1.5, 1e-15);

    // A table without points yields zero instead of failing.
    CImportTable empty;
    LookupImportTable(empty, 1.0);
    EXPECT_EQ(empty.value.re, 0.0);
}

TEST(CurveImportLookup, ANonAscendingCurveFindsTheIntervalThatHoldsX)
{
    // A loop: up from 0 to 2, back to 1.
    CImportTable table = TableOf({0.0, 2.0, 1.0}, {0.0, 4.0, 6.0}, false);
    LookupImportTable(table, 1.0);
    // From 0 to 2 the curve climbs to 4, so X = 1 gives 2. The last point also has X = 1, with Y =
    // 6, but its interval comes later.
    EXPECT_NEAR(table.value.re, 2.0, 1e-15);   // the first interval holding X
    LookupImportTable(table, 1.5);
    // 4 * 1.5 / 2 = 3; the way back from 2 to 1 would have given 5.
    EXPECT_NEAR(table.value.re, 3.0, 1e-15);
    LookupImportTable(table, 3.0);   // beyond every point: the nearest one in X
    // X = 2 is nearest to 3 and has Y = 4. Holding the last stored point, as an ascending curve
    // does, would give 6.
    EXPECT_NEAR(table.value.re, 4.0, 1e-15);
}

TEST(CurveImportLookup, ComplexPointsInterpolateInDecibelsAndDegreesOverLogX)
{
    auto points = std::make_shared<CImportPoints>();
    points->x = {10.0, 1000.0};
    points->y = {1.0, 0.0};
    points->yIm = {0.0, 0.01};   // 0 dB at 0 degrees, then -40 dB at 90 degrees
    points->xIm = {0.0, 0.0};
    CImportTable table;
    table.points = points;
    LookupImportTable(table, 100.0);   // half way in log10 X: -20 dB at 45 degrees
    // -20 dB is 10^(-20/20) = 0.1. Interpolating the real and imaginary parts directly would give
    // a different value.
    const double magnitude = 0.1;
    EXPECT_NEAR(table.value.re, magnitude * std::cos(M_PI / 4), 1e-12);
    EXPECT_NEAR(table.value.im, magnitude * std::sin(M_PI / 4), 1e-12);
}

TEST(CurveImportLookup, SharedPointsOutliveTheTableThatReadThem)
{
    CImportTable first = TableOf({0.0, 1.0}, {0.0, 2.0});
    CImportTable second;
    // Copies the pointer and not the arrays, so both tables now own the same points.
    second.points = first.points;
    first = CImportTable{};   // rebuilt: its arrays are gone, the sharer's are not
    LookupImportTable(second, 0.5);
    EXPECT_NEAR(second.value.re, 1.0, 1e-15);
}


// The optimizer's reading of a table: the heading that names the X column, the unit scales, the
// block entries each point was read under, and the words as the file writes them.
TEST(CurveImportForGoals, ReadsTheFirstTableOfTheColumnWithItsBlock)
{
    // The text carries decoys: a limits section that mentions both frequency and a temperature of
    // 27, and a second table with the same heading under another block. A correct scan takes
    // neither.
    const std::string text =
        "Limits\n"
        "Frequency Range          Log 100K,1\n"
        "Temperature              Linear 27\n"
        "\n"
        "*** TEMPERATURE=50 RUN=2 ***\n"
        "Waveform Values\n"
        "             F     DB(V(OUT))\n"
        "        (MEGHz)           (ms)\n"
        "   1.000000E00  -1.714492E-04\n"
        "-- a rule\n"
        "   2.5          -3.0\n"
        "\n"
        "*** TEMPERATURE=75 ***\n"
        "             F     DB(V(OUT))\n"
        "   9            -9\n";
    const std::vector<std::string> xNames = {"FREQUENCY", "FREQ", "F"};
    // The limits line that names the frequency is no heading: the one before the units is.
    EXPECT_EQ(ScanImportColumns(text, xNames), (std::vector<std::string>{"F", "DB(V(OUT))"}));
    std::vector<CImportCurvePoint> points;
    CImportMessage error;
    // The column is asked for in lower case and still matches the heading. The empty string means
    // that no second swept variable is wanted from the block header.
    ASSERT_TRUE(ScanImportCurve(text, "a.ANO", "db(v(out))", xNames, "", points, error)) << error.id;
    // The blank line ends the table, so the row 9, -9 of the 75 degree block is not added.
    ASSERT_EQ(points.size(), 2u);
    // Points keep the file's own words, and the scale travels beside them unapplied: the first X
    // is the text 1.000000E00 with xScale 1e6.
    EXPECT_EQ(points[0].x, "1.000000E00");
    EXPECT_EQ(points[0].y, "-1.714492E-04");
    EXPECT_EQ(points[1].x, "2.5");
    for (const CImportCurvePoint& point : points) {
        EXPECT_DOUBLE_EQ(point.xScale, 1e6);
        EXPECT_DOUBLE_EQ(point.yScale, 1e-3);
        EXPECT_TRUE(point.hasTemperature);
        EXPECT_DOUBLE_EQ(point.temperature, 50.0);
        EXPECT_EQ(point.runNumber, 2);
        // No variable was named in the call, so no header entry is recorded as a DC value.
        EXPECT_FALSE(point.hasDcValue);
    }
}

TEST(CurveImportForGoals, ADcTableOfTwoVariablesRecordsTheSecondVariablesValue)
{
    // The line of blanks below the heading takes the place of a unit line. It must not be read as
    // the blank line that ends a table, or no points would remain.
    const std::string text =
        "*****************\n"
        "***   IB=4e-05   ***\n"
        "*****************\n"
        "Waveform Values\n"
        "            VCE         IC(Q1)\n"
        "                              \n"
        "    0.000000E00  -3.863541E-05\n"
        "   5.000000E-01   5.008703E-03\n";
    std::vector<CImportCurvePoint> points;
    CImportMessage error;
    ASSERT_TRUE(ScanImportCurve(text, "c.DNO", "IC(Q1)", {"VCE"}, "IB", points, error)) << error.id;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(points[1].hasDcValue);
    // The value comes from the starred IB=4e-05 header and is attached to the points read under
    // it.
    EXPECT_DOUBLE_EQ(points[1].dcValue, 4e-5);
    EXPECT_FALSE(points[1].hasTemperature);
    EXPECT_EQ(points[1].y, "5.008703E-03");
    EXPECT_DOUBLE_EQ(points[1].xScale, 1.0);
}

TEST(CurveImportForGoals, RefusesWhatIsNoTableOfTheColumn)
{
    const struct {
        const char* name;
        const char* text;
        const char* column;
        int id;
        // 0 where the fault concerns the text as a whole; otherwise the line of the offending row,
        // counted from 1.
        int line;
    } cases[] = {
        {"no table", "Some notes\nthat hold no table 1 2\n", "V(OUT)", kMsgImportNoValidData, 0},
        {"another column", "T V(IN)\n0 1\n", "V(OUT)", kMsgImportNoValidData, 0},
        {"no expression", "T V(OUT)\n0 1\n", "", kMsgImportNoValidData, 0},
        {"a line short of the column", "T V(OUT)\n0 1\n1\n", "V(OUT)", kMsgImportMissingColumn, 3},
        {"a word that is no number", "T V(OUT)\n0 one\n", "V(OUT)", kMsgImportBadValue, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CImportCurvePoint> points;
        CImportMessage error;
        EXPECT_FALSE(ScanImportCurve(c.text, "x.TNO", c.column, {"TIME", "T"}, "", points, error));
        EXPECT_EQ(error.id, c.id);
        EXPECT_EQ(error.line, c.line);
        // A failed scan hands back no partial curve: in the two rows-at-fault cases nothing
        // remains, even where the good row 0 1 came first.
        EXPECT_TRUE(points.empty());
        if (c.id == kMsgImportNoValidData) {
            ASSERT_EQ(error.args.size(), 1u);
            EXPECT_EQ(error.args[0], "x.TNO");
        }
    }
}

} // namespace
