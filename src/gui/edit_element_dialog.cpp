/*
 * Lets the user edit the lines, fill, ends, placement and points of a graphic object, on an
 * analysis plot or on a circuit page. Each EditGraphicObject picks a template from the kind, hands
 * the dialog copies of the object's values and runs it modally. BuildControls creates just the
 * controls the kind needs, so a null control pointer means the setting does not apply.
 * ReadControls gathers the controls and compares them with the values at opening; it has to run
 * before the values are applied. The view's apply lambda alone writes to the real object, under a
 * single undo step that is dropped again on Cancel.
 */
#include "gui/edit_element_dialog.h"

#include "circuit/graphic_object_edits.h"
#include "gui/analysis_view.h"
#include "gui/page_view.h"
#include "platform/presenter.h"
#include "plots/plot_object_edits.h"
#include "gui/colour_grid.h"
#include "gui/draw_context.h"
#include "gui/font_page.h"
#include "gui/in_place_edit.h"
#include "gui/format_dialog.h"
#include "gui/style_combos.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_object_geometry.h"
#include "support/num_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <vector>

namespace edit_element_dialog {

constexpr int kShowsValue = 0x2000;   // the FORMULA attribute shows its value
constexpr unsigned kLinePopup = kPopupNoColor | kPopupDefault | kPopupMoreColors;
constexpr unsigned kFillPopup = kPopupNoColor | kPopupNoFillText | kPopupMoreColors;
constexpr unsigned kTextPopup = kPopupMoreColors;

// The decimal id becomes the Qt object name, so findChild can locate a control by its number. The
// widget comes back with its own type, which lets creation, naming and assignment stand in one
// expression.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// These two kinds carry a second curve and a middle position of their own. The point tag is a tag
// too (IsTagKind) but has neither, so the two tests are not interchangeable.
bool IsMeasureKind(int kind) { return kind == kObjVerticalTag || kind == kObjHorizontalTag; }

// Compares the first pointCount entries and not the vectors themselves, since a vector may hold
// more room than the points in use.
bool SamePoints(const CPlotObject& one, const CPlotObject& other)
{
    if (one.pointCount != other.pointCount)
        return false;
    for (int i = 0; i < one.pointCount; ++i)
        if (!(one.points[static_cast<size_t>(i)] == other.points[static_cast<size_t>(i)]))
            return false;
    return true;
}

// Covers the five fields the dialog can edit. The style's state is left out on purpose: the plot
// view carries it over from the live object, so it must not count as an edit.
bool SameStyle(const CObjectStyle& one, const CObjectStyle& other)
{
    return one.border == other.border && one.fill == other.fill && one.width == other.width &&
           one.pattern == other.pattern && one.fillPattern == other.fillPattern;
}

// The end styles of a graphic object's line: the low bits decorate its second point, drawn at the
// sample's right; the high bits its first point, at the left.
class CObjectEndCombo : public CLineEndCombo {
public:
    using CLineEndCombo::CLineEndCombo;
    // Both combos share the option word's layout: one style in the low bits, the other from bit 12
    // up. The shift brings the high one down to the same small range, so 0x3000 is drawn as style
    // 3. The two calls pass the segment's points in opposite order, which puts the decoration at
    // opposite ends. The right edge is the last pixel inside the rectangle: left 4 and width 40
    // give 43.
    void DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color) override
    {
        context.SelectPen(QPen(color, 1));
        context.SelectBrush(QBrush(color));
        const int y = rect.top() + (rect.height() - 1) / 2;
        const int left = rect.left(), right = rect.left() + rect.width() - 1;
        context.DrawSegment(left, y, right, y, false, false);
        if (isEnd)
            DrawLineEnd(context, data >> 12, right, y, left, y, 5);
        else
            DrawLineEnd(context, data, left, y, right, y, 5);
    }
};

} // namespace edit_element_dialog

namespace eed = edit_element_dialog;

// Gives 0 for a kind this dialog does not handle, and both views test for that before they build
// anything. The analysis flag matters only for lines, shapes, rectangles and arcs; tags, polygons
// and region enables have one template for both views.
int EditElementTemplate(int kind, bool analysis)
{
    switch (kind) {
    case kObjLine: return analysis ? kTemplatePlotLine : kTemplateLine;
    case kObjEllipse:
    case kObjDiamond:
    case kObjPie: return analysis ? kTemplatePlotShape : kTemplateShape;
    case kObjRectangle: return analysis ? kTemplatePlotRectangle : kTemplateRectangle;
    case kObjArc:
    case kObjLeftBrace:
    case kObjRightBrace:
    case kObjBothBraces: return analysis ? kTemplatePlotArc : kTemplateArc;
    case kObjVerticalTag:
    case kObjHorizontalTag: return kTemplateMeasure;
    case kObjPointTag: return kTemplateTag;
    case kObjPolygon: return kTemplatePolygon;
    case kObjRegionEnable: return kTemplateRegionEnable;
    default: return 0;
    }
}

