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
#include "app/demo_script.h"
#include "app/file_kinds.h"
#include "app/shortcut_table.h"
#include "app/toolbar_layout.h"
#include "app/view_modes.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "gui/demo_player_window.h"
#include "gui/dialog_base.h"
#include "gui/panel_bar.h"
#include "gui/new_file_dialog.h"
#include "gui/page_view.h"
#include "gui/palette_bars.h"
#include "gui/place_mode.h"
#include "gui/schematic_window.h"
#include "gui/analysis_view.h"
#include "gui/toolbar_bars.h"
#include "platform/folders.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "mouse_steps.h"

#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QMdiArea>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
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
    CMainFrameWindow& Start(COndrixApp& app, const std::vector<std::string>& files = {})
    {
        app.InitInstance(files, -1, Settings().string());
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
    EXPECT_EQ(item->text().toStdString(), "&2:Analog Models\tCtrl+2");
    EXPECT_EQ(PaletteItem(frame, 0)->text().toStdString(), "&1:Analog\tCtrl+1");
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
    // The user's library first, then the shipped one's parts named after its models.
    const std::vector<std::string> names = Names(*palette.List());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"PaletteR", "PaletteC", "DGENERIC"}));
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
        // 1 and 2 hold the test's parts and, with 3, the shipped library's.
        const bool holds = index <= 2;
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
    EXPECT_EQ(PaletteItem(renamed, 0)->text().toStdString(), "&1:Passives\tCtrl+1");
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
        // The test's two parts and the shipped library's eighteen named after models.
        EXPECT_EQ(palette.Combo()->count(), 20);
        EXPECT_EQ(palette.List()->count(), 20);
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
    palette.Choose(static_cast<int>(palette.Components().size()));
    palette.Choose(-1);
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
    // Quit again with nothing moved: every palette's place is written as it was read, shown or
    // hidden (a place read back from the window in other terms would creep at every start).
    Quit(again);
    CDockState after;
    ASSERT_EQ(ReadToolBarFile(ToolFile().string(), screen.width(), screen.height(), &after, &fault), ToolFileRead::kRead)
        << fault;
    for (const CBarInfo& bar : state.bars) {
        if (bar.barId < 14950 || bar.barId > 14958)
            continue;
        const auto found = std::find_if(after.bars.begin(), after.bars.end(),
                                        [&bar](const CBarInfo& next) { return next.barId == bar.barId; });
        ASSERT_NE(found, after.bars.end()) << bar.barId;
        EXPECT_EQ(found->floating, bar.floating) << bar.barId;
        EXPECT_EQ(found->visible, bar.visible) << bar.barId;
        EXPECT_EQ(QPoint(found->pos.x, found->pos.y), QPoint(bar.pos.x, bar.pos.y)) << bar.barId;
    }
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
        EXPECT_EQ(PaletteItem(frame, 1)->text().toStdString(), "&2:Models Of Mine\tCtrl+2");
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
    DoubleClickAndRelease(button, Qt::LeftButton, {}, button->rect().center());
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
        DoubleClickAndRelease(bar, Qt::LeftButton, {}, emptyPoint());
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

// While a circuit is in analysis the shown palettes step aside: a floating one is hidden, a docked
// one stays but takes no choice, and so does the docked component panel (the windows beside it
// keep their places); a palette not shown stays hidden. When
// the analysis window closes exactly those come back. The shown flags never change: quitting with
// the analysis open keeps them in tool.dat, and the next start shows the palettes.
// With the trace log on, an analysis's start writes the palettes' stepping aside in its two lines.
TEST_F(PaletteBarsTest, TheAnalysisStartTracesThePalettesSteppingAside)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_, {Fixture("rc_step.cir")});
    PaletteItem(frame, 0)->trigger();
    QApplication::processEvents();
    const std::string savedRoot = RootFolder();
    SetRootFolder(dir_.string());
    LogLevel = 1;
    const int status = frame.OpenTopAnalysis(0);
    LogLevel = 0;
    SetRootFolder(savedRoot);
    ASSERT_EQ(status, kStatusOk) << frame.ErrorText().toStdString();
    const std::string log = ReadText(dir_ / "Verbose.Doc");
    const size_t hide = log.find(" tools_hide\n");
    ASSERT_NE(hide, std::string::npos) << log;
    EXPECT_NE(log.find(" did tools_hide\n", hide), std::string::npos) << log;
}

