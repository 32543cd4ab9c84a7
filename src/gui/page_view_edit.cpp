// The editing of a schematic page view: the drags of the selection and of a wire's end, the keys
// and the Edit commands. What changes the circuit is the window-free circuit/selection_edits.h; this
// file turns the view's selection and mouse points into its calls.
#include "gui/page_view.h"

#include "app/window_settings.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "circuit/clip_fragment.h"
#include "circuit/grid_text_edits.h"
#include "gui/clipboard_list_dialog.h"
#include "circuit/slider_change.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "gui/in_place_edit.h"
#include "gui/path_delay_dialog.h"

#include <QKeyEvent>
#include <QPainter>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <cmath>

#include <cstdlib>

namespace page_view_edit {

// A handle lies this many screen pixels around the point it marks.
constexpr int kHandlePixels = 4;

} // namespace page_view_edit

using namespace page_view_edit;

// Resolves selection_ against the document's current section and page on each call, so callers
// hold a fresh list of objects and texts. Without a document the list is empty, which lets
// CopySelection and WireEndAt go without a check of their own.
CPageItems CCirView::SelectedItems()
{
    if (!document_)
        return {};
    return ItemsOfSelection(*document_, section_, page_, selection_);
}

// Replaces the selection rather than adding to it. Objects and texts share the one set selection_;
// the selected attribute texts are kept apart in attrSelection_ and are dropped here too, since
// CPageItems as used here brings none to put in their place.
void CCirView::SetSelection(const CPageItems& items)
{
    selection_.clear();
    attrSelection_.clear();
    selection_.insert(items.objects.begin(), items.objects.end());
    selection_.insert(items.texts.begin(), items.texts.end());
    viewport()->update();
}

void CCirView::SelectAll()
{
    if (document_)
        SetSelection(ItemsOfPage(*document_, section_, page_));
}

// Gives 0 or 1, an index into the wire's PinPoints(), or -1. An end can be picked only while one
// wire with two points is the whole selection; a second object or a text beside it gives -1. With
// both ends in reach the first one wins.
int CCirView::WireEndAt(QPoint p)
{
    const CPageItems items = SelectedItems();
    if (items.objects.size() != 1 || !items.texts.empty() || items.objects[0]->kind != kObjWire ||
        items.objects[0]->PinPoints().size() != 2)
        return -1;
    // zoom_ is document units per screen pixel, so the handle keeps its size on the screen: at a
    // zoom_ of 2 the 4 pixels become a reach of 8 document units.
    const int reach = static_cast<int>(kHandlePixels * zoom_);
    for (int end = 0; end < 2; ++end) {
        const CPixelPoint e = items.objects[0]->PinPoints()[end];
        if (std::abs(e.x - p.x()) <= reach && std::abs(e.y - p.y()) <= reach)
            return end;
    }
    return -1;
}

// Picks up a node label or, failing that, an end of the selected wire, and answers true when it
// did. The start values stored here are what EditMove works from and what EditRelease puts back
// before it makes the real change.
bool CCirView::EditPress(QPoint p, Qt::KeyboardModifiers modifiers)
{
    dragPending_ = false;
    // The press also sets where Paste and PasteClipItem will put their items, whether or not it
    // picks anything up.
    pastePoint_ = p;
    lastClick_ = p;
    if (!document_)
        return false;
    // A node label under the press moves with the mouse until the button comes up (Shift and Ctrl
    // select what lies under it).
    if (const int node = modifiers & (Qt::ShiftModifier | Qt::ControlModifier) ? 0 : NodeTextAt(p)) {
        // NodeTextAt gives a nonzero node only after it found the section and the record, so
        // neither is checked again here.
        const CNodeRecord& record = document_->circuit.GetSection(section_)->nodeRecords[static_cast<size_t>(node)];
        labelDrag_ = node;
        labelDragStart_ = {record.labelOffsetX, record.labelOffsetY};
        labelPress_ = p;
        return true;
    }
    const int end = WireEndAt(p);
    if (end < 0)
        return false;
    // The wire is held by pointer until EditRelease, so its record has to stay in place while the
    // button is down.
    wireEndWire_ = SelectedItems().objects[0];
    wireEnd_ = end;
    wireEndStart_ = wireEndWire_->PinPoints()[end];
    return true;
}