// The kind is tested first because the braces share the arc's template and would otherwise all get
// one caption. Templates used by several kinds fall through to the kind's display name, so an
// ellipse and a diamond are told apart.
QString EditElementCaption(int kind, int templateId)
{
    switch (kind) {
    case kObjLeftBrace: return "Left Brace";
    case kObjRightBrace: return "Right Brace";
    case kObjBothBraces: return "Both Brace";
    default: break;
    }
    switch (templateId) {
    case kTemplateMeasure: return "Measure";
    case kTemplateTag: return "Tag";
    case kTemplatePolygon: return "Polygon";
    case kTemplateRegionEnable: return "Region Enable";
    default: return ObjectKindDisplayName(kind);
    }
}

// The end marker wins over the number: a point at kVertexMin shows MIN whatever its value holds.
// ParsePointCoordinate reads both forms back.
std::string FormatPointCoordinate(double value, int32_t end)
{
    if (end == kVertexMin)
        return "MIN";
    if (end == kVertexMax)
        return "MAX";
    CNumFormat format;
    format.Set("10G");
    char buffer[64];
    return format.Format(buffer, sizeof buffer, value, 0, 0);
}

// On success value and end are set and error is left alone; on failure only error is set, so the
// caller's point can stay as it was. For example " min " is trimmed and raised to MIN and gives
// kVertexMin with value 0.0.
bool ParsePointCoordinate(const std::string& text, double* value, int32_t* end, std::string* error)
{
    std::string upper = text;
    // The parameter is an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const size_t first = upper.find_first_not_of(" \t");
    const size_t last = upper.find_last_not_of(" \t");
    upper = first == std::string::npos ? std::string() : upper.substr(first, last - first + 1);
    if (upper == "MIN" || upper == "MAX") {
        *end = upper == "MIN" ? kVertexMin : kVertexMax;
        *value = 0.0;
        return true;
    }
    // A temporary edit field lets the text go through the same number reader as the dialogs' own
    // fields. Being a widget, it needs a running QApplication and the GUI thread.
    QLineEdit field(QString::fromStdString(upper));
    std::string message;
    const double parsed = CDialog2::GetDlgItemValue(&field, &message);
    // A blank text for which the reader reports nothing is still refused here, so that clearing a
    // field cannot quietly store a number.
    if (upper.empty() && message.empty())
        message = "A coordinate needs a value, MIN or MAX.";
    if (!message.empty()) {
        *error = message;
        return false;
    }
    *value = parsed;
    *end = kVertexValue;
    return true;
}

// ---- the dialog ----

CEditElementDlg::CEditElementDlg(int templateId, uint16_t options, int kind, const CObjectStyle& style, QWidget* parent,
                                 const CEditElementMore& more)
    : CDialog2(templateId, static_cast<WinPoint*>(nullptr), parent), kind_(kind), options_(options),
      openOptions_(options), style_(style), openStyle_(style)
{
    setObjectName("EditElement");
    setWindowTitle(EditElementCaption(kind, templateId));
    isRegion_ = kind == kObjRegionEnable;
    // A weight outside 1 to 10 shows as 1.
    if (style_.width < 1 || style_.width > 10)
        style_.width = 1;
    // Set by the plot view alone; the circuit view leaves both null and passes its values through
    // style, options and the expression fields. Code that uses either pointer therefore stands
    // behind IsAnalysis() or a null test. The object is borrowed and must outlive the dialog.
    working_ = more.working;
    view_ = more.view;
    // A second copy that is never edited. ReadControls compares against it, because working_
    // itself changes while the dialog is open.
    if (working_)
        open_.CopyFrom(*working_);
    expression_ = openExpression_ = more.expression;
    attrFlags_ = openAttrFlags_ = more.attrFlags;
    check_ = openCheck_ = more.check;
    BuildControls();
}

bool CEditElementDlg::IsTagKind() const
{
    return kind_ == kObjVerticalTag || kind_ == kObjPointTag || kind_ == kObjHorizontalTag;
}

bool CEditElementDlg::HasFill() const
{
    return kind_ == kObjEllipse || kind_ == kObjRectangle || kind_ == kObjDiamond || kind_ == kObjPie ||
           kind_ == kObjPolygon || kind_ == kObjRegionEnable;
}

QComboBox* CEditElementDlg::EndStyle() const { return endStyle_; }
QComboBox* CEditElementDlg::BeginStyle() const { return beginStyle_; }
QComboBox* CEditElementDlg::FillPattern() const { return fillPattern_; }
QComboBox* CEditElementDlg::LinePattern() const { return linePattern_; }

