/*
 * Runs the Open and Save As dialogs on Qt's own widgets and hands the chosen files to the main
 * frame. Filter texts come from one table by id, are split into types and turned into Qt name
 * filters, and both lists keep the same order so that a 1-based type number fits either. OK goes
 * through accept, which completes and checks the names before it fills result_; the commands read
 * Result only once exec reports acceptance. The last type lives in a shared CFileDialogMemory,
 * view and placement in the window settings.
 */
#include "gui/file_dialogs.h"

#include "app/path_settings.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "platform/path_resolve.h"
#include "platform/presenter.h"
#include "support/message_info.h"
#include "support/file_utils.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

// One row of the text table. A filter text is a run of "Display|patterns|" pairs, and its closing
// bar is what lets several texts be joined into one longer filter by plain concatenation.
struct CFileDialogText {
    int id;
    const char* text;
};

// In ascending id order.
constexpr CFileDialogText kFileDialogTexts[] = {
    {kStrFilterWav, "Waveform audio format (*.Wav)|*.wav|"},
    {10106, "Waveform (*.USR)|*.USR|CSV (Comma Delimted)(*.CSV)|*.CSV|Waveform audio format (*.Wav)|*.wav|"},
    {kStrFilterSpiceCircuit, "SPICE Circuit (*.CKT)|*.CKT|"},
    {kStrFilterSpiceStim, "SPICE Stim (*.STM)|*.STM|"},
    {kStrFilterTouchstone, "Touchstone File (*.S*P;*.Z*P;*.Y*P;*.G1P;*.G2P;*.H1P;*.H2P;*.T1P;*.T2P;*.A1P;*.A2P)|"
                           "*.S*P;*.Z*P;*.Y*P;*.G1P;*.G2P;*.H1P;*.H2P;*.T1P;*.T2P;*.A1P;*.A2P|"},
    {kStrFilterLibraries, "SPICE library (*.LIB)|*.LIB|Model Library (*.LBR)|*.LBR|"},
    {kStrFilterScript, "Script (*.BAT)|*.BAT|"},
    {kStrFilterSpice, "SPICE (*.CKT;*.STM)|*.CKT;*.STM|"},
    {kStrFilterMacro, "Macro (*.MAC)|*.MAC|"},
    {kStrFilterSchematic, "Schematic (*.CIR)|*.CIR|"},
    {kStrFilterSpiceLibrary, "SPICE library (*.LIB)|*.LIB|"},
    {kStrFilterModelLibrary, "Model Library (*.LBR)|*.LBR|"},
    {kStrFilterModelData, "Model Data (*.MDL)|*.MDL|"},
    {kStrFilterAllFiles, "All Files (*.*)|*.*|"},
    {kStrFilterMonteCarlo, "Monte Carlo (*.TNO;*.ANO;*.DNO;*.SNO)|*.tno;*.ano;*.dno;*.sno|"},
    {kStrFilterIbis, "IBIS (*.IBS)|*.IBS|"},
    {kStrFilterCircuits, "Schematic (*.CIR)|*.CIR|Macro (*.MAC)|*.MAC|"},
    {kStrFilterTextFile, "Text File (*.txt)|*.txt|"},
    {10138, "Capacitor File (*.CAP)|*.cap|"},
    {10139, "Resistor File (*.RES)|*.res|"},
    {10140, "Inductor File (*.IND)|*.ind|"},
    {10141, "Waveform (*.USR)|*.usr|"},
    {kStrFilterPassiveValues, "Standard Passive Values (*.RES;*.CAP;*.IND)|*.res;*.cap;*.ind|"},
    {10147, "subckt (*.LIB;*.CKT)|*.lib;*.ckt|"},
    {10149, "JEDEC (*.JED)|*.jed|"},
    {kStrCaptionOpen, "Open"},
    {kStrCaptionSaveAs, "Save As"},
};

// Checks the table while compiling, because FileDialogString finds its row by binary search: a row
// out of order could be missed without any sign. Equal ids fail as well, so an id names one text.
constexpr bool TextIdsAscend()
{
    for (size_t i = 1; i < std::size(kFileDialogTexts); ++i)
        if (kFileDialogTexts[i - 1].id >= kFileDialogTexts[i].id)
            return false;
    return true;
}
static_assert(TextIdsAscend(), "file dialog text ids must ascend and be unique");

// The file list's views as the settings file names them.
constexpr int kFileListViewList = 28715;
constexpr int kFileListViewDetails = 28716;

