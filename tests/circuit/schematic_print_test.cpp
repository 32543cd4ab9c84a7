// The print scales of schematic pages and the cutting of a drawing into printer sheets: the sheet
// size of a scale, the order of the sheets, the Auto scale that fits a drawing to one sheet, the
// shared scale, the User percentages, which pages a print takes, and the scale and the shared
// switch kept in the circuit file (a file read and written unchanged stays byte-identical).
#include "circuit/schematic_print.h"

#include "../common/temp_dir.h"
#include "../common/cirfile_fixtures.h"
#include "circuit/cir_file.h"
#include "circuit/analysis_sections.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "cirdata/circuit_records.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace schematic_print_test {

// A circuit of one section whose pages are the kinds given (0 drawing, 1 text).
CCircuit CircuitOfPages(const std::vector<int>& kinds)
{
    CCircuit circuit;
    circuit.sections.resize(1);
    for (int kind : kinds) {
        CCirPage page;
        page.SetKind(kind, "P");
        circuit.sections[0].pages.push_back(page);
    }
    return circuit;
}

// A printer whose printable area is 700 x 500 of its pixels at the screen's resolution.
CPrintGeometry Printer700x500()
{
    CPrintGeometry geometry;
    geometry.horzRes = 700;
    geometry.vertRes = 500;
    return geometry;
}

TEST(SchematicPrint, ADrawingIsCutIntoSheetsRowByRow)
{
    // 2000 x 1000 at scale 1 on 700 x 500 sheets: three across, two down.
    const CSheetSize sheet = PrintSheetSize(Printer700x500(), 1.0);
    EXPECT_EQ(sheet.width, 700);
    EXPECT_EQ(sheet.height, 500);
    const std::vector<CSheetOrigin> origins = PrintSheetOrigins(0, 0, 2000, 1000, sheet);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {700, 0}, {1400, 0}, {0, 500}, {700, 500}, {1400, 500}};
    ASSERT_EQ(origins.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(origins[i].x, expected[i].first) << i;
        EXPECT_EQ(origins[i].y, expected[i].second) << i;
    }
    // A region from a box's corner starts there; an empty one is still one sheet.
    const std::vector<CSheetOrigin> box = PrintSheetOrigins(100, 40, 900, 300, sheet);
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[1].x, 800);
    EXPECT_EQ(box[1].y, 40);
    EXPECT_EQ(PrintSheetOrigins(0, 0, 0, 0, sheet).size(), 1u);
    EXPECT_TRUE(PrintSheetOrigins(0, 0, 10, 10, CSheetSize{0, 5}).empty());
}

TEST(SchematicPrint, TheSheetSizeFollowsTheScaleAndTheResolutions)
{
    // A 600 dpi printer with 4800 x 3600 printable pixels is 8 x 6 inches: 768 x 576 screen pixels
    // at 96 dpi; scale 2 doubles them; halves round away from zero.
    CPrintGeometry geometry;
    geometry.horzRes = 4800;
    geometry.vertRes = 3600;
    geometry.printerDpiX = geometry.printerDpiY = 600;
    const struct {
        double scale;
        int width, height;
    } cases[] = {{1.0, 768, 576}, {2.0, 1536, 1152}, {0.5, 384, 288}, {1.0 / 1536, 1, 0}, {3.0 / 1536, 2, 1}};
    for (const auto& c : cases) {
        const CSheetSize sheet = PrintSheetSize(geometry, c.scale);
        EXPECT_EQ(sheet.width, c.width) << c.scale;
        EXPECT_EQ(sheet.height, c.height) << c.scale;
    }
}