TEST_F(PaletteBarsTest, AnAnalysisPutsTheShownPalettesAsideUntilItsWindowCloses)
{
    CBoxAnswerer boxes(kIdYes, true);
    const std::string circuit = Fixture("rc_step.cir");
    CMainFrameWindow& frame = Start(app_, {circuit});
    PaletteItem(frame, 0)->trigger();
    PaletteItem(frame, 1)->trigger();
    CPaletteBar& floating = Palette(frame, 0);
    CPaletteBar& docked = Palette(frame, 1);
    docked.setFloating(false);
    frame.addDockWidget(Qt::LeftDockWidgetArea, &docked);
    if (!frame.IsPanelVisible())
        frame.OnCommand(kCmdPanel);
    QApplication::processEvents();
    ASSERT_TRUE(floating.isFloating());
    ASSERT_FALSE(floating.isHidden());
    ASSERT_FALSE(docked.isHidden());
    ASSERT_TRUE(frame.IsPanelVisible());
    const auto enabled = [](const CPaletteBar& palette) { return palette.List()->isEnabled() && palette.Combo()->isEnabled(); };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(frame.OpenTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();
        QApplication::processEvents();
        EXPECT_TRUE(floating.isHidden());
        EXPECT_TRUE(floating.HiddenForMode(0));
        EXPECT_FALSE(docked.isHidden());
        EXPECT_FALSE(enabled(docked));
        EXPECT_TRUE(docked.HiddenForMode(0));
        EXPECT_TRUE(Palette(frame, 2).isHidden());
        EXPECT_FALSE(Palette(frame, 2).HiddenForMode(0));
        EXPECT_TRUE(frame.IsPanelVisible());
        EXPECT_FALSE(frame.PanelBar().widget()->isEnabled());
        EXPECT_TRUE(ComponentPalettes().shown[0]);
        EXPECT_TRUE(ComponentPalettes().shown[1]);
        EXPECT_FALSE(ComponentPalettes().shown[2]);
        // The library changing under the analysis does not bring the floating one back.
        frame.ToolBars().RefillPalettes();
        frame.ToolBars().ApplyPalettes();
        EXPECT_TRUE(floating.isHidden());
        // Its item is disabled and unchecked while the analysis is open.
        EXPECT_FALSE(PaletteItem(frame, 0)->isEnabled());

        frame.CloseLimits();
        frame.AnalysisWindow()->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(frame.AnalysisWindow(), nullptr);
        EXPECT_FALSE(floating.isHidden());
        EXPECT_TRUE(floating.isFloating());
        EXPECT_TRUE(enabled(floating));
        EXPECT_FALSE(floating.HiddenForMode(0));
        EXPECT_FALSE(docked.isHidden());
        EXPECT_TRUE(enabled(docked));
        EXPECT_TRUE(Palette(frame, 2).isHidden());
        EXPECT_TRUE(frame.IsPanelVisible());
        EXPECT_TRUE(frame.PanelBar().widget()->isEnabled());
        EXPECT_TRUE(PaletteItem(frame, 0)->isChecked());
    }

    // Quitting with the analysis open: tool.dat keeps both palettes shown, and the settings the panel.
    ASSERT_EQ(frame.OpenTopAnalysis(0), kStatusOk);
    ASSERT_TRUE(floating.isHidden());
    Quit(app_);
    CDockState state;
    std::string fault;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(ReadToolBarFile(ToolFile().string(), screen.width(), screen.height(), &state, &fault), ToolFileRead::kRead)
        << fault;
    std::map<unsigned, bool> visible;
    for (const CBarInfo& bar : state.bars)
        visible[bar.barId] = bar.visible;
    EXPECT_TRUE(visible[14950]);
    EXPECT_TRUE(visible[14951]);
    EXPECT_FALSE(visible[14952]);

    COndrixApp again;
    CMainFrameWindow& next = Start(again);
    EXPECT_FALSE(Palette(next, 0).isHidden());
    EXPECT_TRUE(Palette(next, 0).isFloating());
    EXPECT_FALSE(Palette(next, 1).isHidden());
    EXPECT_EQ(next.dockWidgetArea(&Palette(next, 1)), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Palette(next, 2).isHidden());
    EXPECT_TRUE(next.IsPanelVisible());
    // Nothing but the question of the quit.
    for (const auto& text : boxes.Texts()) {
        EXPECT_EQ(text.rfind("Quit Ondrix?", 0), 0u) << boxes.AllTexts();
    }
    Quit(again);
}

