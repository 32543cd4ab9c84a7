/*
 * Connects the search controls to a shared search record, shared histories and the schematic frame
 * in front. User input on the scope, text and whole-word controls ends in UpdateMatchCount, which
 * copies them into that record and counts; a search then picks a match, and ShowFindMatch brings
 * up its page and selects it. The dialog keeps no pointer to a document: each action asks Window()
 * again, so it follows the user from one schematic to the next. While filling_ is set, the text,
 * scope and whole-word handlers stay silent, so code that sets it must refresh the list and count
 * itself.
 */
#include "gui/schematic_find_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_find.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/sorted_lists.h"
#include "support/recent_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace schematic_find_dialog {

// Set at the end of the constructor and cleared by OnCancel or the destructor.
// RunSchematicFindCommand raises this instance rather than making a second one.
CSchematicFindDlg* g_dialog = nullptr;

struct ScopeRow {
    int id;
    const char* label;
};
// The order here is the order of the radios on screen. An id must be unique and not 0: Scope()
// finds a radio by it, and UpdateEnabled takes 0 as "no id".
constexpr ScopeRow kScopes[] = {{kFindScopePartName, "Part Name"},         {kFindScopeNodeName, "Node Name"},
                                {kFindScopeAttribute, "Attribute Text"},   {kFindScopeComponentType, "Component Type"},
                                {kFindScopeGridText, "Grid Text"},         {kFindScopeAll, "All"}};

// The Left and Right keys in the match list choose the value under the cursor.
class CMatchList : public CListBox2 {
public:
    using CListBox2::CListBox2;
    // May stay empty; the key handler tests it before the call.
    std::function<void()> chosen;

protected:
    // Left and Right are swallowed even with no callback set. The other keys go to the base class,
    // so moving the cursor with Up and Down does not start a search.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            if (chosen)
                chosen();
            return;
        }
        CListBox2::keyPressEvent(event);
    }
};

QComboBox* MakeCombo(QWidget* parent, const char* name)
{
    auto* combo = new CComboBox2(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text must not enter the drop-down by itself, since its entries come from the recent
    // lists through FillCombos.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(200);
    return combo;
}

// The view of the window that shows the page; null when it shows none.
CCirView* ViewOfPage(CCirFrame& window, int section, int page, int* tab)
{
    QTabWidget& pages = window.Pages();
    // Tabs of another widget type fail the cast and are passed over. The tab index is written only
    // on success, so the caller must give it a start value.
    for (int i = 0; i < pages.count(); ++i)
        if (auto* view = qobject_cast<CCirView*>(pages.widget(i)); view && view->Section() == section &&
                                                                     view->PageIndex() == page) {
            *tab = i;
            return view;
        }
    return nullptr;
}

} // namespace schematic_find_dialog

using namespace schematic_find_dialog;

CSchematicFindDlg* SchematicFindDialog()
{
    // Null as soon as OnCancel has run, although the object itself lives on until its deferred
    // deletion.
    return g_dialog;
}

