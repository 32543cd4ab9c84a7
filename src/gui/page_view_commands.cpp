// The commands of a schematic page view beside its mouse and keys: the right-click menu, Edit Item
// (Enter), the palette colours and Disable and Enable of the selection. What changes the circuit is
// the window-free circuit/selection_edits.h.
#include "gui/page_view.h"

#include "app/shortcut_table.h"
#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "cirdata/object_file_data.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/font_page.h"
#include "gui/box_dialogs.h"
#include "gui/build_command_dialog.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/colour_grid.h"
#include "gui/in_place_edit.h"
#include "gui/page_geometry.h"
#include "gui/select_flag_dialog.h"
#include "platform/draw_styles.h"
#include "support/value_text.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QScrollBar>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace page_view_commands {

constexpr int kCmdFirstPaletteColor = 19800;   // 19800 + palette index, 64 of them
// Entry i of the menu is named by this number plus i, so with kFlagMenuEntries at 500 the names
// run from 22000 to 22499.
constexpr int kCmdFirstFlagEntry = 22000;      // the Go To Flag button's entries
constexpr int kFlagMenuEntries = 500;
// A full menu of 500 flags therefore fills 25 columns.
constexpr int kFlagMenuRows = 20;             // a new column after every 20 entries
constexpr int kSwatchPixels = 12;

// The main menu's text of a command without its separator mark, with the tab and the shortcut of
// the command when it has one.
QString MenuText(int id)
{
    // An id without a row, or a row without text, gives an empty name instead of reading through a
    // null pointer.
    const CMainCommandRow* row = FindMainCommand(id);
    std::string text = row && row->text ? row->text : "";
    if (!text.empty() && text[0] == '-')
        text.erase(0, 1);
    // What the table holds after the tab is dropped, because the shortcut is then appended afresh
    // by GetShortcutText for this id.
    if (const size_t tab = text.find('\t'); tab != std::string::npos)
        text.erase(tab);
    return QString::fromStdString(text + GetShortcutText(id, kHotKeyTab));
}

// The name of a command's menu item without its submenu, cut at its tab ("Align Left").
std::string MenuItemName(int id)
{
    const CMainCommandRow* row = FindMainCommand(id);
    std::string text = row && row->text ? row->text : "";
    // The submenu goes first, since the separator mark of an item stands after its last slash.
    // "Align/-Align Left\tX" becomes "-Align Left\tX", then "Align Left\tX", and the cut at the
    // tab leaves "Align Left".
    if (const size_t slash = text.rfind('/'); slash != std::string::npos)
        text.erase(0, slash + 1);
    if (!text.empty() && text[0] == '-')
        text.erase(0, 1);
    // Without a tab, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\t'));
}

// The test is a range, so the align commands must keep consecutive numbers. RunCommand also turns
// the distance from kCmdAlignLeft into a CAlignEdge, so their order counts too.
bool IsAlignCommand(int id)
{
    return id >= kCmdAlignLeft && id <= kCmdAlignBottom;
}

// The upper end is exclusive: with 64 colours the last command is 19863, and RunCommand subtracts
// the first number to get a palette index from 0 to 63.
bool IsPaletteCommand(int id)
{
    return id >= kCmdFirstPaletteColor && id < kCmdFirstPaletteColor + kPaletteSize;
}

// This is a range test as well, and kCmdNoGrid belongs to it as the style that shows no grid.
bool IsGridStyleCommand(int id)
{
    return id >= kCmdNoGrid && id <= kCmdGraphPaper;
}

// The display switches of Options > View: the circuit file's key and what a file without it shows.
struct CDisplaySwitch {
    // The command number is what DisplaySwitchOf searches by, so it must be unique in the table.
    int id;
    // The key is the exact string under which the switch is read and written. Changing its
    // spelling would make circuits that carry the old key fall back to the default.
    const char* key;
    // Checking and toggling must use the same fallback. For a circuit without the key and a
    // fallback of true, the menu shows a tick and the first toggle stores false.
    bool fallback;
};
// A switch added here is at once handled, ticked and toggled by the view, as HandlesCommand,
// IsCommandChecked and RunCommand look it up through DisplaySwitchOf.
constexpr CDisplaySwitch kDisplaySwitches[] = {
    {kCmdAttributeText, "Show Attribute Text", true},
    {kCmdGridText, "Show Grid Text", true},
    {kCmdPinConnections, "Show Pin Connections", false},
    {kCmdTitleBlock, "Title_Block", true},
    {kCmdCrossHair, "Show Cross", false},
};

// Returns the row in the constant table, which stays valid for the whole run, or null for a
// command that is no display switch. Callers use the null as their test.
const CDisplaySwitch* DisplaySwitchOf(int id)
{
    for (const CDisplaySwitch& entry : kDisplaySwitches)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The border mode a command gives: Border 1, Border One 2; the mode itself again switches it off.
int BorderAfter(int id, int mode)
{
    // With mode 1, kCmdBorder gives 0 and kCmdBorderOne gives 2, so going from one border to the
    // other takes a single command.
    const int wanted = id == kCmdBorder ? 1 : 2;
    return mode == wanted ? 0 : wanted;
}

// A view option of the circuit is set: the circuit is changed and its windows repaint with it.
void SettingsChanged(CCTDoc& doc)
{
    // Both calls are needed: the mark records that the circuit differs from before, and the notice
    // tells those that listen to the document. Call this after the key is written, so that
    // listeners read the new value.
    doc.MarkChanged();
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
}

} // namespace page_view_commands

