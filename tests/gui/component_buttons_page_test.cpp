// The component buttons on the Preferences' "Main Tool Bar" page: a button's name typed in its
// edit and its picture painted on the enlarged grid reach the Component bar on OK (the button
// places that component and shows that picture, against a golden), are kept in ondx.dat's "Tool
// Bitmaps" and come back at the next start; Cancel puts names and pictures back and leaves the
// settings and layout files as they were; a name no library holds keeps the sheet open on its
// button with its message; "Browse...", "Fill", "Paste Bitmap" and "&Default". The Button Editor
// paints a component button's picture too.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/component_params.h"
#include "app/component_placing.h"
#include "app/file_kinds.h"
#include "app/shortcut_table.h"
#include "app/view_modes.h"
#include "circuit/circuit_doc.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "gui/button_editor.h"
#include "gui/find_component_dialog.h"
#include "gui/new_file_dialog.h"
#include "gui/page_view.h"
#include "gui/prefs_dialog.h"
#include "gui/schematic_window.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_pages.h"
#include "support/status_codes.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <iterator>

namespace component_buttons_page_test {

namespace fs = std::filesystem;

constexpr int kButton3 = 14202;   // TCOMP03, "Capacitor" by default
constexpr uint32_t kRed = 0x0000FF;   // a cell's colour: red in the low byte

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path)
{
    std::string text = ReadBytes(path);
    std::erase(text, '\r');
    return text;
}

// The centre of a cell of an enlarged picture (column and row of the 16 by 15 cells; the three
// cells of border around them count negative or past the last).
QPoint CellCentre(const CImageEditGrid& grid, int column, int row)
{
    const QRect raster = grid.rect().adjusted(2, 2, -2, -2);
    const int width = raster.width() / 23;
    const int height = raster.height() / 22;
    return {raster.left() + (column + 3) * width + width / 2, raster.top() + (row + 3) * height + height / 2};
}

// The pixel of a picture drawn at 16 by 15.
QColor IconPixel(const QIcon& icon, int x, int y)
{
    return icon.pixmap(QSize(16, 15)).toImage().pixelColor(x, y);
}

