/*
 * Checks that tables of typed fields are written to sectioned key=value text and read back without
 * loss. The same table drives both directions: the mode of the CSectionFile decides whether
 * Exchange prints the fields or fills them. When reading, the current section header acts as the
 * cursor: Exchange consumes key lines up to the next header and leaves that header for the caller
 * to dispatch on, and an empty header means the end. AllFields supplies values for the round trip
 * tests, while smaller tables cover odd input, version differences, failed saves and number
 * formats.
 */
#include "support/section_file.h"

#include "../common/temp_dir.h"
#include "support/command_table.h"
#include "support/file_header.h"
#include "support/num_format.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/value_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <strings.h>
#include <vector>

namespace {

struct Pair {
    int a = 0;
    int b = 0;
};

// The FD_CALLBACK routine of the test table: "a/b" both ways.
int PairRoutine(CSectionFile* file, const char* text, void* field)
{
    // When writing, text is the key name and the routine prints the whole line itself. When
    // reading, text is the value after the equals sign.
    auto* pair = static_cast<Pair*>(field);
    if (file->mode == kStreamWrite)
        return file->Printf("%s=%d/%d\n", text, pair->a, pair->b);
    // The number ends at the slash, so "5/-6" gives 5 here and -6 from the part behind it. Without
    // a slash b becomes 0.
    pair->a = LeadingInt(text);
    const char* slash = std::strchr(text, '/');
    pair->b = slash ? LeadingInt(slash + 1) : 0;
    return 0;
}

// Two known ids are enough: any other id, such as 12345, has no name and exercises the fallback.
const CommandRow kCommands[] = {{"FILE_OPEN", 57601}, {"ZOOM_IN", 32800}};

// One variable for every field type of the format.
struct AllFields {
    uint32_t color = 0;
    uint32_t defaultColor = 0;
    uint32_t patternFill = 0;
    uint32_t pictureFill = 0;
    uint32_t plainColorOrFill = 0;
    int onOff = 0;
    WinPlacement placement;
    int yesNo = 0;
    CNumFormat numFormat;
    double tenth = 0;
    double tiny = 0;
    int integer = 0;
    unsigned uinteger = 0;
    FontSpec font;
    PlotLineStyle lineStyle;
    char* str = nullptr;
    std::string cstring;
    int boolean = 0;
    uint8_t bool8 = 0;
    int slope = 0;
    uint8_t byte120 = 0;
    uint8_t byte = 0;
    uint8_t pen = 0;
    WinRect rect;
    int onOffFlag = 0;
    double onOffValues[4] = {};
    // Refers to the two members above in this same object. A member-wise copy would still point
    // into the source object, which is one reason copying is deleted.
    OnOffValuesRef onOffRef{&onOffFlag, onOffValues};
    std::string quoted;
    std::string multiline;
    CNameArray names;
    int justify = 0;
    int formatId = 0;
    DrawStyle draw;
    int spice = kDialectNone;
    int pointStyle = 0;
    int curveStyle = 0;
    char* quotedStr = nullptr;
    uint16_t outputFlags = 0;
    int axes = 0;
    int countAll = 0;
    char* autoText = nullptr;
    int tableLayout = 0;
    int viewMode = 0;
    int dock = 0;
    int intPair[2] = {};
    Pair callback;
    int runState = -1;
    int sweep = 0;
    int transform = 0;
    int xy[2] = {};
    int border = 0;
    int command = 0;
    uint8_t align = 0;
    uint8_t valign = 0;
    int angle = 0;

    AllFields() = default;
    AllFields(const AllFields&) = delete;
    // The three plain char pointers are owned here, whether they were set by str_dup or by reading
    // a file. A second object sharing them would free them twice.
    ~AllFields()
    {
        str_free(&str);
        str_free(&quotedStr);
        str_free(&autoText);
    }

