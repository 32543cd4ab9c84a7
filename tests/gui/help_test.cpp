// The program's help on Qt's offscreen platform: Help > Contents opens the help window on our own
// pages, with its list of pages, links, Back and Forward; F1 and the Help button of a dialog or a
// sheet open the page of its help context (the contents page for one without a page of its own);
// every link of every page leads to a page and a place that exist; Search for Help On finds the
// pages that hold the words. The About box shows the version; Tip of the Day steps through the
// tips of tip.ox11 and its settings survive a restart; Statistics lists the program's and the last
// run's figures; the packed text files are read as their layout says, damaged ones included; the
// recent files survive a restart.
#include "frame_fixture.h"
#include "modal_answer.h"
#include "app/program_texts.h"
#include "app/run_statistics.h"
#include "app/settings_file.h"
#include "app/window_settings.h"
#include "gui/edit_controls.h"
#include "gui/command_table.h"
#include "gui/component_menu.h"
#include "gui/dialog_base.h"
#include "gui/help_commands.h"
#include "gui/help_dialogs.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/property_sheet.h"
#include "gui/qt_presenter.h"
#include "gui/text_view.h"
#include "components/comp_def.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/message_dialog.h"
#include "support/packed_texts.h"
#include "support/program_info.h"
#include "support/recent_list.h"
#include "support/wait_dialog.h"
#include "../common/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace help_test {

// Checks the help system and the windows around it through the frame window, with real commands,
// buttons and keys. PageHtml, LinksOf and Resolves read the help pages from the program's
// resources, so that links and context ids can be followed without opening a window. Modal boxes
// are answered by a CModalAnswer or a timer that must be set up before the call that opens them,
// since that call blocks. The packed text tests write small files by hand to pin the byte layout,
// and fixtures that change the process-wide settings put the defaults back when they end.
QString PageHtml(const QString& name)
{
    QFile file(":/help/" + name);
    // A page that cannot be opened gives an empty string, which LinksOf turns into no links and no
    // anchors.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The hrefs and the anchor names of a page.
struct PageLinks {
    // Repeats are kept: a link whose text changes format halfway is stored once per piece.
    QStringList links;
    QSet<QString> anchors;
};

// Lets Qt parse the page and walks its text fragments, so what counts is what the help browser
// would get from the same HTML, not what a text search finds.
PageLinks LinksOf(const QString& name)
{
    QTextDocument document;
    document.setHtml(PageHtml(name));
    PageLinks result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of characters with one format; link targets and anchor names are
        // both part of that format.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.anchorHref().isEmpty())
                result.links << format.anchorHref();
            for (const QString& anchor : format.anchorNames())
                result.anchors.insert(anchor);
        }
    }
    return result;
}

// Whether the address ("page.html" or "page.html#place", relative to from) names a page of ours
// and, with a place, a place on it.
bool Resolves(const QString& from, const QString& href, std::string* why)
{
    // Resolving works as in the browser: from index.html, "limits_window.html#rows" becomes
    // qrc:/help/limits_window.html#rows, and a bare "#rows" stays on the page it came from.
    const QUrl url = QUrl("qrc:/help/" + from).resolved(QUrl(href));
    // ":" plus the path is the resource file's name, such as :/help/index.html. An address with
    // another scheme, such as a web link, counts as a failure.
    if (url.scheme() != "qrc" || !QFile::exists(":" + url.path())) {
        *why = "no page " + url.toString().toStdString();
        return false;
    }
    // The fragment is looked up on the target page, which may differ from the page holding the
    // link. Without a fragment the page alone is enough.
    if (url.hasFragment() && !LinksOf(url.fileName()).anchors.contains(url.fragment())) {
        *why = "no place " + url.toString().toStdString();
        return false;
    }
    return true;
}

// Each test gets its own frame, already shown, since child windows count as visible only when they
// are really on display.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override { frame_.show(); }
    // The help window does not exist until some help command has run, so call this after one.
    CHelpWindow& Help()
    {
        EXPECT_NE(frame_.HelpWindow(), nullptr);
        return *frame_.HelpWindow();
    }
    // The full address with any "#place", so a comparison also covers the position on the page.
    std::string Shown() { return Help().Browser().source().toString().toStdString(); }
    CMainFrameWindow frame_;
};