CSchematicFindDlg::CSchematicFindDlg(QWidget* parent)
    : CDialog2(kSchematicFindTemplate, DialogPositionPoint("SchematicFind"), parent)
{
    setObjectName("schematicFindDialog");
    setWindowTitle("Find");
    auto* scopes = new QGroupBox("Search On", this);
    auto* scopeColumn = new QVBoxLayout(scopes);
    for (const ScopeRow& row : kScopes) {
        auto* radio = new QRadioButton(row.label, scopes);
        radio->setObjectName(QString("scope%1").arg(row.id));
        // UpdateEnabled goes by this property; a widget without it reads as 0 and is left alone
        // there.
        radio->setProperty("controlId", row.id);
        scopeColumn->addWidget(radio);
        // A change of scope toggles two radios, the old one off and the new one on; testing "on"
        // makes OnScopeChange run once per change.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !filling_)
                OnScopeChange();
        });
    }
    auto* previous = new QGroupBox("Previous", this);
    search_ = MakeCombo(previous, "searchText");
    (new QVBoxLayout(previous))->addWidget(search_);
    auto* current = new QGroupBox("Current", this);
    auto* list = new CMatchList(current);
    list->chosen = [this] { OnMatchListSelect(); };
    list_ = list;
    list_->setObjectName("matchList");
    // The list sorts itself, so the order in which FillMatchList adds values does not matter.
    list_->setSortingEnabled(true);
    (new QVBoxLayout(current))->addWidget(list_);
    wholeWord_ = new QCheckBox("Whole Word", this);
    wholeWord_->setObjectName("wholeWord");
    replace_ = MakeCombo(this, "replaceText");
    count_ = new QLabel(this);
    count_->setObjectName("matchCount");

    auto* left = new QVBoxLayout;
    left->addWidget(previous);
    left->addWidget(current, 1);
    left->addWidget(wholeWord_);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(new QLabel("Replace With:", this));
    replaceRow->addWidget(replace_, 1);
    left->addLayout(replaceRow);
    left->addWidget(count_);

    struct ButtonRow {
        int id;
        const char* text;
    };
    static constexpr ButtonRow kButtons[] = {{kSchematicFindNext, "Find Next"},    {kSchematicFindReplace, "Replace"},
                                             {kSchematicFindReplaceAll, "Replace &All"}, {kSchematicFindClose, "&Close"},
                                             {kSchematicFindHelp, "&Help..."}};
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(scopes);
    for (const ButtonRow& row : kButtons) {
        auto* button = new QPushButton(row.text, this);
        button->setObjectName(QString("findButton%1").arg(row.id));
        button->setProperty("controlId", row.id);
        // Qt makes dialog buttons auto-default, and a focused one would then take over Enter.
        // Turning that off leaves Find Next as the one button Enter presses from the fields.
        button->setAutoDefault(false);
        button->setDefault(row.id == kSchematicFindNext);
        buttons->addWidget(button);
        // A copy for the lambda, which runs long after the loop variable is gone.
        const int id = row.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case kSchematicFindNext: RunSearch(false, false, true); break;
            case kSchematicFindReplace: OnReplace(); break;
            case kSchematicFindReplaceAll: RunSearch(true, true, true); break;
            case kSchematicFindClose: OnCancel(); break;
            default: OnHelp(); break;
            }
        });
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The count follows each keystroke, but not the edits made by FillCombos or by a selection,
    // which set filling_ first.
    connect(search_, &QComboBox::editTextChanged, this, [this] {
        if (!filling_)
            UpdateMatchCount();
    });
    // The activated signal comes from a choice by the user and not from code that changes the
    // combo, so it needs no filling_ test.
    connect(search_, &QComboBox::activated, this, [this](int index) { OnHistorySelect(index); });
    connect(wholeWord_, &QCheckBox::toggled, this, [this] {
        if (!filling_)
            UpdateMatchCount();
    });
    // Mouse clicks arrive here; the Left and Right keys reach the same handler through the list's
    // callback.
    connect(list_, &QListWidget::itemClicked, this, [this] { OnMatchListSelect(); });
    g_dialog = this;
}

CSchematicFindDlg::~CSchematicFindDlg()
{
    // The test matters because deletion is deferred: after OnCancel a new dialog may already be
    // registered, and the old one must not clear it. It also covers a dialog destroyed with its
    // parent without OnCancel.
    if (g_dialog == this)
        g_dialog = nullptr;
}

QRadioButton* CSchematicFindDlg::Scope(int id) const
{
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        if (radio->property("controlId").toInt() == id)
            return radio;
    // CurrentScope and OnHistorySelect use the result of this lookup without a null test, so they
    // depend on a radio for the id they ask for.
    return nullptr;
}

QPushButton* CSchematicFindDlg::Button(int id) const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->property("controlId").toInt() == id)
            return button;
    return nullptr;
}

int CSchematicFindDlg::CurrentScope() const
{
    for (const ScopeRow& row : kScopes)
        if (Scope(row.id)->isChecked())
            return row.id;
    // Reached while no radio is checked yet, as before OnInitDialog has chosen one.
    return kFindScopeAll;
}

CCirFrame* CSchematicFindDlg::Window() const
{
    // Three cases give null: a parent that is not the main frame, a frame in front that is not a
    // circuit frame, and a circuit frame without a document.
    auto* frame = qobject_cast<CMainFrameWindow*>(parentWidget());
    auto* window = frame ? dynamic_cast<CCirFrame*>(frame->TopCircuitFrame()) : nullptr;
    return window && window->HasDocument() ? window : nullptr;
}

void CSchematicFindDlg::OnInitDialog()
{
    filling_ = true;
    const CSchematicSearch& search = SchematicSearch();
    // The box has to take the shared value before the first UpdateMatchCount, which writes the box
    // back into the shared record.
    wholeWord_->setChecked(search.wholeWord);
    FillCombos();
    filling_ = false;
    const CRecentList& history = SchematicSearchHistory();
    if (history.count > 0 && history.names[0]) {
        // Restores the scope and text of the first history entry together and shows a match for
        // it, so the list and count need no separate filling here.
        OnHistorySelect(0);
    } else {
        filling_ = true;
        Scope(kFindScopeAll)->setChecked(true);
        filling_ = false;
        // Forced, so the list is filled whatever filledScope_ holds at the start.
        FillMatchList(true);
        UpdateMatchCount();
    }
    search_->lineEdit()->selectAll();
    search_->setFocus();
    // Runs after a scope has been set, because the replace controls depend on CurrentScope().
    UpdateEnabled();
    CDialog2::OnInitDialog();
}

