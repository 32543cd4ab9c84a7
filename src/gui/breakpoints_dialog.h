// The Breakpoints dialog of an analysis document: "Break at:" over the expression box, and
// "Breakpoints:" over the list, one checked row per breakpoint and an empty row for a new one. Every
// change of the box's text applies at once to the selected row of the dialog's copy (the empty row
// gets a new, enabled breakpoint; an emptied text removes the row's); "Remove" and "Remove All"
// take rows away. OK gives the copy to the document and compiles it for the circuit's run (a
// breakpoint that does not compile is reported and left disabled); Cancel keeps the document as it
// was.
#pragma once
#include "gui/dialog_base.h"
#include "gui/edit_controls.h"

#include <cstdint>
#include <string>
#include <vector>

class CG2DDoc;
class QListWidget;
class QPushButton;

constexpr int kBreakpointsDialog = 1080;
constexpr int kBreakpointsList = 1081;
constexpr int kBreakpointsRemove = 1085;
constexpr int kBreakpointsRemoveAll = 1086;
constexpr int kBreakpointsExpr = 1087;

// The "Break at:" box: an expression box of one line, its brackets coloured by depth; Return is the
// dialog's (OK).
class CBreakExprEdit : public CExprEdit {
    Q_OBJECT
public:
    explicit CBreakExprEdit(QWidget* parent);
    // The text on one line (line breaks a paste brought become blanks).
    std::string Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CBreakpointsDlg : public CDialog2 {
    Q_OBJECT
public:
    CBreakpointsDlg(QWidget* parent, CG2DDoc& doc);

    CBreakExprEdit* Expression() const { return expr_; }
    QListWidget* List() const { return list_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* RemoveAllButton() const { return removeAll_; }

    void OnOK() override;

private:
    void FillList();
    void OnSelChange();
    void ApplyEdit(const std::string& text);
    void OnRemove();
    void OnRemoveAll();
    void ShowSelection();

    CG2DDoc& doc_;
    std::vector<std::string> texts_;
    std::vector<uint8_t> enabled_;
    CBreakExprEdit* expr_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* removeAll_ = nullptr;
    bool quiet_ = false;     // the box is set by the dialog, not typed into
};