TEST_F(HelpTest, HelpContentsOpensTheHelpWindowOnOurPagesWithBackAndForward)
{
    // The window is made on first use, not with the frame.
    EXPECT_EQ(frame_.HelpWindow(), nullptr);
    ASSERT_TRUE(frame_.IsCommandEnabled(kCmdHelpContents));
    EXPECT_EQ(frame_.CommandAction(kCmdHelpContents)->shortcut(), QKeySequence(QKeySequence::HelpContents));
    frame_.CommandAction(kCmdHelpContents)->trigger();
    ASSERT_NE(frame_.HelpWindow(), nullptr);
    EXPECT_TRUE(Help().isVisible());
    EXPECT_EQ(Help().CurrentPage().toStdString(), "index.html");
    EXPECT_EQ(Help().Browser().documentTitle().toStdString(), "Ondrix Help");
    EXPECT_TRUE(Help().Browser().toPlainText().contains("Running analyses"));
    // The list holds every page by its title, the contents page current.
    ASSERT_EQ(Help().Pages().count(), HelpPageNames().size());
    EXPECT_EQ(Help().Pages().item(0)->text().toStdString(), "Ondrix Help");
    EXPECT_EQ(Help().Pages().currentRow(), 0);
    EXPECT_FALSE(Help().BackButton().isEnabled());

    // A link of the contents page, then a page of the list.
    Help().Browser().setSource(Help().Browser().source().resolved(QUrl("limits_window.html")));
    EXPECT_EQ(Help().CurrentPage().toStdString(), "limits_window.html");
    EXPECT_TRUE(Help().windowTitle().contains("The Analysis Limits window"));
    // Rows of the list follow the order of HelpPageNames, so the index in the names is also the
    // row.
    const int batch = static_cast<int>(HelpPageNames().indexOf("batch_runs.html"));
    // Sends the signal that activating an item would send, without depending on where the item is
    // drawn.
    Q_EMIT Help().Pages().itemActivated(Help().Pages().item(batch));
    EXPECT_EQ(Help().CurrentPage().toStdString(), "batch_runs.html");
    EXPECT_EQ(Help().Pages().currentRow(), batch);

    // Back twice leads to the contents, Forward to the limits page again.
    ASSERT_TRUE(Help().BackButton().isEnabled());
    // The history is index, limits, batch with batch current. Two steps back reach index, where
    // nothing is left before it and Back must be disabled.
    Help().BackButton().click();
    EXPECT_EQ(Help().CurrentPage().toStdString(), "limits_window.html");
    Help().BackButton().click();
    EXPECT_EQ(Help().CurrentPage().toStdString(), "index.html");
    EXPECT_FALSE(Help().BackButton().isEnabled());
    ASSERT_TRUE(Help().ForwardButton().isEnabled());
    Help().ForwardButton().click();
    EXPECT_EQ(Help().CurrentPage().toStdString(), "limits_window.html");
    Help().ContentsButton().click();
    EXPECT_EQ(Help().CurrentPage().toStdString(), "index.html");

    // A second Contents uses the same window.
    CHelpWindow* first = frame_.HelpWindow();
    // Comparing the pointer shows that the window is reused and not replaced by a second one.
    frame_.CommandAction(kCmdHelpContents)->trigger();
    EXPECT_EQ(frame_.HelpWindow(), first);
}

