#include "gui/page_view.h"

#include "gui/circuit_prop_sheet.h"
#include "gui/in_place_edit.h"
#include "gui/command_table.h"
#include "gui/path_delay_dialog.h"
#include "gui/schematic_window.h"

#include "app/view_modes.h"
#include "circuit/animated_switches.h"
#include "circuit/circuit_doc.h"
#include "gui/draw_context.h"
#include "plots/animated_parts.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <strings.h>
#include <cmath>

namespace page_view {

// Room beyond the page's extent that the scroll bars reach, in document units.
constexpr int kScrollMargin = 200;
// How often a drag with the mouse standing outside the page scrolls it.
constexpr int kDragScrollMilliseconds = 500;
// How often the cross-hair looks whether the mouse has left the page area.
constexpr int kOverlayMilliseconds = 55;
// The circuit file's key of the cross-hair switch ("Circuit" section).
constexpr const char* kShowCrossKey = "Show Cross";

int RoundHalfAway(double value)
{
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

// The lines of the carried section of the circuit file of that name; null when the file has none.
const std::vector<std::string>* CarriedLines(const CCTDoc& doc, const char* name)
{
    for (const CKeptSection& section : doc.circuitFile.keptSections)
        if (section.name == name)
            return &section.lines;
    return nullptr;
}

std::vector<CKeptKey> AsKeys(const std::vector<std::string>* lines)
{
    std::vector<CKeptKey> keys;
    if (lines)
        for (const std::string& line : *lines)
            keys.push_back({-1, line});
    return keys;
}

// The view options the circuit file keeps: the grid of its "Schematic" section, the display
// switches and the title-block display of its "Circuit" section; a file without them takes the
// document's defaults (no grid, attribute and grid texts shown, pin connections and node numbers
// not).
CPaintOptions PaintOptionsOf(const CCTDoc& doc)
{
    CPaintOptions options;
    const std::vector<CKeptKey> schematic = AsKeys(CarriedLines(doc, "Schematic"));
    std::string value;
    options.gridStyle = KeptKeyValue(schematic, "GridType", &value) ? ParseGridStyle(value.c_str()) : kGridNone;
    options.userBoldSpacing = std::clamp(KeptKeyInt(schematic, "GridUser", options.userBoldSpacing), 1, 500);
    options.graphPaperSpacing = std::clamp(KeptKeyInt(schematic, "GraphPaper", options.graphPaperSpacing), 2, 500) & ~1;
    const std::vector<CKeptKey> circuit = AsKeys(CarriedLines(doc, "Circuit"));
    options.pinConnections = CircuitDisplaySwitch(doc, "Show Pin Connections", false);
    options.attributeTexts = CircuitDisplaySwitch(doc, "Show Attribute Text", true);
    options.gridTexts = CircuitDisplaySwitch(doc, "Show Grid Text", true);
    options.titleBlocks = CircuitDisplaySwitch(doc, "Title_Block", true);
    options.nodeNumbers = CircuitDisplaySwitch(doc, kShowNodesKey, false);
    if (KeptKeyValue(circuit, "Title_Block_Border", &value))
        options.border = strcasecmp(value.c_str(), "True") == 0 ? 1 : std::clamp(std::atoi(value.c_str()), 0, 2);
    return options;
}

// The zoom the file gives: the page's own for the main pane, else the "Schematic" section's.
double FileZoom(const CCTDoc& doc, const CCirPage* page)
{
    if (page) {
        std::string value;
        if (KeptKeyValue(page->keptKeys, "Scale 3", &value) || KeptKeyValue(page->keptKeys, "Scale 0", &value))
            return SnapFileZoom(std::atof(value.c_str()));
    }
    std::string value;
    if (KeptKeyValue(AsKeys(CarriedLines(doc, "Schematic")), "Scale", &value))
        return SnapFileZoom(std::atof(value.c_str()));
    return 1.0;
}

} // namespace page_view

using namespace page_view;

CCirView::CCirView(CCTDoc& document, int section, int page, QWidget* parent)
    : QAbstractScrollArea(parent), document_(&document), section_(section), page_(page), dragScroll_(new QTimer(this)),
      overlayTimer_(new QTimer(this))
{
    overlayTimer_->setInterval(kOverlayMilliseconds);
    connect(overlayTimer_, &QTimer::timeout, this, &CCirView::OnOverlayTimer);
    dragScroll_->setInterval(kDragScrollMilliseconds);
    connect(dragScroll_, &QTimer::timeout, this, [this] {
        const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
        if (viewport()->rect().adjusted(1, 1, -1, -1).contains(mouse))
            return;
        QMouseEvent move(QEvent::MouseMove, QPointF(mouse), QPointF(QCursor::pos()), Qt::NoButton, Qt::LeftButton,
                         QApplication::keyboardModifiers());
        QApplication::sendEvent(viewport(), &move);
    });
    setObjectName("schematicPage");
    // Moves without a button reach the view only for the cross-hair.
    viewport()->setMouseTracking(CircuitDisplaySwitch(document, kShowCrossKey, false));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    state_.selection = &selection_;
    state_.selectedAttributes = &attrSelection_;
    // The right button's release opens the menu (ShowContextMenu), not the platform's press.
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    state_.highlighted = &highlighted_;
    const CCirSection* entry = document.circuit.GetSection(section);
    options_ = PaintOptionsOf(document);
    // Moves without a button show the size cursors over the printed sheet's edges too.
    if (options_.border != 0 || options_.titleBlocks)
        viewport()->setMouseTracking(true);
    document.Subscribe(*this);
    textEdit_ = new CInPlaceTextEdit(*this);
    SetZoom(FileZoom(document, entry ? entry->Page(page) : nullptr));
    NumberNodesForLabels();
}

void CCirView::NumberNodesForLabels()
{
    if (document_)
        ::NumberNodesForLabels(*document_, section_);
}

CCirView::~CCirView() = default;

void CCirView::Detach()
{
    if (document_)
        document_->Unsubscribe(*this);
    if (levelCircuit_)
        levelCircuit_->Unsubscribe(*this);
    document_ = nullptr;
    levelCircuit_ = nullptr;
    selection_.clear();
}

void CCirView::SetLevel(CCTDoc& circuit, int level)
{
    levelView_ = true;
    level_ = level;
    levelCircuit_ = &circuit;
    // The circuit's run values (a run again, a display switch) repaint the page.
    circuit.Subscribe(*this);
}

void CCirView::SetZoom(double zoom)
{
    CommitTextEdit(textEdit_);
    zoom_ = RoundZoomUp(zoom);
    UpdateScrollRange();
    viewport()->update();
}

void CCirView::StepZoom(bool in, QPoint anchor)
{
    int index = 0;
    while (index < kZoomSteps - 1 && kZoomTable[index] > zoom_)
        ++index;
    const int next = std::clamp(index + (in ? 1 : -1), 0, kZoomSteps - 1);
    CommitTextEdit(textEdit_);
    const QPoint keep = PaneToDoc(anchor);
    zoom_ = kZoomTable[next];
    UpdateScrollRange();
    horizontalScrollBar()->setValue(RoundHalfAway((keep.x() - anchor.x() * zoom_) / zoom_));
    verticalScrollBar()->setValue(RoundHalfAway((keep.y() - anchor.y() * zoom_) / zoom_));
    viewport()->update();
}

QPoint CCirView::Origin() const
{
    return {RoundHalfAway(horizontalScrollBar()->value() * zoom_), RoundHalfAway(verticalScrollBar()->value() * zoom_)};
}

QPoint CCirView::PaneToDoc(QPoint point) const
{
    const QPoint origin = Origin();
    return {origin.x() + RoundHalfAway(point.x() * zoom_), origin.y() + RoundHalfAway(point.y() * zoom_)};
}

void CCirView::MapToDocument(QPainter& painter) const
{
    const QPoint origin = Origin();
    painter.scale(1.0 / zoom_, 1.0 / zoom_);
    painter.translate(-origin.x(), -origin.y());
}

CDocRect CCirView::PageExtent() const
{
    CDocRect extent;
    if (!document_)
        return extent;
    GetPageExtent(document_->circuit, section_, page_, CTextMeasure(), &extent);
    return extent;
}

void CCirView::UpdateScrollRange()
{
    const CDocRect extent = PageExtent();
    const QSize area = viewport()->size();
    const int right = std::max(extent.right, 0) + kScrollMargin;
    const int bottom = std::max(extent.bottom, 0) + kScrollMargin;
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(right / zoom_) - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(bottom / zoom_) - area.height()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(kDocGridUnit * 4 / zoom_)));
    verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(kDocGridUnit * 4 / zoom_)));
}