using namespace page_view_commands;

// Collects the selected attributes by walking the circuit and looking up each object and index in
// attrSelection_. The result follows the order of the object list, not the order of the clicks,
// and this is what decides which one is attributes[0] for the colour and font dialogs.
std::vector<CAttrItem> CCirView::SelectedAttributes()
{
    std::vector<CAttrItem> attributes;
    if (!document_)
        return attributes;
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        // Attributes count while their object is drawn and stands on this view's page.
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_)
            continue;
        // The index runs over the attributes that exist now, so a key in attrSelection_ with an
        // index past the end matches nothing.
        for (size_t i = 0; i < object->attributes.size(); ++i)
            if (attrSelection_.count({object, i}))
                attributes.push_back({object, i});
    }
    return attributes;
}

// Without add the attribute becomes the whole selection, objects and texts included. With add it
// is toggled and the rest of the selection stays.
void CCirView::SelectAttribute(const CAttrItem& attribute, bool add)
{
    const std::pair<const void*, size_t> key(attribute.object, attribute.index);
    if (!add) {
        selection_.clear();
        // erase returns how many keys it removed: 1 means the attribute was selected and is now
        // off, 0 means it was not, and the branch puts it in.
        attrSelection_ = {key};
    } else if (!attrSelection_.erase(key)) {
        attrSelection_.insert(key);
    }
    viewport()->update();
}

// An attribute counts as one beside objects and grid texts, so a selected part with two selected
// attributes of its own makes 3.
size_t CCirView::SelectedCount()
{
    return SelectedItems().Count() + SelectedAttributes().size();
}

// Opens the editor that fits the selection. One selected attribute is taken first, even when
// objects or texts are selected too; otherwise exactly one item must be selected.
void CCirView::OnEditItem()
{
    if (!document_)
        return;
    // An edit still open in place is finished first, so that the selection below is read from the
    // circuit with that text already in it.
    CommitTextEdit(textEdit_);
    const std::vector<CAttrItem> attributes = SelectedAttributes();
    if (attributes.size() == 1) {
        BeginAttributeEdit(attributes[0]);
        return;
    }
    // One object or one grid text, not one of each; a wire has no editor here.
    const CPageItems items = SelectedItems();
    if (items.Count() != 1)
        return;
    // With a count of 1, an empty list of texts means that objects[0] exists, so the line after
    // this block needs no further test.
    if (!items.texts.empty()) {
        EditGridText(*items.texts[0]);
        return;
    }
    CCirRecord& object = *items.objects[0];
    if (object.kind == kObjComponent)
        EditComponent(object);
    else if (object.kind == kObjBus)
        EditBus(object);
    else if (object.kind == kObjGraphic)
        EditGraphicObject(object);
}

// Returns 0 when there is nothing to colour, otherwise the status of SetItemsColor. Attributes are
// passed on beside the items, so a selection of attributes alone can be coloured.
int CCirView::SetSelectionColor(uint32_t color)
{
    const CPageItems items = SelectedItems();
    const std::vector<CAttrItem> attributes = SelectedAttributes();
    if (!document_ || (items.Empty() && attributes.empty()))
        return 0;
    return SetItemsColor(*document_, items, attributes, color);
}

// Works on objects and grid texts; attributes selected alone count as nothing here and give 0.
int CCirView::SetSelectionDisabled(bool disabled)
{
    const CPageItems items = SelectedItems();
    if (!document_ || items.Empty())
        return 0;
    // SetItemsDisabled reports here whether anything changed, which this caller has no use for;
    // what it returns is the status.
    bool changed = false;
    return SetItemsDisabled(*document_, items, disabled, &changed);
}

// Lists the commands that RunCommand has a branch for, and IsCommandEnabled refuses the rest. A
// new command needs an entry here as well as its branch, or it never runs.
bool CCirView::HandlesCommand(int id) const
{
    return id == kCmdDisable || id == kCmdEnable || id == kCmdEditObject || IsPaletteCommand(id) ||
           id == kCmdChangeColor || id == kCmdNextObject || id == kCmdClearCutWire || id == kCmdStepBox ||
           id == kCmdMirrorBox || id == kCmdRotate || id == kCmdFlipX || id == kCmdFlipY || IsAlignCommand(id) ||
           id == kCmdGoToFlag || id == kCmdChangeFont ||
           DisplaySwitchOf(id) || id == kCmdBorder || id == kCmdBorderOne || IsGridStyleCommand(id) ||
           id == kCmdSchematicAutoScale || id == kCmdZoomIn || id == kCmdZoomOut;
}

