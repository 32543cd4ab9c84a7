/*
 * Shows circuit values as sliders in dockable windows, lets the user define them in a dialog, and
 * runs the open analysis again when one moves. The collection creates one window per slider, keyed
 * by the slider's address, and hands it callbacks for the rerun, for messages and for permission
 * to change. Mouse, key and wheel events on the trackbar are caught by the window, turned into a
 * value and sent through one path that writes the circuit, redraws, reruns and takes the change
 * back when the run fails. Texts are refreshed before the thumb, because laying them out changes
 * the length of the track.
 */
#include "gui/slider_window.h"

#include "app/option_items.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/font_page.h"
#include "gui/format_dialog.h"
#include "gui/windows_dialog.h"
#include "support/message_dialog.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_scan.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QHeaderView>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The blue of a slider's title and value.
constexpr uint32_t kSliderTitleColor = 0xFF0000;
// Pixels kept free around the texts and the trackbar. sizeHint, LayOut and paintEvent share it, so
// the texts stay lined up with the bar.
constexpr int kSliderMargin = 2;
// Used for the width and the height alike, so a docked pane can be narrowed in either direction
// down to the same size.
constexpr int kSliderMinAcross = 38;

QString SliderText(const CSliderFloats& slider, double value)
{
    return QString::fromStdString(FormatSliderValue(slider, value));
}

// "Set Default"'s numbers: ten digits, the engineering letters.
std::string EstimateText(double value)
{
    // The text is trimmed because SetDefault joins several of them with commas and puts them into
    // edit fields.
    char buffer[64];
    return QString(FormatValue(buffer, sizeof buffer, value, 10, 0, 0x402)).trimmed().toStdString();
}

// The dock bar of the Slider page's position button: Left, Top, Right, Bottom; Float floats at
// the left bar.
int DockBarOfPosition(int position)
{
    // Top and bottom have no names of their own here: they are the values one above kSliderLeft
    // and one above kSliderRight. Any value not listed, kSliderLeft itself included, ends at the
    // left bar.
    switch (position) {
    case kSliderLeft + 1: return kDockBarTop;
    case kSliderRight: return kDockBarRight;
    case kSliderRight + 1: return kDockBarBottom;
    default: return kDockBarLeft;
    }
}

// The inverse of DockBarOfArea for the four bars; an unknown bar number docks at the bottom.
Qt::DockWidgetArea AreaOfDockBar(int dockBar)
{
    switch (dockBar) {
    case kDockBarTop: return Qt::TopDockWidgetArea;
    case kDockBarLeft: return Qt::LeftDockWidgetArea;
    case kDockBarRight: return Qt::RightDockWidgetArea;
    default: return Qt::BottomDockWidgetArea;
    }
}

int DockBarOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::TopDockWidgetArea: return kDockBarTop;
    case Qt::LeftDockWidgetArea: return kDockBarLeft;
    case Qt::RightDockWidgetArea: return kDockBarRight;
    case Qt::BottomDockWidgetArea: return kDockBarBottom;
    // Zero says that the area is none of the four bars; CloseAll then keeps the bar the slider
    // already had.
    default: return 0;
    }
}

} // namespace

// ---- the Slider dialog ----

CSliderDlg::CSliderDlg(CCTDoc& doc, CSliderFloats& slider, QWidget* parent)
    : CDialog2(kSliderTemplate, nullptr, parent), doc_(doc), slider_(slider), font_(slider.font), format_(slider.format)
{
    setWindowTitle("Slider");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    parameter_ = new QComboBox(this);
    // Editable, so that the Link can also be a text that is not in the list of parts.
    parameter_->setEditable(true);
    parameter_->setObjectName(QString("slider%1").arg(kSliderParameter));
    // The parts of the circuit, in list order.
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        // A node may carry no object, hence the null test. Parts with an empty PART attribute are
        // left out, as they would give a blank entry.
        const CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjComponent && object->Drawn()) {
            const std::string part = object->GetAttrValue(CirAttr(kAttrPart));
            if (!part.empty())
                parameter_->addItem(QString::fromStdString(part));
        }
    }
    form->addRow("Parameter", parameter_);
    // Adds one labelled field and enters it in fields_, where Field() finds it by its id. The
    // caption is returned because ShowMethodFields has to hide the Min and List captions together
    // with their fields.
    const auto addField = [&](int id, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("slider%1").arg(id));
        fields_[id] = edit;
        auto* caption = new QLabel(label, this);
        form->addRow(caption, edit);
        return caption;
    };
    minLabel_ = addField(kSliderMinEdit, "Min");
    listLabel_ = addField(kSliderListEdit, "List");
    addField(kSliderMaxEdit, "Max");
    addField(kSliderStepEdit, "Step Size");
    addField(kSliderDefaultEdit, "Default");
    layout->addLayout(form);

    auto* methods = new QGroupBox("Method", this);
    auto* row = new QHBoxLayout(methods);
    auto* group = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair{kSliderLinearRadio, "L&inear"}, std::pair{kSliderLogRadio, "Lo&g"},
                                   std::pair{kSliderListRadio, "List"}}) {
        auto* radio = new QRadioButton(text, methods);
        radio->setObjectName(QString("slider%1").arg(id));
        group->addButton(radio, id);
        row->addWidget(radio);
        methods_[id] = radio;
    }
    // idClicked comes from a user's click and not from setChecked, so OnInitDialog has to call
    // ShowMethodFields itself.
    connect(group, &QButtonGroup::idClicked, this, [this] { MethodChosen(); });
    layout->addWidget(methods);

    message_ = new QLabel(this);
    message_->setObjectName("sliderMessage");
    message_->setWordWrap(true);
    message_->setStyleSheet("color: #c00000");
    // Takes no room until SetDefault or OnOK has a reason to show.
    message_->hide();
    layout->addWidget(message_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role neither accepts nor rejects, so a click fills the fields and leaves the
    // dialog open.
    auto* setDefault = buttons->addButton("Set Default", QDialogButtonBox::ActionRole);
    setDefault->setObjectName(QString("slider%1").arg(kSliderSetDefault));
    connect(setDefault, &QPushButton::clicked, this, &CSliderDlg::SetDefault);
    // The font and the value format the window paints with, in a row of their own.
    auto* looks = new QHBoxLayout();
    auto* font = new QPushButton("Font...", this);
    font->setObjectName(QString("slider%1").arg(kSliderFontButton));
    // A push button in a dialog is auto-default unless told otherwise, and with the focus on it
    // Enter would open the font dialog instead of pressing OK.
    font->setAutoDefault(false);
    connect(font, &QPushButton::clicked, this, &CSliderDlg::EditFont);
    auto* format = new QPushButton("Format...", this);
    format->setObjectName(QString("slider%1").arg(kSliderFormatButton));
    format->setAutoDefault(false);
    connect(format, &QPushButton::clicked, this, &CSliderDlg::EditFormat);
    looks->addWidget(font);
    looks->addWidget(format);
    looks->addStretch(1);
    layout->addLayout(looks);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSliderDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSliderDlg::reject);
}

