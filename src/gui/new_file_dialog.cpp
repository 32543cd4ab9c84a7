/*
 * Offers the kinds of new document in a dialog and opens the chosen one under a free default name.
 * One table ties each radio button to its icon, window kind and extension; OnFileNewDialog looks
 * the chosen id up there and passes kind and extension to NewDocumentOfKind, which gets a name
 * from MakeDefaultDocName and then builds the window or reports a refusal. The last choice and the
 * name counters live in FileDialogMemory, so they carry over from one use of the command to the
 * next.
 */
#include "gui/new_file_dialog.h"

#include "app/window_positions.h"
#include "app/file_kinds.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>

// The order here is the order of the rows in the dialog, and the first entry is the fallback when
// no valid choice is known. The radio ids must be unique, because they key the dialog's button map
// and the lookup below.
const CNewFileChoice kNewFileChoices[] = {
    {11401, "&Schematic File (.cir)", 129, kWindowKindSchematic, "cir"},
    {11402, "&Macro File (.mac)", 137, kWindowKindSchematic, "mac"},
    {11403, "General &Text File (.txt)", 130, kWindowKindText, "txt"},
    {11404, "S&PICE File (.ckt)", 134, kWindowKindText, "ckt"},
    {11405, "Text &Library File (.lib)", 136, kWindowKindText, "lib"},
    {11406, "&Binary Library File (.lbr)", 131, kWindowKindBinaryLibrary, "lbr"},
    {11407, "Model File (.mdl)", 132, kWindowKindModelProgram, "mdl"},
    {11408, "Script File (.bat)", 138, kWindowKindText, "bat"},
};
// The header declares the table without a bound, so code elsewhere needs this count to walk it.
const size_t kNewFileChoiceCount = std::size(kNewFileChoices);

const CNewFileChoice* FindNewFileChoice(int radio)
{
    for (const CNewFileChoice& choice : kNewFileChoices)
        if (choice.radio == radio)
            return &choice;
    return nullptr;
}

namespace {

// The picture of an icon id: circuits, texts, the binary library and the model file.
QIcon ChoiceIcon(const QStyle& style, int windowKind)
{
    // Schematic and macro files share a window kind and therefore a picture; the text kinds all
    // take the default.
    switch (windowKind) {
    case kWindowKindSchematic: return style.standardIcon(QStyle::SP_ComputerIcon);
    case kWindowKindBinaryLibrary: return style.standardIcon(QStyle::SP_DriveHDIcon);
    case kWindowKindModelProgram: return style.standardIcon(QStyle::SP_FileDialogDetailedView);
    default: return style.standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

CNewFileDlg::CNewFileDlg(QWidget* parent, int choice) : CDialog2(11400, DialogPositionPoint("New"), parent)
{
    setObjectName("newFileDialog");
    setWindowTitle("New");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const CNewFileChoice& entry : kNewFileChoices) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QString("newFileIcon%1").arg(entry.icon));
        icon->setPixmap(ChoiceIcon(*style(), entry.windowKind).pixmap(24, 24));
        // A QLabel has no clicked signal, so the dialog watches the icon's mouse events itself and
        // finds the row through icons_.
        icon->installEventFilter(this);
        icons_[icon] = entry.radio;
        // All the radio buttons have the dialog as parent, which makes them exclude each other
        // without a button group.
        auto* button = new QRadioButton(entry.text, this);
        button->setObjectName(QString("newFileChoice%1").arg(entry.radio));
        buttons_[entry.radio] = button;
        grid->addWidget(icon, row, 0);
        grid->addWidget(button, row, 1);
        ++row;
    }
    layout->addLayout(grid);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // An id that is not in the table, such as 0, falls back to the first row, so the dialog opens
    // with one choice checked.
    Choose(FindNewFileChoice(choice) ? choice : kNewFileChoices[0].radio);
}

// The result is an id from the table even if no button is checked, and OnFileNewDialog relies on
// that.
int CNewFileDlg::Choice() const
{
    for (const auto& [radio, button] : buttons_)
        if (button->isChecked())
            return radio;
    return kNewFileChoices[0].radio;
}

// An unknown id changes nothing. The focus moves along with the check mark, so the arrow keys go
// on from the chosen row.
void CNewFileDlg::Choose(int radio)
{
    if (QRadioButton* button = Button(radio)) {
        button->setChecked(true);
        button->setFocus();
    }
}

QRadioButton* CNewFileDlg::Button(int radio) const
{
    const auto found = buttons_.find(radio);
    return found == buttons_.end() ? nullptr : found->second;
}

bool CNewFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A left click on an icon checks the choice of its row.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The event type is tested first because the cast to QMouseEvent is valid only for mouse
        // events. Events of objects other than the icons go on to the base class.
        const auto found = icons_.find(watched);
        if (found != icons_.end()) {
            Choose(found->second);
            return true;
        }
    }
    return CDialog2::eventFilter(watched, event);
}

// ---- Default names ----

