// The clipboard list's file text: Text and RTF entries written and read back, entries of the kinds
// the program only carries (fragments, limits, images) written back line for line where they stood,
// kinds no one knows dropped, and the names proposed for a text.
#include "app/clipboard_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kMain[] = "[Main]\r\nFileType=clipboard.dat\r\nVersion=1.00\r\nProgram=Ondrix\r\nCount=";

// A text of two lines with an empty one between and a final line break, and a rich text: written,
// they read back the same, the text without its final line break; the file starts with its "Main"
// keys and counts the entries.
TEST(ClipboardListFile, TextAndRichTextEntriesReadBack)
{
    std::vector<CClipItem> list = {TextClipItem("Gain note", "Gain = 20 dB\r\n\r\nBand \"A\"\r\n"),
                                   RtfClipItem("Bold word", "{\\rtf1 {\\b bold}}"), TextClipItem("Empty", "")};
    const std::string text = WriteClipboardListText(list);
    EXPECT_EQ(text.rfind("[Main]\r\nFileType=clipboard.dat\r\nVersion=1.00\r\nProgram=Ondrix\r\nCirVersion=11.01\r\n"
                         "Component Version=10.00\r\nShape Version=11.00\r\nONDXVersion=11.0.3.3\r\nCount=3\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("[Data]\r\nType=Text\r\nName=\"Gain note\"\r\nText=\"Gain = 20 dB\"\r\nText=\"\"\r\n"
                        "Text=\"Band \"A\"\"\r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Type=RTF\r\nName=\"Bold word\"\r\nRTF=\"{\\rtf1 {\\b bold}}\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=\"Empty\"\r\nText\r\n"), std::string::npos) << text;
    const std::vector<CClipItem> read = ReadClipboardListText(text);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].kind, kClipText);
    EXPECT_EQ(read[0].name, "Gain note");
    EXPECT_EQ(read[0].text, "Gain = 20 dB\r\n\r\nBand \"A\"");
    EXPECT_EQ(read[1].kind, kClipRtf);
    EXPECT_EQ(read[1].text, "{\\rtf1 {\\b bold}}");
    EXPECT_EQ(read[2].kind, kClipText);
    EXPECT_EQ(read[2].text, "");
    EXPECT_EQ(WriteClipboardListText(read), text);
}