// The order of the blocks is the order on screen. Starting values come from the members the
// constructor filled; the plot list and the point rows are filled later, in OnInitDialog.
void CEditElementDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const bool lineLike = kind_ == kObjLine || kind_ == kObjArc || kind_ == kObjLeftBrace ||
                          kind_ == kObjRightBrace || kind_ == kObjBothBraces || IsTagKind();
    lineColor_ = eed::Named(new CColorButton(lineLike ? "&Line Color..." : "&Border Color...", this), kCtlLineColor);
    lineColor32_ = style_.border;
    // The button shows the colour through this pointer, so it has to point at a member that lives
    // as long as the button, not at a local.
    lineColor_->color = &lineColor32_;
    connect(lineColor_, &QPushButton::clicked, this,
            [this] { OnColor(lineColor_, &lineColor32_, eed::kLinePopup); });
    form->addRow(lineColor_);
    if (IsTagKind() || HasFill()) {
        // One button serves two meanings: the text colour for tags, kept in the working object's
        // font, and the fill colour for closed shapes, kept in the style. The lambda below
        // captures this flag by value because it runs after this function has returned.
        const bool text = IsTagKind();
        secondColor_ = eed::Named(new CColorButton(text ? "&Text Color..." : "&Fill Color...", this), kCtlSecondColor);
        secondColor32_ = text ? (working_ ? working_->font.color : kColorDefault) : style_.fill;
        secondColor_->color = &secondColor32_;
        connect(secondColor_, &QPushButton::clicked, this,
                [this, text] { OnColor(secondColor_, &secondColor32_, text ? eed::kTextPopup : eed::kFillPopup); });
        form->addRow(secondColor_);
    } else {
        secondColor32_ = kColorNone;
    }
    if (HasFill()) {
        fillPattern_ = eed::Named(new CHatchCombo(this), kCtlFillPattern);
        HatchComboFill(fillPattern_, style_.fillPattern);
        form->addRow("Fill &Pattern", fillPattern_);
    }
    linePattern_ = eed::Named(new CLineStyleCombo(this), kCtlLinePattern);
    LineStyleComboFill(linePattern_, style_.pattern);
    form->addRow("Line P&attern", linePattern_);
    weight_ = eed::Named(new QComboBox(this), kCtlWeight);
    for (int weight = 1; weight <= 10; ++weight)
        weight_->addItem(QString::number(weight), weight);
    // Weight 1 is row 0 and weight 10 is row 9. This relies on the constructor having brought the
    // weight into 1 to 10; an index outside the list would leave nothing selected, and
    // ReadControls would then read a weight of 0.
    weight_->setCurrentIndex(style_.width - 1);
    connect(weight_, &QComboBox::activated, this, [this] { update(); });
    form->addRow("&Weight", weight_);

    if (kind_ == kObjLine || IsTagKind()) {
        // Both end combos are filled from the whole option word. The flag tells the combo which of
        // the two styles it draws, and ReadControls joins the two selections again.
        endStyle_ = eed::Named(new eed::CObjectEndCombo(false, this), kCtlEndStyle);
        LineEndComboFill(endStyle_, options_);
        form->addRow(kind_ == kObjLine ? "&End Style" : "&Style", endStyle_);
    }
    if (kind_ == kObjLine) {
        beginStyle_ = eed::Named(new eed::CObjectEndCombo(true, this), kCtlBeginStyle);
        LineEndComboFill(beginStyle_, options_);
        form->addRow("Be&gin Style", beginStyle_);
    }
    if (kind_ == kObjRectangle || isRegion_) {
        round_ = eed::Named(new QCheckBox("&Round Corners", this), kCtlRoundCorners);
        round_->setChecked((options_ & kObjRounded) != 0);
        form->addRow(round_);
    }
    if (IsAnalysis() && (IsTagKind() || kind_ == kObjPolygon)) {
        lock_ = eed::Named(new QCheckBox("Loc&k", this), kCtlLock);
        lock_->setChecked((options_ & kObjLocked) != 0);
        form->addRow(lock_);
    }
    if (IsAnalysis() && kind_ == kObjPointTag) {
        showBranch_ = eed::Named(new QCheckBox("Show &Branch", this), kCtlShowBranch);
        showBranch_->setChecked((options_ & kObjShowBranch) != 0);
        // Without a branch the box exists but stays hidden, and ReadControls then clears the
        // option whatever the box says.
        showBranch_->setVisible(working_->branch >= 0);
        form->addRow(showBranch_);
    }
    if (IsAnalysis() && eed::IsMeasureKind(kind_)) {
        alias2_ = eed::Named(new QComboBox(this), kCtlAlias2);
        FillPanePlots(alias2_, working_->plotIndex2);
        form->addRow("Second &Curve", alias2_);
    }
    if (IsAnalysis() && IsTagKind()) {
        auto* buttons = new QHBoxLayout;
        font_ = eed::Named(new QPushButton("F&ont...", this), kCtlFont);
        format_ = eed::Named(new QPushButton("For&mat...", this), kCtlFormat);
        connect(font_, &QPushButton::clicked, this, [this] { OnFont(); });
        connect(format_, &QPushButton::clicked, this, [this] { OnFormat(); });
        buttons->addWidget(font_);
        buttons->addWidget(format_);
        form->addRow(buttons);
    }
    if (isRegion_) {
        expressionEdit_ = eed::Named(new QLineEdit(QString::fromStdString(expression_), this), kCtlExpression);
        form->addRow("E&xpression", expressionEdit_);
        show_ = eed::Named(new QCheckBox("&Show", this), kCtlShow);
        show_->setChecked((attrFlags_ & eed::kShowsValue) != 0);
        checkBox_ = eed::Named(new QCheckBox("&Check", this), kCtlCheck);
        checkBox_->setChecked(check_);
        connect(checkBox_, &QCheckBox::toggled, this, [this] { OnCheck(); });
        form->addRow(show_);
        form->addRow(checkBox_);
    }
    if (kind_ == kObjPolygon && IsAnalysis()) {
        background_ = eed::Named(new QCheckBox("Bac&kground", this), kCtlBackground);
        background_->setChecked(working_->drawFirst);
        // A disabled box only shows the setting: ReadControls skips it, so drawFirst keeps its
        // value for these window kinds.
        background_->setEnabled(view_->ObjectView().windowKind != 6 && view_->ObjectView().windowKind != 7);
        form->addRow(background_);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel("X", this), 0, 2);
        grid->addWidget(new QLabel("Y", this), 0, 3);
        for (int row = 0; row < kPointRows; ++row) {
            CPointRow& cells = rows_[static_cast<size_t>(row)];
            // The grid's ids run on from a base, one per row: row 2 has kCtlPointPlus + 2,
            // kCtlPointX + 2 and so on. Each base needs kPointRows free ids after it, so check
            // them before adding rows. Handlers get the visible row and add firstRow_ to reach the
            // point.
            cells.plus = eed::Named(new QToolButton(this), kCtlPointPlus + row);
            cells.plus->setText("+");
            cells.minus = eed::Named(new QToolButton(this), kCtlPointMinus + row);
            cells.minus->setText("-");
            cells.x = eed::Named(new QLineEdit(this), kCtlPointX + row);
            cells.y = eed::Named(new QLineEdit(this), kCtlPointY + row);
            connect(cells.plus, &QToolButton::clicked, this, [this, row] { OnPlus(row); });
            connect(cells.minus, &QToolButton::clicked, this, [this, row] { OnMinus(row); });
            connect(cells.x, &QLineEdit::editingFinished, this, [this, row] { OnPointEdited(row, 0); });
            connect(cells.y, &QLineEdit::editingFinished, this, [this, row] { OnPointEdited(row, 1); });
            grid->addWidget(cells.plus, row + 1, 0);
            grid->addWidget(cells.minus, row + 1, 1);
            grid->addWidget(cells.x, row + 1, 2);
            grid->addWidget(cells.y, row + 1, 3);
        }
        scroll_ = eed::Named(new QScrollBar(Qt::Vertical, this), kCtlPointScroll);
        scroll_->setPageStep(kPointRows);
        scroll_->setSingleStep(1);
        connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) { ScrollPointsTo(value); });
        grid->addWidget(scroll_, 1, 4, kPointRows, 1);
        layout->addLayout(grid);
        pointError_ = new QLabel(this);
        pointError_->setObjectName("pointError");
        pointError_->setStyleSheet("color: red");
        pointError_->setWordWrap(true);
        layout->addWidget(pointError_);
    }
    if (IsAnalysis() && kind_ != kObjPolygon) {
        auto* placement = new QHBoxLayout;
        // Both buttons have the dialog as parent, and Qt makes sibling radio buttons exclusive. A
        // further radio button placed directly in the dialog would join this pair unless it gets a
        // group of its own.
        absolute_ = eed::Named(new QRadioButton("&Absolute", this), kCtlAbsolute);
        relative_ = eed::Named(new QRadioButton("Re&lative", this), kCtlRelative);
        plot_ = eed::Named(new QComboBox(this), kCtlPlot);
        placement->addWidget(absolute_);
        placement->addWidget(relative_);
        placement->addWidget(plot_, 1);
        connect(absolute_, &QRadioButton::clicked, this, [this] { OnAbsolute(); });
        connect(relative_, &QRadioButton::clicked, this, [this] { OnRelative(); });
        layout->addLayout(placement);
    }

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button in the apply role triggers neither accepted nor rejected, so it needs its own
    // connection and leaves the dialog open.
    apply_ = eed::Named(box->addButton("&Apply", QDialogButtonBox::ApplyRole), kCtlApply);
    connect(box, &QDialogButtonBox::accepted, this, &CEditElementDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CEditElementDlg::reject);
    connect(apply_, &QPushButton::clicked, this, [this] { OnApply(); });
    layout->addWidget(box);
}

