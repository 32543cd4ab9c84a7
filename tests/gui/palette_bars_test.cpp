// The component palettes of the main frame: Options > Component Palettes shows and hides them; a
// component chosen on a palette is the part to place and the top schematic places it; a palette
// lists while it floats or stands left or right and drops down at the top or bottom; a palette no
// component belongs to is hidden and its item disabled. Where the palettes and bars stand, and
// whether they float, comes back at the next start through "tool.dat"; a damaged file is said and
// leaves the defaults with the rest of the settings. The Component bar's buttons place the
// components they name. A double click on a window's own bar turns it to the next side.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "app/component_palettes.h"
#include "app/component_params.h"
#include "app/component_placing.h"
#include "app/file_kinds.h"
#include "app/shortcut_table.h"
#include "app/toolbar_layout.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "gui/new_file_dialog.h"
#include "gui/page_view.h"
#include "gui/palette_bars.h"
#include "gui/place_mode.h"
#include "gui/schematic_window.h"
#include "gui/toolbar_bars.h"
#include "support/status_codes.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace palette_bars_test {

namespace fs = std::filesystem;

// Two parts of palette 2, one of palette 1 (the palette is the mask's low four bits).
constexpr const char* kLibrary =
    "[Main]\nFileType=CMP\nVersion=10.00\nProgram=Ondrix\nCount=3\n\n"
    "[compdef]\nName=PaletteR\nDefinition=Resistor\nShape=Resistor\nMask=6146\nMemo=Palette resistor\n"
    "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"Plus\",0,0\nPin=\"Minus\",6,0\n\n"
    "[compdef]\nName=PaletteC\nDefinition=Capacitor\nShape=Capacitor\nMask=6146\n"
    "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"Plus\",0,0\nPin=\"Minus\",6,0\n\n"
    "[compdef]\nName=FirstL\nDefinition=Inductor\nShape=Inductor\nMask=6145\n"
    "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"Plus\",0,0\nPin=\"Minus\",6,0\n";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(text, '\r');
    return text;
}

class PaletteBarsTest : public CFrameFixture {
protected:
    PaletteBarsTest() : CFrameFixture("palette_bars_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        fs::create_directories(dir_ / "config");
        library_ = dir_ / "palettes.cmp";
        std::ofstream(library_, std::ios::binary) << kLibrary;
        WriteSettings("");
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        ComponentPalettes() = CComponentPalettes{};
        // The test's library goes: the next lookup loads the default library again.
        SetComponentLibraryPaths({});
    }
    // The settings file: the palettes' library and the lines given.
    void WriteSettings(const std::string& more)
    {
        std::ofstream(Settings(), std::ios::binary) << "[Component Files]\nFile_0=" << library_.string() << "\n"
                                                    << more;
    }
    fs::path Settings() const { return dir_ / "config" / "ondx.dat"; }
    fs::path ToolFile() const { return dir_ / "config" / "tool.dat"; }
    // A start on the settings file, its libraries loaded (as the component panel or the first
    // circuit loads them) and the frame's commands brought up to date.
    CMainFrameWindow& Start(COndrixApp& app)
    {
        app.InitInstance({}, -1, Settings().string());
        QApplication::processEvents();
        EnsureComponentLibraries();
        app.Frame()->UpdateCommandStates();
        return *app.Frame();
    }
    static void Quit(COndrixApp& app)
    {
        {
            CBoxAnswerer boxes(kIdYes, true);
            app.Frame()->close();
            QApplication::processEvents();
        }
        app.ExitInstance();
    }
    // Options > Component Palettes > the palette's item, as the user opens the menus to it.
    static QAction* PaletteItem(CMainFrameWindow& frame, int index)
    {
        auto* options = frame.findChild<QMenu*>("optionsMenu");
        if (!options)
            return nullptr;
        Q_EMIT options->aboutToShow();
        for (QAction* action : options->actions())
            if (action->menu() && action->menu()->title() == "&Component Palettes") {
                Q_EMIT action->menu()->aboutToShow();
                const QList<QAction*> items = action->menu()->actions();
                return index < items.size() ? items[index] : nullptr;
            }
        return nullptr;
    }
    static CPaletteBar& Palette(CMainFrameWindow& frame, int index) { return *frame.ToolBars().Palette(index); }
    static std::vector<std::string> Names(const QListWidget& list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.count(); ++row)
            names.push_back(list.item(row)->text().toStdString());
        return names;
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

