// The Component menu's library part, built while the menu opens: the groups and definitions of the
// loaded component libraries (app/component_menu_items.h) above "Find Component...", each group a
// submenu that is filled when it opens (one level at a time), a separator between a level's groups
// and its definitions. Every definition item has its placement id from 25000 on and the
// component's display name as its prompt; choosing one makes it the current part and starts
// placing it (the items are enabled while a schematic window is on top). The recent components follow at the menu's end ("&1 RESISTOR", ...), rebuilt at
// every opening; choosing one places it again. While a definition item or a recent component is
// highlighted the component preview (gui/comp_preview.h) shows its shape and the status bar its
// display name.
#pragma once
#include <QObject>

#include <functional>
#include <map>
#include <vector>

class CCompLibFile;
struct CCompDef;
struct CCompGroup;
struct CComponentMenuItem;
class QAction;
class QMenu;
class QWidget;

class CComponentMenu : public QObject {
    Q_OBJECT
public:
    // menu: the frame's "&Component" menu; the library items go above its first item. canPlace
    // tells whether a schematic window is on top; place starts placing the current part there.
    CComponentMenu(QMenu& menu, std::function<bool()> canPlace, std::function<void()> place);

    // The top level again: the submenus of the last opening are destroyed and the ids start from
    // 25000 again.
    void Build();
    // The definition of a menu id; null for an id no item holds.
    const CCompDef* DefinitionOf(int id) const;
    // The frame's "&Component" menu.
    QMenu& Menu() const { return menu_; }
    // The item of the menu (the Component menu or one of its group submenus, once it is built)
    // that leads to the definition: the submenu of a group that holds it, or its own item; null
    // when the menu has neither.
    QAction* ItemToward(const QMenu& menu, const CCompDef& definition) const;

private:
    // Puts the items into the menu before the action (null: at its end); with top, Build keeps them
    // to remove them at the next opening.
    void Fill(QMenu& menu, QAction* before, const std::vector<CComponentMenuItem>& items, bool top);
    // The recent components at the menu's end, with the separator before them.
    void AddRecentItems();
    // The window the component preview stands in while an item is highlighted: the frame's.
    QWidget* PreviewParent() const;

    QMenu& menu_;
    std::function<bool()> canPlace_;
    std::function<void()> place_;
    std::vector<QObject*> built_;   // the items and submenus Build put into the menu
    std::map<int, const CCompDef*> definitions_;
    // The group each submenu lists, with its library.
    struct CGroupOfMenu {
        const CCompLibFile* library;
        const CCompGroup* group;
    };
    std::map<const QMenu*, CGroupOfMenu> groups_;
    int nextId_ = 0;
};