QLineEdit* CSliderDlg::Field(int id) const
{
    // Null for an id that addField did not enter; the callers here use the result unchecked with
    // ids the constructor added.
    const auto found = fields_.find(id);
    return found == fields_.end() ? nullptr : found->second;
}

QRadioButton* CSliderDlg::Method(int id) const
{
    const auto found = methods_.find(id);
    return found == methods_.end() ? nullptr : found->second;
}

void CSliderDlg::OnInitDialog()
{
    parameter_->setCurrentText(QString::fromStdString(slider_.link));
    // The list bit is tested before the log bit, so a method with both shows as List; one with
    // neither shows as Linear.
    const int method = slider_.method & kSliderList  ? kSliderListRadio
                       : slider_.method & kSliderLog ? kSliderLogRadio
                                                     : kSliderLinearRadio;
    methods_[method]->setChecked(true);
    Field(kSliderMinEdit)->setText(QString::fromStdString(slider_.minText));
    Field(kSliderMaxEdit)->setText(QString::fromStdString(slider_.maxText));
    Field(kSliderListEdit)->setText(QString::fromStdString(slider_.listText));
    Field(kSliderStepEdit)->setText(QString::fromStdString(slider_.stepSize));
    Field(kSliderDefaultEdit)->setText(QString::fromStdString(slider_.defaultText));
    // Needed after the radio button is checked, since it reads the buttons to decide which fields
    // are visible.
    ShowMethodFields();
    CDialog2::OnInitDialog();
}

void CSliderDlg::MethodChosen()
{
    // Comes first, so that SetDefault fills fields the user can already see.
    ShowMethodFields();
    // With Smart Entry the method's empty fields get the range around the present value.
    const bool empty = ChosenMethod() == kSliderList ? Field(kSliderListEdit)->text().trimmed().isEmpty()
                                                     : Field(kSliderMinEdit)->text().trimmed().isEmpty() &&
                                                           Field(kSliderMaxEdit)->text().trimmed().isEmpty();
    // Min and Max count as empty only when both are blank: a single limit the user typed is enough
    // to keep SetDefault from overwriting the pair. SetDefault also replaces the Default field.
    if (empty && OptionFlagOn("Smart Entry"))
        SetDefault();
}

int CSliderDlg::ChosenMethod() const
{
    // Read from the buttons each time and not stored, so it follows a click at once. With neither
    // List nor Log checked the answer is linear.
    if (Method(kSliderListRadio)->isChecked())
        return kSliderList;
    return Method(kSliderLogRadio)->isChecked() ? kSliderLog : kSliderLinear;
}

void CSliderDlg::ShowMethodFields()
{
    const bool list = ChosenMethod() == kSliderList;
    // Min and List take turns in the form, while Max and Step Size stay visible and are merely
    // disabled. No text is cleared, so switching the method back and forth loses nothing that was
    // typed.
    minLabel_->setVisible(!list);
    Field(kSliderMinEdit)->setVisible(!list);
    listLabel_->setVisible(list);
    Field(kSliderListEdit)->setVisible(list);
    Field(kSliderMaxEdit)->setEnabled(!list);
    Field(kSliderStepEdit)->setEnabled(!list);
}

void CSliderDlg::ReadFields(CSliderFloats& into) const
{
    // Copies every field, the hidden and disabled ones too, so the slider keeps the limits of a
    // method that is not chosen now. Just the Link is trimmed; the other texts are kept as typed.
    // Members without a field are left untouched.
    into.link = parameter_->currentText().trimmed().toStdString();
    into.minText = Field(kSliderMinEdit)->text().toStdString();
    into.maxText = Field(kSliderMaxEdit)->text().toStdString();
    into.listText = Field(kSliderListEdit)->text().toStdString();
    into.stepSize = Field(kSliderStepEdit)->text().toStdString();
    into.defaultText = Field(kSliderDefaultEdit)->text().toStdString();
    into.method = ChosenMethod();
}