// Decides both how a menu shows a command and whether RunCommand carries it out. Commands without
// a condition of their own, such as the palette colours and Edit Item, reach the end and are
// enabled; their methods test the selection themselves.
bool CCirView::IsCommandEnabled(int id)
{
    if (!document_ || !HandlesCommand(id))
        return false;
    // A page of a macro's level only zooms.
    if (levelView_ && id != kCmdSchematicAutoScale && id != kCmdZoomIn && id != kCmdZoomOut)
        return false;
    if (id == kCmdDisable || id == kCmdEnable)
        return !SelectedItems().Empty() && !Dragging();
    if (id == kCmdChangeColor || id == kCmdChangeFont)
        return SelectedCount() > 0;
    if (id == kCmdGoToFlag)
        return !ListFlags(document_->circuit).empty();
    if (IsAlignCommand(id)) {
        // The rectangle is not used here. AlignAnchorRect is asked because its result tells
        // whether the anchor still stands on this page.
        CDocRect anchor;
        return !Dragging() && AlignAnchorRect(&anchor);
    }
    if (id == kCmdClearCutWire)
        return hasLastBox_ && HasSelection() && !Dragging();
    if (id == kCmdStepBox || id == kCmdMirrorBox || id == kCmdRotate || id == kCmdFlipX || id == kCmdFlipY) {
        // With a box anything selected, without one an object.
        const CPageItems items = SelectedItems();
        return !Dragging() && (hasLastBox_ ? !items.Empty() : !items.objects.empty());
    }
    if (id == kCmdNextObject) {
        const CPageItems items = SelectedItems();
        // OnNextObject repeats this condition, since it starts from one object or text and has no
        // start in an attribute.
        return SelectedAttributes().empty() && items.Count() == 1;
    }
    // zoom_ is circuit units per pixel, so a smaller value shows the page larger. Zooming in
    // therefore stops at kZoomMin and zooming out at kZoomMax.
    if (id == kCmdZoomIn)
        return zoom_ > kZoomMin;
    if (id == kCmdZoomOut)
        return zoom_ < kZoomMax;
    return true;
}

bool CCirView::IsCommandChecked(int id)
{
    if (!document_)
        return false;
    // The tick follows the circuit's stored value, with the fallback where the key is absent, and
    // so agrees with what RunCommand will invert.
    if (const CDisplaySwitch* entry = DisplaySwitchOf(id))
        return CircuitDisplaySwitch(*document_, entry->key, entry->fallback);
    if (id == kCmdBorder || id == kCmdBorderOne)
        return options_.border == (id == kCmdBorder ? 1 : 2);
    if (IsGridStyleCommand(id))
        return options_.gridStyle == id;
    return false;
}

// Runs a command after asking IsCommandEnabled again, so a caller need not test first. The
// branches rely on that: the document is there, and for kCmdClearCutWire so is lastBox_.
void CCirView::RunCommand(int id)
{
    if (!IsCommandEnabled(id))
        return;
    // The open text edit is closed before the branch reads the selection or writes to the circuit,
    // so its text goes in ahead of the command's change.
    CommitTextEdit(textEdit_);
    if (id == kCmdDisable || id == kCmdEnable) {
        SetSelectionDisabled(id == kCmdDisable);
    } else if (id == kCmdEditObject) {
        OnEditItem();
    } else if (IsPaletteCommand(id)) {
        SetSelectionColor(PaletteColor(id - kCmdFirstPaletteColor));
    } else if (const CDisplaySwitch* entry = DisplaySwitchOf(id)) {
        // The current value is read from the circuit and its opposite stored; the view keeps no
        // copy of the switch in this step.
        SetCircuitDisplaySwitch(*document_, entry->key, !CircuitDisplaySwitch(*document_, entry->key, entry->fallback));
        SettingsChanged(*document_);
        // The cross-hair starts at the next move of the mouse over the view, which has the focus.
        if (id == kCmdCrossHair) {
            EraseOverlay();
            setFocus();
        }
    } else if (id == kCmdBorder || id == kCmdBorderOne) {
        // The new border is worked out from options_.border but written to the circuit's key.
        // options_ is not touched here; the change is announced by SettingsChanged.
        SetCarriedKey(*document_, "Circuit", "Title_Block_Border", std::to_string(BorderAfter(id, options_.border)));
        SettingsChanged(*document_);
    } else if (IsGridStyleCommand(id)) {
        // The style shown now chosen again switches the grid off.
        const int style = options_.gridStyle == id ? kCmdNoGrid : id;
        SetCarriedKey(*document_, "Schematic", "GridType", GridStyleName(style));
        SettingsChanged(*document_);
    } else if (id == kCmdStepBox) {
        OnStepBox();
    } else if (id == kCmdMirrorBox) {
        OnMirrorBox();
    } else if (id == kCmdClearCutWire) {
        ClearCutWires(*document_, SelectedItems(), CMacroBox{lastBox_.left, lastBox_.top, lastBox_.right, lastBox_.bottom});
    } else if (id == kCmdRotate || id == kCmdFlipX || id == kCmdFlipY) {
        // Flip X is the turn kFlip and Flip Y the turn kMirror; swapping the two would exchange
        // the menu items.
        TurnSelection(id == kCmdRotate ? CTurn::kRotate : id == kCmdFlipX ? CTurn::kFlip : CTurn::kMirror);
    } else if (id == kCmdGoToFlag) {
        OnGoToFlag();
    } else if (IsAlignCommand(id)) {
        // Edges count from 1 in the order of the align commands, so kCmdAlignLeft gives 1.
        // AlignToAnchor does the sum backwards to find the command's name.
        AlignToAnchor(static_cast<CAlignEdge>(id - kCmdAlignLeft + 1));
    } else if (id == kCmdChangeColor) {
        OnChangeColor();
    } else if (id == kCmdChangeFont) {
        OnChangeFont();
    } else if (id == kCmdNextObject) {
        OnNextObject();
    } else if (id == kCmdSchematicAutoScale) {
        AutoScale();
    } else if (id == kCmdZoomIn || id == kCmdZoomOut) {
        StepZoom(id == kCmdZoomIn, viewport()->rect().center());
    }
}