// An empty path or a failed lookup counts as "no folder". The error_code form keeps a missing
// drive or a denied folder from throwing, so callers can simply go on to their next candidate.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string FolderOfFile(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// The message box of a refused name: over the dialog, with the program's warning caption and the
// error icon.
void ReportRefusedName(const std::string& text, const char* caption, int icon)
{
    GetPresenter().PlainMessageBox(text.c_str(), caption, icon);
}

// Brings different spellings of one file to the same text, so that names can be compared as
// strings. The weak form resolves what exists and only normalizes the rest, which matters for a
// save name whose file is not there yet. On an error the path comes back as it was given.
std::string CanonicalFilePath(const std::string& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : canonical.string();
}

// The folder lookup handed to ResolveFileKind. The library kind may have several folders to
// search; the other kinds have the single folder in which their dialog would start.
std::vector<std::string> FoldersOfKind(int folderKind)
{
    if (folderKind == kFolderKindLibrary)
        return LibraryFolders();
    return {DialogStartFolder(folderKind)};
}

} // namespace

std::string FileDialogString(int id)
{
    // The search stops at the first id not below the one wanted, so the id must still be compared:
    // 10110 stops at the row of 10114, does not match and gives "".
    const auto* end = std::end(kFileDialogTexts);
    const auto* row = std::lower_bound(std::begin(kFileDialogTexts), end, id,
                                       [](const CFileDialogText& r, int key) { return r.id < key; });
    return row != end && row->id == id ? row->text : std::string();
}

std::string BuildKindFilter(int windowKind)
{
    if (windowKind == kWindowKindSchematic)
        return FileDialogString(kStrFilterCircuits);
    if (windowKind == kWindowKindAny) {
        std::string filter;
        for (int id : {kStrFilterSchematic, kStrFilterMacro, kStrFilterSpice, kStrFilterSpiceLibrary, kStrFilterIbis,
                       kStrFilterModelLibrary, kStrFilterModelData, kStrFilterPassiveValues, kStrFilterTouchstone,
                       kStrFilterScript, kStrFilterAllFiles})
            filter += FileDialogString(id);
        return filter;
    }
    // The kinds left rely on ids that follow each other: kind 2 gives 10122 (SPICE library), 3
    // gives 10123 (model library) and 4 gives 10124 (model data). Renumbering these texts would
    // shift the types, and a kind whose sum has no row gets an empty filter.
    return FileDialogString(kStrFilterMacro + windowKind);
}

std::string TextWindowSaveFilter()
{
    std::string filter;
    for (int id : {kStrFilterSpiceLibrary, kStrFilterSpiceCircuit, kStrFilterSpiceStim, kStrFilterScript,
                   kStrFilterAllFiles})
        filter += FileDialogString(id);
    return filter;
}

QString QtNameFilter(const CFilterType& type)
{
    // Qt wants blanks between patterns where the table has semicolons. "*.*" becomes "*" because
    // Qt takes the pattern literally and would hide names without a dot.
    QStringList patterns;
    for (const QString& pattern : QString::fromStdString(type.patterns).split(';', Qt::SkipEmptyParts))
        patterns << (pattern == "*.*" ? QString("*") : pattern);
    QString text = QString::fromStdString(type.text);
    // Only the last parentheses hold patterns, so the search runs from the right: "CSV (Comma
    // Delimted)(*.CSV)" loses just "(*.CSV)" and becomes "CSV (Comma Delimted) (*.CSV)".
    const qsizetype open = text.lastIndexOf('(');
    if (open >= 0 && text.endsWith(')'))
        text = text.left(open).trimmed();
    return text + " (" + patterns.join(' ') + ")";
}

// The folders are not members of this struct, so resetting the memory leaves them alone. A write
// through the returned pointer changes the stored folder itself; callers must test for null first.
std::string* CFileDialogMemory::LastFolder(int folderKind)
{
    return LastFolderOfKind(folderKind);
}

CFileDialogMemory& FileDialogMemory()
{
    static CFileDialogMemory memory;
    return memory;
}

// Assigns over the one static object instead of replacing it, so references taken earlier from
// FileDialogMemory stay valid and see the fresh values.
void ResetFileDialogMemory()
{
    FileDialogMemory() = CFileDialogMemory{};
}