void CEditElementDlg::OnInitDialog()
{
    // The polygon has no placement controls and gets the point grid instead, so at most one of
    // these two calls runs.
    if (IsAnalysis() && kind_ != kObjPolygon)
        InitPlacement();
    if (kind_ == kObjPolygon && IsAnalysis())
        ShowPoints();
    if (isRegion_) {
        // Runs before the focus is set because it may disable the expression field, and a disabled
        // widget cannot take the focus. With the check on, the focus goes to the check box
        // instead.
        OnCheck();
        (check_ ? static_cast<QWidget*>(checkBox_) : expressionEdit_)->setFocus();
    }
    CDialog2::OnInitDialog();
}

// Takes the centre of the object's rectangle in pixels: left 100, right 200, top 40 and bottom 80
// test the point (150, 60). Callers read a negative result as no plot there.
int CEditElementDlg::PlotUnderObject() const
{
    const CObjectView view = view_->ObjectView();
    const WinRect rect = NormalizedRect(GetObjectRect(view, *working_));
    return view_->PlotAtPoint(QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

// Lists the plots that are visible on the view's page. If the wanted plot is not among them the
// first entry is selected; with no plots at all the combo stays empty and its index is -1, which
// ReadControls checks for.
void CEditElementDlg::FillPanePlots(QComboBox* combo, int selected) const
{
    combo->clear();
    const CObjectView view = view_->ObjectView();
    if (!view.plots)
        return;
    for (size_t i = 0; i < view.plots->size(); ++i) {
        const CPlot& plot = (*view.plots)[i];
        if (plot.hidden || plot.page != view_->Page())
            continue;
        // The item's data holds the index into the view's plots, since skipped plots make rows and
        // indices differ. With plots 0, 1 and 2 and plot 1 hidden, row 1 carries 2. Read
        // currentData(), not currentIndex(), to get the plot.
        combo->addItem(QString::fromStdString(plot.yExpression), static_cast<int>(i));
        if (static_cast<int>(i) == selected)
            combo->setCurrentIndex(combo->count() - 1);
    }
    if (combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

void CEditElementDlg::InitPlacement()
{
    const CObjectView view = view_->ObjectView();
    const int count = view.plots ? static_cast<int>(view.plots->size()) : 0;
    // An index outside the current plots counts as unbound, so the dialog opens as absolute. The
    // combo then already shows the plot under the object, but disabled.
    const bool bound = working_->plotIndex >= 0 && working_->plotIndex < count;
    (bound ? relative_ : absolute_)->setChecked(true);
    FillPanePlots(plot_, bound ? working_->plotIndex : PlotUnderObject());
    plot_->setEnabled(bound);
    if (!bound && PlotUnderObject() < 0) {
        // Nothing lies under the object to follow: it stays absolute.
        absolute_->setEnabled(false);
        relative_->setEnabled(false);
    }
}

void CEditElementDlg::OnAbsolute()
{
    plot_->setEnabled(false);
    // Blanks the display only. The binding itself is removed in ReadControls, so switching back
    // before Apply or OK loses nothing.
    plot_->setCurrentIndex(-1);
}

void CEditElementDlg::OnRelative()
{
    plot_->setEnabled(true);
    const int under = PlotUnderObject();
    // Refills the list because OnAbsolute left it without a selection. The choice is the plot the
    // working object is bound to, else the one under it, else plot 0.
    FillPanePlots(plot_, working_->plotIndex >= 0 ? working_->plotIndex : std::max(under, 0));
}

// Disabling does not clear: the expression and the Show box keep their contents and ReadControls
// still reads them, so turning the check off again brings both back into use.
void CEditElementDlg::OnCheck()
{
    const bool on = checkBox_->isChecked();
    expressionEdit_->setEnabled(!on);
    show_->setEnabled(!on);
}

void CEditElementDlg::OnFont()
{
    FontSpec font = working_->font;
    if (DoFontDialog(this, font))
        working_->font = font;
}

// Only the point tag has two formats to edit. The other tags show one value, so they get the
// single-format dialog and yFormat stays untouched.
void CEditElementDlg::OnFormat()
{
    CNumFormat x, y;
    x.Set(working_->xFormat.c_str());
    y.Set(working_->yFormat.c_str());
    if (kind_ == kObjPointTag) {
        CFormatXYDlg dialog(this, &x, &y);
        if (dialog.DoModal() == QDialog::Accepted && dialog.Changed()) {
            working_->xFormat = x.text;
            working_->yFormat = y.text;
        }
        return;
    }
    CFormatDlg dialog(this, &x);
    if (dialog.DoModal() == QDialog::Accepted && dialog.Changed())
        working_->xFormat = x.text;
}

// The choice lands in the dialog's own colour variable, which the button paints from, so a repaint
// is enough. The style or font receives it in ReadControls.
void CEditElementDlg::OnColor(CColorButton* button, uint32_t* color, unsigned options)
{
    if (ShowColorPopup(this, *color, button, options))
        button->update();
}

// ---- the point grid ----

void CEditElementDlg::ShowPoints()
{
    // Brings the scroll bar, the first row and the cells in line with the working points; call it
    // after every change to pointCount. With two points more than rows the bar runs from 0 to 2,
    // and a first row left beyond that after a removal is pulled back.
    const int count = working_->pointCount;
    const int last = std::max(0, count - kPointRows);
    // Changing the range or the value would emit valueChanged, which leads through ScrollPointsTo
    // back into this function while it is half done.
    scroll_->blockSignals(true);
    scroll_->setRange(0, last);
    firstRow_ = std::clamp(firstRow_, 0, last);
    scroll_->setValue(firstRow_);
    scroll_->blockSignals(false);
    scroll_->setVisible(count > kPointRows);
    for (int row = 0; row < kPointRows; ++row) {
        const CPointRow& cells = rows_[static_cast<size_t>(row)];
        const int index = firstRow_ + row;
        const bool shown = index < count;
        for (QWidget* widget : {static_cast<QWidget*>(cells.plus), static_cast<QWidget*>(cells.minus),
                                static_cast<QWidget*>(cells.x), static_cast<QWidget*>(cells.y)})
            widget->setVisible(shown);
        if (!shown)
            continue;
        const CObjectPoint& point = working_->points[static_cast<size_t>(index)];
        cells.x->setText(QString::fromStdString(FormatPointCoordinate(point.x, point.xEnd)));
        cells.y->setText(QString::fromStdString(FormatPointCoordinate(point.y, point.yEnd)));
    }
}

void CEditElementDlg::ScrollPointsTo(int first)
{
    firstRow_ = std::clamp(first, 0, std::max(0, working_->pointCount - kPointRows));
    ShowPoints();
}

void CEditElementDlg::OnPlus(int row)
{
    int index = firstRow_ + row;
    if (index >= working_->pointCount)
        return;
    // A point list that cannot grow takes no point.
    const int count = working_->pointCount;
    // Nonzero means the room could not be had. It must come before the iterators are taken, since
    // growing a vector invalidates them, and the shift below writes one slot past the old last
    // point.
    if (working_->ReservePoints(count + 1) != 0)
        return;
    std::vector<CObjectPoint>& points = working_->points;
    // Moves from the back so that no point is overwritten before it has been copied. With 5 points
    // and index 1, points 2 to 4 go to 3 to 5, slot 2 becomes a default point and the count is 6.
    std::move_backward(points.begin() + index + 1, points.begin() + count, points.begin() + count + 1);
    points[static_cast<size_t>(index) + 1] = CObjectPoint{};
    working_->pointCount = count + 1;
    ++index;
    // On the last row the grid scrolls down one row first, so that the new point shows.
    if (row == kPointRows - 1)
        firstRow_ = std::min(firstRow_ + 1, std::max(0, working_->pointCount - kPointRows));
    ShowPoints();
    // The new point follows the clicked one, so it normally lies one row further down. The test
    // covers the case where it is not among the visible rows.
    const int shownRow = index - firstRow_;
    if (shownRow >= 0 && shownRow < kPointRows)
        rows_[static_cast<size_t>(shownRow)].x->setFocus();
}

void CEditElementDlg::OnMinus(int row)
{
    const int index = firstRow_ + row;
    // The limit is tested before removal: with 4 points one may go, with 3 none.
    if (index >= working_->pointCount || working_->pointCount < 4) {
        pointError_->setText("A polygon keeps at least three points.");
        return;
    }
    working_->points.erase(working_->points.begin() + index);
    --working_->pointCount;
    ShowPoints();
}

// Axis 0 is x and 1 is y. A readable text goes into the working point at once, value and end
// marker together; an unreadable one leaves the point alone and shows the message.
void CEditElementDlg::OnPointEdited(int row, int axis)
{
    const int index = firstRow_ + row;
    if (index >= working_->pointCount)
        return;
    QLineEdit* field = axis == 0 ? rows_[static_cast<size_t>(row)].x : rows_[static_cast<size_t>(row)].y;
    CObjectPoint& point = working_->points[static_cast<size_t>(index)];
    double value = 0.0;
    int32_t end = kVertexValue;
    std::string error;
    if (ParsePointCoordinate(field->text().toStdString(), &value, &end, &error)) {
        (axis == 0 ? point.x : point.y) = value;
        (axis == 0 ? point.xEnd : point.yEnd) = end;
        pointError_->clear();
    } else {
        pointError_->setText(QString::fromStdString(error));
    }
    // Runs in both cases: good input is shown in its standard form, and bad input is replaced by
    // the coordinate still stored.
    field->setText(QString::fromStdString(
        FormatPointCoordinate(axis == 0 ? point.x : point.y, axis == 0 ? point.xEnd : point.yEnd)));
}

// ---- reading and applying ----

void CEditElementDlg::ReadControls()
{
    // Built up from zero, not from the old word, so an option whose control is absent for this
    // kind ends up cleared. A new option bit needs a line here or it is lost on the first Apply.
    uint32_t options = 0;
    // The two end styles occupy separate bits and can simply be joined. Nothing selected gives a
    // negative number, which would set every bit, hence the floor at 0.
    if (endStyle_)
        options |= static_cast<uint32_t>(std::max(0, SampleComboGetSel(endStyle_)));
    if (beginStyle_)
        options |= static_cast<uint32_t>(std::max(0, SampleComboGetSel(beginStyle_)));
    if (round_ && round_->isChecked())
        options |= kObjRounded;
    if (lock_ && lock_->isChecked())
        options |= kObjLocked;
    if (showBranch_ && working_->branch >= 0 && showBranch_->isChecked())
        options |= kObjShowBranch;
    options_ = static_cast<uint16_t>(options);

    style_.pattern = static_cast<uint8_t>(std::max(0, linePattern_->currentIndex()));
    if (fillPattern_)
        style_.fillPattern = static_cast<uint8_t>(std::max(0, SampleComboGetSel(fillPattern_)));
    style_.width = static_cast<uint8_t>(weight_->currentData().toInt());
    style_.border = lineColor32_;
    if (HasFill())
        style_.fill = secondColor32_;

    if (IsAnalysis()) {
        if (IsTagKind())
            working_->font.color = secondColor32_;
        if (background_ && background_->isEnabled())
            working_->drawFirst = background_->isChecked();
        if (absolute_) {
            const CObjectView view = view_->ObjectView();
            // The position on screen has to be taken while the old binding is still in place,
            // since the pixels follow from the plot's coordinates. Both values are converted back
            // once the new binding is set.
            const WinRect pixels = GetObjectRect(view, *working_);
            const int middle = GetTagMiddlePixel(view, *working_);
            const int oldPlot = working_->plotIndex;
            const int oldPlot2 = working_->plotIndex2;
            if (absolute_->isChecked()) {
                working_->plotIndex = -1;
                working_->plotId = -1;
            } else if (relative_->isChecked() && plot_->currentIndex() >= 0) {
                working_->plotIndex = plot_->currentData().toInt();
            }
            // Only measures choose a second curve of their own. For the other kinds it follows the
            // first, so that both indices name the same plot or are both -1.
            if (alias2_ && alias2_->currentIndex() >= 0)
                working_->plotIndex2 = alias2_->currentData().toInt();
            else if (!eed::IsMeasureKind(kind_))
                working_->plotIndex2 = working_->plotIndex;
            // A new binding keeps the object where it stands on the screen.
            if (oldPlot != working_->plotIndex || oldPlot2 != working_->plotIndex2) {
                SetObjectCoords(view, pixels, *working_, 0, 0xF00);
                if (eed::IsMeasureKind(kind_))
                    SetTagMiddleFromPixel(view, *working_, middle);
            }
        }
    }
    if (isRegion_) {
        attrFlags_ = show_->isChecked() ? (attrFlags_ | eed::kShowsValue) : (attrFlags_ & ~eed::kShowsValue);
        check_ = checkBox_->isChecked();
        expression_ = expressionEdit_->text().toStdString();
    }

    // Always measured against the values at opening, not against the last Apply. Setting a line to
    // weight 3, applying and going back to the old weight therefore counts as unchanged, and the
    // views then undo what was applied.
    bool changed = options_ != openOptions_ || !eed::SameStyle(style_, openStyle_);
    if (isRegion_)
        changed = changed || expression_ != openExpression_ || attrFlags_ != openAttrFlags_ || check_ != openCheck_;
    if (IsAnalysis())
        changed = changed || !working_->font.Equals(open_.font) || working_->font.color != open_.font.color || working_->xFormat != open_.xFormat ||
                  working_->yFormat != open_.yFormat || working_->plotIndex != open_.plotIndex ||
                  working_->plotIndex2 != open_.plotIndex2 || working_->drawFirst != open_.drawFirst ||
                  !eed::SamePoints(*working_, open_);
    changed_ = changed;
}

void CEditElementDlg::OnApply()
{
    // Apply leaves the kind's default options alone; only OnOK records them.
    applied_ = true;
    ReadControls();
    applyValues(*this);
}

void CEditElementDlg::OnOK()
{
    ReadControls();
    // Needs the options that ReadControls has just rebuilt, so the order matters. It happens on
    // every OK, even when nothing was changed.
    set_object_kind_default_option(kind_, options_);
    CDialog2::OnOK();
}

// ---- the views' entries ----

namespace edit_element_dialog {

// Says that the kind's own editor is missing; 0.
int NoEditor(int kind)
{
    const std::string text = std::string("The ") + ObjectKindDisplayName(kind) +
                             " cannot be edited: its editor is not part of the program yet.";
    GetPresenter().SetStatusText(text.c_str());
    return 0;
}

} // namespace edit_element_dialog

// Returns 1 when an edit was kept and 0 otherwise. The object is used again after the dialog
// closes, so the reference must stay valid for as long as it is open.
int CG2DView::EditGraphicObject(CPlotObject& object)
{
    const int kind = object.kind;
    const int templateId = EditElementTemplate(kind, true);
    if (templateId == 0)
        return kind == kObjText ? 0 : eed::NoEditor(kind);
    // Two copies with different jobs: the dialog edits working, and backup stays as it was for a
    // Cancel that follows an Apply. The object itself is written only in apply.
    CPlotObject backup;
    backup.CopyFrom(object);
    CPlotObject working;
    working.CopyFrom(object);
    CEditElementMore more;
    more.working = &working;
    more.view = this;
    CEditElementDlg dialog(templateId, static_cast<uint16_t>(object.flags & 0xFFFF), kind, object.style, this, more);
    bool stepSaved = false;
    const auto apply = [&](CEditElementDlg& values) {
        // The first write-back saves the step, so that Undo gives the object as it was at opening.
        if (!stepSaved) {
            // A failure leaves the object untouched and stepSaved false, so the next Apply or OK
            // tries again.
            if (doc_.SaveUndo("Change Object") != 0)
                return false;
            stepSaved = true;
        }
        // The dialog owns the low 16 bits only. Flags 0x31002 with new options 0x2001 become
        // 0x32001.
        working.flags = (working.flags & ~0xFFFFu) | values.Options();
        SetStyleForKind(working.style, kind, values.Style());
        // The copy holds the state from opening, so the live object's present state is put aside
        // and restored around the copy, here and in the Cancel branch.
        const uint16_t state = object.style.state;
        object.CopyFrom(working);
        object.style.state = state;
        NotifyObjectsEdited(doc_);
        return true;
    };
    dialog.applyValues = [&apply](CEditElementDlg& values) { apply(values); };
    const bool ok = dialog.DoModal() == QDialog::Accepted;
    // After an earlier Apply the step is already saved, so OK adds its changes to the same one and
    // a single Undo takes back the whole session.
    if (ok && dialog.Changed())
        return apply(dialog) ? 1 : 0;
    // An OK whose values equal those at opening also arrives here and takes back the earlier
    // Apply.
    if (stepSaved) {
        // Cancel after Apply: the object as it was, and no step.
        const uint16_t state = object.style.state;
        object.CopyFrom(backup);
        object.style.state = state;
        doc_.CancelUndoStep(false);
        NotifyObjectsEdited(doc_);
    }
    return 0;
}

int CCirView::EditGraphicObject(CCirRecord& object)
{
    CCTDoc* doc = Document();
    if (!doc)
        return 0;
    // Finishes a text edit in progress before the object's values and the changed flag are read,
    // so both reflect its result and a later Cancel does not go back behind it.
    CommitTextEdit(textEdit_);
    const int kind = object.graphicKind;
    const int templateId = EditElementTemplate(kind, false);
    if (templateId == 0)
        return kind == kObjText ? 0 : eed::NoEditor(kind);
    const CGraphicObjectValues open = LoadGraphicObjectValues(object);
    const bool wasChanged = doc->changed;
    CEditElementMore more;
    more.expression = open.expression;
    more.attrFlags = open.attrFlags;
    more.check = open.check;
    CEditElementDlg dialog(templateId, open.options, kind, open.style, this, more);
    bool stepSaved = false;
    const auto apply = [&](CEditElementDlg& values) {
        // Starts from the opening values on each Apply, so fields the dialog has no control for
        // keep their contents.
        CGraphicObjectValues edited = open;
        edited.options = values.Options();
        SetStyleForKind(edited.style, kind, values.Style());
        edited.expression = values.Expression();
        edited.attrFlags = values.AttrFlags();
        edited.check = values.Check();
        // The last argument is true until a write has succeeded, so the undo step is asked for
        // once and later writes join it.
        if (ApplyGraphicObjectValues(*doc, object, edited, !stepSaved) != 0)
            return false;
        stepSaved = true;
        viewport()->update();
        return true;
    };
    dialog.applyValues = [&apply](CEditElementDlg& values) { apply(values); };
    const bool ok = dialog.DoModal() == QDialog::Accepted;
    if (ok && dialog.Changed())
        return apply(dialog) ? 1 : 0;
    if (stepSaved) {
        // Cancel after Apply: the snapshot of the step puts the circuit back, and the step goes.
        doc->CancelUndoStep(true);
        // Restores the flag read at opening, so an Apply that was cancelled does not leave an
        // unmodified circuit marked as changed.
        doc->changed = wasChanged;
        doc->Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, {}, section_, page_));
        PruneSelection();
        viewport()->update();
    }
    return 0;
}