void CSliderDlg::SetDefault()
{
    // Proposes a range around the value the parameter has in the circuit now: half of it to twice
    // it. A present value of 10 gives Min 5, Max 20 and Default 10, or the list 5,10,20.
    CSliderTarget target;
    std::string why = ResolveSliderLink(doc_, parameter_->currentText().toStdString(), target);
    double present = 0.0;
    // The value can be read only from a resolved target. Both steps leave their reason in the same
    // string, so one test below covers either failure, and the fields then stay as they were.
    if (why.empty())
        SliderTargetValue(doc_, target, &present, &why);
    if (!why.empty()) {
        message_->setText(QString::fromStdString(why));
        message_->show();
        return;
    }
    message_->hide();
    const double low = present * 0.5;
    // Half and twice of zero are both zero, which would be a range without length; in that case
    // the upper limit becomes 1, giving 0 to 1.
    const double high = present * 2.0 == 0.0 && low == 0.0 ? 1.0 : present * 2.0;
    if (ChosenMethod() == kSliderList) {
        Field(kSliderListEdit)->setText(QString::fromStdString(EstimateText(low) + "," + EstimateText(present) + "," +
                                                               EstimateText(present * 2.0)));
    } else {
        Field(kSliderMinEdit)->setText(QString::fromStdString(EstimateText(low)));
        Field(kSliderMaxEdit)->setText(QString::fromStdString(EstimateText(high)));
    }
    // The Default is filled for every method; Step Size is left to the user.
    Field(kSliderDefaultEdit)->setText(QString::fromStdString(EstimateText(present)));
}

void CSliderDlg::EditFont()
{
    // Works on the dialog's font_, which reaches the slider in OnOK; after Cancel the slider still
    // has its old font.
    DoFontDialog(this, font_);
}

void CSliderDlg::EditFormat()
{
    // As with the font, the slider gets format_ in OnOK and not here.
    CFormatDlg dialog(this, &format_);
    dialog.DoModal();
}

void CSliderDlg::OnOK()
{
    // The entries are first gathered in a scratch slider and checked there, so a refused
    // definition leaves the real slider and its window as they were.
    CSliderFloats edited;
    edited.format = format_;
    edited.document = &doc_;
    ReadFields(edited);
    const CSliderCheck check = CheckSliderDefinition(doc_, edited);
    if (!check.message.empty()) {
        message_->setText(QString::fromStdString(check.message));
        message_->show();
        // Puts the cursor where the error is. A field number not named in the chain leads to the
        // Default field.
        if (check.field == kSliderFieldLink)
            parameter_->setFocus();
        else if (QLineEdit* field = Field(check.field == kSliderFieldMin     ? kSliderMinEdit
                                          : check.field == kSliderFieldMax   ? kSliderMaxEdit
                                          : check.field == kSliderFieldList  ? kSliderListEdit
                                          : check.field == kSliderFieldStep  ? kSliderStepEdit
                                                                             : kSliderDefaultEdit))
            field->setFocus();
        // Returning without the base class's OnOK keeps the dialog open for a correction.
        return;
    }
    // Written into the existing slider instead of assigning the scratch one, because the slider
    // also holds what the dialog does not edit, such as its dock bar, its rectangle and whether it
    // is shown.
    ReadFields(slider_);
    slider_.font = font_;
    slider_.format = format_;
    doc_.MarkChanged();
    CDialog2::OnOK();
}

// ---- the window's client ----

CSliderPane::CSliderPane(QWidget* parent) : QWidget(parent)
{
    trackbar_ = new QSlider(Qt::Horizontal, this);
    trackbar_->setObjectName(QString("slider%1").arg(kSliderTrackbarId));
    // Lets the trackbar take the focus by a click or by Tab; without the focus it would get no
    // arrow keys.
    trackbar_->setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kSliderMinAcross, kSliderMinAcross);
}

void CSliderPane::SetTexts(const QString& title, const QString& value, const QString& min, const QString& max,
                           const QFont& font)
{
    title_ = title;
    value_ = value;
    min_ = min;
    max_ = max;
    font_ = font;
    // The widths of the end texts decide where the bar begins and ends, so new texts need a new
    // layout. onLaidOut is not called from here: whoever sets the texts has to place the thumb
    // afterwards.
    LayOut();
    // Tells the surrounding layout that sizeHint may have changed with the texts.
    updateGeometry();
    update();
}

QSize CSliderPane::sizeHint() const
{
    // Measured for the horizontal layout: the wider of the two end texts plus 50 pixels of bar,
    // and the title with its value. With a text line of 16 pixels the height is 16 + max(22, 20) +
    // 4 = 42.
    const QFontMetrics metrics(font_);
    const int line = metrics.height();
    const int ends = metrics.horizontalAdvance(min_) + metrics.horizontalAdvance(max_);
    return {std::max(4 * kSliderMargin + ends + 50, metrics.horizontalAdvance(title_ + "=" + value_) + 4 * kSliderMargin),
            line + std::max(22, line + 2 * kSliderMargin) + 2 * kSliderMargin};
}

QSize CSliderPane::minimumSizeHint() const
{
    return {kSliderMinAcross, kSliderMinAcross};
}

void CSliderPane::resizeEvent(QResizeEvent*)
{
    // A new size changes the length of the track, so the old thumb position would stand for
    // another value; the window puts the thumb back through onLaidOut.
    LayOut();
    if (onLaidOut)
        onLaidOut();
}

