// The Find Component dialog on the offscreen platform, on the shipped library and
// data/find_parts.cmp (FINDME1 with a memo, FINDME22, XFINDME with a shape alias): the list follows
// the text, the field and "Beginning of line"; the memos line up past the longest name; the
// selected part shows in the preview with its shape, kind, file and memo; OK makes it the current
// part and starts placing it; "Make File" writes "Find.txt" and shows it, and a folder it cannot
// be written in says so. The field and "Beginning of line" are kept in "ComponentSearch".
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/component_placing.h"
#include "app/component_search.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "components/comp_def.h"
#include "gui/comp_preview.h"
#include "gui/find_component_dialog.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "platform/folders.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <iterator>

namespace find_component_test {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const QListWidget& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Whether a column of the image holds a dark pixel between the rows.
bool DarkColumn(const QImage& image, int x, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        if (image.pixelColor(x, y).lightness() < 128)
            return true;
    return false;
}

class FindComponentTest : public CFrameFixture {
protected:
    FindComponentTest() : CFrameFixture("ondrix_findcomp_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        savedRoot_ = RootFolder();
        ResetComponentSearchSettings();
        frame_ = &Open({Fixture("bus_parts.cir")});
        library_ = FindOrLoadComponentFile(Fixture("find_parts.cmp"));
        ASSERT_GE(library_, 0);
        fs::create_directories(dir_ / "root");
        SetRootFolder((dir_ / "root").string());
    }
    void TearDown() override
    {
        SetRootFolder(savedRoot_);
        if (library_ >= 0)
            RemoveComponentFile(library_);
        ResetComponentSearchSettings();
        CFrameFixture::TearDown();
    }
    // Component > Find Component... with the answer given to its dialog.
    void FindComponent(const std::function<void(CFindComponentDlg&)>& answer)
    {
        CModalAnswer<CFindComponentDlg> dialog([&](CFindComponentDlg& find) {
            answer(find);
            if (find.isVisible())
                find.reject();
        });
        frame_->UpdateCommandStates();
        QAction* command = frame_->CommandAction(12411);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_TRUE(dialog.Answered());
    }

    CMainFrameWindow* frame_ = nullptr;
    int library_ = -1;
    std::string savedRoot_;
};

// The search follows every change: the text anywhere in the name, then from its beginning ('?' one
// character), the memo, the shape of an alias, a text found nowhere ("No items found.", OK and
// Make File disabled, the placeholder in the preview). OK takes the selected part: it becomes the
// current part and the schematic window places it. The next opening starts with the text and the
// choices of this one; the settings file keeps the choices.
TEST_F(FindComponentTest, TheListFollowsTheSearchAndOkPlacesThePart)
{
    CBoxAnswerer boxes(kIdOk, true);
    const CCompDef* placeholder = nullptr;
    FindComponent([&](CFindComponentDlg& find) {
        EXPECT_EQ(find.windowTitle(), "Find Component");
        EXPECT_EQ(find.List()->count(), 0) << "an empty first text searches nothing";
        EXPECT_FALSE(find.OkButton()->isEnabled());
        EXPECT_FALSE(find.MakeFileButton()->isEnabled());
        EXPECT_TRUE(find.FieldButton("Name")->isChecked());
        // The text field is the dialog's focus (it has the keyboard once the dialog is active).
        EXPECT_EQ(find.focusWidget(), find.TextField());

        QTest::keyClicks(find.TextField(), "findme");
        EXPECT_EQ(Lines(*find.List()), (std::vector<std::string>{"FINDME1\t[Precision film]", "FINDME22", "XFINDME"}));
        EXPECT_TRUE(find.OkButton()->isEnabled());
        EXPECT_TRUE(find.MakeFileButton()->isEnabled());
        EXPECT_EQ(find.List()->currentRow(), 0);
        ASSERT_NE(find.Preview()->Definition(), nullptr);
        EXPECT_EQ(find.Preview()->Definition()->name, "FINDME1");
        EXPECT_EQ(find.ShapeField()->text(), "Resistor");
        EXPECT_EQ(find.DefinitionField()->text(), "Resistor");
        EXPECT_EQ(fs::path(find.FileField()->text().toStdString()).filename(), "find_parts.cmp");
        EXPECT_EQ(find.MemoField()->text(), "Precision film");
        find.List()->setCurrentRow(2);
        EXPECT_EQ(find.Preview()->Definition()->name, "XFINDME");
        EXPECT_EQ(find.ShapeField()->text(), "Inductor,Resistor") << "the alias's shape after a comma";
        EXPECT_TRUE(find.MemoField()->text().isEmpty());

        find.BeginningCheck()->setChecked(true);
        EXPECT_EQ(Lines(*find.List()), (std::vector<std::string>{"FINDME1\t[Precision film]", "FINDME22"}));
        find.TextField()->setText("FINDME?2");
        EXPECT_EQ(Lines(*find.List()), (std::vector<std::string>{"FINDME22"}));
        find.BeginningCheck()->setChecked(false);
        find.FieldButton("Memo")->setChecked(true);
        find.TextField()->setText("FILM");
        EXPECT_EQ(Lines(*find.List()), (std::vector<std::string>{"FINDME1\t[Precision film]"}));
        find.FieldButton("Shape")->setChecked(true);
        find.TextField()->setText("sistor");
        const std::vector<std::string> shapes = Lines(*find.List());
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), "XFINDME"), shapes.end()) << "through its alias";
        EXPECT_EQ(std::find(shapes.begin(), shapes.end(), "FINDME22"), shapes.end());

