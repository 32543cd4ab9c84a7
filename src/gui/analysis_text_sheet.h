// The text sheet and its pages: CTextSheet edits a block of text settings (plots/
// text_sheet_settings.h) on its text page and its "Border" page; CAnalysisTextSheet ("Analysis
// Text") edits a Text object of an analysis window, and its text page chooses whether the text keeps
// its place on the window ("Absolute") or follows a curve ("Relative"). Controls are found by their
// object names, "c" and the control id ("c116" is the text box).
//
//   CAnalysisTextSheet sheet(view, object, addMode);
//   if (sheet.Run() == kSheetOk) ...   // the object holds the edited text, place and border
#pragma once
#include "gui/property_sheet.h"
#include "plots/plot_object.h"
#include "plots/text_sheet_settings.h"

class CColorGrid;
class CG2DView;
class CRichEditCtrl2;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

constexpr int kSheetOk = 1;
constexpr int kSheetCancel = 2;

// Control ids of the pages.
constexpr int kTextBox = 116;
constexpr int kTextFormula = 18231;
constexpr int kTextDelimiter = 18232;
constexpr int kTextUseRtf = 18234;
constexpr int kTextAngle = 18221;
constexpr int kTextAnchorV = 18237;
constexpr int kTextAnchorH = 18238;
constexpr int kTextBold = 5900;
constexpr int kTextItalic = 5901;
constexpr int kTextUnderline = 5902;
constexpr int kTextStrikeOut = 5903;
constexpr int kTextSuperscript = 5904;
constexpr int kTextSubscript = 5905;
constexpr int kTextFontColor = 5906;
constexpr int kTextBackColor = 5907;
constexpr int kTextHighlight = 5908;
constexpr int kTextRichEdit = 2348;
constexpr int kTextStyleList = 10203;
constexpr int kTextFaceList = 1001;
constexpr int kTextSizeList = 1003;
constexpr int kBorderWeight = 18202;
constexpr int kBorderColor = 19800;
// The templates of the pages: the text page of schematic texts and of analysis texts, the border page.
constexpr int kTextPageSchematic = 18200;
constexpr int kTextPageAnalysis = 3501;
constexpr int kBorderPage = 18201;
// The controls of the schematic text page only.
constexpr int kTextEnabled = 1780;
constexpr int kTextGridSnap = 18239;
constexpr int kTextPin = 18230;
constexpr int kTextBuildCommand = 18235;
// The clipboard-list buttons and the special characters (each character's command is the first
// id plus its place in the table of the menu, titles and ends of submenus counted).
constexpr int kTextCopyToList = 12205;
constexpr int kTextPasteFromList = 12151;
constexpr int kTextSpecialChars = 18213;
constexpr int kTextSpecialCharFirst = 18250;
constexpr int kTextAbsolute = 3502;
constexpr int kTextRelative = 3503;
constexpr int kTextCurveList = 3504;

class CTextSheet;

// The first page: the text, plain or rich ("Use RTF"), the formatting tool bar, the formula switch
// and delimiters, rotation and anchors. In rich text the tool bar formats the selection; in plain
// text it sets the block's font.
class CTextPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CTextPage(CTextSheet& sheet, int templateId);
    // Reads the controls into the block (the angle box is rewritten when what was typed differs
    // from what is kept).
    void OnOK() override;

protected:
    // Shows the block's settings in the controls.
    void OnInitDialog() override;
    void OnSetActive() override;

    CTextSheet& sheet_;
    // The layout the derived pages add their controls to.
    QVBoxLayout* layout_ = nullptr;