void CCirView::Paint(CDrawContext& dc, const QRect& pane, const QRect& clip, double zoom, QPoint origin)
{
    if (!document_)
        return;
    CCirPaintContext ctx;
    ctx.Init(&dc, &document_->circuit, section_, page_);
    ctx.document = document_;
    ctx.paneRect = pane;
    ctx.clipRect = clip;
    ctx.scale = zoom;
    state_.SetPaintFlags(3);
    const CPathHighlight* path = OpenPathHighlight(document_);
    state_.pathItems = path ? &path->items : nullptr;
    state_.pathColor = path ? path->color : kColorDefault;
    ctx.originX = origin.x();
    ctx.originY = origin.y();
    if (!document_->path.empty())
        ctx.pictureFolder = QFileInfo(QString::fromStdString(document_->path)).absolutePath();
    // The sheet borders and the title blocks stand where the printer's sheets end.
    if (ctx.page && !ctx.page->IsTextPage() && (options_.border != 0 || options_.titleBlocks)) {
        if (const CSheetSize sheet = PageSheetSize(); sheet.width > 0 && sheet.height > 0) {
            options_.sheetWidth = sheet.width;
            options_.sheetHeight = sheet.height;
        }
        options_.oneSheet = PagePrintScale(*ctx.page) < 0;
    }
    circuit_paint(ctx, state_, options_);
    if (ctx.page && levelCircuit_)
        DrawShownValues(ctx, *levelCircuit_, PageColorsOf(*ctx.page), level_);
    else if (ctx.page)
        DrawShownValues(ctx, *document_, PageColorsOf(*ctx.page));
}