// A dialog of the program on the dialog base, with the Help button of its button box.
class CHelpTestDialog : public CDialog2 {
public:
    // The template id is also what the base uses to find the help page; the cases below differ in
    // nothing else.
    CHelpTestDialog(int templateId, QWidget* parent) : CDialog2(templateId, nullptr, parent)
    {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
        layout->addWidget(buttons);
    }
    // Both widgets have the dialog as parent, so Qt deletes them with it.
    QLineEdit* field = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

struct ContextCase {
    int templateId;
    const char* page;
};

TEST_F(HelpTest, F1AndTheHelpButtonOfADialogOpenItsPageAndADialogWithoutOneTheContents)
{
    const ContextCase cases[] = {
        {11400, "qrc:/help/main_frame.html#new_dialog"},       // File > New
        {18361, "qrc:/help/main_frame.html#windows_dialog"},   // the Windows dialog
        {18410, "qrc:/help/analyses.html#global_settings"},    // Global Settings
        {3372, "qrc:/help/analyses.html#op_methods"},          // Operating Point Methods
        {16751, "qrc:/help/limits_window.html#rows"},          // the limits rows' function lists
        {4242, "qrc:/help/index.html"},                        // no page of its own
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.templateId);
        // A new dialog is made for each way of asking, so a page left open by the button cannot be
        // credited to the same dialog's F1.
        for (bool button : {false, true}) {
            CHelpTestDialog dialog(c.templateId, &frame_);
            dialog.show();
            dialog.activateWindow();
            // Focus and key handling depend on the window being active, which the platform may
            // report a little later.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            dialog.field->setFocus();
            if (button)
                dialog.buttons->button(QDialogButtonBox::Help)->click();
            else
                QTest::keyClick(dialog.field, Qt::Key_F1);
            EXPECT_EQ(Shown(), c.page);
            EXPECT_TRUE(Help().isVisible());
            // Asking for help must not close the dialog.
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST_F(HelpTest, ASheetsHelpOpensThePageOfItsActivePage)
{
    // The sheet is given the address of this variable, so it is declared first and outlives the
    // sheet.
    int start = 0;
    CPropertySheet2 sheet("Properties", nullptr, &frame_, &start);
    // Id 4243 has no help page of its own, which lets the two pages of the sheet be told apart by
    // the address they open.
    sheet.AddPage(new CPropertyPage2(4243, "Other"));
    sheet.AddPage(new CPropertyPage2(15681, "Scales and Formats"));
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // The help context follows the active page: page 1 leads to the properties section, and page 0
    // further down falls back to the contents.
    sheet.SetActivePage(1);
    QPushButton* help = sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    help->click();
    EXPECT_EQ(Shown(), "qrc:/help/analysis_window.html#properties");
    sheet.SetActivePage(0);
    QTest::keyClick(&sheet, Qt::Key_F1);
    EXPECT_EQ(Shown(), "qrc:/help/index.html");
}

TEST(HelpPages, EveryLinkOfEveryPageLeadsToAPageAndAPlaceThatExist)
{
    // The pages of the resource folder are the pages of the list.
    QStringList stored = QDir(":/help").entryList({"*.html"}, QDir::Files, QDir::Name);
    QStringList listed = HelpPageNames();
    // Checked before sorting, because the list's own order puts the contents page first and the
    // sort loses that.
    ASSERT_EQ(listed.first().toStdString(), "index.html");
    listed.sort();
    // Equality works both ways: a stored page missing from the list fails, and so does a listed
    // page without a file.
    EXPECT_EQ(stored, listed);
    int links = 0;
    for (const QString& page : HelpPageNames()) {
        SCOPED_TRACE(page.toStdString());
        const PageLinks found = LinksOf(page);
        EXPECT_FALSE(PageHtml(page).isEmpty());
        // Every page but the contents leads back to it.
        if (page != "index.html") {
            EXPECT_TRUE(found.links.contains("index.html"));
        }
        for (const QString& href : found.links) {
            std::string why;
            EXPECT_TRUE(Resolves(page, href, &why)) << why;
            ++links;
        }
    }
    // Each page has its link to the contents and at least one other.
    EXPECT_GE(links, 2 * HelpPageNames().size() - 1);
    // The contents page leads to every other page.
    for (const QString& page : HelpPageNames())
        if (page != "index.html") {
            // The link must be the bare page name; one with a "#place" does not match here.
            EXPECT_TRUE(LinksOf("index.html").links.contains(page)) << page.toStdString();
        }
}

TEST(HelpPages, EveryContextIdOfTheProgramsDialogsLeadsToAPlaceThatExists)
{
    // The dialogs, sheet pages and commands of the program with a help context.
    const int ids[] = {308,   1121,  2581,  2582,  2651,  3103,  3371,  3372,  3501,  6015,  6124,  6132,
                       6500,  10101, 11100, 11400, 15501, 15681, 15683, 15686, 15700, 16071, 16751, 17050,
                       17184, 17191, 17192, 17230, 17306, 17752, 17753, 17754, 17756, 18200, 18201, 18361, 18410,
                       57601, 16072, 16073, 16074, 16075, 16076, 16077, 271,   18100, 18101, 18102, 18103,
                       18104, 18105, 18106, 18107, 18108, 18109, 18110, 18111, 18112, 18113, 18114, 18116,
                       18117, 18122, 18123, 18124, 18125, 18126, 0};
    for (int id : ids) {
        const QString address = HelpPageOfContext(id);
        SCOPED_TRACE(address.toStdString());
        ASSERT_TRUE(address.startsWith("qrc:/help/"));
        std::string why;
        // "qrc:/help/" is ten characters long, so the rest is the page name with its place, as
        // Resolves expects it.
        EXPECT_TRUE(Resolves("index.html", address.mid(10), &why)) << why;
        // Ids 0 and 17753 may lead to the contents page. Any other id that does has lost its entry
        // in the context table.
        if (id != 0 && id != 17753) {
            EXPECT_NE(address.toStdString(), "qrc:/help/index.html") << id;
        }
    }
}

TEST_F(HelpTest, SearchForHelpOnListsThePagesThatHoldEveryWord)
{
    EXPECT_EQ(SearchHelpPages("ondx.dat"), QStringList({"settings_file.html"}));
    // A search of blanks holds no word and finds nothing, rather than matching every page.
    EXPECT_EQ(SearchHelpPages("  ").size(), 0);
    // Both words must be on the page, in any order and whatever their case.
    const QStringList zoom = SearchHelpPages("ctrl+home ZOOM");
    EXPECT_EQ(zoom, QStringList({"analysis_window.html"}));
    frame_.CommandAction(kCmdHelpSearch)->trigger();
    ASSERT_NE(frame_.HelpWindow(), nullptr);
    // The command opens the page about the Help menu; the search starts with the Return key in the
    // field.
    EXPECT_EQ(Help().CurrentPage().toStdString(), "help_menu.html");
    QTest::keyClicks(&Help().SearchField(), "ondx.dat");
    QTest::keyClick(&Help().SearchField(), Qt::Key_Return);
    // The list of pages doubles as the result list and now holds just the hits.
    ASSERT_EQ(Help().Pages().count(), 1);
    EXPECT_EQ(Help().Pages().item(0)->text().toStdString(), "The settings file");
    // Clearing the field lists every page again.
    Help().SearchField().clear();
    EXPECT_EQ(Help().Pages().count(), HelpPageNames().size());
}

// ---- The packed text files ----

struct PackedFile {
    const char* name;
    std::string bytes;
};

// The four bytes of a 32-bit number, lowest first: 36 becomes 24 00 00 00 in hex. Writing them one
// by one keeps the expected bytes the same on any machine.
std::string Word(uint32_t value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

class PackedTextsTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TempDir dir_;
};

TEST_F(PackedTextsTest, TheDirectoryIsSearchedInFileOrderAndTheFirstEntryOfAnIdWins)
{
    // Covers an id that occurs twice, an empty text and a text with a line break inside.
    const std::string path = Write("help.ox11", PackTexts({{7, "first"}, {3, ""}, {7, "second"}, {9, "ab\r\ncd"}}));
    // The layout by hand: count, four (offset, id) pairs, then length-prefixed texts.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The directory takes 4 bytes for the count and 8 for each of the four entries, so the first
    // text starts at 4 + 4 * 8 = 36.
    EXPECT_EQ(bytes.substr(0, 12), Word(4) + Word(36) + Word(7));
    EXPECT_EQ(bytes.substr(36, 9), Word(5) + "first");
    // After the directory each text takes 4 bytes for its length plus its characters: 4 + 5, 4 +
    // 0, 4 + 6 and 4 + 6.
    EXPECT_EQ(bytes.size(), 36u + 9 + 4 + 10 + 10);
    // Id 7 is listed twice; "second" can be reached by its position but not by its id.
    EXPECT_EQ(LoadPackedText(path, 7), std::optional<std::string>("first"));
    // A text of length 0 is an empty text, not none.
    ASSERT_TRUE(LoadPackedText(path, 3).has_value());
    EXPECT_EQ(*LoadPackedText(path, 3), "");
    EXPECT_EQ(LoadPackedText(path, 9), std::optional<std::string>("ab\r\ncd"));
    EXPECT_FALSE(LoadPackedText(path, 8).has_value());
    EXPECT_TRUE(PackedTextExists(path, 9));
    EXPECT_FALSE(PackedTextExists(path, 8));
}

TEST_F(PackedTextsTest, ShortEmptyAndDamagedFilesGiveNoTextAndNothingIsReadPastTheEnd)
{
    const std::string good = PackTexts({{1, "one"}, {2, "two"}});
    // Each case breaks the file at a different point. "short" has too few bytes for a count, and
    // needs the explicit length 2 because of its zero byte. "cut_directory" claims 3 entries, so
    // 28 bytes, but holds 12. "offset_beyond" has a whole directory of 20 bytes, with its first
    // text right behind it. "length_beyond" lacks the last byte of "two".
    const PackedFile files[] = {
        {"empty", ""},
        {"short", std::string("\x02\x00", 2)},
        {"count0", Word(0) + Word(20) + Word(1)},
        // A count larger than the directory the file holds.
        {"cut_directory", Word(3) + Word(28) + Word(1)},
        // The second entry's text lies beyond the end: its offset, then its length.
        {"offset_beyond", Word(2) + Word(20) + Word(1) + Word(9999) + Word(2) + Word(3) + "one"},
        {"length_beyond", good.substr(0, good.size() - 1)},
    };
    for (const PackedFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = Write(file.name, file.bytes);
        EXPECT_FALSE(LoadPackedText(path, 2).has_value());
        // Position 1 is the second entry, the one that is damaged where the directory itself is
        // whole. openError starts at -1, so the 0 expected below must have been written by the
        // call: the file did open, it just held no usable text.
        int index = 1, openError = -1;
        EXPECT_FALSE(LoadPackedTextAt(path, &index, &openError).has_value());
        EXPECT_EQ(openError, 0);
    }
    // Asking whether an id is there reads no text: the damaged entry is still listed.
    EXPECT_TRUE(PackedTextExists(dir_ / "offset_beyond", 2));
    // A damaged entry does not spoil the others: the first text is whole and is still returned.
    EXPECT_EQ(LoadPackedText(dir_ / "offset_beyond", 1), std::optional<std::string>("one"));
    EXPECT_FALSE(PackedTextExists(dir_ / "missing", 1));
    int index = 0, openError = 0;
    EXPECT_FALSE(LoadPackedTextAt(dir_ / "missing", &index, &openError).has_value());
    // For a file that cannot be opened the system's error number comes back, which tells it apart
    // from a damaged one.
    EXPECT_EQ(openError, ENOENT);
}

TEST_F(PackedTextsTest, TheTipIndexWrapsAroundTheCount)
{
    // The ids are all 0, so the tips can be told apart by position alone.
    const std::string path = Write("tip.ox11", PackTexts({{0, "A"}, {0, "B"}, {0, "C"}}));
    struct Case {
        int index;
        const char* text;
        int read;
    };
    // Past the end the index wraps by the count: 3 gives 0, and 7 gives 7 - 6 = 1. Below zero it
    // goes to the last entry whatever the distance: -5 gives 2, where a true modulo would give 1.
    const Case cases[] = {{0, "A", 0}, {2, "C", 2}, {3, "A", 0}, {7, "B", 1}, {-1, "C", 2}, {-5, "C", 2}};
    for (const Case& c : cases) {
        int index = c.index, openError = 0;
        EXPECT_EQ(LoadPackedTextAt(path, &index, &openError), std::optional<std::string>(c.text)) << c.index;
        // The index is passed by address and comes back as the position really read, which a
        // caller needs in order to step on from there.
        EXPECT_EQ(index, c.read) << c.index;
    }
}

TEST(ProgramTexts, TheProgramsHelpTextsAndTipsAreBuiltBesideIt)
{
    // Messages with an explanation get it; one without has none.
    const std::optional<std::string> singular = LoadHelpText(15051);
    ASSERT_TRUE(singular.has_value()) << ProgramTextsPath(kHelpTextsFile);
    EXPECT_NE(singular->find("no DC path to ground"), std::string::npos);
    EXPECT_TRUE(HelpTextExists(13542));
    EXPECT_FALSE(HelpTextExists(264));
    EXPECT_FALSE(LoadHelpText(0).has_value());
    // Twelve tips, each with its title line.
    int index = 12, openError = 0;
    const std::optional<std::string> tip = LoadPackedTextAt(ProgramTextsPath(kTipsFile), &index, &openError);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(index, 0);
    // Lines in the packed texts end in CR LF, so the title is what comes before the first CR.
    EXPECT_EQ(tip->substr(0, tip->find('\r')), "Running an analysis");
}

// ---- The presenter's help ----

TEST_F(HelpTest, MessagesGetTheirExplanationsAndSyntaxTopicsOpenTheirPage)
{
    CQtPresenter& presenter = frame_.Presenter();
    EXPECT_NE(presenter.LoadHelpText(15051).find("no DC path to ground"), std::string::npos);
    // The presenter gives an empty string where LoadHelpText gives no value.
    EXPECT_EQ(presenter.LoadHelpText(264), "");
    // Each pair is a message id and the help context its syntax topic opens; 0 means the message
    // has no topic.
    const int topics[][2] = {{13258, 6124}, {10864, 6132}, {10859, 6015}, {15051, 0}};
    for (const auto& topic : topics)
        EXPECT_EQ(presenter.SyntaxHelpTopic(topic[0]), topic[1]) << topic[0];
    // FSTIM's topic: the digital stimuli of the parts page.
    presenter.ShowHelpContext(6124);
    EXPECT_EQ(Shown(), "qrc:/help/components.html#stimulus");
}

TEST_F(HelpTest, TheHelpButtonOfAMessageUnfoldsItsExplanationAndFoldsItAwayAgain)
{
    // The starting values are the failing ones: shownAtFirst begins true and the rest false, so a
    // callback that never ran cannot pass the checks.
    bool hadHelp = false, shownAtFirst = true, unfolded = false, grew = false, folded = false, sameSize = false;
    std::string explanation;
    // WaitDialog blocks until the box closes, so the timer is started first and fires inside the
    // box's own event loop.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<CMessageBoxWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        hadHelp = box->HelpField() != nullptr;
        if (!hadHelp) {
            // Without this the box would stay open and WaitDialog would never return.
            box->PressButton(kIdOk);
            return;
        }
        shownAtFirst = box->HelpField()->isVisible();
        // Taken before unfolding: the box has to grow for the explanation and then return to
        // exactly this size.
        const QSize before = box->size();
        box->PressButton(kIdHelp);
        unfolded = box->HelpField()->isVisible();
        explanation = box->HelpField()->text().toStdString();
        grew = box->height() > before.height();
        box->PressButton(kIdHelp);
        folded = !box->HelpField()->isVisible();
        sameSize = box->size() == before;
        box->PressButton(kIdOk);
    });
    WaitDialog(nullptr, 0, "E", 15051);
    ASSERT_TRUE(hadHelp);
    EXPECT_FALSE(shownAtFirst);
    EXPECT_TRUE(unfolded);
    EXPECT_NE(explanation.find("no DC path to ground"), std::string::npos) << explanation;
    EXPECT_TRUE(grew);
    EXPECT_TRUE(folded);
    EXPECT_TRUE(sameSize);

    // A message with a syntax topic: its Syntax button opens that page.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<CMessageBoxWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Syntax opens its page and leaves the box up, so OK is still needed to end it.
        box->PressButton(kIdSyntax);
        box->PressButton(kIdOk);
    });
    WaitDialog(nullptr, 0, "E", 13258);
    EXPECT_EQ(Shown(), "qrc:/help/components.html#stimulus");
}

