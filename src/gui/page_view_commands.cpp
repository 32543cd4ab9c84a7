// The commands of a schematic page view beside its mouse and keys: the right-click menu, Edit Item
// (Enter), the palette colours and Disable and Enable of the selection. What changes the circuit is
// the window-free circuit/selection_edits.h.
#include "gui/page_view.h"

#include "app/shortcut_table.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/in_place_edit.h"
#include "platform/draw_styles.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <functional>

namespace page_view_commands {

constexpr int kCmdFirstPaletteColor = 19800;   // 19800 + palette index, 64 of them
constexpr int kSwatchPixels = 12;

// The main menu's text of a command without its separator mark, with the tab and the shortcut of
// the command when it has one.
QString MenuText(int id)
{
    const CMainCommandRow* row = FindMainCommand(id);
    std::string text = row && row->text ? row->text : "";
    if (!text.empty() && text[0] == '-')
        text.erase(0, 1);
    if (const size_t tab = text.find('\t'); tab != std::string::npos)
        text.erase(tab);
    return QString::fromStdString(text + GetShortcutText(id, kHotKeyTab));
}

bool IsPaletteCommand(int id)
{
    return id >= kCmdFirstPaletteColor && id < kCmdFirstPaletteColor + kPaletteSize;
}

} // namespace page_view_commands

using namespace page_view_commands;

std::vector<CAttrItem> CCirView::SelectedAttributes()
{
    std::vector<CAttrItem> attributes;
    if (!document_)
        return attributes;
    for (CLinkNode* node = document_->circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section_ || object->page != page_)
            continue;
        for (size_t i = 0; i < object->attributes.size(); ++i)
            if (attrSelection_.count({object, i}))
                attributes.push_back({object, i});
    }
    return attributes;
}

void CCirView::SelectAttribute(const CAttrItem& attribute, bool add)
{
    const std::pair<const void*, size_t> key(attribute.object, attribute.index);
    if (!add) {
        selection_.clear();
        attrSelection_ = {key};
    } else if (!attrSelection_.erase(key)) {
        attrSelection_.insert(key);
    }
    viewport()->update();
}

size_t CCirView::SelectedCount()
{
    return SelectedItems().Count() + SelectedAttributes().size();
}

void CCirView::OnEditItem()
{
    if (!document_)
        return;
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

int CCirView::SetSelectionColor(uint32_t color)
{
    const CPageItems items = SelectedItems();
    const std::vector<CAttrItem> attributes = SelectedAttributes();
    if (!document_ || (items.Empty() && attributes.empty()))
        return 0;
    return SetItemsColor(*document_, items, attributes, color);
}

int CCirView::SetSelectionDisabled(bool disabled)
{
    const CPageItems items = SelectedItems();
    if (!document_ || items.Empty())
        return 0;
    bool changed = false;
    return SetItemsDisabled(*document_, items, disabled, &changed);
}

bool CCirView::HandlesCommand(int id) const
{
    return id == kCmdDisable || id == kCmdEnable || id == kCmdEditObject || IsPaletteCommand(id);
}

bool CCirView::IsCommandEnabled(int id)
{
    if (!document_ || !HandlesCommand(id))
        return false;
    if (id == kCmdDisable || id == kCmdEnable)
        return !SelectedItems().Empty() && !Dragging();
    return true;
}

void CCirView::RunCommand(int id)
{
    if (!IsCommandEnabled(id))
        return;
    if (id == kCmdDisable || id == kCmdEnable)
        SetSelectionDisabled(id == kCmdDisable);
    else if (id == kCmdEditObject)
        OnEditItem();
    else if (IsPaletteCommand(id))
        SetSelectionColor(PaletteColor(id - kCmdFirstPaletteColor));
}

QMenu* CCirView::ContextMenu() const
{
    return contextMenu_;
}

void CCirView::ShowContextMenu(QPoint panePoint)
{
    if (!document_)
        return;
    if (contextMenu_)
        contextMenu_->close();
    auto* menu = new QMenu(this);
    menu->setObjectName("schematicContextMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    contextMenu_ = menu;
    const bool selected = HasSelection();
    const size_t count = SelectedCount();
    struct Item {
        int id;   // 0: a separator
        std::function<void()> run;
        bool enabled;
    };
    const Item edits[] = {
        {kCmdUndo, [this] { document_->UndoRedoCommand(true); }, document_->UndoRecord() != nullptr && !Dragging()},
        {kCmdRedo, [this] { document_->UndoRedoCommand(false); }, document_->RedoRecord() != nullptr && !Dragging()},
        {0, {}, false},
        {kCmdCut, [this] { CutSelection(); }, selected},
        {kCmdCopy, [this] { CopySelection(); }, selected},
        {kCmdPaste, [this] { Paste(); }, PasteBufferHoldsItems()},
        {kCmdClear, [this] { ClearSelection(); }, selected},
        {0, {}, false},
        {kCmdSelectAll, [this] { SelectAll(); }, true},
        {0, {}, false},
    };
    // The commands act on the page through the view; a view let go by its window does nothing.
    const auto add = [this](QMenu& to, int id, const QString& text, std::function<void()> run, bool enabled) {
        QAction* action = to.addAction(text, this, [this, run] {
            if (document_)
                run();
        });
        action->setObjectName("command" + QString::number(id));
        action->setData(id);
        action->setEnabled(enabled);
        return action;
    };
    for (const Item& item : edits) {
        if (!item.id)
            menu->addSeparator();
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
        const int id = kCmdFirstPaletteColor + index;
        QAction* action = add(*colors, id, name, [this, id] { RunCommand(id); }, true);
        action->setIcon(QIcon(swatch));
    }
    // The circuit window's property sheet is not part of the program yet: the entry shows, greyed.
    QAction* properties = menu->addAction(MenuText(kCmdProperties));
    properties->setObjectName("command" + QString::number(kCmdProperties));
    properties->setEnabled(false);
    menu->popup(viewport()->mapToGlobal(panePoint));
}
