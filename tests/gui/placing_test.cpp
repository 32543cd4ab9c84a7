// Placing parts from the Component menu in a schematic window, driven by mouse and key events on
// the offscreen platform: the chosen part follows the mouse with its shape, turns and mirrors while
// it follows, a click places it (one undo step), Shift with a click selects instead, Esc ends the
// mode; the placed parts are saved in the file; the recent components at the menu's end place
// their part again.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "app/component_params.h"
#include "app/component_placing.h"
#include "app/file_kinds.h"
#include "app/view_modes.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "circuit/selection_edits.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "components/shape_libraries.h"
#include "gui/bitmap_button.h"
#include "gui/component_params_dialog.h"
#include "gui/new_file_dialog.h"
#include "gui/page_view.h"
#include "gui/place_mode.h"
#include "gui/schematic_window.h"
#include "support/recent_list.h"
#include "support/status_codes.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>

namespace placing_test {

namespace fs = std::filesystem;

struct PlacedPart {
    std::string definition;
    QPoint position;
    int orientation = 0;
};

// The components of the circuit's drawing pages, in list order.
std::vector<PlacedPart> PartsOf(const CCTDoc& document)
{
    std::vector<PlacedPart> parts;
    for (CLinkNode* node = document.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object && object->Drawn() && object->kind == kObjComponent)
            parts.push_back({object->compDef ? object->compDef->name : "", ObjectPosition(*object),
                             ObjectOrientation(*object)});
    }
    return parts;
}