void CCirView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!document_) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    CDrawContext dc(&painter);
    Paint(dc, viewport()->rect(), event->rect(), zoom_, Origin());
    if (ComponentSlidersShown())
        PaintComponentSliders(painter);
    if (QPoint cross; CrossHairOn() && CrossHairPoint(&cross))
        DrawCrossHair(painter, cross);
}

bool CCirView::CrossHairOn() const
{
    return document_ && CircuitDisplaySwitch(*document_, kShowCrossKey, false);
}

bool CCirView::CrossHairPoint(QPoint* panePoint) const
{
    if (!crossShown_)
        return false;
    *panePoint = crossPoint_;
    return true;
}

void CCirView::DrawCrossHair(QPainter& painter, QPoint at) const
{
    const QRect area = viewport()->rect();
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    // White combined by exclusive or: the lines invert what lies under them.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 0, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(QPoint(area.left(), at.y()), QPoint(area.right(), at.y()));
    painter.drawLine(QPoint(at.x(), area.top()), QPoint(at.x(), area.bottom()));
    painter.restore();
}

void CCirView::UpdateCrossLines(QPoint at)
{
    const QRect area = viewport()->rect();
    viewport()->update(QRect(area.left(), at.y(), area.width(), 1));
    viewport()->update(QRect(at.x(), area.top(), 1, area.height()));
}

void CCirView::MoveOverlay(QPoint panePoint)
{
    if (overlaySuspended_ || !CrossHairOn() || !hasFocus())
        return;
    if (!overlayTimer_->isActive())
        overlayTimer_->start();
    // The grid point nearest the mouse, back in the page area's pixels.
    const QPoint doc = PaneToDoc(panePoint);
    const QPoint origin = Origin();
    const QPoint grid(RoundHalfAway(doc.x() / static_cast<double>(kDocGridUnit)),
                      RoundHalfAway(doc.y() / static_cast<double>(kDocGridUnit)));
    const QPoint at(static_cast<int>((grid.x() * kDocGridUnit - origin.x()) / zoom_),
                    static_cast<int>((grid.y() * kDocGridUnit - origin.y()) / zoom_));
    if (crossShown_ && at == crossPoint_)
        return;
    if (crossShown_)
        UpdateCrossLines(crossPoint_);
    crossShown_ = viewport()->rect().contains(at);
    if (!crossShown_)
        return;
    crossPoint_ = at;
    UpdateCrossLines(crossPoint_);
}

void CCirView::EraseOverlay()
{
    overlayTimer_->stop();
    if (!crossShown_)
        return;
    crossShown_ = false;
    UpdateCrossLines(crossPoint_);
}

void CCirView::SuspendOverlay(bool erase)
{
    if (!CrossHairOn())
        return;
    if (overlaySuspensions_++ == 0) {
        if (erase)
            EraseOverlay();
        overlaySuspended_ = true;
    }
}

void CCirView::ResumeOverlay()
{
    if (overlaySuspensions_ == 0 || --overlaySuspensions_ > 0 || !overlaySuspended_)
        return;
    overlaySuspended_ = false;
    // As a move of the mouse where it stands.
    MoveOverlay(viewport()->mapFromGlobal(QCursor::pos()));
}

void CCirView::OnOverlayTimer()
{
    if (!viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
        EraseOverlay();
}

void CCirView::focusOutEvent(QFocusEvent* event)
{
    EraseOverlay();
    QAbstractScrollArea::focusOutEvent(event);
}

bool CCirView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        EraseOverlay();
    return QAbstractScrollArea::viewportEvent(event);
}