class ComponentButtonsPageTest : public CFrameFixture {
protected:
    ComponentButtonsPageTest() : CFrameFixture("component_buttons_page_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        fs::create_directories(dir_ / "config");
        Shortcuts() = CShortcutState();
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        Shortcuts() = CShortcutState();
    }
    fs::path Settings() const { return dir_ / "config" / "ondx.dat"; }
    fs::path ToolFile() const { return dir_ / "config" / "tool.dat"; }
    // A start on the test's settings file, the libraries loaded and the commands brought up to date.
    CMainFrameWindow& Start()
    {
        app_.InitInstance({}, -1, Settings().string());
        QApplication::processEvents();
        EnsureComponentLibraries();
        CMainFrameWindow& frame = *app_.Frame();
        frame.UpdateCommandStates();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        return frame;
    }
    // The frame closed as the user closes it (ondx.dat and tool.dat are written); the program's
    // state of the buttons is forgotten, as a new process starts without it.
    void Quit()
    {
        {
            CBoxAnswerer boxes(kIdYes, true);
            app_.Frame()->close();
            QApplication::processEvents();
        }
        app_.ExitInstance();
        Shortcuts() = CShortcutState();
    }
    // Options > Preferences on the "Main Tool Bar" page, answered by the function.
    void RunPage(CMainFrameWindow& frame, const std::function<void(CPreferenceDlg&, CMainToolBarPage&)>& answer)
    {
        CModalAnswer<CPreferenceDlg> modal([&](CPreferenceDlg& dialog) {
            for (int i = 0; i < dialog.GetPageCount(); ++i)
                if (dialog.GetPage(i)->TemplateId() == kToolBarPageTemplate)
                    dialog.SetActivePage(i);
            auto* page = qobject_cast<CMainToolBarPage*>(dialog.GetActivePage());
            ASSERT_NE(page, nullptr);
            dialog.activateWindow();
            QApplication::setActiveWindow(&dialog);
            answer(dialog, *page);
        });
        ASSERT_TRUE(frame.OnCommand(kCmdPreferences));
        EXPECT_TRUE(modal.Answered());
        QApplication::setActiveWindow(&frame);
    }
    // The page's Component group and, in it, the item of the button; false when it lists none.
    static bool SelectButton(CMainToolBarPage& page, int id)
    {
        for (int row = 0; row < page.Groups()->count(); ++row)
            if (page.Groups()->item(row)->text() == "Component")
                page.Groups()->setCurrentRow(row);
        QListWidgetItem* item = Item(page, id);
        if (!item)
            return false;
        page.Buttons()->setCurrentItem(item);
        return true;
    }
    static QListWidgetItem* Item(CMainToolBarPage& page, int id)
    {
        for (int row = 0; row < page.Buttons()->count(); ++row)
            if (page.Buttons()->item(row)->data(Qt::UserRole).toInt() == FindToolButtonRow(id))
                return page.Buttons()->item(row);
        return nullptr;
    }
    // Types the text into the name edit, replacing what it held, and leaves it with Tab.
    static void TypeName(CMainToolBarPage& page, const QString& text)
    {
        QLineEdit* edit = page.NameEdit();
        edit->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
    }
    // File > New Schematic, maximized, and the view of its drawing page.
    CCirView& NewSchematic(CMainFrameWindow& frame)
    {
        window_ = dynamic_cast<CCirFrame*>(NewDocumentOfKind(frame, kWindowKindSchematic, "cir"));
        EXPECT_NE(window_, nullptr);
        window_->showMaximized();
        QApplication::processEvents();
        return *qobject_cast<CCirView*>(window_->Pages().currentWidget());
    }
    static std::vector<std::string> PlacedNames(const CCTDoc& document)
    {
        std::vector<std::string> names;
        for (CLinkNode* node = document.circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object && object->Drawn() && object->kind == kObjComponent)
                names.push_back(object->compDef ? object->compDef->name : "");
        }
        return names;
    }

    CCirFrame* window_ = nullptr;
};

