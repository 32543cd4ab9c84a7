// The view of one drawing page of a schematic circuit in its window: it paints the page
// (gui/schematic_paint.h) at a zoom of the zoom table, scrolled by its scroll bars over the page's
// extent, and selects what the mouse points at: a click selects the item under it (Ctrl adds or
// removes it), a drag from an empty place draws a box and selects what the box hits. It edits the
// selection (gui/page_view_edit.cpp): a drag from a selected item moves it with the wires following
// (Ctrl copies it), a drag from the end of a selected wire moves that end, a drag from a node label
// (with the node numbers shown) moves the label (one undo step, kept in the file), the arrow keys move the
// selection by a grid unit, Delete clears it, and the Edit commands cut, copy, paste, clear, turn
// and select all. A double click on a shown value opens the in-place text editor on it
// (gui/in_place_edit.h); on a grid text the grid text sheet (gui/grid_text_sheet.h), or with Alt held
// the in-place editor; on a part or a bus its dialog; on nothing the circuit's property sheet.
// Enter ("Edit Item...") opens the editor of the one selected item; a right click opens the page's
// menu (gui/page_view_commands.cpp, with the view's other commands), a right drag pans. In Text
// mode a click adds a grid text at the grid point through the sheet.
// Every change of the document repaints it.
#pragma once
#include "circuit/schematic_print.h"
#include "circuit/selection_edits.h"
#include "gui/schematic_paint.h"
#include "gui/shape_painter.h"
#include "gui/shown_values.h"
#include "support/doc_change.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <cstdint>

#include <set>
#include <unordered_set>
#include <utility>

class QMenu;
class QPainter;

class CCTDoc;
class CInPlaceTextEdit;

// The property of a window's page tab content that names the section of its page.
constexpr const char* kSectionProperty = "circuitSection";
// The line a key or a scroll bar arrow scrolls the page, in document units.
constexpr int kScrollLine = 48;

class CCirView : public QAbstractScrollArea, public CDocObserver {
    Q_OBJECT
public:
    CCirView(CCTDoc& document, int section, int page, QWidget* parent = nullptr);
    ~CCirView() override;

    // Lets the document go (its window releases it): the view draws nothing more.
    void Detach();
    // A page of a macro's level of the circuit (gui/schematic_window.h): it is only looked at, its
    // clicks, keys and double clicks edit nothing (it still scrolls and zooms; in the circuit's Info
    // Mode a click on a Macro part opens that part's level), and it shows the run values of the
    // level's parts from the circuit's run.
    void SetLevel(CCTDoc& circuit, int level);
    bool IsLevelView() const { return levelView_; }
    // The circuit whose level the page shows (null for a page of the circuit itself) and the level.
    CCTDoc* LevelCircuit() const { return levelCircuit_; }
    int Level() const { return level_; }
    // The document shown; null once detached.
    CCTDoc* Document() const { return document_; }
    int Section() const { return section_; }
    int PageIndex() const { return page_; }
    // Document units per screen pixel; set to the nearest table value not below the zoom.
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    // One step of the zoom table in (toward 1/4) or out (toward 16), keeping the document point
    // under the device point where it is.
    void StepZoom(bool in, QPoint anchor);
    // The document point shown at the top-left corner of the page area.
    QPoint Origin() const;
    // The document point of a point of the page area (origin + p x zoom, rounded).
    QPoint PaneToDoc(QPoint point) const;
    // Makes the painter of a layer over the page area draw in document units.
    void MapToDocument(QPainter& painter) const;
    // The page as the window shows it, at the size of its page area.
    QImage RenderImage();
    // The page at the zoom and origin into an image of the size (golden pictures, previews).
    QImage RenderImage(QSize size, double zoom, QPoint origin);
    // The page at the zoom and origin into a painter whose device is size pixels (pictures, prints).
    void PaintOn(QPainter& painter, QSize size, double zoom, QPoint origin);
    // The page printed (gui/schematic_print.cpp): the sheet of sheetWidth x sheetHeight document
    // units from the origin mapped onto the area of the painter's device, with the printing look (no
    // selection marks, no box) and, when asked, the colours in greys or in black and white.
    void PaintPrinted(QPainter& painter, QSize area, int sheetWidth, int sheetHeight, QPoint origin, bool grey,
                      bool blackAndWhite);

