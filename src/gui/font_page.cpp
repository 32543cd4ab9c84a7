/*
 * Edits a font description through face, style and size boxes with a live sample, and puts that
 * page, a colour page or both into a property sheet. SetFontSpec takes a working copy of the
 * caller's description and turns it into logFont_, the record that the handlers change and the
 * sample draws from. A change of face refills the style and size lists around the wanted style and
 * height. A picked or typed size becomes a negative pixel height, so the size box needs its
 * pixelsPerInch before any conversion. OnOK writes the edited font to the caller's description.
 */
#include "gui/font_page.h"

#include "app/window_positions.h"
#include "gui/colour_grid.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/standard_objects.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace font_page {

constexpr const char* kSampleText = "AaBbYyZz123";
constexpr int kFaceLength = 32;
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The style items and the styles of a face's fonts that offer each (the others are synthesised).
struct CStyleItem {
    const char* name;
    int data;
    // One matching bit is enough: a face with just a regular font offers all four items, since
    // each mask includes kFontStyleRegular.
    int offeredWith;
};
constexpr CStyleItem kStyleItems[] = {
    {"Regular", kFontStyleRegular, kFontStyleRegular},
    {"Bold", kFontStyleBold, kFontStyleBold | kFontStyleRegular},
    {"Italic", kFontStyleItalic, kFontStyleRegular | kFontStyleItalic},
    {"Bold Italic", kFontStyleBoldItalic, kFontStyleBoldItalic | kFontStyleRegular},
};

// Folds the bold and italic bits into the one value the style list searches for; other bits are
// ignored.
int StyleOfBits(uint8_t bits)
{
    const bool bold = bits & kFontBold, italic = bits & kFontItalic;
    return bold && italic ? kFontStyleBoldItalic : bold ? kFontStyleBold : italic ? kFontStyleItalic : kFontStyleRegular;
}

// The 16 by 15 mark of a face's kind in the face list: two overlapping T for scalable (TrueType)
// faces, a small printer for device faces.
QIcon FaceTypeIcon(int fontType, const QColor& ink)
{
    QPixmap picture(16, 15);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (fontType & kFontTypeTrueType) {
        QFont mark("DejaVu Sans");
        mark.setPixelSize(11);
        mark.setBold(true);
        painter.setFont(mark);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, "T");
        painter.setPen(ink);
        painter.drawText(QRect(4, 3, 12, 12), Qt::AlignCenter, "T");
    } else if (fontType & kFontTypeDevice) {
        painter.setPen(ink);
        painter.drawRect(2, 6, 11, 5);
        painter.drawRect(4, 2, 7, 4);
    }
    return QIcon(picture);
}

// A null item counts as not raster, so a face missing from the list gets the standard sizes in
// FillStyleAndSizeList.
bool IsRaster(const FaceNameItem* item)
{
    return item && (item->fontType & kFontTypeRaster) && !(item->fontType & kFontTypeTrueType);
}

} // namespace font_page

// Marks each family Qt knows as either TrueType or raster, by whether Qt can scale it smoothly.
std::vector<FaceNameItem> EnumerateFaces()
{
    std::vector<FaceNameItem> faces;
    for (const QString& family : QFontDatabase::families()) {
        FaceNameItem item;
        item.faceName = family.toStdString();
        item.fontType = QFontDatabase::isSmoothlyScalable(family) ? kFontTypeTrueType : kFontTypeRaster;
        item.pitchAndFamily = QFontDatabase::isFixedPitch(family) ? kFixedPitch : 2;
        faces.push_back(item);
    }
    return faces;
}

// Keeps the order of faces and, of several entries with one name, the first that passes. The
// filter is tested before the name, so a rejected entry does not hide a later one of the same
// name. A fontFilter other than the two tested here rejects only the kMacCharSet entries.
std::vector<FaceNameItem> FilterFaces(const std::vector<FaceNameItem>& faces, int fontFilter)
{
    std::vector<FaceNameItem> shown;
    for (const FaceNameItem& face : faces) {
        if (face.charSet == kMacCharSet)
            continue;
        if (fontFilter == kFontFilterTrueType && !(face.fontType & kFontTypeTrueType))
            continue;
        if (fontFilter == kFontFilterFixedPitch && !(face.pitchAndFamily & kFixedPitch))
            continue;
        const bool seen = std::any_of(shown.begin(), shown.end(),
                                      [&face](const FaceNameItem& other) { return other.faceName == face.faceName; });
        if (!seen)
            shown.push_back(face);
    }
    return shown;
}