// A fragment, a limits entry and an image between the texts stay where they stood, the sections of
// the first two line for line, the image's data read and written again the same; "Limits DynamicAC" and an unknown type are dropped with the sections after them;
// a "Count" that differs from the entries found changes nothing; keys and types read without case.
TEST(ClipboardListFile, OtherKindsAreCarriedAndUnknownOnesDropped)
{
    const std::string file = std::string(kMain) + "2\r\n\r\n" +
                             "[Data]\r\nType=Text\r\nName=\"first\"\r\nText=\"one\"\r\n\r\n"
                             "[Data]\r\nType=Circuit\r\nName=\"piece\"\r\n\r\n[Comp]\r\nName=Resistor\r\nGrid=1,2\r\n\r\n"
                             "[Attr]\r\nValue=\"R1\"\r\n\r\n"
                             "[Data]\r\nType=Limits DynamicAC\r\nName=\"lost\"\r\n\r\n[Limits]\r\nAnalysis=DynamicAC\r\n\r\n"
                             "[Data]\r\ntype=limits transient\r\nName=\"Limit\"\r\n\r\n[Limits]\r\nAnalysis=Transient\r\n\r\n"
                             "[Data]\r\nType=Sound\r\nName=\"noise\"\r\n\r\n"
                             "[Data]\r\nType=Image\r\nName=\"logo\"\r\nOrgName=logo.png\r\nImageID=0\r\nDataSize=2\r\n"
                             "Data=0102\r\n\r\n"
                             "[data]\r\nTYPE=rtf\r\nname=\"last\"\r\nrtf=\"{\\rtf1 x}\"\r\n";
    const std::vector<CClipItem> read = ReadClipboardListText(file);
    ASSERT_EQ(read.size(), 5u);
    const uint32_t kinds[] = {kClipText, kClipCircuit, 8, kClipImage, kClipRtf};
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].kind, kinds[i]) << i;
    }
    EXPECT_EQ(read[4].name, "last");
    EXPECT_EQ(read[4].text, "{\\rtf1 x}");
    EXPECT_EQ(read[1].carriedLines, (std::vector<std::string>{"[Data]", "Type=Circuit", "Name=\"piece\"", "[Comp]",
                                                              "Name=Resistor", "Grid=1,2", "[Attr]", "Value=\"R1\""}));
    const std::string written = WriteClipboardListText(read);
    EXPECT_NE(written.find("Count=5\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\n[Data]\r\nType=Circuit\r\nName=\"piece\"\r\n\r\n[Comp]\r\nName=Resistor\r\nGrid=1,2\r\n\r\n"
                           "[Attr]\r\nValue=\"R1\"\r\n\r\n[Data]\r\ntype=limits transient\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("OrgName=logo.png\r\nImageID=0\r\nDataSize=2\r\nData=0102\r\n"), std::string::npos);
    EXPECT_EQ(written.find("DynamicAC"), std::string::npos);
    EXPECT_EQ(written.find("noise"), std::string::npos);
    // Read again, the same list and the same text.
    EXPECT_EQ(WriteClipboardListText(ReadClipboardListText(written)), written);
}

// A schematic fragment made from its sections keeps them after its "Data" section and gives them
// back; an entry renamed (of any kind) is written under its new name, the name keys of its circuit
// sections untouched.
TEST(ClipboardListFile, FragmentEntriesKeepTheirSectionsAndTakeNewNames)
{
    const std::vector<std::string> sections = {"[Comp]", "Name=Resistor", "Px=0,0", "[Wire]", "Pxs=48,0,96,0"};
    std::vector<CClipItem> list = {CircuitClipItem("RC\npair", sections)};
    EXPECT_EQ(list[0].kind, kClipCircuit);
    EXPECT_EQ(list[0].name, "RC pair");
    EXPECT_EQ(FragmentSectionsOf(list[0]), sections);
    list[0].name = "Filter";
    const std::string written = WriteClipboardListText(list);
    EXPECT_NE(written.find("[Data]\r\nType=Circuit\r\nName=\"Filter\"\r\n\r\n[Comp]\r\nName=Resistor\r\nPx=0,0\r\n"
                           "\r\n[Wire]\r\nPxs=48,0,96,0\r\n"),
              std::string::npos)
        << written;
    const std::vector<CClipItem> read = ReadClipboardListText(written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "Filter");
    EXPECT_EQ(FragmentSectionsOf(read[0]), sections);
    EXPECT_EQ(WriteClipboardListText(read), written);
}

// Entries without data are dropped: a Text entry with no "Text" key, a "Data" section without a type.
TEST(ClipboardListFile, EntriesWithoutDataAreDropped)
{
    const std::string file = std::string(kMain) + "9\r\n\r\n[Data]\r\nType=Text\r\nName=\"none\"\r\n\r\n"
                                                  "[Data]\r\nName=\"no type\"\r\nText=\"x\"\r\n\r\n"
                                                  "[Data]\r\nType=Text\r\nName=\"kept\"\r\nText=\"y\"\r\n";
    const std::vector<CClipItem> read = ReadClipboardListText(file);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "kept");
    EXPECT_TRUE(ReadClipboardListText("").empty());
    EXPECT_TRUE(ReadClipboardListText("not a clipboard file\r\n").empty());
}

TEST(ClipboardListNames, TheFirstThreeWordsAndTheKindNames)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"  Gain = 20 dB here", "Gain = 20"},
        {"one\r\ntwo\nthree four", "one two three"},
        {"\t\r\n ", ""},
        {"single", "single"},
        {"two  words  ", "two  words"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ClipNameFromText(item.text), item.name) << item.text;
    }
    EXPECT_EQ(TextClipItem("a\r\nb", "").name, "a b");
    const struct {
        const char* type;
        uint32_t kind;
        const char* shown;
    } kinds[] = {{"Text", kClipText, "Text"},         {"RTF", kClipRtf, "RTF"},
                 {"Circuit", kClipCircuit, "Circuit"}, {"Image", kClipImage, "Image"},
                 {"Limits AC", 16, "Limits AC"},       {"Limits Distortion", 64, "Limits Harmonic Distortion"},
                 {"Limits Stability", 256, "Limits Stability"}, {"Limits ", 0, ""},
                 {"Limits DynamicDC", 0, ""},          {"Texts", 0, ""}};
    for (const auto& item : kinds) {
        EXPECT_EQ(ClipItemKindFromName(item.type), item.kind) << item.type;
        CClipItem entry;
        entry.kind = item.kind;
        EXPECT_EQ(ClipItemKindName(entry), item.shown) << item.type;
    }
    EXPECT_EQ(ToClipLineEnds("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(FromClipLineEnds("a\r\nb\rc\n"), "a\nb\nc\n");
}

} // namespace