        find.TextField()->setText("no part is named so");
        EXPECT_EQ(Lines(*find.List()), (std::vector<std::string>{"No items found."}));
        EXPECT_FALSE(find.OkButton()->isEnabled());
        EXPECT_FALSE(find.MakeFileButton()->isEnabled());
        placeholder = find.Preview()->Definition();
        EXPECT_TRUE(find.ShapeField()->text().isEmpty() && find.FileField()->text().isEmpty());
        find.accept();
        EXPECT_TRUE(find.isVisible()) << "nothing to choose";

        find.FieldButton("Name")->setChecked(true);
        find.BeginningCheck()->setChecked(true);
        find.TextField()->setText("FINDME2");
        ASSERT_EQ(find.List()->count(), 1);
        find.accept();
    });
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->name, "Component Not Found");
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "FINDME22");
    EXPECT_EQ(frame_->TopCircuitFrame()->CircuitDocument().mode, kModeComponent) << "placing it";

    FindComponent([&](CFindComponentDlg& find) {
        EXPECT_EQ(find.TextField()->text(), "FINDME2");
        EXPECT_EQ(find.TextField()->selectedText(), "FINDME2");
        EXPECT_TRUE(find.BeginningCheck()->isChecked());
        EXPECT_EQ(Lines(*find.List()), (std::vector<std::string>{"FINDME22"})) << "searched at once";
        find.FieldButton("All")->setChecked(true);
        find.reject();
    });
    EXPECT_EQ(PlacementPart()->name, "FINDME22") << "Cancel chooses nothing";

    const fs::path settings = dir_ / "settings.dat";
    ASSERT_EQ(WriteSettingsFile(settings.string()), 0);
    const std::string text = ReadText(settings);
    EXPECT_NE(text.find("[ComponentSearch]\r\nBeginning_of_Line=True\r\nSearch_Field=All\r\n"), std::string::npos)
        << text;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The memos start at one tab stop past the longest name of the list: nothing is drawn between the