namespace {

// A default name pattern with the folder it is tried in. The pattern is used as a printf format
// and must hold exactly one %i.
struct CDefaultNameRule {
    int windowKind;
    const char* extension;     // null: any extension of the kind
    const char* pattern;
    int folderKind;
};

// Searched in order; the first row of the kind whose extension matches (or is null) gives the name.
constexpr CDefaultNameRule kDefaultNameRules[] = {
    {kWindowKindSchematic, "CIR", "circuit%i.cir", kFolderKindData},
    {kWindowKindSchematic, nullptr, "circuit%i.mac", kFolderKindLibrary},
    {kWindowKindText, "LIB", "library%i.lib", kFolderKindLibrary},
    {kWindowKindText, "CKT", "circuit%i.ckt", kFolderKindData},
    {kWindowKindText, "TXT", "text%i.txt", kFolderKindData},
    {kWindowKindText, "BAT", "script%i.bat", kFolderKindDocument},
    {kWindowKindBinaryLibrary, nullptr, "library%i.lbr", kFolderKindLibrary},
    {kWindowKindModelProgram, nullptr, "mdl%i.mdl", kFolderKindLibrary},
};

// The counter a pattern takes its numbers from (scripts count with the texts).
int& CounterOfPattern(const std::string& pattern)
{
    // With a fresh counter, a new text gets text1.txt and a script made next gets script2.bat,
    // since both draw on the key "text%i.txt".
    const std::string key = pattern == "script%i.bat" ? "text%i.txt" : pattern;
    auto& counters = FileDialogMemory().nameCounters;
    // A key seen for the first time starts at 1, and an existing count is left alone. The
    // reference lets the caller's increments persist.
    return counters.try_emplace(key, 1).first->second;
}

} // namespace

std::string MakeDefaultDocName(int windowKind, const std::string& extension)
{
    const std::string upper = UpperCopy(extension);
    for (const CDefaultNameRule& rule : kDefaultNameRules) {
        // The extension is compared in upper case, so "ckt" matches the CKT row. "mac" fails the
        // CIR row and falls to the schematic row with a null extension, which must therefore stay
        // behind it.
        if (rule.windowKind != windowKind || (rule.extension && upper != rule.extension))
            continue;
        int& counter = CounterOfPattern(rule.pattern);
        const std::filesystem::path folder = FirstFolderOfKind(rule.folderKind);
        for (;;) {
            char name[260];
            // The counter moves on for names handed out as well as for names passed over, so two
            // unsaved documents get different names. If it stands at 1 and text1.txt exists, the
            // result is text2.txt and the counter is left at 3.
            std::snprintf(name, sizeof name, rule.pattern, counter++);
            const std::string path = (folder / name).string();
            // Passing an error_code keeps a failing file system query from throwing.
            std::error_code error;
            if (!std::filesystem::exists(path, error))
                return path;
        }
    }
    return {};
}

// ---- The command ----

CCircuitFrame* NewDocumentOfKind(CMainFrameWindow& frame, int windowKind, const std::string& extension)
{
    const std::string name = MakeDefaultDocName(windowKind, extension);
    // Only the text kind leaves the switch and goes on below. The default branch takes the
    // schematic kind and any kind without a case of its own.
    switch (windowKind) {
    case kWindowKindText: break;
    default: {
        // A new schematic circuit: its window shows its page tabs; the first Save names its file.
        CCirFrame* window = NewSchematicWindow(name);
        if (!window)
            return nullptr;
        frame.AddDocumentWindow(window);
        window->showMaximized();
        return window;
    }
    case kWindowKindBinaryLibrary:
        WaitDialog(nullptr, 0, "E", kMsgBinaryLibraryWindowsUnavailable, name.c_str());
        return nullptr;
    case kWindowKindModelProgram:
        WaitDialog(nullptr, 0, "E", kMsgModelProgramWindowsUnavailable, name.c_str());
        return nullptr;
    }
    // Until the window takes it over, the unique_ptr owns the document and frees it on the early
    // return.
    auto document = std::make_unique<CTxtDoc>();
    if (document->createStatus != kStatusOk) {
        WaitDialog(nullptr, 0, "E", document->createStatus);
        return nullptr;
    }
    document->SetTitle(name);
    // A plain text or a script is no netlist: its run reads no definitions from it.
    const std::string upper = UpperCopy(extension);
    if (upper == "TXT" || upper == "BAT")
        document->MarkPlainText();
    // The document is moved away here, so the title and the plain text mark have to be set before
    // this.
    auto* window = new CTxtFrame(std::move(document));
    window->SetUntitled(true);
    frame.AddDocumentWindow(window);
    window->showMaximized();
    return window;
}

void OnFileNewDialog(CMainFrameWindow& frame)
{
    CFileDialogMemory& memory = FileDialogMemory();
    CNewFileDlg dialog(&frame, memory.newFileChoice);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Stored before the document is created, so a kind that is then refused is still preselected
    // next time; Cancel leaves the old choice.
    memory.newFileChoice = dialog.Choice();
    // The result needs no null test, because Choice returns only ids from the table.
    const CNewFileChoice* choice = FindNewFileChoice(memory.newFileChoice);
    NewDocumentOfKind(frame, choice->windowKind, choice->extension);
}