void CSliderPane::LayOut()
{
    // Places the trackbar and leaves the strips around it to paintEvent, which draws the texts
    // relative to the bar. The two must agree on the number of text lines on each side.
    const QFontMetrics metrics(font_);
    const int line = metrics.height();
    if (Vertical()) {
        // The title and the value, the max at the top of the trackbar, the min under it.
        trackbar_->setOrientation(Qt::Vertical);
        // Three lines above the bar (title, value, max) and one below it (min). With a line of 16
        // and a height of 200 the bar starts at 50 and is 130 high, which leaves 20 for the min.
        // At least 10 pixels of bar remain in a very small pane.
        const int top = kSliderMargin + 3 * line;
        trackbar_->setGeometry(kSliderMargin, top, width() - 2 * kSliderMargin,
                               std::max(10, height() - top - line - 2 * kSliderMargin));
    } else {
        trackbar_->setOrientation(Qt::Horizontal);
        // Each end text gets its own width and a margin on both sides. In a pane 200 wide, with
        // texts of 20 and 30 pixels, the bar starts at 24 and is 142 wide.
        const int left = kSliderMargin * 2 + metrics.horizontalAdvance(min_);
        const int right = kSliderMargin * 2 + metrics.horizontalAdvance(max_);
        trackbar_->setGeometry(left, kSliderMargin + line, std::max(10, width() - left - right),
                               std::max(10, height() - line - 2 * kSliderMargin));
    }
    // One step of the trackbar is one pixel of thumb travel, so mouse positions and trackbar
    // values use the same scale. It has to follow setOrientation and setGeometry, on which the
    // length depends. The lower bound of 1 keeps the range valid when the handle fills the groove.
    trackbar_->setRange(0, std::max(1, TrackLength()));
}

int CSliderPane::TrackLength() const
{
    // The distance the thumb can travel: the groove without the handle, as the current style draws
    // them. With a groove of 142 and a handle of 12 this is 130. It is measured afresh on each
    // call because style, size and orientation can change.
    QStyleOptionSlider option;
    option.initFrom(trackbar_);
    option.orientation = trackbar_->orientation();
    const QRect groove = trackbar_->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, trackbar_);
    const QRect handle = trackbar_->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, trackbar_);
    return trackbar_->orientation() == Qt::Horizontal ? groove.width() - handle.width()
                                                       : groove.height() - handle.height();
}

void CSliderPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDrawContext context(&painter);
    painter.setFont(font_);
    const QFontMetrics metrics(font_);
    const int line = metrics.height();
    // The geometry LayOut gave the bar is the reference for the end texts, which is why they move
    // with it.
    const QRect bar = trackbar_->geometry();
    context.SetTextColor(0x000000);
    if (Vertical()) {
        context.DrawText(max_, QRect(0, bar.top() - line, width(), line), kTextCenter | kTextSingleLine | kTextNoClip);
        context.DrawText(min_, QRect(0, bar.bottom() + 1, width(), line), kTextCenter | kTextSingleLine | kTextNoClip);
        context.SetTextColor(kSliderTitleColor);
        context.DrawText(title_, QRect(0, kSliderMargin, width(), line), kTextCenter | kTextSingleLine | kTextNoClip);
        context.DrawText(value_, QRect(0, kSliderMargin + line, width(), line), kTextCenter | kTextSingleLine | kTextNoClip);
    } else {
        context.DrawText(min_, QRect(kSliderMargin, bar.top(), bar.left() - kSliderMargin, bar.height()),
                         kTextVCenter | kTextSingleLine | kTextNoClip);
        context.DrawText(max_, QRect(bar.right() + kSliderMargin, bar.top(), width(), bar.height()),
                         kTextVCenter | kTextSingleLine | kTextNoClip);
        context.SetTextColor(kSliderTitleColor);
        // In the horizontal layout title and value share one line, as in R1=10. A value that is
        // not known is an empty text, and then the equals sign is left out too.
        const QString title = value_.isEmpty() ? title_ : title_ + "=" + value_;
        context.DrawText(title, QRect(0, kSliderMargin, width(), line), kTextCenter | kTextSingleLine | kTextNoClip);
    }
    context.SetTextColor(0x000000);
}

// ---- the window ----

CSliderWindow::CSliderWindow(CCTDoc& doc, CSliderFloats& slider, QWidget* parent)
    : QDockWidget(QString::fromStdString(slider.link), parent), doc_(doc), slider_(slider)
{
    setObjectName(QString::fromStdString("slider:" + slider.link));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    pane_ = new CSliderPane(this);
    setWidget(pane_);
    // The filter sees the trackbar's events before the trackbar does, which lets the window apply
    // a value itself instead of letting the thumb run ahead of the circuit.
    Trackbar()->installEventFilter(this);
    // Move events then arrive only while a mouse button is held, which is what a drag needs.
    Trackbar()->setMouseTracking(false);
    // Has to be set before the window is first laid out, so that the thumb follows the first
    // resize as well.
    pane_->onLaidOut = [this] { SetThumbFromValue(); };
    UpdateTexts();
}

QString CSliderWindow::ValueText() const
{
    // An empty text for an unknown value makes the pane draw the title alone.
    return slider_.valueKnown ? SliderText(slider_, slider_.value) : QString();
}

void CSliderWindow::UpdateTexts()
{
    CSliderRange range;
    // GetSliderRange answers with the reason of a failure, so an empty string means that the range
    // is good. Otherwise both ends read "?".
    const bool known = GetSliderRange(slider_, doc_.GetThread(), range).empty();
    CLogFont logFont;
    FontSpec::ToLogFont(slider_.font, &logFont);
    pane_->SetTexts(QString::fromStdString(SliderDisplayName(slider_.link)),
                    ValueText(),
                    known ? SliderText(slider_, range.min) : QString("?"),
                    known ? SliderText(slider_, range.max) : QString("?"), FontOfLogFont(logFont));
}

