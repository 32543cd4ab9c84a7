/*
 * Rebuilds the library part of a menu each time the menu is about to open, and fills a submenu
 * when that submenu first opens. One id counter runs through the top level and the submenus opened
 * later, and two maps lead back from an id to its definition and from a submenu to its group.
 * Hovering over a part shows the preview in the window of the menu's parent; choosing one closes
 * the preview before placing starts.
 */
#include "gui/component_menu.h"

#include "app/component_menu_items.h"
#include "app/component_placing.h"
#include "gui/comp_preview.h"

#include <QAction>
#include <QMenu>


// This object is the menu's child and is deleted with it, which is why a plain reference to the
// menu is enough.
CComponentMenu::CComponentMenu(QMenu& menu, std::function<bool()> canPlace, std::function<void()> place)
    : QObject(&menu), menu_(menu), canPlace_(std::move(canPlace)), place_(std::move(place))
{
    connect(&menu_, &QMenu::aboutToShow, this, &CComponentMenu::Build);
    // The preview shows the highlighted part until the menu closes.
    connect(&menu_, &QMenu::aboutToHide, this, [this] { ShowCompPreview(nullptr, PreviewParent()); });
}

QWidget* CComponentMenu::PreviewParent() const
{
    return menu_.parentWidget() ? menu_.parentWidget()->window() : nullptr;
}

void CComponentMenu::Build()
{
    // A submenu's item belongs to the submenu: deleting the submenu removes it.
    for (QObject* item : built_)
        delete item;
    built_.clear();
    definitions_.clear();
    groups_.clear();
    nextId_ = kFirstComponentMenuId;
    // Read after the items of the last opening are deleted, so it is the first of the menu's
    // lasting items. Taken earlier it could point to an action that is gone.
    QAction* before = menu_.actions().isEmpty() ? nullptr : menu_.actions().front();
    const std::vector<CComponentMenuItem> items = ComponentMenuTopItems(&nextId_);
    Fill(menu_, before, items, true);
    if (!items.empty())
        built_.push_back(menu_.insertSeparator(before));
    AddRecentItems();
}

void CComponentMenu::AddRecentItems()
{
    const std::vector<CRecentComponentItem> recent = RecentComponentItems();
    if (recent.empty())
        return;
    QAction* separator = menu_.addSeparator();
    separator->setData(kRecentComponentSeparator);
    built_.push_back(separator);
    for (const CRecentComponentItem& item : recent) {
        QAction* action = menu_.addAction(QString::fromStdString(item.text));
        action->setData(item.command);
        // The handlers keep the index and not a definition pointer, so each hover or choice looks
        // the part up again.
        const int index = item.command - kFirstRecentComponentCommand;
        std::string prompt;
        RecentComponentDefinition(index, &prompt);
        action->setStatusTip(QString::fromStdString(prompt));
        // While it is highlighted the preview shows the part; a name found nowhere shows none.
        connect(action, &QAction::hovered, this,
                [this, index] { ShowCompPreview(RecentComponentDefinition(index, nullptr), PreviewParent()); });
        // A name no library holds any more stays listed and does nothing.
        connect(action, &QAction::triggered, this, [this, index] {
            ShowCompPreview(nullptr, PreviewParent());
            if (ChooseRecentComponent(index))
                place_();
        });
        built_.push_back(action);
    }
}

void CComponentMenu::Fill(QMenu& menu, QAction* before, const std::vector<CComponentMenuItem>& items, bool top)
{
    const bool placing = canPlace_();
    bool groups = false, separated = false;
    for (const CComponentMenuItem& item : items) {
        if (item.group) {
            auto* submenu = new QMenu(QString::fromStdString(item.text), &menu);
            menu.insertMenu(before, submenu);
            groups_[submenu] = {item.library, item.group};
            // Items of a submenu are its children and go with it; listing them in built_ too would
            // delete them twice.
            if (top)
                built_.push_back(submenu);
            // A copy, because the handler runs when the submenu opens, and the vector being walked
            // here is gone by then.
            const CComponentMenuItem group = item;
            // Filled the first time it opens after the menu above it was built.
            connect(submenu, &QMenu::aboutToShow, this, [this, submenu, group] {
                if (submenu->isEmpty())
                    Fill(*submenu, nullptr, ComponentGroupItems(*group.library, *group.group, &nextId_), false);
            });
            groups = true;
            continue;
        }
        // Put in at the first definition after a group: groups A and B and then part C give A, B,
        // separator, C. A level with one sort alone gets none.
        if (groups && !separated) {
            QAction* separator = menu.insertSeparator(before);
            if (top)
                built_.push_back(separator);
            separated = true;
        }
        auto* action = new QAction(QString::fromStdString(item.text), &menu);
        action->setData(item.id);
        action->setStatusTip(QString::fromStdString(item.prompt));
        action->setEnabled(placing && !item.grayed);
        const CCompDef* definition = item.definition;
        connect(action, &QAction::triggered, this, [this, definition] {
            ShowCompPreview(nullptr, PreviewParent());
            ChoosePlacementPart(definition);
            place_();
        });
        connect(action, &QAction::hovered, this, [this, definition] { ShowCompPreview(definition, PreviewParent()); });
        menu.insertAction(before, action);
        if (top)
            built_.push_back(action);
        definitions_[item.id] = item.definition;
    }
}

const CCompDef* CComponentMenu::DefinitionOf(int id) const
{
    const auto found = definitions_.find(id);
    return found == definitions_.end() ? nullptr : found->second;
}

QAction* CComponentMenu::ItemToward(const QMenu& menu, const CCompDef& definition) const
{
    // A submenu is judged by its group and not by its items, so the way to a definition is found
    // even through a submenu that has not been opened yet.
    for (QAction* action : menu.actions()) {
        if (QMenu* submenu = action->menu()) {
            const auto group = groups_.find(submenu);
            if (group != groups_.end() &&
                ComponentGroupHolds(*group->second.library, *group->second.group, definition))
                return action;
            continue;
        }
        if (action->data().isValid() && DefinitionOf(action->data().toInt()) == &definition)
            return action;
    }
    return nullptr;
}
