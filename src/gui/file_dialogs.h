// The file dialogs of the desktop program: the File Open dialog (several files at once, every
// kind of file the program knows), the Save As dialog of a document, the texts of their file
// types, and what the dialogs remember while the program runs (the last folder of each folder
// kind, the last file type chosen, the File/New choice).
//
// The dialogs are Qt's own (not the desktop's native ones), so that they behave the same
// everywhere and can be driven offscreen; the name checks of app/file_kinds.h run when OK is
// pressed, and a refused name keeps the dialog open.
#pragma once
#include "app/file_kinds.h"

#include <QFileDialog>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CCircuitFrame;
class CMainFrameWindow;
class CTxtFrame;

// Text ids of the file dialogs: the file types (a "Display|patterns|" pair each) and captions.
constexpr int kStrFilterWav = 10099;
constexpr int kStrFilterSpiceCircuit = 10107;
constexpr int kStrFilterSpiceStim = 10108;
constexpr int kStrFilterTouchstone = 10109;
constexpr int kStrFilterLibraries = 10114;
constexpr int kStrFilterScript = 10115;
constexpr int kStrFilterSpice = 10119;
constexpr int kStrFilterMacro = 10120;
constexpr int kStrFilterSchematic = 10121;
constexpr int kStrFilterSpiceLibrary = 10122;
constexpr int kStrFilterModelLibrary = 10123;
constexpr int kStrFilterModelData = 10124;
constexpr int kStrFilterAllFiles = 10125;
constexpr int kStrFilterMonteCarlo = 10131;
constexpr int kStrFilterIbis = 10132;
constexpr int kStrFilterCircuits = 10133;
constexpr int kStrFilterTextFile = 10134;
constexpr int kStrFilterPassiveValues = 10143;
constexpr int kStrCaptionOpen = 61440;
constexpr int kStrCaptionSaveAs = 61441;

// The text of a file-dialog text id; "" when there is none.
std::string FileDialogString(int id);
// The file types of a window kind: circuits (1) "Schematic|Macro"; every kind (-2) the program's
// eleven types from Schematic to All Files; 2, 3 and 4 the type of text 10120 + kind.
std::string BuildKindFilter(int windowKind);
// The file types of a text window's Save As: SPICE library, SPICE circuit, stimulus, script, all.
std::string TextWindowSaveFilter();
// A file type as Qt's dialog takes it: the display text with its patterns separated by blanks in
// the last parentheses ("*.*" as "*").
QString QtNameFilter(const CFilterType& type);

// What the dialogs keep while the program runs (a new main frame starts it afresh).
struct CFileDialogMemory {
    int typeIndex = 1;             // the 1-based file type the next dialog selects first
    int newFileChoice = 11401;     // the File/New dialog's choice
    // The next number of each default-name pattern ("text%i.txt" ...); "script%i.bat" counts
    // with "text%i.txt".
    std::map<std::string, int> nameCounters;
    // The last folder of a folder kind (the one the settings file keeps in "Path Groups"), null
    // for a kind without one.
    std::string* LastFolder(int folderKind);
};
CFileDialogMemory& FileDialogMemory();
void ResetFileDialogMemory();

// The first folder of a folder kind: the library kind's first existing library folder; the other
// kinds the folder of the most recently used file of the settings file's recent list that still
// exists, else the working folder.
std::string FirstFolderOfKind(int folderKind);
// Where a dialog for the folder kind starts: the folder last chosen for that kind in this run,
// else its first folder.
std::string DialogStartFolder(int folderKind);

// The file dialog of a window kind: open (existing files, several at once) or save (one name,
// checked by the save rules of the kind). The selected type starts at typeIndex; a save dialog
// whose start name has an extension that a type lists selects that type instead.
class CKindFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CKindFileDialog(QWidget* parent, bool open, int windowKind, const std::string& filter, const QString& title,
                    int typeIndex, const std::string& startName = "");

    // The 1-based type selected now.
    int TypeIndex() const;
    const std::vector<CFilterType>& Types() const { return types_; }
    // After OK: the chosen files (full paths, completed with the type's extension) and, for a
    // save dialog, the window kind the name stands for.
    const std::vector<std::string>& Result() const { return result_; }
    int ResultKind() const { return resultKind_; }
    // The name typed into the file-name box now.
    QString TypedName() const;
    void SetTypedName(const QString& name);
    // A save dialog refuses a name that this says another open window has.
    void SetNameInUseCheck(std::function<bool(const std::string&)> inUse) { nameInUse_ = std::move(inUse); }

public Q_SLOTS:
    // OK: checks the typed names; a refused one is reported and the dialog stays open. The view of
    // the file list is kept for the next dialog ("FileDialog View").
    void accept() override;
    // The dialog's place is kept for the next one ("FileDialog Placement").
    void done(int result) override;

protected:
    // Opens at the top-left corner of the place the last dialog had (its size stays).
    void showEvent(QShowEvent* event) override;

private:
    void OnTypeChange(const QString& filter);
    // The typed names as full paths (relative ones taken in the dialog's folder).
    std::vector<std::string> TypedPaths() const;

    bool open_;
    int windowKind_;
    std::vector<CFilterType> types_;
    std::vector<std::string> extensions_;
    QStringList qtFilters_;
    std::vector<std::string> result_;
    int resultKind_ = -1;
    std::function<bool(const std::string&)> nameInUse_;
    // The typed name as it was when another type was picked (the dialog's own handling of the
    // pick may have changed it before OnTypeChange runs).
    QString typedBeforeTypeChange_;
};

// The File Open command: the Open dialog for the window kind (-2: every kind), then each chosen
// file opens in its window; the folder and the type chosen are remembered for the next dialog.
void DoFileOpenDialog(CMainFrameWindow& frame, int windowKind);
// Opens a file in the window of its kind; kinds whose windows do not exist yet are refused with
// their message. Null when nothing opened.
CTxtFrame* OpenFileByKind(CMainFrameWindow& frame, const std::string& path, int windowKind);
// A file named on the command line: a relative name is taken in the working folder, a name
// without extension is completed with the first known extension that names a file (CIR, MAC, ...),
// and the file opens in the window of its kind.
CTxtFrame* OpenNamedFile(CMainFrameWindow& frame, const std::string& name);
// The Save As dialog of a text window, starting with its file's name: the chosen name, "" when
// cancelled. The name of a file that another window of the frame has open is refused.
std::string PromptSaveTextAs(CTxtFrame& window);
// The Save As dialog of a schematic circuit's window (schematic and macro files), as the text
// window's.
std::string PromptSaveSchematicAs(CCircuitFrame& window);