TEST_F(ComponentButtonsPageTest, ANamedAndPaintedButtonPlacesItsComponentShowsItsPictureAndIsKept)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start();
    RunPage(frame, [&](CPreferenceDlg& dialog, CMainToolBarPage& page) {
        ASSERT_TRUE(SelectButton(page, kButton3));
        ASSERT_TRUE(page.NameEdit()->isVisible());
        EXPECT_EQ(page.NameEdit()->text(), "Capacitor");
        // Choosing a group and a button changes nothing: Apply stays off.
        EXPECT_FALSE(page.IsModified());
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
        TypeName(page, "Resistor");
        EXPECT_EQ(page.WorkingName(2), "Resistor");
        EXPECT_TRUE(page.IsModified());
        // Nothing reaches the buttons' names before OK.
        EXPECT_EQ(Shortcuts().componentNames[2], "Capacitor");
        // Three cells painted red; a press on the border around the cells paints nothing.
        page.Colour() = kRed;
        for (const QPoint cell : {QPoint(0, 0), QPoint(1, 0), QPoint(15, 14)})
            QTest::mouseClick(page.Grid(), Qt::LeftButton, Qt::NoModifier,
                              CellCentre(*page.Grid(), cell.x(), cell.y()));
        QTest::mouseClick(page.Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(*page.Grid(), -2, 4));
        // The item shows the picture at once.
        EXPECT_EQ(IconPixel(Item(page, kButton3)->icon(), 1, 0), QColor(255, 0, 0));
        dialog.accept();
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(Shortcuts().componentNames[2], "Resistor");
    const CButtonImage& image = Shortcuts().componentImages[2];
    int painted = 0;
    for (uint32_t cell : image)
        painted += cell != kColorNone;
    EXPECT_EQ(painted, 3);
    EXPECT_EQ(image[0], kRed);
    EXPECT_EQ(image[1], kRed);
    EXPECT_EQ(image[kImageCols * kImageRows - 1], kRed);

    // The Component bar's button: its picture, its tip the resistor's; with a schematic on top it
    // is enabled (its picture against the golden) and a press places a resistor.
    QToolButton* button = frame.ToolBars().Button(kButton3);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(IconPixel(button->icon(), 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(IconPixel(button->icon(), 15, 14), QColor(255, 0, 0));
    EXPECT_EQ(IconPixel(button->icon(), 5, 5).alpha(), 0);
    ASSERT_NE(FindLoadedComponentNamed("Resistor"), nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), FindLoadedComponentNamed("Resistor")->GetDisplayName());

    CCirView& view = NewSchematic(frame);
    SetParamsDialogAfterPlacing(false);
    frame.UpdateCommandStates();
    ASSERT_TRUE(button->isEnabled());
    QImage picture = button->grab().toImage();
    picture.setDevicePixelRatio(1);
    golden::ExpectMatchesGolden(picture, "component_button_painted.png", "component_button_painted", {24, 0, 0.0});
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "Resistor");
    EXPECT_EQ(window_->CircuitDocument().mode, kModeComponent);
    const QPoint at(240, 200);
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(PlacedNames(window_->CircuitDocument()), (std::vector<std::string>{"Resistor"}));
    ASSERT_EQ(window_->SaveTo((dir_ / "placed.cir").string()), kStatusOk) << boxes.AllTexts();
    window_->close();
    QApplication::processEvents();

    // ondx.dat keeps both; the next start shows them again.
    const std::string text = ReadText(Settings());
    EXPECT_NE(text.find("BITMAP_NAME_3=\"Resistor\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BITMAP_COMP_DATA_3_0=#FF0000,#FF0000,T,T,T,T,T,T,T,T,T,T,T,T,T,T\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("BITMAP_COMP_DATA_3_14=T,T,T,T,T,T,T,T,T,T,T,T,T,T,T,#FF0000\n"), std::string::npos) << text;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    boxes.texts.clear();
    Quit();
    ASSERT_EQ(Shortcuts().componentNames[2], "Capacitor");
    CMainFrameWindow& again = Start();
    EXPECT_EQ(Shortcuts().componentNames[2], "Resistor");
    EXPECT_EQ(Shortcuts().componentImages[2], image);
    QToolButton* kept = again.ToolBars().Button(kButton3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(IconPixel(kept->icon(), 1, 0), QColor(255, 0, 0));
    EXPECT_EQ(kept->toolTip().toStdString(), FindLoadedComponentNamed("Resistor")->GetDisplayName());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Quit Ondrix?"}));
}

TEST_F(ComponentButtonsPageTest, CancelPutsBackNamesAndPicturesAndLeavesTheFilesAsTheyWere)
{
    CMainFrameWindow& frame = Start();
    // The dialog opened and cancelled once (it keeps its place in the settings file), and the
    // files as they are then.
    RunPage(frame, [](CPreferenceDlg& dialog, CMainToolBarPage&) { dialog.reject(); });
    const std::string settings = ReadBytes(Settings());
    ASSERT_TRUE(frame.ToolBars().WriteLayout(ToolFile().string()));
    const std::string layout = ReadBytes(ToolFile());
    ASSERT_NE(settings.find("[Tool Bitmaps]"), std::string::npos);
    ASSERT_NE(layout.find("[BarState]"), std::string::npos);
    QToolButton* button = frame.ToolBars().Button(kButton3);
    ASSERT_NE(button, nullptr);
    const QImage before = button->icon().pixmap(QSize(16, 15)).toImage();
    QImage clip(20, 20, QImage::Format_ARGB32);
    clip.fill(QColor(0, 0, 255));
    QGuiApplication::clipboard()->clear();

    RunPage(frame, [&](CPreferenceDlg& dialog, CMainToolBarPage& page) {
        ASSERT_TRUE(SelectButton(page, kButton3));
        TypeName(page, "Inductor");
        page.Colour() = kRed;
        page.Button(kToolBarFill)->click();
        EXPECT_EQ(Shortcuts().componentImages[2][100], kRed);
        // "Paste Bitmap" follows the clipboard.
        EXPECT_FALSE(page.Button(kToolBarPasteBitmap)->isEnabled());
        QGuiApplication::clipboard()->setImage(clip);
        ASSERT_TRUE(page.Button(kToolBarPasteBitmap)->isEnabled());
        page.Button(kToolBarPasteBitmap)->click();
        EXPECT_EQ(Shortcuts().componentImages[2][0], 0xFF0000u);   // blue
        // The Component bar's "Show Tool Bar" off, and the button off.
        page.ShowBar()->click();
        page.ShowButton()->click();
        dialog.reject();
    });
    EXPECT_EQ(Shortcuts().componentNames[2], "Capacitor");
    EXPECT_EQ(Shortcuts().componentImages[2], CShortcutState().componentImages[2]);
    EXPECT_EQ(frame.ToolBars().Button(kButton3)->icon().pixmap(QSize(16, 15)).toImage(), before);
    EXPECT_FALSE(frame.ToolBars().Bar(2)->isHidden());
    // The settings file written after the dialog, and the layout, are the same bytes as before.
    EXPECT_EQ(ReadBytes(Settings()), settings);
    ASSERT_TRUE(frame.ToolBars().WriteLayout(ToolFile().string()));
    EXPECT_EQ(ReadBytes(ToolFile()), layout);
    QGuiApplication::clipboard()->clear();
}

// A name that no loaded library holds, given on this page, keeps the sheet open on that button
// with the message; a button turned on without a name too. A name the button had already stands,
// also when the page turns the button on (Fixed Analog is no part of the shipped library: the bar
// shows it once a library holds it).
TEST_F(ComponentButtonsPageTest, ANameNoLibraryHoldsKeepsTheSheetOpenOnItsButton)
{
    CMainFrameWindow& frame = Start();
    const struct {
        const char* why;
        int id;
        const char* name;   // typed into the edit; null: the button turned on as it is
        bool refused;
    } cases[] = {
        {"a typed name no library holds", kButton3, "No Such Part", true},
        {"a button without a name turned on", 14216, nullptr, true},
        {"a name of the library", kButton3, "inductor", false},
        {"an empty name of a hidden button", 14212, "", false},
        {"a name the button had, turned on", 14213, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CBoxAnswerer boxes(kIdOk, true);
        bool stayedOpen = false;
        RunPage(frame, [&](CPreferenceDlg& dialog, CMainToolBarPage& page) {
            ASSERT_TRUE(SelectButton(page, c.id));
            if (c.name) {
                if (page.ShowButton()->isChecked() && !*c.name)
                    page.ShowButton()->click();
                TypeName(page, c.name);
            } else {
                ASSERT_FALSE(page.ShowButton()->isChecked());
                page.ShowButton()->click();
            }
            // Another button selected before OK: the refusal selects the one at fault again.
            ASSERT_TRUE(SelectButton(page, 14200));
            dialog.accept();
            stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            if (stayedOpen) {
                EXPECT_EQ(dialog.GetActivePage(), &page);
                EXPECT_EQ(page.Groups()->currentItem()->text(), "Component");
                EXPECT_EQ(page.Buttons()->currentItem(), Item(page, c.id));
                dialog.reject();
            }
        });
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Component name not found."}));
            EXPECT_EQ(Shortcuts().componentNames, CShortcutState().componentNames);
        } else {
            EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
            if (c.name) {
                EXPECT_EQ(Shortcuts().componentNames[static_cast<size_t>(c.id - kFirstComponentButton)], c.name);
            } else {
                EXPECT_EQ(frame.ToolBars().List()[static_cast<size_t>(FindToolButtonRow(c.id))].shown, 1);
                EXPECT_EQ(frame.ToolBars().Button(c.id)->isVisible(), false);
            }
        }
    }
    // The accepted "inductor" places the library's Inductor.
    EXPECT_EQ(ComponentButtonTarget(kButton3), FindLoadedComponentNamed("Inductor"));
}

// The editing controls show for a component button only; "Browse..." takes the component chosen
// in the component chooser; "&Default" brings back the built-in names and pictures; the status
// line names the component of a button's working name.
TEST_F(ComponentButtonsPageTest, BrowseChoosesTheNameAndDefaultPutsBackNamesAndPictures)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start();
    Shortcuts().componentImages[4].fill(kRed);
    RunPage(frame, [&](CPreferenceDlg& dialog, CMainToolBarPage& page) {
        for (int row = 0; row < page.Groups()->count(); ++row)
            if (page.Groups()->item(row)->text() == "Edit")
                page.Groups()->setCurrentRow(row);
        EXPECT_FALSE(page.NameEdit()->isVisible());
        EXPECT_FALSE(page.Grid()->isVisible());
        for (int id : {kToolBarBrowse, kToolBarFill, kToolBarPasteBitmap, kToolBarColour})
            EXPECT_FALSE(page.Button(id)->isVisible()) << id;
        ASSERT_TRUE(SelectButton(page, kButton3));
        EXPECT_TRUE(page.Grid()->isVisible());
        EXPECT_TRUE(page.Button(kToolBarBrowse)->isVisible());
        CModalAnswer<CFindComponentDlg> chooser([](CFindComponentDlg& find) {
            // The chooser opens on the edit's text.
            EXPECT_EQ(find.TextField()->text(), "Capacitor");
            find.TextField()->setText("Battery");
            ASSERT_GT(find.List()->count(), 0);
            find.List()->setCurrentRow(0);
            find.accept();
        });
        page.Button(kToolBarBrowse)->click();
        EXPECT_TRUE(chooser.Answered());
        ASSERT_NE(FindLoadedComponentNamed("Battery"), nullptr);
        EXPECT_EQ(page.NameEdit()->text(), "Battery");
        EXPECT_EQ(page.WorkingName(2), "Battery");
        EXPECT_EQ(Item(page, kButton3)->statusTip().toStdString(),
                  FindLoadedComponentNamed("Battery")->GetDisplayName());
        EXPECT_EQ(Item(page, 14216)->statusTip(), "Unassigned component button.");
        // "&Default": the built-in names and pictures again.
        page.Button(kToolBarDefault)->click();
        EXPECT_EQ(page.WorkingName(2), "Capacitor");
        EXPECT_EQ(page.NameEdit()->text(), "Capacitor");
        EXPECT_EQ(Shortcuts().componentImages[4], CShortcutState().componentImages[4]);
        dialog.accept();
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(Shortcuts().componentNames[2], "Capacitor");
    EXPECT_EQ(Shortcuts().componentImages[4], CShortcutState().componentImages[4]);
}

// The Button Editor lists the component buttons' pictures and paints and fills them (they are not
// user images: Delete stays off).
TEST_F(ComponentButtonsPageTest, TheButtonEditorFillsAComponentButtonsPicture)
{
    CMainFrameWindow& frame = Start();
    const int row = FindCommandRow(14204);
    ASSERT_GE(row, 0);
    CModalAnswer<CButtonEditorDlg> editor([&](CButtonEditorDlg& dlg) {
        EXPECT_EQ(dlg.Selected(), row);
        EXPECT_FALSE(dlg.Button(kButtonEditorDelete)->isEnabled());
        ASSERT_TRUE(dlg.Button(kButtonEditorFill)->isEnabled());
        dlg.Colour() = kRed;
        dlg.Button(kButtonEditorFill)->click();
        dlg.Colour() = 0;
        QTest::mouseClick(dlg.Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(*dlg.Grid(), 2, 3));
        dlg.accept();
    });
    EXPECT_EQ(OpenButtonEditor(row, &frame), row);
    const CButtonImage& image = Shortcuts().componentImages[4];
    EXPECT_EQ(image[0], kRed);
    EXPECT_EQ(image[static_cast<size_t>(3 * kImageCols + 2)], 0u);
}

} // namespace component_buttons_page_test
