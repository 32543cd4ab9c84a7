// The printer title block on printed pages, on the offscreen platform with no printer installed:
// a text window's print into its PDF carries the block's fields (their page and document macros
// expanded for each page) on every page in the placement's corner, the text kept clear of it; a
// block of the title-block library shows its texts; "One Title" puts it on the first page only; a
// field too long for its cell is clipped to the block; an analysis print and the Printer Preview
// carry it too; a PDF that cannot be written is reported and nothing is lost.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "frame_fixture.h"
#include "app/analysis_pictures.h"
#include "app/printer_settings.h"
#include "components/shape_libraries.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/print_title_block.h"
#include "gui/printer_preview.h"
#include "gui/text_view.h"
#include "support/user_identity.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace print_title_block_test {
namespace fs = std::filesystem;

constexpr int kTextLines = 120;
constexpr int kPaperA4 = 9;

std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A word of a page as pdftotext -bbox finds it, in points from the page's top-left corner.
struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
};
struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
    // The words' texts joined by blanks, in the order pdftotext gives them.
    std::string Text() const
    {
        std::string text;
        for (const Word& word : words)
            text += word.text + " ";
        return text;
    }
    // The first word of that text, or null.
    const Word* Find(const std::string& text) const
    {
        for (const Word& word : words)
            if (word.text == text)
                return &word;
        return nullptr;
    }
};

std::vector<Page> PdfPages(const fs::path& pdf)
{
    const std::string html = CommandOutput("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    std::vector<Page> pages;
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, page)) {
            pages.push_back({std::stod(match[1]), std::stod(match[2]), {}});
        } else if (!pages.empty() && std::regex_search(line, match, word)) {
            std::string text = match[5];
            for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}})
                for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity))
                    text.replace(at, entity.size(), plain);
            pages.back().words.push_back({std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4]), text});
        }
    }
    return pages;
}

std::string LineText(int i)
{
    char text[64];
    std::snprintf(text, sizeof text, "* listed line %03d", i);
    return text;
}

// Accepts the print dialog the next command opens, with the PDF file changed to file when given.
void AcceptPrintDialog(QObject* context, bool* seen, const std::string& file = "")
{
    QTimer::singleShot(50, context, [seen, file] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        if (!file.empty())
            dialog->printer()->setOutputFileName(QString::fromStdString(file));
        dialog->done(QDialog::Accepted);
    });
}

