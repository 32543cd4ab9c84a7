/*
 * Builds and runs the dialog that edits the rows of stepped parameters, one tab per row with a
 * single page of controls shared by all. Edits go to the copy rows_: StoreShown moves the controls
 * into the shown row, ShowRow loads a row into them, and the document's rows change when OnOK has
 * checked and applied the copy. The flag filling_ marks changes made by the code itself, so that
 * handlers do not take them for the user's. In the dynamic form Start, RunCase and Stop also walk
 * through the planned cases one at a time, lending each case to the document for one run.
 */
#include "gui/stepping_dialog.h"

#include "app/option_items.h"
#include "circuit/circuit_doc.h"
#include "gui/dynamic_modes.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace stepping_dialog {

// Controls are named by their id, and Control, Radio and HelpContext find them again by this name,
// so the format here and the parsing in HelpContext must agree.
QString IdName(int id) { return QString("step%1").arg(id); }

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// The Analysis page's "Smart Entry": a new target or method gets its range estimated at once.
bool SmartEntryOn() { return OptionFlagOn("Smart Entry"); }

// The mark of a row that is stepped: a filled square 7 pixels wide.
QIcon SteppedMark()
{
    QPixmap picture(7, 7);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The square covers pixels 1 to 5 both ways and leaves a transparent border of one pixel.
    painter.fillRect(QRect(1, 1, 5, 5), QColor(0, 128, 0));
    return QIcon(picture);
}

QRadioButton* AddRadio(QGroupBox& group, QBoxLayout& layout, int id, const char* text)
{
    // Qt makes radio buttons with the same parent exclusive, so each group box keeps a choice of
    // its own.
    auto* radio = new QRadioButton(text, &group);
    radio->setObjectName(IdName(id));
    layout.addWidget(radio);
    return radio;
}

QPushButton* AddButton(QWidget& parent, QBoxLayout& layout, int id, const char* text)
{
    auto* button = new QPushButton(text, &parent);
    button->setObjectName(IdName(id));
    // Buttons in a QDialog are otherwise auto-default, and Enter would press whichever has the
    // focus or comes next.
    button->setAutoDefault(false);
    layout.addWidget(button);
    return button;
}

} // namespace stepping_dialog

using namespace stepping_dialog;

int CSteppingDlg::HelpContext() const
{
    // The topics of the controls: the ids of the fields, radios and buttons (not the tabs, the page,
    // the closing buttons or Help).
    constexpr int kFirstTopic = kStepDlgWhat;
    constexpr int kLastTopic = kStepDlgAllOff;
    // The walk goes from the focused widget up through its parents, so a part inside a control
    // gets the topic of that control. A name such as "step12" gives 12; a name whose rest is not a
    // number is passed over.
    for (const QWidget* widget = focusWidget(); widget && widget != this; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        bool number = false;
        const int id = name.startsWith("step") ? name.mid(4).toInt(&number) : 0;
        if (number && id >= kFirstTopic && id <= kLastTopic && id != kStepDlgTabs && id != kStepDlgFromLabel &&
            id != kStepDlgToLabel && id != kStepDlgValueLabel)
            return id;
    }
    return CStartNextStopDlg::HelpContext();
}

CTabDlg::CTabDlg(int templateId, QWidget* parent) : CDialog2(templateId, nullptr, parent)
{
    // QDialog makes itself a window of its own; the plain widget flag turns the page into a child
    // that can lie in the dialog's layout. It has to follow the base constructor, which sets the
    // window flags.
    setWindowFlags(Qt::Widget);
}

CTabDlg* CTabDlg::CreatePage(QTabBar& tabs, int templateId, QWidget* parent)
{
    // The page belongs to its Qt parent, which deletes it.
    auto* page = new CTabDlg(templateId, parent);
    page->setObjectName(IdName(templateId));
    // The page lies under the tabs; the tabs scroll within its width.
    tabs.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    page->show();
    return page;
}

