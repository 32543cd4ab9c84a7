// The "Slider" sections and "Warning" blocks of a circuit file, key by key and whole:
//  - slider keys: each key fills its field; keys before "Analysis" are ignored; a key of a version
//    that does not write it is not read ("Default" from 11.00, "List", "Method" and "StepSize" from
//    10.00, "Linear" and "PerChange" before 10.00); the method names in any case, anything else 0;
//    a file before 10.00 gives the method from "Linear" (Linear when true, Log when false) and the
//    step size from "PerChange" with '%' appended when it has none; an "Analysis" that names no
//    kind keeps the slider out of every list;
//  - writing: the keys in their order for the current version and for 9.00 (a Linear slider writes
//    "Method=Linear", and "Linear=True" before 10.00: only the Log bit makes a slider Log; before
//    10.00 only the first ten sliders of a list are written);
//  - warning keys: "Grid" in grid units (10,20 is 80,160 pixels, bottom-justified), "Px" in pixels,
//    the angle as degrees below 360; a block updates the item of its title, takes a free item, or
//    adds one; a block without a title makes none;
//  - a file read and written again keeps every slider and display item byte for byte.
#include "circuit/cir_file.h"
#include "circuit/slider_section.h"
#include "circuit/warning_section.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "support/section_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// The major version sits above the low 16 bits: 0x90000 >> 16 is 9, 0xA0000 >> 16 is 10, and
// 0xB0001 is 11 with a low part of 1. A key's cut-off, such as "from 10.00", can thus be tested on
// both sides with these three values.
constexpr uint32_t kVersion9 = 0x90000;
constexpr uint32_t kVersion10 = 0xA0000;
constexpr uint32_t kVersion11 = 0xB0001;

// The slider one section of key lines ("KEY=value", keys upper-cased as the reader gives them)
// makes in a file of the version, and the list it went to (-1: none).
struct ReadSlider {
    // The document owns the slider and `slider` only points into one of its lists. The slider also
    // keeps the address of this document, so a ReadSlider must stay where it is, neither copied
    // nor moved, once keys have been read into it.
    CCTDoc doc{kDocSchematic};
    const CSliderFloats* slider = nullptr;
    int list = -1;
};

// Results go through `out` because the ASSERT macros need a function that returns void. A failed
// key leaves this function only, not the calling test, and `slider` is then still null; callers
// therefore check it before they use it.
void ReadKeys(ReadSlider& out, uint32_t version,
              const std::vector<std::pair<std::string, std::string>>& keys)
{
    // One state object serves the whole section: it carries what earlier keys have set up, above
    // all whether "ANALYSIS" has been seen, from one call to the next. Sharing it between two
    // sections would mix them.
    CSliderSectionRead read;
    for (const auto& [key, value] : keys) {
        std::string fault;
        ASSERT_EQ(ReadSliderKey(read, out.doc, version, key.c_str(), value.c_str(), &fault),
                  kStatusOk)
            << key;
    }
    // The lists are searched only after the section is finished, so a slider counts as made when
    // the complete sequence, keys and then finish, has put it into a list.
    FinishSliderSection(read, out.doc);
    // All lists are looked through rather than the expected one, so that a slider filed under the
    // wrong analysis shows up as a wrong index. The document starts without sliders and gets one
    // section, so back() is the slider just read.
    for (int list = 0; list < CCTDoc::kAnalysisKinds; ++list)
        if (!out.doc.sliderLists[static_cast<size_t>(list)].sliders.empty()) {
            out.list = list;
            out.slider = out.doc.sliderLists[static_cast<size_t>(list)].sliders.back().get();
        }
}

