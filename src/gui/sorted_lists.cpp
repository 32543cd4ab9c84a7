/*
 * Routes additions and exact-text searches of a box either to its own store or straight to the Qt
 * control, depending on m_bSorted. A sorted fill has a fixed order: sorted mode goes on, the store
 * is emptied, pairs are added, and EndDeferredFill sorts them and makes the control's items, so
 * the control shows nothing new before that last step. CSortedFillScope ties the first and last
 * steps to a scope. Text searches end in FindExactFrom, and item data lies under Qt::UserRole in
 * both kinds of box. An index returned during a fill refers to the unsorted store and loses its
 * meaning once the store is sorted.
 */
#include "gui/sorted_lists.h"

#include "support/text_scan.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace sorted_lists {

QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

bool SameWithoutCase(const QString& a, const std::string& b)
{
    return a.compare(ToQ(b), Qt::CaseInsensitive) == 0;
}

// The exact-text search of list and combo boxes: from start + 1 to the end, then from 0 to start.
template <typename TextAt>
int FindExactFrom(int count, int start, const std::string& text, TextAt textAt)
{
    if (count <= 0)
        return -1;
    // With count 5 and start 2, first is 3 and the visits go 3, 4, 0, 1, 2, so a valid start is
    // compared last. With start 4, first is 5 and the modulo wraps it to 0. A start of -1 becomes
    // 0 by the addition; other values outside the box are replaced by 0.
    const int first = (start < -1 || start >= count) ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (SameWithoutCase(textAt(index), text))
            return index;
    }
    return -1;
}

int ListFindExact(const QListWidget& list, int start, const std::string& text)
{
    return FindExactFrom(list.count(), start, text, [&list](int i) { return list.item(i)->text(); });
}

int ComboFindExact(const QComboBox& combo, int start, const std::string& text)
{
    return FindExactFrom(combo.count(), start, text, [&combo](int i) { return combo.itemText(i); });
}