fs::path ShippedLibraryFolder()
{
    // ONDRIX_TEST_DATA is <source>/tests/gui/data.
    return fs::path(ONDRIX_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "library";
}

class PrintTitleBlockTest : public CFrameFixture {
protected:
    PrintTitleBlockTest() : CFrameFixture("ondrix_print_title_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        setenv("CUPS_SERVER", (dir_ / "no-cups-server").c_str(), 1);
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "a printer is installed here: these tests print into PDF files only";
        if (std::system("pdfinfo -v >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdfinfo, pdftotext and pdftoppm (poppler) are not installed";
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        UserIdentity() = CUserIdentity{};
        PrinterSettings() = CPrinterSettings{};
        SetShapeLibraryPaths({}, {});
        ResetShapeLibraries();
    }
    std::string ListingText()
    {
        const fs::path path = dir_ / "listing.cir";
        std::ofstream out(path);
        for (int i = 1; i <= kTextLines; ++i)
            out << LineText(i) << "\n";
        out << ".end\n";
        return path.string();
    }
    // The program on the file, A4 paper, the built-in title block shown with a border on every page.
    CMainFrameWindow& Open(const std::string& file)
    {
        app_.InitInstance({file}, -1, "");
        QApplication::processEvents();
        ResetShapeLibraries();
        SetShapeLibraryPaths({(ShippedLibraryFolder() / "standard.shp").string()},
                             {(ShippedLibraryFolder() / "standard.tbk").string()});
        EXPECT_EQ(LoadShapeLibraries(), 0);
        CPrinterSettings& settings = PrinterSettings();
        settings.paperSize = kPaperA4;
        ResetPrinterTitleBlock(settings.titleBlock);
        settings.titleBlock.shown = true;
        settings.titleBlock.borderMode = kTitleBorderEveryPage;
        settings.titleBlock.SetField("#Field2", "by $user of $company");
        UserIdentity().userName = "Ada";
        UserIdentity().companyName = "Engines";
        return *app_.Frame();
    }
    // The block's rectangle on the page of the print, in points from the paper's corner.
    static QRectF BlockInPoints(const CPrinterTitleBlock& block)
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        ApplyPrinterSettings(printer);
        const QRect area(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        const CPrinterTitleLayout layout(block, area, printer.resolution());
        const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
        const double scale = 72.0 / printer.resolution();
        const QRect r = layout.BlockRect();
        return QRectF(paint.left() + r.left() * scale, paint.top() + r.top() * scale, r.width() * scale, r.height() * scale);
    }
    std::vector<Page> PrintText(CMainFrameWindow& frame)
    {
        bool seen = false;
        AcceptPrintDialog(&frame, &seen);
        frame.CommandAction(kCmdPrint)->trigger();
        EXPECT_TRUE(seen);
        const fs::path pdf = dir_ / "listing.pdf";
        EXPECT_TRUE(fs::exists(pdf));
        return PdfPages(pdf);
    }
};

// Every page carries the built-in block's rows in the placement's corner: the file's name, the
// user and company, and "Page n of m"; the listed lines stay clear of the block's band.
TEST_F(PrintTitleBlockTest, EveryPrintedPageOfATextCarriesTheBlockInItsCorner)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = Open(ListingText());
    struct Case {
        int placement;
        bool right, bottom;
    };
    for (const Case& c : {Case{3, true, true}, Case{0, false, false}, Case{1, true, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.placement);
        PrinterSettings().titleBlock.placement = c.placement;
        const std::vector<Page> pages = PrintText(frame);
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        ASSERT_GE(pages.size(), 2u);
        const QRectF block = BlockInPoints(PrinterSettings().titleBlock);
        const int count = static_cast<int>(pages.size());
        for (int p = 0; p < count; ++p) {
            SCOPED_TRACE(p);
            const Page& page = pages[static_cast<size_t>(p)];
            const std::string text = page.Text();
            EXPECT_NE(text.find("listing by Ada of Engines"), std::string::npos) << text;
            const std::string number = "Page " + std::to_string(p + 1) + " of " + std::to_string(count);
            EXPECT_NE(text.find(number), std::string::npos) << text;
            // The block's words lie inside its rectangle, in its corner of the page.
            const Word* name = page.Find("listing");
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(block.contains(QPointF((name->xMin + name->xMax) / 2, (name->yMin + name->yMax) / 2)))
                << name->xMin << "," << name->yMin;
            EXPECT_EQ(block.center().x() > page.width / 2, c.right);
            EXPECT_EQ(block.center().y() > page.height / 2, c.bottom);
            // Every listed line stands clear of the block's band.
            int listed = 0;
            for (const Word& word : page.words) {
                if (word.text != "listed")
                    continue;
                ++listed;
                if (c.bottom) {
                    EXPECT_LT(word.yMax, block.top());
                } else {
                    EXPECT_GT(word.yMin, block.bottom());
                }
            }
            EXPECT_GT(listed, 0);
        }
    }
}

// A block of the library draws its shape with the fields in place of its variables; with "One
// Title" only the first page carries it, and its sheet numbers read "NA".
TEST_F(PrintTitleBlockTest, ALibraryBlockShowsItsFieldsAndOneTitleStandsOnTheFirstPageOnly)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = Open(ListingText());
    CPrinterTitleBlock& block = PrinterSettings().titleBlock;
    block.SetField("NAME", "Standard");
    block.SetField("#TITLE", "Filter listing $nameext");
    block.SetField("#DOC_N", "D-17");
    std::vector<Page> pages = PrintText(frame);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    ASSERT_GE(pages.size(), 2u);
    const std::string count = std::to_string(pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const std::string text = pages[p].Text();
        EXPECT_NE(text.find("Title: Filter listing listing.cir"), std::string::npos) << text;
        EXPECT_NE(text.find("Designed by: Ada"), std::string::npos) << text;
        EXPECT_NE(text.find("Company: Engines"), std::string::npos) << text;
        EXPECT_NE(text.find("Doc: D-17"), std::string::npos) << text;
        EXPECT_NE(text.find("Sheet " + std::to_string(p + 1) + " of " + count), std::string::npos) << text;
        EXPECT_EQ(text.find("#TITLE"), std::string::npos);
    }

    block.oneTitle = true;
    pages = PrintText(frame);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages[0].Text().find("Title: Filter listing"), std::string::npos);
    EXPECT_NE(pages[0].Text().find("Sheet NA of NA"), std::string::npos) << pages[0].Text();
    for (size_t p = 1; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].Text().find("Title:"), std::string::npos) << p;
    }
}