QImage CCirView::RenderImage()
{
    return RenderImage(viewport()->size(), zoom_, Origin());
}

QImage CCirView::RenderImage(QSize size, double zoom, QPoint origin)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintOn(painter, size, zoom, origin);
    painter.end();
    return image;
}

void CCirView::PaintOn(QPainter& painter, QSize size, double zoom, QPoint origin)
{
    CDrawContext dc(&painter);
    const QRect pane(QPoint(0, 0), size);
    Paint(dc, pane, pane, zoom, origin);
}

bool CCirView::AutoScrollForDrag(QPoint p)
{
    const QRect inside = viewport()->rect().adjusted(1, 1, -1, -1);
    if (inside.contains(p))
        return false;
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const QPoint before(across->value(), down->value());
    // The lines come back at the mouse once the page has moved.
    SuspendOverlay(true);
    if (p.x() < inside.left())
        across->setValue(across->value() - across->singleStep());
    else if (p.x() > inside.right())
        across->setValue(across->value() + across->singleStep());
    if (p.y() < inside.top())
        down->setValue(down->value() - down->singleStep());
    else if (p.y() > inside.bottom())
        down->setValue(down->value() + down->singleStep());
    ResumeOverlay();
    return QPoint(across->value(), down->value()) != before;
}

void CCirView::StartDragScrollTimer()
{
    dragScroll_->start();
}

void CCirView::StopDragScrollTimer()
{
    dragScroll_->stop();
}

void CCirView::resizeEvent(QResizeEvent* event)
{
    EraseOverlay();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CCirView::scrollContentsBy(int dx, int dy)
{
    CommitTextEdit(textEdit_);
    // The lines would move with the pixels.
    EraseOverlay();
    // At a third of a unit per pixel the moved pixels would not meet the new ones: repaint.
    if (IsFractionalZoom(zoom_))
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
}

const void* CCirView::ItemAt(QPoint p) const
{
    if (!document_)
        return nullptr;
    const CCircuit& circuit = document_->circuit;
    const CTextMeasure measure;
    const void* found = nullptr;
    // Texts lie over objects: a text under the point wins; among objects the last one drawn.
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text && text->level == 1 && text->section == section_ && text->page == page_ && !text->text.empty() &&
            GetTextBoundRect(*text, measure).Contains(p.x(), p.y()))
            found = text;
    }
    if (found)
        return found;
    for (int kind : {kObjComponent, kObjWire, kObjBus, kObjGraphic}) {
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (!object || object->kind != kind || !object->Drawn() || object->section != section_ || object->page != page_)
                continue;
            bool hit = false;
            if (kind == kObjWire) {
                const CDocRect c = GetCorners(*object);
                hit = PointNearLine(p, {c.left, c.top}, {c.right, c.bottom}, ObjectLineWidth(*object));
            } else if (kind == kObjGraphic) {
                hit = GraphicHitsPoint(*object, p, measure);
            } else {
                hit = GetBoundRect(*object, measure).Contains(p.x(), p.y());
            }
            if (hit)
                found = object;
        }
        if (found)
            return found;
    }
    return nullptr;
}

const CCirRecord* CCirView::WireOrBusAt(QPoint p) const
{
    const void* item = ItemAt(p);
    if (!item || !document_)
        return nullptr;
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object == item)
            return object->kind == kObjWire || object->kind == kObjBus ? object : nullptr;
    return nullptr;
}

void CCirView::UpdateNodeHighlight(QPoint docPoint)
{
    const CCirRecord* item = document_ ? WireOrBusAt(docPoint) : nullptr;
    if (item == highlightItem_)
        return;
    highlightItem_ = item;
    std::unordered_set<const void*> marked;
    if (item)
        for (const CCirRecord* object : NodeHighlightOf(*document_, section_, item))
            marked.insert(object);
    if (marked == highlighted_)
        return;
    highlighted_ = std::move(marked);
    viewport()->update();
}

void CCirView::ClearNodeHighlight()
{
    highlightItem_ = nullptr;
    if (highlighted_.empty())
        return;
    highlighted_.clear();
    viewport()->update();
}

std::vector<const void*> CCirView::ItemsInBox(const CDocRect& box) const
{
    std::vector<const void*> items;
    if (!document_)
        return items;
    const CCircuit& circuit = document_->circuit;
    const CTextMeasure measure;
    const CDocRect b = box.Normalized();
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_)
            continue;
        const bool hit = object->kind == kObjGraphic ? GraphicHitsBox(*object, b, measure)
                                                     : b.Meets(GetBoundRect(*object, measure));
        if (hit)
            items.push_back(object);
    }
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text && text->level == 1 && text->section == section_ && text->page == page_ && !text->text.empty() &&
            b.Meets(GetTextBoundRect(*text, measure)))
            items.push_back(text);
    }
    return items;
}