// Takes the drags in a fixed order: a label, a wire's end, then the selection. True means that the
// move was used. The label and wire branches write straight into the circuit as a preview;
// EditRelease takes that preview back.
bool CCirView::EditMove(QPoint p, Qt::KeyboardModifiers modifiers)
{
    if (!document_)
        return false;
    if (labelDrag_) {
        MoveNodeText(labelDrag_, p);
        return true;
    }
    if (wireEndWire_) {
        // The end follows the mouse on the grid; the change is made when the button comes up.
        wireEndWire_->EditPinPoints()[wireEnd_] = {PixelToGrid(p.x()) * kDocGridUnit, PixelToGrid(p.y()) * kDocGridUnit};
        viewport()->update();
        return true;
    }
    // The comparison is made in grid steps, so a mouse that trembles within one grid step does not
    // turn a click into a drag.
    const QPoint grid(PixelToGrid(p.x()), PixelToGrid(p.y()));
    if (dragPending_ && grid != pressGrid_) {
        // Both fields are cleared before Begin. A start that fails is therefore not tried again on
        // the next move, and an item that was to be unselected on release stays selected once the
        // press has become a drag.
        dragPending_ = false;
        unselectOnRelease_ = nullptr;
        if (drag_.Begin(*document_, section_, page_, SelectedItems(), dragCopy_, true) != 0)
            return true;
        SetSelection(drag_.Items());
    }
    if (!drag_.Active())
        return false;
    // The distance is measured from the press, not from the last move, so Follow gets the whole
    // way each time: pressed at column 10 and now at 13 gives dx = 3 whatever came between. With
    // Shift, dx = 5 and dy = -2 become 5 and 0; equal distances keep dx.
    int dx = grid.x() - pressGrid_.x(), dy = grid.y() - pressGrid_.y();
    // Shift keeps the drag on the axis it moved farther along.
    if (modifiers & Qt::ShiftModifier)
        (std::abs(dx) < std::abs(dy) ? dx : dy) = 0;
    if (drag_.Follow(dx, dy))
        viewport()->update();
    return true;
}

// Ends whichever drag is under way and answers true if there was one. A plain click only has its
// pending flags cleared, and gives false.
bool CCirView::EditRelease(QPoint p)
{
    // dragPending_ is still set only if the mouse never left the grid step of the press, so this
    // was a click, and only now does the item leave the selection.
    if (dragPending_ && unselectOnRelease_) {
        selection_.erase(unselectOnRelease_);
        viewport()->update();
    }
    unselectOnRelease_ = nullptr;
    dragPending_ = false;
    if (labelDrag_) {
        const int node = labelDrag_;
        // MoveNodeText takes the node as an argument and works from labelDragStart_ and
        // labelPress_, so it can still bring the label to the release point after this is cleared.
        labelDrag_ = 0;
        MoveNodeText(node, p);
        // Only the node's number was kept since the press, so the section and the record are
        // looked up and checked against the present size before they are used.
        CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
        if (!section || static_cast<size_t>(node) >= section->nodeRecords.size())
            return true;
        // The label goes back where it was, so that the move is made under its own undo step; a
        // label dropped where it was picked up changes nothing.
        CNodeRecord& record = section->nodeRecords[static_cast<size_t>(node)];
        // Example: an offset of (10, 0), pressed at (100, 100) and released at (115, 100), gives
        // dropped = (25, 0). The record returns to (10, 0) and MoveNodeLabel then makes the step
        // to (25, 0).
        const QPoint dropped(record.labelOffsetX, record.labelOffsetY);
        record.labelOffsetX = labelDragStart_.x();
        record.labelOffsetY = labelDragStart_.y();
        if (dropped != labelDragStart_)
            MoveNodeLabel(*document_, section_, node, dropped.x(), dropped.y());
        viewport()->update();
        return true;
    }
    if (wireEndWire_) {
        // The drag's fields are emptied before the change is made; the rest of the branch works on
        // these local copies.
        CCirRecord* wire = wireEndWire_;
        const int end = wireEnd_;
        wireEndWire_ = nullptr;
        wireEnd_ = -1;
        // The end goes back where it was, so that the change is made under its own undo step.
        wire->EditPinPoints()[end] = wireEndStart_;
        // MoveWireEnd takes grid steps, while the point EditMove wrote for the preview was in
        // document units, already multiplied by kDocGridUnit.
        MoveWireEnd(*document_, *wire, end, PixelToGrid(p.x()), PixelToGrid(p.y()));
        viewport()->update();
        return true;
    }
    if (!drag_.Active())
        return false;
    // The items are read from the drag before End closes it, and they become the selection.
    const CPageItems dragged = drag_.Items();
    SetSelection(dragged);
    drag_.End();
    return true;
}