private:
    // A style button: in rich text toggles the selection's style or script, in plain text toggles
    // its bit of the block's font.
    void OnStyleButton(size_t index);
    void ToggleStyle(uint8_t bit);
    // "Use RTF": the text goes to the rich box in the block's font and colours, or back to the
    // plain box, the block's font keeping the styles most characters had.
    void SwitchRtf(bool toRich);
    // The colour buttons: the font colour, the background (of the box, the block and in plain text
    // the highlight) and the highlight of the selection.
    void OnFontColor();
    void OnBackColor(uint32_t color);
    void OnHighlight();
    void RenewColorBars();
    // The font name and size lists: the selection (rich text) or the block takes the face or size
    // chosen; the block's font takes it in rich text only when something is selected.
    void OnFaceChosen();
    void OnSizeChosen();
    void RefreshToolBar();
    void RenewFont();
    // The style list: the block takes the whole font of the chosen style; a rich text gives it to
    // the selection (or to all of the text, the caret then at the end).
    void OnStyleChosen();
    // Selects the style whose font is the block's ("<Select Style>" when none is).
    void SelectMatchingStyle();
    // Copy To Clipboard List and Paste from Clipboard List on the box shown.
    void OnCopyToList();
    void OnPasteFromList();
    // A special character in place of the selection of the box shown (one undo step of the box).
    void InsertSpecialCharacter(const QString& character);
    QMenu* BuildSpecialCharacterMenu();
    // "Build Command": the text, as RTF, goes to the Build Command dialog in rich mode; its statement
    // replaces the text (a plain text turns rich first when the keywords were made bold).
    void OnBuildCommand();
    bool Schematic() const { return TemplateId() == kTextPageSchematic; }
    QPlainTextEdit* text_ = nullptr;
    CRichEditCtrl2* rich_ = nullptr;
    QCheckBox* formula_ = nullptr;
    QLineEdit* delimiters_ = nullptr;
    QLabel* delimiterLabel_ = nullptr;
    QCheckBox* useRtf_ = nullptr;
    QLineEdit* angle_ = nullptr;
    QComboBox* anchorV_ = nullptr;
    QComboBox* anchorH_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QCheckBox* gridSnap_ = nullptr;
    QCheckBox* pin_ = nullptr;
    QToolButton* buildCommand_ = nullptr;
    QToolButton* styles_[6] = {};
    QToolButton* colors_[3] = {};
    QToolBar* tools_ = nullptr;
    QComboBox* styleList_ = nullptr;
    QComboBox* faces_ = nullptr;
    QComboBox* sizes_ = nullptr;
    bool richMode_ = false;
    bool updating_ = false;
    uint32_t fontColor_ = 0;
    uint32_t backColor_ = 0;
    uint32_t highlightColor_ = 0;
};

// The second page, "Border": the border colour (a colour grid with "No Color") and weight.
class CTextColorPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CTextColorPage(CTextSheet& sheet);
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    CTextSheet& sheet_;
    uint32_t color_ = 0;
    CColorGrid* grid_ = nullptr;
    QComboBox* weight_ = nullptr;
};

// The sheet: the text page given, then the border page; its window keeps its place and size under
// the position key.
class CTextSheet : public CPropertySheet2 {
    Q_OBJECT
public:
    CTextSheet(const QString& caption, const char* positionKey, QWidget* parent);
    // Adds the text page and then the border page (once, before the sheet runs).
    void AddPages(CTextPage* textPage);
    CTextSettings settings;
};

// The text page of an analysis text: the text page with the choice of an absolute or a relative
// place and the curve a relative text follows.
class CAnalysisTextObjectPage : public CTextPage {
    Q_OBJECT
public:
    CAnalysisTextObjectPage(CTextSheet& sheet, CG2DView& view, CPlotObject& object);
    // The text page's OK, the binding, then corner 1 from the anchor pixel through the new binding
    // (the text stays where it was on the window).
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void InitBinding();
    void ReadBinding();
    void OnAbsolute();
    void OnRelative();
    CG2DView& view_;
    CPlotObject& object_;
    QRadioButton* absolute_ = nullptr;
    QRadioButton* relative_ = nullptr;
    QListWidget* curves_ = nullptr;
    int anchorX_ = 0;
    int anchorY_ = 0;
    bool relativeAllowed_ = true;
};

// "Analysis Text": edits a Text object of an analysis window; in add mode the object is a working
// copy not yet in the list and the sheet has no Apply.
class CAnalysisTextSheet : public CTextSheet {
    Q_OBJECT
public:
    CAnalysisTextSheet(CG2DView& view, CPlotObject& object, bool addMode);
    // Runs the sheet modally: kSheetOk or kSheetCancel.
    int Run();

    // The pages' OK, then the block goes into the object: its formulas are evaluated and the view
    // redraws (the first apply of an edit saves the undo step "Text change" first). Cancel after an
    // Apply gives the object back as it was when the sheet opened.
    void ApplyPages() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SaveFirstUndo();
    void ApplyToObject();
    CG2DView& view_;
    CPlotObject& object_;
    CPlotObject saved_;
    bool addMode_;
    bool firstApply_ = true;
};