// ---- The About box ----

TEST_F(HelpTest, TheAboutBoxShowsTheVersionAsTheVersionSwitchPrintsIt)
{
    // What "ondrix --version" prints.
    std::string printed;
    // Runs the built program itself, so the About box is compared with what a user sees on the
    // command line.
    if (FILE* pipe = popen((std::string(ONDRIX_EXECUTABLE) + " --version").c_str(), "r")) {
        char line[200] = {};
        if (std::fgets(line, sizeof line, pipe))
            printed = line;
        pclose(pipe);
    }
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
        printed.pop_back();
    // Also catches a program that could not be started, as the printed line is then empty.
    ASSERT_EQ(printed, ProgramNameAndVersion());
    // rfind with start 0 can match at the very beginning only, so this asks whether the line
    // starts with the name, the version and " (".
    ASSERT_EQ(printed.rfind(std::string("Ondrix ") + ONDRIX_VERSION_TEXT + " (", 0), 0u);
    ASSERT_TRUE(frame_.IsCommandEnabled(kCmdAbout));
    std::string shown, title;
    CModalAnswer<CAboutDlg> answer([&](CAboutDlg& about) {
        shown = about.ProductLine().text().toStdString();
        title = about.windowTitle().toStdString();
        // Closes the box; the command triggered below does not return before that.
        about.accept();
    });
    frame_.CommandAction(kCmdAbout)->trigger();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(shown, printed);
    EXPECT_EQ(title, "About Ondrix");
}