    // While a run waits at a point the page takes only the double-clicks that operate its animated
    // parts (and painting, scrolling and zooming); the main frame says when.
    void SetRunWaiting(bool waiting) { runWaiting_ = waiting; }
    bool RunWaiting() const { return runWaiting_; }
    // Where an animated meter's choices lie on the page, as its painter draws them (painted false
    // for a part that is no meter or shows no labels).
    CMeterAreas MeterAreasOf(const CCirRecord& part) const;
    // ---- the printed sheets on the page (gui/schematic_print.cpp) ----
    // One printer sheet of the page in document units at the page's print scale (the largest of
    // every page's with Share Scale; Auto one sheet over the drawing), for the printer's paper (a
    // PDF file's page where no printer is installed). The printer's page is measured once and again
    // after Print Setup changed the paper or its orientation.
    CSheetSize PageSheetSize();
    // The sheet's right (1) or bottom (2) edge within 2 units of the document point, while Border or
    // Title Block is shown and the page has a User scale; else 0.
    int SheetBorderHit(QPoint docPoint);
    // A press on the sheet's right or bottom edge: that edge follows the mouse until the button comes
    // up, the page's User scale with it (a sheet the mouse makes wider or higher shows the drawing
    // smaller on paper; 600 % at most); the document is then changed. Whether the press took it.
    bool StartSheetBorderDrag(QPoint docPoint);
    // The sheet edge that a press took: 1 right, 2 bottom, 0 none.
    int SheetBorderDragged() const { return sheetDrag_; }

    // The item at a document point: the topmost grid text, component, wire or graphic object that
    // its hit test accepts; null when none.
    const void* ItemAt(QPoint docPoint) const;
    // The wire or bus ItemAt finds at the document point; null when the item there is another.
    const CCirRecord* WireOrBusAt(QPoint docPoint) const;
    // The node highlight: the wires and buses of the net under the document point (NodeHighlightOf
    // of circuit/circuit_doc.h) are painted in the page's Node Highlight colour; the page repaints
    // when that changes. ClearNodeHighlight takes the marks away.
    void UpdateNodeHighlight(QPoint docPoint);
    void ClearNodeHighlight();
    const std::unordered_set<const void*>& Highlighted() const { return highlighted_; }
    // The items the box (document units) hits.
    std::vector<const void*> ItemsInBox(const CDocRect& box) const;
    const std::unordered_set<const void*>& Selection() const { return selection_; }
    // The box the last rubber band of the page drew (document units, normalised); false when the
    // last press drew none.
    bool LastBox(CDocRect* box) const
    {
        *box = lastBox_;
        return hasLastBox_;
    }
    CCirPaintState& PaintState() { return state_; }
    CPaintOptions& Options() { return options_; }
    // The page's extent (everything on it) in document units.
    CDocRect PageExtent() const;

    void OnDocChange(CDoc& doc, const CDocChange& change) override;
    bool ShowsDocument() const override { return true; }
    // Properties (the command, or a double click that hits nothing): the circuit's property sheet
    // on this page (gui/circuit_prop_sheet.h).
    void ShowProperties();

