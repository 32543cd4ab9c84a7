// The font page, which edits a font description (FontSpec) as a font chooser would: a face list,
// a style list, a size list in points, strike-out and underline, and a sample; and the font sheet
// that shows it alone ("Font"), with the colour page ("Font And Color") or the colour page alone
// ("Color").
#pragma once
#include "gui/property_sheet.h"
#include "platform/font_spec.h"

#include <QComboBox>
#include <QFont>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CColorPage;
class QCheckBox;
class QLabel;

// Which faces the face list shows.
constexpr int kFontFilterTrueType = 0x40000;
constexpr int kFontFilterFixedPitch = 0x4401;

// Style items of the style list (item data).
constexpr int kFontStyleRegular = 0x40;
constexpr int kFontStyleBold = 0x20;
constexpr int kFontStyleItalic = 1;
constexpr int kFontStyleBoldItalic = 0x21;

// Font-type bits of an enumerated face.
constexpr int kFontTypeRaster = 1;
constexpr int kFontTypeDevice = 2;
constexpr int kFontTypeTrueType = 4;
constexpr int kFixedPitch = 1;
constexpr int kMacCharSet = 77;

// One entry of the face list.
struct FaceNameItem {
    std::string faceName;
    int charSet = kCharSetDefault;
    int pitchAndFamily = 0;
    int fontType = 0;
};

// The faces of the system's font families (one entry each).
std::vector<FaceNameItem> EnumerateFaces();
// The enumerated faces that the list shows under a filter: faces of the Macintosh character set,
// faces that do not pass the filter and names seen before (other character sets) are left out.
std::vector<FaceNameItem> FilterFaces(const std::vector<FaceNameItem>& faces, int fontFilter);

// A size text in points (blanks and tabs around a decimal number, fractions allowed) as a logical
// height, -(points x pixelsPerInch / 72) truncated; 0 for any other text.
int FontHeightOfPointsText(const QString& text, int pixelsPerInch);
// The points a logical height shows as: (MulDiv(|height|, 1440, pixelsPerInch) + 10) / 20.
int FontPointsOfHeight(int height, int pixelsPerInch);

class CFaceNameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CFaceNameCombo(QWidget* parent = nullptr);
    // Fills the sorted list (without regard to case) with the faces that pass the filter and
    // selects the text it had again (the first entry beginning with it), or keeps it as typed.
    void FillFaceList(const std::vector<FaceNameItem>& faces);
    const FaceNameItem* Item(int index) const;

private:
    std::vector<FaceNameItem> items_;
};

class CFontSizeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CFontSizeCombo(QWidget* parent = nullptr);
    int GetHeight() const;
    // Shows the points of the height (selected, or in the edit field) and stores the height.
    void ShowHeight(int height);
    // Adds the points of a height unless listed, in order of size, with the height as item data.
    void AddSize(int height);
    void AddStandardSizes();
    int pixelsPerInch = 96;
    int height = 0;
};

class QPainter;
class QRect;

class CFontPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CFontPage(int templateId = 15686, bool allowEffects = true, const QString& caption = "Font");
    // Attaches the description (null: nothing to edit, the controls disabled) and the filter.
    void SetFontSpec(FontSpec* description, int fontFilter);
    // Writes height, face and style of the edited font into the description (its colour kept, its
    // line height 0).
    void StoreFontSpec(FontSpec* description);
    void SetSampleColor(uint32_t color);
    void OnOK() override;
    void OnCancel() override;

    const CLogFont& LogFont() const { return logFont_; }
    CFaceNameCombo* FaceCombo() const { return face_; }
    QComboBox* StyleCombo() const { return style_; }
    CFontSizeCombo* SizeCombo() const { return size_; }
    QCheckBox* StrikeOutBox() const { return strikeOut_; }
    QCheckBox* UnderlineBox() const { return underline_; }
    QWidget* Sample() const { return sample_; }

    void OnFaceSelChange();
    void OnFaceKillFocus();
    void OnStyleSelChange();
    void OnSizeChange();

protected:
    void OnInitDialog() override;
    // A font control changed the edited font: the sample repaints, the page is modified.
    virtual void OnFontChanged();
    // The sample in its rectangle (already filled white): the sample text in the edited font and
    // the sample colour, centred. A page that shows another sample draws it here.
    virtual void PaintSample(QPainter& painter, const QRect& area);
    // The font the controls edit, as it is drawn.
    QFont SampleFont() const;

private:
    void LoadControls();
    void RefreshStyleList();
    void FillStyleAndSizeList();
    void NotifyChange() { OnFontChanged(); }
    void ChooseFace(const QString& name);

    FontSpec* attached_ = nullptr;
    FontSpec working_{};
    CLogFont logFont_;
    int fontFilter_ = 0;
    uint32_t sampleColor_ = 0;
    bool allowEffects_;
    int wantedStyle_ = kFontStyleRegular;
    CFaceNameCombo* face_ = nullptr;
    QComboBox* style_ = nullptr;
    CFontSizeCombo* size_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QWidget* sample_ = nullptr;
    friend class CFontSample;
};

// The font sheet: "Font And Color" for a description and a colour, "Font" for a description,
// "Color" for a colour; no Apply button.
class CFontProp : public CPropertySheet2 {
    Q_OBJECT
public:
    CFontProp(QWidget* parent, FontSpec* description, int fontFilter, uint32_t* color, WinPoint* position);
    CFontPage* FontPage() const { return fontPage_; }
    CColorPage* ColorPage() const { return colorPage_; }

private:
    CFontPage* fontPage_ = nullptr;
    CColorPage* colorPage_ = nullptr;
};

// Runs the font sheet on the description; on OK the description takes the font. Whether OK ended it.
bool DoFontDialog(QWidget* parent, FontSpec& font, int fontFilter = 0);
