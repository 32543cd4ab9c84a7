#include "gui/performance_tag_dialog.h"

#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/colour_grid.h"
#include "gui/font_page.h"
#include "gui/format_dialog.h"
#include "gui/goto_sheet.h"
#include "gui/style_combos.h"
#include "plots/g2d_doc.h"
#include "plots/performance_tags.h"
#include "support/num_format.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <strings.h>

#include <algorithm>
#include <string>

namespace performance_tag_dialog {

template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString("c%1").arg(id));
    return widget;
}

// The end styles a tag offers: none, the closed and the open arrow head, the dot, the diamond.
constexpr uint32_t kStyleBits = 0xF;

// A number format of the tag as the Format dialog edits it: an empty text is three digits,
// engineering.
void LoadFormat(CNumFormat& format, const std::string& text)
{
    format.Set(text.empty() ? "3" : text.c_str());
}

} // namespace performance_tag_dialog

using performance_tag_dialog::Named;

CPerformanceTagDlg::CPerformanceTagDlg(CG2DView& view, CPlotObject& working, CPlotObject* tag)
    : CDialog2(kPerformanceTagTemplate, DialogPositionPoint("PTag"), &view), view_(view), working_(working), tag_(tag)
{
    setWindowTitle("Performance Tag");
    openedFlags_ = working.flags;
    textColor_ = working.font.color;
    borderColor_ = working.style.border;
    fillColor_ = working.style.fill;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* colours = new QGridLayout;
    struct {
        const char* caption;
        int id;
        uint32_t* color;
        bool noColor;
        CColorGrid** grid;
    } grids[] = {{"Text", kPTagTextColor, &textColor_, false, &text_},
                 {"Border", kPTagBorderColor, &borderColor_, true, &border_},
                 {"Fill", kPTagFillColor, &fillColor_, true, &fill_}};
    int column = 0;
    for (const auto& entry : grids) {
        CColorGrid* grid = Named(new CColorGrid(this), entry.id);
        grid->Init(entry.color, entry.id, entry.noColor);
        grid->Create();
        *entry.grid = grid;
        colours->addWidget(new QLabel(entry.caption, this), 0, column);
        colours->addWidget(grid, 1, column);
        ++column;
    }
    top->addLayout(colours);

    auto* lines = new QGridLayout;
    style_ = Named(new CLineEndCombo(false, this), kPTagStyle);
    LineEndComboFill(style_, static_cast<int>(working.flags & performance_tag_dialog::kStyleBits));
    weight_ = Named(new QComboBox(this), kPTagWeight);
    weight_->addItem("Default", 0);
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    weight_->setCurrentIndex(std::clamp<int>(working.style.width, 0, 10));
    pattern_ = Named(new CLineStyleCombo(this), kPTagPattern);
    LineStyleComboFill(pattern_, working.style.pattern);
    lines->addWidget(new QLabel("Style", this), 0, 0);
    lines->addWidget(style_, 0, 1);
    lines->addWidget(new QLabel("Weight", this), 1, 0);
    lines->addWidget(weight_, 1, 1);
    lines->addWidget(new QLabel("Pattern", this), 2, 0);
    lines->addWidget(pattern_, 2, 1);
    lines->setRowStretch(3, 1);
    top->addLayout(lines);
    layout->addLayout(top);

    auto* group = new QGroupBox("Performance", this);
    auto* row = new QHBoxLayout(group);
    auto* get = Named(new QPushButton("Get", group), kPTagGet);
    get->setAutoDefault(false);
    expression_ = Named(new QLineEdit(group), kPTagExpression);
    expression_->setText(QString::fromStdString(working.text));
    row->addWidget(get);
    row->addWidget(expression_, 1);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("c1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("c2");
    QPushButton* apply = Named(buttons->addButton("&Apply", QDialogButtonBox::ApplyRole), kPTagApply);
    QPushButton* font = Named(buttons->addButton("&Font...", QDialogButtonBox::ActionRole), kPTagFont);
    QPushButton* format = Named(buttons->addButton("Format...", QDialogButtonBox::ActionRole), kPTagFormat);
    QPushButton* help = Named(buttons->addButton("&Help...", QDialogButtonBox::HelpRole), kPTagHelp);
    for (QPushButton* button : {apply, font, format, help})
        button->setAutoDefault(false);
    // A tag not yet in the list has nothing to apply to.
    apply->setVisible(tag_ != nullptr);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CDialog2::OnHelp);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
    connect(format, &QPushButton::clicked, this, [this] { OnFormat(); });
    connect(get, &QPushButton::clicked, this, [this] { OnGet(); });
    // The weight's sample lines are drawn anew.
    connect(weight_, &QComboBox::currentIndexChanged, this, [this] { update(); });
}

void CPerformanceTagDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    expression_->setFocus();
    expression_->selectAll();
}