// Turns typed points into a negative pixel height, or 0 for text that is no usable number. At 96
// pixels an inch "10.5" gives 10.5 * 96 / 72 = 14, so -14; "11" gives 14.67, which is cut to -14
// as well.
int FontHeightOfPointsText(const QString& text, int pixelsPerInch)
{
    // Digits with at most one decimal point, blanks and tabs around them.
    std::string number = text.toStdString();
    const std::size_t first = number.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0;
    number = number.substr(first, number.find_last_not_of(" \t") - first + 1);
    // Read here rather than by the C library, whose decimal point follows the user's locale.
    int digits = 0, points = 0;
    // scale shrinks by ten before a decimal digit is added, so in "10.5" the 5 adds 5 * 0.1.
    double value = 0, scale = 1;
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            ++digits;
            if (points)
                value += (c - '0') * (scale /= 10);
            else
                value = value * 10 + (c - '0');
        } else if (c == '.') {
            ++points;
        } else {
            return 0;
        }
    }
    // A lone point has no digit and is refused. The limit counts leading zeros and decimals too,
    // and keeps the result far from the int range at common resolutions.
    if (digits == 0 || points > 1 || digits > 6)
        return 0;
    return -static_cast<int>(value * pixelsPerInch / 72.0);
}

// Goes through twentieths of a point so that the cut made on the way to pixels is rounded away: at
// 96 pixels an inch 11 points are held as -14, which gives 210 twentieths, and (210 + 10) / 20 is
// 11 again. The sign of height does not matter.
int FontPointsOfHeight(int height, int pixelsPerInch)
{
    return (MulDivRound(std::abs(height), 1440, pixelsPerInch) + 10) / 20;
}

// ---- CFaceNameCombo ----

CFaceNameCombo::CFaceNameCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(font_page::kFaceLength);
}

// Rebuilds the list and keeps the name in the edit field: first by a match of the whole name
// without regard to case, then by the first face that begins with it, otherwise as plain text. A
// caller that wants a certain face sets the edit text before the call.
void CFaceNameCombo::FillFaceList(const std::vector<FaceNameItem>& faces)
{
    // Read before clear(), which also empties the edit field.
    const QString remembered = currentText();
    items_ = faces;
    std::stable_sort(items_.begin(), items_.end(), [](const FaceNameItem& a, const FaceNameItem& b) {
        return QString::compare(QString::fromStdString(a.faceName), QString::fromStdString(b.faceName),
                                Qt::CaseInsensitive) < 0;
    });
    clear();
    const QColor ink = palette().color(QPalette::Text);
    const QIcon scalable = font_page::FaceTypeIcon(kFontTypeTrueType, ink);
    const QIcon device = font_page::FaceTypeIcon(kFontTypeDevice, ink);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int type = items_[i].fontType;
        const QIcon icon = type & kFontTypeTrueType ? scalable : type & kFontTypeDevice ? device : QIcon();
        addItem(icon, QString::fromStdString(items_[i].faceName), static_cast<int>(i));
    }
    int index = findText(remembered, Qt::MatchFixedString);
    if (index < 0 && !remembered.isEmpty())
        index = findText(remembered, Qt::MatchStartsWith);
    if (index >= 0)
        setCurrentIndex(index);
    else
        setEditText(remembered);
}

// Goes from a row to its face through the position stored as item data. A findText result of -1
// may be passed straight in and gives null. The pointer leads into items_, so it must not be kept
// past the next FillFaceList.
const FaceNameItem* CFaceNameCombo::Item(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    const int item = itemData(index).toInt();
    return item >= 0 && static_cast<std::size_t>(item) < items_.size() ? &items_[static_cast<std::size_t>(item)]
                                                                         : nullptr;
}

// ---- CFontSizeCombo ----

CFontSizeCombo::CFontSizeCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

int CFontSizeCombo::GetHeight() const
{
    return FontHeightOfPointsText(currentText(), pixelsPerInch);
}

// Selects the list entry with these points if there is one, so that list and text agree. The exact
// value is kept in height because the points may not give it back: at 96 pixels an inch -15 shows
// as 11, which reads back as -14.
void CFontSizeCombo::ShowHeight(int newHeight)
{
    const QString text = QString::number(FontPointsOfHeight(newHeight, pixelsPerInch));
    if (currentText() != text) {
        const int index = findText(text, Qt::MatchExactly);
        if (index >= 0)
            setCurrentIndex(index);
        else
            setEditText(text);
    }
    height = newHeight;
}