std::string FirstFolderOfKind(int folderKind)
{
    // When none of the library folders exists, the library kind goes on to the recent files like
    // the other kinds.
    if (folderKind == kFolderKindLibrary) {
        for (const std::string& folder : LibraryFolders())
            if (IsFolder(folder))
                return folder;
    }
    const CRecentList& recent = RecentFiles();
    for (int i = 0; i < recent.count; ++i) {
        // Slots of the recent list can be null or empty; they are passed over and do not end the
        // search.
        if (!recent.names[i] || !*recent.names[i])
            continue;
        const std::string folder = FolderOfFile(recent.names[i]);
        if (IsFolder(folder))
            return folder;
    }
    return QDir::currentPath().toStdString();
}

// Tries three sources in order: the configured initial folder, the last folder used for the kind,
// then FirstFolderOfKind. Each of the first two must still exist, so a deleted folder falls
// through to the next source instead of opening the dialog on nothing.
std::string DialogStartFolder(int folderKind)
{
    // The Paths dialog's initial-path choice names the folder first.
    if (const std::string initial = InitialFolderOfKind(folderKind); !initial.empty() && IsFolder(initial))
        return initial;
    const std::string* last = FileDialogMemory().LastFolder(folderKind);
    if (last && IsFolder(*last))
        return *last;
    return FirstFolderOfKind(folderKind);
}

// ---- The dialog ----

CKindFileDialog::CKindFileDialog(QWidget* parent, bool open, int windowKind, const std::string& filter,
                                 const QString& title, int typeIndex, const std::string& startName)
    : QFileDialog(parent, title), open_(open), windowKind_(windowKind), types_(SplitFilterText(filter)),
      extensions_(FilterExtensionList(filter))
{
    setObjectName(open ? "openFileDialog" : "saveFileDialog");
    // Needed by the rest of the class: the name box and the type list are found as child widgets
    // by their object names, and a native dialog has no such children.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, false);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    for (const CFilterType& type : types_)
        qtFilters_ << QtNameFilter(type);
    setNameFilters(qtFilters_);
    // The type number is 1-based, and one outside the list leaves Qt's own first selection. When
    // saving, the start name's extension wins over the remembered type: with the schematic filter,
    // a file ending in .MAC selects type 2 even if type 1 was used last.
    int selected = typeIndex;
    if (!open) {
        if (const int ofName = FilterTypeOfExtension(types_, FileExtensionOf(startName)); ofName > 0)
            selected = ofName;
    }
    if (selected >= 1 && selected <= static_cast<int>(qtFilters_.size()))
        selectNameFilter(qtFilters_[selected - 1]);
    if (!startName.empty()) {
        // Only an absolute name with an existing folder moves the dialog. For other names the box
        // is filled but the folder stays, so the caller has to set one, as PromptSaveCircuitAs
        // does.
        const QFileInfo info(QString::fromStdString(startName));
        if (info.isAbsolute() && info.dir().exists())
            setDirectory(info.dir());
        SetTypedName(info.fileName());
    }
    // A pick in the type list: the dialog's own handling (the list of files shown) runs, but the
    // typed name is the one OnTypeChange gives, from the name as it was before the pick.
    if (auto* typeList = findChild<QComboBox*>("fileTypeCombo");
        typeList && QObject::disconnect(typeList, SIGNAL(activated(int)), this, SLOT(_q_useNameFilter(int)))) {
        // Reached only if Qt's own connection could be removed, so its slot runs once per pick,
        // from here. If the removal fails, Qt's connection stays, the saved name remains null and
        // OnTypeChange reads the box instead.
        connect(typeList, &QComboBox::activated, this, [this](int index) {
            typedBeforeTypeChange_ = TypedName();
            QMetaObject::invokeMethod(this, "_q_useNameFilter", Qt::DirectConnection, Q_ARG(int, index));
        });
    }
    connect(this, &QFileDialog::filterSelected, this, &CKindFileDialog::OnTypeChange);
    if (WindowSettings().fileDialogView == kFileListViewDetails)
        setViewMode(QFileDialog::Detail);
    else if (WindowSettings().fileDialogView == kFileListViewList)
        setViewMode(QFileDialog::List);
}

void CKindFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // An empty rectangle means no placement has been stored, and the dialog stays where Qt puts
    // it. The move comes after the base call so that it has the last word on the position.
    const WinRect& saved = WindowSettings().fileDialogPlacement;
    if (saved.right > saved.left && saved.bottom > saved.top)
        move(saved.left, saved.top);
}

