// Rich analysis texts in the circuit file: the "RTF" lines of a Text object's "AObject" section
// are read into its RTF text (lines joined by CR LF) and written back byte for byte, the RTF read
// is the rich text drawn, and a rich text set since is written as its own lines.
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

using testdoubles::MessageEnvironment;

namespace rtf_aobject_test {

const char* const kFile =
    "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n\n"
    "[AObject]\nAnalysis=Transient\nObject=Text\nCBorder=None\nAliasID1=-1\nPos=2,2,0,0\n"
    "Font=Height=-13,FStyle=0,Color=#000000,Name=Arial\n"
    "Text=\"Gain \"dB\" x2\u00E9\"\n"
    "RTF=\"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\"\n"
    "RTF=\"\\plain Gain \\plain\\b \"dB\" \\plain x\\plain\\super\\cf1 2\\plain \\'e9}\"\n"
    "JustifyH=Left\nJustifyV=Top\n";

class RtfAObject : public ::testing::Test {
protected:
    void Open(CCTDoc& doc, const std::string& path)
    {
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
    }
    MessageEnvironment env;
    TempDir dir;
};

TEST_F(RtfAObject, RichTextLinesComeBackByteForByte)
{
    const std::string in = dir / "in.cir";
    WriteBytes(in, Crlf(kFile));
    CCTDoc doc(kDocSchematic);
    Open(doc, in);
    CG2DDoc* transient = doc.AnalysisDoc(0);
    ASSERT_NE(transient, nullptr);
    ASSERT_EQ(transient->objects.size(), 1u);
    CPlotObject& object = transient->objects.front();
    EXPECT_EQ(object.rtfText, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                              "\\plain Gain \\plain\\b \"dB\" \\plain x\\plain\\super\\cf1 2\\plain \\'e9}");
    EXPECT_EQ(object.text, "Gain \"dB\" x2\u00E9");
    CRichText rich;
    ASSERT_TRUE(ParseRtf(object.rtfText, rich)) << object.rtfText;
    EXPECT_EQ(rich.PlainText(), "Gain \"dB\" x2\u00E9");
    ASSERT_EQ(rich.runs.size(), 5u);
    EXPECT_EQ(rich.runs[1].format.style, kFontBold);
    EXPECT_EQ(rich.runs[3].format.script, kScriptSuper);
    EXPECT_EQ(rich.runs[3].format.color, 0x0000FFu);
    EXPECT_EQ(object.DrawnText(), object.rtfText);

    const std::string saved = dir / "saved.cir";
    ASSERT_EQ(WriteCircuitFile(doc, saved), kStatusOk);
    const std::string bytes = ReadBytes(saved);
    EXPECT_NE(bytes.find(Crlf(std::string(kFile).substr(std::string(kFile).find("[AObject]")))), std::string::npos)
        << bytes;

    // A rich text written since: one "RTF" line per line of it, read back to the same text.
    rich.runs[1].format.style = kFontItalic;
    object.rtfText = WriteRtf(rich);
    const std::string changed = dir / "changed.cir";
    ASSERT_EQ(WriteCircuitFile(doc, changed), kStatusOk);
    CCTDoc again(kDocSchematic);
    Open(again, changed);
    ASSERT_EQ(again.AnalysisDoc(0)->objects.size(), 1u);
    EXPECT_EQ(again.AnalysisDoc(0)->objects.front().rtfText, object.rtfText);
    const std::string twice = dir / "twice.cir";
    ASSERT_EQ(WriteCircuitFile(again, twice), kStatusOk);
    EXPECT_EQ(ReadBytes(twice), ReadBytes(changed));
}

} // namespace rtf_aobject_test