// The controls are made first, then connected, then filled from the selected row. Adding the tabs
// before the connection keeps the tab signals of that stage away from the handler, which needs
// controls that do not exist yet.
CSteppingDlg::CSteppingDlg(CCTDoc& circuit, CG2DDoc& analysis, QWidget* parent, bool dynamic)
    : CStartNextStopDlg(dynamic ? kSteppingDynamicTemplate : kSteppingTemplate, nullptr, parent), circuit_(circuit),
      analysis_(analysis), rows_(ReadSteppingRows(analysis)), dynamic_(dynamic)
{
    setWindowTitle("Stepping");
    setObjectName("stepping");
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(IdName(kStepDlgTabs));
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setIconSize(QSize(7, 7));
    for (int row = 0; row < kStepEntryCount; ++row)
        tabs_->addTab(Text(SteppingTabText(row, rows_.rows[static_cast<size_t>(row)])));
    layout->addWidget(tabs_);

    // The page.
    page_ = CTabDlg::CreatePage(*tabs_, dynamic_ ? kSteppingDynamicPageTemplate : kSteppingPageTemplate, this);
    auto* grid = new QGridLayout(page_);
    auto* whatLabel = new QLabel("&Step What", page_);
    what_ = new QComboBox(page_);
    what_->setObjectName(IdName(kStepDlgWhat));
    what_->setEditable(true);
    what_->setInsertPolicy(QComboBox::NoInsert);
    what_->setMinimumWidth(180);
    whatLabel->setBuddy(what_);
    parameter_ = new QComboBox(page_);
    parameter_->setObjectName(IdName(kStepDlgParameter));
    parameter_->setEditable(true);
    parameter_->setInsertPolicy(QComboBox::NoInsert);
    parameter_->setMinimumWidth(140);
    grid->addWidget(whatLabel, 0, 0);
    grid->addWidget(what_, 0, 1);
    grid->addWidget(parameter_, 0, 2);
    auto addField = [&](int row, int labelId, const char* text, int id, QLabel*& label, QLineEdit*& edit) {
        label = new QLabel(text, page_);
        label->setObjectName(IdName(labelId));
        edit = new QLineEdit(page_);
        edit->setObjectName(IdName(id));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    addField(1, kStepDlgFromLabel, "&From", kStepDlgFrom, fromLabel_, from_);
    addField(2, kStepDlgToLabel, "&To", kStepDlgTo, toLabel_, to_);
    addField(3, kStepDlgValueLabel, "Step &Value", kStepDlgValue, valueLabel_, value_);
    fromLabelText_ = fromLabel_->text();

    auto* groups = new QHBoxLayout;
    auto* stepIt = new QGroupBox("Step It", page_);
    auto* stepItLayout = new QVBoxLayout(stepIt);
    AddRadio(*stepIt, *stepItLayout, kStepDlgYes, "Yes");
    AddRadio(*stepIt, *stepItLayout, kStepDlgNo, "No");
    auto* method = new QGroupBox("Method", page_);
    auto* methodLayout = new QVBoxLayout(method);
    AddRadio(*method, *methodLayout, kStepDlgLinear, "L&inear");
    AddRadio(*method, *methodLayout, kStepDlgLog, "Lo&g");
    AddRadio(*method, *methodLayout, kStepDlgList, "List");
    auto* type = new QGroupBox("Parameter Type", page_);
    auto* typeLayout = new QVBoxLayout(type);
    AddRadio(*type, *typeLayout, kStepDlgComponent, "Component");
    AddRadio(*type, *typeLayout, kStepDlgModel, "Model");
    AddRadio(*type, *typeLayout, kStepDlgSymbolic, "Symbolic");
    // Without this radio Radio(kStepDlgTemperature) is null in the plain form, which is why the
    // connecting loop tests for null and TypeFlag asks dynamic_ first.
    if (dynamic_)
        AddRadio(*type, *typeLayout, kStepDlgTemperature, "Temperature");
    groups->addWidget(stepIt);
    groups->addWidget(method);
    groups->addWidget(type);
    grid->addLayout(groups, 4, 0, 1, 3);
    layout->addWidget(page_);

    message_ = new QLabel(this);
    message_->setObjectName(IdName(kStepDlgMessage));
    message_->setStyleSheet("color: #c00000");
    message_->setWordWrap(true);
    layout->addWidget(message_);

    // The way of stepping and the buttons.
    auto* bottom = new QHBoxLayout;
    auto* change = new QGroupBox("Change", this);
    change->setObjectName(IdName(18127));
    auto* changeLayout = new QVBoxLayout(change);
    AddRadio(*change, *changeLayout, kStepDlgSimultaneous, "Step all variables simultaneously");
    AddRadio(*change, *changeLayout, kStepDlgNested, "Step variables in nested loops");
    bottom->addWidget(change);
    auto* buttons = new QVBoxLayout;
    auto* allOn = AddButton(*this, *buttons, kStepDlgAllOn, "All On");
    auto* allOff = AddButton(*this, *buttons, kStepDlgAllOff, "All Off");
    if (dynamic_) {
        start_ = AddButton(*this, *buttons, kStepDlgStart, "Start");
        stop_ = AddButton(*this, *buttons, kStepDlgStop, "Stop");
    }
    auto* defaults = AddButton(*this, *buttons, kStepDlgDefault, "Default");
    bottom->addLayout(buttons);
    auto* closing = new QVBoxLayout;
    if (dynamic_) {
        auto* close = AddButton(*this, *closing, kStepDlgClose, "&Close");
        connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
        connect(start_, &QPushButton::clicked, this, [this] { Start(); });
        connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    } else {
        auto* ok = AddButton(*this, *closing, 1, "&OK");
        ok->setDefault(true);
        auto* cancel = AddButton(*this, *closing, 2, "&Cancel");
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    auto* help = AddButton(*this, *closing, 9, "&Help...");
    bottom->addLayout(closing);
    layout->addLayout(bottom);

    connect(help, &QPushButton::clicked, this, &CDialog2::OnHelp);
    connect(allOn, &QPushButton::clicked, this, [this] { AllRows(true); });
    connect(allOff, &QPushButton::clicked, this, [this] { AllRows(false); });
    connect(defaults, &QPushButton::clicked, this, [this] {
        ClearRange();
        Estimate();
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int row) {
        if (filling_ || row < 0)
            return;
        // The row being left is stored and relabelled before ShowRow, which changes shown_ and
        // overwrites the controls.
        const int old = shown_;
        StoreShown();
        Relabel(old);
        ShowRow(row);
    });
    // Choosing from the list and leaving the edit field can both report the same change. The
    // second report finds the name already stored and does nothing.
    connect(what_, &QComboBox::activated, this, [this] { StepWhatChanged(); });
    connect(what_->lineEdit(), &QLineEdit::editingFinished, this, [this] { StepWhatChanged(); });
    connect(parameter_, &QComboBox::activated, this, [this] { ParameterChanged(); });
    connect(parameter_->lineEdit(), &QLineEdit::editingFinished, this, [this] { ParameterChanged(); });
    for (const int id : {kStepDlgComponent, kStepDlgModel, kStepDlgSymbolic, kStepDlgTemperature})
        if (Radio(id))
            connect(Radio(id), &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two radios, one off and one on; reacting to the one
            // turned on handles it once.
            if (on)
                TypeChosen();
        });
    for (const int id : {kStepDlgLinear, kStepDlgLog, kStepDlgList})
        connect(Radio(id), &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                MethodChosen();
        });
    for (QLineEdit* edit : {from_, to_, value_})
        connect(edit, &QLineEdit::editingFinished, this, [this] { RememberTexts(); });
    for (const int id : {kStepDlgYes, kStepDlgNo})
        connect(Radio(id), &QRadioButton::toggled, this, [this](bool on) {
            if (!on || filling_)
                return;
            StoreShown();
            RefreshImages();
            UpdateStartEnabled();
        });

    // The circuit without symbols offers no Symbolic type.
    Radio(kStepDlgSymbolic)->setEnabled(!SteppingNames(circuit_, kStepSymbolic).empty());
    RefreshImages();
    // The remembered row comes from the document and may lie outside the tabs, so it is brought
    // into range before it is used as an index.
    const int selected = std::clamp(analysis_.selectedStepRow, 0, kStepEntryCount - 1);
    // The tab handler is held off and ShowRow called directly, because Qt sends no signal when the
    // selected tab is already the current one.
    filling_ = true;
    tabs_->setCurrentIndex(selected);
    filling_ = false;
    ShowRow(selected);
    Radio(rows_.simultaneous ? kStepDlgSimultaneous : kStepDlgNested)->setChecked(true);
    RememberTexts();
    if (dynamic_) {
        savedTitle = "Stepping";
        savedStartText = "Start";
        waitBetweenSteps = 1;
        SetWalkControls(false);
    }
    // The size at creation is the smallest; the height does not grow (the page keeps its size).
    const QSize created(std::max(560, layout->minimumSize().width()), layout->sizeHint().height());
    resize(created);
    setMinimumSize(created);
    setMaximumHeight(created.height());
}