    // The rows hold addresses of this object's members, so a table must not outlive the object.
    // Row order is the order of the lines in the file. A new field type needs a member, a row
    // here, a value in FillWithValues and a comparison in ExpectEqual.
    std::vector<CFieldDesc> Table()
    {
        return {
            {"Color", FD_COLOR, &color},
            {"DefaultColor", FD_COLOR, &defaultColor},
            {"PatternFill", FD_COLOR_OR_FILL, &patternFill},
            {"PictureFill", FD_COLOR_OR_FILL, &pictureFill},
            {"PlainFill", FD_COLOR_OR_FILL, &plainColorOrFill},
            {"Grid", FD_ONOFF, &onOff},
            {"Placement", FD_PLACEMENT, &placement},
            {"Confirm", FD_YESNO, &yesNo},
            {"Format", FD_NUMFORMAT, &numFormat},
            {"Tenth", FD_DOUBLE, &tenth},
            {"Tiny", FD_DOUBLE, &tiny},
            {"Count", FD_INT, &integer},
            {"Mask", FD_UINT, &uinteger},
            {"Values below are written for every type", FD_COMMENT},
            {"Font", FD_FONT, &font},
            {"Curve", FD_LINESPEC, &lineStyle},
            {"Title", FD_STR, &str},
            {"Label", FD_CSTRING, &cstring},
            {"Visible", FD_BOOL, &boolean},
            {"Small", FD_BOOL8, &bool8},
            {"Slope", FD_SLOPE_UNITS, &slope},
            {"Digits", FD_BYTE_1_20, &byte120},
            {"Byte", FD_BYTE, &byte},
            {"Pen", FD_PEN_STYLE, &pen},
            {"Frame", FD_RECT, &rect},
            {"Range", FD_ONOFF_VALUES, &onOffRef},
            {"Quoted", FD_QUOTED, &quoted},
            {"Notes", FD_MULTILINE, &multiline},
            {"Names", FD_NAME_LIST, &names},
            {"Justify", FD_JUSTIFY_ID, &justify},
            {"Kind", FD_FORMAT_ID, &formatId},
            {"Style", FD_FILLSPEC, &draw},
            {"Dialect", FD_SPICE_TYPE, &spice},
            {"Points", FD_POINT_STYLE, &pointStyle},
            {"CurveStyle", FD_CURVE_STYLE, &curveStyle},
            {"Caption", FD_QUOTED_STR, &quotedStr},
            {"Output", FD_OUTPUT_FLAGS, &outputFlags},
            {"Axes", FD_AXES_KIND, &axes},
            {"Cases", FD_COUNT_OR_ALL, &countAll},
            {"AutoScale", FD_AUTO_TEXT, &autoText},
            {"Layout", FD_TABLE_LAYOUT, &tableLayout},
            {"View", FD_VIEW_MODE, &viewMode},
            {"Dock", FD_DOCK_SIDE, &dock},
            {"Size", FD_INT_PAIR, &intPair},
            {"Custom", FD_CALLBACK, &callback, PairRoutine},
            {"Run", FD_RUN_STATE, &runState},
            {"Sweep", FD_SWEEP_METHOD, &sweep},
            {"Transform", FD_TRANSFORM_ID, &transform},
            {"Origin", FD_XY, &xy},
            {"Border", FD_BORDER, &border},
            {"Command", FD_COMMAND, &command},
            {"Align", FD_ALIGN, &align},
            {"VAlign", FD_VALIGN, &valign},
            {"Angle", FD_ANGLE, &angle},
        };
    }

