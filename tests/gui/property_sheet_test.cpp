// The dialog, property sheet and page bases on Qt's offscreen platform: the page protocol of OK,
// Apply and Cancel (a veto keeps the sheet open, Cancel reaches each shown page once, a page never
// shown takes no part), the start page kept in the caller's variable, the prompts of the status bar,
// the case keys of text fields, values read from fields with range checks, the saved positions and
// the count of nested modal loops.
#include "frame_fixture.h"
#include "status_bar_text.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "gui/dialog_base.h"
#include "gui/property_sheet.h"

#include "support/document.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace property_sheet_test {

WinPoint* const kNoPosition = nullptr;

// A page that records what the sheet asked of it.
class CRecordingPage : public CPropertyPage2 {
public:
    CRecordingPage(const QString& caption, std::vector<std::string>& log, bool veto = false)
        : CPropertyPage2(100, caption), veto_(veto), log_(log)
    {
    }
    void OnOK() override
    {
        log_.push_back(Caption().toStdString() + " ok");
        if (veto_)
            GetParentSheet()->SetVeto();
    }
    void OnCancel() override { log_.push_back(Caption().toStdString() + " cancel"); }
    void OnInitDialog() override { log_.push_back(Caption().toStdString() + " init"); }
    void OnSetActive() override { log_.push_back(Caption().toStdString() + " active"); }
    bool veto_;

private:
    std::vector<std::string>& log_;
};

struct CSheetFixture {
    explicit CSheetFixture(bool vetoSecond = false, int* startPage = nullptr)
        : sheet("Sheet", nullptr, nullptr, startPage)
    {
        for (const char* caption : {"A", "B", "C"}) {
            pages.push_back(new CRecordingPage(caption, log, vetoSecond && std::string(caption) == "B"));
            sheet.AddPage(pages.back());
        }
    }
    QTabWidget* Tabs() { return sheet.findChild<QTabWidget*>(); }
    std::vector<std::string> log;
    CPropertySheet2 sheet;
    std::vector<CRecordingPage*> pages;
};

TEST(PropertySheetTest, AVetoKeepsTheSheetOpenAndStopsTheLaterPages)
{
    CSheetFixture f(true);
    f.sheet.show();
    for (int i = 0; i < 3; ++i)
        f.sheet.SetActivePage(i);   // every page shown once
    f.log.clear();
    f.sheet.accept();
    EXPECT_EQ(f.log, (std::vector<std::string>{"A ok", "B ok"}));
    EXPECT_TRUE(f.sheet.isVisible());
    // The veto is cleared again: once B agrees, OK closes the sheet.
    f.pages[1]->veto_ = false;
    f.log.clear();
    f.sheet.accept();
    EXPECT_EQ(f.log, (std::vector<std::string>{"A ok", "B ok", "C ok"}));
    EXPECT_FALSE(f.sheet.isVisible());
    EXPECT_EQ(f.sheet.result(), QDialog::Accepted);
}