void CSteppingDlg::OnInitDialog()
{
    CStartNextStopDlg::OnInitDialog();
    if (!dynamic_)
        return;
    startButtonId = kStepDlgStart;
    SetOpenStartNextStopDialog(this);
    start_->setFocus();
}

QWidget* CSteppingDlg::Control(int id) const
{
    if (id == kSteppingPageTemplate || id == kSteppingDynamicPageTemplate)
        return page_;
    return findChild<QWidget*>(IdName(id));
}

QLineEdit* CSteppingDlg::Field(int id) const
{
    return id == kStepDlgFrom ? from_ : id == kStepDlgTo ? to_ : id == kStepDlgValue ? value_ : nullptr;
}

QRadioButton* CSteppingDlg::Radio(int id) const
{
    return findChild<QRadioButton*>(IdName(id));
}

// Stores the shown row first, so edits still in the controls are included. The result refers to
// the live copy, not to a snapshot, and later edits show through it.
const CSteppingRows& CSteppingDlg::Rows()
{
    StoreShown();
    rows_.simultaneous = Radio(kStepDlgSimultaneous)->isChecked() ? 1 : 0;
    return rows_;
}

// Symbolic is the answer when neither of the other radios is checked, so the result is one type
// bit in each case.
uint32_t CSteppingDlg::TypeFlag() const
{
    if (dynamic_ && Radio(kStepDlgTemperature)->isChecked())
        return kStepVariable;
    return Radio(kStepDlgComponent)->isChecked() ? kStepComponent
           : Radio(kStepDlgModel)->isChecked()   ? kStepModelParam
                                                 : kStepSymbolic;
}