// Fits the page's extent into the window and centres it. A second call at that zoom swaps back to
// the zoom before, and the page is centred again.
void CCirView::AutoScale()
{
    CommitTextEdit(textEdit_);
    const QSize area = viewport()->size();
    // A window without width or height would bring a division by zero below.
    if (area.isEmpty())
        return;
    const CDocRect extent = PageExtent().Normalized();
    // The larger of the two ratios is the one that lets both directions fit. An extent of 1000 by
    // 600 in a window of 500 by 400 gives 2 and 1.5, so 2 is taken.
    const double fit = std::max(static_cast<double>(extent.Width()) / area.width(),
                                static_cast<double>(extent.Height()) / area.height());
    double zoom = RoundZoomUp(fit);
    // Pressed again, Auto Scale goes back.
    if (zoom == zoom_)
        zoom = previousZoom_ > 0 ? previousZoom_ : 1.0;
    // The old zoom must be stored before SetZoom replaces it.
    previousZoom_ = zoom_;
    SetZoom(zoom);
    // Half of the spare room goes to each side. At zoom 2.5 a window 500 wide shows 1250 units;
    // for an extent 1000 wide starting at 0 this gives -125. The member zoom_ is used, so the
    // centring follows the zoom that SetZoom has set.
    const double left = extent.left - (area.width() * zoom_ - extent.Width()) / 2;
    const double top = extent.top - (area.height() * zoom_ - extent.Height()) / 2;
    // The scroll bars count in pixels, so the position in circuit units is divided by the zoom:
    // -125 at 2.5 is -50.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(left / zoom_)));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(top / zoom_)));
    viewport()->update();
}

QMenu* CCirView::ContextMenu() const
{
    return contextMenu_;
}

// Builds the menu afresh at every call, with its items enabled by the state at that moment. popup
// returns at once and the choice comes later, so the menu lives on the heap and its actions hold
// copies of what they need.
void CCirView::ShowContextMenu(QPoint panePoint)
{
    if (!document_)
        return;
    // A menu left from an earlier click is closed before the new one takes its place in
    // contextMenu_.
    if (contextMenu_)
        contextMenu_->close();
    auto* menu = new QMenu(this);
    menu->setObjectName("schematicContextMenu");
    // The menu is deleted when it closes, so the menus of repeated clicks do not pile up as
    // children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    contextMenu_ = menu;
    const bool selected = HasSelection();
    const size_t count = SelectedCount();
    struct Item {
        int id;   // 0: a separator
        std::function<void()> run;
        bool enabled;
    };
    // The rows stand in menu order. The row of kCmdPasteFromClipList has an empty run and marks
    // the place where addPasteFromList builds its own item or submenu.
    const Item edits[] = {
        {kCmdUndo, [this] { document_->UndoRedoCommand(true); }, document_->UndoRecord() != nullptr && !Dragging()},
        {kCmdRedo, [this] { document_->UndoRedoCommand(false); }, document_->RedoRecord() != nullptr && !Dragging()},
        {0, {}, false},
        {kCmdCut, [this] { CutSelection(); }, selected},
        {kCmdCopy, [this] { CopySelection(); }, selected},
        {kCmdCopyToClipList, [this] { CopyToClipboardList(); }, selected},
        {kCmdPaste, [this] { Paste(); }, PasteBufferHoldsItems()},
        {kCmdPasteFromClipList, {}, true},
        {kCmdClear, [this] { ClearSelection(); }, selected},
        {0, {}, false},
        {kCmdSelectAll, [this] { SelectAll(); }, true},
        {0, {}, false},
    };
    // The commands act on the page through the view; a view let go by its window does nothing.
    const auto add = [this](QMenu& to, int id, const QString& text, std::function<void()> run, bool enabled) {
        // The view is given as the context, so Qt drops the connection when the view is destroyed.
        // run is captured by value because the parameter is gone when the action is triggered.
        QAction* action = to.addAction(text, this, [this, run] {
            if (document_)
                run();
        });
        action->setObjectName("command" + QString::number(id));
        action->setData(id);
        action->setEnabled(enabled);
        return action;
    };
    // The entries of the clipboard list a schematic pastes: one item each, or with more than
    // kClipMenuEntries of them the command that opens the list.
    const auto addPasteFromList = [&] {
        LoadClipboardList();
        std::vector<int> entries;
        // The positions kept are those in the full clipboard list, as PasteClipItem takes them. If
        // items 1 and 4 of the list suit a schematic, the second menu entry has n = 1 but pastes
        // index 4.
        for (size_t i = 0; i < ClipboardList().size(); ++i)
            if (ClipboardList()[i].kind & kClipSchematicKinds)
                entries.push_back(static_cast<int>(i));
        if (entries.size() > kClipMenuEntries) {
            add(*menu, kCmdPasteFromClipList, MenuText(kCmdPasteFromClipList), [this] { PasteFromClipboardList(); },
                true);
            return;
        }
        // The title of a submenu takes neither the shortcut nor the dots of the command that opens
        // a dialog, so both are cut off.
        QString title = MenuText(kCmdPasteFromClipList).section('\t', 0, 0);
        title.remove("...");
        QMenu* list = menu->addMenu(title);
        list->setObjectName("pasteFromListMenu");
        list->setEnabled(!entries.empty());
        for (size_t n = 0; n < entries.size(); ++n) {
            const int index = entries[n];
            // The command number follows the place in the menu while the action pastes by the
            // list's index; the two differ as soon as an entry was left out.
            add(*list, kCmdFirstClipEntry + static_cast<int>(n),
                QString::fromStdString(ClipboardList()[static_cast<size_t>(index)].name),
                [this, index] { PasteClipItem(index); }, true);
        }
    };
    for (const Item& item : edits) {
        if (!item.id)
            menu->addSeparator();
        else if (item.id == kCmdPasteFromClipList)
            addPasteFromList();
        else
            add(*menu, item.id, MenuText(item.id), item.run, item.enabled);
    }
    add(*menu, kCmdEditObject, "Edit Item...", [this] { RunCommand(kCmdEditObject); }, count == 1);
    QMenu* colors = menu->addMenu("Color");
    colors->setObjectName("colorMenu");
    colors->setEnabled(count > 0);
    for (int index = 0; index < kPaletteSize; ++index) {
        char name[16] = "";
        FormatHtmlColor(name, sizeof name, PaletteColor(index));
        QPixmap swatch(kSwatchPixels, kSwatchPixels);
        swatch.fill(ToQColor(PaletteColor(index)));
        // The loop variable is turned into a number of its own for the action to copy. The action
        // goes through RunCommand, so the colour passes the same tests as from any other caller.
        const int id = kCmdFirstPaletteColor + index;
        QAction* action = add(*colors, id, name, [this, id] { RunCommand(id); }, true);
        action->setIcon(QIcon(swatch));
    }
    add(*menu, kCmdProperties, MenuText(kCmdProperties), [this] { ShowProperties(); }, true);
    menu->popup(viewport()->mapToGlobal(panePoint));
}

