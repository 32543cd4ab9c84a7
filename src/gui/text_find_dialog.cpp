/*
 * Runs the Search and Replace commands over the text pages of a target window. RunTextFindCommand
 * prepares the search text, then either searches at once or opens the dialog; both ways end in
 * FindNextInWindow, which selects the next match and may replace the current one. The settings
 * from TextSearchOptions are shared state: the dialog writes its controls into them, and
 * searching, marking and counting read them back, so the controls must be read before any of these
 * steps. The dialog's section and page follow the matches from one search to the next.
 * FindAndSelect is separate and selects the statement at a given line.
 */
#include "gui/text_find_dialog.h"

#include "app/text_search_settings.h"
#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/sorted_lists.h"
#include "gui/text_find_target.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "text/text_find.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace text_find_dialog {

// "%WNo items found matching '%s'." with the search text.
constexpr int kMsgNoItemsFound = 15049;

// The pages Find Next may step to: those the window can show.
class CShownPages : public CTextSearchPages {
public:
    explicit CShownPages(CTextFindTarget& target) : target_(target) {}
    int SectionCount() const override { return target_.SectionCount(); }
    int PageCount(int section) const override { return target_.PageCount(section); }
    const std::string* PageText(int section, int page) const override
    {
        // Null makes the search pass over the page. A text the page keeps is used directly;
        // otherwise a copy is made at the first request and reused. Map entries do not move when
        // others are added, so pointers handed out earlier stay valid for the life of this object.
        CTextFindPage* entry = target_.Page(section, page);
        if (!entry || !entry->CanShow())
            return nullptr;
        if (const std::string* kept = entry->KeptText())
            return kept;
        auto [at, added] = texts_.try_emplace({section, page});
        if (added)
            at->second = entry->Text();
        return &at->second;
    }

private:
    CTextFindTarget& target_;
    // Mutable because PageText is const but fills it. The copies do not follow later edits, so an
    // object of this class serves one search only.
    mutable std::map<std::pair<int, int>, std::string> texts_;
};

// A text as the search takes it: up to its first line end, at most the search's length.
std::string SearchTextOf(const std::string& text)
{
    // Without a line end the position is npos and substr takes the whole text; "abc\r\ndef" gives
    // "abc".
    const size_t end = text.find_first_of("\r\n");
    std::string cut = text.substr(0, end);
    if (cut.size() > kSearchTextLimit)
        cut.resize(kSearchTextLimit);
    return cut;
}

std::string SelectedText(const CTextFindPage& page)
{
    long start = 0;
    long end = 0;
    page.GetSel(start, end);
    if (end <= start)
        return {};
    return page.Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// Every text page of the target in order.
template <typename Visit> void ForEachPage(CTextFindTarget& target, Visit visit)
{
    // Page may return null for a position, which is then skipped, so visitors always get a real
    // page.
    for (int section = 0; section < target.SectionCount(); ++section)
        for (int page = 0; page < target.PageCount(section); ++page)
            if (CTextFindPage* entry = target.Page(section, page))
                visit(section, page, *entry);
}

void FillFromHistory(QComboBox& combo, const CRecentList& history)
{
    combo.clear();
    for (int i = 0; i < history.count; ++i)
        if (history.names[i] && *history.names[i])
            combo.addItem(QString::fromStdString(history.names[i]));
}

} // namespace text_find_dialog