// Each row gives a version, some keys and a function that turns the fields of interest into one
// string, so rows about texts, numbers and rectangles can share a single comparison.
TEST(SliderSection, EachKeyFillsItsFieldInTheVersionsThatWriteIt)
{
    using Field = std::function<std::string(const CSliderFloats&)>;
    const Field link = [](const CSliderFloats& s) { return s.link; };
    // The method is compared as its decimal value: 1 is Log, 2 is Linear, 64 is List, and 0 is
    // what an unknown name leaves. A new slider already has 2, which is why a "METHOD" key that is
    // not read in 9.00 still gives 2.
    const Field method = [](const CSliderFloats& s) { return std::to_string(s.method); };
    const Field step = [](const CSliderFloats& s) { return s.stepSize; };
    const Field defaults = [](const CSliderFloats& s) { return s.defaultText; };
    const Field list = [](const CSliderFloats& s) { return s.listText; };
    const Field rect = [](const CSliderFloats& s) {
        return std::to_string(s.rect.left) + "," + std::to_string(s.rect.top) + "," +
               std::to_string(s.rect.right) + "," + std::to_string(s.rect.bottom);
    };
    // The order is dock bar, floating, local offset, show. "59420/1/1/1" is thus a slider with
    // dock bar 59420 and all three switches on, while 59422/0/0/0 is the state of a new one.
    const Field place = [](const CSliderFloats& s) {
        return std::to_string(s.dockBarId) + "/" + std::to_string(s.floating) + "/" +
               std::to_string(s.localOffset) + "/" + std::to_string(s.show);
    };
    const Field range = [](const CSliderFloats& s) { return s.minText + ".." + s.maxText; };
    const Field format = [](const CSliderFloats& s) { return std::string(s.format.text); };
    const struct {
        const char* what;
        uint32_t version;
        std::vector<std::pair<std::string, std::string>> keys;   // after "ANALYSIS=AC"
        Field field;
        std::string expected;
    } cases[] = {
        {"a new slider",
         kVersion11,
         {},
         [&](const CSliderFloats& s) {
             // The other field functions are captured by reference, which holds because they and
             // the table live until the end of the test. The expected text ends in a space since
             // the step size of a new slider is empty.
             return rect(s) + " " + place(s) + " " + method(s) + " " + step(s);
         },
         "0,0,38,160 59422/0/0/0 2 "},
        {"a new slider's format", kVersion11, {}, format, "3"},
        {"link", kVersion11, {{"LINK", "R1"}}, link, "R1"},
        {"range", kVersion11, {{"MIN", "1k"}, {"MAX", "10k"}}, range, "1k..10k"},
        {"default from 11.00", kVersion11, {{"DEFAULT", "5k"}}, defaults, "5k"},
        {"no default before 11.00", kVersion10, {{"DEFAULT", "5k"}}, defaults, ""},
        {"list from 10.00", kVersion10, {{"LIST", "1k,2k,5k"}}, list, "1k,2k,5k"},
        {"no list before 10.00", kVersion9, {{"LIST", "1k,2k,5k"}}, list, ""},
        {"format", kVersion11, {{"FORMAT", "3E"}}, format, "3E"},
        {"Log", kVersion11, {{"METHOD", "Log"}}, method, "1"},
        {"Linear in any case", kVersion11, {{"METHOD", "lInEaR"}}, method, "2"},
        {"List", kVersion11, {{"METHOD", "LIST"}}, method, "64"},
        {"another method name", kVersion11, {{"METHOD", "Cubic"}}, method, "0"},
        {"no method before 10.00", kVersion9, {{"METHOD", "Log"}}, method, "2"},
        {"Linear before 10.00, false", kVersion9, {{"LINEAR", "False"}}, method, "1"},
        {"Linear before 10.00, true", kVersion9, {{"LINEAR", "True"}}, method, "2"},
        {"Linear from 10.00 is not read",
         kVersion10,
         {{"METHOD", "Linear"}, {"LINEAR", "False"}},
         method,
         "2"},
        {"step size from 10.00", kVersion10, {{"STEPSIZE", "10%"}}, step, "10%"},
        {"PerChange before 10.00", kVersion9, {{"PERCHANGE", "5"}}, step, "5%"},
        {"PerChange from 10.00 is not read", kVersion11, {{"PERCHANGE", "5"}}, step, ""},
        {"placement",
         kVersion11,
         {{"MRUDOCKID", "59420"}, {"FLOATING", "True"}, {"LOCALOFFSET", "True"}, {"SHOW", "True"}},
         place,
         "59420/1/1/1"},
        {"other texts are false",
         kVersion11,
         {{"FLOATING", "Yes please"}, {"SHOW", "1"}},
         place,
         "59422/0/0/0"},
        {"rectangle", kVersion11, {{"RECT", "10, -20, 48, 180"}}, rect, "10,-20,48,180"},
        {"a key of no slider is passed over",
         kVersion11,
         {{"COLOR", "Red"}, {"LINK", "C1"}},
         link,
         "C1"},
        {"a second Analysis key keeps the list",
         kVersion11,
         {{"ANALYSIS", "DC"}, {"LINK", "R2"}},
         link,
         "R2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSlider read;
        // "ANALYSIS" has to lead, because keys ahead of it are ignored. In the row with a second
        // "ANALYSIS" the sequence is AC, DC, LINK: the slider stays in the AC list and still takes
        // the link that follows.
        std::vector<std::pair<std::string, std::string>> keys = {{"ANALYSIS", "AC"}};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        ReadKeys(read, c.version, keys);
        ASSERT_NE(read.slider, nullptr);
        // Index 1 is the AC list. It holds for every row, since all of them start with the same
        // analysis and none may move the slider.
        EXPECT_EQ(read.list, 1);
        EXPECT_EQ(c.field(*read.slider), c.expected);
        // The slider must refer back to the document it was read into, not to a temporary one.
        EXPECT_EQ(read.slider->document, &read.doc);
    }
}

TEST(SliderSection, TheAnalysisKeyNamesTheListAndComesFirst)
{
    // "Distortion" and "HmDistortion" share list 3, so both the older and the newer name lead to
    // the same sliders. "Fourier" and the empty name match no list, and the slider is then not
    // kept.
    const struct {
        const char* analysis;
        int list;   // -1: none
    } cases[] = {
        {"Transient", 0},    {"ac", 1},           {"DC", 2},        {"Distortion", 3},
        {"HmDistortion", 3}, {"ImDistortion", 4}, {"Stability", 5}, {"DynamicAC", 6},
        {"DynamicDC", 7},    {"Fourier", -1},     {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.analysis);
        ReadSlider read;
        // One key stands on each side of "ANALYSIS" to show where reading begins: the link
        // "before" must be lost and the minimum "1" must arrive.
        ReadKeys(read, kVersion11, {{"LINK", "before"}, {"ANALYSIS", c.analysis}, {"MIN", "1"}});
        EXPECT_EQ(read.list, c.list);
        // For the names without a list there is no slider to look at, and the check of the list
        // index above is the whole test.
        if (read.slider) {
            EXPECT_EQ(read.slider->link, "");
            EXPECT_EQ(read.slider->minText, "1");
        }
    }
    // Without "Analysis" there is no slider.
    ReadSlider none;
    ReadKeys(none, kVersion11, {{"LINK", "R1"}});
    EXPECT_EQ(none.slider, nullptr);
}

TEST(SliderSection, ValuesThatAreNotWholeNumbersAreFaults)
{
    // The rectangles fail in different ways: three numbers, five numbers, an exponent (1e2 is not
    // accepted as 100) and 99999999999, which is beyond a 32-bit integer. For the dock bar, an
    // empty value and trailing characters are refused too, so a number at the start of the text is
    // not enough.
    const struct {
        const char* key;
        const char* value;
        const char* reason;
    } cases[] = {
        {"RECT", "0,0,38", "does not give a rectangle (four whole numbers)"},
        {"RECT", "0,0,38,160,5", "does not give a rectangle (four whole numbers)"},
        {"RECT", "0,0,38,1e2", "does not give a rectangle (four whole numbers)"},
        {"RECT", "0,0,38,99999999999", "does not give a rectangle (four whole numbers)"},
        {"MRUDOCKID", "", "does not give a dock bar (a whole number)"},
        {"MRUDOCKID", "59422x", "does not give a dock bar (a whole number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        CCTDoc doc(kDocSchematic);
        CSliderSectionRead read;
        std::string fault;
        // The slider has to be started first, so that the bad value reaches a field instead of
        // being passed over as a key ahead of "ANALYSIS".
        ASSERT_EQ(ReadSliderKey(read, doc, kVersion11, "ANALYSIS", "AC", &fault), kStatusOk);
        EXPECT_EQ(ReadSliderKey(read, doc, kVersion11, c.key, c.value, &fault), kStatusBadFormat);
        EXPECT_EQ(fault, c.reason);
    }
}

// The bytes the writer gives for the keys of one slider of a list at a version.
std::string WrittenKeys(uint32_t version, int list, const CSliderFloats& slider)
{
    // The checks here are EXPECT, not ASSERT, because ASSERT cannot be used in a function that
    // returns a value. The returned string is built before `dir` goes out of scope, so the folder
    // is still there while the file is read.
    TempDir dir;
    CSectionFile out;
    EXPECT_EQ(out.OpenOutput((dir / "s.cir").c_str()), 0);
    // WriteSliderKeys has no version parameter; it chooses the keys from the stream's own version,
    // which must therefore be set before the call.
    out.version = version;
    WriteSliderKeys(out, list, slider);
    // The file is closed before it is read back, so that no bytes are still waiting in the
    // stream's buffer, and a write error would show in the result.
    EXPECT_EQ(out.Close(), 0);
    return ReadBytes(dir / "s.cir");
}

TEST(SliderSection, KeysAreWrittenInTheirOrderForTheVersion)
{
    // The method, floating and local offset are left at their defaults, so the expected text also
    // pins those: Linear, False and False.
    CSliderFloats slider;
    slider.link = "R1";
    slider.minText = "1k";
    slider.maxText = "10k";
    slider.defaultText = "5k";
    slider.format.Set("3");
    slider.stepSize = "10%";
    slider.show = 1;
    slider.dockBarId = kDockBarRight;
    slider.rect = WinRect{4, 8, 42, 168};
    // The height comes from the slider itself, so the test does not depend on the default font
    // size; the remaining parts of the font line are fixed.
    const std::string font = "Font=Height=" + std::to_string(slider.font.height) +
                             ",FStyle=0,Color=#000000,Name=Arial\r\n";
    const std::string tail =
        "MRUDockID=59421\r\nFloating=False\r\nLocalOffset=False\r\nRect=4,8,42,168\r\n";
    // `listText` is still empty here, so no "List" line stands between "Format" and "Method".
    EXPECT_EQ(WrittenKeys(kVersion11, 0, slider),
              "Analysis=Transient\r\nLink=R1\r\nMin=1k\r\nMax=10k\r\nDefault=5k\r\nFormat="
              "3\r\nMethod=Linear\r\n"
              "Show=True\r\n" +
                  font + "StepSize=10%\r\n" + tail);
    // Before 10.00: "Linear" and "PerChange"; no Default, List, Method or StepSize; "Distortion".
    slider.listText = "1k,2k";
    // The default and the list are set but must not appear. The step size "10%" loses its sign and
    // becomes "PerChange=10", the reverse of reading, where 5 becomes "5%". List 3 is written as
    // "Distortion" at this version.
    EXPECT_EQ(WrittenKeys(kVersion9, 3, slider), "Analysis=Distortion\r\nLink=R1\r\nMin=1k\r\nMax="
                                                 "10k\r\nFormat=3\r\nLinear=True\r\nShow=True\r\n" +
                                                     font + "PerChange=10\r\n" + tail);
    // The method's name: only the Log bit makes it Log.
    const struct {
        // The method is tested as bits. Log together with List is written as Log, while 0 falls
        // back to Linear. Before 10.00 there is no name for List, so it is written as
        // "Linear=True" and is not told apart from Linear any more.
        int method;
        const char* current;
        const char* older;
    } methods[] = {
        {kSliderLinear, "Method=Linear", "Linear=True"},
        {kSliderLog, "Method=Log", "Linear=False"},
        {kSliderList, "Method=List", "Linear=True"},
        {kSliderLog | kSliderList, "Method=Log", "Linear=False"},
        {0, "Method=Linear", "Linear=True"},
    };
    for (const auto& m : methods) {
        SCOPED_TRACE(m.method);
        slider.method = m.method;
        // The line breaks on both sides make the match cover a whole line, so a longer key or
        // value that merely contains the text does not pass.
        EXPECT_NE(WrittenKeys(kVersion11, 1, slider).find(std::string("\r\n") + m.current + "\r\n"),
                  std::string::npos);
        EXPECT_NE(WrittenKeys(kVersion9, 1, slider).find(std::string("\r\n") + m.older + "\r\n"),
                  std::string::npos);
    }
    // The list is written only when there is one.
    EXPECT_NE(WrittenKeys(kVersion11, 1, slider).find("\r\nList=1k,2k\r\n"), std::string::npos);
    // The search for "List" below would also find "Method=List". It works because the last row of
    // the loop left the method at 0, which is written as Linear; a List row at the end of that
    // table would break it.
    slider.listText.clear();
    EXPECT_EQ(WrittenKeys(kVersion11, 1, slider).find("List"), std::string::npos);
    // The index counts from zero: 9 is the tenth slider and is still written, 10 is the eleventh
    // and is not. From 10.00 this limit is gone.
    EXPECT_FALSE(WritesSlider(kVersion9, 10));
    EXPECT_TRUE(WritesSlider(kVersion9, 9));
    EXPECT_TRUE(WritesSlider(kVersion10, 11));
}

TEST(WarningSection, KeysPlaceTheTitlesText)
{
    using Field = std::function<std::string(const CWarningDisplay&)>;
    const Field where = [](const CWarningDisplay& d) {
        // The vertical justification is shown beside the position because "GRID" changes both:
        // with "JUSTIFYV=Top" read first, "GRID=10,20" gives 80,160 (8 pixels a unit) and sets 2,
        // bottom, whereas "PX" leaves the 1 for top alone.
        return std::to_string(d.x) + "," + std::to_string(d.y) + " v" + std::to_string(d.justifyV);
    };
    const Field angle = [](const CWarningDisplay& d) { return std::to_string(d.angle); };
    // Horizontally 1 is right, 2 is left and 4 is centre; vertically 1 is top and 2 is bottom.
    // Unknown words give 2 for both.
    const Field justify = [](const CWarningDisplay& d) {
        return std::to_string(d.justifyH) + "/" + std::to_string(d.justifyV);
    };
    // The brackets make a space left at either end of the title visible in a failure message.
    const Field title = [](const CWarningDisplay& d) { return "[" + d.title + "]"; };
    // The colour's bytes are in the opposite order to its text: "#0000FF" is red 00, green 00,
    // blue FF, and is held as 0xFF0000 with red in the lowest byte.
    const Field style = [](const CWarningDisplay& d) {
        return std::to_string(d.style.color) + "/" + std::to_string(d.style.penWidth);
    };
    const Field font = [](const CWarningDisplay& d) {
        return std::to_string(d.font.height) + "/" + std::to_string(d.font.styleBits);
    };
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;   // after "TITLE=Hot"
        Field field;
        std::string expected;
    } cases[] = {
        {"a new text", {}, where, "96,104 v2"},
        {"grid units", {{"JUSTIFYV", "Top"}, {"GRID", "10,20"}}, where, "80,160 v2"},
        {"pixels", {{"JUSTIFYV", "Top"}, {"PX", "83, 161"}}, where, "83,161 v1"},
        {"negative grid units", {{"GRID", "-3,0"}}, where, "-24,0 v2"},
        {"angle", {{"ANGLE", "90"}}, angle, "90"},
        {"angle below 360", {{"ANGLE", "-450"}}, angle, "90"},
        {"justification", {{"JUSTIFYH", "Right"}, {"JUSTIFYV", "Top"}}, justify, "1/1"},
        {"centred", {{"JUSTIFYH", "center"}, {"JUSTIFYV", "Bottom"}}, justify, "4/2"},
        {"other texts", {{"JUSTIFYH", "middle"}, {"JUSTIFYV", "up"}}, justify, "2/2"},
        {"style", {{"STYLE", "Color=#0000FF,Width=2"}}, style, std::to_string(0xFF0000u) + "/2"},
        {"font", {{"FONT", "Height=-16,FStyle=1,Color=#000000,Name=Arial"}}, font, "-16/1"},
        {"the title is trimmed", {{"TITLE", "  Too hot  "}}, title, "[Too hot]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWarningBlockRead read;
        std::string fault;
        // The title is needed for the block to make an item at all. A row with its own "TITLE"
        // replaces this one.
        ASSERT_EQ(ReadWarningKey(read, "TITLE", "Hot", &fault), kStatusOk);
        for (const auto& [key, value] : c.keys)
            ASSERT_EQ(ReadWarningKey(read, key.c_str(), value.c_str(), &fault), kStatusOk) << key;
        // The list starts empty, so each block ends in the case that adds an item, and the fields
        // not named by a key show their defaults.
        std::vector<CWarningDisplay> items;
        FinishWarningBlock(read, items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(c.field(items[0]), c.expected);
    }
    const struct {
        const char* key;
        const char* value;
        const char* reason;
    } faults[] = {
        {"GRID", "10", "does not give a position (two whole numbers)"},
        {"PX", "10,20,30", "does not give a position (two whole numbers)"},
        {"PX", "ten,20", "does not give a position (two whole numbers)"},
        {"ANGLE", "", "does not give an angle (a whole number of degrees)"},
        {"ANGLE", "45deg", "does not give an angle (a whole number of degrees)"},
    };
    // No title is given: a value is checked when its key is read, not when the block is finished.
    for (const auto& f : faults) {
        SCOPED_TRACE(std::string(f.key) + "=" + f.value);
        CWarningBlockRead read;
        std::string fault;
        EXPECT_EQ(ReadWarningKey(read, f.key, f.value, &fault), kStatusBadFormat);
        EXPECT_EQ(fault, f.reason);
    }
}

TEST(WarningSection, ABlockUpdatesItsTitlesItemTakesAFreeOneOrAddsOne)
{
    // The middle item keeps an empty title, which is what makes it free. It stands before "Cold",
    // so the first block also proves that a matching title is preferred to an earlier free item.
    std::vector<CWarningDisplay> items(3);
    items[0].title = "Hot";
    items[2].title = "Cold";
    // Each call plays one complete block with a read state of its own. A null title leaves the key
    // out altogether, which differs from a title of blanks that is trimmed to nothing.
    auto block = [&items](const char* title, const char* px) {
        CWarningBlockRead read;
        std::string fault;
        if (title)
            ReadWarningKey(read, "TITLE", title, &fault);
        ReadWarningKey(read, "PX", px, &fault);
        FinishWarningBlock(read, items);
    };
    block("Cold", "1,2");   // its own item
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].x, 1);
    block("Wet", "3,4");    // the free item
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].title, "Wet");
    EXPECT_EQ(items[1].y, 4);
    block("Dry", "5,6");    // a new one
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].title, "Dry");
    block(nullptr, "7,8");  // no title: nothing
    block("   ", "7,8");
    ASSERT_EQ(items.size(), 4u);
    // A list of unchanged length is not proof enough, since an untitled block might have
    // overwritten an item; no x of 7 means that neither of them did.
    for (const CWarningDisplay& item : items)
        EXPECT_NE(item.x, 7);
}

