// The "AObject" sections of a circuit file: a file with one object of each kind (and curve-fit
// results) opens into the objects of its analysis document and is written back byte for byte; each
// section is what the writer makes of its object; a changed object is written from its fields, a
// deleted one is gone, a new one follows the others; the objects a save leaves out, the border
// shapes get, polygon vertices, and the malformed lines the reader refuses with section and line.
#include "circuit/aobject_section.h"
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../common/cirfile_fixtures.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace aobject_section_test {

const char* const kMain = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n";
const char* const kFont = "Font=Height=-13,FStyle=0,Color=#000000,Name=Arial\n";

// One section per kind, its keys as the writer gives them.
std::vector<std::string> ObjectSections()
{
    const std::string font = kFont;
    const std::string head = "[AObject]\nAnalysis=Transient\n";
    return {
        head + "Object=Line\nLocked=True\nWeight=2\nEndPoint=Arrow\nBeginPoint=Dot\nCBorder=#FF0000\nPattern=Dash\n"
               "w=0\nAliasID1=3\nPos=0.5,1,2.25,3\n",
        head + "Object=Ellipse\nCFill=#00FF00\nCBorder=None\nFill Pattern=Cross\nAliasID1=-1\nPos=1000,2000,3000,4000\n",
        head + "Object=Rectangle\nRounded=True\nCBorder=#000080\nw=1\nAliasID1=7\nPage=\"Second\"\nPos=1,2,3,4\n",
        head + "Object=Diamond\nCBorder=#000080\nAliasID1=-1\nPos=10,20,30,40\n",
        head + "Object=Arc\nCBorder=#0000FF\nAliasID1=-1\nPos=10,20,30,40\n",
        head + "Object=Pie\nCFill=#FFFFFF\nCBorder=#000000\nAliasID1=-1\nPos=10,20,30,40\n",
        head + "Object=MeasureV\nLocked=True\nEndPoint=ArrowF\nBeginPoint=ArrowF\nCBorder=#000080\nw=0\nAliasID1=3\n"
               "w2=1\nAliasID2=4\nPos=0.5,1.25,2.5,0.75\nPosm=1.5\n" + font + "Format=2\n",
        head + "Object=Tag\nLocked=True\nShowBranch=True\nEndPoint=Arrow\nCFill=#FFFF00\nCBorder=#000080\nw=0\n"
               "AliasID1=3\nPos=1,2,3,4\n" + font + "Format=2\nFormatY=3\nBranch=2\n",
        head + "Object=MeasureH\nLocked=True\nCBorder=#000080\nw=0\nAliasID1=3\nw2=0\nAliasID2=3\nPos=1,2,3,4\n"
               "Posm=2.5\n" + font,
        head + "Object=Picture\nCBorder=None\nAliasID1=-1\nPos=100,200,300,400\nKeepAspectRatio=True\n"
               "OrgName=pics/red.bmp\nEmbed=True\nImageID=0\nDataSize=4\nData=(ff4)\n",
        head + "Object=Poly\nCFill=#00FFFF\nCBorder=#000080\nw=0\nAliasID1=3\nFirst=Yes\nPos=MIN,0.5\nPos=1.25,MAX\n"
               "Pos=3,2\n",
        head + "Object=Text\nCFill=#FFFFFF\nCBorder=None\nAliasID1=-1\nFormula=True\nFormula_Delim=\"{}\"\nPos=2,2,0,0\n" +
            font + "Text=\"first line\"\nText=\"second {x}\"\nAngle=90\nJustifyH=Center\nJustifyV=Bottom\n",
        head + "Object=LeftCurlyBracket\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
        head + "Object=RightCurlyBracket\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
        head + "Object=BothCurlyBrackets\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
        head + "Object=PTag\nLocked=True\nCBorder=#000080\nw=0\nAliasID1=3\nPos=1,2,3,4\n" + font +
            "Format=2\nFormatY=3\nText=\"Rise(v(out),1)\"\n",
        head + "Object=RegionEnable\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
        head + "Object=TitleBlock\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
        head + "Object=Line\nCBorder=#000080\nw=0\nAliasID1=3\nPos=1,2,3,4\nCreatedBy=CURVE_FIT\nShowLineEquation=True\n"
               "ShowRMSError=False\nAutoPlaceText=True\nXMin=1m\nMinCoeffRatio=0\nMinErrorImprove=0.2\nOrder=Auto\n",
        head + "Object=Text\nCBorder=#000080\nw=0\nAliasID1=3\nPos=1,2,0,0\n" + font +
            "Text=\"y = 2x\"\nJustifyH=Left\nJustifyV=Top\nCreatedBy=CURVE_FIT\nCreatedByObject=Line\nMinCoeffRatio=0\n"
            "MinErrorImprove=0.2\nOrder=3\n",
        head + "Object=Diamond\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\nCreatedBy=OPEN_GM\n",
    };
}

std::string Joined(const std::vector<std::string>& sections, const std::string& between = "\n")
{
    std::string text;
    for (const std::string& section : sections)
        text += between + section;
    return text;
}

// The sections of a text named "[AObject]", each up to the next header.
std::vector<std::string> AObjectSectionsOf(const std::string& text)
{
    std::vector<std::string> found;
    for (size_t at = text.find("[AObject]\r\n"); at != std::string::npos; at = text.find("[AObject]\r\n", at + 1)) {
        size_t end = text.find("\r\n[", at);
        end = end == std::string::npos ? text.size() : end + 2;
        std::string section = text.substr(at, end - at);
        while (section.size() >= 4 && section.compare(section.size() - 4, 4, "\r\n\r\n") == 0)
            section.erase(section.size() - 2);
        found.push_back(section);
    }
    return found;
}

class AObjectSections : public ::testing::Test {
protected:
    // Reads the file as the program opens a circuit: the reader, the analysis documents, the
    // carried sections applied.
    void Open(CCTDoc& doc, const std::string& path)
    {
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }
    // The file as this program writes it, from the text given.
    std::string Saved(const std::string& text)
    {
        const std::string in = dir / "in.cir";
        WriteBytes(in, Crlf(text));
        CCTDoc doc(kDocSchematic);
        Open(doc, in);
        const std::string out = dir / "saved.cir";
        EXPECT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
        return ReadBytes(out);
    }

    MessageEnvironment env;
    TempDir dir;
};

TEST_F(AObjectSections, OneObjectOfEachKindComesBackByteForByte)
{
    const std::vector<std::string> sections = ObjectSections();
    const std::string original = Saved(kMain + Joined(sections));
    // The first save keeps every section as given.
    const std::vector<std::string> saved = AObjectSectionsOf(original);
    ASSERT_EQ(saved.size(), sections.size());
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(saved[i], Crlf(sections[i])) << i;

    const std::string path = dir / "original.cir";
    WriteBytes(path, original);
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    const CG2DDoc* transient = doc.AnalysisDoc(0);
    ASSERT_NE(transient, nullptr);
    ASSERT_EQ(transient->objects.size(), sections.size());
    // What the writer makes of each object is its section.
    size_t index = 0;
    for (const CPlotObject& object : transient->objects) {
        std::string lines = "[AObject]\n";
        for (const std::string& line : WritePlotObjectLines(object, "Transient"))
            lines += line + "\n";
        EXPECT_EQ(lines, sections[index]) << index;
        ++index;
    }
    const std::string again = dir / "again.cir";
    ASSERT_EQ(WriteCircuitFile(doc, again), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(again), original);
}

TEST_F(AObjectSections, FieldsOfTheObjectsRead)
{
    const std::string path = dir / "kinds.cir";
    WriteBytes(path, Crlf(kMain + Joined(ObjectSections())));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    const std::vector<const CPlotObject*> objects = [&] {
        std::vector<const CPlotObject*> list;
        for (const CPlotObject& object : doc.AnalysisDoc(0)->objects)
            list.push_back(&object);
        return list;
    }();
    ASSERT_EQ(objects.size(), 21u);
    const CPlotObject& line = *objects[0];
    EXPECT_EQ(line.kind, kObjLine);
    EXPECT_EQ(line.flags, kObjLocked | kObjEndArrow | kObjBeginDot);
    EXPECT_EQ(line.style.width, 2);
    EXPECT_EQ(line.style.pattern, 1);
    EXPECT_EQ(line.style.border, 0x0000FFu);   // red in the low byte
    EXPECT_EQ(line.plotIndex, 0);
    EXPECT_EQ(line.plotId, 3);
    EXPECT_EQ(line.x1, 0.5);
    EXPECT_EQ(line.x2, 2.25);
    EXPECT_EQ(objects[1]->style.fillPattern, 4);     // "Cross"
    EXPECT_EQ(objects[1]->plotId, -1);
    EXPECT_EQ(objects[2]->flags, kObjRounded);
    EXPECT_EQ(objects[2]->pageName, "Second");
    const CPlotObject& vertical = *objects[6];
    EXPECT_EQ(vertical.plotIndex2, 1);
    EXPECT_EQ(vertical.plotId2, 4);
    EXPECT_EQ(vertical.middle, 1.5);
    EXPECT_EQ(vertical.xFormat, "2");
    EXPECT_EQ(objects[7]->branch, 2);
    EXPECT_EQ(objects[7]->plotIndex2, 0);   // one plot for every kind but the measures
    const CPlotObject& picture = *objects[9];
    EXPECT_TRUE(picture.keepAspectRatio);
    EXPECT_EQ(picture.pictureFile, "pics/red.bmp");
    EXPECT_TRUE(picture.pictureEmbedded);
    ASSERT_NE(picture.picture, nullptr);
    EXPECT_EQ(picture.picture->bytes, std::string(4, '\xFF'));
    EXPECT_EQ(picture.picture->name, "pics/red.bmp");
    EXPECT_TRUE(picture.keptLines.empty());
    const CPlotObject& polygon = *objects[10];
    ASSERT_EQ(polygon.pointCount, 3);
    EXPECT_TRUE(polygon.drawFirst);
    EXPECT_EQ(polygon.points[0], (CObjectPoint{0.0, 0.5, kVertexMin, kVertexValue}));
    EXPECT_EQ(polygon.points[1], (CObjectPoint{1.25, 0.0, kVertexValue, kVertexMax}));
    EXPECT_EQ(polygon.points[2], (CObjectPoint{3.0, 2.0, kVertexValue, kVertexValue}));
    const CPlotObject& text = *objects[11];
    EXPECT_EQ(text.text, "first line\r\nsecond {x}");
    EXPECT_EQ(text.formula, 1);
    EXPECT_EQ(text.delimiters, "{}");
    EXPECT_EQ(text.angle, 90);
    EXPECT_DOUBLE_EQ(text.sine, -1.0);
    EXPECT_EQ(text.anchorH, kAnchorCenter);
    EXPECT_EQ(text.anchorV, kAnchorBottom);
    EXPECT_EQ(text.style.border, kColorNone);   // a text keeps no border
    EXPECT_EQ(objects[15]->text, "Rise(v(out),1)");
    const CPlotObject& fit = *objects[18];
    EXPECT_EQ(fit.origin, kOriginCurveFit);
    EXPECT_TRUE(fit.showLineEquation);
    EXPECT_FALSE(fit.showRMSError);
    EXPECT_EQ(fit.fitXMin, "1m");
    EXPECT_EQ(fit.fitXMax, "");
    EXPECT_EQ(fit.fitOrder, -1);
    EXPECT_EQ(objects[19]->baseKind, kObjLine);
    EXPECT_EQ(objects[19]->fitOrder, 3);
    EXPECT_EQ(objects[20]->origin, kOriginOpenGM);
}

TEST_F(AObjectSections, ChangedDeletedAndNewObjectsAreWrittenFromTheDocument)
{
    const std::string path = dir / "three.cir";
    const std::string head = "[AObject]\nAnalysis=Transient\n";
    WriteBytes(path, Crlf(kMain + Joined({head + "Object=Line\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
                                          head + "Object=Rectangle\nCBorder=#000080\nAliasID1=-1\nPos=5,6,7,8\n",
                                          head + "Object=Arc\nCBorder=#000080\nAliasID1=-1\nPos=9,9,9,9\nOdd=kept\n"}) +
                          "\n[Measurements]\nShow=False\n"));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    CG2DDoc& transient = *doc.AnalysisDoc(0);
    ASSERT_EQ(transient.objects.size(), 3u);
    transient.objects.erase(std::next(transient.objects.begin()));   // the rectangle
    transient.objects.back().x1 = 0.25;                              // the arc moves
    CPlotObject& added = transient.NewGraphicObject();
    added.kind = kObjEllipse;
    added.style.fill = 0xFFFFFF;
    added.x2 = added.y2 = 100.0;
    const std::string out = dir / "out.cir";
    ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
    const std::vector<std::string> sections = AObjectSectionsOf(ReadBytes(out));
    EXPECT_EQ(sections, (std::vector<std::string>{
                            Crlf(head + "Object=Line\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n"),
                            Crlf(head + "Object=Arc\nCBorder=#000080\nAliasID1=-1\nPos=0.25,9,9,9\nOdd=kept\n"),
                            // A new absolute object has not had its plot identifier derived yet.
                            Crlf(head + "Object=Ellipse\nCFill=#FFFFFF\nCBorder=None\nAliasID1=0\nPos=0,0,100,100\n"),
                        }));
}

TEST_F(AObjectSections, WhatASaveLeavesOutAndWhatTheReaderMends)
{
    CPlotObject text;
    text.SetDefaults();
    text.kind = kObjText;
    EXPECT_FALSE(PlotObjectIsWritten(text, kCircuitFileVersion));   // an empty text
    text.text = "x";
    EXPECT_TRUE(PlotObjectIsWritten(text, kCircuitFileVersion));
    text.origin = kOriginGenerated;
    EXPECT_FALSE(PlotObjectIsWritten(text, kCircuitFileVersion));   // the document's own status text
    // Kinds the older versions do not know.
    struct Gate {
        int kind;
        uint32_t lastWithout;
        uint32_t firstWith;
    };
    for (const Gate gate : {Gate{kObjPerformanceTag, 0x80000, 0x90000}, Gate{kObjTitleBlock, 0xA0001, 0xB0000},
                            Gate{kObjPicture, 0x90000, 0xA0000}, Gate{kObjPolygon, 0x50014, 0x60000}}) {
        CPlotObject object;
        object.SetDefaults();
        object.kind = gate.kind;
        EXPECT_FALSE(PlotObjectIsWritten(object, gate.lastWithout)) << gate.kind;
        EXPECT_TRUE(PlotObjectIsWritten(object, gate.firstWith)) << gate.kind;
    }

    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int kind;
        uint32_t border;
    };
    const Case cases[] = {
        {"rectangle of no colours", {"Object=Rectangle", "CBorder=None"}, kObjRectangle, kObjDefaultBorder},
        {"filled rectangle", {"Object=Rectangle", "CBorder=None", "CFill=#FFFFFF"}, kObjRectangle, kColorNone},
        {"text of no colours", {"Object=Text", "CBorder=None", "Text=\"a\""}, kObjText, kColorNone},
        {"picture of no colours", {"Object=Picture", "CBorder=None"}, kObjPicture, kColorNone},
        {"line of no border", {"Object=Line", "CBorder=None", "CFill=#FFFFFF"}, kObjLine, kObjDefaultBorder},
        {"unknown kind", {"Object=Hexagon", "CBorder=None"}, kObjNone, kColorNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotObject object;
        object.SetDefaults();
        ASSERT_TRUE(ReadPlotObjectLines(c.lines, 0xB0001, object, nullptr, nullptr));
        EXPECT_EQ(object.kind, c.kind);
        EXPECT_EQ(object.style.border, c.border);
    }
    // An unknown kind leaves no object; a curve-fit polygon writes no vertices; an older file's
    // rotated font turns the text.
    const std::string path = dir / "odd.cir";
    WriteBytes(path, Crlf(std::string(kMain) + "\n[AObject]\nObject=Hexagon\nPos=1,2,3,4\n"));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    EXPECT_TRUE(doc.AnalysisDoc(0)->objects.empty());
    // ...but its section is carried: a save writes it again as it was read (it was left out once the
    // file had a window section before it, so a second save lost what the first kept).
    const std::string saved = Saved(std::string(kMain) + "\n[AObject]\nObject=Hexagon\nPos=1,2,3,4\n");
    EXPECT_NE(saved.find("[AObject]\r\nObject=Hexagon\r\nPos=1,2,3,4\r\n"), std::string::npos) << saved;
    CPlotObject fit;
    fit.SetDefaults();
    fit.kind = kObjPolygon;
    fit.origin = kOriginCurveFit;
    ASSERT_EQ(fit.ReservePoints(2), 0);
    for (const std::string& line : WritePlotObjectLines(fit, nullptr))
        EXPECT_NE(line.rfind("Pos=", 0), 0u) << line;
    CPlotObject turned;
    turned.SetDefaults();
    ASSERT_TRUE(ReadPlotObjectLines({"Object=Text", "Font=Height=-13,FStyle=36,Color=#000000,Name=Arial"}, 0x90000,
                                    turned, nullptr, nullptr));
    EXPECT_EQ(turned.angle, 270);
    EXPECT_EQ(turned.font.styleBits, kFontBold);
}

TEST_F(AObjectSections, OlderVersionsLeaveOutTheKindsTheyDoNotKnow)
{
    const std::string head = "[AObject]\nAnalysis=Transient\n";
    const std::string path = dir / "kinds.cir";
    WriteBytes(path, Crlf(kMain + Joined({head + "Object=Line\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
                                          head + "Object=PTag\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n"
                                                 "Text=\"x\"\n",
                                          head + "Object=TitleBlock\nCBorder=#000080\nAliasID1=-1\nPos=1,2,3,4\n",
                                          head + "Object=Text\nCBorder=None\nAliasID1=-1\nPos=1,2,3,4\n"})));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    ASSERT_EQ(doc.AnalysisDoc(0)->objects.size(), 4u);
    auto kindsWritten = [&](uint32_t version) {
        const std::string out = dir / "old.cir";
        EXPECT_EQ(WriteCircuitFile(doc, out, version), kStatusOk) << Messages();
        std::vector<std::string> kinds;
        for (const std::string& section : AObjectSectionsOf(ReadBytes(out))) {
            const size_t at = section.find("Object=");
            kinds.push_back(section.substr(at + 7, section.find("\r\n", at) - at - 7));
        }
        return kinds;
    };
    // The text without text is never written; the performance tag needs 9, the title block 11.
    EXPECT_EQ(kindsWritten(0x80000), (std::vector<std::string>{"Line"}));
    EXPECT_EQ(kindsWritten(0xA0000), (std::vector<std::string>{"Line", "PTag"}));
    EXPECT_EQ(kindsWritten(0xB0000), (std::vector<std::string>{"Line", "PTag", "TitleBlock"}));
}

TEST(AObjectVertices, ParsingAndFormattingCoordinates)
{
    struct Case {
        const char* text;
        bool parsed;
        double value;
        int32_t code;
        const char* rest;
    };
    const Case cases[] = {
        {"MIN,5", true, 0.0, kVertexMin, "5"},   {"max", true, 0.0, kVertexMax, ""},
        {" 1.5e3 ,MAX", true, 1500.0, kVertexValue, "MAX"}, {"minimum", false, 0.0, 0, ""},
        {"x,1", false, 0.0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text;
        double value = -1.0;
        int32_t code = -1;
        ASSERT_EQ(ParseVertexValue(cursor, &value, &code), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(code, c.code);
            EXPECT_STREQ(cursor, c.rest);
        }
    }
    EXPECT_EQ(FormatVertexValue(1.0 / 3.0, kVertexValue), "0.3333333333");
    EXPECT_EQ(FormatVertexValue(12345678901.0, kVertexValue), "1.23456789e+10");
    EXPECT_EQ(FormatVertexValue(4.0, kVertexMin), "MIN");
    EXPECT_EQ(FormatVertexValue(4.0, kVertexMax), "MAX");
}

TEST(AObjectFaults, AMalformedLineIsRefusedWithItsSectionAndLine)
{
    // The AObject header stands on line 9; its first key on line 10.
    struct FaultCase {
        const char* name;
        const char* keys;
        int line;
        const char* reason;
    };
    const FaultCase cases[] = {
        {"no equals", "Object=Line\nPos 1,2,3,4\n", 11, "the line 'Pos 1,2,3,4' has no '=' between a key and its value"},
        {"no key", "Object=Line\n=3\n", 11, "the line '=3' has no key before its '='"},
        {"position", "Object=Line\nPos=1,2,three,4\n", 11, "'Pos=1,2,three,4' is no position (x1,y1,x2,y2)"},
        {"short position", "Object=Line\nPos=1,2,3\n", 11, "'Pos=1,2,3' is no position (x1,y1,x2,y2)"},
        {"vertex", "Object=Poly\nPos=1,2\nPos=MIN\n", 12, "'Pos=MIN' is no vertex (x,y)"},
        {"plot", "Object=Line\nw=first\n", 11, "'w=first' is not a whole number"},
        {"angle", "Object=Text\nText=\"a\"\nAngle=90.5\n", 12, "'Angle=90.5' is not a whole number"},
        {"middle", "Object=MeasureV\nPosm=half\n", 11, "'Posm=half' is not a number"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageEnvironment env;
        TempDir dir;
        const std::string path = dir / "bad.cir";
        WriteBytes(path, Crlf(std::string(kMain) + "\n[AObject]\n" + c.keys));
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        const std::string& shown = env.presenter.boxes[0].text;
        const std::string expected = "Bad format in loading file '" + path + "'.\nSection [AObject], line ";
        EXPECT_EQ(shown.rfind(expected, 0), 0u) << shown;
        EXPECT_NE(shown.find("line " + std::to_string(c.line) + ": "), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string(": ") + c.reason + "."), std::string::npos) << shown;
    }
}

// Pictures of one file share the images the file holds once: a second picture of the same image
// refers to it by "UseImageID" and reads into the same image; with the first picture deleted the
// second writes the data itself, so that the image stays in the file. An image first written by a
// picture that stands earlier in the file than the picture it was read with moves its data there.
TEST_F(AObjectSections, PicturesShareTheImagesOfTheFile)
{
    const std::string head = "[AObject]\nAnalysis=Transient\n";
    const std::string picture = "Object=Picture\nCBorder=None\nAliasID1=-1\nPos=1,2,3,4\nKeepAspectRatio=False\n";
    const std::string first = head + picture + "OrgName=dot.bmp\nEmbed=True\nImageID=0\nDataSize=6\nData=(aa3)0102ff\n";
    const std::string second = head + picture + "OrgName=dot.bmp\nEmbed=True\nUseImageID=0\n";
    const std::string path = dir / "shared.cir";
    WriteBytes(path, Crlf(kMain + Joined({first, second})));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    CG2DDoc& transient = *doc.AnalysisDoc(0);
    ASSERT_EQ(transient.objects.size(), 2u);
    const CImageRef image = transient.objects.front().picture;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bytes, std::string("\xAA\xAA\xAA\x01\x02\xFF", 6));
    EXPECT_EQ(transient.objects.back().picture, image);
    const std::string out = dir / "out.cir";
    ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
    EXPECT_EQ(AObjectSectionsOf(ReadBytes(out)), (std::vector<std::string>{Crlf(first), Crlf(second)}));

    transient.objects.pop_front();
    ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
    EXPECT_EQ(AObjectSectionsOf(ReadBytes(out)),
              (std::vector<std::string>{Crlf(head + picture + "OrgName=dot.bmp\nEmbed=True\nImageID=0\nDataSize=6\n"
                                                                 "Data=(aa3)0102ff\n")}));

    // A new picture of the image in front of the one read: the data goes with the first in the file.
    CPlotObject& added = transient.NewGraphicObject(true);
    added.kind = kObjPicture;
    added.x1 = 1, added.y1 = 2, added.x2 = 3, added.y2 = 4;
    added.pictureFile = "dot.bmp";
    added.pictureEmbedded = true;
    added.picture = image;
    CCTDoc reread(kDocSchematic);
    ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
    Open(reread, out);
    ASSERT_EQ(reread.AnalysisDoc(0)->objects.size(), 2u);
    for (const CPlotObject& object : reread.AnalysisDoc(0)->objects) {
        ASSERT_NE(object.picture, nullptr);
        EXPECT_EQ(object.picture->bytes, image->bytes);
    }
}

// A linked picture (no "Embed") reads its file, found beside the circuit; when the file is gone the
// picture has no image and its section is written back as it was read.
TEST_F(AObjectSections, ALinkedPictureReadsItsFileAndKeepsItsKeysWhenTheFileIsGone)
{
    const std::string section = "[AObject]\nAnalysis=Transient\nObject=Picture\nCBorder=None\nAliasID1=-1\n"
                                "Pos=1,2,3,4\nKeepAspectRatio=False\nOrgName=linked.png\n";
    const std::string path = dir / "linked.cir";
    WriteBytes(path, Crlf(kMain + Joined({section})));
    WriteBytes(dir / "linked.png", std::string("\x89PNG\x01\x02", 6));
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    ASSERT_EQ(doc.AnalysisDoc(0)->objects.size(), 1u);
    const CPlotObject& picture = doc.AnalysisDoc(0)->objects.front();
    EXPECT_FALSE(picture.pictureEmbedded);
    ASSERT_NE(picture.picture, nullptr);
    EXPECT_EQ(picture.picture->bytes, std::string("\x89PNG\x01\x02", 6));

    std::filesystem::remove(dir / "linked.png");
    CCTDoc gone(kDocSchematic);
    Open(gone, path);
    ASSERT_EQ(gone.AnalysisDoc(0)->objects.size(), 1u);
    EXPECT_EQ(gone.AnalysisDoc(0)->objects.front().picture, nullptr);
    EXPECT_EQ(gone.AnalysisDoc(0)->objects.front().pictureFile, "linked.png");
    const std::string out = dir / "out.cir";
    ASSERT_EQ(WriteCircuitFile(gone, out), kStatusOk) << Messages();
    EXPECT_EQ(AObjectSectionsOf(ReadBytes(out)), std::vector<std::string>{Crlf(section)});
}

TEST_F(AObjectSections, TheProgramsFixturesOpenAndComeBackByteForByte)
{
    // Files whose objects follow no analysis window, carry keys of other kinds (a picture's angle,
    // a shape's "Px") or stand after the pages of a window.
    // pictures_shapes.cir: a picture after the transient window, and a rectangle after the
    // printer's pages, which a save puts before every window: it stays carried; all_sections.cir:
    // a rectangle before any window.
    for (const auto& [name, objects] : {std::pair<const char*, size_t>{"pictures_shapes.cir", 1},
                                        {"all_sections.cir", 0}}) {
        SCOPED_TRACE(name);
        // As the file is carried without analysis documents, and as it opens.
        CCTDoc carried(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(carried, CirfileFixture(name), 0), kStatusOk) << Messages();
        const std::string reference = dir / "carried.cir";
        ASSERT_EQ(WriteCircuitFile(carried, reference), kStatusOk) << Messages();
        CCTDoc doc(kDocSchematic);
        Open(doc, reference);
        EXPECT_EQ(doc.AnalysisDoc(0)->objects.size(), objects);
        const std::string out = dir / "out.cir";
        ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
        EXPECT_EQ(ReadBytes(out), ReadBytes(reference));
        EXPECT_FALSE(AObjectSectionsOf(ReadBytes(out)).empty());
    }
}

} // namespace