// The colour that the dialog starts with, taken from the first selected attribute, else the first
// grid text, else the first object. The result is 64 bits wide so that -1, for nothing selected,
// stays apart from all 32-bit colours.
int64_t CCirView::SelectionColor()
{
    if (!document_)
        return -1;
    const CCirSection* section = document_->circuit.GetSection(section_);
    const CCirPage* page = section ? section->Page(page_) : nullptr;
    // If the section or page is not found, the colours of a default CPageColors stand in.
    const CPageColors colors = page ? PageColorsOf(*page) : CPageColors();
    const auto resolve = [](uint32_t own, uint32_t pageColor) {
        // An item without a colour of its own is shown in the page's colour for its kind, so that
        // is the one reported.
        return own == kColorDefault || own == kColorNone ? pageColor : own;
    };
    const std::vector<CAttrItem> attributes = SelectedAttributes();
    if (!attributes.empty())
        return AttributeTextColor(attributes[0].object->attributes[attributes[0].index], colors.attributeText);
    const CPageItems items = SelectedItems();
    if (!items.texts.empty())
        return resolve(GridTextLookOf(*items.texts[0]).color, colors.gridText);
    if (items.objects.empty())
        return -1;
    const CCirRecord& object = *items.objects[0];
    static const std::vector<CKeptKey> kNone;
    // An object without file data is read as one with no keys, which makes KeptKeyColor give
    // kColorDefault and so the page's colour. The empty list is static because keys refers to it.
    const std::vector<CKeptKey>& keys = object.FileData() ? object.FileData()->keptKeys : kNone;
    // A graphic keeps its line colour under "CBorder", not under the "Color" that the other kinds
    // use.
    if (object.kind == kObjGraphic)
        return resolve(KeptKeyColor(keys, "CBorder", kColorDefault), colors.component);
    const uint32_t pageColor = object.kind == kObjWire ? colors.wire : object.kind == kObjBus ? colors.bus : colors.component;
    return resolve(KeptKeyColor(keys, "Color", kColorDefault), pageColor);
}

void CCirView::OnChangeColor()
{
    const int64_t current = SelectionColor();
    // A negative value means no selection, and must be caught before the cast below would make a
    // colour of it.
    if (current < 0 || !document_)
        return;
    uint32_t color = static_cast<uint32_t>(current);
    if (!DoColorDialog(this, color))
        return;
    const CCirSection* section = document_->circuit.GetSection(section_);
    const CCirPage* page = section ? section->Page(page_) : nullptr;
    // A colour the page's background has would hide what takes it.
    if (page && color == PageColorsOf(*page).background)
        return;
    SetSelectionColor(color);
}

// Moves the selection to the next item that meets nextArea_. The area is taken from the first item
// and kept while hasNextArea_ is set, so repeated calls go round the items stacked at one place
// and do not wander off with each item's own size.
void CCirView::OnNextObject()
{
    if (!document_)
        return;
    const CPageItems selected = SelectedItems();
    if (selected.Count() != 1 || !SelectedAttributes().empty())
        return;
    const CTextMeasure measure;
    const CPageItems page = ItemsOfPage(*document_, section_, page_);
    // The items are held as untyped pointers to fit both lists, so the flag must tell the true
    // type; with a wrong one the cast would read a text as an object.
    const auto rectOf = [&](const void* item, bool isText) {
        return isText ? GetTextBoundRect(*static_cast<const CCirText*>(item), measure)
                      : GetBoundRect(*static_cast<const CCirRecord*>(item), measure);
    };
    const bool fromText = !selected.texts.empty();
    const void* current = fromText ? static_cast<const void*>(selected.texts[0]) : selected.objects[0];
    if (!hasNextArea_) {
        nextArea_ = rectOf(current, fromText);
        hasNextArea_ = true;
    }
    // The candidates in search order: the rest of the item's own list, the other list from its
    // first item, then the item's own list from its first item again.
    std::vector<std::pair<const void*, bool>> order;
    const auto append = [&order](const auto& list, bool isText, size_t from, size_t to) {
        // The second bound allows for an item that is not in the list: position then gives the
        // list's size, the ranges built from it reach past the end, and they are cut here.
        for (size_t i = from; i < to && i < list.size(); ++i)
            order.emplace_back(list[i], isText);
    };
    const auto position = [current](const auto& list) {
        return static_cast<size_t>(std::find(list.begin(), list.end(), current) - list.begin());
    };
    if (fromText) {
        const size_t at = position(page.texts);
        append(page.texts, true, at + 1, page.texts.size());
        append(page.objects, false, 0, page.objects.size());
        append(page.texts, true, 0, at + 1);
    } else {
        // With objects A, B, C, a text T and B selected, the order is C, T, A, B. The item itself
        // comes last, so it is selected again when nothing else meets the area.
        const size_t at = position(page.objects);
        append(page.objects, false, at + 1, page.objects.size());
        append(page.texts, true, 0, page.texts.size());
        append(page.objects, false, 0, at + 1);
    }
    // The first hit ends the search. Each rectangle is widened by 2 units, so items that lie close
    // to the area count as well.
    for (const auto& [item, isText] : order)
        if (rectOf(item, isText).Inflated(2, 2).Meets(nextArea_)) {
            selection_ = {item};
            attrSelection_.clear();
            viewport()->update();
            return;
        }
}