uint32_t CSteppingDlg::MethodFlag() const
{
    return Radio(kStepDlgLog)->isChecked() ? kStepLog : Radio(kStepDlgLinear)->isChecked() ? kStepLinear : kStepList;
}

// The slot is the method's place in a row's methodTexts: 0 for log, 1 for linear, 2 for list.
int CSteppingDlg::MethodSlot() const
{
    const uint32_t method = MethodFlag();
    return method == kStepLog ? 0 : method == kStepLinear ? 1 : 2;
}

// Does nothing while filling_ is set, because the controls may then hold a mixture of two rows,
// and storing them would damage the row in shown_.
void CSteppingDlg::StoreShown()
{
    if (shown_ < 0 || filling_)
        return;
    CStepParam& row = rows_.rows[static_cast<size_t>(shown_)];
    row.name = Trimmed(what_->currentText());
    row.parameter = Trimmed(parameter_->currentText());
    row.from = Trimmed(from_->text());
    row.to = Trimmed(to_->text());
    row.step = Trimmed(value_->text());
    // A row that says nothing (no text, not stepped) keeps its flags: an empty row shown and left
    // does not change the document.
    if (row.name.empty() && row.parameter.empty() && row.from.empty() && row.to.empty() && row.step.empty() &&
        !Radio(kStepDlgYes)->isChecked())
        return;
    // The bits the dialog does not show (a circuit file's own kinds) stay.
    row.flags &= ~(kStepLog | kStepLinear | kStepList | kStepComponent | kStepModelParam | kStepSymbolic |
                   kStepVariable | kStepInUse);
    row.flags |= MethodFlag() | TypeFlag();
    if (Radio(kStepDlgYes)->isChecked())
        row.flags |= kStepInUse;
}