// A demonstration puts the shown palettes and the panel aside from its start to its end: here
// both float, and both are hidden while it plays (the palette by the defaults it plays on, the
// panel by the mode); the files of the user's settings say both are shown.
TEST_F(PaletteBarsTest, ADemonstrationPutsTheShownPalettesAsideUntilItEnds)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    PaletteItem(frame, 1)->trigger();
    CPaletteBar& floating = Palette(frame, 1);
    ASSERT_FALSE(floating.isHidden());
    if (!frame.IsPanelVisible())
        frame.OnCommand(kCmdPanel);
    frame.PanelBar().setFloating(true);
    QApplication::processEvents();
    ASSERT_TRUE(frame.IsPanelVisible());

    CDemoScript script;
    ASSERT_TRUE(CompileDemoScript("routine 17820\nfast 1\nwait 2\nreturn\n", "test.txt", script).empty());
    const std::string path = (dir_ / "palettes.ox11").string();
    std::ofstream(path, std::ios::binary) << WriteDemoFile(script);
    CDemoPlayerWindow& player = frame.DemoPlayer();
    player.StartFrom(kCmdDemoFirst, path);
    ASSERT_TRUE(player.IsPlaying());
    // The palette is hidden by the defaults the demonstration plays on (they show no palette),
    // the panel by the mode.
    EXPECT_TRUE(floating.isHidden());
    EXPECT_FALSE(ComponentPalettes().shown[1]);
    EXPECT_FALSE(floating.HiddenForMode(0));
    EXPECT_FALSE(frame.IsPanelVisible());
    // Quitting now would keep the panel and the palette shown: the settings file and the layout
    // file were written as the demonstration started, and neither is written while it plays.
    const auto text = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string settings = text(Settings());
    const size_t panels = settings.find("[Panels]\r\n");
    ASSERT_NE(panels, std::string::npos) << settings;
    const std::string shown = "[Panels]\r\nShow=Yes\r\n";
    EXPECT_EQ(settings.compare(panels, shown.size(), shown), 0) << settings.substr(panels, 40);
    const std::string layout = text(ToolFile());
    const size_t palette = layout.find("BarID=" + std::to_string(floating.BarId()) + "\r\n");
    ASSERT_NE(palette, std::string::npos) << layout;
    EXPECT_EQ(layout.substr(palette, layout.find("[BarState]", palette) - palette).find("Visible=False"), std::string::npos)
        << layout.substr(palette, 200);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (player.IsPlaying() && std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(player.IsPlaying());
    QApplication::processEvents();
    EXPECT_FALSE(floating.isHidden());
    EXPECT_FALSE(floating.HiddenForMode(1));
    EXPECT_TRUE(floating.List()->isEnabled());
    EXPECT_TRUE(frame.IsPanelVisible());
    EXPECT_TRUE(frame.PanelBar().widget()->isEnabled());
    EXPECT_EQ(player.EndMessage(), "");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The idle pass brings a floating palette, the floating panel and the floating error window back
// inside the work area they lie wholly beyond (just inside that edge, at their own size); one a
// screen shows in part stays where it is. The work area is the screen's own, whatever its size.
TEST_F(PaletteBarsTest, TheIdlePassKeepsFloatingPalettesPanelAndErrorWindowOnTheScreen)
{
    CMainFrameWindow& frame = Start(app_);
    PaletteItem(frame, 0)->trigger();
    const WorkAreas areas = ScreenWorkAreas();
    ASSERT_FALSE(areas.empty());
    const WinRect area = areas[0];
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)), screen);

    auto* errors = frame.findChild<QDockWidget*>("errorWindow");
    ASSERT_NE(errors, nullptr);
    QDockWidget& panel = frame.PanelBar();
    const struct {
        const char* name;
        QDockWidget* window;
    } windows[] = {{"palette", &Palette(frame, 0)}, {"panel", &panel}, {"error window", errors}};
    const struct {
        const char* name;
        int dx, dy;   // where it is put: -1 beyond the left or top edge, 1 beyond the right or bottom
    } places[] = {{"left", -1, 0}, {"right", 1, 0}, {"above", 0, -1}, {"below", 0, 1}, {"below right", 1, 1},
                  {"above left", -1, -1}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        w.window->setFloating(true);
        w.window->show();
        QApplication::processEvents();
        ASSERT_TRUE(w.window->isFloating());
        const QSize size = w.window->frameGeometry().size();
        const QPoint middle = screen.center() - QPoint(size.width() / 2, size.height() / 2);
        for (const auto& p : places) {
            SCOPED_TRACE(p.name);
            const int x = p.dx < 0 ? screen.left() - size.width() - 300
                          : p.dx > 0 ? screen.right() + 300 : middle.x();
            const int y = p.dy < 0 ? screen.top() - size.height() - 300
                          : p.dy > 0 ? screen.bottom() + 300 : middle.y();
            w.window->move(x, y);
            QApplication::processEvents();
            frame.OnIdle(0);
            const QRect now = w.window->frameGeometry();
            EXPECT_EQ(now.size(), size);
            EXPECT_TRUE(screen.contains(now.topLeft())) << now.x() << "," << now.y();
            const int wantX = p.dx < 0 ? screen.left() : p.dx > 0 ? screen.right() + 1 - size.width() : middle.x();
            const int wantY = p.dy < 0 ? screen.top() : p.dy > 0 ? screen.bottom() + 1 - size.height() : middle.y();
            EXPECT_EQ(now.topLeft(), QPoint(wantX, wantY));
        }
        // Half off the left edge: a screen shows it, it stays.
        const QPoint half(screen.left() - size.width() / 2, middle.y());
        w.window->move(half);
        QApplication::processEvents();
        const QPoint before = w.window->frameGeometry().topLeft();
        ASSERT_LT(before.x(), screen.left());
        frame.OnIdle(0);
        EXPECT_EQ(w.window->frameGeometry().topLeft(), before);
    }
}

