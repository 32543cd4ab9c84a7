// Edit > Box > Make Macro... of schematic windows: the Make Macro dialog asks for the macro file
// (proposed: the circuit's name with the extension MAC; "Browse..." chooses another), then the boxed
// selection of the page becomes a macro (circuit/make_macro.h) and the new macro file opens in a
// window of its own.
#pragma once
#include "gui/dialog_base.h"

#include <string>
#include <vector>

class CCirFrame;
class CCirView;
class CMainFrameWindow;
class QLineEdit;
class QListWidget;

constexpr int kMakeMacroTemplate = 17224;
constexpr int kMakeMacroFileField = 116;
constexpr int kMakeMacroBrowse = 1363;

class CMakeMacroDlg : public CDialog2 {
    Q_OBJECT
public:
    CMakeMacroDlg(const std::string& file, QWidget* parent);

    QLineEdit& File() const { return *file_; }
    // The file as the dialog closed: with the extension MAC when it had none.
    std::string FileName() const;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* file_;
};

constexpr int kSelectPinNameTemplate = 17226;

// "Select a Pin Name": the node-name texts of one node, the first selected; OK gives the one
// selected.
class CSelectPinNameDlg : public CDialog2 {
    Q_OBJECT
public:
    CSelectPinNameDlg(const std::vector<std::string>& names, QWidget* parent);

    QListWidget& Names() const { return *names_; }
    // The row chosen at OK; -1 after Cancel.
    int Chosen() const { return chosen_; }

    void OnOK() override;

private:
    QListWidget* names_;
    int chosen_ = -1;
};

// The command on the page shown by the view: nothing boxed or nothing selected shows why; Cancel
// changes nothing. Whether the macro was made.
bool RunMakeMacro(CMainFrameWindow& frame, CCirFrame& window, CCirView& view);