void CSchematicFindDlg::FillCombos()
{
    // The old value is saved because this is called both with the flag set, from OnInitDialog, and
    // with it clear, from RunSearch. Clearing it blindly would end the caller's quiet period.
    const bool filling = filling_;
    filling_ = true;
    // Clearing an editable combo also loses its edit text, so both texts are read first and put
    // back after the refill.
    const QString text = search_->currentText();
    const QString replacement = replace_->currentText();
    auto fill = [](QComboBox& combo, const CRecentList& history) {
        combo.clear();
        for (int i = 0; i < history.count; ++i)
            if (history.names[i])
                combo.addItem(QString::fromStdString(history.names[i]));
    };
    fill(*search_, SchematicSearchHistory());
    fill(*replace_, SchematicReplaceHistory());
    search_->setEditText(text);
    replace_->setEditText(replacement);
    filling_ = filling;
}

void CSchematicFindDlg::UpdateMatchCount()
{
    // The record is filled even with no window in front, because Repeat Last Find reads it later,
    // also after the dialog has closed. It must be complete before the count, which is given
    // nothing but the document.
    CSchematicSearch& search = SchematicSearch();
    search.text = search_->currentText().toStdString();
    search.scope = CurrentScope();
    search.wholeWord = wholeWord_->isChecked();
    int count = 0;
    if (CCirFrame* window = Window()) {
        count = CountSchematicMatches(window->CircuitDocument());
    }
    count_->setText(QString::fromStdString(MatchCountText(count)));
}

void CSchematicFindDlg::FillMatchList(bool force)
{
    const int scope = CurrentScope();
    CCirFrame* window = Window();
    // With the same scope the list is kept unless forced; Replace All forces it because the values
    // themselves have changed. Without a window filledScope_ stays as it was, so a later call
    // tries again.
    if (!window || (!force && scope == filledScope_))
        return;
    filledScope_ = scope;
    list_->clear();
    for (const auto& [value, tag] : SchematicMatchList(window->CircuitDocument(), scope)) {
        auto* item = new QListWidgetItem(QString::fromStdString(value), list_);
        // The tag is handed to FindInSchematic as the scope when the value is chosen, so under All
        // a value is looked for with its own tag and not with the radio's scope.
        item->setData(Qt::UserRole, tag);
    }
}

void CSchematicFindDlg::OnHistorySelect(int index)
{
    const CRecentList& history = SchematicSearchHistory();
    if (index < 0 || index >= history.count || !history.names[index])
        return;
    filling_ = true;
    Scope(ScopeOfLetter(history.values[index]))->setChecked(true);
    filling_ = false;
    // Called by hand because the radio's handler was silenced, and because nothing toggles when
    // that scope was already checked. It counts with the old text still in the field, hence the
    // second count once the new text is in.
    OnScopeChange();
    filling_ = true;
    search_->setEditText(QString::fromStdString(history.names[index]));
    filling_ = false;
    UpdateMatchCount();
    if (CCirFrame* window = Window())
        ShowFindMatch(*window, FindInSchematic(window->CircuitDocument(), history.names[index], CurrentScope(), true,
                                               wholeWord_->isChecked()));
}

void CSchematicFindDlg::OnMatchListSelect()
{
    QListWidgetItem* item = list_->currentItem();
    CCirFrame* window = Window();
    if (!item || !window)
        return;
    filling_ = true;
    search_->setEditText(item->text());
    filling_ = false;
    UpdateMatchCount();
    // Searches with the item's own tag and with whole word on, whatever the box says, since a list
    // entry is a complete value. The count just before still goes by the radio and the box.
    ShowFindMatch(*window, FindInSchematic(window->CircuitDocument(), item->text().toStdString(),
                                           item->data(Qt::UserRole).toInt(), true, true));
}

void CSchematicFindDlg::OnScopeChange()
{
    FillMatchList(false);
    // A component type can be searched for but not replaced, so the field and both replace buttons
    // go off together.
    const bool replaceable = CurrentScope() != kFindScopeComponentType;
    replace_->setEnabled(replaceable);
    Button(kSchematicFindReplace)->setEnabled(replaceable);
    Button(kSchematicFindReplaceAll)->setEnabled(replaceable);
    UpdateMatchCount();
}