    // ---- editing (gui/page_view_edit.cpp) ----
    // The selected items of the page.
    CPageItems SelectedItems();
    // Up and Down while an analysis of the circuit is open or a dynamic mode is on: the selected
    // batteries, resistors, inductors, capacitors and independent sources step along their
    // component sliders (circuit/slider_change.h) by the "Slider Percentage Step Size" (the mode's
    // own in a dynamic mode), one undo step each. Whether the key was taken for that.
    bool StepComponentSliderKeys(bool up);
    // The component sliders show beside those parts while the Slider page's "Show Slider" is on and
    // an analysis of the circuit is open or a dynamic mode is on; a press on one (or a drag that
    // began on one) moves its part's value there, as the arrow keys do, and selects the part.
    bool ComponentSlidersShown() const;
    void PaintComponentSliders(QPainter& painter) const;
    // Whether the point (page pixels) moved a component slider; drag: a move of the press's slider.
    bool MoveComponentSlider(QPoint docPoint, bool drag);
    bool HasSelection() { return !SelectedItems().Empty(); }
    // The Edit commands; each is one undo step of the document. 0 or the reported status.
    int CutSelection();
    int CopySelection();
    // Pastes the paste buffer at the paste point (the last click, then on to the right of what was
    // pasted); the pasted items become the selection.
    int Paste();
    int ClearSelection();
    // Copy to Clipboard List...: the selection as a Circuit entry of the clipboard list, named in
    // the prompt (the circuit's file name proposed), its top-left corner at grid (0,0). Paste From
    // Clipboard List...: the entry chosen in the dialog pasted at the paste point (PasteClipItem).
    int CopyToClipboardList();
    int PasteFromClipboardList();
    // One undo step "Paste From Clipboard List": a Text or RTF entry as a grid text off the grid, a
    // Circuit entry's items with their corner at the paste point's grid point (selected). An index
    // outside the list does nothing. 0 or the reported status.
    int PasteClipItem(int index);
    // Rotate, Flip X and Flip Y of the selection in the box of the box commands (BoxCommandRect);
    // the last box drawn turns with it.
    int TurnSelection(CTurn how);
    // The selection by the grid offset, with the wires following.
    int MoveSelection(int gridDx, int gridDy);
    void SelectAll();
    void SetSelection(const CPageItems& items);
    // The end (0 or 1) of the single selected wire whose handle lies at the document point; -1.
    int WireEndAt(QPoint docPoint);
    // Whether a drag of the selection is in progress.
    bool Dragging() const { return drag_.Active(); }
    // The component parameters dialog on the part (gui/component_params_dialog.cpp): nothing for a
    // Jumper; after OK the page shows what changed. The dialog's result.
    int EditComponent(CCirRecord& part);
    // The Bus dialog (gui/bus_dialog.cpp) on a placed bus of the page: OK changes it in one undo
    // step "Bus label" (its names, lines, layout, colour, show flags and enabled state). The
    // dialog's result.
    int EditBus(CCirRecord& bus);
    // The grid text sheet (gui/grid_text_sheet.cpp) on a grid text or flag of the page; the sheet's
    // result.
    int EditGridText(CCirText& text);
    // The graphic object dialog (gui/edit_element_dialog.cpp) on a graphic object of the page; 1 when
    // the object was changed (one undo step "Change Object"), else 0. Pictures and title blocks say
    // in the status bar that their editors are not there yet.
    int EditGraphicObject(CCirRecord& object);
    // The sheet in add mode at the grid point; after OK its texts are added and become the
    // selection. The sheet's result.
    int AddGridText(QPoint gridPoint, bool flagMode);

    // ---- attribute texts selected on their own ----
    // A press on a shown attribute text of an object that is not selected selects that attribute
    // (Ctrl adds it to the selection or takes it away); the attribute paints in the selection colour.
    // The attributes selected so, in the order of their objects in the list.
    std::vector<CAttrItem> SelectedAttributes();
    void SelectAttribute(const CAttrItem& attribute, bool add);
    // The topmost shown attribute text of the page under the document point; false when none (or
    // while attribute texts are not shown).
    bool AttributeTextAt(QPoint docPoint, CAttrItem* found) const;