// A null item gives -1, while an item without data gives 0, because toInt of an empty QVariant is
// 0.
int ItemData(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

bool SeveralSelections(const QListWidget& list)
{
    const auto mode = list.selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

// Selects the row as a list of its kind does: several selections add it, one selection moves to it.
void SelectRow(QListWidget& list, int row)
{
    if (SeveralSelections(list)) {
        if (QListWidgetItem* item = list.item(row))
            item->setSelected(true);
        // NoUpdate moves the current row without touching the selection, so rows selected earlier
        // stay selected beside the new one.
        list.setCurrentRow(row, QItemSelectionModel::NoUpdate);
    } else {
        list.setCurrentRow(row);
    }
}

} // namespace sorted_lists

int CSortedStore::Add(const std::string& text, int data)
{
    m_items.emplace_back(text, data);
    return static_cast<int>(m_items.size()) - 1;
}

int CSortedStore::FindExact(int start, const std::string& text) const
{
    return sorted_lists::FindExactFrom(static_cast<int>(m_items.size()), start, text,
                         [this](int i) { return sorted_lists::ToQ(m_items[static_cast<size_t>(i)].first); });
}

// The comparison must stay strict (below 0, not 0 or below), as std::sort requires. The sort is
// not stable: pairs whose texts compare equal may end in any order, whatever order they were added
// in.
void CSortedStore::SortNatural()
{
    std::sort(m_items.begin(), m_items.end(),
              [](const auto& a, const auto& b) { return str_cmpnatural(a.first.c_str(), b.first.c_str()) < 0; });
}

int CListBoxSort::AddString(const std::string& text)
{
    return AddStringData(text, 0);
}

int CListBoxSort::AddStringData(const std::string& text, int data)
{
    return store_.m_bSorted ? store_.Add(text, data) : ListAddStringData(*this, text, data);
}

int CListBoxSort::FindStringExact(int start, const std::string& text) const
{
    // During a fill the new pairs exist in the store alone, so a search for a text just added has
    // to look there and not in the control.
    if (store_.m_bSorted)
        return store_.FindExact(start, text);
    return sorted_lists::ListFindExact(*this, start, text);
}

// In sorted mode the pair leaves the store and the row of the same index leaves the control, which
// relies on both being in the same order, as they are after a full fill.
int CListBoxSort::DeleteString(int index)
{
    if (store_.m_bSorted) {
        if (index < 0 || index >= static_cast<int>(store_.m_items.size()))
            return -1;
        store_.m_items.erase(store_.m_items.begin() + index);
    }
    if (index < 0 || index >= count())
        return -1;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete takeItem(index);
    return count();
}

void CListBoxSort::InitStorage(int count)
{
    if (store_.m_bSorted) {
        store_.m_items.clear();
        // A negative count is raised to 0 first; cast to size_t it would become a huge number and
        // reserve would throw.
        store_.m_items.reserve(static_cast<size_t>(std::max(count, 0)));
    }
}

// With keepIndex -1 the pairs are appended, so rows already in the control would stay in front of
// them and its order would no longer match the store; the result is the last row, or 0 for an
// empty store. With another keepIndex one row is inserted, its row is returned, and maxWidth stays
// 0.
int CListBoxSort::EndDeferredFill(int keepIndex, int* maxWidth)
{
    store_.m_bSorted = false;
    if (maxWidth)
        *maxWidth = 0;
    std::pair<std::string, int> kept;
    // The pair is copied before the sort, because keepIndex counts in the order of adding and the
    // sort moves the pairs.
    if (keepIndex != -1)
        kept = store_.m_items.at(static_cast<size_t>(keepIndex));
    store_.SortNatural();
    setUpdatesEnabled(false);
    int result = 0;
    if (keepIndex == -1) {
        const QFontMetrics metrics(font());
        for (const auto& [text, data] : store_.m_items) {
            result = ListAddStringData(*this, text, data);
            if (maxWidth)
                *maxWidth = std::max(*maxWidth, metrics.horizontalAdvance(sorted_lists::ToQ(text)) + 3);
        }
    } else {
        // The pair's place in the sorted store is its row, provided the control already holds the
        // other pairs in that order. With R2 and R10 shown and R3 added as index 2, the store
        // becomes R2, R3, R10 and R3 goes in at row 1. Among equal pairs the first is taken; they
        // look the same, so it makes no difference which.
        for (size_t i = 0; i < store_.m_items.size(); ++i) {
            if (store_.m_items[i].second == kept.second && store_.m_items[i].first == kept.first) {
                auto* item = new QListWidgetItem(sorted_lists::ToQ(kept.first));
                item->setData(Qt::UserRole, kept.second);
                insertItem(static_cast<int>(i), item);
                result = static_cast<int>(i);
                break;
            }
        }
    }
    setUpdatesEnabled(true);
    update();
    store_.m_bSorted = true;
    return result;
}

void CListBoxSort::ResetContent()
{
    clear();
    if (store_.m_bSorted)
        store_.m_items.clear();
}

void CComboBoxSort::ResetContent()
{
    clear();
    if (store_.m_bSorted)
        store_.m_items.clear();
}

int CComboBoxSort::AddString(const std::string& text)
{
    return AddStringData(text, 0);
}

int CComboBoxSort::AddStringData(const std::string& text, int data)
{
    return store_.m_bSorted ? store_.Add(text, data) : ComboAddStringData(*this, text, data);
}

int CComboBoxSort::FindStringExact(int start, const std::string& text) const
{
    if (store_.m_bSorted)
        return store_.FindExact(start, text);
    return sorted_lists::ComboFindExact(*this, start, text);
}

int CComboBoxSort::EndDeferredFill()
{
    store_.m_bSorted = false;
    store_.SortNatural();
    setUpdatesEnabled(false);
    // Qt can make the first item added to an empty combo box the current one and signal it. The
    // blocker holds such signals back until the method returns.
    const QSignalBlocker quiet(this);
    int result = 0;
    for (const auto& [text, data] : store_.m_items)
        result = ComboAddStringData(*this, text, data);
    setUpdatesEnabled(true);
    update();
    store_.m_bSorted = true;
    return result;
}

void CSortedFillScope::Begin(CListBoxSort& list)
{
    // A fill still open is finished first, so a scope serves one box at a time. Begin does not
    // empty the store: pairs left from an earlier fill would be put into the control again, so the
    // caller has to clear them.
    End();
    list_ = &list;
    list.SetSorted(true);
}

void CSortedFillScope::Begin(CComboBoxSort& combo)
{
    End();
    combo_ = &combo;
    combo.SetSorted(true);
}

// Rows are gathered in ascending order. In a list with one selection the current row can be
// unselected, so being current is not enough to count.
bool CListSelection::Collect(bool wantData)
{
    m_pItems.clear();
    const QListWidget& list = *m_pList;
    if (sorted_lists::SeveralSelections(list)) {
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->isSelected())
                m_pItems.push_back(row);
    } else if (list.currentRow() >= 0 && list.currentItem() && list.currentItem()->isSelected()) {
        m_pItems.push_back(list.currentRow());
    }
    // Each row number is replaced in place by its item's data, so m_pItems holds either rows or
    // data, never a mixture.
    if (wantData)
        for (int& item : m_pItems)
            item = sorted_lists::ItemData(list.item(item));
    return !m_pItems.empty();
}