// The pixels that differ between two pictures of one size inside the rectangle.
int DifferingPixels(const QImage& one, const QImage& other, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(one.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += one.pixel(x, y) != other.pixel(x, y);
    return count;
}

class PlacingTest : public CFrameFixture {
protected:
    PlacingTest() : CFrameFixture("ondrix_placing_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        RecentComponents().FreeAll();
    }
    void TearDown() override
    {
        RecentComponents().FreeAll();
        CFrameFixture::TearDown();
    }
    // File > New Schematic: its window, with the view of its drawing page shown at 800 x 600. The
    // parameters dialog that the preference "CIR Show Att Dlg" opens after every placement is off
    // unless a test turns it on.
    CCirView& NewSchematic()
    {
        frame_ = &Open({});
        SetParamsDialogAfterPlacing(false);
        window_ = dynamic_cast<CCirFrame*>(NewDocumentOfKind(*frame_, kWindowKindSchematic, "cir"));
        EXPECT_NE(window_, nullptr);
        window_->showMaximized();
        QApplication::processEvents();
        auto* view = qobject_cast<CCirView*>(window_->Pages().currentWidget());
        EXPECT_NE(view, nullptr);
        return *view;
    }
    QMenu& ComponentMenu() { return *frame_->findChild<QMenu*>("componentMenu"); }
    // The item of the Component menu with the text, found as the user opens the menus to it.
    QAction* ComponentItem(const std::string& text)
    {
        QMenu& menu = ComponentMenu();
        Q_EMIT menu.aboutToShow();
        return FindItem(menu, text);
    }
    static QAction* FindItem(QMenu& menu, const std::string& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                Q_EMIT action->menu()->aboutToShow();
                if (QAction* found = FindItem(*action->menu(), text))
                    return found;
            } else if (action->text().toStdString() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // The texts of the top level of the Component menu after its last separator.
    std::vector<std::string> RecentTexts()
    {
        QMenu& menu = ComponentMenu();
        Q_EMIT menu.aboutToShow();
        std::vector<std::string> texts;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                texts.clear();
            else
                texts.push_back(action->text().toStdString());
        }
        return texts;
    }
    // The grid point under a point of the view's page area.
    static QPoint GridAt(CCirView& view, QPoint pane)
    {
        const QPoint document = view.PaneToDoc(pane);
        return {(document.x() + 4) / 8, (document.y() + 4) / 8};
    }
    void Choose(const std::string& part)
    {
        QAction* item = ComponentItem(part);
        ASSERT_NE(item, nullptr) << part;
        ASSERT_TRUE(item->isEnabled()) << part;
        item->trigger();
    }

    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
};

TEST_F(PlacingTest, APartChosenFromTheMenuFollowsTheMouseTurnsAndIsPlacedByAClick)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    QWidget& pane = *view.viewport();
    CCTDoc& document = window_->CircuitDocument();
    Choose("Resistor");
    ASSERT_NE(PlacementPart(), nullptr);
    EXPECT_EQ(PlacementPart()->name, "Resistor");
    EXPECT_EQ(document.mode, kModeComponent);
    CPlacingMode& placing = CPlacingMode::Of(view);
    EXPECT_TRUE(placing.Placing());
    bool missing = true;
    ASSERT_NE(ShapeOfComponent(PlacementPart(), &missing), nullptr);
    EXPECT_FALSE(missing);

    // The part's shape follows the mouse, snapped to the grid; the page itself is unchanged.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pane, &leave);
    EXPECT_FALSE(placing.OutlineShown());
    const QImage empty = pane.grab().toImage();
    const QImage emptyPage = view.RenderImage();
    const QPoint at(203, 157);
    QTest::mouseMove(&pane, at);
    EXPECT_TRUE(placing.OutlineShown());
    EXPECT_EQ(placing.GridPoint(), GridAt(view, at));
    const QImage following = pane.grab().toImage();
    const QRect around(at - QPoint(60, 60), QSize(120, 120));
    EXPECT_GT(DifferingPixels(empty, following, around), 20);
    EXPECT_EQ(DifferingPixels(empty, following, following.rect()), DifferingPixels(empty, following, around));
    EXPECT_TRUE(PartsOf(document).empty());
    const QPoint further(403, 301);
    QTest::mouseMove(&pane, further);
    const QImage moved = pane.grab().toImage();
    EXPECT_EQ(DifferingPixels(empty, moved, around), 0);
    EXPECT_GT(DifferingPixels(empty, moved, QRect(further - QPoint(60, 60), QSize(120, 120))), 20);

    // The right button turns it a quarter, M mirrors it: it is placed so.
    QTest::mouseClick(&pane, Qt::RightButton, {}, at);
    EXPECT_EQ(placing.Orientation(), 1);
    QTest::keyClick(&view, Qt::Key_M);
    const int orientation = MirroredPlacement(1);
    EXPECT_EQ(placing.Orientation(), orientation);
    EXPECT_NE(orientation, 1);
    EXPECT_TRUE(PartsOf(document).empty());
    QTest::mouseClick(&pane, Qt::LeftButton, {}, at);
    std::vector<PlacedPart> parts = PartsOf(document);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].definition, "Resistor");
    EXPECT_EQ(parts[0].position, GridAt(view, at) * 8);
    EXPECT_EQ(parts[0].orientation, orientation);
    EXPECT_TRUE(document.changed);
    // The page's own picture now paints the part's shape where it was placed.
    const QImage placed = view.RenderImage();
    EXPECT_GT(DifferingPixels(placed, emptyPage, around), 20);
    EXPECT_EQ(DifferingPixels(placed, emptyPage, QRect(further - QPoint(40, 40), QSize(80, 80))), 0);

    // The mode stays: a second click places a second part; Edit > Undo takes it back, Redo again.
    QTest::mouseClick(&pane, Qt::LeftButton, {}, further);
    EXPECT_EQ(PartsOf(document).size(), 2u);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdUndo)->isEnabled());
    frame_->CommandAction(kCmdUndo)->trigger();
    EXPECT_EQ(PartsOf(document).size(), 1u);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdRedo)->isEnabled());
    frame_->CommandAction(kCmdRedo)->trigger();
    EXPECT_EQ(PartsOf(document).size(), 2u);
    frame_->CommandAction(kCmdUndo)->trigger();
    frame_->CommandAction(kCmdUndo)->trigger();
    EXPECT_TRUE(PartsOf(document).empty());
    frame_->CommandAction(kCmdRedo)->trigger();
    ASSERT_EQ(PartsOf(document).size(), 1u);

    // At the page's top-left edge (grid 0) no part can stand: the click places nothing and says so.
    const QPoint edge(1, 1);
    ASSERT_EQ(GridAt(view, edge), QPoint(0, 0));
    QTest::mouseMove(&pane, edge);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    QTest::mouseClick(&pane, Qt::LeftButton, {}, edge);
    EXPECT_EQ(PartsOf(document).size(), 1u);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("(0, 0) is off the page, so nothing was placed."), std::string::npos)
        << answerer.AllTexts();
    // Shift with a click selects the part instead of placing one.
    QTest::mouseClick(&pane, Qt::LeftButton, Qt::ShiftModifier, at);
    EXPECT_EQ(PartsOf(document).size(), 1u);
    EXPECT_EQ(view.Selection().size(), 1u);
    // Esc goes back to Select: the part no longer follows, a click places nothing.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(document.mode, kModeSelect);
    QTest::mouseMove(&pane, further);
    EXPECT_FALSE(placing.OutlineShown());
    QTest::mouseClick(&pane, Qt::LeftButton, {}, further);
    EXPECT_EQ(PartsOf(document).size(), 1u);
    EXPECT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
}