void CCirView::mousePressEvent(QMouseEvent* event)
{
    if (runWaiting_)
        return;
    if (event->button() == Qt::RightButton) {
        RightPress(event);
        return;
    }
    // Info, Help and File Link Mode (of the circuit, for a page of one of its levels too): the click
    // asks the window what the item is (a Macro part opens its level, a part its help page, its link).
    const CCTDoc* modes = levelView_ ? levelCircuit_ : document_;
    const int mode = document_ && modes ? modes->mode : 0;
    const bool inspect = mode == kModeInfo || mode == kModeHelp || mode == kModeFileLink;
    if (event->button() != Qt::LeftButton || (levelView_ && !inspect)) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (inspect) {
        setFocus();
        const QPoint at = PaneToDoc(event->position().toPoint());
        // After the click (opening a level puts this view away), with what lies there then.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* frame = qobject_cast<CCirFrame*>(up)) {
                QMetaObject::invokeMethod(frame, [frame, view = QPointer<CCirView>(this), at, mode] {
                    const void* found = view ? view->ItemAt(at) : nullptr;
                    const CCirText* text = found ? view->GridTextAt(at) : nullptr;
                    frame->ModeClick(mode, found && found != text ? static_cast<const CCirRecord*>(found) : nullptr,
                                     found == text ? text : nullptr, found != nullptr);
                }, Qt::QueuedConnection);
                break;
            }
        return;
    }
    // A left press while the right button is down is no right click; Next Object starts anew.
    rightClickPending_ = false;
    hasNextArea_ = false;
    CommitTextEdit(textEdit_);
    const QPoint point = PaneToDoc(event->position().toPoint());
    // While the path-delay list is open the page takes no clicks.
    if (CPathDelayDlg::Current())
        return;
    if (document_ && (document_->mode == kCmdPointToEndPaths || document_->mode == kCmdPointToPointPaths)) {
        PathModeClick(*this, point);
        return;
    }
    setFocus();
    if (MoveComponentSlider(point, false))
        return;
    // Text mode: a click adds a text at the grid point nearest to it.
    if (document_ && document_->mode == kModeText &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        AddGridText(QPoint(PixelToGrid(point.x()), PixelToGrid(point.y())), false);
        return;
    }
    StartDragScrollTimer();
    hasLastBox_ = false;
    if (document_ && shownDrag_.Press(*document_, section_, page_, point))
        return;
    // In Select mode the edges of the printed sheet can be dragged.
    if (document_ && document_->mode == kModeSelect && StartSheetBorderDrag(point))
        return;
    if (EditPress(point, event->modifiers()))
        return;
    const bool adding = event->modifiers() & Qt::ControlModifier;
    const void* item = ItemAt(point);
    // A shown attribute text off every object's body, of an object that is not selected, is
    // selected on its own (the body of a part wins over the label standing on it).
    CAttrItem attribute;
    if (!item && AttributeTextAt(point, &attribute) && !selection_.count(attribute.object)) {
        // Ctrl makes it the anchor of the Align commands.
        if (adding) {
            anchorItem_ = attribute.object;
            anchorAttribute_ = attribute.index;
        }
        SelectAttribute(attribute, adding);
        return;
    }
    if (adding && item && item == GridTextAt(point)) {
        anchorItem_ = item;
        anchorAttribute_ = kAlignWholeObject;
    }
    if (!adding)
        attrSelection_.clear();
    if (item) {
        // Ctrl on a selected item: a move copies the selection, a release without one deselects it.
        unselectOnRelease_ = adding && selection_.count(item) ? item : nullptr;
        if (adding)
            selection_.insert(item);
        else if (!selection_.count(item))
            selection_ = {item};
        // A move from here drags the selection (a copy of it with Ctrl).
        dragPending_ = true;
        dragCopy_ = adding;
        pressGrid_ = {PixelToGrid(point.x()), PixelToGrid(point.y())};
    } else {
        if (!adding)
            selection_.clear();
        boxing_ = true;
        boxStart_ = point;
        state_.box = {point.x(), point.y(), point.x(), point.y()};
        state_.boxSection = section_;
        state_.boxPage = page_;
    }
    viewport()->update();
}