// A fresh home folder (no settings, the shipped library alone): palette 1 lists the shipped
// library's analog parts, and a click on one starts placing it.
TEST_F(PaletteBarsTest, AFreshHomesFirstPaletteListsTheShippedPartsAndPlacesThem)
{
    CBoxAnswerer boxes(kIdOk, true);
    fs::remove(Settings());
    CMainFrameWindow& frame = Start(app_);
    CCirView& view = NewSchematic(frame);
    SetParamsDialogAfterPlacing(false);
    const struct {
        int index;
        const char* first;
        const char* last;
    } filled[] = {{0, "Resistor", "Ground"}, {1, "DGENERIC", "OPGENERIC"}, {2, "BUF", "LOGICEXP"}};
    for (const auto& f : filled) {
        SCOPED_TRACE(f.index);
        EXPECT_TRUE(PaletteItem(frame, f.index)->isEnabled());
        const std::vector<std::string> names = Names(*Palette(frame, f.index).List());
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), f.first);
        EXPECT_EQ(names.back(), f.last);
    }
    for (int index = 3; index < kPaletteCount; ++index) {
        EXPECT_FALSE(PaletteItem(frame, index)->isEnabled()) << index;
    }
    const std::vector<std::string> analog = {"Resistor", "Capacitor", "Inductor", "Transformer", "K", "Tline",
                                             "Battery", "Diode", "NPN", "PNP", "NMOS", "PMOS", "NJFET", "PJFET",
                                             "Opamp", "V", "I", "Pulse source", "Sine source", "User source",
                                             "Isource", "IofV", "IofI", "VofV", "VofI", "Switch", "Ground"};
    CPaletteBar& palette = Palette(frame, 0);
    EXPECT_EQ(Names(*palette.List()), analog);
    PaletteItem(frame, 0)->trigger();
    ASSERT_FALSE(palette.isHidden());
    QApplication::processEvents();
    QListWidget& list = *palette.List();
    list.scrollToItem(list.item(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(2)).center());
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "Inductor");
    EXPECT_EQ(window_->CircuitDocument().mode, kModeComponent);
    const QPoint at(220, 180);
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(PlacedNames(window_->CircuitDocument()), (std::vector<std::string>{"Inductor"}));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A main bar kept as floating in tool.dat comes back floating: in a tool window of its own at the
// kept place, titled with the bar's name, shown and hidden with the bar; quitting keeps it so for
// the next start. A double click on the window's empty part docks it back at the top, and so does
// the window's close button.
TEST_F(PaletteBarsTest, AFloatingMainBarComesBackFloatingAndDocksBackByADoubleClickOrItsClose)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QPoint at = screen.topLeft() + QPoint(120, 90);
    const auto writeFloating = [&] {
        std::ofstream(ToolFile(), std::ios::binary)
            << "[BarState-Summary]\nBars=1\nScreen=" << size.width() << "," << size.height()
            << "\n\n[BarState]\nBarID=14901\nHorz=True\nFloating=True\nPOS=" << at.x() << "," << at.y() << "\n";
    };
    const auto savedState = [&] {
        CDockState state;
        std::string fault;
        EXPECT_EQ(ReadToolBarFile(ToolFile().string(), size.width(), size.height(), &state, &fault), ToolFileRead::kRead)
            << fault;
        return state;
    };
    const auto savedRecord = [&](unsigned id) {
        for (const CBarInfo& bar : savedState().bars)
            if (bar.barId == id)
                return bar;
        return CBarInfo{};
    };
    writeFloating();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        CMainToolBars& bars = frame.ToolBars();
        CFloatingBarWindow* window = bars.FloatingWindow(1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(bars.FloatingWindow(0), nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->pos(), at);
        EXPECT_EQ(window->windowTitle().toStdString(), "Edit");
        EXPECT_EQ(bars.Bar(1)->parentWidget(), window);
        EXPECT_FALSE(bars.Bar(1)->isHidden());
        EXPECT_EQ(frame.toolBarArea(bars.Bar(0)), Qt::TopToolBarArea);
        // The Main Tool Bar command hides it with the others and shows it again.
        frame.OnCommand(kCmdMainToolBar);
        EXPECT_FALSE(window->isVisible());
        frame.OnCommand(kCmdMainToolBar);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(frame.ErrorText().isEmpty()) << frame.ErrorText().toStdString();
        Quit(app);
        const CBarInfo record = savedRecord(14901);
        EXPECT_TRUE(record.floating);
        EXPECT_TRUE(record.visible);
        EXPECT_EQ(QPoint(record.pos.x, record.pos.y), at);
        // Not on a side as well.
        for (const CBarInfo& bar : savedState().bars) {
            EXPECT_EQ(std::find(bar.bars.begin(), bar.bars.end(), 14901u), bar.bars.end()) << bar.barId;
        }
    }
    const struct {
        const char* name;
        std::function<void(CFloatingBarWindow&)> dockBack;
    } ways[] = {
        {"a double click on its empty part",
         [](CFloatingBarWindow& window) { DoubleClickAndRelease(&window, Qt::LeftButton, {}, QPoint(1, 1)); }},
        {"its close button", [](CFloatingBarWindow& window) { window.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        writeFloating();
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        CMainToolBars& bars = frame.ToolBars();
        CFloatingBarWindow* window = bars.FloatingWindow(1);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->childAt(QPoint(1, 1)), nullptr);
        way.dockBack(*window);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(bars.FloatingWindow(1), nullptr);
        EXPECT_EQ(bars.Bar(1)->parentWidget(), &frame);
        EXPECT_EQ(frame.toolBarArea(bars.Bar(1)), Qt::TopToolBarArea);
        EXPECT_FALSE(bars.Bar(1)->isHidden());
        EXPECT_TRUE(bars.Bar(1)->isMovable());
        EXPECT_TRUE(frame.findChildren<CFloatingBarWindow*>().isEmpty());
        Quit(app);
        const CBarInfo record = savedRecord(14901);
        EXPECT_FALSE(record.floating);
        EXPECT_TRUE(record.visible);
        const CBarInfo top = savedRecord(kFrameDockBars[0]);
        EXPECT_NE(std::find(top.bars.begin(), top.bars.end(), 14901u), top.bars.end());
    }
}