    void FillWithValues()
    {
        // Red sits in the low byte, so 0x00336699 appears in the file as #996633.
        color = 0x00336699;
        defaultColor = kColorDefault;
        FillPatternEntry pattern;
        pattern.kind = kFillKindPattern;
        pattern.style = 3;
        pattern.color1 = 0x0000FF;
        pattern.color2 = 0x00FF00;
        // The field holds an index into the registered patterns, marked by the flag, but the file
        // holds the pattern itself. Reading has to register an equal pattern and arrive at the
        // same index, since ExpectEqual compares the numbers.
        patternFill = static_cast<uint32_t>(RegisterFillPattern(pattern)) | kFillPatternFlag;
        FillPatternEntry picture;
        picture.kind = kFillKindPicture;
        picture.pictureFile = "pictures/board.png";
        picture.pictureMode = kPictureTile;
        pictureFill = static_cast<uint32_t>(RegisterFillPattern(picture)) | kFillPatternFlag;
        plainColorOrFill = 0x00ABCDEF;
        onOff = 1;
        // The length is not part of the written line. The comparison covers the whole struct, so
        // the reader has to set the length itself.
        placement = WinPlacement{kPlacementLength, 2, 1, {-1, -1}, {-8, -31}, {10, 20, 650, 500}};
        yesNo = 1;
        numFormat.Set("4E");
        tenth = 0.1;
        tiny = -1.25e-300;
        integer = -42;
        // Larger than 2147483647, so printing or reading it as a signed int would change it.
        uinteger = 4000000000u;
        font.color = 0x0000FF;
        font.height = -13;
        // The index belongs to the running program's list of faces; the file carries the name,
        // which is looked up again on reading.
        font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Courier New"));
        font.styleBits = 3;
        lineStyle = PlotLineStyle{0x00FF00, 0xFF0000, 2, 1, 1, 2, 3};
        str = str_dup("R1 value");
        cstring = "plain text";
        boolean = 1;
        bool8 = 1;
        slope = 2;
        byte120 = 7;
        byte = 200;
        pen = 9;
        rect = WinRect{1, -2, 300, 400};
        onOffFlag = 1;
        onOffValues[0] = 1.5;
        onOffValues[1] = -2;
        onOffValues[2] = 1e-12;
        // The next double above 3. With fewer than 17 significant digits it would read back as 3.
        onOffValues[3] = 3.0000000000000004;
        quoted = "a \"quoted\" text";
        // The empty middle line must survive; dropping empty lines would join the first and third.
        multiline = "first line\r\n\r\nthird line";
        names.Merge({"R1", "C2", "Out"});
        justify = 1547;
        formatId = 1544;
        draw = DrawStyle{0, 0, 0x0000FF, 0x00FF00, 3, 2, 0, 0, 4};
        spice = 19603;
        // Equal to the initial value, since this style writes no line: a fresh object must already
        // hold what its absence means.
        pointStyle = 0;
        curveStyle = 3;
        quotedStr = str_dup("owned, quoted");
        // Two flags together, written as two words with a comma between them.
        outputFlags = 0x20 | 0x80;
        axes = 2;
        countAll = kCountAll;
        autoText = str_dup("AutoAlways");
        tableLayout = 3;
        viewMode = 28716;
        dock = 1883;
        intPair[0] = -3;
        intPair[1] = 7;
        callback = Pair{5, -6};
        runState = 2;
        sweep = 64;
        transform = 1655;
        xy[0] = 12;
        xy[1] = -4;
        border = 2;
        command = 32800;
        align = 1;
        valign = 1;
        angle = 270;
    }
};

// Compares field by field and exactly, doubles included, so a failure names the field. Owned
// strings are compared by content because both objects hold their own copies.
void ExpectEqual(const AllFields& a, const AllFields& b)
{
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.defaultColor, b.defaultColor);
    EXPECT_EQ(a.patternFill, b.patternFill);
    EXPECT_EQ(a.pictureFill, b.pictureFill);
    EXPECT_EQ(a.plainColorOrFill, b.plainColorOrFill);
    EXPECT_EQ(a.onOff, b.onOff);
    EXPECT_EQ(std::memcmp(&a.placement, &b.placement, sizeof a.placement), 0);
    EXPECT_EQ(a.yesNo, b.yesNo);
    EXPECT_STREQ(a.numFormat.text, b.numFormat.text);
    EXPECT_EQ(a.numFormat.digits, b.numFormat.digits);
    EXPECT_EQ(a.numFormat.letter, b.numFormat.letter);
    EXPECT_EQ(a.tenth, b.tenth);  // 17 digits read back exactly
    EXPECT_EQ(a.tiny, b.tiny);
    EXPECT_EQ(a.integer, b.integer);
    EXPECT_EQ(a.uinteger, b.uinteger);
    EXPECT_EQ(a.font.color, b.font.color);
    EXPECT_EQ(a.font.height, b.font.height);
    EXPECT_EQ(a.font.faceIndex, b.font.faceIndex);
    EXPECT_EQ(a.font.styleBits, b.font.styleBits);
    EXPECT_EQ(a.lineStyle, b.lineStyle);
    EXPECT_STREQ(a.str, b.str);
    EXPECT_EQ(a.cstring, b.cstring);
    EXPECT_EQ(a.boolean, b.boolean);
    EXPECT_EQ(a.bool8, b.bool8);
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.byte120, b.byte120);
    EXPECT_EQ(a.byte, b.byte);
    EXPECT_EQ(a.pen, b.pen);
    EXPECT_EQ(std::memcmp(&a.rect, &b.rect, sizeof a.rect), 0);
    EXPECT_EQ(a.onOffFlag, b.onOffFlag);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.onOffValues[i], b.onOffValues[i]) << i;
    EXPECT_EQ(a.quoted, b.quoted);
    EXPECT_EQ(a.multiline, b.multiline);
    EXPECT_EQ(a.names.Names(), b.names.Names());
    EXPECT_EQ(a.justify, b.justify);
    EXPECT_EQ(a.formatId, b.formatId);
    EXPECT_EQ(a.draw, b.draw);
    EXPECT_EQ(a.spice, b.spice);
    EXPECT_EQ(a.pointStyle, b.pointStyle);
    EXPECT_EQ(a.curveStyle, b.curveStyle);
    EXPECT_STREQ(a.quotedStr, b.quotedStr);
    EXPECT_EQ(a.outputFlags, b.outputFlags);
    EXPECT_EQ(a.axes, b.axes);
    EXPECT_EQ(a.countAll, b.countAll);
    EXPECT_STREQ(a.autoText, b.autoText);
    EXPECT_EQ(a.tableLayout, b.tableLayout);
    EXPECT_EQ(a.viewMode, b.viewMode);
    EXPECT_EQ(a.dock, b.dock);
    EXPECT_EQ(a.intPair[0], b.intPair[0]);
    EXPECT_EQ(a.intPair[1], b.intPair[1]);
    EXPECT_EQ(a.callback.a, b.callback.a);
    EXPECT_EQ(a.callback.b, b.callback.b);
    EXPECT_EQ(a.runState, b.runState);
    EXPECT_EQ(a.sweep, b.sweep);
    EXPECT_EQ(a.transform, b.transform);
    EXPECT_EQ(a.xy[0], b.xy[0]);
    EXPECT_EQ(a.xy[1], b.xy[1]);
    EXPECT_EQ(a.border, b.border);
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.align, b.align);
    EXPECT_EQ(a.valign, b.valign);
    EXPECT_EQ(a.angle, b.angle);
}

constexpr uint32_t kTestVersion = MakeVersion(11, 0);