void CCirView::RightPress(QMouseEvent* event)
{
    panned_ = false;
    CommitTextEdit(textEdit_);
    const QPoint pane = event->position().toPoint();
    panLast_ = pane;
    setFocus();
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift: the page at zoom 1, or at 4 when it is at 1 already, around the point clicked.
        const QPoint point = PaneToDoc(pane);
        SetZoom(zoom_ == 1.0 ? 4.0 : 1.0);
        horizontalScrollBar()->setValue(RoundHalfAway(point.x() / zoom_) - viewport()->width() / 2);
        verticalScrollBar()->setValue(RoundHalfAway(point.y() / zoom_) - viewport()->height() / 2);
        rightClickPending_ = false;
        return;
    }
    rightClickPending_ = !(event->buttons() & Qt::LeftButton);
}

void CCirView::mouseMoveEvent(QMouseEvent* event)
{
    MoveOverlay(event->position().toPoint());
    if (runWaiting_)
        return;
    if (event->buttons() == Qt::NoButton && !sheetDrag_ && document_ && document_->mode == kModeSelect) {
        // Before a press: over an edge of the printed sheet the size cursor says a press drags it.
        const int edge = SheetBorderHit(PaneToDoc(event->position().toPoint()));
        const Qt::CursorShape shown = viewport()->cursor().shape();
        if (edge)
            viewport()->setCursor(edge == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else if (shown == Qt::SizeHorCursor || shown == Qt::SizeVerCursor)
            viewport()->unsetCursor();
    }
    if (sliderDrag_ && (event->buttons() & Qt::LeftButton)) {
        MoveComponentSlider(PaneToDoc(event->position().toPoint()), true);
        return;
    }
    if ((event->buttons() & Qt::RightButton) && !(event->buttons() & Qt::LeftButton)) {
        // A move with the right button pans the page; its release then opens no menu.
        const QPoint pane = event->position().toPoint();
        if (pane == panLast_)
            return;
        panned_ = true;
        QScrollBar* across = horizontalScrollBar();
        QScrollBar* down = verticalScrollBar();
        const QPoint before(across->value(), down->value());
        across->setValue(before.x() - (pane.x() - panLast_.x()));
        down->setValue(before.y() - (pane.y() - panLast_.y()));
        // The point moves on by what the page scrolled, so that a bar at its end does not gather.
        panLast_ += QPoint(before.x() - across->value(), before.y() - down->value());
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && (boxing_ || dragPending_ || Dragging() || wireEndWire_ || sheetDrag_))
        AutoScrollForDrag(event->position().toPoint());
    const QPoint point = PaneToDoc(event->position().toPoint());
    if (sheetDrag_ && (event->buttons() & Qt::LeftButton)) {
        DragSheetBorder(point);
        return;
    }
    if (shownDrag_.Move(point))
        return;
    if (EditMove(point, event->modifiers()) || !boxing_)
        return;
    state_.box = {boxStart_.x(), boxStart_.y(), point.x(), point.y()};
    viewport()->update();
}

void CCirView::mouseReleaseEvent(QMouseEvent* event)
{
    if (runWaiting_)
        return;
    if (event->button() == Qt::LeftButton && sliderDrag_) {
        sliderDrag_ = 0;
        return;
    }
    if (event->button() == Qt::RightButton) {
        const bool click = !levelView_ && rightClickPending_ && !panned_ && !(event->buttons() & Qt::LeftButton);
        rightClickPending_ = panned_ = false;
        if (click)
            ShowContextMenu(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    StopDragScrollTimer();
    const QPoint point = PaneToDoc(event->position().toPoint());
    if (sheetDrag_) {
        DragSheetBorder(point);
        EndSheetBorderDrag();
        return;
    }
    if (shownDrag_.Release(point))
        return;
    if (EditRelease(point) || !boxing_)
        return;
    boxing_ = false;
    const CDocRect box{boxStart_.x(), boxStart_.y(), point.x(), point.y()};
    if (box.left != box.right || box.top != box.bottom) {
        for (const void* item : ItemsInBox(box))
            selection_.insert(item);
        lastBox_ = box.Normalized();
        hasLastBox_ = true;
    }
    state_.box = {};
    state_.boxSection = state_.boxPage = -1;
    viewport()->update();
}

void CCirView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !document_ || levelView_) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // A shown value is edited where it stands, a grid text in its sheet (with Alt where it stands);
    // a part, a bus or a graphic object otherwise in its dialog.
    const QPoint point = PaneToDoc(event->position().toPoint());
    // While a run waits only its animated parts are operated (the run holds the circuit).
    if (runWaiting_) {
        const void* item = ItemAt(point);
        for (CLinkNode* link = document_->circuit.objectList.head; item && link; link = link->next)
            if (const CCirRecord* part = ObjectOfNode(link); part == item && part->kind == kObjComponent) {
                ToggleAnimatedPart(*part, point);
                break;
            }
        return;
    }
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    if (EditTextAt(point, alt))
        return;
    if (CCirText* text = GridTextAt(point)) {
        dragPending_ = false;
        EditGridText(*text);
        return;
    }
    // The press before the double-click has selected what lies under the mouse.
    dragPending_ = false;
    if (!ItemAt(point)) {
        ShowProperties();
        return;
    }
    const CPageItems items = SelectedItems();
    if (!items.texts.empty() || items.objects.size() != 1 || ItemAt(point) != items.objects[0])
        return;
    if (items.objects[0]->kind == kObjComponent && ToggleAnimatedPart(*items.objects[0], point))
        return;
    if (items.objects[0]->kind == kObjComponent)
        EditComponent(*items.objects[0]);
    else if (items.objects[0]->kind == kObjBus)
        EditBus(*items.objects[0]);
    else if (items.objects[0]->kind == kObjGraphic)
        EditGraphicObject(*items.objects[0]);
}

CMeterAreas CCirView::MeterAreasOf(const CCirRecord& part) const
{
    CMeterAreas areas;
    if (part.kind != kObjComponent || part.compKind != kKindAnimatedMeter || !part.compDef)
        return areas;
    // The part painted where it stands into a picture that keeps nothing: the painter says where
    // it drew the labels.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    CDrawContext dc(&painter);
    CShapePainter shapes(dc, kShapePaintNormal);
    shapes.meterAreas = &areas;
    const QPoint at = ObjectPosition(part);
    PaintComponentOfDefinition(shapes, part.compDef, ObjectOrientation(part), at.x(), at.y(), false, &part,
                               part.shapeAlias);
    return areas;
}

bool CCirView::ToggleAnimatedPart(const CCirRecord& part, QPoint p)
{
    if (!document_)
        return false;
    if (IsAnimatedSwitch(part))
        return ToggleSwitchAt(part, p);
    const CMeterAreas areas = MeterAreasOf(part);
    if (!areas.painted)
        return false;
    // Volts and Amps change the circuit a run solves: only while no analysis is current.
    const bool analysisCurrent = WorkspaceState().currentAnalysis != nullptr;
    CMeterChoice choice;
    if (areas.digital.Contains(p.x(), p.y()))
        choice = CMeterChoice::kDigital;
    else if (areas.analog.Contains(p.x(), p.y()))
        choice = CMeterChoice::kAnalog;
    else if (areas.volts.Contains(p.x(), p.y()))
        choice = CMeterChoice::kVolts;
    else if (areas.amps.Contains(p.x(), p.y()))
        choice = CMeterChoice::kAmps;
    else if (areas.hasAutoscale && areas.autoscale.Contains(p.x(), p.y()))
        choice = CMeterChoice::kAutoscale;
    else
        return false;
    if ((choice == CMeterChoice::kVolts || choice == CMeterChoice::kAmps) && analysisCurrent)
        return false;
    bool changed = false;
    SetMeterChoice(*document_, part, choice, &changed);
    return changed;
}

bool CCirView::ToggleSwitchAt(const CCirRecord& part, QPoint p)
{
    if (!document_ || !IsAnimatedSwitch(part))
        return false;
    // The contacts: the middle third of the symbol along its leads.
    const QPoint at = ObjectPosition(part);
    const CDocRect box =
        TurnRect(ComponentShapeRect(part, CTextMeasure()), ObjectOrientation(part)).Moved(at.x(), at.y());
    const int width = box.right - box.left, height = box.bottom - box.top;
    const bool across = width >= height ? p.x() >= box.left + width / 3 && p.x() <= box.right - width / 3
                                        : p.y() >= box.top + height / 3 && p.y() <= box.bottom - height / 3;
    if (!across)
        return false;
    ToggleAnimatedSwitch(*document_, part);
    return true;
}

CCirText* CCirView::GridTextAt(QPoint p) const
{
    if (!document_)
        return nullptr;
    const CTextMeasure measure;
    CCirText* found = nullptr;
    for (CLinkNode* node = document_->circuit.gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (text && text->level == 1 && text->section == section_ && text->page == page_ && !text->text.empty() &&
            GetTextBoundRect(*text, measure).Contains(p.x(), p.y()))
            found = text;
    }
    return found;
}

bool CCirView::EditTextAt(QPoint p, bool gridTexts)
{
    if (!document_)
        return false;
    CommitTextEdit(textEdit_);
    CAttrItem found;
    if (ShownValueAt(p, &found)) {
        BeginAttributeEdit(found);
        return true;
    }
    CCirText* text = gridTexts ? GridTextAt(p) : nullptr;
    if (!text)
        return false;
    textEdit_->BeginTextEdit(text);
    return true;
}

bool CCirView::ShownValueAt(QPoint p, CAttrItem* found) const
{
    if (!document_)
        return false;
    const CTextMeasure measure;
    bool hit = false;
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_ ||
            (object->kind != kObjComponent && object->kind != kObjGraphic))
            continue;
        for (size_t i = 0; i < object->attributes.size(); ++i) {
            const CCirAttrValue& attr = object->attributes[i];
            if (!(attr.flags & kAttrShowsValue) || (attr.flags & kAttrTemporary))
                continue;
            if (AttributeTextRect(*object, attr, measure, false).Contains(p.x(), p.y())) {
                *found = {object, i};
                hit = true;
            }
        }
    }
    return hit;
}