// ---- Tip of the Day ----

class TipTest : public HelpTest {
protected:
    // The settings are shared by the whole process, so the tip values set in these tests must not
    // reach the next one.
    ~TipTest() override { SetDefaultSettings(); }
    TempDir dir_;
};

// The first line of the tip. If there is no line break, indexOf gives -1 and left then returns the
// whole text.
std::string Title(const CTipDlg& tip)
{
    const QString text = tip.Text().toPlainText();
    return text.left(text.indexOf('\n')).toStdString();
}

TEST_F(TipTest, NextAndPreviousWrapAroundAndCloseKeepsTheCheckBoxAndTheNextTip)
{
    WindowSettings().showTips = 1;
    WindowSettings().tipIndex = 11;   // the last of the twelve
    std::vector<std::string> titles;
    bool bold = false;
    double scale = 0;
    CModalAnswer<CTipDlg> answer([&](CTipDlg& tip) {
        EXPECT_EQ(tip.windowTitle().toStdString(), "Tip of the Day");
        EXPECT_EQ(tip.ShowBox().text().toStdString(), "&Show tips at startup");
        EXPECT_EQ(tip.Button(kTipPrevious).text().toStdString(), "&Previous  Tip");
        EXPECT_TRUE(tip.Button(kTipClose).isDefault());
        EXPECT_TRUE(tip.ShowBox().isChecked());
        titles.push_back(Title(tip));
        // The title bold and larger than the rest.
        QTextCursor cursor(tip.Text().document());
        // A cursor's format is that of the character before it, so position 1 gives the format of
        // the first letter; position 0 has no letter before it.
        cursor.setPosition(1);
        const QTextCharFormat title = cursor.charFormat();
        cursor.movePosition(QTextCursor::End);
        bold = title.fontWeight() == QFont::Bold;
        // Measured against the window's own font, so the check holds whatever base size the
        // machine uses.
        scale = title.fontPointSize() / tip.Text().font().pointSizeF();
        tip.Button(kTipNext).click();       // after the last: the first
        titles.push_back(Title(tip));
        // Next went from 11 round to 0; the two steps back go to 11 again and then to 10, whose
        // title is recorded.
        tip.Button(kTipPrevious).click();
        tip.Button(kTipPrevious).click();
        titles.push_back(Title(tip));
        tip.ShowBox().setChecked(false);
        tip.Button(kTipClose).click();
    });
    frame_.CommandAction(kCmdTipOfTheDay)->trigger();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(titles, (std::vector<std::string>{"Your settings", "Running an analysis", "Messages with explanations"}));
    EXPECT_TRUE(bold);
    EXPECT_NEAR(scale, 1.3, 1e-6);
    // Close: the box's value is kept, and the next start shows the tip after the one shown.
    EXPECT_EQ(WindowSettings().showTips, 0);
    // Tip 10 was showing at Close, so 11 is stored for the next start.
    EXPECT_EQ(WindowSettings().tipIndex, 11);
    // With -1 the stored flag decides, which the next checks show by switching it; 0 suppresses
    // the tip even when the flag is set.
    EXPECT_FALSE(TipAtStartup(-1));
    WindowSettings().showTips = 1;
    EXPECT_TRUE(TipAtStartup(-1));
    EXPECT_FALSE(TipAtStartup(0));   // "/T" on the command line
}