// Gives the rectangle that Step Box and Mirror Box work with: the last dragged box if there is
// one, otherwise the bounds of the selected objects. It returns false without a box or an object,
// as grid texts alone do not make one.
bool CCirView::BoxCommandRect(CBoxRect* rect)
{
    const CPageItems items = SelectedItems();
    CDocRect r;
    if (hasLastBox_) {
        r = lastBox_;
    } else {
        if (items.objects.empty())
            return false;
        const CTextMeasure measure;
        r = GetBoundRect(*items.objects[0], measure);
        for (const CCirRecord* object : items.objects) {
            const CDocRect bound = GetBoundRect(*object, measure);
            r.Include(bound.left, bound.top);
            r.Include(bound.right, bound.bottom);
        }
    }
    r = r.Normalized();
    // One item bound to the grid is enough to put the whole box on it: any object but a graphic,
    // or a text with gridSnap. Graphics and free texts alone keep the exact box.
    const bool onGrid = std::any_of(items.objects.begin(), items.objects.end(),
                                    [](const CCirRecord* object) { return object->kind != kObjGraphic; }) ||
                        std::any_of(items.texts.begin(), items.texts.end(),
                                    [](const CCirText* text) { return text->gridSnap != 0; });
    if (onGrid) {
        const int unit = kDocGridUnit;
        // Left and top go back to a grid line, right and bottom on to the next, so the box does
        // not shrink. If the unit were 8, a box from 13 to 21 would become 8 to 24.
        r = {r.left / unit * unit, r.top / unit * unit, (r.right + unit - 1) / unit * unit,
             (r.bottom + unit - 1) / unit * unit};
    }
    *rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

// Asks for the counts and has StepBoxCopies make the copies. The box is worked out before the
// dialog, so without one the dialog does not open.
void CCirView::OnStepBox()
{
    CBoxRect box;
    if (!document_ || !BoxCommandRect(&box))
        return;
    CStepBox dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const CBoxChoices& choices = BoxChoices();
    CPageItems made;
    // A status other than 0 leaves the selection and the box as they were.
    if (StepBoxCopies(*document_, section_, page_, SelectedItems(), box, choices.across, choices.down,
                      choices.stepCopyText, &made) != 0)
        return;
    // The copies join the originals in the selection, so a following command takes the whole
    // array.
    selection_.insert(made.objects.begin(), made.objects.end());
    selection_.insert(made.texts.begin(), made.texts.end());
    if (hasLastBox_) {
        // The box grows to cover the copies. With a box 100 wide and 3 copies across, its right
        // edge moves by 300; a count of zero or less leaves it.
        if (choices.across > 0)
            lastBox_.right += choices.across * (box.right - box.left);
        if (choices.down > 0)
            lastBox_.bottom += choices.down * (box.bottom - box.top);
    }
    viewport()->update();
}

// Follows the steps of OnStepBox for one reflected copy, placed below the box or to its right.
void CCirView::OnMirrorBox()
{
    CBoxRect box;
    if (!document_ || !BoxCommandRect(&box))
        return;
    CMirrorBox dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const CBoxChoices& choices = BoxChoices();
    // kMirrorVertical puts the copy below, any other choice to the right, and the same flag later
    // picks the edge that moves.
    const bool below = choices.reflection == kMirrorVertical;
    CPageItems made;
    if (MirrorBoxCopy(*document_, section_, page_, SelectedItems(), box, below, choices.mirrorCopyText, &made) != 0)
        return;
    selection_.insert(made.objects.begin(), made.objects.end());
    selection_.insert(made.texts.begin(), made.texts.end());
    if (hasLastBox_)
        (below ? lastBox_.bottom : lastBox_.right) += below ? box.bottom - box.top : box.right - box.left;
    viewport()->update();
}

// Finds the rectangle of the item that the others are aligned to, or returns false. The stored
// pointer is compared with the items now on the page and followed only after a match, so an anchor
// that has left the page gives false.
bool CCirView::AlignAnchorRect(CDocRect* rect)
{
    if (!document_ || !anchorItem_)
        return false;
    const CTextMeasure measure;
    const CPageItems page = ItemsOfPage(*document_, section_, page_);
    // kAlignWholeObject as the index stands for a grid text as anchor. Any other value is the
    // index of an attribute in the object anchorItem_ points to.
    if (anchorAttribute_ == kAlignWholeObject) {
        for (const CCirText* text : page.texts)
            if (text == anchorItem_) {
                *rect = GetTextBoundRect(*text, measure).Normalized();
                return true;
            }
        return false;
    }
    for (const CCirRecord* object : page.objects)
        if (object == anchorItem_ && anchorAttribute_ < object->attributes.size()) {
            *rect = AttributeTextRect(*object, object->attributes[anchorAttribute_], measure, false);
            // An attribute whose text takes no room has no edge to align to.
            return !rect->IsEmpty();
        }
    return false;
}

// Gathers everything selected but the anchor, with its rectangle, and hands it to AlignItems with
// the coordinate of the anchor's edge.
void CCirView::AlignToAnchor(CAlignEdge edge)
{
    CDocRect anchor;
    if (!AlignAnchorRect(&anchor))
        return;
    const int target = edge == CAlignEdge::kLeft    ? anchor.left
                       : edge == CAlignEdge::kRight ? anchor.right
                       : edge == CAlignEdge::kTop   ? anchor.top
                                                    : anchor.bottom;
    const CTextMeasure measure;
    std::vector<CAlignItem> items;
    const auto add = [&items](CCirText* text, CCirRecord* object, size_t attribute, const CDocRect& r) {
        // Grid texts are kept even with an empty rectangle; objects and attributes with one are
        // left out.
        if (!r.IsEmpty() || text)
            items.push_back({text, object, attribute, r.left, r.top, r.right, r.bottom});
    };
    const CPageItems selected = SelectedItems();
    for (CCirText* text : selected.texts)
        if (text != anchorItem_)
            add(text, nullptr, kAlignWholeObject, GetTextBoundRect(*text, measure).Normalized());
    // All objects of the page are looked at, not the selected ones alone, because an attribute can
    // be selected without its object.
    for (CCirRecord* object : ItemsOfPage(*document_, section_, page_).objects) {
        if (object->kind == kObjGraphic && selection_.count(object)) {
            // A graphic is aligned as a whole by its corner points, while components and buses
            // below contribute their attributes.
            add(nullptr, object, kAlignWholeObject, GetCorners(*object).Normalized());
            continue;
        }
        if (object->kind != kObjComponent && object->kind != kObjBus)
            continue;
        const bool whole = selection_.count(object) != 0;
        // A selected component or bus puts in all its attributes, an unselected one those selected
        // singly. The attribute that is the anchor is passed over, as it gives the target.
        for (size_t i = 0; i < object->attributes.size(); ++i)
            if ((whole || attrSelection_.count({object, i})) && !(object == anchorItem_ && i == anchorAttribute_))
                add(nullptr, object, i, AttributeTextRect(*object, object->attributes[i], measure, false));
    }
    if (items.empty())
        return;
    bool changed = false;
    // This undoes the sum in RunCommand: edge 1 leads back to kCmdAlignLeft, whose menu name is
    // passed along.
    AlignItems(*document_, items, edge, target, MenuItemName(kCmdAlignLeft + static_cast<int>(edge) - 1).c_str(),
               &changed);
    viewport()->update();
}

void CCirView::OnGoToFlag()
{
    if (!document_)
        return;
    const std::vector<CFlagEntry> flags = ListFlags(document_->circuit);
    if (flags.empty())
        return;
    // The labels are in the order of flags, so the number the dialog returns can be used as an
    // index into flags.
    std::vector<std::string> labels;
    for (const CFlagEntry& flag : flags)
        labels.push_back(flag.label);
    CSelectFlagDlg dialog(labels, this);
    // An accepted dialog may still have no entry chosen, which shows as a negative number.
    if (dialog.DoModal() != QDialog::Accepted || dialog.Chosen() < 0)
        return;
    const CFlagEntry& chosen = flags[static_cast<size_t>(dialog.Chosen())];
    ShowFlag(chosen.section, chosen.page, QPoint(chosen.text->x, chosen.text->y));
}

// Shows the flags as a popup of buttons at a screen position. popup does not wait, so the buttons
// carry copies of label, place and page instead of pointers into the circuit.
void CCirView::OnFlagMenu(QPoint globalAt)
{
    if (!document_)
        return;
    CommitTextEdit(textEdit_);
    const std::vector<CFlagEntry> flags = ListFlags(document_->circuit);
    if (flags.empty())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName("flagMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries stand in columns of 20, each a flat button named by its entry's number.
    auto* columns = new QWidget(menu);
    auto* layout = new QGridLayout(columns);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Flags past the first 500 get no entry.
    const size_t count = std::min(flags.size(), static_cast<size_t>(kFlagMenuEntries));
    for (size_t i = 0; i < count; ++i) {
        const CFlagEntry& flag = flags[i];
        const std::string label = flag.label;
        const QPoint at(flag.text->x, flag.text->y);
        const int section = flag.section;
        const int page = flag.page;
        const int id = kCmdFirstFlagEntry + static_cast<int>(i);
        auto* button = new QPushButton(QString::fromStdString(flag.label), columns);
        button->setObjectName("flagEntry" + QString::number(id));
        button->setFlat(true);
        button->setStyleSheet("text-align: left; padding: 2px 12px;");
        // The flag is looked for again when chosen (its label where it stood): the circuit may have
        // changed while the menu was open.
        connect(button, &QPushButton::clicked, this, [this, menu, label, at, section, page] {
            // With WA_DeleteOnClose the menu is deleted later from the event loop, not inside
            // close, so the button whose click is being handled lives until this function is done.
            menu->close();
            if (!document_)
                return;
            // If no flag matches label, page and position any more, the loop ends and nothing is
            // shown or selected.
            for (const CFlagEntry& now : ListFlags(document_->circuit))
                if (now.label == label && now.section == section && now.page == page &&
                    QPoint(now.text->x, now.text->y) == at) {
                    CCirView* shown = ShowFlag(section, page, at);
                    // The text is picked out of the page's own list to fill a CPageItems. When no
                    // open tab shows that page, shown is null and nothing is selected.
                    for (CCirText* text : ItemsOfPage(*document_, section, page).texts)
                        if (shown && text == now.text) {
                            CPageItems chosen;
                            chosen.texts.push_back(text);
                            shown->SetSelection(chosen);
                        }
                    return;
                }
        });
        // Entries fill a column from top to bottom: entry 45 lands in row 5 of column 2, both
        // counted from 0.
        layout->addWidget(button, static_cast<int>(i % kFlagMenuRows), static_cast<int>(i / kFlagMenuRows));
    }
    auto* holder = new QWidgetAction(menu);
    // The action takes ownership of the widget, and a widget action is how a QMenu can hold a grid
    // of buttons.
    holder->setDefaultWidget(columns);
    menu->addAction(holder);
    menu->popup(globalAt);
}

// Brings the page to the front and centres it on the point. Returns the view that shows it, or
// null if neither this view nor a tab beside it does; it opens no page.
CCirView* CCirView::ShowFlag(int section, int page, QPoint where)
{
    CommitTextEdit(textEdit_);
    QTabWidget* tabs = nullptr;
    // Climbs through the parents to the nearest tab widget. A view that stands outside tabs can
    // still show its own page.
    for (QWidget* up = parentWidget(); up && !tabs; up = up->parentWidget())
        tabs = qobject_cast<QTabWidget*>(up);
    CCirView* shown = section == section_ && page == page_ ? this : nullptr;
    for (int i = 0; tabs && i < tabs->count() && !shown; ++i)
        if (auto* view = qobject_cast<CCirView*>(tabs->widget(i)); view && view->Section() == section &&
                                                                   view->PageIndex() == page)
            shown = view;
    if (!shown)
        return nullptr;
    if (tabs)
        tabs->setCurrentWidget(shown);
    shown->CenterOnPoint(where);
    shown->viewport()->update();
    return shown;
}

// The point is in circuit units and the scroll bars in pixels: x = 800 at zoom 2 is pixel 400, and
// in a window 500 wide the bar is set to 150.
void CCirView::CenterOnPoint(QPoint p)
{
    const QSize area = viewport()->size();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(p.x() / zoom_ - area.width() / 2.0)));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(p.y() / zoom_ - area.height() / 2.0)));
}