TEST(WarningSection, KeysAreWrittenForTheVersion)
{
    CWarningDisplay item;
    item.title = "Too hot";
    // In grid units 100 is 12 * 8 + 4, and the remainder of 4 rounds it up to 13; 163 is 20 * 8 +
    // 3 and stays 20. The two values thus lie on either side of the rounding limit.
    item.x = 100;
    item.y = 163;
    item.angle = 90;
    item.justifyH = 4;
    item.justifyV = 1;
    // The item is captured by reference, so the later change of its angle to 0 is seen by the next
    // call.
    auto written = [&item](uint32_t version) {
        TempDir dir;
        CSectionFile out;
        EXPECT_EQ(out.OpenOutput((dir / "w.cir").c_str()), 0);
        out.version = version;
        WriteWarningKeys(out, item);
        EXPECT_EQ(out.Close(), 0);
        return ReadBytes(dir / "w.cir");
    };
    const std::string font = "Font=Height=" + std::to_string(item.font.height) +
                             ",FStyle=0,Color=#000000,Name=Arial\r\n";
    // The style has its default values, and its key is then written alone, without an equals sign.
    EXPECT_EQ(written(kVersion11), "Title=Too hot\r\nPx=100,163\r\nStyle\r\n" + font +
                                       "Angle=90\r\nJustifyH=Center\r\nJustifyV=Top\r\n");
    // Before 11.00 in grid units (a remainder of 4 or more adds one), without angle and
    // justification.
    EXPECT_EQ(written(kVersion10), "Title=Too hot\r\nGrid=13,20\r\nStyle\r\n" + font);
    // An angle of 0 is left out of the file even at a version that has the key.
    item.angle = 0;
    EXPECT_EQ(written(kVersion11).find("Angle"), std::string::npos);
}

