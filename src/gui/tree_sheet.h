// A property sheet whose pages are chosen from a tree of captions on its left instead of tabs. The
// pages are ordinary CPropertyPage2 pages, filed at the tree's root or under a group item (pages
// added with the same group caption share one group item, matched without case). A page is built
// into the sheet when it is first selected; pages never selected take no part in OK, Apply or
// Cancel (the protocol of CPageSheet). The sheet is as large as the tree plus its largest page,
// has OK, Cancel, Apply (alive while a page is modified) and Help (the help topic of the shown
// page), writes the index of every page the user selects into the caller's start-page variable,
// and, with a title, shows "title:page caption" as its caption. The tree item under the mouse shows
// its page's prompt (the page's status tip) in the sheet's status bar, when it has one.
#pragma once
#include "gui/property_sheet.h"

#include <vector>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CTreePropertySheet : public CPageSheet {
    Q_OBJECT
public:
    // A sheet with its title (may be empty), saved point record (may be null), parent and the
    // caller's index of the page to show first (may be null; an index out of range opens the
    // first page and 0 is written back).
    CTreePropertySheet(const QString& title, WinPoint* savedPos, QWidget* parent, int* startPage);
    ~CTreePropertySheet() override;

    // Appends a page, under the group caption when it is neither null nor empty; the sheet owns the
    // page from then on (a page held as a member of a derived sheet goes with it, before the sheet
    // would delete it). Pages are added before the sheet is shown.
    void AddPage(CPropertyPage2* page, const char* group = nullptr);
    int GetPageCount() const override;
    CPropertyPage2* GetPage(int index) const override;
    // The page's index in the order of AddPage, -1 when it is not in the sheet.
    int GetPageIndex(const CPropertyPage2* page) const;
    // The page shown now (the first page under a selected group item), null before the sheet shows.
    CPropertyPage2* GetActivePage() const override;
    // Help opens the topic of the shown page, else of the page at the start index.
    int HelpContext() const override;
    // Selects the page's tree item when the tree is built; before that the index goes into the
    // start-page variable. False when the page is not in the sheet, or before the tree is built
    // without a start-page variable.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage2* page);

    // The tree of page captions and the area the pages are shown in.
    QTreeWidget* Tree() const { return tree_; }
    QWidget* PageArea() const;

protected:
    void OnInitDialog() override;

private:
    // The tree's selection changed: its page (a group's first page, the group expanded) is built
    // when it is new, shown and given the focus; the others are hidden.
    void OnSelChanged();
    void BuildTree();
    void ShowPage(CPropertyPage2* page);

    QString title_;
    QTreeWidget* tree_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<CPropertyPage2*> pages_;
    std::vector<QString> groups_;
    std::vector<QTreeWidgetItem*> items_;
    CPropertyPage2* active_ = nullptr;
};
