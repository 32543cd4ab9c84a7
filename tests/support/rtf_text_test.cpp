#include "support/rtf_text.h"

#include "platform/draw_styles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace rtf_text_test {

CRichFormat Format(uint8_t style, int8_t script = kScriptNone, int16_t halfPoints = 0, const char* face = "",
                   uint32_t color = kColorNone, uint32_t highlight = kColorNone)
{
    CRichFormat format;
    format.style = style;
    format.script = script;
    format.halfPoints = halfPoints;
    format.face = face;
    format.color = color;
    format.highlight = highlight;
    return format;
}

CRichText Parsed(const std::string& rtf)
{
    CRichText rich;
    std::string error;
    EXPECT_TRUE(ParseRtf(rtf, rich, &error)) << rtf << ": " << error;
    return rich;
}

// Every format the program writes is read back as it was, text and runs alike.
TEST(RtfText, WrittenRunsReadBackUnchanged)
{
    CRichText rich;
    rich.baseFace = "Arial";
    rich.Append(Format(0), "Gain ");
    rich.Append(Format(kFontBold), "bold");
    rich.Append(Format(kFontItalic | kFontUnderline, kScriptNone, 24, "Courier New"), " it{a}\\b");
    rich.Append(Format(kFontStrikeOut, kScriptSuper, 0, "", 0x0000FF), "2");
    rich.Append(Format(0, kScriptSub, 0, "", kColorNone, 0x00FFFF), "out");
    rich.Append(Format(0), "\nline two\t\u00B5A \u20AC \U0001D11E");
    const std::string rtf = WriteRtf(rich);
    const CRichText back = Parsed(rtf);
    ASSERT_EQ(back.runs.size(), rich.runs.size()) << rtf;
    for (size_t i = 0; i < rich.runs.size(); ++i) {
        EXPECT_EQ(back.runs[i].text, rich.runs[i].text) << i;
        EXPECT_TRUE(back.runs[i].format == rich.runs[i].format) << i;
    }
    EXPECT_EQ(back.baseFace, "Arial");
    EXPECT_EQ(WriteRtf(back), rtf);   // a second round gives the same bytes
}

// RTF as other programs write it: tables with inner groups, \'hh, \u with its replacement,
// toggles with 0, \plain, skipped destinations.
TEST(RtfText, ReadsForeignRtf)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
        "{\\f1\\froman Times New Roman;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 A\\b B\\b0 C\\i\\f1 D\\plain E"
        "\\cf1 F\\cf2\\highlight1 G\\cf0\\highlight0 H\\'b5\\u8364?x\\super 2\\nosupersub\\par\r\n"
        "{\\ul u}\\strike s\\strike0\\~\\{\\}\\\\}";
    const CRichText rich = Parsed(rtf);
    EXPECT_EQ(rich.PlainText(), "ABCDEFGH\u00B5\u20ACx2\nus\u00A0{}\\");
    EXPECT_EQ(rich.baseFace, "Arial");
    struct CExpected {
        const char* text;
        uint8_t style;
        int16_t halfPoints;
        const char* face;
        uint32_t color;
        uint32_t highlight;
        int8_t script;
    };
    const CExpected expected[] = {
        {"A", 0, 20, "", kColorNone, kColorNone, kScriptNone},
        {"B", kFontBold, 20, "", kColorNone, kColorNone, kScriptNone},
        {"C", 0, 20, "", kColorNone, kColorNone, kScriptNone},
        {"D", kFontItalic, 20, "Times New Roman", kColorNone, kColorNone, kScriptNone},
        {"E", 0, 0, "", kColorNone, kColorNone, kScriptNone},
        {"F", 0, 0, "", 0x0000FF, kColorNone, kScriptNone},
        {"G", 0, 0, "", 0xFF0000, 0x0000FF, kScriptNone},
        {"H\u00B5\u20ACx", 0, 0, "", kColorNone, kColorNone, kScriptNone},
        {"2", 0, 0, "", kColorNone, kColorNone, kScriptSuper},
        {"\n", 0, 0, "", kColorNone, kColorNone, kScriptNone},
        {"u", kFontUnderline, 0, "", kColorNone, kColorNone, kScriptNone},
        {"s", kFontStrikeOut, 0, "", kColorNone, kColorNone, kScriptNone},
        {"\u00A0{}\\", 0, 0, "", kColorNone, kColorNone, kScriptNone},
    };
    ASSERT_EQ(rich.runs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CRichFormat& f = rich.runs[i].format;
        EXPECT_EQ(rich.runs[i].text, expected[i].text) << i;
        EXPECT_EQ(f.style, expected[i].style) << i;
        EXPECT_EQ(f.halfPoints, expected[i].halfPoints) << i;
        EXPECT_EQ(f.face, expected[i].face) << i;
        EXPECT_EQ(f.color, expected[i].color) << i;
        EXPECT_EQ(f.highlight, expected[i].highlight) << i;
        EXPECT_EQ(f.script, expected[i].script) << i;
    }
}