// section and page are in and out: they name the page to start from and are moved to the page of
// the match. Returns kFindFound when there was a match, whether or not it was replaced, and leaves
// both untouched when there was none.
int FindNextInWindow(CTextFindTarget& target, int& section, int& page, const std::string& search,
                     const std::string* replace, bool report, bool otherPages, bool upward, bool* changed)
{
    using namespace text_find_dialog;
    CTextFindPage* startPage = target.Page(section, page);
    if (!startPage || search.empty())
        return kFindNotFound;
    long selStart = 0;
    long selEnd = 0;
    startPage->GetSel(selStart, selEnd);
    // A plain search starts at the far side of the selection, so that it leaves the current match
    // behind; a replacing one starts at the near side, to meet that match again. With 10 to 13
    // selected, Find Next starts at 13 and a downward Replace at 10; upward the two are swapped.
    const long start = upward ? (replace ? selEnd : selStart) : (replace ? selStart : selEnd);
    const CShownPages pages(target);
    const bool wholeWord = TextSearchOptions().wholeWord != 0;
    // Other pages are searched only if both the caller and the user's setting allow it.
    const bool allPages = otherPages && TextSearchOptions().allTextPages != 0;
    const CTextSearchHit hit = FindNextInPages(pages, section, page, start, search, wholeWord, upward, allPages);
    if (!hit.Found()) {
        if (report)
            WaitDialog(nullptr, 0, "E", kMsgNoItemsFound, search.c_str());
        return kFindNotFound;
    }
    const long length = static_cast<long>(search.size());
    const bool samePage = hit.section == section && hit.page == page;
    if (!samePage) {
        target.ShowPage(hit.section, hit.page);
        section = hit.section;
        page = hit.page;
    }
    CTextFindPage& found = *target.Page(section, page);
    if (!samePage)
        found.Focus();
    found.SetSel(hit.position, hit.position + length);
    // Collapsing the selection on all other pages leaves the match as the only one in the window.
    ForEachPage(target, [&](int s, int p, CTextFindPage& other) {
        if (s != section || p != page)
            other.SetSel(hit.position, hit.position);
    });
    // The hit is the match the search started on. Replacing also needs the selection to cover it
    // exactly, so a first Replace with nothing selected only selects the next match, and a second
    // one replaces it.
    const bool atStart = upward ? hit.position + length == start : hit.position == start;
    // A page that cannot be written only has its match selected.
    if (replace && samePage && atStart && selStart == hit.position && selEnd == hit.position + length &&
        !found.IsReadOnly()) {
        found.ReplaceSel(*replace);
        if (changed)
            *changed = true;
        // Moves on to the next match after the replacement. Passing no replacement ends the
        // recursion after one level, and report is off because a missing next match is no failure
        // here. The inner call builds its own page copies, as those of this call predate the
        // change.
        FindNextInWindow(target, section, page, search, nullptr, false, true, upward, changed);
    }
    return kFindFound;
}

// Only builds and connects the controls; OnInitDialog gives them their values. The target is held
// by reference and is still used by the destructor, so it must outlive the dialog.
CTextFindDlg::CTextFindDlg(CTextFindTarget& target, int templateId, QWidget* parent)
    : CDialog2(templateId, DialogPositionPoint(templateId == kReplaceDialogTemplate ? "TextSearchAndReplace" : "TextSearch"),
               parent),
      target_(target)
{
    target_.CurrentPage(section_, page_);
    const bool replace = IsReplace();
    setObjectName(replace ? "replaceDialog" : "searchDialog");
    setWindowTitle(replace ? "Replace" : "Search");
    auto* fields = new QGridLayout;
    findWhat_ = new CComboBox2(this);
    findWhat_->setObjectName("findWhat");
    findWhat_->setEditable(true);
    // The lists are filled from the stored histories, so the combo must not add typed text by
    // itself.
    findWhat_->setInsertPolicy(QComboBox::NoInsert);
    findWhat_->lineEdit()->setMaxLength(static_cast<int>(kSearchTextLimit));
    findWhat_->setMinimumWidth(220);
    auto* findLabel = new QLabel("Find What:", this);
    findLabel->setBuddy(findWhat_);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findWhat_, 0, 1);
    if (replace) {
        replaceWith_ = new CComboBox2(this);
        replaceWith_->setObjectName("replaceWith");
        replaceWith_->setEditable(true);
        replaceWith_->setInsertPolicy(QComboBox::NoInsert);
        replaceWith_->lineEdit()->setMaxLength(static_cast<int>(kSearchTextLimit));
        auto* replaceLabel = new QLabel("Replace With:", this);
        replaceLabel->setBuddy(replaceWith_);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(replaceWith_, 1, 1);
    }
    wholeWord_ = new QCheckBox("Whole Word", this);
    wholeWord_->setObjectName("wholeWord");
    allTextPages_ = new QCheckBox("All Text Pages", this);
    allTextPages_->setObjectName("allTextPages");
    status_ = new QLabel(this);
    status_->setObjectName("findStatus");
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(wholeWord_);
    left->addWidget(allTextPages_);
    left->addWidget(status_);
    left->addStretch();

    struct ButtonRow {
        int id;
        const char* text;
        bool replaceOnly;
        bool searchOnly;
    };
    // The Search dialog: Previous, Next; the Replace dialog: Find Next, Find Previous, Replace,
    // Replace All; both: Close and Help.
    static constexpr ButtonRow kButtons[] = {
        {kFindPreviousButton, "Previous", false, true}, {kFindNextButton, "Next", false, true},
        {kFindNextButton, "&Find Next", true, false},   {kFindPreviousButton, "Find Previous", true, false},
        {kReplaceButton, "&Replace", true, false},      {kReplaceAllButton, "Replace &All", true, false},
        {kFindCloseButton, "&Close", false, false},     {kFindHelpButton, "&Help...", false, false},
    };
    auto* buttons = new QVBoxLayout;
    for (const ButtonRow& row : kButtons) {
        if ((row.replaceOnly && !replace) || (row.searchOnly && replace))
            continue;
        auto* button = new QPushButton(row.text, this);
        button->setObjectName(QString("findButton%1").arg(row.id));
        // Button looks the controls up by this property.
        button->setProperty("controlId", row.id);
        // Enter is OK (close and search), never a button's click.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        const int id = row.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == kFindCloseButton)
                OnCancel();
            else if (id == kFindHelpButton)
                OnHelp();
            else
                OnSearchButton(id);
        });
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(findWhat_, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
    connect(findWhat_, &QComboBox::activated, this, [this] { UpdateState(); });
    // The Search dialog has no replacement box; replaceWith_ being null is what the other methods
    // test for.
    if (replaceWith_)
        connect(replaceWith_, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
    for (QCheckBox* box : {wholeWord_, allTextPages_})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateState(); });
}