void CKindFileDialog::done(int result)
{
    // Taken before the base call, which hides the dialog. Right and bottom are left plus width and
    // top plus height, one more than QRect::right() and bottom() give: left 100 and width 600
    // store 700, not 699. Cancel passes through here too, so the place is kept either way.
    const QRect place = frameGeometry();
    WindowSettings().fileDialogPlacement = WinRect{place.left(), place.top(), place.left() + place.width(),
                                                   place.top() + place.height()};
    QFileDialog::done(result);
}

int CKindFileDialog::TypeIndex() const
{
    // A filter that is not in the list gives -1 + 1 = 0, which callers must treat as "no type"
    // before they index types_ with the number minus one.
    return static_cast<int>(qtFilters_.indexOf(selectedNameFilter())) + 1;
}

QString CKindFileDialog::TypedName() const
{
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit"))
        return edit->text();
    return {};
}

void CKindFileDialog::SetTypedName(const QString& name)
{
    // Set as it is: the dialog's completion would otherwise select the files the text matches and
    // write their names back in its place.
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) {
        const QSignalBlocker quiet(edit);
        edit->setText(name);
    }
}

std::vector<std::string> CKindFileDialog::TypedPaths() const
{
    QStringList names;
    const QString typed = TypedName().trimmed();
    // Several names come quoted: "a.cir" "b.cir".
    if (typed.startsWith('"')) {
        // Takes what stands between each pair of quotes and ignores the text between the pairs. A
        // name typed without quotes is kept whole, so "my amp.cir" entered bare is one file and
        // not two.
        const QRegularExpression quoted("\"([^\"]*)\"");
        for (auto it = quoted.globalMatch(typed); it.hasNext();)
            names << it.next().captured(1);
    } else if (!typed.isEmpty()) {
        names << typed;
    }
    std::vector<std::string> paths;
    for (const QString& name : names) {
        const QFileInfo info(name);
        paths.push_back(QDir::cleanPath(info.isAbsolute() ? name : directory().absoluteFilePath(name)).toStdString());
    }
    return paths;
}

// Works in two branches. Opening completes each name and requires its file to exist; saving takes
// the first name only and passes it through CheckSaveName. A refusal returns without calling a
// base accept, and that is what keeps the dialog open with the typed text in place.
void CKindFileDialog::accept()
{
    WindowSettings().fileDialogView = viewMode() == QFileDialog::Detail ? kFileListViewDetails : kFileListViewList;
    const std::vector<std::string> typed = TypedPaths();
    // A folder typed alone is entered, as the dialog does it.
    if (typed.empty() || (typed.size() == 1 && IsFolder(typed[0]))) {
        QFileDialog::accept();
        return;
    }
    // The type's extension is fetched once for both branches. It stays empty when no type is
    // selected, and an open name is then left without an extension.
    const int type = TypeIndex();
    const std::string typeExtension =
        type >= 1 && type <= static_cast<int>(types_.size()) ? FilterTypeExtension(types_[type - 1].patterns) : "";
    if (open_) {
        std::vector<std::string> chosen;
        for (std::string name : typed) {
            if (HasBaseName(name) && FileExtensionOf(name).empty() && !typeExtension.empty())
                name = WithExtension(name, typeExtension);
            // The extension the type gave may differ in letter case from the file's.
            name = ResolvePath(name.c_str());
            // One missing file refuses the whole selection. The names are gathered in a local
            // list, so result_ is not touched until the last of them has passed.
            if (!FileExists(name)) {
                ReportRefusedName(name + "\nFile not found.\nPlease verify the correct file name was given.",
                                  FileDialogString(kStrCaptionOpen).c_str(), kStyleExclamationIcon);
                return;
            }
            chosen.push_back(name);
        }
        result_ = chosen;
        // Goes straight to QDialog, past QFileDialog's accept, which would read the name box
        // again; the box may still hold "amp" where the checked name is already "amp.CIR".
        QDialog::accept();
        return;
    }
    const CSaveNameCheck check = CheckSaveName(typed[0], typeExtension, windowKind_);
    // The box gets the name as CheckSaveName left it before any refusal is reported, so the user
    // goes on editing the name that the message is about.
    SetTypedName(QFileInfo(QString::fromStdString(check.name)).fileName());
    if (!check.message.empty()) {
        ReportRefusedName(check.message, WarningCaptionWord(), kStyleErrorIcon);
        return;
    }
    if (nameInUse_ && nameInUse_(check.name)) {
        WaitDialog(nullptr, 0, "E", kStatusFileNameInUse, check.name.c_str());
        return;
    }
    // Filled before Qt asks about replacing an existing file. If the user declines, the dialog
    // stays open with result_ already set, so a caller must go by the return value of exec and not
    // by Result alone.
    result_ = {check.name};
    resultKind_ = check.windowKind;
    // The dialog's own OK asks before an existing file is replaced.
    selectFile(QString::fromStdString(check.name));
    QFileDialog::accept();
}