TEST(PropertySheetTest, ApplyThenCancelConfirmsAndCancelsEachShownPageOnce)
{
    CSheetFixture f;
    f.sheet.show();
    f.sheet.SetActivePage(1);
    f.sheet.SetActivePage(0);   // A active again: refreshed, not initialised twice
    EXPECT_EQ(f.log, (std::vector<std::string>{"A init", "B init", "A active"}));
    // A change in a page's control enables Apply; Apply clears it.
    EXPECT_FALSE(f.sheet.ApplyButton()->isEnabled());
    f.pages[1]->OnControlChanged();
    EXPECT_TRUE(f.sheet.ApplyButton()->isEnabled());
    f.log.clear();
    QTest::mouseClick(f.sheet.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A ok", "B ok"}));   // C was never shown
    EXPECT_TRUE(f.pages[0]->IsApplied());
    EXPECT_FALSE(f.pages[2]->IsApplied());
    EXPECT_FALSE(f.sheet.ApplyButton()->isEnabled());
    EXPECT_TRUE(f.sheet.isVisible());
    f.log.clear();
    // Esc, then the close box: the pages are cancelled once.
    QTest::keyClick(&f.sheet, Qt::Key_Escape);
    f.sheet.show();
    f.sheet.close();
    EXPECT_EQ(f.log, (std::vector<std::string>{"A cancel", "B cancel"}));
    EXPECT_TRUE(f.sheet.Applied());
    EXPECT_TRUE(f.sheet.Cancelled());
}

TEST(PropertySheetTest, TheSheetOpensOnTheCallersPageAndWritesTheActivePageBack)
{
    int start = 2;
    CSheetFixture f(false, &start);
    f.sheet.show();
    EXPECT_EQ(f.sheet.GetActiveIndex(), 2);
    EXPECT_EQ(f.log, (std::vector<std::string>{"C init"}));
    QTest::mouseClick(f.Tabs()->tabBar(), Qt::LeftButton, {}, f.Tabs()->tabBar()->tabRect(0).center());
    EXPECT_EQ(start, 0);
    // An index beyond the pages opens the first.
    int beyond = 7;
    CSheetFixture g(false, &beyond);
    g.sheet.show();
    EXPECT_EQ(g.sheet.GetActiveIndex(), 0);
}

TEST(PropertySheetTest, TheStatusBarShowsThePromptOfTheControlUnderTheMouse)
{
    CSheetFixture f;
    QStatusBar* bar = f.sheet.CreateStatusBar();
    ASSERT_NE(bar, nullptr);
    auto* field = new QLineEdit(f.pages[0]);
    field->setStatusTip("The time step.");
    f.sheet.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f.sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), &enter);
    EXPECT_EQ(bar->currentMessage().toStdString(), "Closes this dialog box and saves any changes you have made.");
    QApplication::sendEvent(f.sheet.ApplyButton(), &enter);
    EXPECT_EQ(bar->currentMessage().toStdString(), "Saves all changes you have made without closing this Dialog box.");
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(bar->currentMessage().toStdString(), "The time step.");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(field, &leave);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST(PropertySheetTest, TheTitleNamesTheDocumentsFile)
{
    CSheetFixture f;
    CDoc document;
    document.path = "/home/user/rc_filter.cir";
    f.sheet.SetTitleFor(document);
    EXPECT_EQ(f.sheet.windowTitle().toStdString(), "Properties for /home/user/rc_filter.cir");
}

TEST(DialogBaseTest, CtrlUAndCtrlLChangeOnlyTheSelectionAndKeepItSelected)
{
    CDialog2 dialog(0, kNoPosition, nullptr);
    auto* field = new QLineEdit("abc def ghi", &dialog);
    new QVBoxLayout(&dialog);
    dialog.layout()->addWidget(field);
    dialog.show();
    field->setFocus();
    field->setSelection(4, 3);
    QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(field->text().toStdString(), "abc DEF ghi");
    EXPECT_EQ(field->selectedText().toStdString(), "DEF");
    field->setSelection(0, 5);
    QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(field->text().toStdString(), "abc dEF ghi");
    EXPECT_EQ(field->selectedText().toStdString(), "abc d");
}

TEST(DialogBaseTest, AFieldsValueIsTakenOnlyWhenItEvaluatesWithinTheRange)
{
    QLineEdit field;
    int count = 3;
    field.setText("12.4");
    EXPECT_TRUE(CDialog2::GetDlgItemIntInRange(&count, &field, 1, 20));
    EXPECT_EQ(count, 12);
    // Out of the range, or no value at all: the old value comes back into the field.
    for (const char* refused : {"40", "0", "2*"}) {
        field.setText(refused);
        EXPECT_FALSE(CDialog2::GetDlgItemIntInRange(&count, &field, 1, 20)) << refused;
        EXPECT_EQ(count, 12) << refused;
        EXPECT_EQ(field.text().toStdString(), "12") << refused;
    }
    field.setText("2*3");
    EXPECT_TRUE(CDialog2::GetDlgItemIntInRange(&count, &field, 1, 20));
    EXPECT_EQ(count, 6);
    std::string error;
    field.setText("3+");
    CDialog2::GetDlgItemValue(&field, &error);
    EXPECT_FALSE(error.empty());
    field.setText("1k");
    EXPECT_DOUBLE_EQ(CDialog2::GetDlgItemValue(&field, &error), 1000.0);
    EXPECT_TRUE(error.empty());
}