// Writes a file with a header section and the "Values" section of v.
void WriteAll(const std::string& path, AllFields& v, int oneLine)
{
    CSectionFile out;
    // Has to be set before the fields are written, because some field types choose their text by
    // version.
    out.version = kTestVersion;
    out.oneLine = oneLine;
    ASSERT_EQ(out.OpenOutput(path.c_str()), 0);
    out.WriteSection("Main");
    out.WriteHeader("TST", out.version);
    std::vector<CFieldDesc> table = v.Table();
    // Given a name, Exchange writes the section header as well as the fields.
    EXPECT_EQ(out.Exchange("Values", table.data(), static_cast<int>(table.size())), 0);
    // A section behind the values lets ReadAll prove that reading them stopped at the right place.
    out.WriteSection("After");
    out.WriteInt("Last", 1);
    ASSERT_EQ(out.Close(), 0);
}

// Reads the file as an owner does: header, then dispatch on the section headers.
void ReadAll(const std::string& path, AllFields& v, int oneLine, bool wholeFile)
{
    CSectionFile in;
    in.oneLine = oneLine;
    // Both ways of opening the file must deliver the same lines, so the callers run each of them.
    ASSERT_EQ(wholeFile ? in.OpenSource(path.c_str(), kRangeWholeFile) : in.OpenInput(path.c_str()), 0);
    // The first line is a header, not a key line. The call stores it in in.header, which has to be
    // filled before ReadHeader.
    in.IsKeyLine();
    ASSERT_STREQ(in.header, "[Main]");
    ASSERT_EQ(in.ReadHeader("TST", &in.version), 0);
    EXPECT_EQ(in.version, kTestVersion);
    int last = 0;
    in.SkipSection();
    // Both Exchange and SkipSection move on to the next header, so the loop advances in each
    // branch. At the end of the file the header is empty and the loop ends.
    while (in.header[0]) {
        if (strcasecmp(in.header, "[Values]") == 0) {
            // The section header has already been read, so Exchange gets no name and starts with
            // the key lines below it.
            std::vector<CFieldDesc> table = v.Table();
            ASSERT_EQ(in.Exchange(nullptr, table.data(), static_cast<int>(table.size())), 0);
        } else if (strcasecmp(in.header, "[After]") == 0) {
            CFieldDesc table[] = {{"Last", FD_INT, &last}};
            ASSERT_EQ(in.Exchange(nullptr, table, 1), 0);
        } else {
            in.SkipSection();
        }
    }
    // Stays 0 if the values section swallowed the lines of the section behind it.
    EXPECT_EQ(last, 1);
    EXPECT_EQ(in.Close(), 0);
}

// A line feed at the very start has no carriage return before it and fails, as does an empty text
// or a last line without an end.
bool EveryLineEndsInCrLf(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    return !bytes.empty() && bytes.back() == '\n';
}

// The command table is global state, set before each test and removed afterwards so that it does
// not leak into other tests. The array has static storage and outlives both calls.
class SectionFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetCommandTable(kCommands, 2); }
    void TearDown() override { SetCommandTable(nullptr, 0); }
    TempDir dir;
};

} // namespace

TEST_F(SectionFileTest, TheTestTableHoldsEveryFieldType)
{
    AllFields v;
    std::set<uint32_t> types;
    // Rows that name no first line or letter must get the defaults 1 and 0.
    for (const CFieldDesc& row : v.Table()) {
        types.insert(row.type);
        EXPECT_EQ(row.firstLine, 1);
        EXPECT_EQ(row.firstLetter, 0);
    }
    // The 54 rows share 50 types: colours appear twice, fills three times and doubles twice. The
    // set is sorted, so its ends are the lowest and highest type codes.
    EXPECT_EQ(types.size(), 50u);
    EXPECT_EQ(*types.begin(), FD_COLOR);
    EXPECT_EQ(*types.rbegin(), FD_ANGLE);
}

TEST_F(SectionFileTest, EveryFieldTypeReadsBackEqualAndRewritesTheSameBytes)
{
    for (int oneLine : {0, 1}) {
        for (bool wholeFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << "oneLine " << oneLine << " wholeFile " << wholeFile);
            AllFields written;
            written.FillWithValues();
            WriteAll(dir / "all.dat", written, oneLine);
            const std::string bytes = ReadBytes(dir / "all.dat");
            EXPECT_TRUE(EveryLineEndsInCrLf(bytes));

            // A fresh object, so a field that was never read still has its initial value and
            // differs from the written one.
            AllFields read;
            ReadAll(dir / "all.dat", read, oneLine, wholeFile);
            ExpectEqual(written, read);

            // Writing what was read must give the same bytes. This also catches differences in
            // spacing or order that a comparison of values cannot see.
            WriteAll(dir / "again.dat", read, oneLine);
            EXPECT_EQ(ReadBytes(dir / "again.dat"), bytes);
        }
    }
}