void CSliderWindow::FitToContent()
{
    // Grows a window whose texts became longer, for instance after a new Link. A docked one is
    // only enlarged, so a bigger size chosen by the user stays.
    const QSize wanted = pane_->sizeHint();
    if (isFloating()) {
        adjustSize();
        return;
    }
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    if (!frame)
        return;
    const Qt::DockWidgetArea area = frame->dockWidgetArea(this);
    // Windows at the top or bottom bar lie side by side and need width; those at the left or right
    // bar are stacked and need height.
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    if (across && width() < wanted.width())
        frame->resizeDocks({this}, {wanted.width()}, Qt::Horizontal);
    else if (!across && height() < wanted.height())
        frame->resizeDocks({this}, {wanted.height()}, Qt::Vertical);
}

void CSliderWindow::SetThumbFromValue()
{
    CSliderRange range;
    const bool known = slider_.valueKnown && GetSliderRange(slider_, doc_.GetThread(), range).empty();
    // A Link that does not resolve leaves the trackbar without a thumb to move.
    Trackbar()->setEnabled(known);
    if (!known)
        return;
    // A value outside the range puts the thumb at the nearer end; the slider's value itself is not
    // changed. With a range of 5 to 20, a value of 30 stands at the position of 20. std::clamp
    // requires that the minimum is not above the maximum.
    const double value = std::clamp(slider_.value, range.min, range.max);
    const double position = SliderPositionOfValue(slider_, range, value, pane_->TrackLength());
    // The position is rounded to a whole pixel, so the thumb can stand slightly beside the exact
    // value; the value text still shows the slider's own number.
    Trackbar()->setValue(static_cast<int>(std::lround(position)));
}

void CSliderWindow::RefreshValue()
{
    // A failure is reported, but the texts and the thumb are updated all the same, so the pane
    // does not go on showing an outdated state.
    const std::string why = RefreshSliderValue(slider_);
    if (!why.empty() && onRefused)
        onRefused(why);
    // In this order: new texts can change the track length, from which the thumb position is
    // computed.
    UpdateTexts();
    SetThumbFromValue();
}

double CSliderWindow::ValueAtPosition(int position) const
{
    CSliderRange range;
    // Without a range there is nothing to convert, and the present value is returned, which asks
    // for no change.
    if (!GetSliderRange(slider_, doc_.GetThread(), range).empty())
        return slider_.value;
    return SliderValueAtPosition(slider_, range, position, pane_->TrackLength(), doc_.GetThread());
}

bool CSliderWindow::ApplyValue(double value)
{
    // Asked before anything is written, so a refusal leaves circuit and slider untouched. Without
    // a callback changes are allowed.
    if (canChange && !canChange())
        return false;
    // The result holds what TakeBackSliderChange needs to restore the circuit, so it must live
    // until the run has ended.
    const CSliderChange change = ApplySliderChange(doc_, slider_, value);
    if (!change.message.empty() && onRefused)
        onRefused(change.message);
    // Shown before the run starts, so that the pane already has the new value while the analysis
    // computes.
    UpdateTexts();
    SetThumbFromValue();
    if (!change.changed || !onChanged)
        return change.changed;
    // False asks for a normal run. A run the user stopped counts as accepted: the new value stays
    // in the circuit.
    const int status = onChanged(false);
    if (status == kStatusOk || status == kStatusStoppedByUser)
        return true;
    // The run refused the value: the circuit goes back to the one that ran, which runs again; the
    // error window keeps why.
    if (!TakeBackSliderChange(doc_, slider_, change))
        return true;
    // The circuit holds the earlier value again, so the texts and the thumb must follow it before
    // the second run.
    UpdateTexts();
    SetThumbFromValue();
    // True asks the run to keep the messages of the failed one. Its status is not looked at, so
    // there is no second attempt to take a change back.
    onChanged(true);
    if (onRefused)
        onRefused("The run failed with " + slider_.link + " = " + change.printed + ": the slider change was taken back, " +
                  slider_.link + " is " + FormatSliderValue(slider_, slider_.value) + " again.");
    // False, since the circuit ends with the value it had before the call.
    return false;
}

bool CSliderWindow::KeyCommand(int command)
{
    // Asked here too, although ApplyValue asks again, so that no message about the range appears
    // while changes are not allowed.
    if (canChange && !canChange())
        return false;
    CSliderRange range;
    const std::string why = GetSliderRange(slider_, doc_.GetThread(), range);
    if (!why.empty()) {
        if (onRefused)
            onRefused(why);
        return false;
    }
    double value = 0.0;
    // SliderKeyValue works out where the key leads within the range; when it gives no value,
    // nothing is applied and no run starts.
    return SliderKeyValue(slider_, range, command, doc_.GetThread(), &value) && ApplyValue(value);
}

bool CSliderWindow::ApplyDefault()
{
    double value = 0.0;
    std::string why;
    // The Default is kept as text and evaluated when it is used, so a text that gives no number is
    // noticed here and reported with its reason.
    if (!EvalSliderValue(slider_.defaultText, doc_.GetThread(), &value, &why)) {
        if (onRefused)
            onRefused("The slider's Default \"" + slider_.defaultText + "\" is no value the slider can set: " + why);
        return false;
    }
    return ApplyValue(value);
}

void CSliderWindow::SetAsDefault()
{
    if (!slider_.valueKnown)
        return;
    // Stores the same text the pane shows, which ApplyDefault evaluates again later. Circuit and
    // value do not change, so no run is needed.
    slider_.defaultText = FormatSliderValue(slider_, slider_.value);
    doc_.MarkChanged();
}