// The distance is in grid steps. A result of 0 also covers the cases where nothing was done: no
// document, nothing selected, or a mouse drag that still carries the items.
int CCirView::MoveSelection(int gridDx, int gridDy)
{
    const CPageItems items = SelectedItems();
    if (!document_ || items.Empty() || drag_.Active())
        return 0;
    return MoveItems(*document_, section_, page_, items, gridDx, gridDy);
}

int CCirView::CutSelection()
{
    const CPageItems items = SelectedItems();
    if (!document_ || items.Empty())
        return 0;
    return CutItems(*document_, items);
}

int CCirView::CopySelection()
{
    return CopyItems(SelectedItems());
}

int CCirView::ClearSelection()
{
    const CPageItems items = SelectedItems();
    if (!document_ || items.Empty())
        return 0;
    return DeleteItems(*document_, items);
}

int CCirView::TurnSelection(CTurn how)
{
    // An open text edit is committed before the selection and its box are read, so both are taken
    // from the finished text.
    CommitTextEdit(textEdit_);
    const CPageItems items = SelectedItems();
    CBoxRect box;
    if (!document_ || items.Empty() || !BoxCommandRect(&box))
        return 0;
    // An attribute text's shown size, for the flips.
    const auto attrSize = [](const CCirRecord& object, const CCirAttrValue& attr, const void* context) {
        const CDocRect r = AttributeTextRect(object, attr, *static_cast<const CTextMeasure*>(context), false);
        return CAttrSize{r.Width(), r.Height()};
    };
    // attrSize captures nothing and gets this object through its untyped context pointer, which it
    // casts back to CTextMeasure. The type here and the one in the cast must stay the same.
    const CTextMeasure measure;
    CBoxRect turned;
    const int status = TurnItems(*document_, items, box, how, &turned, attrSize, &measure);
    // The remembered box follows the items, and only after a turn that succeeded; on a failure it
    // still fits the items' old place.
    if (status == 0 && hasLastBox_)
        lastBox_ = {turned.left, turned.top, turned.right, turned.bottom};
    viewport()->update();
    return status;
}

// A failed paste returns its status before the selection or the paste point is touched. An empty
// paste buffer counts as nothing to do and gives 0.
int CCirView::Paste()
{
    if (!document_ || !PasteBufferHoldsItems())
        return 0;
    CPageItems pasted;
    const int gridX = PixelToGrid(pastePoint_.x()), gridY = PixelToGrid(pastePoint_.y());
    if (const int status = PasteItems(*document_, section_, page_, gridX, gridY, &pasted))
        return status;
    SetSelection(pasted);
    // The next paste goes to the right of this one, and back to the left edge of the visible area,
    // below, when that passes its right edge.
    const CItemsExtent extent = PasteBufferExtent();
    // The document point at the bottom right corner of the visible area; Origin() is its top left
    // counterpart.
    const QPoint visible = PaneToDoc({viewport()->width(), viewport()->height()});
    const int step = kDocGridUnit * 2;
    // Example: items reaching from x = 40 to x = 140 move the point right by 100 plus step. Past
    // the right edge it starts a new row, lower by the items' height plus step; past the bottom
    // edge it goes back to the top.
    pastePoint_.rx() += extent.right - extent.left + step;
    if (pastePoint_.x() > visible.x()) {
        pastePoint_.rx() = Origin().x() + step;
        pastePoint_.ry() += extent.bottom - extent.top + step;
        if (pastePoint_.y() > visible.y())
            pastePoint_.ry() = Origin().y() + step;
    }
    return 0;
}

int CCirView::CopyToClipboardList()
{
    CommitTextEdit(textEdit_);
    const CPageItems items = SelectedItems();
    if (!document_ || items.Empty())
        return 0;
    std::vector<std::string> sections;
    if (const int status = FragmentLinesOfItems(items, &sections))
        return status;
    // The file name without folder and extension is offered as the entry's name: "work/amp.cir"
    // gives "amp".
    const std::string proposed = std::filesystem::path(document_->path).stem().string();
    AddCircuitToClipboardList(this, proposed, sections);
    return 0;
}

int CCirView::PasteFromClipboardList()
{
    CommitTextEdit(textEdit_);
    if (!document_)
        return 0;
    return PasteClipItem(ChooseClipItemForSchematic(this));
}

