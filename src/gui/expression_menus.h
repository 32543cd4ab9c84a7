// The menus and pickers of the expression fields: the variables menu (plots/variables_menu.h) as a
// Qt popup, what a choice of it does to the field (a name or operator replaces the selection, a
// function wraps the whole field, a category or node entry opens its picker), the device-variable
// picker and the node picker.
//
//   CExpressionMenu menu(doc, true, window);
//   if (QAction* chosen = menu.Menu()->exec(at)) {
//       const CVariablesChoice choice = menu.Choice(chosen->data().toInt());
//       menu.Apply(choice, menu.Pick(choice), *lineEdit, rowXExpression);
//   }
#pragma once
#include "plots/variables_menu.h"

#include "gui/dialog_base.h"
#include "gui/sorted_lists.h"
#include "gui/zoom_edit_dialog.h"

#include <QMenu>
#include <QPointer>

#include <string>

class CG2DDoc;
class QLabel;
class QLineEdit;
class QTextEdit;
class QListWidget;

// The Qt popup of a menu model: each command's action carries its id as data; popups become
// submenus, '&' marks mnemonics as in the model.
QMenu* MakeNameMenu(const CNameMenu& model, QWidget* parent);

// The selection of an edit kept while a picker has the focus (which takes the selection, or closes
// a grid cell's edit), and put back into the edit, or the one opened anew, for the choice.
struct CKeptSelection {
    int start = -1;    // -1: no selection, only the caret
    int length = 0;
    int caret = -1;    // -1: nothing kept
    static CKeptSelection Of(const QLineEdit* edit);
    void RestoreInto(QLineEdit& edit) const;
};

// The colour swatches of the palette: 64 entries, entry i a square of palette colour i (framed
// one pixel round) with the id firstId + i and its palette index as data.
QMenu* CreateSwatchMenu(int firstId, QWidget* parent);

// The last type, component and variable chosen in the device-variable picker: whoever opens the
// pickers keeps them (the main frame, for the life of the program).
struct CLimitFunctionChoices {
    std::string type;
    std::string component;
    std::string variable;
};

class CExpressionMenu {
public:
    // The variables menu of the document's analysis kind (with the two Expand entries when asked);
    // its device-variable picker remembers its choices in choices.
    CExpressionMenu(CG2DDoc& doc, bool expandEntries, CLimitFunctionChoices& choices, QWidget* parent);
    ~CExpressionMenu();
    CExpressionMenu(const CExpressionMenu&) = delete;
    CExpressionMenu& operator=(const CExpressionMenu&) = delete;

    QMenu* Menu() const { return menu_; }
    // The action of a command id; null when the menu has none.
    QAction* Action(int command) const;
    // What the command is (plots/variables_menu.h).
    CVariablesChoice Choice(int command) const;
    // A category or node entry: opens its picker; the text chosen there ("" on Cancel).
    std::string Pick(const CVariablesChoice& choice) const;
    // Carries the choice out into the edit: a name or device entry replaces the selection, an
    // operator goes in with a blank on each side, a function wraps the whole text (SUM with extra
    // as its second argument), a picker's text (picked) replaces the selection. False when the
    // choice is none of these (Expand and Expand Lists are the caller's).
    bool Apply(const CVariablesChoice& choice, const std::string& picked, QLineEdit& target,
               const std::string& extra) const;
    // The same into a text box (an expression box of a dialog), at its selection.
    bool Apply(const CVariablesChoice& choice, const std::string& picked, QTextEdit& target,
               const std::string& extra) const;

private:
    CG2DDoc& doc_;
    CLimitFunctionChoices& choices_;
    QWidget* parent_;
    CVariablesMenuBounds bounds_;   // before the model, which the build fills it with
    CNameMenuHandle model_;
    QPointer<QMenu> menu_;
};

// The device-variable picker ("Limit Fuctions"): Type, Component and Variable lists for a symbol-
// table category; the result follows every selection. The last type, component and variable
// chosen (kept in choices) are selected again when the picker reopens and they still exist.
class CLimitFunctionsDlg : public CDialog2 {
    Q_OBJECT
public:
    CLimitFunctionsDlg(CG2DDoc& doc, int category, const std::string& title, CLimitFunctionChoices& choices,
                       QWidget* parent);
    QListWidget* Types() const { return types_; }
    CListBoxSort* Components() const { return components_; }
    QListWidget* Variables() const { return variables_; }
    // The chosen text ("PART.NAME" for the device internals, else the name).
    std::string Result() const { return result_; }

private:
    void FillComponents();
    void FillVariables();
    void ShowResult();

    CG2DDoc& doc_;
    int category_;
    CLimitFunctionChoices& choices_;
    QListWidget* types_ = nullptr;
    CListBoxSort* components_ = nullptr;
    QListWidget* variables_ = nullptr;
    QLabel* resultText_ = nullptr;
    std::string result_;
    bool filling_ = false;
};

// The node picker: the circuit's levels (with more than one) and the nodes of the chosen level
// as V(name) or D(name), or the bare analog names for the Noise Output field.
class CLimitNodesDlg : public CDialog2 {
    Q_OBJECT
public:
    // digital: the digital states; bareNames: the Noise Output field's analog node names.
    CLimitNodesDlg(CG2DDoc& doc, bool digital, bool bareNames, const std::string& title, QWidget* parent);
    QListWidget* Levels() const { return levels_; }
    QListWidget* Nodes() const { return nodes_; }
    std::string Result() const { return result_; }

private:
    void FillNodes();

    CG2DDoc& doc_;
    bool digital_;
    bool bareNames_;
    QListWidget* levels_ = nullptr;   // null with a single level
    QListWidget* nodes_ = nullptr;
    std::string result_;
};

// The expand editor of a grid cell or a whole grid column: the text in a large box; OK gives it
// back on one line (carriage returns and line feeds become blanks). Given the analysis, the box's
// context menu begins with its variables and functions menu.
class CLimitExpandDlg : public CZoomEditDlg {
    Q_OBJECT
public:
    CLimitExpandDlg(const QString& columnName, const QString& text, QWidget* parent);
    CLimitExpandDlg(const QString& columnName, const QString& text, CG2DDoc& doc, CLimitFunctionChoices& choices,
                    QWidget* parent);
    std::string Text() const;
};
