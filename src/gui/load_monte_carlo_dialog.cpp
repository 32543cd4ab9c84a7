/*
 * Reads the cases of a Monte Carlo output file into a list and, on OK, hands the selected ones to
 * the routine that writes their circuits. Opening with a kept path, browsing, leaving the field
 * and OK all lead to ReadMonteCarloCases, which compares the trimmed path with readPath_ and does
 * not read again when they match. The path is kept and compared as typed, and resolved against the
 * data folders just before each use. EnableButtons follows the list's content and selection, so OK
 * is enabled only while a case is selected.
 */
#include "gui/load_monte_carlo_dialog.h"

#include "analysis/monte_carlo_case_files.h"
#include "app/file_kinds.h"
#include "app/path_settings.h"
#include "gui/file_dialogs.h"
#include "gui/sorted_lists.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace load_monte_carlo_dialog {

template <class Widget>
Widget* LoadMcNamed(Widget* widget, int id)
{
    widget->setObjectName(QString("loadmc%1").arg(id));
    return widget;
}

// The Monte Carlo file of the field: a name the data folders hold there, else the name as typed.
std::string ResolvedMonteCarloPath(const std::string& typed)
{
    std::string found;
    // A result of 0 means the search has filled found; an empty name is not searched for.
    if (!typed.empty() && FindFileInPaths(found, typed.c_str(), kPathKindData, nullptr, nullptr) == 0)
        return found;
    return typed;
}

// Holds the wait cursor while it lives.
struct CMonteCarloWaitCursor {
    CMonteCarloWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CMonteCarloWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and so take an outer override off Qt's stack.
    CMonteCarloWaitCursor(const CMonteCarloWaitCursor&) = delete;
    CMonteCarloWaitCursor& operator=(const CMonteCarloWaitCursor&) = delete;
};

} // namespace load_monte_carlo_dialog

using namespace load_monte_carlo_dialog;

std::string& LoadMonteCarloPath()
{
    // Made at the first call and shared by later dialogs, which read and overwrite it through the
    // reference.
    static std::string path;
    return path;
}

CLoadMonteCarloFileDlg::CLoadMonteCarloFileDlg(QWidget* parent)
    : CDialog2(kLoadMonteCarloTemplate, nullptr, parent)
{
    setWindowTitle("Load Monte Carlo File");
    auto* layout = new QVBoxLayout(this);
    auto* fileGroup = new QGroupBox("File", this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    path_ = LoadMcNamed(new QLineEdit(fileGroup), kLoadMonteCarloPath);
    path_->setMinimumWidth(320);
    fileRow->addWidget(path_, 1);
    auto* browse = LoadMcNamed(new QPushButton("Browse...", fileGroup), kLoadMonteCarloBrowse);
    // Push buttons in a dialog are auto-default: without this, Enter could press Browse instead of
    // OK.
    browse->setAutoDefault(false);
    fileRow->addWidget(browse);
    layout->addWidget(fileGroup);

    layout->addWidget(new QLabel("Case List", this));
    cases_ = LoadMcNamed(new CListBoxSort(this), kLoadMonteCarloCases);
    cases_->setSelectionMode(QAbstractItemView::MultiSelection);
    cases_->setMinimumHeight(160);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(cases_, 1);
    auto* listButtons = new QVBoxLayout;
    selectAll_ = LoadMcNamed(new QPushButton("Select All", this), kLoadMonteCarloSelectAll);
    clearAll_ = LoadMcNamed(new QPushButton("Clear All", this), kLoadMonteCarloClearAll);
    selectAll_->setAutoDefault(false);
    clearAll_->setAutoDefault(false);
    listButtons->addWidget(selectAll_);
    listButtons->addWidget(clearAll_);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    layout->addLayout(listRow, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = LoadMcNamed(buttons->addButton("&OK", QDialogButtonBox::AcceptRole), kLoadMonteCarloOk);
    LoadMcNamed(buttons->addButton("&Cancel", QDialogButtonBox::RejectRole), kLoadMonteCarloCancel);
    LoadMcNamed(buttons->addButton("&Help...", QDialogButtonBox::HelpRole), kLoadMonteCarloHelp);
    ok_->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLoadMonteCarloFileDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoadMonteCarloFileDlg::reject);

    connect(browse, &QPushButton::clicked, this, [this] {
        const std::vector<CFilterType> types = SplitFilterText(FileDialogString(kStrFilterMonteCarlo));
        QStringList filters;
        for (const CFilterType& type : types)
            filters << QtNameFilter(type);
        const QString chosen = QFileDialog::getOpenFileName(this, "Open MC", QString::fromStdString(DialogStartFolder(kPathKindData)),
                                                            filters.join(";;"));
        if (chosen.isEmpty())
            return;
        // setText does not emit editingFinished, so the reading is started here.
        path_->setText(chosen);
        ReadMonteCarloCases();
    });
    connect(path_, &QLineEdit::editingFinished, this, [this] { ReadMonteCarloCases(); });
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        cases_->selectAll();
        EnableButtons();
    });
    connect(clearAll_, &QPushButton::clicked, this, [this] {
        cases_->clearSelection();
        EnableButtons();
    });
    connect(cases_, &QListWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
}

