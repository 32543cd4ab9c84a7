/*
 * Drives the Make Macro command from the boxed selection to the opened macro file. RunMakeMacro
 * checks the view, runs the file dialog, tests the name against the open circuits, asks before an
 * overwrite and then builds the macro in a new document; the pin-name dialog is reached from
 * inside MakeMacro through a callback. A step that fails or is cancelled returns false before the
 * selection is cleared or a window is closed, so the order of the steps matters.
 */
#include "gui/make_macro_dialog.h"

#include "app/file_kinds.h"
#include "app/window_positions.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "circuit/make_macro.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/circuit_frame.h"
#include "gui/schematic_window.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

namespace make_macro_dialog {

constexpr int kFileFieldLength = 260;

// Gives one absolute spelling to a path so that two of them can be compared as strings: with /work
// as the current directory, a/../m.mac (a being a plain directory) and m.mac both become
// /work/m.mac. weakly_canonical also takes a file that does not exist yet. When it reports an
// error the path comes back as it was given.
std::string Canonical(const std::string& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : canonical.string();
}

} // namespace make_macro_dialog

CMakeMacroDlg::CMakeMacroDlg(const std::string& file, QWidget* parent)
    : CDialog2(kMakeMacroTemplate, DialogPositionPoint("MakeMacro"), parent)
{
    setObjectName("makeMacroDialog");
    setWindowTitle("Make Macro");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("File", this);
    auto* row = new QHBoxLayout(group);
    file_ = new QLineEdit(QString::fromStdString(file), group);
    file_->setObjectName("macroFile");
    // Set after the text, so a proposed name beyond the limit is cut as well.
    file_->setMaxLength(make_macro_dialog::kFileFieldLength);
    file_->setMinimumWidth(320);
    auto* browse = new QPushButton("Browse...", group);
    browse->setObjectName("macroBrowse");
    // Push buttons of a dialog are auto-default in Qt; left so, Enter in the file field could open
    // the browser instead of accepting.
    browse->setAutoDefault(false);
    row->addWidget(file_, 1);
    row->addWidget(browse);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText("&Help...");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMakeMacroDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMakeMacroDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OnHelp(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const std::string filter = FileDialogString(kStrFilterMacro) + FileDialogString(kStrFilterAllFiles);
        CKindFileDialog dialog(this, false, kWindowKindSchematic, filter,
                               QString::fromStdString(FileDialogString(kStrCaptionSaveAs)), 1, FileName());
        if (dialog.exec() == QDialog::Accepted && !dialog.Result().empty())
            file_->setText(QString::fromStdString(dialog.Result().front()));
    });
}

std::string CMakeMacroDlg::FileName() const
{
    // Worked out from the field at each call, so it also serves RunMakeMacro after the dialog has
    // closed, while the dialog object still lives.
    return MacroFileWithExtension(file_->text().trimmed().toStdString());
}

void CMakeMacroDlg::OnInitDialog()
{
    file_->setText(QString::fromStdString(FileName()));
    file_->selectAll();
    file_->setFocus();
    CDialog2::OnInitDialog();
}

CSelectPinNameDlg::CSelectPinNameDlg(const std::vector<std::string>& names, QWidget* parent)
    : CDialog2(kSelectPinNameTemplate, DialogPositionPoint("SelectPinName"), parent)
{
    setObjectName("selectPinNameDialog");
    setWindowTitle("Select a Pin Name");
    auto* layout = new QVBoxLayout(this);
    names_ = new QListWidget(this);
    names_->setObjectName("pinNames");
    names_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows keep the order of names, so a row number is also an index into that vector.
    for (const std::string& name : names)
        names_->addItem(QString::fromStdString(name));
    names_->setCurrentRow(0);
    layout->addWidget(names_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText("&Help...");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectPinNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectPinNameDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OnHelp(); });
}

void CSelectPinNameDlg::OnOK()
{
    // Written here alone, so a dialog that ends without OK still holds -1.
    chosen_ = names_->currentRow();
    CDialog2::OnOK();
}

bool RunMakeMacro(CMainFrameWindow& frame, CCirFrame& window, CCirView& view)
{
    CCTDoc* source = view.Document();
    CDocRect drawn;
    const bool boxed = view.LastBox(&drawn);
    const CPageItems selected = view.SelectedItems();
    // Past this test source is not null and drawn has been filled in; both are used below.
    if (!source || !boxed || selected.Empty()) {
        WaitDialog(nullptr, 0, "E", kMsgMacroNoBox);
        return false;
    }
    CMakeMacroDlg dialog(DefaultMacroFileName(*source), &frame);
    if (dialog.DoModal() != kIdOk)
        return false;
    const std::string path = dialog.FileName();
    // These pointers lead into the documents of open windows, so CheckMacroName uses them before
    // the loop further down closes one.
    std::vector<const CCircuit*> open;
    for (QMdiSubWindow* other : frame.MdiArea().subWindowList())
        if (CCircuitFrame* circuit = LiveCircuitFrame(other))
            open.push_back(&circuit->CircuitDocument().circuit);
    if (CheckMacroName(*source, path, open) != kStatusOk)
        return false;
    if (QFileInfo::exists(QString::fromStdString(path)) &&
        WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNo, kMsgMacroFileExists, path.c_str()) != kIdYes)
        return false;
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> made(Workspace().NewSchematic(path, &status));
    if (!made)
        return false;
    const CMacroBox box{drawn.left, drawn.top, drawn.right, drawn.bottom};
    // MakeMacro gets the row picked, or -1 when the user cancels the list.
    const CPinNameChooser choose = [&frame](const std::vector<std::string>& names) {
        CSelectPinNameDlg pick(names, &frame);
        return pick.DoModal() == kIdOk ? pick.Chosen() : -1;
    };
    if (MakeMacro(*source, view.Section(), view.PageIndex(), box, selected, *made, path, choose) != kStatusOk)
        return false;
    view.SetSelection({});
    made.reset();
    // An open window of the macro file goes: the file has been written anew (the overwrite was
    // agreed to), and its new content opens below.
    const std::string wanted = make_macro_dialog::Canonical(path);
    // The window the command came from is skipped even if its path matches. subWindowList returns
    // a list of its own, so closing windows does not disturb the loop.
    for (QMdiSubWindow* other : frame.MdiArea().subWindowList())
        if (CCircuitFrame* circuit = LiveCircuitFrame(other); circuit && circuit != &window &&
                                                               make_macro_dialog::Canonical(circuit->CircuitDocument().path) == wanted) {
            // Cleared before the close, so that edits to the replaced content no longer count as
            // unsaved.
            circuit->CircuitDocument().changed = false;
            other->close();
        }
    frame.OpenFile(path);
    return true;
}