// With "CIR Show Att Dlg" on, the parameters dialog opens on the part just placed, without the
// stepping buttons; what OK writes belongs to the placement's "Add" step, which one Undo takes back
// whole. Cancel leaves the part as placed.
// While a part is placed a right click turns it, and a right drag pans the page as in every mode:
// the part keeps its turn, no menu opens, and the next click places it turned.
TEST_F(PlacingTest, ARightDragPansThePageWhileAPartIsPlacedAndKeepsItsTurn)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    QWidget& pane = *view.viewport();
    CCTDoc& document = window_->CircuitDocument();
    Choose("Resistor");
    CPlacingMode& placing = CPlacingMode::Of(view);
    ASSERT_TRUE(placing.Placing());
    view.SetZoom(0.25);   // four pixels a unit: a page larger than the pane, which can pan
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    ASSERT_GT(across->maximum(), 40);
    ASSERT_GT(down->maximum(), 30);
    const QPoint at(203, 157);
    QTest::mouseMove(&pane, at);
    QTest::mouseClick(&pane, Qt::RightButton, {}, at);
    EXPECT_EQ(placing.Orientation(), 1);
    const QPoint scrolled(across->value(), down->value());
    QTest::mousePress(&pane, Qt::RightButton, {}, at);
    const QPoint to = at - QPoint(40, 30);
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), pane.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&pane, &drag);
    QTest::mouseRelease(&pane, Qt::RightButton, {}, to);
    EXPECT_EQ(placing.Orientation(), 1);
    EXPECT_EQ(QPoint(across->value(), down->value()), scrolled + QPoint(40, 30));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(PartsOf(document).empty());
    QTest::mouseClick(&pane, Qt::LeftButton, {}, to);
    const std::vector<PlacedPart> parts = PartsOf(document);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].orientation, 1);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(PlacingTest, ThePreferenceOpensTheParametersDialogOnThePartJustPlaced)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    SetParamsDialogAfterPlacing(true);
    QWidget& pane = *view.viewport();
    CCTDoc& document = window_->CircuitDocument();
    Choose("Resistor");
    bool stepping = true;
    std::string title;
    {
        CModalAnswer<CGetParametersDlg> dialog([&](CGetParametersDlg& params) {
            title = params.windowTitle().toStdString();
            stepping = params.Control(kParamsNextSameKind)->isVisible();
            // Hidden, the stepping buttons load no pictures; the model search has its own.
            for (const int id : {kParamsPrevKind, kParamsPrevSameKind, kParamsNextSameKind, kParamsNextKind}) {
                const auto* button = qobject_cast<const CBmpButton*>(params.Control(id));
                ASSERT_NE(button, nullptr) << id;
                EXPECT_EQ(button->BitmapId(), 0) << id;
            }
            EXPECT_EQ(qobject_cast<const CBmpButton*>(params.Control(kParamsModelSearchRun))->BitmapId(), kCmdFind);
            params.ValueField()->setEditText("2.2K");
            params.accept();
        });
        QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(203, 157));
        EXPECT_TRUE(dialog.Answered());
    }
    EXPECT_EQ(title, "Resistor");
    EXPECT_FALSE(stepping);
    ASSERT_EQ(PartsOf(document).size(), 1u);
    const CCirRecord* placed = ObjectOfNode(document.circuit.objectList.head);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetAttrValue(CirAttr(kAttrResistance)), "2.2K");
    ASSERT_NE(document.UndoRecord(), nullptr);
    EXPECT_EQ(document.UndoRecord()->name, "Add");
    frame_->CommandAction(kCmdUndo)->trigger();
    EXPECT_TRUE(PartsOf(document).empty());

    {
        CModalAnswer<CGetParametersDlg> dialog([&](CGetParametersDlg& params) {
            params.ValueField()->setEditText("3.3K");
            params.reject();
        });
        QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(203, 157));
        EXPECT_TRUE(dialog.Answered());
    }
    ASSERT_EQ(PartsOf(document).size(), 1u);
    EXPECT_NE(ObjectOfNode(document.circuit.objectList.head)->GetAttrValue(CirAttr(kAttrResistance)), "3.3K");
    EXPECT_EQ(document.UndoRecord()->name, "Add");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A resistor and a ground placed on a new schematic are in the saved file, where they were placed;