    fs::path library_;
    CCirFrame* window_ = nullptr;
};

TEST_F(PaletteBarsTest, PaletteTwoShownByItsMenuPlacesTheComponentClickedOnIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CCirView& view = NewSchematic(frame);
    SetParamsDialogAfterPlacing(false);

    // The first start: every palette hidden; the items name the palettes.
    QAction* item = PaletteItem(frame, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "&2:Analog Models");
    EXPECT_EQ(PaletteItem(frame, 0)->text().toStdString(), "&1:Analog");
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(Palette(frame, 1).isHidden());
    item->trigger();
    EXPECT_FALSE(Palette(frame, 1).isHidden());
    EXPECT_TRUE(PaletteItem(frame, 1)->isChecked());
    EXPECT_TRUE(ComponentPalettes().shown[1]);
    EXPECT_EQ(Palette(frame, 1).windowTitle().toStdString(), "Analog Models");

    // It floats (no layout saved yet), so it shows its components as a list, in library order.
    CPaletteBar& palette = Palette(frame, 1);
    EXPECT_TRUE(palette.isFloating());
    ASSERT_TRUE(palette.ListForm());
    EXPECT_FALSE(palette.List()->isHidden());
    EXPECT_TRUE(palette.Combo()->isHidden());
    EXPECT_EQ(Names(*palette.List()), (std::vector<std::string>{"PaletteR", "PaletteC"}));
    EXPECT_EQ(palette.List()->toolTip().toStdString(), "Analog Models(Ctrl+2)");

    // A click on a component: the part to place, the schematic in Component mode.
    QListWidget& list = *palette.List();
    const QRect second = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "PaletteC");
    CCTDoc& document = window_->CircuitDocument();
    EXPECT_EQ(document.mode, kModeComponent);
    EXPECT_TRUE(CPlacingMode::Of(view).Placing());

    // A click on the page places it; the saved file holds it.
    const QPoint at(200, 160);
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(PlacedNames(document), (std::vector<std::string>{"PaletteC"}));
    const fs::path target = dir_ / "from_palette.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << boxes.AllTexts();
    EXPECT_NE(ReadText(target).find("Name=PaletteC"), std::string::npos) << ReadText(target);

    // The menu hides it again.
    PaletteItem(frame, 1)->trigger();
    EXPECT_TRUE(Palette(frame, 1).isHidden());
    EXPECT_FALSE(ComponentPalettes().shown[1]);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(PaletteBarsTest, APaletteWithoutComponentsIsHiddenAndItsItemDisabled)
{
    CMainFrameWindow& frame = Start(app_);
    for (int index = 0; index < kPaletteCount; ++index) {
        SCOPED_TRACE(index);
        QAction* item = PaletteItem(frame, index);
        ASSERT_NE(item, nullptr);
        const bool holds = index == 0 || index == 1;
        EXPECT_EQ(item->isEnabled(), holds);
        EXPECT_EQ(Palette(frame, index).HasComponents(), holds);
        // Triggered all the same (a key), a disabled item shows nothing.
        item->trigger();
        EXPECT_EQ(Palette(frame, index).isHidden(), !holds);
    }
    // The palettes' names come from "Component Palette" and show in the menu and the titles.
    Quit(app_);
    WriteSettings("[Component Palette]\nBar 0=Passives\n");
    COndrixApp again;
    CMainFrameWindow& renamed = Start(again);
    EXPECT_EQ(PaletteItem(renamed, 0)->text().toStdString(), "&1:Passives");
    EXPECT_EQ(Palette(renamed, 0).windowTitle().toStdString(), "Passives");
    again.ExitInstance();
}