TEST_F(SectionFileTest, ValuesAreWrittenInTheirTextForms)
{
    AllFields v;
    v.FillWithValues();
    WriteAll(dir / "all.dat", v, 0);
    const std::string bytes = ReadBytes(dir / "all.dat");
    // Most entries start and end with a line break, so they match whole lines and not the tail of
    // a longer key or value. Entries covering several lines also fix the order and the blank line
    // between sections.
    const char* const lines[] = {
        "[Main]\r\nFileType=TST\r\nVersion=11.00\r\nProgram=Ondrix\r\n\r\n[Values]\r\n",
        "\r\nColor=#996633\r\n",
        "\r\nDefaultColor=218103808\r\n",
        "\r\nPatternFill=3,#00FF00,#FF0000\r\n",
        "\r\nPictureFill=\"pictures/board.png\",Tile\r\n",
        "\r\nPlacement=2,1, -1,-1, -8,-31, 10,20,650,500\r\n",
        "\r\nFormat=4E\r\n",
        "\r\nTenth=0.10000000000000001\r\n",
        "\r\n;Values below are written for every type\r\n",
        "\r\nFont=Height=-13,FStyle=3,Color=#FF0000,Name=Courier New\r\n",
        "\r\nCurve=Line=#0000FF,Text=#00FF00,LineWidth=2,LinePattern=DashDot,Rainbow=Yes,DPS=Filled Bubbles,CS=Data Only\r\n",
        "\r\nPen=DashDotDot6\r\n",
        "\r\nRange=On,1.5,-2,9.9999999999999998e-13,3.0000000000000004\r\n",
        "\r\nQuoted=\"a \"quoted\" text\"\r\n",
        "\r\nNotes=\"first line\"\r\nNotes=\"\"\r\nNotes=\"third line\"\r\n",
        "\r\nNames=\"R1\",\"C2\",\"Out\"\r\n",
        "\r\nStyle=Color=#FF0000,Fill=#00FF00,Width=3,Pattern=Dot,FillPattern=Cross\r\n",
        "\r\nDialect=SPICE3\r\n",
        "\r\nOutput=OUTPUT,LINEARY\r\n",
        "\r\nCases=All\r\n",
        "\r\nLayout=\"Vertical X,Y Pairs\"\r\n",
        "\r\nCustom=5/-6\r\n",
        "\r\nOrigin=12,-4\r\n",
        "\r\nCommand=ZOOM_IN\r\n",
        "\r\nAngle=270\r\n\r\n[After]\r\nLast=1\r\n",
    };
    for (const char* line : lines)
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    // Solid pens, the default point style and a zero switch write nothing.
    AllFields empty;
    WriteAll(dir / "empty.dat", empty, 0);
    const std::string none = ReadBytes(dir / "empty.dat");
    // The leading line feed ties each key to the start of a line, so the same letters inside a
    // value do not count.
    for (const char* key : {"\nPen", "\nRange", "\nPlacement", "\nDialect", "\nLayout", "\nView"})
        EXPECT_EQ(none.find(key), std::string::npos) << key;
    EXPECT_NE(none.find("\r\nTitle\r\n"), std::string::npos);      // a null text: the key alone
    // An id of 0 and a default draw style have no text either: the key stands without an equals
    // sign.
    EXPECT_NE(none.find("\r\nJustify\r\n"), std::string::npos);
    EXPECT_NE(none.find("\r\nStyle\r\n"), std::string::npos);
}

TEST_F(SectionFileTest, MultiLineTextsInBothForms)
{
    struct Case {
        const char* what;
        int oneLine;
        uint32_t type;
        std::string text;
        std::string lines;  // what the file holds after the section header
        std::string readBack;
    };
    const std::string three = "first\r\n\r\nthird";
    // In the blank-line cases the two CR LF pairs become four blanks, one for each character. The
    // literal with byte 254 before the b is split in two because b is a hex digit and would
    // otherwise join the escape.
    const Case cases[] = {
        {"repeated key", 0, FD_MULTILINE, three, "Notes=\"first\"\r\nNotes=\"\"\r\nNotes=\"third\"\r\n", three},
        {"byte 254", 1, FD_MULTILINE, three, "Notes=\"first\xFE\xFEthird\"\r\n", three},
        {"trailing break adds no line", 0, FD_MULTILINE, "a\r\nb\r\n", "Notes=\"a\"\r\nNotes=\"b\"\r\n", "a\r\nb"},
        {"LF only texts keep their lines", 0, FD_MULTILINE, "a\nb", "Notes=\"a\"\r\nNotes=\"b\"\r\n", "a\r\nb"},
        {"LF only texts keep their lines on one line", 1, FD_MULTILINE, "a\nb", "Notes=\"a\xFE" "b\"\r\n", "a\r\nb"},
        {"quoted value is one line of blanks", 0, FD_QUOTED, three, "Notes=\"first    third\"\r\n", "first    third"},
        {"plain value is one line of blanks", 0, FD_CSTRING, three, "Notes=first    third\r\n", "first    third"},
    };
    for (const Case& c : cases) {
        std::string value = c.text;
        {
            // The writer is closed and leaves this scope before the file is opened for reading.
            CSectionFile out;
            out.oneLine = c.oneLine;
            ASSERT_EQ(out.OpenOutput((dir / "m.dat").c_str()), 0);
            CFieldDesc table[] = {{"Notes", c.type, &value}};
            out.Exchange("Text", table, 1);
            ASSERT_EQ(out.Close(), 0);
        }
        EXPECT_EQ(ReadBytes(dir / "m.dat"), "[Text]\r\n" + c.lines) << c.what;

        // Repeated keys add lines to the text, so the old content shows whether the first line
        // replaces it instead of being appended to it.
        std::string readBack = "previous";
        CSectionFile in;
        in.oneLine = c.oneLine;
        ASSERT_EQ(in.OpenInput((dir / "m.dat").c_str()), 0);
        EXPECT_EQ(in.IsKeyLine(), 0);
        CFieldDesc table[] = {{"Notes", c.type, &readBack}};
        EXPECT_EQ(in.Exchange(nullptr, table, 1), 0);
        EXPECT_EQ(readBack, c.readBack) << c.what;
    }
}