// the recent components list them newest first at the menu's end, once each.
TEST_F(PlacingTest, PlacedPartsAreSavedAndListedAmongTheRecentComponents)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    QWidget& pane = *view.viewport();
    Choose("Resistor");
    const QPoint first(160, 120), second(160, 240), third(320, 120);
    QTest::mouseMove(&pane, first);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, first);
    Choose("Ground");
    QTest::mouseMove(&pane, second);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, second);
    // The recent components: newest first, numbered from 1; a part placed again moves first once.
    EXPECT_EQ(RecentTexts(), (std::vector<std::string>{"&1 Ground", "&2 Resistor"}));
    EXPECT_EQ(RecentTexts(), (std::vector<std::string>{"&1 Ground", "&2 Resistor"}));
    QAction* again = FindItem(ComponentMenu(), "&2 Resistor");
    ASSERT_NE(again, nullptr);
    again->trigger();
    EXPECT_EQ(PlacementPart()->name, "Resistor");
    QTest::mouseMove(&pane, third);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, third);
    EXPECT_EQ(RecentTexts(), (std::vector<std::string>{"&1 Resistor", "&2 Ground"}));

    const std::vector<PlacedPart> placed = PartsOf(window_->CircuitDocument());
    ASSERT_EQ(placed.size(), 3u);
    const std::vector<QPoint> clicked = {GridAt(view, first) * 8, GridAt(view, second) * 8, GridAt(view, third) * 8};
    const fs::path target = dir_ / "placed.cir";
    ASSERT_EQ(window_->SaveTo(target.string()), kStatusOk) << answerer.AllTexts();
    EXPECT_FALSE(window_->IsChanged());
    // The file read again by a program started anew.
    app_.ExitInstance();
    std::ifstream in(target, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Name=Resistor"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Ground"), std::string::npos) << text;
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> reread(Workspace().OpenCircuit(target.string(), &status));
    ASSERT_NE(reread, nullptr);
    const std::vector<PlacedPart> read = PartsOf(*reread);
    ASSERT_EQ(read.size(), placed.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].definition, placed[i].definition) << i;
        EXPECT_EQ(read[i].position, placed[i].position) << i;
        EXPECT_EQ(read[i].position, clicked[i]) << i;
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A recent entry whose definition no library holds stays in the menu and does nothing; without a
// schematic window the library's items cannot be chosen.
TEST_F(PlacingTest, ARecentEntryOfAPartNoLibraryHoldsDoesNothing)
{
    CBoxAnswerer answerer(kIdOk, true);
    CCirView& view = NewSchematic();
    AddRecentComponent("Resistor");
    AddRecentComponent("NoSuchPart");
    EXPECT_EQ(RecentTexts(), (std::vector<std::string>{"&1 NoSuchPart", "&2 Resistor"}));
    const CCompDef* before = PlacementPart();
    QAction* unknown = FindItem(ComponentMenu(), "&1 NoSuchPart");
    ASSERT_NE(unknown, nullptr);
    unknown->trigger();
    EXPECT_EQ(PlacementPart(), before);
    EXPECT_NE(window_->CircuitDocument().mode, kModeComponent);
    EXPECT_FALSE(CPlacingMode::Of(view).Placing());
    // A place asked for while no part is being placed says why and places nothing.
    const size_t objects = ItemsOfPage(window_->CircuitDocument(), 0, 0).objects.size();
    EXPECT_EQ(CPlacingMode::Of(view).PlaceAt({10, 10}), kStatusAlreadyReported);
    EXPECT_NE(answerer.AllTexts().find("No part is being placed: choose one from the Component menu first."),
              std::string::npos)
        << answerer.AllTexts();
    EXPECT_EQ(ItemsOfPage(window_->CircuitDocument(), 0, 0).objects.size(), objects);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    window_->close();
    QApplication::processEvents();
    QAction* resistor = ComponentItem("Resistor");
    ASSERT_NE(resistor, nullptr);
    EXPECT_FALSE(resistor->isEnabled());
}

} // namespace placing_test