// Docked at the top or bottom a palette drops its components down; floating or at a side it lists
// them. Choosing in either form places the part.
TEST_F(PaletteBarsTest, APaletteDropsDownAtTheTopOrBottomAndListsElsewhere)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    NewSchematic(frame);
    CPaletteBar& palette = Palette(frame, 1);
    PaletteItem(frame, 1)->trigger();
    const struct {
        const char* name;
        Qt::DockWidgetArea area;   // NoDockWidgetArea: floating
        bool list;
    } cases[] = {
        {"top", Qt::TopDockWidgetArea, false},
        {"left", Qt::LeftDockWidgetArea, true},
        {"bottom", Qt::BottomDockWidgetArea, false},
        {"right", Qt::RightDockWidgetArea, true},
        {"floating", Qt::NoDockWidgetArea, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.area == Qt::NoDockWidgetArea) {
            palette.setFloating(true);
        } else {
            palette.setFloating(false);
            frame.addDockWidget(c.area, &palette);
        }
        QApplication::processEvents();
        EXPECT_EQ(palette.ListForm(), c.list);
        EXPECT_EQ(palette.List()->isHidden(), !c.list);
        EXPECT_EQ(palette.Combo()->isHidden(), c.list);
        EXPECT_EQ(palette.Combo()->count(), 2);
    }
    // At the top the drop-down chooses.
    palette.setFloating(false);
    frame.addDockWidget(Qt::TopDockWidgetArea, &palette);
    QApplication::processEvents();
    ASSERT_FALSE(palette.ListForm());
    Q_EMIT palette.Combo()->activated(0);
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "PaletteR");
    EXPECT_EQ(window_->CircuitDocument().mode, kModeComponent);
    // An index outside the palette's components is ignored.
    palette.Choose(7);
    EXPECT_EQ(PlacementPart()->name, "PaletteR");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Palette 1 docked at the left, palette 2 floating at a place of its own, the Edit bar at the
// left: a new main window on the same settings folders shows them there again.
TEST_F(PaletteBarsTest, SidesAndFloatingPlacesComeBackAtTheNextStart)
{
    const QPoint floatAt(300, 200);
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        EXPECT_FALSE(fs::exists(ToolFile()));
        PaletteItem(frame, 0)->trigger();
        PaletteItem(frame, 1)->trigger();
        CPaletteBar& first = Palette(frame, 0);
        first.setFloating(false);
        frame.addDockWidget(Qt::LeftDockWidgetArea, &first);
        Palette(frame, 1).move(floatAt);
        frame.addToolBar(Qt::LeftToolBarArea, frame.ToolBars().Bar(1));
        QApplication::processEvents();
        Quit(app);
    }
    ASSERT_TRUE(fs::exists(ToolFile()));
    CDockState state;
    std::string fault;
    // Read at the screen's own size (positions are scaled from the saved screen to the present one).
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(ReadToolBarFile(ToolFile().string(), screen.width(), screen.height(), &state, &fault), ToolFileRead::kRead)
        << fault;
    const auto record = [&](unsigned id) {
        const auto found = std::find_if(state.bars.begin(), state.bars.end(), [id](const CBarInfo& bar) { return bar.barId == id; });
        return found == state.bars.end() ? CBarInfo{} : *found;
    };
    const CBarInfo left = record(kFrameDockBars[1]);
    EXPECT_NE(std::find(left.bars.begin(), left.bars.end(), 14950u), left.bars.end());
    EXPECT_NE(std::find(left.bars.begin(), left.bars.end(), 14901u), left.bars.end());
    const CBarInfo floating = record(14951);
    EXPECT_TRUE(floating.floating);
    EXPECT_TRUE(floating.visible);
    EXPECT_EQ(QPoint(floating.pos.x, floating.pos.y), floatAt);
    EXPECT_FALSE(record(14952).visible);

    COndrixApp again;
    CMainFrameWindow& frame = Start(again);
    CPaletteBar& first = Palette(frame, 0);
    EXPECT_FALSE(first.isHidden());
    EXPECT_FALSE(first.isFloating());
    EXPECT_EQ(frame.dockWidgetArea(&first), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(first.ListForm());
    CPaletteBar& second = Palette(frame, 1);
    EXPECT_FALSE(second.isHidden());
    EXPECT_TRUE(second.isFloating());
    EXPECT_EQ(second.pos(), floatAt);
    EXPECT_TRUE(Palette(frame, 2).isHidden());
    EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(1)), Qt::LeftToolBarArea);
    EXPECT_TRUE(frame.ErrorText().isEmpty()) << frame.ErrorText().toStdString();
    again.ExitInstance();
}