// An index outside the list, a negative one included, pastes nothing and gives 0, so
// PasteFromClipboardList can hand over the dialog's answer unchecked.
int CCirView::PasteClipItem(int index)
{
    CommitTextEdit(textEdit_);
    const std::vector<CClipItem>& entries = ClipboardList();
    if (!document_ || index < 0 || index >= static_cast<int>(entries.size()))
        return 0;
    // The entry is copied out of the list, so the paste does not depend on the list staying as it
    // is meanwhile.
    const CClipItem item = entries[static_cast<size_t>(index)];
    const QPoint at = pastePoint_;
    switch (item.kind) {
    case kClipText:
    case kClipRtf: {
        CTextSettings settings = NewPageGridTextSettings(*document_, section_, page_);
        settings.text = ClipItemPlainText(item);
        // A rich text keeps its formats; its plain text is the text's own.
        if (item.kind == kClipRtf)
            settings.rtfText = item.text;
        // A text is placed at the paste point itself, in document units and with gridSnap at 0,
        // whereas the circuit case below turns the same point into grid steps.
        settings.gridSnap = 0;
        const CAddTextsResult added = AddGridTexts(*document_, section_, page_, at.x(), at.y(), settings, CTextArray(),
                                                   false, false, kPasteFromListAction);
        if (added.status != 0)
            return added.status;
        if (!added.added.empty()) {
            selection_ = {added.added.front()};
            attrSelection_.clear();
        }
        viewport()->update();
        return 0;
    }
    case kClipCircuit: {
        CPageItems pasted;
        const int status = PasteFragmentLines(*document_, section_, page_, PixelToGrid(at.x()), PixelToGrid(at.y()),
                                              FragmentSectionsOf(item), item.name, &pasted);
        if (status == 0)
            SetSelection(pasted);
        viewport()->update();
        return status;
    }
    default:
        return RefuseEdit(*document_, "The image \"" + item.name +
                                          "\" of the clipboard list cannot be pasted into a schematic yet: nothing was pasted.");
    }
}

// Answers true when the key was used for scrolling or for changing the page. The mask drops other
// modifiers such as the keypad's, so the keypad's arrows and page keys work like the main ones.
bool CCirView::ScrollKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    // The scroll bars count screen pixels, so the document distance is divided by zoom_. The lower
    // limit of 1 keeps the arrows working when the page is shown so small that the quotient rounds
    // to 0.
    const int line = std::max(1, static_cast<int>(std::lround(kScrollLine / zoom_)));
    const auto scroll = [&](int dx, int dy) {
        CommitTextEdit(textEdit_);
        across->setValue(across->value() + dx);
        down->setValue(down->value() + dy);
        return true;
    };
    const int key = event.key();
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Home:
            CommitTextEdit(textEdit_);
            across->setValue(0);
            down->setValue(0);
            return true;
        case Qt::Key_End: {
            // The bottom-right corner of what the page holds in the middle of the window.
            CommitTextEdit(textEdit_);
            // Example: a right edge at 3000 with a zoom_ of 2 lies at pixel 1500; in a window 800
            // wide the bar goes to 1500 - 400 = 1100. The scroll bar itself limits a value outside
            // its range.
            const CDocRect extent = PageExtent().Normalized();
            across->setValue(static_cast<int>(std::lround(extent.right / zoom_)) - viewport()->width() / 2);
            down->setValue(static_cast<int>(std::lround(extent.bottom / zoom_)) - viewport()->height() / 2);
            return true;
        }
        case Qt::Key_Left: return scroll(-line, 0);
        case Qt::Key_Right: return scroll(line, 0);
        case Qt::Key_Up: return scroll(0, -line);
        case Qt::Key_Down: return scroll(0, line);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return ShowNeighbourPage(key == Qt::Key_PageDown);
        default: return false;
        }
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
        return scroll(0, key == Qt::Key_PageUp ? -viewport()->height() : viewport()->height());
    if (modifiers == Qt::AltModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
        return scroll(key == Qt::Key_PageUp ? -viewport()->width() : viewport()->width(), 0);
    return false;
}

// Gives true even where there is no page to go to, so the key counts as used and does not go on to
// the other key handling.
bool CCirView::ShowNeighbourPage(bool next)
{
    CommitTextEdit(textEdit_);
    QTabWidget* tabs = nullptr;
    // The tab widget is not the direct parent: Qt puts a stacked widget between it and its pages,
    // hence the climb.
    for (QWidget* up = parentWidget(); up && !tabs; up = up->parentWidget())
        tabs = qobject_cast<QTabWidget*>(up);
    if (!tabs)
        return true;
    // The pages of a section stand side by side in the window's tabs; the first and the last one
    // go no further.
    const int neighbour = tabs->indexOf(this) + (next ? 1 : -1);
    QWidget* page = neighbour >= 0 && neighbour < tabs->count() ? tabs->widget(neighbour) : nullptr;
    if (page && page->property(kSectionProperty).toInt() == section_)
        tabs->setCurrentIndex(neighbour);
    return true;
}

