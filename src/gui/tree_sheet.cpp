/*
 * Lets the user pick property pages from a tree and shows the picked one in a stacked area beside
 * it. AddPage collects pages and group captions, and OnInitDialog then has BuildTree make one item
 * per page, so pages_, groups_ and items_ share one index and pages must be added before that.
 * From then on the tree's current item drives everything: SetActivePage selects an item, the
 * change signal calls OnSelChanged, and that calls ShowPage. An empty items_ means the tree is not
 * built yet.
 */
#include "gui/tree_sheet.h"


#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The item data of a page's tree item: the page's index in the sheet (group items have none).
constexpr int kPageRole = Qt::UserRole;

} // namespace

CTreePropertySheet::CTreePropertySheet(const QString& title, WinPoint* savedPos, QWidget* parent, int* startPage)
    : CPageSheet(title, savedPos, parent, startPage, QDialogButtonBox::Help), title_(title)
{
    auto* body = new QHBoxLayout;
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("pageTree");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    // The width is not left to the layout; BuildTree sets it once the captions are known.
    tree_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The item under the mouse shows its page's prompt in the sheet's status bar.
    tree_->setMouseTracking(true);
    stack_ = new QStackedWidget(this);
    body->addWidget(tree_);
    body->addWidget(stack_, 1);
    Layout()->insertLayout(0, body);
}

CTreePropertySheet::~CTreePropertySheet() = default;

void CTreePropertySheet::AddPage(CPropertyPage2* page, const char* group)
{
    // The page waits hidden in the sheet until it is first selected; the page area is as large as
    // the largest page.
    page->setParent(this);
    page->hide();
    pages_.push_back(page);
    // A null group becomes an empty string, so BuildTree has a single test for pages at the root.
    groups_.push_back(group ? QString::fromUtf8(group) : QString());
    // The stack does not hold the page yet and cannot measure it, so the largest size is gathered
    // here: pages of 300x200 and 250x260 give 300x260.
    const QSize size = page->sizeHint().expandedTo(page->minimumSizeHint());
    stack_->setMinimumSize(stack_->minimumSize().expandedTo(size));
}

int CTreePropertySheet::GetPageCount() const
{
    return static_cast<int>(pages_.size());
}

CPropertyPage2* CTreePropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CTreePropertySheet::GetPageIndex(const CPropertyPage2* page) const
{
    const auto at = std::find(pages_.begin(), pages_.end(), page);
    return at == pages_.end() ? -1 : static_cast<int>(at - pages_.begin());
}

CPropertyPage2* CTreePropertySheet::GetActivePage() const
{
    return active_;
}

QWidget* CTreePropertySheet::PageArea() const
{
    return stack_;
}

bool CTreePropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // With the tree built, selecting the item is enough, since its change signal leads to
    // ShowPage. Before that the index is only left for OnInitDialog to pick up.
    if (!items_.empty()) {
        tree_->setCurrentItem(items_[static_cast<size_t>(index)]);
        return tree_->currentItem() == items_[static_cast<size_t>(index)];
    }
    if (!startPage_)
        return false;
    *startPage_ = index;
    return true;
}

bool CTreePropertySheet::SetActivePage(CPropertyPage2* page)
{
    // A page that is not in the sheet has index -1, which the range check refuses.
    return SetActivePage(GetPageIndex(page));
}

void CTreePropertySheet::BuildTree()
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        QTreeWidgetItem* parent = nullptr;
        if (!groups_[i].isEmpty()) {
            for (int top = 0; top < tree_->topLevelItemCount() && !parent; ++top) {
                QTreeWidgetItem* item = tree_->topLevelItem(top);
                // An item with page data is a page, so a root page with the same caption is not
                // taken for the group. The first spelling stays: "Models" followed by "models"
                // gives one group, "Models".
                if (!item->data(0, kPageRole).isValid() && item->text(0).compare(groups_[i], Qt::CaseInsensitive) == 0)
                    parent = item;
            }
            if (!parent)
                parent = new QTreeWidgetItem(tree_, QStringList(groups_[i]));
        }
        auto* item = parent ? new QTreeWidgetItem(parent, QStringList(pages_[i]->Caption()))
                            : new QTreeWidgetItem(tree_, QStringList(pages_[i]->Caption()));
        item->setData(0, kPageRole, static_cast<int>(i));
        item->setStatusTip(0, pages_[i]->statusTip());
        items_.push_back(item);
    }
    // The tree is as wide as its widest caption, group items opened.
    tree_->expandAll();
    tree_->resizeColumnToContents(0);
    // A column of 150 with a frame of 1 gives 160; a column of 100 would give 110 and is raised to
    // 120.
    tree_->setFixedWidth(std::max(120, tree_->columnWidth(0) + 2 * tree_->frameWidth() + 8));
    tree_->collapseAll();
}

void CTreePropertySheet::OnInitDialog()
{
    // The tree is built before the signal is connected, so adding items shows no page, and
    // connected before SetActivePage, so the first selection does.
    BuildTree();
    connect(tree_, &QTreeWidget::currentItemChanged, this, &CTreePropertySheet::OnSelChanged);
    if (!pages_.empty()) {
        int index = 0;
        if (startPage_) {
            if (*startPage_ < 0 || *startPage_ >= GetPageCount())
                *startPage_ = 0;
            index = *startPage_;
        }
        SetActivePage(index);
    }
    CDialog2::OnInitDialog();
}

void CTreePropertySheet::OnSelChanged()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    if (!item->data(0, kPageRole).isValid()) {
        // A group item shows the first page filed under it.
        if (item->childCount() == 0)
            return;
        item->setExpanded(true);
        // The group stays the tree's current item; just the page shown is its child's.
        item = item->child(0);
    }
    ShowPage(GetPage(item->data(0, kPageRole).toInt()));
}

void CTreePropertySheet::ShowPage(CPropertyPage2* page)
{
    if (!page)
        return;
    if (stack_->indexOf(page) < 0)
        stack_->addWidget(page);
    if (startPage_)
        *startPage_ = GetPageIndex(page);
    // Set before ActivatePage, so GetActivePage and HelpContext already answer for the new page
    // while it runs.
    active_ = page;
    stack_->setCurrentWidget(page);
    ActivatePage(page);
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    if (!title_.isEmpty())
        setWindowTitle(title_ + ":" + page->Caption());
}

int CTreePropertySheet::HelpContext() const
{
    const CPropertyPage2* page = active_;
    // Before a page is shown the start index decides; if that is out of range, GetPage gives null
    // and the sheet's own topic is used.
    if (!page && startPage_)
        page = GetPage(*startPage_);
    return page ? page->TemplateId() : TemplateId();
}