// A damaged line of tool.dat: its message in the error window, the default layout (palettes
// floating and hidden, the bars at the top), and the settings file's own choices all kept.
TEST_F(PaletteBarsTest, ADamagedLayoutLineIsSaidAndTheDefaultsKeptWithTheSettings)
{
    const struct {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"a position that is no pair of numbers",
         "[BarState-Summary]\nBars=1\nScreen=800,600\n\n[BarState]\nBarID=14951\nHorz=True\nFloating=True\nPOS=30,x\n",
         "the value of POS is not 2 numbers: \"30,x\""},
        {"a dock bar list with a word",
         "[BarState-Summary]\nBars=1\nScreen=800,600\n\n[BarState]\nBarID=59420\nBars=2\nBar#0=0\nBar#1=palette\n",
         "the value of BAR#1 is not a number: \"palette\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("[Component Palette]\nBar 1=Models Of Mine\n\n[Main Toolbar]\nNEW=Off\n");
        std::ofstream(ToolFile(), std::ios::binary) << c.text;
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        const std::string errors = frame.ErrorText().toStdString();
        EXPECT_NE(errors.find("The tool bar layout file '" + ToolFile().string() + "' is damaged (" + c.says +
                              "); the tool bars keep their default layout."),
                  std::string::npos)
            << errors;
        for (int index = 0; index < kPaletteCount; ++index) {
            EXPECT_TRUE(Palette(frame, index).isFloating()) << index;
            EXPECT_TRUE(Palette(frame, index).isHidden()) << index;
        }
        for (int group = 0; group < kMainToolBarCount; ++group)
            EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(group)), Qt::TopToolBarArea) << group;
        // Nothing else lost: the palette's name and the chosen buttons of the settings file.
        EXPECT_EQ(PaletteItem(frame, 1)->text().toStdString(), "&2:Models Of Mine");
        const auto& list = frame.ToolBars().List();
        const auto entry = std::find_if(list.begin(), list.end(), [](const ToolBarButton& b) { return b.commandId == 11400; });
        ASSERT_NE(entry, list.end());
        EXPECT_EQ(entry->shown, 0);
        Quit(app);
        // The close writes a good layout again, and the settings keep the name.
        CDockState state;
        std::string fault;
        EXPECT_EQ(ReadToolBarFile(ToolFile().string(), 800, 600, &state, &fault), ToolFileRead::kRead) << fault;
        EXPECT_NE(ReadText(Settings()).find("Bar 1=Models Of Mine"), std::string::npos);
    }
}

// The palette's picture: its title over the list of its components.
TEST_F(PaletteBarsTest, ThePalettesPictureMatchesItsGolden)
{
    CMainFrameWindow& frame = Start(app_);
    PaletteItem(frame, 1)->trigger();
    CPaletteBar& palette = Palette(frame, 1);
    palette.List()->setCurrentRow(-1);
    QApplication::processEvents();
    QImage image = palette.grab().toImage();
    image.setDevicePixelRatio(1);
    golden::ExpectMatchesGolden(image, "palette_bar.png", "palette_bar", {24, 1, 0.005});
}