// Heights that round to the same points share one entry, the first added. The new entry goes
// before the first larger height, so the list stays in order of size whatever the order of the
// calls.
void CFontSizeCombo::AddSize(int newHeight)
{
    const QString text = QString::number(FontPointsOfHeight(newHeight, pixelsPerInch));
    if (findText(text, Qt::MatchExactly) >= 0)
        return;
    int before = 0;
    while (before < count() && std::abs(itemData(before).toInt()) <= std::abs(newHeight))
        ++before;
    insertItem(before, text, newHeight);
}

void CFontSizeCombo::AddStandardSizes()
{
    // The division cuts towards zero as FontHeightOfPointsText does, so the height stored with an
    // entry equals the one its text reads as.
    for (int points : font_page::kStandardSizes)
        AddSize(-points * pixelsPerInch / 72);
}

// ---- The sample ----

class CFontSample : public QLabel {
public:
    CFontSample(CFontPage& page, QWidget* parent) : QLabel(font_page::kSampleText, parent), page_(page)
    {
        setObjectName("1006");
        setMinimumSize(200, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        CDrawContext context(&painter);
        RealizeAppPalette(context);
        painter.fillRect(rect(), StandardObjects().whiteBrush);
        page_.PaintSample(painter, rect());
    }

private:
    CFontPage& page_;
};

// ---- CFontPage ----

void CFontPage::PaintSample(QPainter& painter, const QRect& area)
{
    // The face box is disabled while no description is attached, and the sample then stays an
    // empty white box.
    if (!face_->isEnabled())
        return;
    painter.setFont(SampleFont());
    painter.setPen(ToQColor(sampleColor_));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, font_page::kSampleText);
}

QFont CFontPage::SampleFont() const
{
    return FontOfLogFont(logFont_);
}

CFontPage::CFontPage(int templateId, bool allowEffects, const QString& caption)
    : CPropertyPage2(templateId, caption), allowEffects_(allowEffects)
{
    auto* layout = new QGridLayout(this);
    face_ = new CFaceNameCombo(this);
    face_->setObjectName("1001");
    face_->setStatusTip("List of the available font names.");
    style_ = new QComboBox(this);
    style_->setObjectName("1002");
    style_->setStatusTip("List of the available styles for the specified font.");
    size_ = new CFontSizeCombo(this);
    size_->setObjectName("1003");
    size_->setStatusTip("List of the available point sizes for the specified font.");
    auto* faceLabel = new QLabel("&Font:", this);
    faceLabel->setBuddy(face_);
    auto* styleLabel = new QLabel("Font st&yle:", this);
    styleLabel->setBuddy(style_);
    auto* sizeLabel = new QLabel("&Size:", this);
    sizeLabel->setBuddy(size_);
    layout->addWidget(faceLabel, 0, 0);
    layout->addWidget(styleLabel, 0, 1);
    layout->addWidget(sizeLabel, 0, 2);
    layout->addWidget(face_, 1, 0);
    layout->addWidget(style_, 1, 1);
    layout->addWidget(size_, 1, 2);
    strikeOut_ = new QCheckBox("Stri&keout", this);
    strikeOut_->setObjectName("1004");
    strikeOut_->setStatusTip("Specifies whether the font should appear with strikeout marks.");
    underline_ = new QCheckBox("&Underline", this);
    underline_->setObjectName("1005");
    underline_->setStatusTip("Specifies whether the font should appear with underlines.");
    layout->addWidget(strikeOut_, 2, 0);
    layout->addWidget(underline_, 3, 0);
    auto* sampleGroup = new QGroupBox("Sample", this);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sample_ = new CFontSample(*this, sampleGroup);
    sampleLayout->addWidget(sample_);
    layout->addWidget(sampleGroup, 2, 1, 2, 2);

    // activated fires only for a choice by the user, so LoadControls can set current items without
    // running these handlers.
    connect(face_, &QComboBox::activated, this, [this] { OnFaceSelChange(); });
    // Enter reports here as well as loss of focus. Both editingFinished handlers compare with
    // logFont_ first, so a repeated report is not taken for a change.
    connect(face_->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnFaceKillFocus(); });
    connect(style_, &QComboBox::activated, this, [this] { OnStyleSelChange(); });
    connect(size_, &QComboBox::activated, this, [this] { OnSizeChange(); });
    connect(size_->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnSizeChange(); });
    connect(strikeOut_, &QCheckBox::toggled, this, [this](bool on) {
        logFont_.strikeOut = on;
        NotifyChange();
    });
    connect(underline_, &QCheckBox::toggled, this, [this](bool on) {
        logFont_.underline = on;
        NotifyChange();
    });
}

