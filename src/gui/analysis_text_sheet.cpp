#include "gui/analysis_text_sheet.h"

#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/colour_grid.h"
#include "gui/draw_fonts.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_object_geometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace analysis_text_sheet {

QString ControlName(int id)
{
    return QString("c%1").arg(id);
}

template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(ControlName(id));
    return widget;
}

} // namespace analysis_text_sheet


// ---- Text page ----

CTextPage::CTextPage(CTextSheet& sheet, int templateId) : CPropertyPage2(templateId, "Text"), sheet_(sheet)
{
    setObjectName("textPage");
    layout_ = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    struct CStyleButton {
        int id;
        const char* text;
        const char* tip;
    };
    static const CStyleButton kButtons[] = {{kTextBold, "B", "Bold"},
                                            {kTextItalic, "I", "Italic"},
                                            {kTextUnderline, "U", "Underline"},
                                            {kTextStrikeOut, "S", "Strikethrough"},
                                            {kTextSuperscript, "x\u00B2", "Superscript"},
                                            {kTextSubscript, "x\u2082", "Subscript"}};
    static const uint8_t kBits[] = {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut, 0, 0};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = analysis_text_sheet::Named(new QToolButton(tools), kButtons[i].id);
        button->setText(kButtons[i].text);
        button->setToolTip(kButtons[i].tip);
        button->setCheckable(kBits[i] != 0);
        tools->addWidget(button);
        styles_[i] = button;
        if (kBits[i])
            connect(button, &QToolButton::clicked, this, [this, bit = kBits[i]] { ToggleStyle(bit); });
    }
    layout_->addWidget(tools);
    text_ = analysis_text_sheet::Named(new QPlainTextEdit(this), kTextBox);
    layout_->addWidget(text_, 1);

    auto* options = new QHBoxLayout;
    formula_ = analysis_text_sheet::Named(new QCheckBox("Formula", this), kTextFormula);
    delimiters_ = analysis_text_sheet::Named(new QLineEdit(this), kTextDelimiter);
    delimiters_->setMaximumWidth(48);
    useRtf_ = analysis_text_sheet::Named(new QCheckBox("Use RTF", this), kTextUseRtf);
    // Rich text needs the rich-text editor of the page, which the program does not have yet.
    useRtf_->setEnabled(false);
    options->addWidget(formula_);
    options->addWidget(new QLabel("Delimiter", this));
    options->addWidget(delimiters_);
    options->addWidget(useRtf_);
    options->addStretch(1);
    layout_->addLayout(options);
    connect(formula_, &QCheckBox::toggled, delimiters_, &QWidget::setEnabled);
    connect(formula_, &QCheckBox::toggled, this, [this] { OnControlChanged(); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { OnControlChanged(); });
    connect(delimiters_, &QLineEdit::textEdited, this, [this] { OnControlChanged(); });

    auto* place = new QHBoxLayout;
    angle_ = analysis_text_sheet::Named(new QLineEdit(this), kTextAngle);
    angle_->setMaximumWidth(64);
    place->addWidget(new QLabel("Rotation Angle", this));
    place->addWidget(angle_);
    place->addWidget(new QLabel("degrees", this));
    auto* anchors = new QGroupBox("Anchor Location", this);
    auto* anchorRow = new QHBoxLayout(anchors);
    anchorV_ = analysis_text_sheet::Named(new QComboBox(anchors), kTextAnchorV);
    anchorV_->addItem("Top", kAnchorTop);
    anchorV_->addItem("Bottom", kAnchorBottom);
    anchorH_ = analysis_text_sheet::Named(new QComboBox(anchors), kTextAnchorH);
    anchorH_->addItem("Right", kAnchorRight);
    anchorH_->addItem("Left", kAnchorLeft);
    anchorH_->addItem("Center", kAnchorCenter);
    anchorRow->addWidget(anchorV_);
    anchorRow->addWidget(anchorH_);
    place->addWidget(anchors);
    place->addStretch(1);
    layout_->addLayout(place);
    connect(angle_, &QLineEdit::textEdited, this, [this] { OnControlChanged(); });
    for (QComboBox* anchor : {anchorV_, anchorH_})
        connect(anchor, &QComboBox::activated, this, [this] { OnControlChanged(); });
}

void CTextPage::OnInitDialog()
{
    const CTextSettings& block = sheet_.settings;
    text_->setPlainText(QString::fromStdString(block.text));
    formula_->setChecked(block.formula);
    delimiters_->setText(QString::fromStdString(block.delimiters));
    delimiters_->setEnabled(block.formula);
    for (QWidget* hidden : {static_cast<QWidget*>(formula_), static_cast<QWidget*>(delimiters_)})
        hidden->setVisible(!block.flagMode);
    angle_->setText(QString::number(block.angle));
    anchorV_->setCurrentIndex(std::max(0, anchorV_->findData(block.anchorV)));
    anchorH_->setCurrentIndex(std::max(0, anchorH_->findData(block.anchorH)));
    RenewFont();
    RefreshToolBar();
    text_->setFocus();
}