bool CCirView::AttributeTextAt(QPoint p, CAttrItem* found) const
{
    if (!document_ || !options_.attributeTexts)
        return false;
    const CTextMeasure measure;
    bool hit = false;
    // The last object drawn lies on top.
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_)
            continue;
        for (size_t i = 0; i < object->attributes.size(); ++i) {
            const CCirAttrValue& attr = object->attributes[i];
            if (!(attr.flags & (kAttrShowsName | kAttrShowsValue)) || (attr.flags & kAttrTemporary) ||
                attr.GetDisplayText().empty())
                continue;
            if (AttributeTextRect(*object, attr, measure, false).Contains(p.x(), p.y())) {
                *found = {object, i};
                hit = true;
            }
        }
    }
    return hit;
}

void CCirView::BeginAttributeEdit(const CAttrItem& attribute)
{
    // The parts whose values run over several lines edit them so.
    const int kind = attribute.object->compDef ? attribute.object->compDef->compKind : -1;
    textEdit_->BeginAttributeEdit(attribute.object, attribute.index, kind == 11 || kind == 30 || kind == 117);
}

void CCirView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        StepZoom(event->angleDelta().y() > 0, event->position().toPoint());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CCirView::PruneSelection()
{
    if (!document_)
        return;
    std::unordered_set<const void*> live;
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object && selection_.count(object))
            live.insert(object);
    for (CLinkNode* node = document_->circuit.gridTextList.head; node; node = node->next)
        if (const CCirText* text = GridTextOfNode(node); text && selection_.count(text))
            live.insert(text);
    selection_ = std::move(live);
    std::set<std::pair<const void*, size_t>> attributes;
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node))
            for (size_t i = 0; i < object->attributes.size(); ++i)
                if (attrSelection_.count({object, i}))
                    attributes.insert({object, i});
    attrSelection_ = std::move(attributes);
}