TEST(DialogBaseTest, ASavedPointIsUsedOnlyWhenAScreenShowsIt)
{
    const WorkAreas areas = {WinRect{0, 0, 1920, 1040}, WinRect{1920, 0, 3200, 1024}};
    const WinRect all{0, 0, 3200, 1080};
    struct {
        WinPoint saved;
        bool placed;
        WinPoint place;
    } cases[] = {
        {{-1, -1}, false, {}},              // nothing saved: centred
        {{300, 200}, true, {300, 200}},
        {{2500, 300}, true, {2500, 300}},   // on the second monitor
        {{5000, 300}, false, {}},           // on no monitor
        {{3185, 300}, false, {}},           // within 20 pixels of the right edge
        {{-1, 300}, true, {0, 300}},        // one coordinate unset: no monitor test, raised to the edge
        {{300, 1065}, false, {}},           // within 20 pixels of the bottom
    };
    for (const auto& c : cases) {
        WinPoint place{-7, -7};
        EXPECT_EQ(PlacementOnScreen(areas, all, c.saved, &place), c.placed) << c.saved.x << "," << c.saved.y;
        if (c.placed) {
            EXPECT_EQ(place.x, c.place.x);
            EXPECT_EQ(place.y, c.place.y);
        }
    }
}

// A dialog centred on a parent narrower or shorter than itself stays on the screen: its corner
// is never left of or above the screen's work area, whatever its size, so the place it is saved
// at is the same at every opening.
TEST(DialogBaseTest, ACentredDialogLargerThanItsParentStaysOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setGeometry(area.left() + 10, area.top() + 10, 200, 150);
    parent.show();
    for (const QSize size : {QSize(area.width() + 60, 100), QSize(300, area.height() + 40), QSize(120, 80)}) {
        WinPoint saved{-1, -1};
        {
            CDialog2 dialog(0, &saved, &parent);
            dialog.resize(size);
            dialog.RestorePosition();
            EXPECT_GE(dialog.x(), area.left()) << size.width() << "x" << size.height();
            EXPECT_GE(dialog.y(), area.top()) << size.width() << "x" << size.height();
            if (size.width() < 200) {
                EXPECT_EQ(dialog.x(), parent.frameGeometry().center().x() - size.width() / 2);
            }
        }
    }
}

TEST(DialogBaseTest, ADialogReappearsWhereItWasLeft)
{
    WinPoint saved{-1, -1};
    {
        CDialog2 dialog(0, &saved, nullptr);
        dialog.resize(200, 120);
        dialog.show();
        dialog.move(140, 90);
        dialog.accept();
    }
    EXPECT_EQ(saved.x, 140);
    EXPECT_EQ(saved.y, 90);
    CDialog2 again(0, &saved, nullptr);
    again.resize(200, 120);
    again.show();
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(140, 90));
    EXPECT_EQ(GetTopOpenDialog(), &again);
    again.reject();
    // A rectangle record keeps the size too.
    WinRect rect{-1, -1, -1, -1};
    QSize outer;
    {
        CDialog2 dialog(0, nullptr, &rect);
        dialog.show();
        dialog.setGeometry(60, 70, 320, 240);
        outer = dialog.frameGeometry().size();
        dialog.EndDialog(QDialog::Accepted);
    }
    // The record keeps the outer frame; the dialog gets its own size back, not a larger one.
    EXPECT_EQ(rect.right - rect.left, outer.width());
    EXPECT_EQ(rect.bottom - rect.top, outer.height());
    CDialog2 sized(0, nullptr, &rect);
    sized.show();
    EXPECT_EQ(sized.size(), QSize(320, 240));
}

TEST(DialogBaseTest, NestedModalLoopsAreCountedAndTheOpenListKeepsEachDialogOnce)
{
    std::vector<int> depths;
    CDialog2 outer(0, kNoPosition, nullptr);
    CDialog2 inner(0, kNoPosition, &outer);
    QTimer::singleShot(0, &outer, [&] {
        depths.push_back(ModalDepth());
        QTimer::singleShot(0, &inner, [&] {
            depths.push_back(ModalDepth());
            EXPECT_EQ(GetTopOpenDialog(), &inner);
            inner.reject();
        });
        inner.DoModal();
        depths.push_back(ModalDepth());
        EXPECT_EQ(GetTopOpenDialog(), &outer);
        outer.accept();
    });
    EXPECT_EQ(outer.DoModal(), QDialog::Accepted);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_EQ(GetTopOpenDialog(), nullptr);
}