CTextFindDlg::~CTextFindDlg()
{
    // The marks show only while a dialog is open.
    HighlightAll(std::string());
}

// Null when this dialog has no such button, as for Replace in the Search dialog, so callers must
// test the result.
QPushButton* CTextFindDlg::Button(int id) const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->property("controlId").toInt() == id)
            return button;
    return nullptr;
}

void CTextFindDlg::OnInitDialog()
{
    const CTextSearchOptions& options = TextSearchOptions();
    // Setting the controls fires their signals. Without this flag the first one would run
    // UpdateState, whose ReadTexts would overwrite the stored texts with the still empty boxes.
    filling_ = true;
    wholeWord_->setChecked(options.wholeWord != 0);
    allTextPages_->setChecked(options.allTextPages != 0);
    FillCombos();
    if (!options.searchText.empty())
        findWhat_->setEditText(QString::fromStdString(options.searchText));
    if (replaceWith_) {
        // On a read-only page the box is disabled. ReadTexts and RememberTexts skip a disabled
        // box, so the stored replacement text survives.
        CTextFindPage* page = target_.Page(section_, page_);
        if (page && page->IsReadOnly())
            replaceWith_->setEnabled(false);
        else
            replaceWith_->setEditText(QString::fromStdString(options.replaceText));
    }
    filling_ = false;
    // Makes up for the updates held back while filling: one pass marks the matches and sets the
    // status and buttons.
    UpdateState();
    findWhat_->lineEdit()->selectAll();
    findWhat_->setFocus();
    CDialog2::OnInitDialog();
}

void CTextFindDlg::FillCombos()
{
    // The earlier value is restored at the end rather than false, because OnInitDialog calls this
    // while its own filling is still going on.
    const bool filling = filling_;
    filling_ = true;
    // Refilling an editable combo changes its edit text, so the text is saved first and put back
    // after.
    const QString search = findWhat_->currentText();
    text_find_dialog::FillFromHistory(*findWhat_, SearchTextHistory());
    // An empty search box takes the first history entry. The replacement box below stays empty if
    // it was, since an empty replacement is valid and deletes the matches.
    findWhat_->setEditText(search.isEmpty() && findWhat_->count() > 0 ? findWhat_->itemText(0) : search);
    if (replaceWith_ && replaceWith_->isEnabled()) {
        const QString replace = replaceWith_->currentText();
        text_find_dialog::FillFromHistory(*replaceWith_, ReplaceTextHistory());
        replaceWith_->setEditText(replace);
    }
    filling_ = filling;
}

void CTextFindDlg::ReadTexts()
{
    CTextSearchOptions& options = TextSearchOptions();
    // The box limits characters while this limits bytes, and in UTF-8 a non-ASCII character takes
    // more than one.
    options.searchText = findWhat_->currentText().toStdString().substr(0, kSearchTextLimit);
    if (replaceWith_ && replaceWith_->isEnabled())
        options.replaceText = replaceWith_->currentText().toStdString().substr(0, kSearchTextLimit);
    options.wholeWord = wholeWord_->isChecked() ? 1 : 0;
    options.allTextPages = allTextPages_->isChecked() ? 1 : 0;
}

void CTextFindDlg::RememberTexts()
{
    // The controls must be read before the histories are extended, and the lists refilled last so
    // that they show the new entries. Empty texts are not added.
    ReadTexts();
    const CTextSearchOptions& options = TextSearchOptions();
    const std::string search = text_find_dialog::SearchTextOf(options.searchText);
    if (!search.empty())
        SearchTextHistory().Add(search.c_str(), 0, nullptr);
    if (replaceWith_ && replaceWith_->isEnabled() && !options.replaceText.empty())
        ReplaceTextHistory().Add(options.replaceText.c_str(), 0, nullptr);
    FillCombos();
}