// A main bar floating in its own window, dragged by its caption until the pointer is over the
// frame's left edge, docks on the left when let go; dragged to the middle of the frame it stays
// floating where it was let go. Quitting keeps the docked bar on the left in tool.dat, and the next
// start docks it there.
TEST_F(PaletteBarsTest, AFloatingMainBarDraggedOntoTheLeftEdgeDocksThere)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QPoint at = screen.topLeft() + QPoint(400, 300);
    std::ofstream(ToolFile(), std::ios::binary)
        << "[BarState-Summary]\nBars=1\nScreen=" << size.width() << "," << size.height()
        << "\n\n[BarState]\nBarID=14901\nHorz=True\nFloating=True\nPOS=" << at.x() << "," << at.y() << "\n";
    const auto savedRecord = [&](unsigned id) {
        CDockState state;
        std::string fault;
        EXPECT_EQ(ReadToolBarFile(ToolFile().string(), size.width(), size.height(), &state, &fault), ToolFileRead::kRead)
            << fault;
        for (const CBarInfo& bar : state.bars)
            if (bar.barId == id)
                return bar;
        return CBarInfo{};
    };
    // The user's drag: press on the caption, move in steps, let go at the point (global).
    const auto drag = [](CFloatingBarWindow& window, QPoint to) {
        const QPoint grip = window.CaptionRect().center() - QPoint(window.CaptionRect().width() / 4, 0);
        const QPoint from = window.mapToGlobal(grip);
        QTest::mousePress(&window, Qt::LeftButton, {}, grip);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&window, window.mapFromGlobal(from + (to - from) * step / 4));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, window.mapFromGlobal(to));
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        frame.setGeometry(QRect(screen.topLeft() + QPoint(40, 40), QSize(900, 600)));
        frame.show();
        QApplication::processEvents();
        CMainToolBars& bars = frame.ToolBars();
        CFloatingBarWindow* window = bars.FloatingWindow(1);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->childAt(window->CaptionRect().center() - QPoint(window->CaptionRect().width() / 4, 0)), nullptr);
        // The middle of the frame is no edge: the window moves there and keeps the bar.
        const QPoint middle = frame.mapToGlobal(frame.rect().center());
        EXPECT_EQ(window->DockSideAt(middle), Qt::NoToolBarArea);
        drag(*window, middle);
        ASSERT_EQ(bars.FloatingWindow(1), window);
        EXPECT_NE(window->pos(), at);
        // Onto the left edge, below the menus: the bar docks on the left.
        const int y = frame.menuWidget()->geometry().bottom() + 150;
        const QPoint left = frame.mapToGlobal(QPoint(3, y));
        EXPECT_EQ(window->DockSideAt(left), Qt::LeftToolBarArea);
        EXPECT_EQ(window->DockSideAt(frame.mapToGlobal(QPoint(frame.width() - 3, y))), Qt::RightToolBarArea);
        drag(*window, left);
        EXPECT_EQ(bars.FloatingWindow(1), nullptr);
        EXPECT_EQ(bars.Bar(1)->parentWidget(), &frame);
        EXPECT_EQ(frame.toolBarArea(bars.Bar(1)), Qt::LeftToolBarArea);
        EXPECT_EQ(bars.Bar(1)->orientation(), Qt::Vertical);
        EXPECT_FALSE(bars.Bar(1)->isHidden());
        EXPECT_TRUE(frame.ErrorText().isEmpty()) << frame.ErrorText().toStdString();
        Quit(app);
    }
    const CBarInfo record = savedRecord(14901);
    EXPECT_FALSE(record.floating);
    EXPECT_TRUE(record.visible);
    const CBarInfo leftSide = savedRecord(kFrameDockBars[1]);
    EXPECT_EQ(leftSide.barId, 59420u);
    EXPECT_NE(std::find(leftSide.bars.begin(), leftSide.bars.end(), 14901u), leftSide.bars.end());
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        EXPECT_EQ(frame.ToolBars().FloatingWindow(1), nullptr);
        EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(1)), Qt::LeftToolBarArea);
        EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(0)), Qt::TopToolBarArea);
        Quit(app);
    }
}