TEST(SchematicPrint, AutoFitsTheDrawingToOneSheetAndSharingTakesTheLargestScale)
{
    CCircuit circuit = CircuitOfPages({0, 0, 1});
    const std::map<int, std::pair<int, int>> bounds = {{0, {1399, 499}}, {1, {139, 99}}, {2, {99999, 99999}}};
    const CPageBounds boundsOf = [&](int, int page, int* right, int* bottom) {
        *right = bounds.at(page).first;
        *bottom = bounds.at(page).second;
    };
    const CPrintGeometry printer = Printer700x500();
    // Own scales: 1 (none set), and 0 is read as 1.
    EXPECT_DOUBLE_EQ(SchematicPrintScale(circuit, false, 0, 0, printer, boundsOf), 1.0);
    SetPagePrintScale(circuit.sections[0].pages[1], 0);
    EXPECT_DOUBLE_EQ(PagePrintScale(circuit.sections[0].pages[1]), 1.0);
    // Auto: a drawing twice the sheet's width gets 2 (one sheet covers it); a small one is enlarged
    // (a fifth of the sheet: scale 0.2).
    SetPagePrintScale(circuit.sections[0].pages[0], kAutoPrintScale);
    EXPECT_DOUBLE_EQ(SchematicPrintScale(circuit, false, 0, 0, printer, boundsOf), 2.0);
    SetPagePrintScale(circuit.sections[0].pages[1], kAutoPrintScale);
    EXPECT_DOUBLE_EQ(SchematicPrintScale(circuit, false, 0, 1, printer, boundsOf), 0.2);
    const CSheetSize fitted = PrintSheetSize(printer, 0.2);
    EXPECT_EQ(PrintSheetOrigins(0, 0, 140, 100, fitted).size(), 1u);
    // Shared: every drawing page prints at the largest, the text page's drawing not counted.
    SetPagePrintScale(circuit.sections[0].pages[1], 3.5);
    EXPECT_DOUBLE_EQ(SchematicPrintScale(circuit, true, 0, 0, printer, boundsOf), 3.5);
    SetPagePrintScale(circuit.sections[0].pages[1], 0.5);
    EXPECT_DOUBLE_EQ(SchematicPrintScale(circuit, true, 0, 1, printer, boundsOf), 2.0);
}