TEST_F(SectionFileTest, OlderFileWithByte254Lines)
{
    CSectionFile in;
    ASSERT_EQ(in.OpenInput(DataFile("legacy_oneline.dat").c_str()), 0);
    in.IsKeyLine();
    ASSERT_EQ(in.ReadHeader("CIR", &in.version), 0);
    // The line form depends on the version in the file, so it can be set only after ReadHeader and
    // must be set before the text is read. Files up to 10.00 use byte 254, while a file of 11.00
    // would repeat the key.
    in.oneLine = in.version <= MakeVersion(10, 0);
    in.SkipSection();
    ASSERT_STREQ(in.header, "[Notes]");
    std::string text;
    std::string title;
    CFieldDesc table[] = {{"Text", FD_MULTILINE, &text}, {"Title", FD_QUOTED, &title}};
    EXPECT_EQ(in.Exchange(nullptr, table, 2), 0);
    EXPECT_EQ(text, "first\r\n\r\nthird");
    EXPECT_EQ(title, "Amplifier");
    // The section was the last one, so reading its fields ended at the end of the file.
    EXPECT_STREQ(in.header, "");
}

TEST_F(SectionFileTest, KeyLinesAreReadWithoutRegardToCaseAndBlanks)
{
    struct Case {
        const char* what;
        std::string lines;
        int width;
        std::string name;
    };
    // The zero byte case passes the length 36 because a plain literal would end at that byte. The
    // rest of its line, "[Other]", is dropped and not taken as a header, so Width=5 on the next
    // line still belongs to Shape.
    const Case cases[] = {
        {"as written", "[Shape]\nWidth=5\nName=Box\n", 5, "Box"},
        {"case and blanks", "[SHAPE]\n   wIDTH   =   5   \n name=  Box  \n", 5, "Box"},
        {"key alone", "[shape]\nWidth=5\nName\n", 5, ""},
        {"empty value", "[shape]\nName=\n", -1, ""},
        {"comment assigns nothing", "[Shape]\n;Width=5\n;Name=Box\n", -1, "unchanged"},
        {"other order, unknown keys, blank lines", "[Shape]\n\nExtra=1\n   \nName=Box\nWidth=5\n", 5, "Box"},
        {"CR LF ends", "[Shape]\r\nWidth=5\r\nName=Box\r\n", 5, "Box"},
        {"CR at the end ends the line", "[Shape]\r\nName=Box\r", -1, "Box"},
        // A lone CR reads as a blank: kept, it would be written back as a line break or a blank.
        {"lone CR inside", "[Shape]\r\nName=B\rox\r\n", -1, "B ox"},
        {"lone CR at the end", "[Shape]\r\nName=Box\r\r\n", -1, "Box"},
        {"line of a lone CR", "[Shape]\r\n\r\r\nName=Box\r\n", -1, "Box"},
        {"zero byte ends the text", std::string("[Shape]\r\nName=Box\0[Other]\r\nWidth=5\r\n", 36), 5, "Box"},
        {"tab is not a blank", "[Shape]\nName=Box\t\n", -1, "Box\t"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "k.dat", c.lines);
        CSectionFile in;
        ASSERT_EQ(in.OpenInput((dir / "k.dat").c_str()), 0);
        in.IsKeyLine();
        EXPECT_EQ(strcasecmp(in.header, "[Shape]"), 0) << c.what;
        // The starting values tell a key that was absent, or stood in a comment, from one with an
        // empty value, which sets the name to an empty text.
        int width = -1;
        std::string name = "unchanged";
        CFieldDesc table[] = {{"Width", FD_INT, &width}, {"Name", FD_CSTRING, &name}};
        EXPECT_EQ(in.Exchange(nullptr, table, 2), 0);
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }
}

