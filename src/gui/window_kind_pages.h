// The colour and font pages of the Monte Carlo histogram and 3D plot windows, in the Default
// Properties For New Circuits sheet, where they edit the program-wide defaults of new windows of
// their kind (the named colours "MC ..." and "MCL ...", "3D ..." and "G3D ...", the patch colour of
// 3D plots and the two windows' fonts, all kept in the "Preferences" section). "Default" (1348)
// puts the built-in values back at once (Cancel then restores what the page opened on); "Set
// Default" (1349) is hidden.
#pragma once
#include "gui/colour_font_page.h"

#include <array>

class CMCDoc;
class QRadioButton;
struct CNamedItem;

constexpr int kMcColorTemplate = 17179;
constexpr int kG3DColorTemplate = 14591;
constexpr int kWindowFontTemplate = 15686;
// The patch colour buttons of the 3D colour page: "Clear", "Spectrum", "Gray", "Blue", "Red",
// "Green" (ids 6425 to 6430).
constexpr int kG3DPatchColorFirst = 6425;
constexpr int kG3DPatchColorCount = 6;

// The nine colours of new Monte Carlo histograms, or (doc given) of one histogram.
class CMCColorPage : public CColorFontPage {
    Q_OBJECT
public:
    explicit CMCColorPage(CMCDoc* doc = nullptr);
    void OnDefault() override;
    void OnSetDefault() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    CMCDoc* doc_;
};

// The twelve colours and the patch colour of new 3D plots.
class CG3DColorPage : public CColorFontPage {
    Q_OBJECT
public:
    CG3DColorPage();
    void OnOK() override;
    void OnCancel() override;
    void OnDefault() override;
    QRadioButton* PatchButton(int mode) const { return patch_[static_cast<size_t>(mode)]; }
    // The patch colour the buttons show (0 to 5).
    int ShownPatchColor() const;

protected:
    void OnInitDialog() override;

private:
    void ShowPatchColor(int mode);
    std::array<QRadioButton*, kG3DPatchColorCount> patch_{};
    int openedPatch_ = 1;
};

// The font of new windows of a kind: face, size and style of its named font item (its colour is
// the colour page's). "Default" gives the item the built-in font.
class CWindowKindFontPage : public CFontPage {
    Q_OBJECT
public:
    // target: the font the page edits (null: the named item's own, the defaults).
    CWindowKindFontPage(const char* item, const char* statusTip, FontSpec* target = nullptr);
    void OnCancel() override;
    void OnDefault();
    // The page's font becomes the program-wide default.
    void OnSetDefault();
    QPushButton* DefaultButton() const { return default_; }
    QPushButton* SetDefaultButton() const { return setDefault_; }

protected:
    void OnInitDialog() override;

private:
    CNamedItem* item_;
    FontSpec* target_;
    FontSpec opened_{};
    QPushButton* default_ = nullptr;
    QPushButton* setDefault_ = nullptr;
};

// The font of new Monte Carlo histograms ("MC Font"), or (doc given) of one histogram.
class CMCFontPage : public CWindowKindFontPage {
    Q_OBJECT
public:
    explicit CMCFontPage(CMCDoc* doc = nullptr);
};

// The font of new 3D plots ("3D Font").
class CG3DFontPage : public CWindowKindFontPage {
    Q_OBJECT
public:
    CG3DFontPage();
};