bool CSliderWindow::ApplyAtPoint(QPoint point)
{
    QStyleOptionSlider option;
    option.initFrom(Trackbar());
    option.orientation = Trackbar()->orientation();
    const QRect groove =
        Trackbar()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, Trackbar());
    const QRect handle =
        Trackbar()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Trackbar());
    // Half the handle is subtracted so that the middle of the thumb comes under the pointer: with
    // the groove at 0 and a handle 10 wide, x = 55 gives 50. A vertical track counts from the
    // bottom, so moving up raises the position.
    const int position = Trackbar()->orientation() == Qt::Horizontal
                             ? point.x() - groove.left() - handle.width() / 2
                             : groove.bottom() - handle.height() / 2 - point.y();
    const int length = pane_->TrackLength();
    // Points up to one handle width past either end still count and are clamped to the end below;
    // points farther out are ignored. For a length of 100 and a handle of 10, 105 becomes 100
    // while 111 does nothing.
    if (position < -handle.width() || position > length + handle.width())
        return false;
    // A drag can report the same pixel repeatedly, and each report would otherwise run the
    // analysis again.
    if (position == lastPosition_)
        return false;
    lastPosition_ = position;
    // The change may run the whole analysis. Override cursors are stacked, so each one set needs
    // its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool changed = ApplyValue(ValueAtPosition(std::clamp(position, 0, length)));
    QApplication::restoreOverrideCursor();
    return changed;
}

bool CSliderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Trackbar())
        return QDockWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves without the left button are left to the trackbar, and presses of other buttons go
        // to the base class.
        if (!(mouse->buttons() & Qt::LeftButton))
            return event->type() == QEvent::MouseMove ? false : QDockWidget::eventFilter(watched, event);
        Trackbar()->setFocus();
        ApplyAtPoint(mouse->position().toPoint());
        // True keeps the event from the trackbar, whose own handling would move the thumb without
        // changing the circuit.
        return true;
    }
    // Forgets the last pixel, so that the next press at the same place is applied again.
    case QEvent::MouseButtonRelease: lastPosition_ = -1; return true;
    case QEvent::MouseButtonDblClick: {
        CSliderDlg dialog(doc_, slider_, this);
        if (dialog.DoModal() == kIdOk) {
            setWindowTitle(QString::fromStdString(slider_.link));
            // The Link may name another parameter now, so the old value no longer counts until
            // RefreshValue has read the new one.
            slider_.valueKnown = 0;
            RefreshValue();
            FitToContent();
            if (onChanged)
                onChanged(false);
        }
        return true;
    }
    case QEvent::KeyPress: {
        int command = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up: command = kSliderCmdUp; break;
        case Qt::Key_Down: command = kSliderCmdDown; break;
        case Qt::Key_Left: command = kSliderCmdLeft; break;
        case Qt::Key_Right: command = kSliderCmdRight; break;
        case Qt::Key_PageUp: command = kSliderCmdPageUp; break;
        case Qt::Key_PageDown: command = kSliderCmdPageDown; break;
        case Qt::Key_Home: command = kSliderCmdHome; break;
        case Qt::Key_End: command = kSliderCmdEnd; break;
        // Keys without a slider command, such as Tab, go on to the trackbar.
        default: return false;
        }
        // The event is consumed even when the command changed nothing, or the trackbar would move
        // its thumb by its own step.
        KeyCommand(command);
        return true;
    }
    case QEvent::Wheel:
        // Only the direction of the turn matters: each wheel event is one step, the same as an
        // arrow key up or down.
        KeyCommand(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? kSliderCmdUp : kSliderCmdDown);
        return true;
    case QEvent::ToolTip: {
        // With no known value the event is consumed and no tip appears.
        if (!slider_.valueKnown)
            return true;
        auto* help = static_cast<QHelpEvent*>(event);
        const int position = Trackbar()->orientation() == Qt::Horizontal ? help->pos().x()
                                                                          : Trackbar()->height() - help->pos().y();
        QToolTip::showText(help->globalPos(), SliderText(slider_, ValueAtPosition(position)), Trackbar());
        return true;
    }
    default: return QDockWidget::eventFilter(watched, event);
    }
}

void CSliderWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* useDefault = menu.addAction("Default");
    useDefault->setData(kSliderCmdDefault);
    QAction* setDefault = menu.addAction("Set as Default");
    setDefault->setData(kSliderCmdSetAsDefault);
    // Null when the menu is dismissed, which matches neither action, so nothing happens.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == useDefault)
        ApplyDefault();
    else if (chosen == setDefault)
        SetAsDefault();
}

void CSliderWindow::closeEvent(QCloseEvent* event)
{
    // Closing hides the window, and CloseAll later stores its visibility with the slider, so the
    // document counts as changed.
    doc_.MarkChanged();
    QDockWidget::closeEvent(event);
}

// ---- the windows of the open analysis ----

CSliderWindows::~CSliderWindows()
{
    for (auto& [slider, window] : windows_)
        delete window.data();
}

CSliderWindow* CSliderWindows::MakeWindow(CCTDoc& doc, CSliderFloats& slider)
{
    auto* window = new CSliderWindow(doc, slider, &frame_);
    // Other sliders may show values this change affects, so all visible windows are refreshed
    // after the run, whatever its status. Without a rerun callback the change counts as accepted.
    window->onChanged = [this](bool keepErrors) {
        const int status = rerun ? rerun(keepErrors) : kStatusOk;
        RefreshValues();
        return status;
    };
    window->onRefused = [this](const std::string& message) {
        if (report)
            report(message);
    };
    window->canChange = [this] { return !canChange || canChange(); };
    // Docked first even when it will float, so the window has a bar to return to.
    frame_.addDockWidget(AreaOfDockBar(slider.dockBarId), window);
    // A stored rectangle without width or height is ignored, and the window then floats where Qt
    // puts it.
    if (slider.floating) {
        window->setFloating(true);
        if (slider.rect.right > slider.rect.left && slider.rect.bottom > slider.rect.top)
            window->setGeometry(slider.rect.left, slider.rect.top, slider.rect.right - slider.rect.left,
                                slider.rect.bottom - slider.rect.top);
    }
    // The address is the key, so a slider must not move in memory while it has a window. The lists
    // own their sliders through pointers, which lets them grow without moving one.
    windows_[&slider] = window;
    return window;
}