// Moves the dialog to the folder of the newly picked type and, when saving, swaps the extension of
// the typed name. A type without a folder kind changes neither. The name is read before the folder
// changes and written back as the last step.
void CKindFileDialog::OnTypeChange(const QString& filter)
{
    const int index = static_cast<int>(qtFilters_.indexOf(filter));
    if (index < 0 || index >= static_cast<int>(types_.size()))
        return;
    const int folderKind = FilterTypeFolderKind(types_[index].patterns);
    if (folderKind < 0)
        return;
    // The name typed so far goes with the dialog into the new type's folder.
    QString name = typedBeforeTypeChange_.isNull() ? TypedName() : typedBeforeTypeChange_;
    typedBeforeTypeChange_ = QString();
    setDirectory(QString::fromStdString(DialogStartFolder(folderKind)));
    if (open_ || name.isEmpty()) {
        SetTypedName(name);
        return;
    }
    // Drops a typed folder part, whichever separator it uses, since the name now belongs to the
    // new folder. Without a separator both searches give -1, and mid(0) keeps the whole name.
    name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    const std::string newExtension = FilterTypeExtension(types_[index].patterns);
    const std::string oldExtension = FileExtensionOf(name.toStdString());
    // Extensions that differ only in letter case count as equal and leave the name alone.
    // Otherwise, going from CIR to MAC, "amp.cir" has the lower-case old extension "cir", so "MAC"
    // becomes "mac"; cutting 3 letters and the dot leaves "amp", and the result is "amp.mac".
    if (!newExtension.empty() && UpperCopy(oldExtension) != UpperCopy(newExtension)) {
        // The new extension takes the letter case of the old one, letter by letter.
        std::string cased = newExtension;
        for (size_t i = 0; i < cased.size() && i < oldExtension.size(); ++i)
            cased[i] = std::isupper(static_cast<unsigned char>(oldExtension[i]))
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(cased[i])))
                           : static_cast<char>(std::tolower(static_cast<unsigned char>(cased[i])));
        std::string base = name.toStdString();
        // Only an extension that this dialog's filter lists is cut off. Any other ending counts as
        // part of the name and stays in front of the new extension.
        if (!oldExtension.empty() && HasFilterExtension(extensions_, oldExtension, false))
            base = base.substr(0, base.size() - oldExtension.size() - 1);
        name = QString::fromStdString(base + "." + cased);
    }
    SetTypedName(name);
}

// ---- The commands ----

CTxtFrame* OpenFileByKind(CMainFrameWindow& frame, const std::string& path, int windowKind)
{
    switch (windowKind) {
    case kWindowKindBinaryLibrary:
        WaitDialog(nullptr, 0, "E", kMsgBinaryLibraryWindowsUnavailable, path.c_str());
        return nullptr;
    case kWindowKindModelProgram:
        WaitDialog(nullptr, 0, "E", kMsgModelProgramWindowsUnavailable, path.c_str());
        return nullptr;
    default:
        // Circuits and texts: the file's own content tells a text circuit from a schematic, whose
        // windows the opening refuses.
        return frame.OpenFile(path);
    }
}

CTxtFrame* OpenNamedFile(CMainFrameWindow& frame, const std::string& name)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    // An empty name is passed on unchanged, as is one that cannot be made absolute; making ""
    // absolute would turn it into the working folder.
    std::string path = error || name.empty() ? name : absolute.lexically_normal().string();
    const int kind = ResolveFileKind(path, true, kWindowKindAny, false, FoldersOfKind);
    return OpenFileByKind(frame, path, kind);
}