    // ---- the view's commands (gui/page_view_commands.cpp) ----
    // Enter and "Edit Item...": the one attribute selected is edited where it stands; else the one
    // object (not a wire) or the one grid text selected opens its editor (EditItem). Nothing for
    // any other selection.
    void OnEditItem();
    // How many items are selected: objects, grid texts and attributes.
    size_t SelectedCount();
    // "Color Change": the colour for the selection (circuit/selection_edits.h SetItemsColor). 0 or
    // the reported status; nothing selected does nothing.
    int SetSelectionColor(uint32_t color);
    // "Disable" (disabled set) or "Enable" of the selection. 0 or the reported status.
    int SetSelectionDisabled(bool disabled);
    // The commands of the view that the main frame hands on (Step Box, Mirror Box, Disable, Enable,
    // Clear Cut Wire at the last box drawn, Next Object, Color..., Edit Item, the palette colours
    // 19800 to 19863, the display switches and grid styles of Options > View, Auto Scale, Zoom-In
    // and Zoom-Out): whether one is enabled or checked, and running it.
    bool HandlesCommand(int id) const;
    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id);
    void RunCommand(int id);
    // Auto Scale: the zoom of the zoom table at which the page's extent fits the page area, centred;
    // at that zoom already, back to the zoom before.
    void AutoScale();
    // The rectangle of the box commands: the last box drawn, else the bounding rectangles of the
    // selected objects together, outward to the grid when a part, wire, bus or grid-snapped text is
    // selected. False when there is neither box nor selected object.
    bool BoxCommandRect(CBoxRect* rect);
    // Step Box... and Mirror Box...: their dialog, then the copies (one step "Step" or "Mirror");
    // the copies join the selection and the box grows over them.
    void OnStepBox();
    void OnMirrorBox();
    // The colour of the selection: a selected attribute's first, else a selected grid text's, else a
    // selected object's (the page's colour for one of its own); -1 when nothing is selected.
    int64_t SelectionColor();
    // Edit > Change > Color...: the colour dialog on the selection's colour; a colour chosen that is
    // not the page's background goes to the selection ("Color Change").
    void OnChangeColor();
    // The font the Font... dialog starts from: a selected attribute's, else a selected grid text's,
    // else the first attribute's of a selected object, else the default font; false when nothing is
    // selected.
    bool SelectionFont(FontSpec* font);
    // Edit > Change > Font...: the font dialog on the selection's font; OK gives the font to the
    // selection (circuit/selection_edits.h SetItemsFont, "Font Change").
    void OnChangeFont();
    // Edit > Next Object: with exactly one object or one grid text selected, the next item after it
    // in the lists that meets the area the first item covered becomes the selection instead. The
    // area stays until the next left click.
    void OnNextObject();
    // ---- Align ----
    // The anchor of the Align commands: the grid text or attribute text that the last Ctrl+click
    // took. Its rectangle; false when there is none (or it is no longer on the page).
    bool AlignAnchorRect(CDocRect* rect);
    // Edit > Align: every other selected grid text, every attribute text of a selected part or bus
    // and every selected attribute text, and every selected graphic object moves so that its edge
    // lies on that edge of the anchor's rectangle (circuit/selection_edits.h AlignItems), one undo
    // step named by the command ("Align Left", ...). Nothing without an anchor.
    void AlignToAnchor(CAlignEdge edge);
    // The document point of the last press on the page (where Move Text puts a text).
    QPoint LastClickPoint() const { return lastClick_; }
    // Edit > Build Command... on a drawing page: the command builder's statement becomes a grid
    // text (the page's default look) at the page area's corner + (24, 24), on the grid when such
    // texts keep to it; one undo step "Build Command". The text added, null when none was.
    CCirText* OnBuildCommand();
    // ---- Go To Flag ----
    // Edit > Go To Flag...: the "Select Flag" dialog lists the circuit's flags (ListFlags of
    // circuit/grid_text_edits.h); OK with one chosen shows it (ShowFlag).
    void OnGoToFlag();
    // The Go To Flag tool-bar button: a pop-up at the screen point with the same labels in list
    // order (at most 500, commands 22000 upwards; a new column after every 20), each a flat button
    // "flagEntryN" of its entry; the one chosen is shown by this view's pane (ShowFlag) and selected
    // there. Nothing without flags.
    void OnFlagMenu(QPoint globalAt);
    // Shows the flag's page in its window's tabs and scrolls that page so that the flag's place
    // stands in the middle of its page area. The view that shows it; null when the window has no
    // tab of that page.
    CCirView* ShowFlag(int section, int page, QPoint where);
    // Scrolls so that the document point stands in the middle of the page area.
    void CenterOnPoint(QPoint docPoint);
    // The right-click menu at a point of the page area: the edit commands, "Edit Item...", the
    // "Color" submenu of the palette and Properties. It stays open until a choice or a click away.
    void ShowContextMenu(QPoint panePoint);
    // The menu open now; null when none.
    QMenu* ContextMenu() const;

    // ---- node labels (shown with the node numbers) ----
    // The 1-based node number of the first label of the page whose box holds the document point;
    // 0 for none (or while the node numbers are not shown).
    int NodeTextAt(QPoint docPoint) const;
    // The label of the node being dragged follows the mouse, keeping the place under it where the
    // press took it (no undo step; the drag makes one when it ends, "Move Text").
    void MoveNodeText(int node, QPoint docPoint);

    // ---- texts edited where they stand (gui/in_place_edit.h) ----
    CInPlaceTextEdit* TextEditor() const { return textEdit_; }
    // Opens the editor on the text at the document point: the value of a shown attribute (the
    // topmost), else (with gridTexts) a grid text. False when there is none.
    bool EditTextAt(QPoint docPoint, bool gridTexts = true);
    // ---- scrolling while the mouse drags ----
    // When the point of the page area lies outside the area shrunk by one pixel, the page scrolls one
    // line toward each side it passed; whether it scrolled.
    bool AutoScrollForDrag(QPoint panePoint);
    // While a drag goes on, every 500 ms with the mouse standing outside the page area the view gets
    // a mouse move with the left button down, so that the drag goes on and the page scrolls.
    void StartDragScrollTimer();
    void StopDragScrollTimer();

    // ---- the cross-hair (Options > View > Cross-hair Cursor, the circuit's "Show Cross") ----
    // While the switch is on and the view has the focus, two dotted lines cross the page area, one
    // across and one down, through the grid point nearest the mouse; they invert what lies under
    // them. They go when the mouse leaves the page area (a 55 ms timer watches for it while they are
    // shown), when the view loses the focus, scrolls or changes its size, and with the switch.
    bool CrossHairOn() const;
    // The point of the page area the lines cross at; false while none are drawn.
    bool CrossHairPoint(QPoint* panePoint) const;
    // The mouse at a point of the page area: the lines move to the grid point nearest it.
    void MoveOverlay(QPoint panePoint);
    // The lines taken away and the timer stopped.
    void EraseOverlay();
    // The timer's check: the mouse outside the page area takes the lines away.
    void OnOverlayTimer();
    // Holds the lines back (while a drag scrolls the page, whose pixels would carry them along):
    // with the switch on, the first suspension takes them away when erase is asked and each counts;
    // as many resumptions bring them back at the mouse (while suspended, moves draw nothing).
    void SuspendOverlay(bool erase);
    void ResumeOverlay();

