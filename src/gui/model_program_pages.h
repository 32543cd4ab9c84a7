// The pages of the model program's plot defaults (the window kind of ".MDL" files): its colours and
// the font of its scale (`CMDLColorPage`), and the number formats of its scales and parameter
// values (`CMDLFormatPage`). They are pages of the Default Properties For New Circuits sheet, where
// they edit the program-wide defaults: "Default" (1348) puts the built-in values back first, "Set
// Default" (1349) is hidden.
#pragma once
#include "gui/colour_font_page.h"
#include "support/num_format.h"

class QLabel;

constexpr int kMdlColorTemplate = 17220;
constexpr int kMdlFormatTemplate = 24160;
constexpr int kMdlFormatXButton = 19781;
constexpr int kMdlFormatYButton = 19782;
constexpr int kMdlFormatParameterButton = 19779;
constexpr int kMdlFormatXLabel = 19787;
constexpr int kMdlFormatYLabel = 19788;
constexpr int kMdlFormatParameterLabel = 19780;

class CMDLColorPage : public CColorFontPage {
    Q_OBJECT
public:
    CMDLColorPage();
    void OnOK() override;
    // The six colours (and the scale font) to their built-in values, then shown.
    void OnDefault() override;
    // A drawing of a model plot in the edited colours.
    bool HasOwnSample() const override { return true; }
    void DrawSample(QPainter& painter, const QRect& area) const override;

protected:
    void OnInitDialog() override;
};

class CMDLFormatPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CMDLFormatPage();
    // The working copies become the program-wide formats.
    void OnOK() override;
    // The formats get back the values they had when the page opened.
    void OnCancel() override;
    // The program-wide formats to "2", "2", "3", shown; the page modified.
    void OnDefault();
    // A "Format..." button: the Format dialog on its working copy.
    void EditFormat(int which);
    const CNumFormat& Working(int which) const { return working_[which]; }
    QLabel* Description(int which) const { return labels_[which]; }

protected:
    void OnInitDialog() override;

private:
    void ShowDescriptions();

    CNumFormat working_[3];
    CNumFormat initial_[3];
    QLabel* labels_[3] = {};
};