void CSliderWindows::ShowSliders(CCTDoc& doc)
{
    CSliderList* list = SliderListInUse(doc);
    if (!list)
        return;
    for (auto& slider : list->sliders)
        if (slider->show)
            ShowSlider(doc, *slider);
}

void CSliderWindows::ShowSlider(CCTDoc& doc, CSliderFloats& slider)
{
    slider.document = &doc;
    slider.show = 1;
    // A window closed or hidden earlier is still in the map and is used again, with its place and
    // size.
    CSliderWindow* window = WindowOf(slider);
    if (!window)
        window = MakeWindow(doc, slider);
    window->show();
    // Hidden windows are skipped by RefreshValues, so the value can be out of date when the window
    // appears.
    window->RefreshValue();
}

void CSliderWindows::HideSlider(CSliderFloats& slider)
{
    if (CSliderWindow* window = WindowOf(slider))
        window->hide();
    // Cleared even when there is no window, so that ShowSliders does not bring the slider up
    // later.
    slider.show = 0;
}

bool CSliderWindows::IsShown(const CSliderFloats& slider) const
{
    // The window is asked and not slider.show, because its close button hides it without changing
    // that flag.
    const CSliderWindow* window = WindowOf(slider);
    return window && window->isVisible();
}

void CSliderWindows::DeleteSlider(CCTDoc& doc, const CSliderFloats& slider)
{
    const auto found = windows_.find(&slider);
    if (found != windows_.end()) {
        // The window goes before its slider, since it holds a reference to it.
        delete found->second.data();
        windows_.erase(found);
    }
    // Every list of the document is searched, not just the one in use, and the search ends at the
    // first match.
    for (CSliderList& list : doc.sliderLists) {
        auto& sliders = list.sliders;
        const auto at = std::find_if(sliders.begin(), sliders.end(), [&](const auto& kept) { return kept.get() == &slider; });
        if (at != sliders.end()) {
            // The slider is destroyed here, and the reference passed in must not be used after
            // this.
            sliders.erase(at);
            doc.MarkChanged();
            return;
        }
    }
}

void CSliderWindows::FillMenu(QMenu& menu, CCTDoc* doc)
{
    // Removes the entries of the previous filling, known by their object name, and leaves the
    // menu's other actions alone. With no document the work ends after this.
    for (QAction* action : menu.actions())
        if (action->objectName() == "sliderItem")
            delete action;
    CSliderList* list = doc ? SliderListInUse(*doc) : nullptr;
    if (!list || list->sliders.empty())
        return;
    menu.addSeparator()->setObjectName("sliderItem");
    const int count = std::min<int>(kSliderMenuItems, static_cast<int>(list->sliders.size()));
    for (int i = 0; i < count; ++i) {
        const CSliderFloats& slider = *list->sliders[static_cast<size_t>(i)];
        QAction* item = menu.addAction(QString::fromStdString(slider.link));
        item->setObjectName("sliderItem");
        item->setData(kCmdSliderFirst + i);
        item->setCheckable(true);
        item->setChecked(IsShown(slider));
        // The entry remembers the slider's index and not the slider, so the menu has to be filled
        // again when the list changes.
        QObject::connect(item, &QAction::triggered, &menu, [this, doc, i] { ToggleSlider(*doc, i); });
    }
}

void CSliderWindows::ToggleSlider(CCTDoc& doc, int index)
{
    CSliderList* list = SliderListInUse(doc);
    // An entry may be older than the list, so its index is checked before use.
    if (!list || index < 0 || index >= static_cast<int>(list->sliders.size()))
        return;
    CSliderFloats& slider = *list->sliders[static_cast<size_t>(index)];
    if (IsShown(slider))
        HideSlider(slider);
    else
        ShowSlider(doc, slider);
}

void CSliderWindows::ShowWindowsDialog(CCTDoc& doc, QWidget* parent)
{
    CSliderWindowsDlg dialog(*this, doc, parent);
    dialog.DoModal();
}

// ---- Slider Windows... ----

CSliderWindowsDlg::CSliderWindowsDlg(CSliderWindows& windows, CCTDoc& doc, QWidget* parent)
    : CDialog2(kSliderWindowsTemplate, parent, DialogPositionRect("WindowA")), windows_(windows), doc_(doc)
{
    setObjectName("sliderWindowsDialog");
    setWindowTitle("Slider Windows");
    // Also fills buttons_ by id, so the connections below have to come after it.
    list_ = BuildWindowListLayout(*this, "slider", kSliderWindowsList,
                                  {{kSliderWindowsShow, "Show Window(s)"},
                                   {kSliderWindowsClose, "Close Window(s)"},
                                   {kSliderWindowsDelete, "Delete Window(s)"}},
                                  buttons_);
    connect(buttons_[kSliderWindowsShow], &QPushButton::clicked, this, &CSliderWindowsDlg::ShowSelected);
    connect(buttons_[kSliderWindowsClose], &QPushButton::clicked, this, &CSliderWindowsDlg::CloseSelected);
    connect(buttons_[kSliderWindowsDelete], &QPushButton::clicked, this, &CSliderWindowsDlg::DeleteSelected);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CSliderWindowsDlg::UpdateButtons);
    FillList();
}