// False leaves the key to keyPressEvent, which then moves the selection by a grid step. True means
// that the selection holds something to step, even if no value changed in the end.
bool CCirView::StepComponentSliderKeys(bool up)
{
    CCTDoc* doc = document_;
    if (!doc)
        return false;
    // A negative mode means that no dynamic mode is on; the keys then step values only while the
    // document has an analysis open.
    const int mode = WorkspaceState().dynamicMode.mode;
    if (mode < 0 && !Workspace().AnalysisOpen(*doc))
        return false;
    std::vector<int32_t> ids;
    // The ids must be stamped before they are collected, since the parts are handed on by id and
    // not by pointer.
    doc->circuit.StampObjectIds();
    const CPageItems selected = SelectedItems();
    for (CCirRecord* object : selected.objects)
        if (HasComponentSlider(*object))
            ids.push_back(object->objectId);
    // The selected ".define" and ".param" texts step their values too.
    std::vector<CCirText*> defines;
    for (CCirText* text : selected.texts)
        if (FindDefineOrParam(text->text, 0, nullptr) != std::string::npos)
            defines.push_back(text);
    if (ids.empty() && defines.empty())
        return false;
    CommitTextEdit(textEdit_);
    // The step from the window settings serves as the default; a step text of the running mode's
    // own document, if not empty, takes its place.
    std::string percentText = WindowSettings().sliders.step;
    if (CG2DDoc* modeDoc = mode >= 0 ? doc->AnalysisDoc(mode) : nullptr; modeDoc && !GetDynamicSliderStepText(*modeDoc).empty())
        percentText = GetDynamicSliderStepText(*modeDoc);
    double percent = 0.0;
    std::string why;
    std::string stepWhy;
    if (!EvalSliderValue(percentText, doc->GetThread(), &percent, &stepWhy)) {
        percent = 10.0;
        stepWhy = "The Slider Percentage Step Size \"" + percentText + "\" cannot be read (" + stepWhy + "): the parts step by 10 %.";
    }
    const int changed = StepComponentSliders(*doc, ids, up, percent, &why) + StepDefineTexts(*doc, defines, up, percent, &why);
    if (!stepWhy.empty())
        why = why.empty() ? stepWhy : stepWhy + "\n" + why;
    // In a dynamic mode the change itself runs the mode again.
    if ((changed > 0 || !why.empty()) && mode < 0)
        Q_EMIT ComponentSlidersMoved(QString::fromStdString(why));
    return true;
}

bool CCirView::ComponentSlidersShown() const
{
    if (!document_ || !WindowSettings().sliders.show || !isEnabled())
        return false;
    return WorkspaceState().dynamicMode.mode >= 0 || Workspace().AnalysisOpen(*document_);
}

// Needs a document, which ComponentSlidersShown makes sure of when it is asked first. The
// painter's transform is reset and each point converted here: with the origin at 100 and a zoom_
// of 2, document x = 300 is drawn at pixel 100.
void CCirView::PaintComponentSliders(QPainter& painter) const
{
    const QPoint origin = Origin();
    const auto pane = [&](CPixelPoint at) {
        return QPointF((at.x - origin.x()) / zoom_, (at.y - origin.y()) / zoom_);
    };
    painter.save();
    painter.resetTransform();
    QPen pen(QColor(0, 0, 0));
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        CComponentSliderPlace place;
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_ ||
            !ComponentSliderPlace(*object, document_->GetThread(), &place))
            continue;
        painter.drawLine(pane(place.low), pane(place.high));
        // The knob's half sizes change places with the slider's direction. They are document
        // units, so the knob grows and shrinks with the page while the cosmetic pen keeps its
        // width.
        const int halfX = place.across ? kComponentKnobAlong : kComponentKnobAcross;
        const int halfY = place.across ? kComponentKnobAcross : kComponentKnobAlong;
        const QPointF corner = pane({place.knob.x - halfX, place.knob.y - halfY});
        const QRectF knob(corner, QSizeF(2 * halfX / zoom_, 2 * halfY / zoom_));
        // The fill comes first, or it would cover the inner part of the outline.
        painter.fillRect(knob, QColor(192, 192, 192));
        painter.drawRect(knob);
    }
    painter.restore();
}