// The order matters: the type radio decides which names FillStepWhat lists, and the name decides
// which parameters FillParameters lists. The selected row is written to the document at once, so
// it is remembered even when the dialog is cancelled.
void CSteppingDlg::ShowRow(int row)
{
    shown_ = row;
    analysis_.selectedStepRow = row;
    const CStepParam& entry = rows_.rows[static_cast<size_t>(row)];
    filling_ = true;
    // A row no method was chosen for (a new one) is linear.
    Radio((entry.flags & kStepLog) ? kStepDlgLog : (entry.flags & kStepList) && !(entry.flags & kStepLinear) ? kStepDlgList
                                                                                                            : kStepDlgLinear)
        ->setChecked(true);
    uint32_t type = entry.flags & (kStepComponent | kStepModelParam | kStepSymbolic);
    if ((type & kStepSymbolic) && !Radio(kStepDlgSymbolic)->isEnabled())
        type = kStepComponent;
    if (dynamic_ && (entry.flags & kStepVariable))
        Radio(kStepDlgTemperature)->setChecked(true);
    else
        Radio((type & kStepComponent) || type == 0 ? kStepDlgComponent
              : (type & kStepModelParam)           ? kStepDlgModel
                                                   : kStepDlgSymbolic)
            ->setChecked(true);
    // Called here because a radio that was already checked sends no signal, and the type may have
    // changed since the controls were last set.
    UpdateMethodControls();
    FillStepWhat(entry.name);
    FillParameters(entry.parameter);
    Radio(entry.InUse() ? kStepDlgYes : kStepDlgNo)->setChecked(true);
    from_->setText(Text(entry.from));
    to_->setText(Text(entry.to));
    value_->setText(Text(entry.step));
    filling_ = false;
}

// The tab text is made from the stored row, so StoreShown has to run before this for new edits to
// appear.
void CSteppingDlg::Relabel(int row)
{
    if (row < 0 || row >= kStepEntryCount)
        return;
    tabs_->setTabText(row, Text(SteppingTabText(row, rows_.rows[static_cast<size_t>(row)])));
    page_->update();
}

void CSteppingDlg::RefreshImages()
{
    // Made on the first call and not at program start, because a QPixmap needs the application
    // object.
    static const QIcon mark = SteppedMark();
    for (int row = 0; row < kStepEntryCount; ++row)
        tabs_->setTabIcon(row, rows_.rows[static_cast<size_t>(row)].InUse() ? mark : QIcon());
}

void CSteppingDlg::UpdateMethodControls()
{
    // With the list method the From field holds the whole list under the label "List", and the To
    // and Step Value fields are of no use.
    const bool list = Radio(kStepDlgList)->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{to_, value_, toLabel_, valueLabel_})
        control->setEnabled(!list);
    fromLabel_->setText(list ? QString("&List") : fromLabelText_);
    // A symbol or a temperature has no parameter to choose.
    parameter_->setEnabled(!Radio(kStepDlgSymbolic)->isChecked() && TypeFlag() != kStepVariable);
}

void CSteppingDlg::FillStepWhat(const std::string& name)
{
    // The earlier value is put back instead of false, because ShowRow calls this with filling_
    // already set and still has controls to load.
    const bool was = filling_;
    filling_ = true;
    what_->clear();
    for (const std::string& item : SteppingNames(circuit_, TypeFlag()))
        what_->addItem(Text(item));
    // The row keeps its text as written when the list has it in another case.
    const int at = what_->findText(Text(name), Qt::MatchFixedString);
    if (at >= 0)
        what_->setCurrentIndex(at);
    if (at < 0 || what_->itemText(at) != Text(name))
        what_->setEditText(Text(name));
    filling_ = was;
}