// The main window's "Status Bar" option for one test, put back afterwards.
class CStatusBarOption {
public:
    explicit CStatusBarOption(int on) : kept_(WindowSettings().statusBar) { WindowSettings().statusBar = on; }
    ~CStatusBarOption() { WindowSettings().statusBar = kept_; }

private:
    int kept_;
};

// A small dialog with a status bar when the option is on: a field and a button with prompts, a
// label without one.
class CPromptDialog : public CDialog2 {
public:
    explicit CPromptDialog(WinRect* savedRect) : CDialog2(0, nullptr, savedRect)
    {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setStatusTip("The time step.");
        label = new QLabel("Plain text", this);
        button = new QPushButton("Run", this);
        button->setStatusTip("Starts the run.");
        layout->addWidget(field);
        layout->addWidget(label);
        layout->addWidget(button);
        CreateStatusBar(2);
    }
    QLineEdit* field;
    QLabel* label;
    QPushButton* button;
};

TEST(DialogBaseTest, TheStatusBarShowsThePromptOfTheControlUnderTheMouse)
{
    CStatusBarOption option(1);
    WinRect rect{-1, -1, -1, -1};
    CPromptDialog dialog(&rect);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CStatusBar2* bar = dialog.StatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->PaneCount(), 2);
    // Along the bottom edge, as wide as the dialog, below the controls.
    EXPECT_EQ(bar->geometry(), QRect(0, dialog.height() - bar->BarHeight(), dialog.width(), bar->BarHeight()));
    EXPECT_LE(dialog.button->geometry().bottom(), bar->geometry().top());
    EXPECT_TRUE(bar->isVisible());
    // The mouse over the field, the button, then the label that has no prompt.
    // The pointer moves with no button down: a test before may have left one pressed, and a
    // move with a button down is a drag, which enters no control.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseMove(dialog.field, dialog.field->rect().center());
    EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "The time step.");
    QTest::mouseMove(dialog.button, dialog.button->rect().center());
    EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "Starts the run.");
    QTest::mouseMove(dialog.label, dialog.label->rect().center());
    EXPECT_TRUE(StatusPaneText(*bar, 0).isEmpty()) << StatusPaneText(*bar, 0).toStdString();
    // The second pane holds what the dialog writes; a pane it does not have is left alone.
    bar->SetPaneTextAt(1, "Case 2 of 10");
    bar->SetPaneTextAt(5, "none");
    EXPECT_EQ(StatusPaneText(*bar, 1).toStdString(), "Case 2 of 10");
    EXPECT_TRUE(StatusPaneText(*bar, 5).isEmpty());
    // The bar's grip in the corner of a resizable dialog only.
    EXPECT_TRUE(bar->isSizeGripEnabled());
    dialog.reject();
    CPromptDialog fixed(nullptr);
    fixed.setFixedSize(300, 200);
    fixed.show();
    ASSERT_NE(fixed.StatusBar(), nullptr);
    EXPECT_FALSE(fixed.StatusBar()->isSizeGripEnabled());
    fixed.reject();
}

TEST(DialogBaseTest, WithTheStatusBarOptionOffADialogHasNoBar)
{
    CStatusBarOption option(0);
    CPromptDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.StatusBar(), nullptr);
    EXPECT_EQ(dialog.findChild<QStatusBar*>(), nullptr);
    dialog.reject();
}

TEST(DialogBaseTest, TheSavedRectangleIsTheSameWithAndWithoutTheStatusBar)
{
    // Opened twice with the bar and twice without: the record never grows or shrinks, and with the
    // bar the dialog is the bar's height taller.
    WinRect rect{80, 60, 480, 360};
    const WinRect first = rect;
    for (const int on : {1, 1, 0, 0, 1}) {
        CStatusBarOption option(on);
        CPromptDialog dialog(&rect);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const int bar = dialog.StatusBar() ? dialog.StatusBar()->BarHeight() : 0;
        EXPECT_EQ(on != 0, bar > 0);
        EXPECT_EQ(dialog.frameGeometry(), QRect(80, 60, 400, 300 + bar)) << on;
        dialog.accept();
        EXPECT_EQ(rect.left, first.left) << on;
        EXPECT_EQ(rect.top, first.top) << on;
        EXPECT_EQ(rect.right, first.right) << on;
        EXPECT_EQ(rect.bottom, first.bottom) << on;
    }
}