// A file read and written again: every slider and display item comes back byte for byte, at their
// places among the other sections (the lists in index order, each in its own order).
TEST(SlidersAndWarnings, AFileReadAndWrittenKeepsThem)
{
    MessageEnvironment env;
    TempDir dir;
    // The text must already be in the writer's own form, as it is compared byte for byte: keys in
    // writing order, empty values as a bare key such as "Min", no "List" line where there is no
    // list, and the Transient sliders ahead of the AC one.
    const std::string text = Crlf(
        "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\nComponent Version=11.00\nShape "
        "Version=11.00\n"
        "Screen=1920,1080\nONDXVersion=11.0.3.3\nNLCnt=0\nTXCnt=0\n\n"
        "[Warning]\nTitle=Too "
        "hot\nPx=96,104\nStyle\nFont=Height=-13,FStyle=0,Color=#000000,Name=Arial\n"
        "JustifyH=Left\nJustifyV=Bottom\n\n"
        "[Warning]\nTitle=Too cold\nPx=96,120\nStyle=Color=#FF0000,Width=2\n"
        "Font=Height=-16,FStyle=1,Color=#0000FF,Name=Arial\nAngle=270\nJustifyH=Right\nJustifyV="
        "Top\n\n"
        "[Transient]\nOperPoint=True\n\n"
        "[Slider]\nAnalysis=Transient\nLink=R1\nMin=1k\nMax=10k\nDefault=5k\nFormat=3\nMethod="
        "Linear\nShow=True\n"
        "Font=Height=-13,FStyle=0,Color=#000000,Name=Arial\nStepSize=10%\nMRUDockID="
        "59422\nFloating=False\n"
        "LocalOffset=True\nRect=0,0,38,160\n\n"
        "[Slider]\nAnalysis=Transient\nLink=PARAM "
        "RL\nMin\nMax\nDefault=1k\nFormat=3\nList=1k,2k,5k\nMethod=List\n"
        "Show=False\nFont=Height=-13,FStyle=0,Color=#000000,Name=Arial\nStepSize\nMRUDockID=59419\n"
        "Floating=False\nLocalOffset=True\nRect=0,0,160,38\n\n"
        "[Slider]\nAnalysis=AC\nLink=C1\nMin=1n\nMax=1u\nDefault\nFormat=4E\nMethod=Log\nShow="
        "False\n"
        "Font=Height=-13,FStyle=0,Color=#000000,Name=Arial\nStepSize=1u\nMRUDockID=59420\nFloating="
        "True\n"
        "LocalOffset=False\nRect=300,200,500,240\n");
    WriteBytes(dir / "in.cir", text);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "in.cir", 0), kStatusOk);
    EXPECT_TRUE(env.presenter.boxes.empty());
    // Both Transient sliders are in list 0 in the order of the file, and the AC slider is in list
    // 1.
    ASSERT_EQ(doc.sliderLists[0].sliders.size(), 2u);
    ASSERT_EQ(doc.sliderLists[1].sliders.size(), 1u);
    EXPECT_EQ(doc.sliderLists[0].sliders[0]->method, kSliderLinear);
    EXPECT_EQ(doc.sliderLists[0].sliders[1]->method, kSliderList);
    EXPECT_EQ(doc.sliderLists[1].sliders[0]->method, kSliderLog);
    EXPECT_EQ(doc.sliderLists[1].sliders[0]->floating, 1);
    ASSERT_EQ(doc.warningDisplays.size(), 2u);
    EXPECT_EQ(doc.warningDisplays[1].angle, 270);
    // Sliders and warnings must not also sit among the kept sections; otherwise the comparison
    // below could succeed on text carried over instead of on the fields that were read.
    for (const auto& kept : doc.circuitFile.keptSections)
        EXPECT_TRUE(kept.name != "Slider" && kept.name != "Warning") << kept.name;
    ASSERT_EQ(WriteCircuitFile(doc, dir / "out.cir"), kStatusOk);
    // The writer adds the circuit's section and page before them.
    const std::string saved = ReadBytes(dir / "out.cir");
    // If the section were not found, substr would be called with npos and throw, so the test stops
    // here and prints the saved text.
    ASSERT_NE(saved.find("[Warning]"), std::string::npos) << saved;
    // The comparison runs from the first warning to the end of the file, so it also covers the
    // order of the sections and the [Transient] section between warnings and sliders.
    EXPECT_EQ(saved.substr(saved.find("[Warning]")), text.substr(text.find("[Warning]")));
}

