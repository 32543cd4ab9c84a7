// List and combo boxes whose names appear in natural order (R2 before R10): in sorted mode a box
// keeps its own store of {text, data} pairs, which a fill adds to and which is sorted by the natural
// comparison and put into the control in one batch with redrawing off; after the fill the store
// mirrors the control. CListTarget lets fill code be written once for plain and sorted boxes, and
// the small functions below select items by their data or text.
#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QString>

#include <string>
#include <utility>
#include <vector>

// The program's list box: a list widget whose items carry a 32-bit item data (Qt::UserRole).
class CListBox2 : public QListWidget {
    Q_OBJECT
public:
    explicit CListBox2(QWidget* parent = nullptr) : QListWidget(parent) {}
};

class CComboBox2 : public QComboBox {
    Q_OBJECT
public:
    explicit CComboBox2(QWidget* parent = nullptr) : QComboBox(parent) {}
};

using CSortedItems = std::vector<std::pair<std::string, int>>;

// The item store of a sorted box: in sorted mode additions go into it, and a fill sorts it and puts
// it into the control; afterwards it mirrors the control.
struct CSortedStore {
    bool m_bSorted = false;
    CSortedItems m_items;

    // The store's index of the new pair.
    int Add(const std::string& text, int data);
    // Without case, from start + 1 to the end and then from 0 to start; -1 when none.
    int FindExact(int start, const std::string& text) const;
    // Sorts the texts in natural order.
    void SortNatural();
};

class CListBoxSort : public CListBox2 {
    Q_OBJECT
public:
    explicit CListBoxSort(QWidget* parent = nullptr) : CListBox2(parent) {}

    // In sorted mode these work on the store and return the store's index; otherwise on the control.
    int AddString(const std::string& text);
    int AddStringData(const std::string& text, int data);
    int FindStringExact(int start, const std::string& text) const;
    // -1 for an index outside the store (the control is left alone), else the control's count.
    int DeleteString(int index);
    // Empties the store (sorted mode); fill code calls it first.
    void InitStorage(int count);
    // keepIndex -1: sorts the store and fills the (empty) control with it; else inserts the store's
    // item keepIndex at its sorted place in the filled control. maxWidth receives the widest text
    // in the box's font plus 3 pixels for a full fill. The box stays in sorted mode.
    int EndDeferredFill(int keepIndex, int* maxWidth);
    // Empties the control and, in sorted mode, the store.
    void ResetContent();

    bool IsSorted() const { return store_.m_bSorted; }
    void SetSorted(bool sorted) { store_.m_bSorted = sorted; }
    const CSortedItems& Items() const { return store_.m_items; }

private:
    CSortedStore store_;
};

class CComboBoxSort : public CComboBox2 {
    Q_OBJECT
public:
    explicit CComboBoxSort(QWidget* parent = nullptr) : CComboBox2(parent) {}

    int AddString(const std::string& text);
    int AddStringData(const std::string& text, int data);
    int FindStringExact(int start, const std::string& text) const;
    // Sorts the store and adds it to the control; the box stays in sorted mode.
    int EndDeferredFill();
    void ResetContent();

    bool IsSorted() const { return store_.m_bSorted; }
    void SetSorted(bool sorted) { store_.m_bSorted = sorted; }
    const CSortedItems& Items() const { return store_.m_items; }

private:
    CSortedStore store_;
};

// The selected items of a list box: with several selections every selected row, otherwise the
// current one; by index or, with wantData, by item data.
class CListSelection {
public:
    explicit CListSelection(const QListWidget& list) : m_pList(&list) {}
    // Takes the selection anew (the previous one is dropped); false when nothing is selected.
    bool Collect(bool wantData);
    int Count() const { return static_cast<int>(m_pItems.size()); }
    const std::vector<int>& Items() const { return m_pItems; }

private:
    std::vector<int> m_pItems;
    const QListWidget* m_pList;
};

// A sorted list box that carries the selection of its own items.
class CListBoxSortSel : public CListBoxSort {
    Q_OBJECT
public:
    explicit CListBoxSortSel(QWidget* parent = nullptr) : CListBoxSort(parent), m_selection(*this) {}
    CListSelection m_selection;
};

// Brackets a sorted fill: Begin puts the box in sorted mode, End (also when the scope is left by an
// exception) sorts and fills the control.
class CSortedFillScope {
public:
    CSortedFillScope() = default;
    explicit CSortedFillScope(CListBoxSort& list) { Begin(list); }
    explicit CSortedFillScope(CComboBoxSort& combo) { Begin(combo); }
    ~CSortedFillScope() { End(); }
    CSortedFillScope(const CSortedFillScope&) = delete;
    CSortedFillScope& operator=(const CSortedFillScope&) = delete;

    void Begin(CListBoxSort& list);
    void Begin(CComboBoxSort& combo);
    void End();

private:
    CComboBoxSort* combo_ = nullptr;
    CListBoxSort* list_ = nullptr;
};

// Fill code for any box kind; the preference when several are set is sorted list, sorted combo,
// plain list, plain combo. The boxes are not owned.
class CListTarget {
public:
    CListTarget() = default;
    explicit CListTarget(QListWidget* list);
    explicit CListTarget(QComboBox* combo);
    virtual ~CListTarget();

    void AddString(const std::string& text) { AddStringData(text, 0); }
    int AddStringData(const std::string& text, int data);
    int FindStringExact(int start, const std::string& text) const;
    void ResetContent();
    int GetCurData() const;

    QListWidget* m_pList = nullptr;
    QComboBox* m_pCombo = nullptr;
    CListBoxSort* m_pListSort = nullptr;
    CComboBoxSort* m_pComboSort = nullptr;
};

// Item data of plain controls.
int ComboAddStringData(QComboBox& combo, const std::string& text, int data);
int ListAddStringData(QListWidget& list, const std::string& text, int data);
int ComboFindData(const QComboBox& combo, int data);
// Selects the item of the data and returns its index; -1 and no change when missing.
int ComboSelectData(QComboBox& combo, int data);
// As above, but a missing item clears the selection.
int ComboSelectDataOrClear(QComboBox& combo, int data);
int ComboGetCurData(const QComboBox& combo);
int ListGetCurData(const QListWidget& list);
// The exact text (without case); a list with several selections adds the match. -1 when none.
int ComboSelectStringExact(QComboBox& combo, const std::string& text);
int ListSelectStringExact(QListWidget& list, const std::string& text);
int ListSelectStringExactFrom(QListWidget& list, int start, const std::string& text);
// The current item's text (empty for none); returns its index.
int ListGetCurText(const QListWidget& list, std::string& text);
// Widens the drop-down list to the widest item; never narrows it.
void ComboFitDroppedWidth(QComboBox& combo);

// A combo box of the numbers 1 to n, optionally preceded by "Default" (number 0).
class CNumberComboBox : public CComboBox2 {
    Q_OBJECT
public:
    explicit CNumberComboBox(bool hasDefault, QWidget* parent = nullptr)
        : CComboBox2(parent), m_bHasDefault(hasDefault)
    {
    }
    bool m_bHasDefault;
};

// Fills "Default" (when the box has it) and "1" to "n"; selects number selected when it is 0 or
// more, the first item when that number is not listed.
void ComboFillNumbers(CNumberComboBox& combo, int n, int selected);
// -1 when nothing is selected; "Default" reads 0.
int ComboGetNumber(const CNumberComboBox& combo);
// -1 clears the selection; a number not listed selects the first item.
void ComboSetNumber(CNumberComboBox& combo, int n);