void DoFileOpenDialog(CMainFrameWindow& frame, int windowKind)
{
    CFileDialogMemory& memory = FileDialogMemory();
    CKindFileDialog dialog(&frame, true, windowKind, BuildKindFilter(windowKind),
                           QString::fromStdString(FileDialogString(kStrCaptionOpen)), memory.typeIndex);
    const std::vector<CFilterType>& types = dialog.Types();
    // The inner max keeps the upper bound at 1 or more, since std::clamp requires low <= high and
    // a filter without types would give 0. A remembered type 9 in a list of two is taken as 2.
    const int first = std::clamp(memory.typeIndex, 1, std::max(1, static_cast<int>(types.size())));
    int folderKind = types.empty() ? kFolderKindData : FilterTypeFolderKind(types[first - 1].patterns);
    if (folderKind < 0)
        folderKind = types.empty() ? kFolderKindData : FilterTypeFolderKind(types[0].patterns);
    dialog.setDirectory(QString::fromStdString(DialogStartFolder(std::max(folderKind, 0))));
    if (dialog.exec() != QDialog::Accepted || dialog.Result().empty())
        return;
    // Read again after exec because the user may have picked another type. Folder and type are
    // remembered only when that type has a folder kind; otherwise both keep their earlier values.
    // The first chosen file stands for the folder of them all.
    const int type = dialog.TypeIndex();
    const int finalFolderKind = type >= 1 && type <= static_cast<int>(types.size())
                                    ? FilterTypeFolderKind(types[type - 1].patterns)
                                    : -1;
    if (finalFolderKind >= 0) {
        if (std::string* last = memory.LastFolder(finalFolderKind))
            *last = FolderOfFile(dialog.Result().front());
        memory.typeIndex = type;
    }
    // Each file is handled on its own: a refused one is reported and the loop goes on with the
    // next.
    for (std::string name : dialog.Result()) {
        if (IsForeignFileType(name.c_str())) {
            WaitDialog(nullptr, 0, "E", kMsgNotLoadableExtension, name.c_str());
            continue;
        }
        const int kind = ResolveFileKind(name, true, windowKind, false, FoldersOfKind);
        OpenFileByKind(frame, name, kind);
    }
}

namespace {

// The Save As dialog of a circuit window of the kind, with the filter given, starting with the
// file's name; a name that another circuit window of the frame has open is refused.
std::string PromptSaveCircuitAs(CCircuitFrame& window, int windowKind, const std::string& filter)
{
    CFileDialogMemory& memory = FileDialogMemory();
    const std::string currentPath = window.CircuitDocument().path;
    CKindFileDialog dialog(&window, false, windowKind, filter, QString::fromStdString(FileDialogString(kStrCaptionSaveAs)),
                           memory.typeIndex, currentPath);
    // The guarded pointer turns null if the MDI area is destroyed while the dialog is up, and the
    // check then finds no name in use. The window itself is captured by reference, which is enough
    // because the dialog lives only inside this call.
    QPointer<QMdiArea> area = window.mdiArea();
    dialog.SetNameInUseCheck([area, &window](const std::string& name) {
        if (!area)
            return false;
        const std::string wanted = CanonicalFilePath(name);
        for (QMdiSubWindow* other : area->subWindowList()) {
            CCircuitFrame* circuit = LiveCircuitFrame(other);
            // The window being saved is left out, so saving under its own name is allowed.
            // Untitled windows are left out too, as their path names no file that has been saved.
            if (circuit && circuit != &window && !circuit->IsUntitled() &&
                CanonicalFilePath(circuit->CircuitDocument().path) == wanted)
                return true;
        }
        return false;
    });
    // Completes the constructor's work: a relative path, or one whose folder has gone, did not set
    // a usable folder, so the dialog starts in the data folder.
    if (!QFileInfo(QString::fromStdString(currentPath)).isAbsolute() || !IsFolder(FolderOfFile(currentPath)))
        dialog.setDirectory(QString::fromStdString(DialogStartFolder(kFolderKindData)));
    if (dialog.exec() != QDialog::Accepted || dialog.Result().empty())
        return {};
    return dialog.Result().front();
}

} // namespace

std::string PromptSaveTextAs(CTxtFrame& window)
{
    // The text kind chooses the save rules in CheckSaveName, while the filter only decides which
    // types are listed; the two have to be passed as a matching pair.
    return PromptSaveCircuitAs(window, kWindowKindText, TextWindowSaveFilter());
}

std::string PromptSaveSchematicAs(CCircuitFrame& window)
{
    std::string filter;
    for (int id : {kStrFilterSchematic, kStrFilterMacro, kStrFilterAllFiles})
        filter += FileDialogString(id);
    return PromptSaveCircuitAs(window, kWindowKindSchematic, filter);
}
