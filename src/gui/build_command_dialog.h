// Edit > Build Command...: the dialog that composes one dot-command statement (.MEASURE,
// .WARNING, .DEFINE, .HELP, .PARAMETERS) from fields, one page per command, and shows the
// statement under the page after every change. It can start from an existing statement, which the
// page of its command splits into its fields; a statement that no page can show closes the dialog
// at once, as Cancel does. The statements themselves are text/build_command.h's records.
//
// In rich mode (the grid text sheet's "Build Command") the start text and the result are RTF: the
// tokens keep the formats of the characters they were read from, and "Bold Keywords" makes the
// command's keywords bold.
#pragma once
#include "gui/dialog_base.h"
#include "text/build_command.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QCheckBox;
class QTextEdit;
class CBuildCommandDlg;
class CRichEditCtrl2;
class CTxtFrame;

// Control ids of the dialog and its pages (object names "build" and the id).
constexpr int kBuildCommandDialog = 24400;
constexpr int kBuildCommandBox = 24401;
constexpr int kBuildStatementView = 24402;
constexpr int kBuildBoldKeywords = 24403;
constexpr int kBuildAnalysisBox = 24404;
QString BuildControlName(int id);

// A page of the dialog: the Command box and the fields of one command.
class CBCCommandDlg : public QWidget {
    Q_OBJECT
public:
    CBCCommandDlg(CBuildCommandDlg& owner, CBCCommand& command, int templateId);
    CBCCommand& Command() { return command_; }
    // Selects the page's command in the Command box, shows only this page, writes the tokens into
    // the fields and shows the statement.
    virtual void ShowPage();
    // The tokens into the fields, then the statement.
    virtual void UpdateControls() = 0;
    // Recomposes the statement and shows it (not while the dialog reads its start text).
    void Refresh();

protected:
    QLineEdit* AddEdit(int id, std::string* token);
    QComboBox* AddCombo(int id);
    QLabel* AddLabel(const QString& text, int id = 0);
    static void SetText(QLineEdit* box, const std::string& text);
    // Selects the item whose text is text (any case); item 0 when none. Whether it was found.
    static bool SelectItem(QComboBox* box, const std::string& text);

    CBuildCommandDlg& owner_;
    CBCCommand& command_;
    QComboBox* commandBox_;
    QGridLayout* grid_;     // the page's fields
};

class CBuildCommandDlg : public CDialog2 {
    Q_OBJECT
public:
    // text: the start text (empty for a new statement), which receives the statement after OK; RTF
    // in rich mode. parameters: the names the circuit's .PARAMETERS statement declares (the .HELP
    // page's list).
    CBuildCommandDlg(QWidget* parent, std::string* text, std::vector<std::string> parameters = {},
                     bool richMode = false);

    CBuildCommandSet& Commands() { return commands_; }
    CBCCommandDlg* Page(int row) const { return pages_[row]; }
    CBCCommandDlg* CurrentPage() const { return pages_[current_]; }
    int CurrentRow() const { return current_; }
    // The statement as the view under the page shows it.
    QString Statement() const;
    // The start text named no command or a statement its page cannot show (the dialog ends as
    // Cancel does when it is run).
    bool StartFailed() const { return startFailed_; }
    bool Parsing() const { return parsing_; }
    bool RichMode() const { return richMode_; }
    // "Bold Keywords" was pressed.
    bool KeywordsMadeBold() const { return keywordsBold_; }
    void OnBoldKeywords();
    QTextEdit* StatementView() const;
    // The Command box of a page chose another command (keyword: the item's text).
    void ChangeCommand(int dotCommandIndex, const QString& keyword);
    void ShowOnlyPage(CBCCommandDlg* page);
    // The command's statement into the view under the pages (formatted in rich mode).
    void ShowStatement(const CBCCommand& command);

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    CBuildCommandSet commands_;
    std::string* text_;
    CBCCommandDlg* pages_[5] = {};
    int current_ = 0;
    bool parsing_ = false;
    bool startFailed_ = false;
    bool richMode_ = false;
    bool keywordsBold_ = false;
    CRichEditCtrl2* view_ = nullptr;
};

// The command of a text window: the dialog starts from the statement on the caret's line when the
// line holds one of the five commands (and replaces that line after OK); otherwise it starts empty
// and OK puts the statement on a line of its own at the caret. Whether the text changed.
bool BuildCommandInTextWindow(CTxtFrame& frame, QWidget* parent);