// With drag false the first drawn part on this page whose slider answers to the point is taken;
// with drag true only the part in sliderDrag_ is asked, so passing over another slider does not
// switch parts.
bool CCirView::MoveComponentSlider(QPoint docPoint, bool drag)
{
    if (!ComponentSlidersShown())
        return false;
    CCirRecord* hit = nullptr;
    double value = 0.0;
    // sliderDrag_ is compared with the objects' ids below, so these have to be stamped first.
    document_->circuit.StampObjectIds();
    for (CLinkNode* node = document_->circuit.objectList.head; node && !hit; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_ || !HasComponentSlider(*object))
            continue;
        if (drag && object->objectId != sliderDrag_)
            continue;
        if (ComponentSliderValueAt(*object, document_->GetThread(), {docPoint.x(), docPoint.y()}, drag, &value))
            hit = object;
    }
    if (!hit)
        return false;
    // The range stays centred on the value the part had when its slider was first moved (the
    // same range the hit was measured in).
    KeepComponentSliderOrigin(*hit);
    sliderDrag_ = hit->objectId;
    // After the change the part is found again by its id; hit is not used any more.
    const CSliderChange change = ApplyComponentSliderChange(*document_, *hit, value, true);
    // The part the slider moved becomes the selection, so the keys go on with it.
    if (CCirRecord* part = change.changed ? document_->circuit.FindObject(sliderDrag_) : nullptr) {
        CPageItems items;
        items.objects.push_back(part);
        SetSelection(items);
    }
    if ((change.changed || !change.message.empty()) && WorkspaceState().dynamicMode.mode < 0)
        Q_EMIT ComponentSlidersMoved(QString::fromStdString(change.message));
    viewport()->update();
    return true;
}

// The order matters. Scrolling comes first, so it works even while editing is barred; the two
// guards then stop the editing keys; and the sliders get Up and Down before these can move the
// selection.
void CCirView::keyPressEvent(QKeyEvent* event)
{
    if (ScrollKey(*event))
        return;
    // A run waiting at a point holds the circuit: no key edits it.
    if (runWaiting_) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // While the path-delay list is open the page is not edited (its paths name its parts); a page
    // of a macro's level never is.
    if (CPathDelayDlg::Current() || levelView_) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier &&
        StepComponentSliderKeys(event->key() == Qt::Key_Up))
        return;
    // Document y grows downwards, so Up is -1. Each press moves by one grid step.
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
        ClearSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnEditItem();
        return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // With nothing selected, the base class gets the arrow key and scrolls the view with it.
    if (selection_.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    MoveSelection(dx, dy);
}

// Marks the nearest enclosing sub-window as modified or not; outside of one nothing happens. Qt
// shows the mark where the window's title holds the "[*]" placeholder.
void CCirView::ShowChangedState()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(up)) {
            frame->setWindowModified(document_ && document_->changed);
            return;
        }
}

// Gives the node whose label lies under the point. The search starts at 1, which leaves 0 free to
// mean none. Where labels overlap the lowest number wins, and labels that are switched off cannot
// be hit.
int CCirView::NodeTextAt(QPoint p) const
{
    if (!document_ || !options_.nodeNumbers)
        return 0;
    const CCirSection* section = document_->circuit.GetSection(section_);
    if (!section)
        return 0;
    for (size_t node = 1; node < section->nodeRecords.size(); ++node)
        if (section->nodeRecords[node].page == page_ &&
            NodeLabelBox(document_->circuit, section_, static_cast<int>(node)).Contains(p.x(), p.y()))
            return static_cast<int>(node);
    return 0;
}

// Writes the offset straight into the record, without an undo step. It is worked out from the
// press each time, so repeated moves do not add up: a start of 5, a press at 100 and the mouse at
// 130 give 35.
void CCirView::MoveNodeText(int node, QPoint p)
{
    CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
    if (!section || node < 1 || static_cast<size_t>(node) >= section->nodeRecords.size())
        return;
    // The label keeps the place under the mouse where the press took it.
    CNodeRecord& record = section->nodeRecords[static_cast<size_t>(node)];
    record.labelOffsetX = labelDragStart_.x() + p.x() - labelPress_.x();
    record.labelOffsetY = labelDragStart_.y() + p.y() - labelPress_.y();
    viewport()->update();
}