void CTextPage::OnSetActive()
{
    RenewFont();
}

void CTextPage::OnOK()
{
    CTextSettings& block = sheet_.settings;
    block.formula = formula_->isChecked();
    block.delimiters = DelimitersFromBox(delimiters_->text().toStdString());
    const std::string typed = angle_->text().toStdString();
    block.angle = normalize_angle_text(typed.c_str());
    if (std::to_string(block.angle) != typed)
        angle_->setText(QString::number(block.angle));
    block.anchorV = static_cast<uint8_t>(anchorV_->currentData().toInt());
    block.anchorH = static_cast<uint8_t>(anchorH_->currentData().toInt());
    block.text = WithoutTrailingLineEnds(text_->toPlainText().toStdString());
    block.rtfText.clear();
}

void CTextPage::ToggleStyle(uint8_t bit)
{
    sheet_.settings.font.styleBits ^= bit;
    RenewFont();
    RefreshToolBar();
    OnControlChanged();
}

void CTextPage::RefreshToolBar()
{
    static const uint8_t kBits[] = {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut};
    for (size_t i = 0; i < std::size(kBits); ++i)
        styles_[i]->setChecked((sheet_.settings.font.styleBits & kBits[i]) != 0);
    // Superscript and subscript are rich-text formats.
    styles_[4]->setEnabled(false);
    styles_[5]->setEnabled(false);
}

void CTextPage::RenewFont()
{
    text_->setFont(CFont2(sheet_.settings.font).font);
}

// ---- Border page ----

CTextColorPage::CTextColorPage(CTextSheet& sheet) : CPropertyPage2(kBorderPage, "Border"), sheet_(sheet)
{
    setObjectName("borderPage");
    auto* form = new QFormLayout(this);
    auto* border = new QGroupBox("Border", this);
    auto* borderLayout = new QVBoxLayout(border);
    grid_ = analysis_text_sheet::Named(new CColorGrid(border), kBorderColor);
    grid_->Init(&color_, kColorGridBaseId, true);
    borderLayout->addWidget(grid_);
    weight_ = analysis_text_sheet::Named(new QComboBox(this), kBorderWeight);
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    weight_->setToolTip("Weight (thickness) of the border");
    form->addRow(border);
    form->addRow("&Weight", weight_);
    connect(grid_, &CColorGrid::ColorCommand, this, [this] { OnControlChanged(); });
    connect(weight_, &QComboBox::activated, this, [this] { OnControlChanged(); });
}

void CTextColorPage::OnInitDialog()
{
    CTextSettings& block = sheet_.settings;
    if (block.borderWeight == 0)
        block.borderWeight = 1;
    grid_->SetItemColor(block.borderColor);
    weight_->setCurrentIndex(std::clamp<int>(block.borderWeight, 1, 10) - 1);
}

void CTextColorPage::OnOK()
{
    sheet_.settings.borderColor = color_;
    sheet_.settings.borderWeight = static_cast<uint8_t>(weight_->currentData().toInt());
}

// ---- Sheet ----

CTextSheet::CTextSheet(const QString& caption, const char* positionKey, QWidget* parent)
    : CPropertySheet2(caption, nullptr, parent, nullptr)
{
    setSizeGripEnabled(true);
    SetPositionRect(DialogPositionRect(positionKey));
}

void CTextSheet::AddPages(CTextPage* textPage)
{
    AddPage(textPage);
    AddPage(new CTextColorPage(*this));
}

// ---- Analysis text page ----

CAnalysisTextObjectPage::CAnalysisTextObjectPage(CTextSheet& sheet, CG2DView& view, CPlotObject& object)
    : CTextPage(sheet, kTextPageAnalysis), view_(view), object_(object)
{
    auto* binding = new QHBoxLayout;
    absolute_ = analysis_text_sheet::Named(new QRadioButton("Absolute", this), kTextAbsolute);
    absolute_->setStatusTip("Specifies that the text is to adhere to an absolute screen location.");
    relative_ = analysis_text_sheet::Named(new QRadioButton("Relative", this), kTextRelative);
    relative_->setStatusTip("Specifies the text is to adhere to a location relative to a curve.");
    curves_ = analysis_text_sheet::Named(new QListWidget(this), kTextCurveList);
    curves_->setStatusTip("Specifies the curve to adhere to for relative text.");
    curves_->setMaximumHeight(80);
    auto* radios = new QVBoxLayout;
    radios->addWidget(absolute_);
    radios->addWidget(relative_);
    binding->addLayout(radios);
    binding->addWidget(curves_, 1);
    layout_->addLayout(binding);
    connect(absolute_, &QRadioButton::clicked, this, [this] { OnAbsolute(); });
    connect(relative_, &QRadioButton::clicked, this, [this] { OnRelative(); });
}

void CAnalysisTextObjectPage::OnInitDialog()
{
    CTextPage::OnInitDialog();
    InitBinding();
}