// Begin leaves just one pointer set. Clearing both here makes a second End, such as the one in the
// destructor after an explicit call, do nothing, so the pairs are not added twice.
void CSortedFillScope::End()
{
    if (list_)
        list_->EndDeferredFill(-1, nullptr);
    else if (combo_)
        combo_->EndDeferredFill();
    list_ = nullptr;
    combo_ = nullptr;
}

// qobject_cast yields null for a plain list and for a null one. One pointer at most is set, and a
// null list leaves all four null, in which case the methods do nothing and those with a result
// return 0.
CListTarget::CListTarget(QListWidget* list)
{
    if (auto* sorted = qobject_cast<CListBoxSort*>(list))
        m_pListSort = sorted;
    else
        m_pList = list;
}

CListTarget::CListTarget(QComboBox* combo)
{
    if (auto* sorted = qobject_cast<CComboBoxSort*>(combo))
        m_pComboSort = sorted;
    else
        m_pCombo = combo;
}

CListTarget::~CListTarget()
{
    m_pList = nullptr;
    m_pCombo = nullptr;
    m_pListSort = nullptr;
    m_pComboSort = nullptr;
}

// A sorted box is asked through its own class, since adding straight to the widget would bypass
// the store.
int CListTarget::AddStringData(const std::string& text, int data)
{
    if (m_pListSort)
        return m_pListSort->AddStringData(text, data);
    if (m_pComboSort)
        return m_pComboSort->AddStringData(text, data);
    if (m_pList)
        return ListAddStringData(*m_pList, text, data);
    if (m_pCombo)
        return ComboAddStringData(*m_pCombo, text, data);
    return 0;
}

int CListTarget::FindStringExact(int start, const std::string& text) const
{
    if (m_pListSort)
        return m_pListSort->FindStringExact(start, text);
    if (m_pComboSort)
        return m_pComboSort->FindStringExact(start, text);
    if (m_pList)
        return sorted_lists::ListFindExact(*m_pList, start, text);
    if (m_pCombo)
        return sorted_lists::ComboFindExact(*m_pCombo, start, text);
    return 0;
}

void CListTarget::ResetContent()
{
    if (m_pListSort)
        m_pListSort->ResetContent();
    else if (m_pComboSort)
        m_pComboSort->ResetContent();
    else if (m_pList)
        m_pList->clear();
    else if (m_pCombo)
        m_pCombo->clear();
}

int CListTarget::GetCurData() const
{
    if (m_pListSort)
        return ListGetCurData(*m_pListSort);
    if (m_pComboSort)
        return ComboGetCurData(*m_pComboSort);
    if (m_pList)
        return ListGetCurData(*m_pList);
    if (m_pCombo)
        return ComboGetCurData(*m_pCombo);
    return 0;
}