// A field far wider than its row, with line breaks and tabs in it, prints on one line clipped to
// the block: nothing of it reaches the page beside the block.
TEST_F(PrintTitleBlockTest, AFieldTooLongForTheBlockIsClippedToIt)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = Open(ListingText());
    CPrinterTitleBlock& block = PrinterSettings().titleBlock;
    block.placement = 2;   // bottom left: the text would run on to the right
    block.borderMode = kTitleBorderNone;
    block.SetField("#Field1", "Start\n\t" + std::string(5000, 'W') + "$page$page$maxpage\r\x01");
    block.SetField("#Field2", "");
    block.SetField("#Field4", "");
    block.SetField("#Field5", "");
    const std::vector<Page> pages = PrintText(frame);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    ASSERT_GE(pages.size(), 1u);
    EXPECT_NE(pages[0].Text().find("Start"), std::string::npos);

    const fs::path pdf = dir_ / "listing.pdf";
    const std::string prefix = (dir_ / "page").string();
    ASSERT_EQ(std::system(("pdftoppm -r 96 -f 1 -l 1 -png -singlefile '" + pdf.string() + "' '" + prefix + "' 2>/dev/null").c_str()), 0);
    const QImage image(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(image.isNull());
    // The block as the print places it, at 96 dots per inch.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(printer);
    const QRect paint = printer.pageLayout().paintRectPixels(96);
    const CPrinterTitleLayout layout(block, QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()),
                                     printer.resolution());
    const double scale = 96.0 / printer.resolution();
    const QRect blockRect(QPoint(static_cast<int>(paint.left() + layout.BlockRect().left() * scale),
                                 static_cast<int>(paint.top() + layout.BlockRect().top() * scale)),
                          QSize(static_cast<int>(layout.BlockRect().width() * scale), static_cast<int>(layout.BlockRect().height() * scale)));
    ASSERT_GT(blockRect.width(), 100);
    // Inside the block the first row is dark with the W's; right of it the band is white.
    int inside = 0;
    int beside = 0;
    for (int y = blockRect.top() + 2; y < blockRect.top() + blockRect.height() / 5 - 2; ++y) {
        for (int x = blockRect.left() + 2; x < blockRect.right() - 2; ++x)
            inside += qGray(image.pixel(x, y)) < 128;
        for (int x = blockRect.right() + 4; x < image.width(); ++x)
            beside += qGray(image.pixel(x, y)) < 200;
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(beside, 0);
}