TEST(SchematicPrint, UserPercentagesReadAndShow)
{
    const struct {
        const char* text;
        bool autoMode;
        bool accepted;
        double scale;
    } cases[] = {
        {"100", false, true, 1.0},  {"50", false, true, 2.0},   {"200", true, true, -0.5}, {"600", false, true, 1.0 / 6},
        {"1", false, true, 100.0},  {" 25 ", false, true, 4.0}, {"0", false, false, 0},    {"601", false, false, 0},
        {"", false, false, 0},      {"abc", false, false, 0},   {"50x", false, false, 0},  {"-5", true, false, 0},
        {"nan", false, false, 0},
    };
    for (const auto& c : cases) {
        double scale = 7.0;
        EXPECT_EQ(PrintScaleOfPercent(c.text, c.autoMode, &scale), c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(scale, c.accepted ? c.scale : 7.0) << c.text;
    }
    // The field shows 100 / |scale|, not cut below the whole number; 0 is read as 1.
    EXPECT_EQ(PrintPercentOfScale(1.0 / 3), 300);
    EXPECT_EQ(PrintPercentOfScale(-2.0), 50);
    EXPECT_EQ(PrintPercentOfScale(100.0 / 7), 7);
    EXPECT_EQ(PrintPercentOfScale(0), 100);
}

TEST(SchematicPrint, APrintOfAllPagesTakesTheMarkedDrawingPages)
{
    CCircuit circuit = CircuitOfPages({0, 1, 0, 0});
    circuit.sections.push_back(circuit.sections[0]);
    circuit.sections[0].pages[2].print = false;
    circuit.sections[1].pages[3].exists = false;
    const auto pages = [](const std::vector<CPrintedPage>& printed) {
        std::vector<std::pair<int, int>> list;
        for (const CPrintedPage& page : printed)
            list.emplace_back(page.section, page.page);
        return list;
    };
    using List = std::vector<std::pair<int, int>>;
    EXPECT_EQ(pages(PagesToPrint(circuit, -1, -1)), (List{{0, 0}, {0, 3}, {1, 0}, {1, 2}}));
    EXPECT_EQ(pages(PagesToPrint(circuit, 1, -1)), (List{{1, 0}, {1, 2}}));
    // A page named prints whether or not it is marked; a text page never prints here.
    EXPECT_EQ(pages(PagesToPrint(circuit, 0, 2)), (List{{0, 2}}));
    EXPECT_TRUE(PagesToPrint(circuit, 0, 1).empty());
    // The marked text pages follow in a print of every page, not in one of a page named.
    EXPECT_EQ(pages(TextPagesToPrint(circuit, -1, -1)), (List{{0, 1}, {1, 1}}));
    EXPECT_EQ(pages(TextPagesToPrint(circuit, 1, -1)), (List{{1, 1}}));
    EXPECT_TRUE(TextPagesToPrint(circuit, 0, 0).empty());
    circuit.sections[1].pages[1].print = false;
    EXPECT_EQ(pages(TextPagesToPrint(circuit, -1, -1)), (List{{0, 1}}));
    EXPECT_TRUE(AnyPageMarkedForPrint(circuit));
    for (CCirSection& section : circuit.sections)
        for (CCirPage& page : section.pages)
            page.print = false;
    EXPECT_FALSE(AnyPageMarkedForPrint(circuit));
    EXPECT_TRUE(PagesToPrint(circuit, -1, -1).empty());
}

TEST(SchematicPrint, TheScaleAndTheSharedSwitchAreKeptInTheFile)
{
    TempDir dir;
    const std::string original = ReadBytes(CirfileFixture("parts.cir"));
    const std::string path = (dir / "x.cir");
    WriteBytes(path, original);
    {
        CCTDoc doc{kDocSchematic};
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        EXPECT_FALSE(PrintScaleShared(doc));
        // Read and written unchanged: the same bytes.
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        EXPECT_EQ(ReadBytes(path), original);
        SetPagePrintScale(doc.circuit.sections[0].pages[0], 0.25);
        SetPrintScaleShared(doc, true);
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    }
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find("\nPrinterScale=0.25\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nShareScales=True\r\n"), std::string::npos) << written;
    CCTDoc doc{kDocSchematic};
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    EXPECT_DOUBLE_EQ(PagePrintScale(doc.circuit.sections[0].pages[0]), 0.25);
    EXPECT_TRUE(PrintScaleShared(doc));
    // A second change rewrites the one key; the next save is the same file.
    SetPagePrintScale(doc.circuit.sections[0].pages[0], kAutoPrintScale);
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    const std::string again = ReadBytes(path);
    EXPECT_NE(again.find("\nPrinterScale=-1\r\n"), std::string::npos) << again;
    EXPECT_EQ(again.find("PrinterScale=0.25"), std::string::npos) << again;
    CCTDoc reread{kDocSchematic};
    ASSERT_EQ(ReadCircuitFile(reread, path, 0), kStatusOk);
    ASSERT_EQ(WriteCircuitFile(reread, path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), again);
}