TEST_F(TipTest, EscKeepsTheShowFlagAndAMissingTipsFileShowsWhyInPlaceOfATip)
{
    WindowSettings().showTips = 1;
    WindowSettings().tipIndex = 0;
    CModalAnswer<CTipDlg> answer([&](CTipDlg& tip) {
        // Unticked and then left by reject, which is what Esc does: unlike Close, the stored flag
        // must stay 1.
        tip.ShowBox().setChecked(false);
        tip.reject();
    });
    frame_.CommandAction(kCmdTipOfTheDay)->trigger();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(WindowSettings().showTips, 1);
    EXPECT_EQ(WindowSettings().tipIndex, 0);

    int index = 4;
    const std::string missing = dir_ / "tip.ox11";
    // A missing file gives a text to show instead of a tip, with the path in quotes and the
    // system's reason.
    const std::string text = GetTipText(missing, &index);
    EXPECT_NE(text.find("'" + missing + "'"), std::string::npos) << text;
    EXPECT_NE(text.find("No such file"), std::string::npos) << text;
}

TEST_F(TipTest, TheTipSectionOfTheSettingsFileKeepsTheFlagAndTheIndex)
{
    const std::string path = dir_ / "ondx.dat";
    WindowSettings().showTips = 0;
    WindowSettings().tipIndex = 7;
    ASSERT_EQ(WriteSettingsFile(path), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Tip]"), std::string::npos) << text.str();
    // The defaults, 1 and 0, differ from the saved 0 and 7. Resetting in between means the values
    // read at the end can come from nowhere but the file.
    SetDefaultSettings();
    EXPECT_EQ(WindowSettings().showTips, 1);
    EXPECT_EQ(WindowSettings().tipIndex, 0);
    ASSERT_EQ(LoadSettingsFile(path), 0);
    EXPECT_EQ(WindowSettings().showTips, 0);
    EXPECT_EQ(WindowSettings().tipIndex, 7);
}

// ---- Statistics and the recent files (a circuit opened in the frame) ----

class HelpFrameTest : public CFrameFixture {
protected:
    HelpFrameTest() : CFrameFixture("ondrix_help_") {}
    // Tests of this fixture change the settings, the quit warning for one, so the defaults are put
    // back after each.
    ~HelpFrameTest() override { SetDefaultSettings(); }
};