TEST(DialogBaseTest, ADialogDraggedOffTheScreensStaysWhereItWas)
{
    // The decision, on one screen of 1000 x 800 and on two side by side.
    const WinRect one{0, 0, 1000, 800};
    const WinRect two{1000, 0, 2000, 800};
    const struct {
        WorkAreas areas;
        WinRect screen;
        WinRect window;
        bool allowed;
    } cases[] = {
        {{one}, one, {100, 100, 400, 300}, true},
        {{one}, one, {-290, 100, 10, 300}, true},      // 10 pixels stay on the screen
        {{one}, one, {-291, 100, 9, 300}, false},      // 9 do not
        {{one}, one, {990, 100, 1290, 300}, true},
        {{one}, one, {991, 100, 1291, 300}, false},
        {{one}, one, {100, -1, 400, 199}, false},      // the top above the screen
        {{one}, one, {100, 790, 400, 990}, true},
        {{one}, one, {100, 791, 400, 991}, false},
        {{one, two}, {0, 0, 2000, 800}, {900, 100, 1200, 300}, true},    // across the two
        {{one, two}, {0, 0, 2000, 800}, {1990, 100, 2290, 300}, true},   // 10 pixels on the second
        {{one, two}, {0, 0, 2000, 800}, {1991, 100, 2291, 300}, false},
        {{one, two}, {0, 0, 2000, 800}, {900, 795, 1200, 995}, false},   // nothing below either
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogMoveAllowed(c.areas, c.screen, c.window), c.allowed)
            << c.window.left << "," << c.window.top << " on " << c.areas.size();
    }
    // A shown dialog moved off the screen is put back; a move on the screen is kept.
    CStatusBarOption option(1);
    CPromptDialog dialog(nullptr);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The window system's answers to each move are taken in before the place is read.
    const auto moveTo = [&dialog](QPoint place) {
        dialog.move(place);
        QApplication::processEvents();
        return dialog.pos();
    };
    ASSERT_EQ(moveTo({120, 90}), QPoint(120, 90));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(moveTo({screen.left() - dialog.frameGeometry().width() - 50, 90}), QPoint(120, 90));
    EXPECT_EQ(moveTo({150, screen.top() - 40}), QPoint(120, 90));
    EXPECT_EQ(moveTo({screen.right() - 20, 100}), QPoint(screen.right() - 20, 100));
    dialog.reject();
}

TEST(PropertySheetTest, ThePagesPromptsGoToTheSheetsStatusBar)
{
    CStatusBarOption option(1);
    CSheetFixture f;
    CStatusBar2* bar = f.sheet.CreateStatusBar();
    ASSERT_NE(bar, nullptr);
    auto* field = new QLineEdit(f.pages[1]);
    field->setStatusTip("The stop time.");
    f.sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.sheet));
    // A page has the sheet's bar from its first showing on.
    EXPECT_EQ(f.pages[0]->StatusBar(), bar);
    EXPECT_EQ(f.pages[1]->StatusBar(), nullptr);
    f.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(f.pages[1]->StatusBar(), bar);
    // The page takes its field's prompt; the sheet its own button's.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "The stop time.");
    QApplication::sendEvent(f.sheet.ButtonBox()->button(QDialogButtonBox::Help), &enter);
    EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "Invokes the help topic.");
    f.sheet.reject();
}

// A message while a dialog is open (not modal: the Analysis Limits window's way) goes over it.
class DialogMessageTest : public CFrameFixture {
protected:
    DialogMessageTest() : CFrameFixture("ondrix_dialog_message_") {}
};

TEST_F(DialogMessageTest, AMessageGoesOverTheDialogOpenedLast)
{
    CMainFrameWindow& frame = Open({});
    CDialog2 dialog(0, kNoPosition, &frame);
    dialog.show();
    ASSERT_EQ(GetTopOpenDialog(), &dialog);
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        owner = box->parentWidget();
        box->close();
    });
    WaitDialog(nullptr, 0, "E", kMsgFileNotFound, "missing.cir");
    EXPECT_EQ(owner, &dialog);
    dialog.reject();
    EXPECT_EQ(GetTopOpenDialog(), nullptr);
}

} // namespace property_sheet_test