// A main bar floating in its own window that the window manager moves (its own drag, its move
// key): the window system gives the window its new place and no release, so the move counts as
// let go once it settles. Settled with the pointer on the window at one of the frame's edges, the
// bar docks on that side as the caption drag docks it; settled in the middle of the frame, or with
// the pointer away from the window (the window manager placing it), it stays floating where it was
// moved; the program's own moves start no settling. Quitting keeps the last side in tool.dat.
TEST_F(PaletteBarsTest, AFloatingMainBarMovedByTheWindowManagerDocksWhereTheMoveSettles)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QPoint start = screen.topLeft() + QPoint(400, 300);
    const QPoint pointerBefore = QCursor::pos();
    std::ofstream(ToolFile(), std::ios::binary)
        << "[BarState-Summary]\nBars=1\nScreen=" << size.width() << "," << size.height()
        << "\n\n[BarState]\nBarID=14901\nHorz=True\nFloating=True\nPOS=" << start.x() << "," << start.y() << "\n";
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        frame.setGeometry(QRect(screen.topLeft() + QPoint(40, 40), QSize(900, 600)));
        frame.show();
        QApplication::processEvents();
        CMainToolBars& bars = frame.ToolBars();
        ASSERT_NE(bars.FloatingWindow(1), nullptr);
        const QRect inside(frame.mapToGlobal(QPoint(0, frame.menuWidget()->geometry().bottom() + 1)),
                           frame.mapToGlobal(QPoint(frame.width() - 1, frame.statusBar()->geometry().top() - 1)));
        const int y = inside.center().y();
        const struct {
            const char* name;
            QPoint pointer;     // where the pointer rests when the move settles (global)
            bool onWindow;      // the window was dragged under the pointer (else moved away from it)
            bool hidden;        // the bars were hidden (Main Tool Bar) before the move settled
            Qt::ToolBarArea docked;
        } moves[] = {
            {"to the middle of the frame", inside.center(), true, false, Qt::NoToolBarArea},
            {"to the left edge, the pointer elsewhere", {inside.left() + 3, y}, false, false, Qt::NoToolBarArea},
            {"above the menus", {inside.left() + 200, inside.top() - 4}, true, false, Qt::NoToolBarArea},
            {"to the left edge, the bars hidden meanwhile", {inside.left() + 3, y}, true, true, Qt::NoToolBarArea},
            {"to the left edge", {inside.left() + 3, y}, true, false, Qt::LeftToolBarArea},
            {"to the right edge", {inside.right() - 3, y}, true, false, Qt::RightToolBarArea},
            {"to the top edge, under the menus", {inside.left() + 200, inside.top() + 3}, true, false,
             Qt::TopToolBarArea},
            {"to the bottom edge, over the status bar", {inside.left() + 200, inside.bottom() - 3}, true, false,
             Qt::BottomToolBarArea},
        };
        for (const auto& move : moves) {
            SCOPED_TRACE(move.name);
            bars.FloatBar(1, start);
            QApplication::processEvents();
            CFloatingBarWindow* window = bars.FloatingWindow(1);
            ASSERT_NE(window, nullptr);
            auto* settle = window->findChild<QTimer*>("floatingBarSettle");
            ASSERT_NE(settle, nullptr);
            // The program's own place starts nothing.
            EXPECT_EQ(window->pos(), start);
            EXPECT_FALSE(settle->isActive());
            // The window manager's move: the window's caption under the pointer, or the window
            // far from it.
            const QPoint grip = window->CaptionRect().center();
            const QPoint to = move.onWindow ? move.pointer - grip : screen.topLeft() + QPoint(600, 20);
            window->move(to + QPoint(40, 30));
            window->move(to);
            QApplication::processEvents();
            ASSERT_EQ(window->pos(), to);
            EXPECT_TRUE(settle->isActive());
            EXPECT_EQ(bars.FloatingWindow(1), window);   // nothing docks while it moves
            QCursor::setPos(move.pointer);
            if (move.hidden) {
                frame.OnCommand(kCmdMainToolBar);
                ASSERT_FALSE(window->isVisible());
            }
            window->SettleMove();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (move.hidden) {
                ASSERT_EQ(bars.FloatingWindow(1), window);
                frame.OnCommand(kCmdMainToolBar);
            }
            if (move.docked == Qt::NoToolBarArea) {
                ASSERT_EQ(bars.FloatingWindow(1), window);
                EXPECT_EQ(window->pos(), to);
                EXPECT_FALSE(settle->isActive());
                EXPECT_TRUE(window->isVisible());
            } else {
                EXPECT_EQ(bars.FloatingWindow(1), nullptr);
                EXPECT_EQ(bars.Bar(1)->parentWidget(), &frame);
                EXPECT_EQ(frame.toolBarArea(bars.Bar(1)), move.docked);
                EXPECT_EQ(bars.Bar(1)->orientation(),
                          move.docked == Qt::LeftToolBarArea || move.docked == Qt::RightToolBarArea ? Qt::Vertical
                                                                                                   : Qt::Horizontal);
                EXPECT_FALSE(bars.Bar(1)->isHidden());
                EXPECT_TRUE(frame.findChildren<CFloatingBarWindow*>().isEmpty());
            }
        }
        EXPECT_TRUE(frame.ErrorText().isEmpty()) << frame.ErrorText().toStdString();
        Quit(app);
    }
    QCursor::setPos(pointerBefore);
    CDockState state;
    std::string fault;
    ASSERT_EQ(ReadToolBarFile(ToolFile().string(), size.width(), size.height(), &state, &fault), ToolFileRead::kRead)
        << fault;
    for (const CBarInfo& bar : state.bars) {
        if (bar.barId == 14901u) {
            EXPECT_FALSE(bar.floating);
        }
        const bool holds = std::find(bar.bars.begin(), bar.bars.end(), 14901u) != bar.bars.end();
        EXPECT_EQ(holds, bar.barId == kFrameDockBars[3]) << bar.barId;
    }
    COndrixApp app;
    CMainFrameWindow& frame = Start(app);
    EXPECT_EQ(frame.ToolBars().FloatingWindow(1), nullptr);
    EXPECT_EQ(frame.toolBarArea(frame.ToolBars().Bar(1)), Qt::BottomToolBarArea);
    Quit(app);
}