TEST(SchematicPrint, APrintPreviewMarkReadsOnOrOffAndFourFractions)
{
    using M = CPrintPreviewMark;
    const struct {
        const char* text;
        bool read;
        M mark;
    } cases[] = {
        {"On,0,0.5,0.5,1", true, {true, 0, 0.5, 0.5, 1}},
        {"off, 0.25 ,0,1,0.75", true, {false, 0.25, 0, 1, 0.75}},
        {"On,0,0,0,0", true, {true, 0, 0, 0, 0}},
        // A place off the sheet, or turned over, is not placed; the choice stays.
        {"On,-0.5,0,1,1", true, {true, 0, 0, 0, 0}},
        {"On,0,0,1.5,1", true, {true, 0, 0, 0, 0}},
        {"On,0.8,0,0.2,1", true, {true, 0, 0, 0, 0}},
        {"Yes,0,0,1,1", false, {}},
        {"On,0,0,1", false, {}},
        {"On,0,0,1,1,1", false, {}},
        {"On,0,x,1,1", false, {}},
        {"On", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        M mark{true, 0.1, 0.1, 0.2, 0.2};
        const M before = mark;
        EXPECT_EQ(ParsePrintPreview(c.text, &mark), c.read);
        EXPECT_TRUE(c.read ? mark == c.mark : mark == before);
    }
    EXPECT_EQ(PrintPreviewText({true, 0, 0.5, 0.5, 1}), "On,0,0.5,0.5,1");
    EXPECT_EQ(PrintPreviewText({false, 0.25, 0, 1, 1}), "Off,0.25,0,1,1");
    EXPECT_EQ(PrintPreviewText({}), "");
    // The text reads back as the mark, to the last digit.
    const M third{true, 1.0 / 3, 0, 2.0 / 3, 1};
    M read;
    ASSERT_TRUE(ParsePrintPreview(PrintPreviewText(third), &read));
    EXPECT_TRUE(read == third);
}

TEST(SchematicPrint, ThePrintLayoutOfAnAnalysisIsKeptInTheFileByKind)
{
    TempDir dir;
    const std::string path = (dir / "x.cir");
    WriteBytes(path, ReadBytes(CirfileFixture("parts.cir")));
    {
        CCTDoc doc{kDocSchematic};
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
        CCirPage& page = doc.circuit.sections[0].pages[0];
        EXPECT_TRUE(PagePrintPreview(page, kAnalysisTransient) == CPrintPreviewMark{});
        SetPagePrintPreview(page, kAnalysisTransient, {true, 0.5, 0, 1, 1});
        SetPagePrintPreview(page, kAnalysisAc, {false, 0, 0, 1, 0.5});
        // Kinds without a key name are left alone.
        SetPagePrintPreview(page, 6, {true, 0, 0, 1, 1});
        EXPECT_TRUE(PagePrintPreview(page, 6) == CPrintPreviewMark{});
        CG2DDoc* transient = doc.AnalysisDoc(kAnalysisTransient);
        ASSERT_NE(transient, nullptr);
        transient->printAutoTile = true;
        transient->printIndividualPages = true;
        CPlotPage plots{"Main"};
        plots.printPreview = {true, 0, 0, 0.5, 1};
        transient->plotPages.push_back(plots);
        ASSERT_TRUE(StoreAnalysisSettings(doc));
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    }
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find("\nT.PrintPreview=On,0.5,0,1,1\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nA.PrintPreview=Off,0,0,1,0.5\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nPrinterAutoTile=Yes\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nPrint Individual Pages=True\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("PrinterBlackBorder"), std::string::npos) << written;
    EXPECT_NE(written.find("\nPrintPreview=On,0,0,0.5,1\r\n"), std::string::npos) << written;
    CCTDoc doc{kDocSchematic};
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
    ApplyCarriedLimits(doc);
    const CCirPage& page = doc.circuit.sections[0].pages[0];
    EXPECT_TRUE((PagePrintPreview(page, kAnalysisTransient) == CPrintPreviewMark{true, 0.5, 0, 1, 1}));
    EXPECT_TRUE((PagePrintPreview(page, kAnalysisAc) == CPrintPreviewMark{false, 0, 0, 1, 0.5}));
    const CG2DDoc* transient = doc.AnalysisDoc(kAnalysisTransient);
    ASSERT_NE(transient, nullptr);
    EXPECT_TRUE(transient->printAutoTile);
    EXPECT_FALSE(transient->printBlackBorder);
    EXPECT_TRUE(transient->printIndividualPages);
    ASSERT_EQ(transient->plotPages.size(), 1u);
    EXPECT_TRUE((transient->plotPages[0].printPreview == CPrintPreviewMark{true, 0, 0, 0.5, 1}));
    // Read and stored again: nothing to change, the same file.
    EXPECT_FALSE(AnalysisSettingsChanged(doc));
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), written);
    // An emptied mark takes its key away.
    SetPagePrintPreview(doc.circuit.sections[0].pages[0], kAnalysisAc, {});
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    EXPECT_EQ(ReadBytes(path).find("A.PrintPreview"), std::string::npos);
}

} // namespace schematic_print_test