void CTextFindDlg::UpdateState()
{
    if (filling_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // HighlightAll takes its two flags from the shared options, so these must be brought up to
    // date first.
    ReadTexts();
    const int matches = HighlightAll(TextSearchOptions().searchText);
    QApplication::restoreOverrideCursor();
    if (matches == 0)
        status_->setText("No Matches Found");
    else if (matches == 1)
        status_->setText("1 Match");
    else
        status_->setText(QString("%1 Matches").arg(matches));
    // The loops cover buttons this dialog may not have; Button returns null for those. An empty
    // search text counts 0 matches and so disables all four.
    for (int id : {kFindNextButton, kFindPreviousButton})
        if (QPushButton* button = Button(id))
            button->setEnabled(matches > 0);
    CTextFindPage* page = target_.Page(section_, page_);
    const bool writable = page && !page->IsReadOnly();
    for (int id : {kReplaceButton, kReplaceAllButton})
        if (QPushButton* button = Button(id))
            button->setEnabled(matches > 0 && writable);
}

// Marks the matches on the pages in scope and returns their number. An empty text removes the
// marks instead and returns 0, which is how callers clear them.
int CTextFindDlg::HighlightAll(const std::string& text)
{
    const bool allPages = TextSearchOptions().allTextPages != 0;
    const bool wholeWord = TextSearchOptions().wholeWord != 0;
    int shownSection = 0;
    int shownPage = 0;
    target_.CurrentPage(shownSection, shownPage);
    int count = 0;
    text_find_dialog::ForEachPage(target_, [&](int section, int page, CTextFindPage& entry) {
        if (allPages || (section == shownSection && page == shownPage)) {
            entry.SetSearchHighlight(text, wholeWord);
            // The kept text is counted in place; only a page without one has to produce its text.
            if (!text.empty())
                count += entry.KeptText() ? CountMatches(*entry.KeptText(), text, wholeWord)
                                          : CountMatches(entry.Text(), text, wholeWord);
        } else if (entry.IsSearchHighlighted()) {
            // Pages out of scope may still carry marks from when All Text Pages was checked.
            entry.SetSearchHighlight(std::string(), wholeWord);
        }
    });
    return count;
}

int CTextFindDlg::FindNext(const std::string& search, const std::string* replace, bool report, bool otherPages,
                           bool upward)
{
    // The members go in by reference, so the next search continues from the page where this one
    // ended, and changed_ is set once a replacement is made.
    return FindNextInWindow(target_, section_, page_, search, replace, report, otherPages, upward, &changed_);
}

void CTextFindDlg::OnSearchButton(int id)
{
    CTextSearchOptions& options = TextSearchOptions();
    if (id == kReplaceAllButton) {
        RememberTexts();
        ReplaceAll(options.searchText, options.replaceText);
        return;
    }
    // Replace sets no direction of its own and so goes on in the one last chosen.
    if (id == kFindNextButton)
        options.searchUp = 0;
    else if (id == kFindPreviousButton)
        options.searchUp = 1;
    RememberTexts();
    const std::string replace = options.replaceText;
    // options refers to the shared settings, so it already holds the texts RememberTexts has just
    // read. Only Replace can alter the text, hence only it needs a new count afterwards.
    FindNext(options.searchText, id == kReplaceButton ? &replace : nullptr, true, true, options.searchUp != 0);
    if (id == kReplaceButton)
        UpdateState();
}

void CTextFindDlg::ReplaceAll(const std::string& search, const std::string& replace)
{
    if (search.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool wholeWord = TextSearchOptions().wholeWord != 0;
    const bool allPages = TextSearchOptions().allTextPages != 0;
    bool saved = false;
    int total = 0;
    text_find_dialog::ForEachPage(target_, [&](int section, int page, CTextFindPage& entry) {
        // Each return in this lambda ends the visit to one page only; the loop goes on with the
        // next.
        if (!allPages && (section != section_ || page != page_))
            return;
        // A page that cannot be written keeps its text, and counts no change.
        if (entry.IsReadOnly())
            return;
        int count = 0;
        std::string text;
        try {
            // One page alone: its editor replaces the matches as one step of its own.
            if (!allPages && !saved) {
                const std::vector<std::pair<long, long>> matches = FindMatches(entry.Text(), search, wholeWord);
                if (matches.empty())
                    return;
                // If the editor does not take the ranges, control falls through to the whole-text
                // replacement below.
                if (entry.ReplaceRanges(matches, replace)) {
                    changed_ = true;
                    total += static_cast<int>(matches.size());
                    return;
                }
            }
            text = ReplaceMatches(entry.Text(), search, replace, wholeWord, &count);
        } catch (const std::bad_alloc&) {
            WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
            return;
        }
        // Unchanged pages neither open the undo step nor get their text set. For pages with 2, 0
        // and 5 matches the step is saved at the first, the second is left alone and the total is
        // 7.
        if (count == 0)
            return;
        // One undo step for every page the command changes.
        if (!saved) {
            target_.Document().SaveUndo("Replace All");
            saved = true;
        }
        entry.SetText(text);
        changed_ = true;
        total += count;
    });
    QApplication::restoreOverrideCursor();
    // Marks what matches remain, for instance when the replacement itself contains the search
    // text. The status then shows the number of changes instead of a match count.
    HighlightAll(search);
    status_->setText(QString("%1 occurrences changed.").arg(total));
}

void CTextFindDlg::OnOK()
{
    // Stores the texts before the dialog closes; the search itself follows in RunTextFindCommand,
    // which reads them from the shared options.
    RememberTexts();
    CDialog2::OnOK();
}

void CTextFindDlg::keyPressEvent(QKeyEvent* event)
{
    // The buttons have autoDefault switched off, so the dialog handles Return itself.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        OnOK();
        return;
    }
    CDialog2::keyPressEvent(event);
}

void RunTextFindCommand(CTextFindTarget& target, int command, QWidget* parent)
{
    int section = 0;
    int page = 0;
    target.CurrentPage(section, page);
    CTextFindPage* shown = target.Page(section, page);
    if (!shown)
        return;
    CTextSearchOptions& options = TextSearchOptions();
    shown->Focus();
    // Taken before the command is examined, as all of them may use it; a selection over several
    // lines gives only its first.
    const std::string selected = text_find_dialog::SearchTextOf(text_find_dialog::SelectedText(*shown));
    if (command == kCmdRepeatFind) {
        // Repeat prefers the stored text and uses the selection only if there is none. With
        // neither it turns into Find and opens the dialog.
        if (options.searchText.empty())
            options.searchText = selected;
        if (!options.searchText.empty()) {
            FindNextInWindow(target, section, page, options.searchText, nullptr, true, true, options.searchUp != 0,
                             nullptr);
            return;
        }
        command = kCmdFind;
    }
    // Find keeps the last text when nothing is selected. Replace takes the selection even if
    // empty, and the dialog then offers the first history entry.
    if (command == kCmdReplace || !selected.empty())
        options.searchText = selected;
    CTextFindDlg dialog(target, command == kCmdReplace ? kReplaceDialogTemplate : kSearchDialogTemplate, parent);
    const bool accepted = dialog.DoModal() == QDialog::Accepted;
    dialog.HighlightAll(std::string());
    // Runs after the dialog has closed but on the same object, so it starts from the page its
    // buttons last reached. Closing the Replace dialog with Return does not search.
    if (accepted && command == kCmdFind)
        dialog.FindNext(options.searchText, nullptr, true, true, options.searchUp != 0);
    // The search may have moved to another page, so the focus goes to the one shown now.
    target.CurrentPage(section, page);
    if (CTextFindPage* last = target.Page(section, page))
        last->Focus();
}

void FindAndSelect(CTextFindPage& page, int line)
{
    const int lines = page.LineCount();
    if (line < 0 || line >= lines)
        return;
    // StatementLinesAt may widen the single line to all lines of its statement.
    int first = line;
    int last = line;
    StatementLinesAt(lines, [&page](int at) { return page.Line(at); }, line, &first, &last);
    // The lines' offsets in the page's text (a CR LF, LF or CR ends a line).
    const std::string text = page.Text();
    long start = -1;
    long end = static_cast<long>(text.size());
    long lineStart = 0;
    for (int at = 0; at <= last; ++at) {
        if (at == first)
            start = lineStart;
        const size_t lineEnd = text.find_first_of("\r\n", static_cast<size_t>(lineStart));
        if (at == last) {
            end = lineEnd == std::string::npos ? static_cast<long>(text.size()) : static_cast<long>(lineEnd);
            break;
        }
        // The text may hold fewer lines than LineCount gave. Then end keeps its initial value, the
        // text's end, and start stays -1 if the first line was not reached, in which case nothing
        // is selected.
        if (lineEnd == std::string::npos)
            break;
        lineStart = static_cast<long>(lineEnd) + (text.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (start < 0)
        return;
    page.SetSel(start, end);
}