// The Component bar: a button places the component it names; its tip is the component's display
// text; a button whose name no library holds, or that has no name, is not shown; a name and an
// image of the settings file's "Tool Bitmaps" give a button its component and its picture.
TEST_F(PaletteBarsTest, AComponentButtonPlacesTheComponentItNames)
{
    CBoxAnswerer boxes(kIdOk, true);
    WriteSettings("[Tool Bitmaps]\nBITMAP_NAME_16=PaletteR\nBITMAP_COMP_DATA_3_0=#FF0000\n\n[Main Toolbar]\nTCOMP16=On\n"
                  "TCOMP14=On\n");
    CMainFrameWindow& frame = Start(app_);
    CCirView& view = NewSchematic(frame);
    SetParamsDialogAfterPlacing(false);
    CMainToolBars& bars = frame.ToolBars();
    // On the bar (or in its overflow menu when the bar is longer than its room).
    const auto shown = [&](int id) {
        QToolButton* button = bars.Button(id);
        if (!button || bars.Bar(2)->isHidden())
            return false;
        for (QAction* action : bars.Bar(2)->actions())
            if (auto* place = qobject_cast<QWidgetAction*>(action); place && place->defaultWidget() == button)
                return place->isVisible();
        return false;
    };
    const struct {
        int id;
        bool shown;
        const char* why;
    } buttons[] = {
        {14200, true, "Ground"},
        {14201, true, "Resistor"},
        {14208, false, "DClock: no library holds it"},
        {14213, false, "Fixed Analog: no library holds it, though chosen"},
        {14215, true, "PaletteR, named by the settings"},
        {14216, false, "no name"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.why);
        EXPECT_EQ(shown(b.id), b.shown);
    }
    frame.UpdateCommandStates();
    QToolButton* resistor = bars.Button(14201);
    ASSERT_NE(resistor, nullptr);
    ASSERT_NE(ComponentButtonTarget(14201), nullptr);
    EXPECT_EQ(resistor->toolTip().toStdString(), ComponentButtonTarget(14201)->GetDisplayName());
    EXPECT_TRUE(resistor->isEnabled());
    // The picture: the component's shape, or the painted image (button 3's first row red).
    const QImage drawn = resistor->icon().pixmap(QSize(16, 15)).toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qAlpha(drawn.pixel(x, y)) > 0;
    EXPECT_GT(inked, 8);
    const QImage painted = bars.Button(14202)->icon().pixmap(QSize(16, 15)).toImage();
    EXPECT_EQ(painted.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(painted.pixel(0, 1)), 0);

    QTest::mouseClick(resistor, Qt::LeftButton);
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "Resistor");
    EXPECT_EQ(window_->CircuitDocument().mode, kModeComponent);
    const QPoint at(240, 200);
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(bars.Button(14215), Qt::LeftButton);
    EXPECT_EQ(PlacementPart()->name, "PaletteR");
    const QPoint below(240, 320);
    QTest::mouseMove(view.viewport(), below);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(PlacedNames(window_->CircuitDocument()), (std::vector<std::string>{"Resistor", "PaletteR"}));
    const fs::path target = dir_ / "from_buttons.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << boxes.AllTexts();
    const std::string text = ReadText(target);
    EXPECT_NE(text.find("Name=Resistor"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=PaletteR"), std::string::npos) << text;
    // Without a schematic on top a component button places nothing.
    window_->close();
    QApplication::processEvents();
    frame.UpdateCommandStates();
    EXPECT_FALSE(resistor->isEnabled());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A window's own bar turns clockwise with each double click on its empty part: top, right,
// bottom, left, top again; a double click on a button does not turn it.
TEST_F(PaletteBarsTest, ADoubleClickTurnsAWindowsBarToTheNextSide)
{
    CMainFrameWindow& frame = Start(app_);
    NewSchematic(frame);
    CToolBar2* bar = window_->findChild<CToolBar2*>();
    ASSERT_NE(bar, nullptr);
    // Two buttons only, so that the bar has an empty part at its end.
    int kept = 0;
    for (ToolBarButton& entry : bar->List())
        entry.shown = entry.commandId != 0 && bar->HasButton(entry.commandId) && kept++ < 2;
    bar->Side() = kToolBarTop;
    bar->CreateBar();
    QApplication::processEvents();
    const auto emptyPoint = [&] { return bar->rect().bottomRight() - QPoint(2, 2); };
    QToolButton* button = bar->findChildren<QToolButton*>().value(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseDClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(bar->Side(), kToolBarTop);
    const struct {
        int side;
        Qt::Orientation orientation;
    } turns[] = {{kToolBarRight, Qt::Vertical},
                 {kToolBarBottom, Qt::Horizontal},
                 {kToolBarLeft, Qt::Vertical},
                 {kToolBarTop, Qt::Horizontal}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.side);
        ASSERT_FALSE(qobject_cast<QToolButton*>(bar->childAt(emptyPoint())));
        QTest::mouseDClick(bar, Qt::LeftButton, {}, emptyPoint());
        QApplication::processEvents();
        EXPECT_EQ(bar->Side(), turn.side);
        EXPECT_EQ(bar->orientation(), turn.orientation);
        EXPECT_FALSE(bar->isHidden());
        const QPoint at = bar->geometry().center();
        const QRect pages = window_->widget()->geometry();
        switch (turn.side) {
        case kToolBarLeft: EXPECT_LT(at.x(), pages.left()); break;
        case kToolBarTop: EXPECT_LT(at.y(), pages.top()); break;
        case kToolBarRight: EXPECT_GT(at.x(), pages.right()); break;
        case kToolBarBottom: EXPECT_GT(at.y(), pages.bottom()); break;
        }
    }
}

} // namespace palette_bars_test