// Find Next passes (false, false, true), Replace All (true, true, true), and Replace (true, false,
// x), where x is false after a successful replacement. A call with no window does nothing and
// records nothing.
void CSchematicFindDlg::RunSearch(bool recordReplacement, bool replaceAll, bool report)
{
    CCirFrame* window = Window();
    if (!window)
        return;
    const std::string replacement = replace_->currentText().toStdString();
    if (recordReplacement) {
        SchematicReplaceHistory().Add(replacement.c_str(), 0, nullptr);
        FillCombos();
    }
    const std::string text = search_->currentText().toStdString();
    const int scope = CurrentScope();
    const bool wholeWord = wholeWord_->isChecked();
    // Empty search text is kept out of the history, while an empty replacement is passed on above,
    // since replacing with nothing is a real request.
    if (!text.empty()) {
        SchematicSearchHistory().Add(text.c_str(), ScopeLetter(scope), nullptr);
        FillCombos();
    }
    CCTDoc& doc = window->CircuitDocument();
    if (replaceAll) {
        // Replace first, then repaint, count and refill: the count and the list both read the
        // changed circuit.
        ReplaceAllInSchematic(doc, text, scope, wholeWord, replacement);
        window->update();
        UpdateMatchCount();
        FillMatchList(true);
    } else {
        // "report" goes in inverted: Find Next gives false here, as Repeat Last Find does, while
        // Replace gives true after it has changed the selected item.
        ShowFindMatch(*window, FindInSchematic(doc, text, scope, !report, wholeWord));
        if (recordReplacement)
            UpdateMatchCount();
    }
    // Showing a match activates the schematic's subwindow, so the dialog takes the focus back for
    // the next key.
    activateWindow();
}

void CSchematicFindDlg::OnReplace()
{
    CCirFrame* window = Window();
    auto* view = window ? qobject_cast<CCirView*>(window->Pages().currentWidget()) : nullptr;
    bool replaced = false;
    if (view && view->Document()) {
        const CPageItems selected = view->SelectedItems();
        // Exactly one selected item is replaced, either an object or a text; the other pointer is
        // then null. With more or none selected, Replace merely moves on to a match.
        if (selected.Count() == 1)
            replaced = ReplaceSelectedItem(*view->Document(), selected.objects.empty() ? nullptr : selected.objects[0],
                                           selected.texts.empty() ? nullptr : selected.texts[0],
                                           search_->currentText().toStdString(), CurrentScope(),
                                           wholeWord_->isChecked(), replace_->currentText().toStdString());
    }
    RunSearch(true, false, !replaced);
}

void CSchematicFindDlg::UpdateEnabled()
{
    CCirFrame* window = Window();
    const bool drawing = window && qobject_cast<CCirView*>(window->Pages().currentWidget()) != nullptr;
    for (QWidget* control : findChildren<QWidget*>()) {
        const int id = control->property("controlId").toInt();
        // Close stays usable without a drawing page. The combos, list, count and box carry no id
        // and are set one by one below.
        if (id != 0 && id != kSchematicFindClose)
            control->setEnabled(drawing && !(CurrentScope() == kFindScopeComponentType &&
                                             (id == kSchematicFindReplace || id == kSchematicFindReplaceAll)));
    }
    search_->setEnabled(drawing);
    list_->setEnabled(drawing);
    count_->setEnabled(drawing);
    wholeWord_->setEnabled(drawing);
    replace_->setEnabled(drawing && CurrentScope() != kFindScopeComponentType);
}

void CSchematicFindDlg::OnCancel()
{
    // The position is saved before the dialog closes, and g_dialog is cleared so that the next
    // command builds a new one. Deletion is deferred because this can run inside the click handler
    // of one of its own buttons.
    SavePosition();
    g_dialog = nullptr;
    CDialog2::OnCancel();
    deleteLater();
}

bool ShowFindMatch(CCirFrame& window, const CFindMatch& match)
{
    if (!match.Found())
        return false;
    int tab = -1;
    CCirView* view = ViewOfPage(window, match.section, match.page, &tab);
    // A page without a tab in this window cannot be shown, and nothing has been changed at this
    // point.
    if (!view)
        return false;
    if (QMdiArea* area = window.mdiArea())
        area->setActiveSubWindow(&window);
    window.Pages().setCurrentIndex(tab);
    CPageItems items;
    if (match.object)
        items.objects.push_back(match.object);
    if (match.text)
        items.texts.push_back(match.text);
    // A match with neither object nor text passes an empty set, so the earlier selection does not
    // stay behind as if it were the match.
    view->SetSelection(items);
    return true;
}

void RunSchematicFindCommand(CCirFrame& window, int command, QWidget* parent)
{
    const CSchematicSearch& search = SchematicSearch();
    // Works from the shared record, so it needs no open dialog. With no text recorded yet the
    // command falls through and opens the dialog instead.
    if (command == kCmdRepeatFind && !search.text.empty()) {
        ShowFindMatch(window, FindInSchematic(window.CircuitDocument(), search.text, search.scope, false,
                                              search.wholeWord));
        return;
    }
    if (g_dialog) {
        g_dialog->raise();
        g_dialog->activateWindow();
        return;
    }
    (new CSchematicFindDlg(parent))->show();
}