// An analysis that cannot start opens no window: the palettes it put aside come back at once. Two
// modes at once (an analysis inside a demonstration): the palettes come back when the last ends.
TEST_F(PaletteBarsTest, AFailedStartAndTwoModesAtOnceLeaveThePalettesAsTheyWere)
{
    CBoxAnswerer boxes(kIdOk, true);
    const fs::path broken = dir_ / "broken.cir";
    std::ofstream(broken, std::ios::binary) << "A resistor without its nodes\nR1\n.TRAN 1m 1m\n.PRINT TRAN V(1)\n.END\n";
    CMainFrameWindow& frame = Start(app_, {broken.string()});
    PaletteItem(frame, 0)->trigger();
    PaletteItem(frame, 1)->trigger();
    CPaletteBar& floating = Palette(frame, 0);
    CPaletteBar& docked = Palette(frame, 1);
    docked.setFloating(false);
    frame.addDockWidget(Qt::RightDockWidgetArea, &docked);
    QApplication::processEvents();
    EXPECT_NE(frame.OpenTopAnalysis(0), kStatusOk);
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_FALSE(floating.isHidden());
    EXPECT_FALSE(floating.HiddenForMode(0));
    EXPECT_TRUE(docked.List()->isEnabled());

    frame.HidePalettesForMode(1);
    frame.HidePalettesForMode(0);
    EXPECT_TRUE(floating.isHidden());
    EXPECT_TRUE(floating.HiddenForMode(1));
    EXPECT_FALSE(floating.HiddenForMode(0));   // it was hidden already
    EXPECT_TRUE(docked.HiddenForMode(0));
    EXPECT_TRUE(docked.HiddenForMode(1));
    frame.ShowPalettesAfterMode(0);
    EXPECT_TRUE(floating.isHidden());
    EXPECT_FALSE(docked.List()->isEnabled());   // the demonstration still plays
    frame.ShowPalettesAfterMode(1);
    EXPECT_FALSE(floating.isHidden());
    EXPECT_TRUE(floating.List()->isEnabled());
    EXPECT_TRUE(docked.List()->isEnabled());
    EXPECT_TRUE(docked.Combo()->isEnabled());
    // A mode that put nothing aside brings nothing back.
    PaletteItem(frame, 0)->trigger();
    ASSERT_TRUE(floating.isHidden());
    frame.ShowPalettesAfterMode(0);
    frame.ShowPalettesAfterMode(1);
    EXPECT_TRUE(floating.isHidden());
}

} // namespace palette_bars_test