void CCirView::ShowProperties()
{
    if (document_)
        ShowCircuitProperties(*document_, section_, page_, this);
}

void CCirView::OnDocChange(CDoc& changed, const CDocChange& change)
{
    // The circuit of a level's page: its run values may have changed.
    if (levelCircuit_ && &changed == static_cast<CDoc*>(levelCircuit_) && &changed != static_cast<CDoc*>(document_)) {
        viewport()->update();
        return;
    }
    // Runs tell of their progress; the drawing does not change with it.
    if (change.kind == CDocChangeKind::kRunStarted || change.kind == CDocChangeKind::kPointsAdded ||
        change.kind == CDocChangeKind::kBranchEnded || change.kind == CDocChangeKind::kRunEnded ||
        change.kind == CDocChangeKind::kCursorsMoved)
        return;
    if ((change.kind == CDocChangeKind::kSettings || change.kind == CDocChangeKind::kUndoStep) && document_) {
        options_ = PaintOptionsOf(*document_);
        // (Placing a part keeps its own tracking on.)
        if (CrossHairOn() || options_.border != 0 || options_.titleBlocks)
            viewport()->setMouseTracking(true);
        else
            EraseOverlay();
    }
    if (document_)
        runValues_.OnChange(*this, *document_, change, [this] { return document_; });
    if (change.kind == CDocChangeKind::kObjectsRemoved || change.kind == CDocChangeKind::kUndoStep ||
        change.kind == CDocChangeKind::kObjectsChanged)
        PruneSelection();
    // The records of the marked net may be gone: the next move of the mouse marks it again.
    highlighted_.clear();
    highlightItem_ = nullptr;
    if (!Dragging())
        NumberNodesForLabels();
    ShowChangedState();
    UpdateScrollRange();
    viewport()->update();
}
