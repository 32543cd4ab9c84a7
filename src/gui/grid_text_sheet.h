// The sheet of a schematic's grid texts and flags: "Grid Text" or "Flag", the text sheet
// (gui/analysis_text_sheet.h) on the schematic text page (18200) and its "Border" page, and when a
// text is added the "Stepping" page, which places an array of texts numbered on from the typed one.
// The window-free edits are circuit/grid_text_edits.h's.
//
//   CGridTextSheet sheet(view, &text, false, {}, false);   // edits the text: "change text"
//   CGridTextSheet adding(view, nullptr, true, clicked, false);
//   if (adding.Run() == kSheetOk) adding.AddTexts();       // "Add Text"
#pragma once
#include "circuit/grid_text_edits.h"
#include "gui/analysis_text_sheet.h"
#include "support/cir_object.h"

#include <QPoint>

class CCirView;
class QLineEdit;

// Control ids of the "Stepping" page.
constexpr int kStepPage = 18208;
constexpr int kStepInstancesX = 18209;
constexpr int kStepPitchX = 18210;
constexpr int kStepInstancesY = 18211;
constexpr int kStepPitchY = 18212;

// "Stepping": how many instances of the new text, and how far apart (grid units).
class CStepPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CStepPage();
    // Reads the four numbers (a box that holds no whole number reads 0).
    void OnOK() override;
    CTextArray array;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* boxes_[4] = {};
};

class CGridTextSheet : public CTextSheet {
    Q_OBJECT
public:
    // text: the grid text edited, null when adding; clicked: the clicked point (pixels) when adding.
    CGridTextSheet(CCirView& view, CCirText* text, bool addMode, QPoint clicked, bool flagMode);
    // Runs the sheet modally: kSheetOk or kSheetCancel.
    int Run();

    void LoadFromText(const CCirText& text);
    void StoreToText(CCirText& text) const;
    // The settings into the edited text (the first apply saves the undo step "change text").
    void ApplyToText();
    // The texts of an OK in add mode, as the "Stepping" page asks; they become the view's selection.
    CAddTextsResult AddTexts();

    void ApplyPages() override;
    // Add mode: instance counts the "Stepping" page refuses (15140) keep the sheet open on it.
    void OnOK() override;
    // After an Apply the text goes back to what it was when the sheet opened.
    void OnCancel() override;

    CStepPage* StepPage() const { return stepPage_; }

private:
    CCirView& view_;
    CCirText* text_;
    CCirText saved_;
    bool addMode_;
    bool firstApply_ = true;
    QPoint clicked_;
    CStepPage* stepPage_ = nullptr;
};