void CSteppingDlg::FillParameters(const std::string& keep)
{
    const bool was = filling_;
    filling_ = true;
    // The present text must be read before clear() empties the box. With an empty keep it is
    // chosen again if the new list has it, else the first item is taken; a keep given by the
    // caller stays as text even when it is not listed.
    const std::string present = keep.empty() ? Trimmed(parameter_->currentText()) : keep;
    parameter_->clear();
    for (const std::string& item : SteppingParameters(circuit_, analysis_, TypeFlag(), Trimmed(what_->currentText())))
        parameter_->addItem(Text(item));
    const int at = parameter_->findText(Text(present), Qt::MatchFixedString);
    if (at >= 0)
        parameter_->setCurrentIndex(at);
    else if (parameter_->count() > 0 && (present.empty() || keep.empty()))
        parameter_->setCurrentIndex(0);
    // The row keeps its text as written (also when the list has it in another case).
    if (!keep.empty() && parameter_->currentText() != Text(keep))
        parameter_->setEditText(Text(keep));
    filling_ = was;
}

void CSteppingDlg::StepWhatChanged()
{
    if (filling_ || shown_ < 0)
        return;
    // A typed name the list has is chosen in it.
    const std::string typed = Trimmed(what_->currentText());
    if (const int at = what_->findText(Text(typed), Qt::MatchFixedString); at >= 0 && at != what_->currentIndex()) {
        filling_ = true;
        what_->setCurrentIndex(at);
        filling_ = false;
    }
    // Leaving the field without a change ends here; otherwise the smart entry would wipe the range
    // the user typed.
    if (typed == rows_.rows[static_cast<size_t>(shown_)].name)
        return;
    // Order matters again: the old range goes first, then the parameters for the new name are
    // listed and stored, and the estimate comes last because it works from the stored row.
    const bool smart = SmartEntryOn();
    if (smart)
        ClearRange();
    FillParameters({});
    StoreShown();
    Relabel(shown_);
    if (smart)
        Estimate();
}

void CSteppingDlg::ParameterChanged()
{
    if (filling_ || shown_ < 0)
        return;
    const std::string typed = Trimmed(parameter_->currentText());
    if (const int at = parameter_->findText(Text(typed), Qt::MatchFixedString); at >= 0 && at != parameter_->currentIndex()) {
        filling_ = true;
        parameter_->setCurrentIndex(at);
        filling_ = false;
    }
    // Decided before StoreShown, which makes the stored parameter equal to the field and so would
    // hide the change.
    const bool estimate =
        SmartEntryOn() && Trimmed(parameter_->currentText()) != rows_.rows[static_cast<size_t>(shown_)].parameter;
    if (estimate)
        ClearRange();
    StoreShown();
    Relabel(shown_);
    if (estimate)
        Estimate();
}

void CSteppingDlg::TypeChosen()
{
    if (filling_ || shown_ < 0)
        return;
    UpdateMethodControls();
    // The name is kept as text even when the new type does not list it, so trying another type
    // does not lose it.
    FillStepWhat(Trimmed(what_->currentText()));
    FillParameters({});
    StoreShown();
    Relabel(shown_);
    if (SmartEntryOn()) {
        ClearRange();
        Estimate();
    }
}

void CSteppingDlg::MethodChosen()
{
    // Stands before the guard so that the fields are enabled to suit the method even while ShowRow
    // is loading a row.
    UpdateMethodControls();
    if (filling_ || shown_ < 0)
        return;
    // The texts last typed under the method come back.
    const auto& remembered = rows_.rows[static_cast<size_t>(shown_)].methodTexts[static_cast<size_t>(MethodSlot())];
    QLineEdit* edits[] = {from_, to_, value_};
    for (size_t i = 0; i < 3; ++i)
        if (!remembered[i].empty())
            edits[i]->setText(Text(remembered[i]));
    // The fields the method left empty get their estimates.
    if (SmartEntryOn())
        Estimate();
    RememberTexts();
    StoreShown();
}