QPushButton* CSliderWindowsDlg::Button(int id) const
{
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

void CSliderWindowsDlg::FillList()
{
    list_->clear();
    if (CSliderList* list = SliderListInUse(doc_)) {
        std::vector<std::pair<std::string, CSliderFloats*>> rows;
        for (auto& slider : list->sliders)
            rows.emplace_back(slider->link.empty() ? std::string("Empty") : slider->link, slider.get());
        // Natural order puts R2 before R10, and the stable sort leaves sliders with the same name
        // in list order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return str_cmpnatural(a.first.c_str(), b.first.c_str()) < 0; });
        for (const auto& [name, slider] : rows) {
            auto* row = new QTreeWidgetItem(list_, {QString::fromStdString(name)});
            // The row carries a plain pointer to the slider, so the list must be filled again once
            // sliders are deleted.
            row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(slider)));
        }
    }
    UpdateButtons();
}

std::vector<CSliderFloats*> CSliderWindowsDlg::Selected() const
{
    std::vector<CSliderFloats*> chosen;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = list_->topLevelItem(i); row->isSelected())
            chosen.push_back(static_cast<CSliderFloats*>(row->data(0, Qt::UserRole).value<void*>()));
    return chosen;
}

void CSliderWindowsDlg::UpdateButtons()
{
    const bool any = !Selected().empty();
    for (auto& [id, button] : buttons_)
        button->setEnabled(any);
}

void CSliderWindowsDlg::ShowSelected()
{
    for (CSliderFloats* slider : Selected())
        windows_.ShowSlider(doc_, *slider);
    // The rows stay as they are, so the selection survives and the buttons stay enabled.
    UpdateButtons();
}

void CSliderWindowsDlg::CloseSelected()
{
    for (CSliderFloats* slider : Selected())
        windows_.HideSlider(*slider);
    doc_.MarkChanged();
    FillList();
}

void CSliderWindowsDlg::DeleteSelected()
{
    // The pointers are collected before the first deletion. Until FillList runs, the rows still
    // hold pointers to deleted sliders, so nothing may follow those in between.
    std::vector<CSliderFloats*> chosen = Selected();
    for (auto at = chosen.rbegin(); at != chosen.rend(); ++at)
        windows_.DeleteSlider(doc_, **at);
    FillList();
}

void CSliderWindows::CloseAll()
{
    // Stores each window's state in its slider before the window goes, so that ShowSliders can
    // build the same arrangement again.
    for (auto& [slider, window] : windows_) {
        if (!window)
            continue;
        auto& kept = const_cast<CSliderFloats&>(*slider);
        // Has to be read before hide() below, and while the frame is still on screen: a docked
        // window in a hidden frame is not visible either.
        kept.show = window->isVisible() ? 1 : 0;
        kept.floating = window->isFloating() ? 1 : 0;
        if (const int dockBar = DockBarOfArea(frame_.dockWidgetArea(window)))
            kept.dockBarId = dockBar;
        if (kept.floating) {
            const QRect place = window->geometry();
            // QRect's right and bottom are the last pixels inside, while the stored rectangle ends
            // one past them. A window at 100 with a width of 200 has right() 299 and is stored as
            // 300, from which MakeWindow gets 200 again.
            kept.rect = {place.left(), place.top(), place.right() + 1, place.bottom() + 1};
            kept.localOffset = 0;
        }
        window->hide();
        // Deleted from the event loop, so a window that is still handling an event can finish it.
        window->deleteLater();
    }
    windows_.clear();
}

CSliderWindow* CSliderWindows::AddSlider(CCTDoc& doc, QWidget* dialogParent, const std::string& selectedPart)
{
    CSliderList* list = SliderListInUse(doc);
    if (!list)
        return nullptr;
    auto slider = std::make_unique<CSliderFloats>();
    const CSliderDefaults& defaults = WindowSettings().sliders;
    slider->document = &doc;
    slider->format = defaults.format;
    // Settings without a format give the slider the format "3", so that its values can still be
    // written.
    if (!slider->format.text[0])
        slider->format.Set("3");
    slider->font = defaults.font;
    // The setting is a plain number and the slider's step a text, so a step of 5 becomes "5%".
    slider->stepSize = defaults.step + "%";
    slider->floating = defaults.position == kSliderFloat ? 1 : 0;
    slider->dockBarId = DockBarOfPosition(defaults.position);
    slider->link = selectedPart;
    {
        // The dialog edits the new slider before any list owns it, so Cancel simply drops it and
        // leaves the document unchanged. The block ends the dialog, which refers to the slider,
        // before the slider is handed over.
        CSliderDlg dialog(doc, *slider, dialogParent);
        if (dialog.DoModal() != kIdOk)
            return nullptr;
    }
    slider->show = 1;
    // Taken before the pointer is moved into the list; the slider itself stays where it is, so the
    // reference remains good.
    CSliderFloats& added = *slider;
    list->sliders.push_back(std::move(slider));
    CSliderWindow* window = MakeWindow(doc, added);
    window->show();
    window->RefreshValue();
    // The arrow keys work on the new slider at once.
    window->Trackbar()->setFocus();
    return window;
}

void CSliderWindows::RefreshValues()
{
    for (auto& [slider, window] : windows_)
        if (window && window->isVisible())
            window->RefreshValue();
}

CSliderWindow* CSliderWindows::WindowOf(const CSliderFloats& slider) const
{
    const auto found = windows_.find(&slider);
    return found == windows_.end() ? nullptr : found->second.data();
}

std::vector<CSliderWindow*> CSliderWindows::Windows() const
{
    std::vector<CSliderWindow*> windows;
    for (const auto& [slider, window] : windows_)
        if (window)
            windows.push_back(window.data());
    return windows;
}
