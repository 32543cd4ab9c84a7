/*
 * Extends the font page with border, fill and font colour controls for the default graphic object
 * and paints a live sample of them. LoadControls copies the shared record into the controls and
 * colour members, and ReadControls does the reverse for any record it is given. OnOK uses
 * ReadControls to store the choices, and PaintSample uses it on a temporary copy, so the sample
 * shows choices that aren't stored yet. OnDefault resets the shared record straight away, and
 * OnCancel returns it to the copy taken in OnInitDialog.
 */
#include "gui/object_prop_page.h"

#include "gui/colour_grid.h"
#include "gui/dash_line.h"
#include "gui/draw_context.h"
#include "gui/style_combos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

CObjPropPage::CObjPropPage() : CFontPage(kObjPropTemplate, true, "Graphical Object")
{
    setStatusTip("Sets the line, fill and font of new graphic objects.");
    // The cast relies on the base class having installed a grid layout. The new groups go below
    // its existing rows, starting at rowCount().
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const int row = layout->rowCount();

    auto* line = new QGroupBox("Border/Line", this);
    auto* lineGrid = new QGridLayout(line);
    borderGrid_ = new CColorGrid(line);
    borderGrid_->setObjectName(QString::number(kObjPropBorderGrid));
    // The grid is given the address of border_, the member that ReadControls later takes the
    // colour from. The fill and font grids are tied to fill_ and fontColor_ in the same way.
    borderGrid_->Init(&border_, kObjPropBorderGrid, true);
    lineGrid->addWidget(borderGrid_, 0, 0, 1, 2);
    lineGrid->addWidget(new QLabel("Weight", line), 1, 0);
    weight_ = new QComboBox(line);
    weight_->setObjectName(QString::number(kObjPropWeight));
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    lineGrid->addWidget(weight_, 1, 1);
    lineGrid->addWidget(new QLabel("Pattern", line), 2, 0);
    linePattern_ = new CLineStyleCombo(line);
    linePattern_->setObjectName(QString::number(kObjPropLinePattern));
    lineGrid->addWidget(linePattern_, 2, 1);
    applyBorder_ = new QCheckBox("Apply to Analysis Text", line);
    applyBorder_->setObjectName(QString::number(kObjPropApplyBorder));
    lineGrid->addWidget(applyBorder_, 3, 0, 1, 2);

    auto* fillBox = new QGroupBox("Fill", this);
    auto* fillGrid = new QGridLayout(fillBox);
    fillGrid_ = new CColorGrid(fillBox);
    fillGrid_->setObjectName(QString::number(kObjPropFillGrid));
    fillGrid_->Init(&fill_, kObjPropFillGrid, true);
    fillGrid->addWidget(fillGrid_, 0, 0, 1, 2);
    fillGrid->addWidget(new QLabel("Pattern", fillBox), 1, 0);
    fillPattern_ = new CHatchCombo(fillBox);
    fillPattern_->setObjectName(QString::number(kObjPropFillPattern));
    fillGrid->addWidget(fillPattern_, 1, 1);
    applyFill_ = new QCheckBox("Apply to Analysis Text", fillBox);
    applyFill_->setObjectName(QString::number(kObjPropApplyFill));
    fillGrid->addWidget(applyFill_, 2, 0, 1, 2);

    auto* fontBox = new QGroupBox("Font", this);
    auto* fontGrid = new QGridLayout(fontBox);
    fontGrid_ = new CColorGrid(fontBox);
    fontGrid_->setObjectName(QString::number(kObjPropFontGrid));
    fontGrid_->Init(&fontColor_, kObjPropFontGrid, false);
    fontGrid->addWidget(fontGrid_, 0, 0);

    layout->addWidget(line, row, 0);
    layout->addWidget(fillBox, row, 1);
    layout->addWidget(fontBox, row, 2);
    auto* defaults = new QPushButton("Default", this);
    defaults->setObjectName(QString::number(kObjPropDefault));
    defaults->setStatusTip("This restores the internal default settings.");
    layout->addWidget(defaults, row + 1, 0, Qt::AlignLeft);

    Sample()->setMinimumSize(260, 120);
    for (CColorGrid* grid : {borderGrid_, fillGrid_})
        connect(grid, &CColorGrid::ColorCommand, this, [this] { Changed(); });
    connect(fontGrid_, &CColorGrid::ColorCommand, this, [this] {
        SetSampleColor(fontColor_);
        Changed();
    });
    // activated comes from the user's choice and not from setCurrentIndex, so loading these lists
    // needs no signal blocking, unlike the check boxes below.
    for (QComboBox* combo : {weight_, static_cast<QComboBox*>(linePattern_), static_cast<QComboBox*>(fillPattern_)})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    for (QCheckBox* box : {applyBorder_, applyFill_})
        connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

void CObjPropPage::OnInitDialog()
{
    // The copy must come first, before OnDefault can change the shared record, because OnCancel
    // restores from it.
    opened_ = PreferenceRecords().defaultObject;
    LoadControls();
    CFontPage::OnInitDialog();
    SetModified(false);   // what loading the controls set off is no change of the user's
}

void CObjPropPage::LoadControls()
{
    const CDefaultObject& record = PreferenceRecords().defaultObject;
    // The base class gets the page's own copy of the font, not the shared record; OnOK writes the
    // font back through StoreFontSpec.
    font_ = record.font;
    SetFontSpec(&font_, kFontFilterTrueType);
    border_ = record.style.color;
    fill_ = record.style.fillColor;
    fontColor_ = record.font.color;
    borderGrid_->SetItemColor(border_);
    fillGrid_->SetItemColor(fill_);
    fontGrid_->SetItemColor(fontColor_);
    SetSampleColor(fontColor_);
    const QSignalBlocker blockBorder(applyBorder_), blockFill(applyFill_);
    // The list holds weights 1 to 10 at indexes 0 to 9, so a stored 0 selects index 0 and a stored
    // 25 selects index 9.
    weight_->setCurrentIndex(std::clamp<int>(record.style.penWidth, 1, 10) - 1);
    LineStyleComboFill(linePattern_, record.style.penPattern);
    HatchComboFill(fillPattern_, record.style.fillPattern);
    applyBorder_->setChecked(record.applyBorder != 0);
    applyFill_->setChecked(record.applyFill != 0);
}

void CObjPropPage::ReadControls(CDefaultObject& record) const
{
    // The line pattern is stored as the list index, the fill pattern as the item's data. With
    // nothing selected the index is -1, which the cast would turn into 255, so it is raised to 0.
    record.style.penPattern = static_cast<uint8_t>(std::max(0, linePattern_->currentIndex()));
    record.style.fillPattern = static_cast<uint8_t>(fillPattern_->currentData().toInt());
    record.style.penWidth = static_cast<uint8_t>(weight_->currentData().toInt());
    record.applyBorder = applyBorder_->isChecked() ? 1 : 0;
    record.applyFill = applyFill_->isChecked() ? 1 : 0;
    record.style.color = border_;
    record.style.fillColor = fill_;
    record.font.color = fontColor_;
}

void CObjPropPage::OnOK()
{
    CDefaultObject& record = PreferenceRecords().defaultObject;
    StoreFontSpec(&record.font);
    // Runs after StoreFontSpec so that the font's colour ends up as fontColor_, whatever that call
    // put there.
    ReadControls(record);
}

void CObjPropPage::OnCancel()
{
    PreferenceRecords().defaultObject = opened_;
}

void CObjPropPage::OnDefault()
{
    // LoadControls reads the shared record, so the reset has to come before it.
    ResetDefaultObject();
    LoadControls();
    SetModified(true);
    Sample()->update();
}

void CObjPropPage::Changed()
{
    SetModified(true);
    Sample()->update();
}

void CObjPropPage::PaintSample(QPainter& painter, const QRect& area)
{
    // A copy of the stored record overlaid with the current controls, so painting leaves the
    // preferences alone.
    CDefaultObject shown = PreferenceRecords().defaultObject;
    ReadControls(shown);
    const int width = std::clamp<int>(shown.style.penWidth, 1, 10);
    const bool noBorder = shown.style.color == kColorNone;
    const bool noFill = shown.style.fillColor == kColorNone;
    const QColor objectRed = ToQColor(0x800000);
    painter.save();
    painter.setClipRect(area);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The pen: the border in its pattern; with neither border nor fill the outline in 0x800000.
    QPen pen(noBorder ? objectRed : ToQColor(shown.style.color), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    std::vector<int> dashes;
    BuildDashPattern(&dashes, false, width, shown.style.penPattern);
    if (!dashes.empty()) {
        QList<qreal> pattern;
        for (int dash : dashes)
            pattern << static_cast<qreal>(std::max(1, dash)) / width;
        // Square caps would lengthen the dashes by half a width at both ends and eat into the
        // gaps.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(pattern);
    }
    // A fill without a border is drawn with no outline. With neither, the pen set above stays, so
    // the shapes remain visible.
    if (noBorder && !noFill)
        pen = Qt::NoPen;
    QBrush brush(Qt::NoBrush);
    if (!noFill) {
        const int hatch = shown.style.fillPattern;
        static constexpr Qt::BrushStyle kHatches[6] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                       Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Values 0 to 5 pick a hatch; any other value paints a solid fill.
        brush = QBrush(ToQColor(shown.style.fillColor), hatch >= 0 && hatch < 6 ? kHatches[hatch] : Qt::SolidPattern);
    }
    const QPoint centre = area.center();
    // The margin grows with the pen, 6 at width 1 and 15 at width 10, so thick outlines stay
    // inside the clipped area.
    const int inset = width + 5;
    const QRect upperLeft = QRect(area.topLeft(), QPoint(centre.x(), centre.y())).adjusted(inset, inset, -inset, -inset);
    const QRect lowerHalf = QRect(QPoint(area.left(), centre.y()), area.bottomRight()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRect(upperLeft);
    // The left half of an ellipse in the lower half, from its top centre to its bottom centre.
    painter.drawChord(lowerHalf, 90 * 16, 180 * 16);

    // The tag: "100m" in the upper-right quarter, its leader running under the text and on to the
    // right edge at the vertical centre, ending in an arrow head.
    const QColor tagColor = noBorder ? objectRed : ToQColor(shown.style.color);
    QFont font = SampleFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int textLeft = centre.x() + inset;
    const int textBottom = area.top() + inset + metrics.ascent();
    painter.setPen(ToQColor(shown.font.color));
    painter.drawText(QPoint(textLeft, textBottom), "100m");
    const int textRight = textLeft + metrics.horizontalAdvance("100m");
    const int leaderY = textBottom + metrics.descent() + 1;
    QPen leader(tagColor, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(leader);
    painter.setBrush(tagColor);
    const QPoint end(area.right() - inset, centre.y());
    painter.drawPolyline(QPolygon({QPoint(textLeft, leaderY), QPoint(textRight, leaderY), end}));
    // The head also grows with the line: at width 3 it is 5, giving an arrow 10 long and 10 high
    // with its tip at the leader's end.
    const int head = width + 2;
    painter.drawPolygon(QPolygon({end, QPoint(end.x() - head * 2, end.y() - head), QPoint(end.x() - head * 2, end.y() + head)}));

    // The text " Text " in the lower-right quarter, moved right by the width, in its box when either
    // apply flag is set.
    const QString text = " Text ";
    const int textHeight = metrics.height();
    QRect box(QPoint(centre.x() + width, area.bottom() - width - textHeight),
              QSize(metrics.horizontalAdvance(text), textHeight));
    if (shown.applyBorder != 0 || shown.applyFill != 0) {
        // The two flags act separately: a border flag alone gives an empty frame, a fill flag
        // alone a filled box without a frame. A colour of none suppresses its part even when the
        // flag is set.
        painter.setPen(shown.applyBorder != 0 && !noBorder
                           ? QPen(ToQColor(shown.style.color), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                           : QPen(Qt::NoPen));
        painter.setBrush(shown.applyFill != 0 && !noFill ? brush : QBrush(Qt::NoBrush));
        painter.drawRect(box);
    }
    // Drawing the box may have replaced the pen, possibly with none, so the text colour is set
    // again here.
    painter.setPen(ToQColor(shown.font.color));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}