// Malformed texts are refused as a whole (the caller shows the plain text), and nothing crashes.
TEST(RtfText, MalformedTextsAreRefused)
{
    const char* const malformed[] = {
        "",
        "plain text",
        "{\\rtf1 unclosed group",
        "{\\rtf1 {\\b nested but not closed}",
        "{\\rtf1 bad hex \\'zz}",
        "{\\rtf1 short hex \\'4",
        "{\\rtf1 backslash at the end \\",
        "{\\rtf1 \\fs99999999999 number too long}",
        "{\\rtf1 \\u without number}",
        "{\\rtf1 \\b- minus alone}",
    };
    for (const char* text : malformed) {
        CRichText rich;
        rich.Append(Format(0), "stale");
        std::string error;
        EXPECT_FALSE(ParseRtf(text, rich, &error)) << text;
        EXPECT_TRUE(rich.runs.empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Groups nested deeper than any real text: refused, not a stack overflow.
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        deep += '{';
    CRichText rich;
    EXPECT_FALSE(ParseRtf(deep, rich));
    // A closing brace too many ends the text at its outer group; what follows is not read.
    EXPECT_EQ(Parsed("{\\rtf1 a}b}").PlainText(), "a");
}

// Sizes out of range are held to the largest size; a size of 0 is the text's own size.
TEST(RtfText, HugeSizesAreHeldToTheLargest)
{
    const struct {
        const char* rtf;
        int halfPoints;
    } cases[] = {
        {"{\\rtf1\\fs999999 x}", kRtfMaxHalfPoints},
        {"{\\rtf1\\fs3277 x}", kRtfMaxHalfPoints},
        {"{\\rtf1\\fs3276 x}", 3276},
        {"{\\rtf1\\fs-40 x}", 0},
        {"{\\rtf1\\fs24 x}", 24},
    };
    for (const auto& c : cases) {
        const CRichText rich = Parsed(c.rtf);
        ASSERT_EQ(rich.runs.size(), 1u) << c.rtf;
        EXPECT_EQ(rich.runs[0].format.halfPoints, c.halfPoints) << c.rtf;
    }
}

// The counting rule of going back to plain text: a style stays when more characters have it than
// have not.
TEST(RtfText, DominantStylesCountCharacters)
{
    const struct {
        const char* name;
        std::vector<CRichRun> runs;
        uint8_t expected;
    } cases[] = {
        {"two of three bold", {{Format(kFontBold), "ab"}, {Format(0), "c"}}, kFontBold},
        {"half bold", {{Format(kFontBold), "ab"}, {Format(0), "cd"}}, 0},
        {"one of three italic", {{Format(kFontItalic), "a"}, {Format(0), "bc"}}, 0},
        {"all four on most",
         {{Format(kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut), "abc"}, {Format(kFontBold), "d"}},
         kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut},
        {"characters, not bytes", {{Format(kFontBold), "\u20AC\u20AC"}, {Format(0), "abc"}}, 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases) {
        CRichText rich;
        rich.runs = c.runs;
        EXPECT_EQ(DominantStyles(rich, 0x0F), c.expected) << c.name;
    }
    CRichText bold;
    bold.Append(Format(kFontBold | kFontItalic), "x");
    EXPECT_EQ(DominantStyles(bold, kFontBold), kFontBold);
}

// Formulas in rich text: each delimited part becomes its piece in the format of its opening
// delimiter; the text around keeps its formats.
TEST(RtfText, ReplaceRtfFormulasPieceByPiece)
{
    CRichText rich;
    rich.Append(Format(0), "V=");
    rich.Append(Format(kFontBold), "[v(1)]");
    rich.Append(Format(0), " and ");
    rich.Append(Format(kFontItalic), "<a");
    rich.Append(Format(0), "+b>");
    rich.Append(Format(0), " [c]");
    std::string result;
    ASSERT_TRUE(ReplaceRtfFormulas(WriteRtf(rich), "[]", {"1.5", "2"}, result));
    const CRichText out = Parsed(result);
    EXPECT_EQ(out.PlainText(), "V=1.5 and <a+b> 2");
    ASSERT_GE(out.runs.size(), 2u);
    EXPECT_EQ(out.runs[1].text, "1.5");
    EXPECT_EQ(out.runs[1].format.style, kFontBold);
    // Other delimiters, a part over two runs takes the format of its opening delimiter.
    ASSERT_TRUE(ReplaceRtfFormulas(WriteRtf(rich), "<>", {"42"}, result));
    const CRichText angled = Parsed(result);
    EXPECT_EQ(angled.PlainText(), "V=[v(1)] and 42 [c]");
    bool found = false;
    for (const CRichRun& run : angled.runs)
        if (run.text == "42")
            found = run.format.style == kFontItalic;
    EXPECT_TRUE(found);
    // Fewer pieces than parts: the later parts stay; an unclosed part stays.
    ASSERT_TRUE(ReplaceRtfFormulas(WriteRtf(rich), "[]", {"x"}, result));
    EXPECT_EQ(Parsed(result).PlainText(), "V=x and <a+b> [c]");
    // Unreadable RTF: refused, the result untouched.
    result = "kept";
    EXPECT_FALSE(ReplaceRtfFormulas("{\\rtf1 open", "[]", {"1"}, result));
    EXPECT_EQ(result, "kept");
}

// Texts put together from pieces of RTF, well formed or not: reading never fails but by refusing,
// and what is read is written as RTF that reads back to the same runs.
TEST(RtfText, PiecesInAnyOrderAreReadOrRefused)
{
    static const char* const kPieces[] = {
        "{", "}", "\\b ", "\\b0 ", "\\i", "\\ul ", "\\ulnone ", "\\strike ", "\\super ", "\\sub ",
        "\\nosupersub ", "\\fs24 ", "\\fs99999 ", "\\f1 ", "\\cf2 ", "\\highlight1 ", "\\plain ",
        "\\par ", "\\tab ", "\\'e9", "\\'4", "\\u8364?", "\\u-3?", "\\uc0 ", "\\\\", "\\{", "\\}",
        "text ", "\xc3\xa9", "\x80", "{\\*\\skip me}", "{\\fonttbl{\\f1 Courier;}}",
        "{\\colortbl ;\\red1\\green2\\blue3;}", "\\", "\\-", "\\~", "\r\n", "[a]", "\\u", "\\b-",
    };
    std::mt19937 random(20261231);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string rtf = "{\\rtf1 ";
        const int count = static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k)
            rtf += kPieces[random() % std::size(kPieces)];
        if (random() % 2)
            rtf += "}";
        CRichText rich;
        if (!ParseRtf(rtf, rich)) {
            EXPECT_TRUE(rich.runs.empty()) << rtf;
            continue;
        }
        ++read;
        const std::string written = WriteRtf(rich);
        CRichText again;
        ASSERT_TRUE(ParseRtf(written, again)) << rtf << "\n" << written;
        ASSERT_EQ(again.runs.size(), rich.runs.size()) << rtf << "\n" << written;
        for (size_t i = 0; i < rich.runs.size(); ++i) {
            EXPECT_EQ(again.runs[i].text, rich.runs[i].text) << rtf;
            EXPECT_TRUE(again.runs[i].format == rich.runs[i].format) << rtf << "\n" << written;
        }
        std::string replaced;
        EXPECT_TRUE(ReplaceRtfFormulas(rtf, "[]", {"1"}, replaced)) << rtf;
    }
    EXPECT_GT(read, 100);
}

TEST(RtfText, IsRtf)
{
    EXPECT_TRUE(IsRtf("{\\rtf1 x}"));
    EXPECT_FALSE(IsRtf("{\\rt"));
    EXPECT_FALSE(IsRtf("text"));
    EXPECT_FALSE(IsRtf(""));
}

} // namespace rtf_text_test