// Fills in the font the dialog starts with and returns whether there is a selection to change. The
// order is attribute, grid text, then the first object that has attributes.
bool CCirView::SelectionFont(FontSpec* font)
{
    font->SetDefault();
    if (!document_)
        return false;
    const std::vector<CAttrItem> attributes = SelectedAttributes();
    if (!attributes.empty()) {
        AttributeFontSpec(attributes[0].object->attributes[attributes[0].index], font);
        return true;
    }
    const CPageItems items = SelectedItems();
    if (!items.texts.empty()) {
        GridTextFontSpec(*items.texts[0], font);
        return true;
    }
    for (const CCirRecord* object : items.objects)
        if (!object->attributes.empty()) {
            AttributeFontSpec(object->attributes[0], font);
            return true;
        }
    // Objects without attributes leave the default font in place but still count as a selection.
    return !items.objects.empty();
}

void CCirView::OnChangeFont()
{
    FontSpec font;
    // False also covers the missing document, so document_ can be used below without a test.
    if (!SelectionFont(&font))
        return;
    if (!DoFontDialog(this, font))
        return;
    SetItemsFont(*document_, SelectedItems(), SelectedAttributes(), font);
    viewport()->update();
}

// Lets the user build a statement and adds it as a grid text near the top left of what is visible.
// Returns the new text, or null if the dialog was left, the statement is empty or nothing was
// added.
CCirText* CCirView::OnBuildCommand()
{
    if (!document_)
        return nullptr;
    CommitTextEdit(textEdit_);
    std::string statement;
    CBuildCommandDlg dialog(this, &statement);
    if (dialog.DoModal() != QDialog::Accepted || statement.empty())
        return nullptr;
    CTextSettings settings = NewPageGridTextSettings(*document_, section_, page_);
    settings.text = statement;
    QPoint at = Origin() + QPoint(24, 24);
    // A text bound to the grid must start on a grid point, so the position is turned into grid
    // steps and back into circuit units.
    if (settings.gridSnap)
        at = {PixelToGrid(at.x()) * kDocGridUnit, PixelToGrid(at.y()) * kDocGridUnit};
    const CAddTextsResult added =
        AddGridTexts(*document_, section_, page_, at.x(), at.y(), settings, CTextArray(), false, false, "Build Command");
    if (added.status != 0 || added.added.empty())
        return nullptr;
    // The new text becomes the whole selection, so the next command works on it alone.
    selection_ = {added.added.front()};
    attrSelection_.clear();
    viewport()->update();
    return added.added.front();
}