TEST_F(HelpFrameTest, StatisticsListsTheProgramAndTheLastRunAndCopiesTheList)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    // Copied out as strings, because the dialog and its list are gone when the checks run.
    std::vector<std::string> before;
    CModalAnswer<CStatisticsDlg> first([&](CStatisticsDlg& dialog) {
        for (int row = 0; row < dialog.List().count(); ++row)
            before.push_back(dialog.List().item(row)->text().toStdString());
        dialog.reject();
    });
    frame.CommandAction(kCmdStatistics)->trigger();
    ASSERT_TRUE(first.Answered());
    // Without an analysis: the program lines only.
    ASSERT_EQ(before.size(), 7u);
    // Seven characters are skipped, the length of "Ondrix " with its blank, which leaves the
    // version.
    EXPECT_EQ(before[0], std::string("Version = ") + (ProgramNameAndVersion() + 7));
    EXPECT_EQ(before[1].rfind("Executable date = ", 0), 0u);
    EXPECT_EQ(before[2].rfind("RAM memory installed = ", 0), 0u);
    EXPECT_EQ(before[4].rfind("Code page  = ", 0), 0u);
    EXPECT_EQ(before[5].rfind("User LID  = 0x", 0), 0u);

    CG2DView* view = RunTransientWindow(frame);
    ASSERT_NE(view, nullptr);
    const CG2DDoc& document = view->Document();
    ASSERT_FALSE(document.waveforms.plots.empty());
    const CPlot& plot = document.waveforms.plots[0];
    // lastPoint is an index, so the number of points is one more: an index of 50 means 51 points.
    const int points = plot.lastPoint + 1;
    // Makes sure the run really produced a curve before its figures are compared.
    ASSERT_GT(points, 10);
    std::vector<std::string> lines;
    QString copied;
    CModalAnswer<CStatisticsDlg> second([&](CStatisticsDlg& dialog) {
        for (int row = 0; row < dialog.List().count(); ++row)
            lines.push_back(dialog.List().item(row)->text().toStdString());
        dialog.CopyButton().click();
        copied = QApplication::clipboard()->text();
        dialog.reject();
    });
    frame.CommandAction(kCmdStatistics)->trigger();
    ASSERT_TRUE(second.Answered());
    // Looks for a whole line anywhere in the list, so the order and the neighbouring lines do not
    // matter here.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // rc_step.cir: nodes IN and OUT; the run's own figures; one curve of every point.
    EXPECT_TRUE(has("Analog Nodes = 2")) << copied.toStdString();
    // The expected figures come from the run's own document and not from fixed numbers, so a
    // change in step control does not break the test.
    EXPECT_TRUE(has("Total Solutions = " + GroupedCount(document.transientTotals.accepted)));
    EXPECT_TRUE(has("Total Iterations = " + GroupedCount(document.transientTotals.iterations)));
    EXPECT_TRUE(has("Rejected Solutions = " + GroupedCount(document.transientTotals.rejected)));
    EXPECT_GT(document.transientTotals.iterations, 0);
    EXPECT_TRUE(has(plot.yExpression + " = " + std::to_string(points) + " Data Pts"));
    EXPECT_TRUE(has("Analog Data Points Per Waveform = " + std::to_string(points)));
    char runTime[64];
    // The document keeps milliseconds and the list shows seconds; %g must be the same format as in
    // the dialog for the line to match.
    std::snprintf(runTime, sizeof runTime, "Run Time = %g Seconds", document.lastRunMilliseconds * 0.001);
    EXPECT_TRUE(has(runTime));
    EXPECT_GE(document.transientTotals.accepted, points - 1);
    // Copy: the lines with CR LF between them, none after the last.
    QStringList joined;
    for (const std::string& line : lines)
        joined << QString::fromStdString(line);
    EXPECT_EQ(copied, joined.join("\r\n"));
}

TEST_F(HelpFrameTest, TheHelpButtonOfTheAnalysisLimitsWindowOpensItsPage)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    // The limits window does not block: trigger has returned and the window is still open, so its
    // button can be clicked directly.
    CAnalysisLimitsDlg* limits = frame.LimitsWindow();
    ASSERT_NE(limits, nullptr);
    ASSERT_TRUE(limits->Button(kLimitsHelp)->isEnabled());
    limits->Button(kLimitsHelp)->click();
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_EQ(frame.HelpWindow()->Browser().source().toString().toStdString(), "qrc:/help/limits_window.html");
}

TEST(RunStatistics, CountsAreGroupedByThousands)
{
    // The cases sit on the edges: 999 and 1000 around the first comma, 123456 which must not begin
    // with one, and -1234 where the sign does not count as a digit.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GroupedCount(value), text) << value;
}

TEST_F(HelpFrameTest, TheRecentFilesSurviveARestartAndAnEmptySlotKeepsItsId)
{
    // A settings file in the test's own folder is passed to both starts, so the second reads what
    // the first one wrote.
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string a = Fixture("rc_step.cir", "a.cir");
    const std::string b = Fixture("rc_step.cir", "b.cir");
    app_.InitInstance({a, b}, -1, settings);
    QApplication::processEvents();
    ASSERT_NE(app_.Frame(), nullptr);
    // The windows closed, then the frame (without "Quit Ondrix?"): its close writes the settings
    // file.
    WindowSettings().quitWarning = 0;
    app_.Frame()->MdiArea().closeAllSubWindows();
    QApplication::processEvents();
    // Closed after the circuit windows, with pending events handled in between, and before
    // ExitInstance; the reset to defaults must come after the file is written.
    app_.Frame()->close();
    QApplication::processEvents();
    app_.ExitInstance();
    SetDefaultSettings();
    // The list in memory is empty here, so the entries found after the second start were read from
    // the file.
    EXPECT_EQ(RecentFiles().names[0], nullptr);

    app_.InitInstance({}, -1, settings);
    QApplication::processEvents();
    CMainFrameWindow& frame = *app_.Frame();
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
    QMenu& file = *frame.findChild<QMenu*>("fileMenu");
    // The menu is filled as it opens, so every look at it sends aboutToShow first. Items are
    // picked by the id range of the recent files, which leaves out the menu's fixed commands.
    auto items = [&] {
        Q_EMIT file.aboutToShow();
        std::vector<std::pair<std::string, int>> found;
        for (QAction* action : file.actions())
            if (action->data().toInt() >= kCmdRecentFileFirst && action->data().toInt() < kCmdRecentFileFirst + 50)
                found.push_back({action->text().toStdString(), action->data().toInt()});
        return found;
    };
    using Items = std::vector<std::pair<std::string, int>>;
    // The file opened last stands first. The id is 18600 plus the slot, so a.cir in slot 1 has
    // 18601.
    EXPECT_EQ(items(), (Items{{"&1 b.cir", 18600}, {"&2 a.cir", 18601}}));
    // An empty second slot: the third entry is numbered 2 and keeps the id of its slot.
    RecentFiles().SetCount(3);
    RecentFiles().Add(a.c_str(), 0, nullptr);
    RecentFiles().Add(b.c_str(), 0, nullptr);
    const std::string c = Fixture("rc_step.cir", "c.cir");
    RecentFiles().Add(c.c_str(), 0, nullptr);
    // Each Add puts its file in front, so after a, b and c the slots hold c, b, a; the check makes
    // sure that clearing slot 1 removes b.
    ASSERT_STREQ(RecentFiles().names[2], a.c_str());
    // The names are C strings from malloc, released with free. The pointer is then set to null,
    // which marks the slot as empty and keeps it from being freed twice.
    std::free(RecentFiles().names[1]);
    RecentFiles().names[1] = nullptr;
    // The number shown counts the visible items, the id the slots: a.cir is the second item but
    // keeps 18600 + 2, so choosing it still opens the right file.
    EXPECT_EQ(items(), (Items{{"&1 c.cir", 18600}, {"&2 a.cir", 18602}}));
    // Choosing an item opens its file, which becomes the most recent.
    for (QAction* action : file.actions())
        if (action->data().toInt() == 18602)
            action->trigger();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    // Opening a.cir moved it to the front, and its id changed with its slot.
    EXPECT_EQ(items().front(), (std::pair<std::string, int>{"&1 a.cir", 18600}));
}