// The macros of a field on a printed page.
TEST_F(PrintTitleBlockTest, TheFieldMacrosNameThePageAndThePrint)
{
    UserIdentity().userName = "Ada";
    const CTitlePage page{"notes.txt", 1, 4};
    struct Case {
        const char* text;
        bool oneTitle;
        const char* expected;
    };
    for (const Case& c : {Case{"Page $page of $maxpage", false, "Page 2 of 4"},
                          Case{"$PageName/$SectionName/$section/$maxsection", false, "notes.txt//1/1"},
                          Case{"Sheet $Sheet of $MaxSheet", false, "Sheet 2 of 4"},
                          Case{"Sheet $sheet of $maxsheet", true, "Sheet NA of NA"},
                          Case{"$user $datesaved", false, "Ada NA"}, Case{"", false, ""}}) {
        EXPECT_EQ(ExpandTitleBlockField(c.text, nullptr, page, c.oneTitle), c.expected) << c.text;
    }
}

// An analysis window's print carries the block, naming the circuit; the Printer Preview shows it
// under the panes, which take the rest of the sheet.
TEST_F(PrintTitleBlockTest, AnAnalysisPrintAndThePrinterPreviewCarryTheBlock)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open(Fixture("rc_step.cir"));
    ASSERT_NE(RunTransientWindow(frame), nullptr);
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    bool seen = false;
    AcceptPrintDialog(&frame, &seen);
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    const fs::path pdf = AnalysisPrintFile((dir_ / "rc_step.cir").string(), 0);
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Page> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Text().find("rc_step by Ada of Engines"), std::string::npos) << pages[0].Text();
    EXPECT_NE(pages[0].Text().find("Page 1 of 1"), std::string::npos);
    const Word* name = pages[0].Find("rc_step");
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->xMin, pages[0].width / 2);
    EXPECT_GT(name->yMin, pages[0].height / 2);

    bool shown = false;
    QTimer::singleShot(50, &frame, [&] {
        auto* preview = qobject_cast<CPrinterPreviewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shown = true;
        CLayoutSheet& sheet = preview->Sheet();
        const QRect area = sheet.PrintableArea();
        const QRect panes = sheet.SheetArea();
        // The panes end above the block's band.
        EXPECT_EQ(panes.top(), area.top());
        EXPECT_LT(panes.bottom(), area.bottom() - area.height() / 20);
        // The band right of the middle holds the block's frame and texts.
        const QImage picture = sheet.grab().toImage();
        int drawn = 0;
        for (int y = panes.bottom() + 3; y < area.bottom() - 1; ++y)
            for (int x = area.left() + area.width() / 2; x < area.right() - 1; ++x)
                drawn += qGray(picture.pixel(x, y)) < 128;
        EXPECT_GT(drawn, 20);
        preview->reject();
    });
    frame.CommandAction(kCmdPrintPreview)->trigger();
    EXPECT_TRUE(shown);
}

// A print with the block whose PDF cannot be written says so; the text and its file are as they
// were, and no part of a PDF is left.
TEST_F(PrintTitleBlockTest, APdfThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    CBoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = Open(ListingText());
    const fs::path blocked = dir_ / "blocked";
    { std::ofstream(blocked) << "not a folder"; }
    const fs::path target = blocked / "listing.pdf";
    const QString before = PlainText(frame.TopTextFrame()->View());
    bool seen = false;
    AcceptPrintDialog(&frame, &seen, target.string());
    frame.CommandAction(kCmdPrint)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{"Cannot access '" + target.string() + "'."}));
    EXPECT_EQ(PlainText(frame.TopTextFrame()->View()), before);
    EXPECT_FALSE(frame.TopTextFrame()->IsChanged());
    std::string kept;
    std::getline(std::ifstream(blocked), kept);
    EXPECT_EQ(kept, "not a folder");
    std::string listing;
    std::getline(std::ifstream(dir_ / "listing.cir"), listing);
    EXPECT_EQ(listing, LineText(1));
    EXPECT_FALSE(fs::exists(dir_ / "listing.pdf"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace print_title_block_test