// end of the name and the stop, the memo's letters right after it.
TEST_F(FindComponentTest, TheMemosLineUpPastTheLongestName)
{
    CBoxAnswerer boxes(kIdOk, true);
    FindComponent([&](CFindComponentDlg& find) {
        find.resize(700, 500);
        QTest::keyClicks(find.TextField(), "findme");
        ASSERT_EQ(find.List()->count(), 3);
        find.List()->setCurrentRow(-1);
        find.List()->clearSelection();
        const QFontMetrics metrics(find.List()->font());
        EXPECT_GT(find.TabStop(), metrics.horizontalAdvance("FINDME22"));
        EXPECT_LT(find.TabStop(), metrics.horizontalAdvance("FINDME22") + 3 * metrics.averageCharWidth());
        const QRect row = find.List()->visualItemRect(find.List()->item(0));
        const QImage image = find.List()->viewport()->grab().toImage();
        int nameEnd = -1, memoStart = -1;
        for (int x = row.left(); x < row.right(); ++x)
            if (DarkColumn(image, x, row.top(), row.bottom())) {
                if (memoStart < 0 && nameEnd >= 0 && x > nameEnd + metrics.averageCharWidth())
                    memoStart = x;
                if (memoStart < 0)
                    nameEnd = x;
            }
        ASSERT_GT(nameEnd, 0);
        ASSERT_GT(memoStart, 0) << "the memo is drawn";
        const int textLeft = memoStart - find.TabStop();
        EXPECT_LE(nameEnd - textLeft, metrics.horizontalAdvance("FINDME1") + 1);
        // The memo's first letter "[" starts at the stop, within its side bearing.
        EXPECT_NEAR(memoStart - textLeft, find.TabStop(), 3);
        EXPECT_GE(memoStart - textLeft, metrics.horizontalAdvance("FINDME22"));

        // The list beside the preview of its first part, as the dialog paints them.
        find.List()->setCurrentRow(0);
        find.List()->clearSelection();
        const QImage list = find.List()->viewport()->grab(QRect(0, 0, 300, 80)).toImage();
        const QImage preview = find.Preview()->grab().toImage();
        QImage both(list.width() + 8 + preview.width(), std::max(list.height(), preview.height()), QImage::Format_RGB32);
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawImage(0, 0, list);
        painter.drawImage(list.width() + 8, 0, preview);
        painter.end();
        golden::ExpectMatchesGolden(both, "find_component.png", "find_component", golden::Tolerance{8, 1, 0.002});
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// "Make File" writes the list into "Find.txt" in the root folder, the name and the memo of each
// line, and shows it in a text window; a second list replaces the text in that one window. A root
// folder that cannot be made says so with the file's path and shows nothing.
TEST_F(FindComponentTest, MakeFileWritesTheListAndShowsIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    const fs::path list = dir_ / "root" / "Find.txt";
    FindComponent([&](CFindComponentDlg& find) {
        QTest::keyClicks(find.TextField(), "findme");
        QTest::mouseClick(find.MakeFileButton(), Qt::LeftButton);
        EXPECT_EQ(ReadText(list), "FINDME1 Precision film\nFINDME22 \nXFINDME \n");
        find.BeginningCheck()->setChecked(true);
        QTest::mouseClick(find.MakeFileButton(), Qt::LeftButton);
        find.reject();
    });
    EXPECT_EQ(ReadText(list), "FINDME1 Precision film\nFINDME22 \n");
    int windows = 0;
    CTxtFrame* shown = nullptr;
    for (QMdiSubWindow* window : frame_->MdiArea().subWindowList())
        if (auto* text = dynamic_cast<CTxtFrame*>(LiveCircuitFrame(window));
            text && fs::equivalent(text->CircuitDocument().path, list)) {
            ++windows;
            shown = text;
        }
    EXPECT_EQ(windows, 1);
    ASSERT_NE(shown, nullptr);
    std::string shownText = shown->View().GetTextCopy();
    shownText.erase(std::remove(shownText.begin(), shownText.end(), '\r'), shownText.end());
    EXPECT_EQ(shownText, "FINDME1 Precision film\nFINDME22 \n") << "the second list";

    std::ofstream(dir_ / "blocked") << "a file, not a folder";
    SetRootFolder((dir_ / "blocked" / "root").string());
    const size_t before = frame_->MdiArea().subWindowList().size();
    FindComponent([&](CFindComponentDlg& find) {
        QTest::keyClicks(find.TextField(), "findme");
        QTest::mouseClick(find.MakeFileButton(), Qt::LeftButton);
        EXPECT_TRUE(find.isVisible()) << "the dialog stays";
        find.reject();
    });
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[0].find((dir_ / "blocked" / "root" / "Find.txt").string()), std::string::npos)
        << boxes.Texts()[0];
    EXPECT_EQ(frame_->MdiArea().subWindowList().size(), before);
}

} // namespace find_component_test