QPushButton* CPerformanceTagDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString("c%1").arg(id));
}

void CPerformanceTagDlg::StoreControls()
{
    bool changed = false;
    const int style = SampleComboGetSel(style_);
    const uint32_t flags = (working_.flags & ~performance_tag_dialog::kStyleBits) |
                           (style > 0 ? static_cast<uint32_t>(style) & performance_tag_dialog::kStyleBits : 0u);
    changed = flags != working_.flags || flags != openedFlags_;
    working_.flags = flags;
    const std::string text = expression_->text().toStdString();
    if (strcasecmp(text.c_str(), working_.text.c_str()) != 0)
        changed = true;
    working_.text = text;
    const int pattern = SampleComboGetSel(pattern_);
    if (pattern >= 0 && pattern != working_.style.pattern) {
        working_.style.pattern = static_cast<uint8_t>(pattern);
        changed = true;
    }
    const int weight = weight_->currentData().toInt();
    if (weight != working_.style.width) {
        working_.style.width = static_cast<uint8_t>(weight);
        changed = true;
    }
    uint32_t* colours[] = {&working_.font.color, &working_.style.border, &working_.style.fill};
    const uint32_t chosen[] = {textColor_, borderColor_, fillColor_};
    for (int i = 0; i < 3; ++i)
        if (*colours[i] != chosen[i]) {
            *colours[i] = chosen[i];
            changed = true;
        }
    changed_ = changed_ || changed;
}

void CPerformanceTagDlg::OnGet()
{
    // The selection as Get was pressed: the edit may lose it while the other dialog has the focus.
    const int start = expression_->selectionStart();
    const int length = static_cast<int>(expression_->selectedText().size());
    const std::string call = DoPerformanceFunctionDlg(view_, expression_->text().toStdString());
    if (!call.empty()) {
        if (start >= 0)
            expression_->setSelection(start, length);
        expression_->insert(QString::fromStdString(call));
    }
    expression_->setFocus();
}

void CPerformanceTagDlg::OnFont()
{
    FontSpec font = working_.font;
    font.color = textColor_;
    if (!DoFontDialog(this, font) || !FontSpecDiffers(font, working_.font))
        return;
    working_.font = font;
    // The font sheet's colour is the text colour.
    textColor_ = font.color;
    text_->SetItemColor(textColor_);
    changed_ = true;
}

void CPerformanceTagDlg::OnFormat()
{
    CNumFormat x;
    CNumFormat y;
    performance_tag_dialog::LoadFormat(x, working_.xFormat);
    performance_tag_dialog::LoadFormat(y, working_.yFormat);
    CFormatXYDlg dialog(this, &x, &y);
    if (dialog.DoModal() != QDialog::Accepted || !dialog.Changed())
        return;
    working_.xFormat = x.text;
    working_.yFormat = y.text;
    changed_ = true;
}

void CPerformanceTagDlg::OnApply()
{
    StoreControls();
    if (!tag_ || !changed_)
        return;
    CG2DDoc& doc = view_.Document();
    if (!applied_)
        doc.SaveUndo("Change Object");
    applied_ = true;
    ApplyPerformanceTag(doc, *tag_, working_);
    view_.RepaintNow();
}

void CPerformanceTagDlg::OnOK()
{
    StoreControls();
    KeepPerformanceTagLook(view_.Document(), working_);
    CDialog2::OnOK();
}

bool EditPerformanceTag(CG2DView& view, CPlotObject& tag)
{
    CG2DDoc& doc = view.Document();
    CPlotObject working = tag;
    const CPlotObject untouched = tag;
    CPerformanceTagDlg dialog(view, working, &tag);
    if (dialog.DoModal() == QDialog::Accepted) {
        if (!dialog.Changed())
            return false;
        if (!dialog.WasApplied())
            doc.SaveUndo("Change Object");
        ApplyPerformanceTag(doc, tag, working);
        view.RepaintNow();
        return true;
    }
    if (dialog.WasApplied()) {
        // What Apply changed goes back, and so does its undo step.
        ApplyPerformanceTag(doc, tag, untouched);
        doc.CancelUndoStep(false);
        view.RepaintNow();
    }
    return false;
}

CPlotObject* PlacePerformanceTag(CG2DView& view, QPoint point, int plot)
{
    if (plot < 0)
        return nullptr;
    CG2DDoc& doc = view.Document();
    CPlotObject working =
        NewPerformanceTag(doc, view.ObjectView(), view.ObjectPage(), plot, WinPoint{point.x(), point.y()});
    CPerformanceTagDlg dialog(view, working, nullptr);
    if (dialog.DoModal() != QDialog::Accepted)
        return nullptr;
    CPlotObject* tag = InsertPerformanceTag(doc, working);
    if (tag)
        view.RepaintNow();
    return tag;
}