// A file cut after the CR of its last line end: that CR is no key line of its own (written back,
// such a line would read as an empty one).
TEST_F(SectionFileTest, ACrThatEndsTheFileIsNoKeyLine)
{
    WriteBytes(dir / "cr.dat", "[Shape]\r\nName=Box\r\n\r");
    CSectionFile in;
    ASSERT_EQ(in.OpenInput((dir / "cr.dat").c_str()), 0);
    EXPECT_FALSE(in.IsKeyLine());   // the header
    EXPECT_TRUE(in.IsKeyLine());
    EXPECT_STREQ(in.curLine, "Name=Box");
    // False stands for a header and for the end of the text alike; the status of 0 below shows
    // that this end is no error.
    EXPECT_FALSE(in.IsKeyLine());
    EXPECT_EQ(in.status, 0);
}

TEST_F(SectionFileTest, ReadingStopsAtTheNextHeaderAndTakesLongLinesWhole)
{
    const std::string longValue(1500, 'v');
    // Both sections use the same key, so reading past the second header would leave "short" in the
    // first result.
    WriteBytes(dir / "s.dat", "[A]\nLong=" + longValue + "\n[B]\nLong=short\n");
    CSectionFile in;
    ASSERT_EQ(in.OpenInput((dir / "s.dat").c_str()), 0);
    in.IsKeyLine();
    std::string value;
    CFieldDesc a[] = {{"Long", FD_CSTRING, &value}};
    EXPECT_EQ(in.Exchange(nullptr, a, 1), 0);
    EXPECT_EQ(value, longValue);
    EXPECT_STREQ(in.header, "[B]");
    // No IsKeyLine call is needed here: the previous Exchange has already read the header of this
    // section.
    CFieldDesc b[] = {{"Long", FD_CSTRING, &value}};
    EXPECT_EQ(in.Exchange(nullptr, b, 1), 0);
    EXPECT_EQ(value, "short");
    EXPECT_STREQ(in.header, "");
    EXPECT_EQ(in.Close(), 0);
}

TEST_F(SectionFileTest, ReadConversionsOfSingleValues)
{
    struct Case {
        uint32_t type;
        const char* text;
        int expected;
    };
    // A byte keeps the low eight bits, 260 - 256 = 4. For the range 1 to 20 that cut comes before
    // the limits, so 260 gives 4 while 25 gives 20. A number too large for an int is held at
    // 2147483647, and text without a leading number reads as 0.
    const Case cases[] = {
        {FD_BYTE_1_20, "0", 1},      {FD_BYTE_1_20, "25", 20},    {FD_BYTE_1_20, "260", 4},
        {FD_BYTE, "260", 4},         {FD_ANGLE, "-450", 90},      {FD_ANGLE, "720", 0},
        {FD_COUNT_OR_ALL, "all", kCountAll}, {FD_COUNT_OR_ALL, "12", 12},
        {FD_COMMAND, "CURRENT_MODE", -1}, {FD_COMMAND, "file_open", 57601},
        {FD_DOCK_SIDE, "float", 1884}, {FD_DOCK_SIDE, "nowhere", 1880},
        {FD_BORDER, "true", 1},      {FD_BORDER, "One", 2},       {FD_BORDER, "x", 0},
        {FD_SWEEP_METHOD, "log", 1}, {FD_TRANSFORM_ID, "anything", 1654},
        {FD_POINT_STYLE, "other", 3}, {FD_CURVE_STYLE, "arrow", 3},
        {FD_SPICE_TYPE, "pspice", kDialectPSpice}, {FD_SPICE_TYPE, "unknown", 77},
        {FD_JUSTIFY_ID, "center", 1546}, {FD_JUSTIFY_ID, "middle", 77},
        {FD_RUN_STATE, "dontrun", 2}, {FD_RUN_STATE, "sometimes", 77},
        {FD_INT, "12abc", 12},       {FD_INT, "abc", 0},          {FD_INT, "99999999999", 2147483647},
        {FD_ONOFF, "ON", 1},         {FD_YESNO, "yes", 1},        {FD_BOOL, "TRUE", 1}, {FD_BOOL, "1", 0},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "v.dat", std::string("[V]\nKey=") + c.text + "\n");
        CSectionFile in;
        ASSERT_EQ(in.OpenInput((dir / "v.dat").c_str()), 0);
        in.IsKeyLine();
        // 77 shows an untouched field. An unknown word leaves a dialect, justify or run state as
        // it was, whereas docking sides, point styles and transforms fall back to a fixed value.
        int intValue = 77;
        uint8_t byteValue = 77;
        const bool isByte = c.type == FD_BYTE || c.type == FD_BYTE_1_20;
        // The pointer has to match the width of the type, since the table carries it untyped:
        // writing an int through the address of a byte would overrun it. The key in capitals also
        // matches "Key" in the file.
        CFieldDesc table[] = {{"KEY", c.type, isByte ? static_cast<void*>(&byteValue) : &intValue}};
        in.Exchange(nullptr, table, 1);
        EXPECT_EQ(isByte ? byteValue : intValue, c.expected) << c.type << " " << c.text;
    }
}