// Before the page is initialised this only stores the data, and OnInitDialog loads the controls;
// later calls reload them at once. The description must live as long as the page may write to it,
// since only its address is kept. Null turns editing off in LoadControls.
void CFontPage::SetFontSpec(FontSpec* description, int fontFilter)
{
    attached_ = description;
    fontFilter_ = fontFilter;
    if (description) {
        working_ = *description;
        working_.styleBits &= static_cast<uint8_t>(~(kFontRotate90 | kFontRotate270 | kFontRotate180));
        FontSpec::ToLogFont(working_, &logFont_);
    }
    if (IsInitialized())
        LoadControls();
}

void CFontPage::OnInitDialog()
{
    // Must come before LoadControls, which converts heights to points with it.
    size_->pixelsPerInch = size_->logicalDpiY() > 0 ? size_->logicalDpiY() : ScreenPixelsPerInchY();
    LoadControls();
}

void CFontPage::LoadControls()
{
    // setChecked below would otherwise run the toggled handlers, which write to logFont_ and
    // report a change the user did not make.
    const QSignalBlocker blockStrike(strikeOut_), blockUnder(underline_);
    if (attached_)
        FontSpec::ToLogFont(working_, &logFont_);
    const bool editing = attached_ != nullptr;
    for (QWidget* box : {static_cast<QWidget*>(face_), static_cast<QWidget*>(style_), static_cast<QWidget*>(size_)})
        box->setEnabled(editing);
    strikeOut_->setEnabled(editing && allowEffects_);
    underline_->setEnabled(editing && allowEffects_);
    // FillFaceList keeps whatever the edit field holds, so the wanted name goes in first.
    face_->setEditText(QString::fromStdString(logFont_.faceName));
    wantedStyle_ = font_page::StyleOfBits(working_.styleBits);
    face_->FillFaceList(FilterFaces(EnumerateFaces(), fontFilter_));
    // FillFaceList may have settled on a face that merely begins with the wanted name. This
    // selects the exact one, or puts the name back as text so that a face not in the list keeps
    // its name.
    const int exact = face_->findText(QString::fromStdString(logFont_.faceName), Qt::MatchExactly);
    if (exact >= 0)
        face_->setCurrentIndex(exact);
    else
        face_->setEditText(QString::fromStdString(logFont_.faceName));
    if (editing) {
        RefreshStyleList();
        size_->ShowHeight(logFont_.height);
    } else {
        style_->clear();
        size_->clear();
        size_->setEditText(QString());
    }
    if (allowEffects_) {
        strikeOut_->setChecked(logFont_.strikeOut);
        underline_->setChecked(logFont_.underline);
    }
    sample_->update();
}

void CFontPage::RefreshStyleList()
{
    // Read before the refill, which clears the size box. Text that gives no height, such as an
    // empty field, falls back to the height in logFont_.
    int kept = size_->GetHeight();
    if (kept == 0)
        kept = logFont_.height;
    FillStyleAndSizeList();
    size_->ShowHeight(kept);
}

// Fills both lists for logFont_.faceName, which must already be the new face. Raster faces get the
// sizes their fonts come in, other faces the standard ones. Without a face name both lists stay
// empty.
void CFontPage::FillStyleAndSizeList()
{
    style_->clear();
    size_->clear();
    const QString family = QString::fromStdString(logFont_.faceName);
    if (family.isEmpty())
        return;
    const FaceNameItem* item = face_->Item(face_->findText(family, Qt::MatchExactly));
    const bool raster = font_page::IsRaster(item);
    int seen = 0;
    for (const QString& styleName : QFontDatabase::styles(family)) {
        const bool bold = QFontDatabase::weight(family, styleName) >= QFont::Bold || QFontDatabase::bold(family, styleName);
        const bool italic = QFontDatabase::italic(family, styleName);
        // The many style names of a family fold into four kinds: a "Light" that is neither bold
        // nor italic counts as regular.
        seen |= bold && italic ? kFontStyleBoldItalic : bold ? kFontStyleBold : italic ? kFontStyleItalic
                                                                                       : kFontStyleRegular;
        if (raster)
            for (int points : QFontDatabase::pointSizes(family, styleName))
                size_->AddSize(-points * size_->pixelsPerInch / 72);
    }
    if (!raster)
        size_->AddStandardSizes();
    for (const font_page::CStyleItem& item : font_page::kStyleItems)
        if (seen & item.offeredWith)
            style_->addItem(item.name, item.data);
    const int index = style_->findData(wantedStyle_);
    if (index >= 0) {
        style_->setCurrentIndex(index);
    } else {
        style_->setCurrentIndex(style_->count() > 0 ? 0 : -1);
        wantedStyle_ = kFontStyleRegular;
    }
}

void CFontPage::OnFontChanged()
{
    sample_->update();
    SetModified(true);
}