// Keeps the three texts under the current method, so each method has its own set to return to, and
// stores the row as well unless it is being loaded.
void CSteppingDlg::RememberTexts()
{
    if (shown_ < 0)
        return;
    auto& remembered = rows_.rows[static_cast<size_t>(shown_)].methodTexts[static_cast<size_t>(MethodSlot())];
    remembered = {Trimmed(from_->text()), Trimmed(to_->text()), Trimmed(value_->text())};
    if (!filling_)
        StoreShown();
}

void CSteppingDlg::ClearRange()
{
    if (shown_ < 0)
        return;
    for (QLineEdit* edit : {from_, to_, value_})
        edit->clear();
    // The remembered texts of all three methods go too, since otherwise a later change of method
    // would bring back a range meant for the old target. Clearing the fields sends no
    // editingFinished, so the row is stored explicitly.
    rows_.rows[static_cast<size_t>(shown_)].methodTexts = {};
    StoreShown();
}

void CSteppingDlg::Estimate()
{
    // Only a field left empty gets an estimate.
    if (shown_ < 0 || (!from_->text().trimmed().isEmpty() && !to_->text().trimmed().isEmpty() &&
                       !value_->text().trimmed().isEmpty()))
        return;
    // The estimate reads the row and not the controls, so name, parameter, type and method must be
    // stored first. When no estimate is made, the fields keep their texts.
    StoreShown();
    CStepParam& row = rows_.rows[static_cast<size_t>(shown_)];
    if (!EstimateSteppingRange(circuit_, analysis_, row))
        return;
    filling_ = true;
    from_->setText(Text(row.from));
    to_->setText(Text(row.to));
    value_->setText(Text(row.step));
    filling_ = false;
    RememberTexts();
}

// All On passes over rows without a name, as they have nothing to step; All Off clears every row.
void CSteppingDlg::AllRows(bool on)
{
    StoreShown();
    for (CStepParam& row : rows_.rows) {
        if (on && !row.name.empty())
            row.flags |= kStepInUse;
        else if (!on)
            row.flags &= ~kStepInUse;
    }
    // The page is reloaded because its Yes or No still shows the old state, which the next
    // StoreShown would write back over the change. The radio's handler is held off during the
    // reload, so the marks and the Start button are refreshed here.
    ShowRow(shown_);
    RefreshImages();
    UpdateStartEnabled();
}