void CAnalysisTextObjectPage::InitBinding()
{
    const CObjectView view = view_.ObjectView();
    const std::vector<CPlot>* plots = view.plots;
    const int count = plots ? static_cast<int>(plots->size()) : 0;
    const bool hasPlot = object_.plotIndex >= 0 && object_.plotIndex < count;
    (hasPlot ? relative_ : absolute_)->setChecked(true);
    const int bound = hasPlot ? object_.plotIndex : -1;
    anchorX_ = CoordToPixel(view, bound, object_.x1, kPlotX);
    anchorY_ = CoordToPixel(view, bound, object_.y1, kPlotY);
    const int under = view_.PlotAtPoint(QPoint(anchorX_, anchorY_));
    const int listed = hasPlot ? object_.plotIndex : under;
    if (listed >= 0) {
        // The curves of the plot's graph on the view's page.
        const CPlot& owner = (*plots)[static_cast<size_t>(listed)];
        for (int i = 0; i < count; ++i) {
            const CPlot& plot = (*plots)[static_cast<size_t>(i)];
            if (plot.hidden || plot.page != view_.Page() || plot.plotGroup != owner.plotGroup)
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(plot.yExpression), curves_);
            item->setData(Qt::UserRole, i);
            if (i == listed)
                curves_->setCurrentItem(item);
        }
    }
    curves_->setEnabled(hasPlot);
    if (hasPlot || under >= 0)
        return;
    // Nothing to follow under the anchor: the text stays absolute.
    relativeAllowed_ = false;
    absolute_->setEnabled(false);
    relative_->setEnabled(false);
    curves_->setEnabled(false);
}

void CAnalysisTextObjectPage::OnAbsolute()
{
    curves_->setEnabled(false);
    curves_->clearSelection();
    curves_->setCurrentItem(nullptr);
    OnControlChanged();
}

void CAnalysisTextObjectPage::OnRelative()
{
    curves_->setEnabled(true);
    ReadBinding();
    int plot = object_.plotIndex;
    if (plot < 0)
        plot = std::max(0, view_.PlotAtPoint(QPoint(anchorX_, anchorY_)));
    for (int row = 0; row < curves_->count(); ++row)
        if (curves_->item(row)->data(Qt::UserRole).toInt() == plot)
            curves_->setCurrentRow(row);
    OnControlChanged();
}

void CAnalysisTextObjectPage::ReadBinding()
{
    if (absolute_->isChecked()) {
        object_.plotIndex = object_.plotIndex2 = -1;
        object_.plotId = object_.plotId2 = -1;
        return;
    }
    if (!relativeAllowed_)
        return;
    if (QListWidgetItem* item = curves_->currentItem())
        object_.plotIndex = object_.plotIndex2 = item->data(Qt::UserRole).toInt();
}

void CAnalysisTextObjectPage::OnOK()
{
    CTextPage::OnOK();
    ReadBinding();
    const CObjectView view = view_.ObjectView();
    object_.x1 = PixelToCoord(view, object_.plotIndex, anchorX_, kPlotX);
    object_.y1 = PixelToCoord(view, object_.plotIndex, anchorY_, kPlotY);
}

// ---- Analysis text sheet ----

CAnalysisTextSheet::CAnalysisTextSheet(CG2DView& view, CPlotObject& object, bool addMode)
    : CTextSheet("Analysis Text", "AnalysisText", &view), view_(view), object_(object), addMode_(addMode)
{
    setObjectName("AnalysisText");
    LoadTextSettings(settings, object_);
    saved_.CopyFrom(object_);
    AddPages(new CAnalysisTextObjectPage(*this, view_, object_));
    ApplyButton()->setVisible(!addMode_);
}

int CAnalysisTextSheet::Run()
{
    return DoModal() == QDialog::Accepted ? kSheetOk : kSheetCancel;
}

void CAnalysisTextSheet::SaveFirstUndo()
{
    // The step is saved before the pages change the object's binding.
    if (firstApply_ && !addMode_)
        view_.Document().SaveUndo("Text change");
    firstApply_ = false;
}

void CAnalysisTextSheet::ApplyPages()
{
    SaveFirstUndo();
    CTextSheet::ApplyPages();
    ApplyToObject();
}

void CAnalysisTextSheet::OnOK()
{
    SaveFirstUndo();
    CTextSheet::OnOK();
    ApplyToObject();
}

void CAnalysisTextSheet::ApplyToObject()
{
    CG2DDoc& doc = view_.Document();
    StoreTextSettings(settings, object_);
    EvaluateTextFormula(doc, object_);
    if (!addMode_)
        NotifyObjectsEdited(doc);
}

void CAnalysisTextSheet::OnCancel()
{
    const bool wasApplied = Applied();
    CTextSheet::OnCancel();
    if (!wasApplied)
        return;
    // What was applied goes back to the object as it was when the sheet opened.
    const uint16_t state = object_.style.state;
    object_.CopyFrom(saved_);
    object_.style.state = state;
    view_.Document().CancelUndoStep(false);
    view_.RepaintNow();
}