void CFontPage::SetSampleColor(uint32_t color)
{
    sampleColor_ = color;
    sample_->update();
}

// faceName has to change before RefreshStyleList, which fills the lists from it. A face that is
// not in the list gets kCharSetDefault.
void CFontPage::ChooseFace(const QString& name)
{
    logFont_.faceName = name.left(font_page::kFaceLength).toStdString();
    const FaceNameItem* item = face_->Item(face_->findText(name, Qt::MatchExactly));
    logFont_.charSet = item ? item->charSet : kCharSetDefault;
    RefreshStyleList();
    NotifyChange();
}

void CFontPage::OnFaceSelChange()
{
    ChooseFace(face_->currentText());
}

// Completes a typed beginning to the first face that starts with it, in any case. The list is
// sorted, so a full name stands before longer names that begin with it and is found first. An
// empty field returns to the current face, and a name that matches nothing is taken as typed.
void CFontPage::OnFaceKillFocus()
{
    QString typed = face_->currentText().trimmed();
    if (typed.isEmpty())
        typed = QString::fromStdString(logFont_.faceName);
    const int index = face_->findText(typed, Qt::MatchStartsWith);
    if (index >= 0) {
        face_->setCurrentIndex(index);
        typed = face_->itemText(index);
    }
    if (QString::compare(typed, QString::fromStdString(logFont_.faceName), Qt::CaseInsensitive) != 0)
        ChooseFace(typed);
}

// wantedStyle_ outlasts the contents of the style list: after a change of face
// FillStyleAndSizeList looks for it again.
void CFontPage::OnStyleSelChange()
{
    wantedStyle_ = style_->currentData().toInt();
    logFont_.weight = wantedStyle_ & kFontStyleBold ? kFontWeightBold : kFontWeightNormal;
    logFont_.italic = (wantedStyle_ & kFontStyleItalic) != 0;
    NotifyChange();
}

void CFontPage::OnSizeChange()
{
    const int height = size_->GetHeight();
    if (height != logFont_.height) {
        logFont_.height = height;
        NotifyChange();
    }
    // Runs even when the height is unchanged, so the field ends up in whole points: at 96 pixels
    // an inch a typed 10.5 is held as -14 and shown as 11.
    size_->ShowHeight(height);
}

void CFontPage::StoreFontSpec(FontSpec* description)
{
    if (!description)
        return;
    // The limits below apply to a copy, so logFont_ and the sample keep what the user entered. At
    // 96 pixels an inch a typed 300 gives -400 and is stored as -266.
    CLogFont stored = logFont_;
    // With effects off the check boxes are disabled, and underline or strikeout that came with the
    // font is dropped here.
    if (!allowEffects_)
        stored.underline = stored.strikeOut = false;
    stored.height = std::clamp(stored.height, -266, 200);
    FontSpec::FromLogFont(description, stored);
    description->lineHeight = 0;
}

void CFontPage::OnOK()
{
    StoreFontSpec(attached_);
}

void CFontPage::OnCancel()
{
    if (attached_)
        *attached_ = working_;
}

// ---- CFontProp ----

CFontProp::CFontProp(QWidget* parent, FontSpec* description, int fontFilter, uint32_t* color, WinPoint* position)
    : CPropertySheet2(description && color ? "Font And Color" : description ? "Font" : "Color", position, parent,
                      nullptr)
{
    if (description) {
        fontPage_ = new CFontPage(15686, true);
        // The page is not initialised yet, so its controls are filled later, in OnInitDialog.
        fontPage_->SetFontSpec(description, fontFilter);
        AddPage(fontPage_);
    }
    if (color) {
        colorPage_ = new CColorPage;
        colorPage_->SetColor(color);
        AddPage(colorPage_);
    }
    if (fontPage_ && colorPage_) {
        // The sample shows the text in the colour being chosen.
        fontPage_->SetSampleColor(colorPage_->Grid().GetItemColor());
        connect(&colorPage_->Grid(), &CColorGrid::ColorCommand, this,
                [this] { fontPage_->SetSampleColor(colorPage_->Grid().GetItemColor()); });
    }
    if (QPushButton* apply = ApplyButton())
        apply->hide();
}

// Without a colour pointer the sheet holds just the font page. The page keeps the address of font
// and writes the edited font there in OnOK; true means the user accepted.
bool DoFontDialog(QWidget* parent, FontSpec& font, int fontFilter)
{
    CFontProp sheet(parent, &font, fontFilter, nullptr, DialogPositionPoint("FontColor"));
    return sheet.DoModal() == QDialog::Accepted;
}