int ComboAddStringData(QComboBox& combo, const std::string& text, int data)
{
    combo.addItem(sorted_lists::ToQ(text), data);
    return combo.count() - 1;
}

int ListAddStringData(QListWidget& list, const std::string& text, int data)
{
    // Giving the list as parent appends the item and makes the list its owner. The last row is the
    // new item's row as long as Qt's own sorting of the widget is off, which is its default.
    auto* item = new QListWidgetItem(sorted_lists::ToQ(text), &list);
    item->setData(Qt::UserRole, data);
    return list.count() - 1;
}

// The first match wins. An item added without data reads as 0, so a search for 0 finds it too.
int ComboFindData(const QComboBox& combo, int data)
{
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemData(i).toInt() == data)
            return i;
    }
    return -1;
}

int ComboSelectData(QComboBox& combo, int data)
{
    const int index = ComboFindData(combo, data);
    if (index >= 0)
        combo.setCurrentIndex(index);
    return index;
}

int ComboSelectDataOrClear(QComboBox& combo, int data)
{
    const int index = ComboFindData(combo, data);
    // A missing item gives index -1, which is the value Qt takes for no current item.
    combo.setCurrentIndex(index);
    return index;
}

int ComboGetCurData(const QComboBox& combo)
{
    return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt();
}

// A current item that is not selected counts as none, unlike in ListGetCurText, which looks at the
// current row alone.
int ListGetCurData(const QListWidget& list)
{
    const QListWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? sorted_lists::ItemData(item) : -1;
}

int ComboSelectStringExact(QComboBox& combo, const std::string& text)
{
    const int index = sorted_lists::ComboFindExact(combo, -1, text);
    if (index >= 0)
        combo.setCurrentIndex(index);
    return index;
}

// Passing the last result as start goes on to the next match and wraps at the end; a single match
// is found again, because start itself is compared last.
int ListSelectStringExactFrom(QListWidget& list, int start, const std::string& text)
{
    const int index = sorted_lists::ListFindExact(list, start, text);
    if (index >= 0)
        sorted_lists::SelectRow(list, index);
    return index;
}

int ListSelectStringExact(QListWidget& list, const std::string& text)
{
    return ListSelectStringExactFrom(list, -1, text);
}

int ListGetCurText(const QListWidget& list, std::string& text)
{
    const int index = list.currentRow();
    text = index >= 0 ? list.item(index)->text().toStdString() : std::string();
    return index;
}

void ComboFitDroppedWidth(QComboBox& combo)
{
    const QFontMetrics metrics(combo.font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(i)));
    const QStyle* style = combo.style();
    // Room is added for both frame edges, a vertical scroll bar and 2 spare pixels: a widest text
    // of 100 with a frame of 1 and a scroll bar of 16 gives 100 + 2 + 16 + 2 = 120.
    const int width = widest + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                      style->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    QAbstractItemView* view = combo.view();
    if (width > view->minimumWidth())
        view->setMinimumWidth(width);
}

// The box must be empty beforehand, since ComboGetNumber and ComboSetNumber work out the number
// from the item's position alone. The selection comes last because it needs the filled items.
void ComboFillNumbers(CNumberComboBox& combo, int n, int selected)
{
    if (combo.m_bHasDefault)
        combo.addItem("Default");
    for (int number = 1; number <= n; ++number)
        combo.addItem(QString::number(number));
    if (selected >= 0)
        ComboSetNumber(combo, selected);
}

int ComboGetNumber(const CNumberComboBox& combo)
{
    const int index = combo.currentIndex();
    if (index < 0)
        return -1;
    return combo.m_bHasDefault ? index : index + 1;
}

void ComboSetNumber(CNumberComboBox& combo, int n)
{
    if (n == -1) {
        combo.setCurrentIndex(-1);
        return;
    }
    // Number 3 is index 3 after "Default" and index 2 without it. Number 0 without "Default" gives
    // -1, which is out of range and so becomes the first item rather than clearing the selection.
    const int index = combo.m_bHasDefault ? n : n - 1;
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : 0);
}