TEST_F(SectionFileTest, VersionGatedWriters)
{
    struct Case {
        uint32_t version;
        uint32_t type;
        int intValue;
        const char* text;
        const char* line;
    };
    // Older versions get words they know: "All" starts with 7.0 and is 0 in 6.0, while
    // "AutoAlways" and the numbered pen names appear in 8.0. A command id without a name is
    // written as CURRENT_MODE, which reads back as -1, so the id itself is lost.
    const Case cases[] = {
        {MakeVersion(7, 0), FD_COUNT_OR_ALL, kCountAll, nullptr, "K=All\n"},
        {MakeVersion(6, 0), FD_COUNT_OR_ALL, kCountAll, nullptr, "K=0\n"},
        {MakeVersion(7, 99), FD_AUTO_TEXT, 0, "autoalways", "K=Auto\n"},
        {MakeVersion(8, 0), FD_AUTO_TEXT, 0, "AutoAlways", "K=AutoAlways\n"},
        {MakeVersion(7, 0), FD_PEN_STYLE, 7, nullptr, "K=Dot\n"},
        {MakeVersion(8, 0), FD_PEN_STYLE, 7, nullptr, "K=Dot6\n"},
        {MakeVersion(11, 0), FD_COMMAND, 12345, nullptr, "K=CURRENT_MODE\n"},
        {MakeVersion(11, 0), FD_COMMAND, -1, nullptr, "K=CURRENT_MODE\n"},
    };
    for (const Case& c : cases) {
        int intValue = c.intValue;
        uint8_t byteValue = static_cast<uint8_t>(c.intValue);
        char* text = c.text ? str_dup(c.text) : nullptr;
        // For text the field is the address of the char pointer, not the pointer itself.
        void* field = c.type == FD_PEN_STYLE ? static_cast<void*>(&byteValue)
                                             : (c.type == FD_AUTO_TEXT ? static_cast<void*>(&text) : &intValue);
        CFieldDesc table[] = {{"K", c.type, field}};
        std::string out;
        CSectionFile f;
        f.OpenString(&out);
        f.version = c.version;
        // Writes just the rows, without a section header, so the output is a single line.
        f.WriteFields(table, 1);
        EXPECT_EQ(out, c.line);
        str_free(&text);
    }
}

TEST_F(SectionFileTest, SectionSeparatorDependsOnThePosition)
{
    std::string out;
    CSectionFile f;
    f.OpenString(&out);
    // Nothing has been written yet, so no blank line precedes this header; the second section gets
    // one. Text written to a string ends its lines in LF, not in CR LF as in files.
    f.WriteSection("First");
    f.WriteKey("A", "1", 0);
    f.WriteSection("Second");
    f.WriteIndexed("PEN", 12, "Dash");
    f.WriteIndexedBool("SHOW", 0, 1);
    const int point[2] = {3, -4};
    f.WritePoint("At", point);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(out, "[First]\nA=1\n\n[Second]\nPEN[12]=Dash\nSHOW[0]=True\nAt=3,-4\n");
}

TEST_F(SectionFileTest, AFailedSaveLeavesTheOldFile)
{
    const std::string path = dir / "tool.dat";
    WriteBytes(path, "[Tool]\r\nWidth=1\r\n");
    int width = 2;
    CFieldDesc table[] = {{"Width", FD_INT, &width}};
    CSectionFile out;
    ASSERT_EQ(out.OpenOutput(path.c_str()), 0);
    out.Exchange("Tool", table, 1);
    // Records the failure after the new section has been written. Close has to return it and keep
    // the new text away from the path, so until then the output must not replace the old file.
    out.RecordFailure(kStatusNoSpace);
    EXPECT_EQ(out.Close(), kStatusNoSpace);
    EXPECT_EQ(ReadBytes(path), "[Tool]\r\nWidth=1\r\n");
}

TEST(NumFormat, SetNormalisesTheText)
{
    struct Case {
        const char* text;
        const char* stored;
        int changed;
        int digits;
        char letter;
    };
    // The whole number is read before the limit of 16 applies, so "1234" becomes 16 and not 12. A
    // missing or negative count becomes 3. The stored text keeps a small letter, "3e", while the
    // letter field holds the capital.
    const Case cases[] = {
        {"3E", "3E", 0, 3, 'E'}, {"16F", "16F", 0, 16, 'F'}, {"4", "4", 0, 4, 0},    {"6G", "6G", 0, 6, 'G'},
        {"20G", "16G", 1, 16, 'G'}, {"", "3", 0, 3, 0},      {"e", "3e", 1, 3, 'E'}, {"3 E", "3E", 1, 3, 'E'},
        {"-5", "3", 1, 3, 0},    {"12x", "12", 1, 12, 0},   {"4Ex", "4E", 1, 4, 'E'}, {"1234", "16", 1, 16, 0},
    };
    for (const Case& c : cases) {
        CNumFormat f;
        // The result is 1 when the stored text differs from the given one, except for an empty
        // text, which becomes "3" and still returns 0.
        EXPECT_EQ(f.Set(c.text), c.changed) << c.text;
        EXPECT_STREQ(f.text, c.stored) << c.text;
        EXPECT_EQ(f.digits, c.digits) << c.text;
        EXPECT_EQ(f.letter, c.letter) << c.text;
    }
}