Q_SIGNALS:
    // The arrow keys stepped component sliders outside the dynamic modes: the open analysis runs
    // again. why: what could not be stepped ("" when every one could).
    void ComponentSlidersMoved(const QString& why);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double-click edits a shown value or a grid text where it stands, else a part or a bus in its
    // dialog.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The two lines through the pane point drawn over what is painted, inverting it.
    void DrawCrossHair(QPainter& painter, QPoint panePoint) const;
    // The pixels of the two lines through the point paint again.
    void UpdateCrossLines(QPoint panePoint);
    void Paint(CDrawContext& dc, const QRect& pane, const QRect& clip, double zoom, QPoint origin);
    void UpdateScrollRange();
    // Drops selected records that are no longer in the circuit.
    void PruneSelection();
    // The topmost grid text of the page under the document point; null when none.
    CCirText* GridTextAt(QPoint docPoint) const;
    // A double-click on the contacts of an animated switch turns it (and its group) over; on a
    // meter's "Digital", "Analog" or "Autoscale" it takes that choice, on "Volts" or "Amps" too while
    // no analysis is current. Whether the double-click was the animated part's.
    bool ToggleAnimatedPart(const CCirRecord& part, QPoint docPoint);
    bool ToggleSwitchAt(const CCirRecord& part, QPoint docPoint);
    // The keys that scroll the page or change it: Ctrl+Home to the page's corner, Ctrl+End to the
    // bottom-right corner of what it holds, Ctrl+arrows a line (48 units), Page Up and Page Down a
    // window's height, Alt with them a window's width, Ctrl+Page Up and Ctrl+Page Down the previous
    // and next page of the section. Whether the key was one of them.
    bool ScrollKey(const QKeyEvent& event);
    bool ShowNeighbourPage(bool next);
    // The right button's press: Shift zooms, else a click is pending until the release.
    void RightPress(QMouseEvent* event);
    // The topmost attribute of the page whose shown value lies under the document point.
    bool ShownValueAt(QPoint docPoint, CAttrItem* found) const;
    // The in-place editor on the attribute's value.
    void BeginAttributeEdit(const CAttrItem& attribute);
    // The editing halves of the mouse handlers: true when they took the event.
    bool EditPress(QPoint docPoint, Qt::KeyboardModifiers modifiers);
    bool EditMove(QPoint docPoint, Qt::KeyboardModifiers modifiers);
    bool EditRelease(QPoint docPoint);
    // The window's changed mark follows the document.
    void ShowChangedState();
    // With the node numbers shown, numbers the nets of the view's section so that the labels follow
    // the wires (NumberNodesForLabels of circuit/circuit_doc.h).
    void NumberNodesForLabels();

    // The sheet edge being dragged, and the edge moved to (document units).
    void DragSheetBorder(QPoint docPoint);
    void EndSheetBorderDrag();

    CCTDoc* document_;
    int section_;
    int page_;
    bool levelView_ = false;
    CCTDoc* levelCircuit_ = nullptr;
    int level_ = 1;
    double zoom_ = 1.0;
    int sheetDrag_ = 0;
    std::string sheetDragScale_;   // the page's scale key when the drag began
    // The printer's page as measured for the sheets, and the paper settings it was measured for.
    CPrintGeometry sheetGeometry_;
    int geometryOrientation_ = -1;
    int geometryPaper_ = -2;
    bool hasSheetGeometry_ = false;
    double previousZoom_ = 0;   // the zoom Auto Scale goes back to; 0: none yet
    CCirPaintState state_;
    CPaintOptions options_;
    std::unordered_set<const void*> selection_;
    int32_t sliderDrag_ = 0;   // the part whose component slider a press took, 0 for none
    std::set<std::pair<const void*, size_t>> attrSelection_;   // attributes selected on their own
    std::unordered_set<const void*> highlighted_;
    const CCirRecord* highlightItem_ = nullptr;   // the item the highlight was made for
    bool boxing_ = false;
    QPoint boxStart_;
    CDocRect lastBox_;
    bool hasLastBox_ = false;
    // A press on a selected item: the drag begins at the first move that reaches another grid point.
    bool dragPending_ = false;
    bool runWaiting_ = false;
    bool dragCopy_ = false;
    const void* unselectOnRelease_ = nullptr;
    QPoint pressGrid_;
    CSelectionDrag drag_;
    // A press on an end of the selected wire: that end follows the mouse until the button comes up.
    CCirRecord* wireEndWire_ = nullptr;
    int wireEnd_ = -1;
    CPixelPoint wireEndStart_;
    // A press on a node label: the label follows the mouse until the button comes up.
    int labelDrag_ = 0;
    QPoint labelDragStart_;   // the label's offset at the press
    QPoint labelPress_;
    QPoint pastePoint_{kDocGridUnit * 4, kDocGridUnit * 4};
    QPoint lastClick_{kDocGridUnit * 4, kDocGridUnit * 4};
    CInPlaceTextEdit* textEdit_ = nullptr;   // a child of the viewport
    CShownValueDrag shownDrag_;              // a run value's text being dragged
    CRunValuesFollower runValues_;           // the run values after an edit
    QTimer* dragScroll_;
    QTimer* overlayTimer_;
    QPoint crossPoint_;          // the pane point of the lines drawn
    bool crossShown_ = false;
    int overlaySuspensions_ = 0;   // SuspendOverlay calls not yet resumed
    bool overlaySuspended_ = false;
    // The right button: a release opens the menu unless the mouse moved (the page pans then) or the
    // left button is down.
    CDocRect nextArea_;             // the area Next Object searches; empty until it is set
    bool hasNextArea_ = false;
    const void* anchorItem_ = nullptr;   // a grid text, or the object of an attribute text
    size_t anchorAttribute_ = kAlignWholeObject;
    bool rightClickPending_ = false;
    bool panned_ = false;
    QPoint panLast_;
    QPointer<QMenu> contextMenu_;
};