// Callers have stored the shown row through Rows before this, so loading the faulty row loses no
// edits. ShowRow is called directly because the tab may already be the current one.
void CSteppingDlg::ShowFault(const CSteppingFault& fault)
{
    filling_ = true;
    tabs_->setCurrentIndex(fault.row);
    filling_ = false;
    ShowRow(fault.row);
    message_->setText(Text(fault.message));
    QWidget* field = fault.field == CSteppingField::kStepWhat    ? static_cast<QWidget*>(what_)
                     : fault.field == CSteppingField::kParameter ? static_cast<QWidget*>(parameter_)
                     : fault.field == CSteppingField::kTo        ? static_cast<QWidget*>(to_)
                     : fault.field == CSteppingField::kStepValue ? static_cast<QWidget*>(value_)
                                                                 : static_cast<QWidget*>(from_);
    // The text is selected so that typing replaces it; for a combo box it is the text of its edit
    // field.
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void CSteppingDlg::OnOK()
{
    // The rows are checked as a whole before any reach the document. A fault or a failed
    // application leaves the dialog open with the edits still in it.
    const CSteppingRows& rows = Rows();
    if (const CSteppingFault fault = CheckSteppingRows(circuit_, rows); fault.row >= 0) {
        ShowFault(fault);
        return;
    }
    message_->clear();
    if (ApplySteppingRows(circuit_, analysis_, rows) != 0)
        return;
    CDialog2::OnOK();
}

// ---- the dynamic modes' walk ----

void CSteppingDlg::UpdateStartEnabled()
{
    // During a walk the same button serves as Next and must stay usable, so its state is left
    // alone.
    if (!dynamic_ || Walking())
        return;
    // Start only while some row is stepped.
    StoreShown();
    bool some = false;
    for (const CStepParam& row : rows_.rows)
        some = some || (row.InUse() && !row.name.empty());
    start_->setEnabled(some);
}

void CSteppingDlg::SetWalkControls(bool walking)
{
    // The rows cannot be edited during a walk, which keeps rows_ in step with the plan in walk_;
    // RunCase works out each case from both.
    for (const int id : {kStepDlgTabs, kSteppingDynamicPageTemplate, 18127, kStepDlgAllOn, kStepDlgAllOff, kStepDlgDefault})
        if (QWidget* control = Control(id))
            control->setEnabled(!walking);
    stop_->setEnabled(walking);
    if (walking)
        start_->setEnabled(true);
    else
        UpdateStartEnabled();
}

void CSteppingDlg::Start()
{
    if (!dynamic_)
        return;
    if (Walking()) {
        // Next: the following case, the walk's end after the last.
        nextRequested = 1;
        // With 3 cases, Start runs case 0 and two presses of Next run cases 1 and 2; the press
        // after that raises the index to 3 and ends the walk.
        if (++caseIndex_ >= walk_.caseCount) {
            Stop();
            return;
        }
        RunCase();
        return;
    }
    const CSteppingRows& rows = Rows();
    // The plan is made once from the checked rows. A fault shows its row, and a plan without cases
    // returns before the button turns into Next.
    if (const CSteppingFault fault = PlanSteppingWalk(circuit_, rows, walk_); fault.row >= 0) {
        ShowFault(fault);
        return;
    }
    message_->clear();
    if (walk_.caseCount <= 0)
        return;
    nextRequested = 0;
    caseIndex_ = 0;
    start_->setText("Next");
    SetWalkControls(true);
    RunCase();
}

void CSteppingDlg::RunCase()
{
    const CSteppingCase one = SteppingCaseOf(rows_, walk_, caseIndex_);
    // The document steps the case for this run only; its rows, way and temperature come back.
    const std::array<CStepParam, kStepEntryCount> heldRows = analysis_.stepEntries;
    const int32_t heldSimultaneous = analysis_.steppingSimultaneous;
    const std::string heldTemperature = analysis_.dynamic.temperature;
    analysis_.stepEntries = one.rows;
    analysis_.steppingSimultaneous = 1;
    if (!one.temperature.empty())
        analysis_.dynamic.temperature = one.temperature;
    const int status = UpdateDynamicAnalysis(circuit_, true);
    // All three are put back before the status is looked at, so a run that reports failure leaves
    // the document's settings as they were too.
    analysis_.stepEntries = heldRows;
    analysis_.steppingSimultaneous = heldSimultaneous;
    analysis_.dynamic.temperature = heldTemperature;
    if (status != kStatusOk) {
        // The run has reported why; the walk ends there.
        Stop();
        return;
    }
    QString caption = Text(one.label);
    // Six significant digits: 1000 reads "1000" and 1234567 reads "1.23457e+06".
    if (WorkspaceState().dynamicMode.mode == kDynamicAc)
        caption += QString(" Frequency=%1").arg(circuit_.shownRun.frequency, 0, 'g', 6);
    setWindowTitle(caption);
    // The focus goes back to Next after each run, so the space bar can go on to the following
    // case.
    start_->setFocus();
}

// Drops the plan and puts back the title and button text saved by the constructor. The last walk
// may have ended by itself, by failure or by the user; all come here.
void CSteppingDlg::Stop()
{
    if (!dynamic_)
        return;
    caseIndex_ = -1;
    walk_ = CSteppingWalk{};
    setWindowTitle(Text(savedTitle));
    start_->setText(Text(savedStartText));
    nextRequested = 1;
    SetWalkControls(false);
}

// Close also applies the rows: it ends the walk and then takes the way of OK, so a faulty row
// keeps the dialog open.
void CSteppingDlg::OnClose()
{
    if (Walking())
        Stop();
    OnOK();
}

int DoSteppingDialog(CCTDoc& circuit, CG2DDoc& analysis, QWidget* parent, bool dynamic)
{
    // The dialog and its copy of the rows live for this call, so cancelling drops the edits.
    CSteppingDlg dialog(circuit, analysis, parent, dynamic);
    return dialog.DoModal();
}