void CLoadMonteCarloFileDlg::OnInitDialog()
{
    path_->setText(QString::fromStdString(LoadMonteCarloPath()));
    // The list is still empty, so Select All, Clear All and OK start disabled.
    EnableButtons();
    CDialog2::OnInitDialog();
    if (!LoadMonteCarloPath().empty())
        ReadMonteCarloCases();
}

void CLoadMonteCarloFileDlg::ReadMonteCarloCases()
{
    const std::string typed = path_->text().trimmed().toStdString();
    // Stored before the comparison and without waiting for OK, so a path that was read is kept
    // after Cancel too.
    LoadMonteCarloPath() = typed;
    // An unchanged path leaves the list, and with it the user's selection, untouched; OnOK depends
    // on this.
    if (typed == readPath_)
        return;
    readPath_ = typed;
    cases_->ResetContent();
    std::vector<std::string> headers;
    if (!typed.empty()) {
        CMonteCarloWaitCursor wait;
        (void)::ReadMonteCarloCases(ResolvedMonteCarloPath(typed), headers);
    }
    // Sorted in natural order (Case=2 before Case=10), the list as wide as its widest entry.
    cases_->SetSorted(true);
    cases_->InitStorage(static_cast<int>(headers.size()));
    for (const std::string& header : headers)
        cases_->AddString(header);
    int widest = 0;
    cases_->EndDeferredFill(-1, &widest);
    // A widest entry of 250 with a frame of 1 gives a minimum width of 252; longer headers stop at
    // 600.
    cases_->setMinimumWidth(std::min(widest + 2 * cases_->frameWidth(), 600));
    // The refilled list has nothing selected, so OK goes off until a case is picked.
    EnableButtons();
}

void CLoadMonteCarloFileDlg::EnableButtons()
{
    const bool listed = cases_->count() > 0;
    selectAll_->setEnabled(listed);
    clearAll_->setEnabled(listed);
    ok_->setEnabled(!cases_->selectedItems().isEmpty());
}

void CLoadMonteCarloFileDlg::OnOK()
{
    // A path typed and confirmed with Enter is read before its cases are written.
    ReadMonteCarloCases();
    std::vector<std::string> selected;
    for (const QListWidgetItem* item : cases_->selectedItems())
        selected.push_back(item->text().toStdString());
    // If the path had changed, the reading above has just emptied the selection: the dialog stays
    // open for the user to choose among the new file's cases.
    if (selected.empty())
        return;
    {
        // readPath_ now equals the field's trimmed text, so the selected headers and the file they
        // came from match.
        CMonteCarloWaitCursor wait;
        (void)WriteMonteCarloCaseCircuits(ResolvedMonteCarloPath(readPath_), selected, written_);
    }
    CDialog2::OnOK();
}

std::string CLoadMonteCarloFileDlg::SourceCircuit() const
{
    // Uses the path last read, not the field, and gives an empty string when none was read.
    return readPath_.empty() ? std::string() : CircuitOfMonteCarloFile(ResolvedMonteCarloPath(readPath_));
}