// A 9.00 file: "Linear" gives the method, "PerChange" the step size; saved in the current version.
TEST(SlidersAndWarnings, AnOlderFilesSlidersAreSavedInTheCurrentForm)
{
    MessageEnvironment env;
    TempDir dir;
    // The same font line is used in the input and in the expected output, because it has to pass
    // through unchanged.
    const std::string slider = "Font=Height=-13,FStyle=0,Color=#000000,Name=Arial\n";
    WriteBytes(
        dir / "in.cir",
        Crlf("[Main]\nFileType=CIR\nVersion=9.00\n\n"
             "[Slider]\nAnalysis=Transient\nLink=R1\nMin=1k\nMax=10k\nFormat=3\nLinear=True\nShow="
             "True\n" +
             slider +
             "PerChange=10\nMRUDockID=59422\nFloating=False\nLocalOffset=True\nRect=0,0,38,160\n\n"
             "[Slider]\nAnalysis=Distortion\nLink=C1\nMin=1n\nMax=1u\nFormat=3\nLinear=False\nShow="
             "True\n" +
             slider +
             "PerChange=5\nStepSize=7\nMRUDockID=59422\nFloating=False\nLocalOffset=True\n"
             "Rect=0,0,38,160\n\n[Warning]\nTitle=Hot\nGrid=10,20\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "in.cir", 0), kStatusOk);
    ASSERT_EQ(WriteCircuitFile(doc, dir / "out.cir"), kStatusOk);
    const std::string saved = ReadBytes(dir / "out.cir");
    // The grid position 10,20 comes back as pixels, 10 * 8 and 20 * 8.
    EXPECT_NE(saved.find(Crlf("\n[Warning]\nTitle=Hot\nPx=80,160\nStyle\n")), std::string::npos)
        << saved;
    // "PerChange=10" becomes "StepSize=10%", "Linear=True" becomes "Method=Linear", and "Default"
    // appears as a bare key because the older file has no value for it.
    EXPECT_NE(saved.find(Crlf(
                  "\n[Slider]\nAnalysis=Transient\nLink=R1\nMin=1k\nMax=10k\nDefault\nFormat=3\n"
                  "Method=Linear\nShow=True\n" +
                  slider + "StepSize=10%\n")),
              std::string::npos)
        << saved;
    // "Distortion" is read into list 3, whose current name is "HmDistortion". "Linear=False" gives
    // Log, and the step size is 5% from "PerChange": the "StepSize=7" in the same section is not
    // read in a 9.00 file.
    EXPECT_NE(saved.find(Crlf(
                  "\n[Slider]\nAnalysis=HmDistortion\nLink=C1\nMin=1n\nMax=1u\nDefault\nFormat=3\n"
                  "Method=Log\nShow=True\n" +
                  slider + "StepSize=5%\n")),
              std::string::npos)
        << saved;
}

} // namespace