TEST_F(HelpFrameTest, TheWindowsMenuListsNineOfTenWindows)
{
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i)
        files.push_back(Fixture("rc_step.cir", "w" + std::to_string(i) + ".cir"));
    CMainFrameWindow& frame = Open(files);
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 10);
    QMenu& windows = *frame.findChild<QMenu*>("windowsMenu");
    Q_EMIT windows.aboutToShow();
    std::vector<int> ids;
    for (QAction* action : windows.actions())
        if (action->data().toInt() >= kCmdWindowListFirst && action->data().toInt() <= kCmdWindowListFirst + 10)
            ids.push_back(action->data().toInt());
    ASSERT_EQ(ids.size(), 9u);
    EXPECT_EQ(ids.front(), 65280);
    EXPECT_EQ(ids.back(), 65288);
}

TEST_F(HelpFrameTest, TheComponentMenuShowsTheLibraryGroupsOneLevelAtATime)
{
    // Started without a circuit: the groups are still listed, but there is nowhere to place a
    // part.
    CMainFrameWindow& frame = Open({});
    QMenu& component = *frame.findChild<QMenu*>("componentMenu");
    auto* builder = component.findChild<CComponentMenu*>();
    ASSERT_NE(builder, nullptr);
    // Separators become "-", so their place can be compared along with the item texts.
    auto texts = [](QMenu& menu) {
        std::vector<std::string> found;
        for (QAction* action : menu.actions())
            found.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return found;
    };
    // Null when no item of that text has a submenu; for a group that has not been opened yet, that
    // holds for whatever is inside it.
    auto submenu = [](QMenu& menu, const std::string& text) -> QMenu* {
        for (QAction* action : menu.actions())
            if (action->menu() && action->text().toStdString() == text)
                return action->menu();
        return nullptr;
    };
    Q_EMIT component.aboutToShow();
    const std::vector<std::string> first = texts(component);
    ASSERT_GE(first.size(), 3u);
    // The library's top-level groups, a separator, then the menu's own items.
    EXPECT_EQ(first.front(), "Analog Primitives");
    // The shortcut is part of the item's text here, after a tab, and so has to be in the string
    // searched for.
    const auto find = std::find(first.begin(), first.end(), "Find Component...\tCtrl+Shift+F");
    ASSERT_NE(find, first.end());
    EXPECT_EQ(*(find - 1), "-");
    QMenu* analog = submenu(component, "Analog Primitives");
    ASSERT_NE(analog, nullptr);
    EXPECT_TRUE(analog->isEmpty());   // filled when it opens
    // Opening one level fills that level alone, so the test has to open Analog Primitives and then
    // Passive Components before it can see any parts.
    Q_EMIT analog->aboutToShow();
    QMenu* passive = submenu(*analog, "Passive Components");
    ASSERT_NE(passive, nullptr);
    Q_EMIT passive->aboutToShow();
    const std::vector<std::string> parts = texts(*passive);
    EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.begin() + 3),
              (std::vector<std::string>{"Resistor", "Capacitor", "Inductor"}));
    QAction* resistor = passive->actions().front();
    // Ids are handed out while the submenus fill, from 25000 up; the builder maps an id back to
    // its definition.
    const int id = resistor->data().toInt();
    EXPECT_GE(id, 25000);
    ASSERT_NE(builder->DefinitionOf(id), nullptr);
    EXPECT_EQ(builder->DefinitionOf(id)->name, "Resistor");
    EXPECT_FALSE(resistor->isEnabled());   // no schematic window to place it in
    // One below the first id belongs to no component and must give null.
    EXPECT_EQ(builder->DefinitionOf(24999), nullptr);
    // Opening the menu again builds it anew: the same items once, the ids from 25000 again.
    Q_EMIT component.aboutToShow();
    EXPECT_EQ(texts(component), first);
    // The rebuild forgets the old ids, so an id kept from an earlier opening must not be used
    // again.
    EXPECT_EQ(builder->DefinitionOf(id), nullptr);
    // The group is looked up afresh after the rebuild instead of through the pointer taken
    // earlier.
    QMenu* again = submenu(*submenu(component, "Analog Primitives"), "Passive Components");
    EXPECT_EQ(again, nullptr);   // the submenus wait for their opening
}

} // namespace help_test
