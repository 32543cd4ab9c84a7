/*
 * Edits a part's attributes on a working copy and writes them to the circuit when the dialog
 * applies. The attribute list, the value field, the source pages, the model grid and the
 * subcircuit or stimulus text are views of that work, and typed text is committed from a view
 * before the view moves on. filling_ marks changes made by the program, so that signal handlers
 * leave them alone. ApplyAndStep runs the commits in order, stops at the first refusal, and then
 * closes the dialog or loads another part into it.
 */
#include "gui/component_params_dialog.h"

#include "app/ibis_session.h"
#include "app/item_modes.h"
#include "app/stim_presets.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "components/comp_def.h"
#include "gui/bitmap_button.h"
#include "gui/characteristic_plot.h"
#include "gui/command_table.h"
#include "gui/component_params_help.h"
#include "gui/find_model_param_dialog.h"
#include "gui/ibis_dialog.h"
#include "gui/page_view.h"
#include "gui/save_settings_dialog.h"
#include "gui/zoom_edit_dialog.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

namespace component_params_dialog {

// The object name links a control to its id: id 12 gives "param12". Control searches by this name,
// while ShowHelpFor spells out the prefix and its five letters itself to read the number back, so
// a change of the prefix has to be made in both places.
QString ParamIdName(int id) { return QString("param%1").arg(id); }

template <typename Widget>
Widget* ParamNamed(Widget* widget, int id)
{
    widget->setObjectName(ParamIdName(id));
    return widget;
}

QPushButton* ParamButton(QWidget* parent, int id, const QString& text)
{
    auto* button = ParamNamed(new QPushButton(text, parent), id);
    // In a QDialog a push button is auto-default and takes Enter while it has the focus. Switched
    // off, Enter goes to the dialog's one default button, which is OK.
    button->setAutoDefault(false);
    return button;
}

// Tells the dialog when the mouse enters (true) or leaves (false) a control it watches, and where
// it is in the control when it enters or moves over one that follows it.
class CHelpWatcher : public QObject {
public:
    CHelpWatcher(QObject* parent, std::function<void(QWidget*, bool, QPoint)> seen)
        : QObject(parent), seen_(std::move(seen))
    {
    }

    // Returns false in all cases, so a watched control still gets its events; the filter just
    // reports them. Moves are reported for widgets with mouse tracking, and a leave carries (-1,
    // -1) because the mouse has no place in the control any more.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::Enter)
            seen_(widget, true, static_cast<QEnterEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::MouseMove && widget->hasMouseTracking())
            seen_(widget, true, static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            seen_(widget, false, QPoint(-1, -1));
        return false;
    }

private:
    std::function<void(QWidget*, bool, QPoint)> seen_;
};

} // namespace component_params_dialog

using namespace component_params_dialog;

// Builds and connects the controls; the part's values come later, when OnInitDialog calls
// SetupForPart. A control that depends on the kind of part is therefore made here in any case and
// shown or hidden there, which lets the same dialog step from one kind to another.
CGetParametersDlg::CGetParametersDlg(CCTDoc& doc, CCirRecord& part, bool placing, QWidget* parent)
    : CDialog2(kParamsTemplate, DialogPositionPoint("GetAtt"), parent), params_(std::make_unique<CPartParams>(doc, part)),
      grid_(std::make_unique<CGridModel>())
{
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QHBoxLayout;
    auto* nameBox = new QGroupBox("Name", this);
    auto* nameRow = new QHBoxLayout(nameBox);
    name_ = ParamNamed(new QLineEdit(nameBox), kParamsName);
    showName_ = ParamNamed(new QCheckBox("Show", nameBox), kParamsShowName);
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(showName_);
    fields->addWidget(nameBox, 1);
    auto* valueBox = new QGroupBox("Value", this);
    auto* valueGrid = new QGridLayout(valueBox);
    value_ = ParamNamed(new QComboBox(valueBox), kParamsValue);
    value_->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the choices, and those
    // are meant to come from the selected attribute.
    value_->setInsertPolicy(QComboBox::NoInsert);
    value_->setMinimumWidth(240);
    auto* expand = ParamButton(valueBox, kParamsExpand, "...");
    expand->setFixedWidth(28);
    showValue_ = ParamNamed(new QCheckBox("Show", valueBox), kParamsShowValue);
    message_ = ParamNamed(new QLabel(valueBox), kParamsValueMessage);
    message_->setWordWrap(true);
    message_->setStyleSheet("color: #c00000;");
    message_->hide();
    valueGrid->addWidget(value_, 0, 0);
    valueGrid->addWidget(expand, 0, 1);
    valueGrid->addWidget(showValue_, 0, 2);
    valueGrid->addWidget(message_, 1, 0, 1, 3);
    fields->addWidget(valueBox, 2);
    layout->addLayout(fields);

    auto* middle = new QHBoxLayout;
    list_ = ParamNamed(new QListWidget(this), kParamsAttrList);
    list_->setMinimumHeight(140);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(list_, 1);
    auto* displayBox = new QGroupBox("Display", this);
    auto* displayGrid = new QGridLayout(displayBox);
    static const char* const kDisplayTexts[kPartDisplayCount] = {"Pin Markers", "Pin Names", "Pin Numbers",
                                                                 "Current",     "Power",     "Condition"};
    for (int i = 0; i < kPartDisplayCount; ++i) {
        displays_[i] = ParamNamed(new QCheckBox(kDisplayTexts[i], displayBox), kParamsDisplayChecks[i]);
        // Three checks to a row: index 4, "Power", stands in row 1, column 1. The texts, the
        // control ids and the CPartDisplay values are all read with this index, so their orders
        // have to match.
        displayGrid->addWidget(displays_[i], i / 3, i % 3);
        connect(displays_[i], &QCheckBox::clicked, this,
                [this, display = static_cast<CPartDisplay>(i)](bool on) { params_->SetDisplay(display, on); });
    }
    listColumn->addWidget(displayBox);
    middle->addLayout(listColumn, 1);
    auto* side = new QVBoxLayout;
    auto* ok = ParamButton(this, kIdOk, "&OK");
    ok->setDefault(true);
    auto* cancel = ParamButton(this, kIdCancel, "&Cancel");
    auto* add = ParamButton(this, kParamsAdd, "&Add");
    auto* remove = ParamButton(this, kParamsDelete, "&Delete");
    newModel_ = ParamButton(this, kParamsNewModel, "New");
    findParam_ = ParamButton(this, kParamsFindParam, "Find...");
    enabled_ = ParamNamed(new QCheckBox("Enabled", this), kParamsEnabled);
    helpBarCheck_ = ParamNamed(new QCheckBox("Help Bar", this), kParamsHelpBarCheck);
    fileLink_ = ParamNamed(new QLabel("File Link", this), kParamsFileLink);
    fileLink_->setStyleSheet("color: #0000ee;");
    QFont linkFont = fileLink_->font();
    linkFont.setUnderline(true);
    fileLink_->setFont(linkFont);
    fileLink_->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter watches it for the release of the left button
    // and opens the link.
    fileLink_->installEventFilter(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{ok, cancel, add, remove, newModel_, findParam_, enabled_,
                                                           helpBarCheck_, fileLink_})
        side->addWidget(widget);
    auto* steps = new QGridLayout;
    // The stepping buttons show their arrows' pictures (none while placing, when they are hidden).
    const struct {
        int id;
        const char* text;
        int bitmap;
    } stepButtons[] = {{kParamsPrevKind, "^", 622},
                       {kParamsPrevSameKind, "<", 624},
                       {kParamsNextSameKind, ">", 625},
                       {kParamsNextKind, "V", 623}};
    // One cell for each entry of stepButtons, forming a cross: up above, left and right in the
    // middle, down below. cells, stepButtons and kSteps are read with the same index, so an entry
    // moved in one has to move in all three.
    const int cells[4][2] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        auto* button = ParamNamed(new CBmpButton(this), stepButtons[i].id);
        button->setAccessibleName(stepButtons[i].text);
        button->setFixedWidth(28);
        button->setVisible(!placing);
        if (!placing)
            button->SetBitmapId(stepButtons[i].bitmap);
        steps->addWidget(button, cells[i][0], cells[i][1]);
        static const CPartStep kSteps[] = {CPartStep::kPrevKind, CPartStep::kPrevSameKind, CPartStep::kNextSameKind,
                                           CPartStep::kNextKind};
        const CPartStep step = kSteps[i];
        connect(button, &QPushButton::clicked, this, [this, step] { ApplyAndStep(step); });
    }
    side->addLayout(steps);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    layout->addWidget(MakeModelArea());
    // A Subckt part's definition: edited where the circuit's own text holds it (or will hold a new
    // one), read-only when a library gives it. The edited text is written back when the dialog
    // applies; one that does not define the subcircuit is said under it.
    subckt_ = new QWidget(this);
    auto* subcktColumn = new QVBoxLayout(subckt_);
    subcktColumn->setContentsMargins(0, 0, 0, 0);
    subcktSource_ = new QLabel(subckt_);
    subcktText_ = ParamNamed(new CRichEditMenuCtrl(subckt_), kParamsSubcktText);
    subcktText_->setAcceptRichText(false);   // a SPICE text: pasting takes the plain text
    subcktText_->setReadOnly(true);
    subcktText_->setLineWrapMode(QTextEdit::NoWrap);
    subcktMessage_ = ParamNamed(new QLabel(subckt_), kParamsSubcktMessage);
    subcktMessage_->setWordWrap(true);
    subcktMessage_->setStyleSheet("color: #c00000;");
    subcktMessage_->hide();
    subcktColumn->addWidget(subcktSource_);
    subcktColumn->addWidget(subcktText_);
    subcktColumn->addWidget(subcktMessage_);
    // textChanged also comes for text set by the program. Code that calls setPlainText on this
    // field has to hold filling_ meanwhile, or the part would count as edited by the user.
    connect(subcktText_, &QTextEdit::textChanged, this, &CGetParametersDlg::OnSubcktTextEdited);
    subckt_->hide();
    layout->addWidget(subckt_);

    // The source pages are made when a SPICE source is first shown.
    tabs_ = ParamNamed(new QTabWidget(this), kParamsSourceTabs);
    tabs_->hide();
    layout->addWidget(tabs_);
    presets_ = new QWidget(this);
    auto* presetRow = new QHBoxLayout(presets_);
    presetRow->setContentsMargins(0, 0, 0, 0);
    for (int button = 0; button < kSourcePresetCount; ++button) {
        // The buttons' ids run on from kParamsFirstPreset, and the labelling code finds each
        // button again by that id. The row is shared: sources and stimuli put their own names on
        // the same buttons.
        auto* preset = ParamButton(presets_, kParamsFirstPreset + button, button == 0 ? "Default" : "");
        presetRow->addWidget(preset);
        connect(preset, &QPushButton::clicked, this, [this, button] { OnPreset(button); });
    }
    presetRow->addStretch();
    auto* save = ParamButton(presets_, kParamsSaveSettings, "Save Settings");
    presetRow->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { OnSaveSettings(); });
    auto* defaults = ParamButton(presets_, kParamsDefaultSettings, "Default Settings");
    presetRow->addWidget(defaults);
    connect(defaults, &QPushButton::clicked, this, [this] {
        // One button serves both kinds. Stimulus presets are reset for the part's pin count,
        // source presets for the type of source and the page that is open.
        if (params_->Kind() == kParamKindStim) {
            ResetStimPresets(StimWidth());
            LabelStimButtons();
            return;
        }
        ResetSourcePresets(params_->CurrentSource(), tabs_->currentIndex());
        LabelSourcePage(tabs_->currentIndex());
    });
    layout->addWidget(presets_);

    // The characteristic plot: its choices, "Plot..." and the pane it opens.
    auto* plotRow = new QHBoxLayout;
    plotChoices_ = ParamNamed(new QComboBox(this), kParamsPlotChoice);
    plotButton_ = ParamButton(this, kParamsPlot, "Plot...");
    ibisButton_ = ParamButton(this, kParamsIbis, "IBIS...");
    plotRow->addWidget(plotChoices_, 1);
    plotRow->addWidget(plotButton_);
    plotRow->addWidget(ibisButton_);
    layout->addLayout(plotRow);
    connect(ibisButton_, &QPushButton::clicked, this, [this] { OnIbis(); });
    connect(plotButton_, &QPushButton::clicked, this, [this] { OnPlotButton(); });
    // activated comes when the user picks a choice and not when setCurrentIndex is called, so
    // refilling the choices causes no replot of its own.
    connect(plotChoices_, QOverload<int>::of(&QComboBox::activated), this, [this] { ReplotIfShown(); });

    connect(ok, &QPushButton::clicked, this, &CGetParametersDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CGetParametersDlg::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        // What was typed belongs to the attribute shown so far; one the dialog cannot read keeps
        // that attribute selected.
        const int row = list_->currentRow();
        // CommitValue works on the selected row, but the list has already moved on. So the old row
        // is selected again for the commit and the new one restored after it: going from row 2 to
        // row 5, the selection runs 5, 2, 5, and a refused value leaves it on 2. filling_ keeps
        // these moves from entering this handler again.
        if (valueRow_ >= 0 && valueRow_ != row) {
            filling_ = true;
            list_->setCurrentRow(valueRow_);
            filling_ = false;
            if (!CommitValue())
                return;
            filling_ = true;
            list_->setCurrentRow(row);
            filling_ = false;
        }
        FillValueChoices();
        ShowSelectedAttr();
        UpdateModelControls();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnExpandText(); });
    connect(expand, &QPushButton::clicked, this, [this] { OnExpandText(); });
    // textEdited reports typing and not setText, so showing another attribute's name renames
    // nothing.
    connect(name_, &QLineEdit::textEdited, this, [this] { OnNameEdited(); });
    connect(name_, &QLineEdit::editingFinished, this, [this] { OnNameFinished(); });
    connect(value_, QOverload<int>::of(&QComboBox::activated), this, [this] { CommitValue(); });
    value_->lineEdit()->installEventFilter(this);
    connect(value_->lineEdit(), &QLineEdit::returnPressed, this, [this] { CommitValue(); });
    for (auto [check, flag] : {std::pair{showName_, kAttrShowsName}, std::pair{showValue_, kAttrShowsValue}})
        connect(check, &QCheckBox::clicked, this, [this, flag = flag](bool on) {
            if (!CommitValue())
                return;
            params_->SetShow(SelectedRow(), flag, on);
            FillAttrList(true);
        });
    connect(newModel_, &QPushButton::clicked, this, [this] { OnNewModel(); });
    connect(findParam_, &QPushButton::clicked, this, [this] { OnFindParam(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddAttr(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteAttr(); });
    connect(enabled_, &QCheckBox::clicked, this, [this](bool on) { params_->SetEnabled(on); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) { OnTabChange(page); });
    // The help bar while the preference "ATT Status Bar" is on.
    helpWatcher_ = new CHelpWatcher(this, [this](QWidget* widget, bool entered, QPoint at) {
        if (entered) {
            ShowHelpFor(widget, at);
            return;
        }
        // Back to the control around it that the mouse is still on.
        QWidget* under = widget->parentWidget();
        // Leaving a control inside a group box goes back to the box's help, if it has any. When no
        // parent inside the dialog is under the mouse, the walk ends at the dialog itself, which
        // has no id, and the bar is cleared.
        while (under && under != this && !under->rect().contains(under->mapFromGlobal(QCursor::pos())))
            under = under->parentWidget();
        ShowHelpFor(under);
    });
    // Each row of the attribute list has a help of its own.
    list_->viewport()->setMouseTracking(true);
    helpBarCheck_->setChecked(WindowSettings().attStatusBar != 0);
    // setChecked does not emit clicked, so the bar has to be made here by hand when the setting is
    // on.
    if (helpBarCheck_->isChecked())
        SetHelpBar(true);
    connect(helpBarCheck_, &QCheckBox::clicked, this, [this](bool on) { SetHelpBar(on); });
    WatchForHelp();
    resize(640, 700);
}

// ---- the help bar ----

void CGetParametersDlg::SetHelpBar(bool on)
{
    WindowSettings().attStatusBar = on ? 1 : 0;
    // The setting is stored first, even when the bar is already as wanted. Without this test a
    // second call with true would add a second bar, and one with false would use a null pointer.
    if (on == (helpBar_ != nullptr))
        return;
    if (!on) {
        const int height = helpBar_->height();
        // The label is a child of the bar and goes with it, so its pointer is cleared as well.
        // ShowHelpFor tests helpBar_ alone before it uses the label: the two have to be set and
        // cleared together.
        delete helpBar_;
        helpBar_ = nullptr;
        helpLabel_ = nullptr;
        helpText_.clear();
        // A visible dialog gives back the height that the bar took, but not below what its layout
        // needs. Before it is shown there is nothing to give back, as the constructor sets the
        // size at its end.
        if (isVisible())
            resize(width(), std::max(minimumSizeHint().height(), this->height() - height));
        return;
    }
    helpBar_ = new QStatusBar(this);
    helpBar_->setObjectName("paramsHelpBar");
    helpBar_->setSizeGripEnabled(false);
    helpLabel_ = new QLabel(helpBar_);
    // A long help text is cut at the bar's end: it never widens the dialog.
    helpLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    helpLabel_->setMinimumWidth(1);
    helpBar_->addWidget(helpLabel_, 1);
    helpText_.clear();
    layout()->addWidget(helpBar_);
    // The dialog grows by the bar's height: what it shows above keeps its room.
    if (isVisible())
        resize(width(), height() + helpBar_->sizeHint().height());
}

void CGetParametersDlg::WatchForHelp()
{
    // Has to run again whenever controls are added later, as for the source pages and the plot.
    // Controls that already have the filter take no harm: installing the same filter twice moves
    // it to the front and does not make it act twice.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->installEventFilter(helpWatcher_);
}

void CGetParametersDlg::ShowHelpFor(QWidget* widget, QPoint at)
{
    if (!helpBar_)
        return;
    // The attribute list: the help of the attribute under the mouse, else of the list.
    if (widget == list_->viewport()) {
        // The position is relative to the viewport, which is what indexAt expects. Below the last
        // row the index is invalid and its row is -1; then, as for an attribute without a help of
        // its own, the code below finds the help of the list.
        const int row = list_->indexAt(at).row();
        const std::string own = row >= 0 ? params_->AttrHelp(row) : std::string();
        if (!own.empty()) {
            helpText_ = own;
            helpLabel_->setText(QString::fromStdString(own).replace('\n', ' '));
            return;
        }
    }
    int id = -1;
    // Climbs to the nearest widget that carries an id, because the inner widgets of a combo box or
    // a list have none. "param105" gives 105; a name with the prefix but no number after it is
    // passed over. The climb ends at the dialog.
    for (QWidget* at = widget; at && at != this && id < 0; at = at->parentWidget()) {
        if (at == subcktSource_) {
            id = kParamsSourceLine;
            break;
        }
        bool number = false;
        const int named = at->objectName().startsWith("param") ? at->objectName().mid(5).toInt(&number) : -1;
        if (number)
            id = named;
    }
    std::string text;
    if (id >= kParamsFirstGridEdit && id < kParamsFirstGridEdit + kParamsGridCells) {
        // A cell holds another parameter after each scroll, so the help goes by the parameter that
        // stands in it now and not by the control's id. An empty cell gives -1 and an empty help.
        const int param = GridParam(id - kParamsFirstGridEdit);
        if (grid_->Loaded() && param >= 0 && param < grid_->ParamCount())
            text = ParamsModelParamHelp(grid_->ParamName(param), grid_->ParamHelp(param));
    } else if (id >= 0) {
        CParamsHelpContext context;
        context.kind = params_->Kind();
        context.kindName = params_->KindName();
        context.currentSource = params_->CurrentSource();
        // -1 says that the part has no source pages. The tab index cannot tell that, since the
        // tabs may still be there, hidden, from a part shown before.
        context.sourcePage = params_->HasSourcePages() ? tabs_->currentIndex() : -1;
        text = ParamsControlHelp(id, context);
        if (id == kParamsFileLink)
            text += "\n" + params_->FileLink();
    }
    helpText_ = text;
    // The bar has one line, so line breaks become blanks there; helpText_ keeps the text with its
    // breaks.
    helpLabel_->setText(QString::fromStdString(text).replace('\n', ' '));
}

CGetParametersDlg::~CGetParametersDlg() = default;

// The same id occurs on several source pages, the DC field for one, so the page on top is searched
// first. A search of the whole dialog alone could return the field of a page that is not shown.
// Null when no control has the id.
QWidget* CGetParametersDlg::Control(int id) const
{
    if (tabs_ && tabs_->currentWidget())
        if (QWidget* field = tabs_->currentWidget()->findChild<QWidget*>(ParamIdName(id)))
            return field;
    return findChild<QWidget*>(ParamIdName(id));
}

// Besides laying out the page, this records its controls in pages_. A page does not have every
// control: the Define page has just a text, the PWL page a table in place of numbered parameters.
// ValueToPages and PagesToValue therefore test the pointers before they use them.
QWidget* CGetParametersDlg::MakeSourcePage(int page)
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    CSourcePageControls& controls = pages_[page];
    auto field = [&](int id, int row, int column, const QString& label) {
        grid->addWidget(new QLabel(label, widget), row, column);
        auto* edit = ParamNamed(new QLineEdit(widget), id);
        grid->addWidget(edit, row, column + 1);
        WatchSourceField(edit);
        return edit;
    };
    if (page == kPageDefine) {
        controls.table = ParamNamed(new QPlainTextEdit(widget), kParamsDefineText);
        WatchSourceField(controls.table);
        grid->addWidget(controls.table, 0, 0);
        return widget;
    }
    controls.dc = field(kParamsDc, 0, 0, "DC");
    controls.acMagnitude = field(kParamsAcMagnitude, 0, 2, "AC magnitude");
    controls.acPhase = field(kParamsAcPhase, 0, 4, "AC Phase");
    if (page == kPagePwl) {
        controls.table = ParamNamed(new QPlainTextEdit(widget), kParamsPwlTable);
        WatchSourceField(controls.table);
        controls.table->setMaximumHeight(80);
        grid->addWidget(controls.table, 1, 0, 1, 6);
        return widget;
    }
    for (int p = 0; p < SourcePageInfo(page).paramCount; ++p) {
        controls.labels[p] = ParamNamed(new QLabel(widget), kParamsFirstParamLabel + p);
        // Three label and field pairs to a row, under the DC and AC fields: parameter 4 gets its
        // label in row 2, column 2 and its field beside it in column 3.
        grid->addWidget(controls.labels[p], 1 + p / 3, (p % 3) * 2);
        controls.params[p] = ParamNamed(new QLineEdit(widget), kParamsFirstParam + p);
        WatchSourceField(controls.params[p]);
        grid->addWidget(controls.params[p], 1 + p / 3, (p % 3) * 2 + 1);
    }
    grid->setRowStretch(4, 1);
    return widget;
}

// pageEdited_ tells eventFilter that a page has to be written into the value when a field loses
// the focus. QLineEdit has a signal for typing alone; QPlainTextEdit has just textChanged, so
// there filling_ separates typing from loading. Once set, the mark stays until the page is written
// or loaded again.
void CGetParametersDlg::WatchSourceField(QWidget* field)
{
    field->installEventFilter(this);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        connect(line, &QLineEdit::textEdited, this, [this] { pageEdited_ = true; });
    else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        connect(text, &QPlainTextEdit::textChanged, this, [this] { pageEdited_ = pageEdited_ || !filling_; });
}

void CGetParametersDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    SetupForPart();
    value_->setFocus();
    // With the text selected, the first key typed replaces the old value.
    value_->lineEdit()->selectAll();
}

// Runs for the first part and after each step, so it has to set again whatever the last part left
// in the controls and flags. The order counts: the macro's parameters are brought up to date
// before the list is filled, and the list has its row before the model controls, whose state
// depends on that row.
void CGetParametersDlg::SetupForPart()
{
    setWindowTitle(QString::fromStdString(params_->Title()));
    enabled_->setChecked(params_->Enabled());
    for (int i = 0; i < kPartDisplayCount; ++i)
        displays_[i]->setChecked(params_->Displays(static_cast<CPartDisplay>(i)));
    const bool sources = params_->HasSourcePages();
    const bool stim = params_->Kind() == kParamKindStim;
    tabs_->setVisible(sources);
    presets_->setVisible(sources || stim);
    if (sources) {
        // The pages are made once and kept for later parts. addTab makes the first page current
        // and emits currentChanged, which filling_ keeps from reaching the part's value through
        // OnTabChange.
        if (tabs_->count() == 0) {
            filling_ = true;
            for (int page = 0; page < kSourcePageCount; ++page)
                tabs_->addTab(MakeSourcePage(page), SourcePageInfo(page).name);
            filling_ = false;
            WatchForHelp();
        }
        for (int page = 0; page < kSourcePageCount; ++page)
            LabelSourcePage(page);
        ValueToPages();
    }
    // A Macro part's parameters follow its macro's before they are listed.
    SyncMacroParams();
    const int row = params_->InitialRow();
    FillAttrList(false);
    list_->setCurrentRow(std::min(row, list_->count() - 1));
    FillValueChoices();
    ShowSelectedAttr();
    SetupModel();
    // A Macro part shows where its macro was found, a Subckt part its definition too.
    subckt_->setVisible(params_->Kind() == kParamKindSubckt || params_->Kind() == kParamKindMacro || stim);
    subcktText_->setVisible(params_->Kind() == kParamKindSubckt || stim);
    // These marks have to be cleared before ShowSubcktText runs. With one left on, it would take
    // the text of the part before for an edited definition of this one and just change the name in
    // it.
    subcktMade_ = false;
    subcktEdited_ = false;
    stimEdited_ = false;
    subcktMessage_->hide();
    ShowSubcktText();
    if (stim) {
        ShowStimDefine();
        LabelStimButtons();
    }
    // On a WAV File Source the button plays the part's file.
    const bool wav = params_->Kind() == kParamKindWavSource;
    ibisButton_->setText(wav ? "Play" : "IBIS...");
    ibisButton_->setEnabled(wav || IbisLayout() != 0);
    FillPlotChoices();
    ReplotIfShown();
}

void CGetParametersDlg::ShowSubcktText()
{
    if (params_->Kind() != kParamKindSubckt)
        return;
    const CCirRecord& copy = params_->Copy();
    // A text made or typed here is not in the circuit yet. So a new NAME is written into the text;
    // looking the name up would replace the user's text with what is found.
    if (subcktMade_ || subcktEdited_) {
        // The words after ".SUBCKT" and after the last ".ENDS" follow NAME.
        std::string text = subcktText_->toPlainText().toStdString();
        const std::string name = copy.GetAttrValue(CirAttr(kAttrName));
        // Replaces the first word after a position. With the name OPA, ".SUBCKT AMP 1 2" is
        // searched from 7 on, the word is found from 8 to 11, and the line becomes ".SUBCKT OPA 1
        // 2". A word ends at a blank, a line break, a semicolon or the end of the text.
        const auto replaceWord = [&](size_t from) {
            size_t begin = text.find_first_not_of(' ', from);
            if (begin == std::string::npos)
                return;
            const size_t end = std::min(text.find_first_of(" \n;", begin), text.size());
            text.replace(begin, end - begin, name);
        };
        const size_t ends = QString::fromStdString(text).toUpper().toStdString().rfind("\n.ENDS");
        if (ends != std::string::npos)
            replaceWord(ends + 6);
        // Searched in upper case, so that ".subckt" is found as well; the change itself is made in
        // the text as typed.
        const size_t head = QString::fromStdString(text).toUpper().toStdString().find(".SUBCKT");
        if (head != std::string::npos)
            replaceWord(head + 7);
        filling_ = true;
        subcktText_->setPlainText(QString::fromStdString(text));
        filling_ = false;
        return;
    }
    std::vector<std::string> pins;
    for (int pin = 0; copy.compDef && pin < copy.compDef->GetTotalPinCount(); ++pin)
        pins.push_back(copy.compDef->GetPinName(pin));
    const CSubcktSource source =
        FindSubcktSource(params_->Document(), params_->Section(), copy.GetAttrValue(CirAttr(kAttrName)), pins);
    subcktSource_->setText(QString::fromStdString(source.sourceLine));
    // A part of an IBIS type whose subcircuit is defined nowhere gets it from the Model Creator,
    // which opens by itself (once the dialog shows) instead of the skeleton.
    if (!source.found && subcktText_->toPlainText().isEmpty() && IbisLayout() != 0) {
        if (isVisible())
            OnIbis();
        else
            QTimer::singleShot(0, this, [this] {
                // The event loop calls this after the dialog has come up, and by then a text may
                // have been made or typed, so the conditions are tested again. Passing the dialog
                // as context drops the call if the dialog is gone.
                if (!subcktMade_ && subcktText_->toPlainText().isEmpty())
                    OnIbis();
            });
        return;
    }
    // A library's definition is read-only: the circuit's text does not hold it.
    subcktText_->setReadOnly(source.found && !source.local);
    filling_ = true;
    subcktText_->setPlainText(QString::fromStdString(source.text));
    filling_ = false;
}

// Serves both kinds that use the text area; a stimulus is handed on to its own method. For a
// subcircuit, text set by the program and text shown read-only are no edits and change nothing.
void CGetParametersDlg::OnSubcktTextEdited()
{
    if (!filling_ && params_->Kind() == kParamKindStim) {
        OnStimTextEdited();
        return;
    }
    if (filling_ || params_->Kind() != kParamKindSubckt || subcktText_->isReadOnly())
        return;
    subcktMessage_->hide();
    // Just the first edit goes on from here: it sets the mark, empties FILE and renews the source
    // line. Later keystrokes, and edits of a text that the Model Creator made, find that done or
    // not needed.
    if (subcktEdited_ || subcktMade_)
        return;
    subcktEdited_ = true;
    // The typed text becomes the part's own: a FILE naming where it came from no longer holds.
    const int file = params_->ListedIndexOf(kAttrFile);
    if (file >= 0 && params_->Listed(file) && !params_->Listed(file)->value.empty()) {
        params_->ApplyValue(file, "");
        FillAttrList(true);
        ShowSelectedAttr();
    }
    std::vector<std::string> pins;
    const CCirRecord& copy = params_->Copy();
    for (int pin = 0; copy.compDef && pin < copy.compDef->GetTotalPinCount(); ++pin)
        pins.push_back(copy.compDef->GetPinName(pin));
    const CSubcktSource source =
        FindSubcktSource(params_->Document(), params_->Section(), copy.GetAttrValue(CirAttr(kAttrName)), pins);
    if (!source.local)
        subcktSource_->setText(QString::fromStdString(source.sourceLine));
}

// Gives the number of the pin arrangement that the Model Creator is started with. 0 means that the
// creator is not available: for another kind of part, a definition without the IBIS mask, or while
// an analysis runs. Callers use it both to enable the button and to decide whether the creator may
// open by itself.
int CGetParametersDlg::IbisLayout() const
{
    const CCirRecord& copy = params_->Copy();
    // Not while an analysis runs: the Model Creator runs analyses of its own.
    if (params_->Kind() != kParamKindSubckt || !copy.compDef || !(copy.compDef->mask & kCompMaskIbis) ||
        WorkspaceState().runningCircuit)
        return 0;
    std::vector<std::string> pins;
    for (int pin = 0; pin < copy.compDef->GetTotalPinCount(); ++pin)
        pins.push_back(copy.compDef->GetPinName(pin));
    return IbisPinLayout(pins);
}

void CGetParametersDlg::OnPlay()
{
    std::string file = params_->Copy().GetAttrValue(CirAttr(kAttrFile));
    file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
    WaitDialog(nullptr, 0, "sF", 'E', "%s",
               ("The WAV file '" + file + "' cannot be played: this program has no sound output yet.").c_str());
}

void CGetParametersDlg::OnFileLink()
{
    OpenFileLink(BuildFileLink(params_->Document(), params_->Copy()));
}

// Takes the subcircuit from the Model Creator into the text area and its name into NAME. It stays
// pending there until CommitSubcktText writes it, so leaving the dialog by Cancel drops it.
void CGetParametersDlg::OnIbis()
{
    if (params_->Kind() == kParamKindWavSource) {
        OnPlay();
        return;
    }
    const int layout = IbisLayout();
    if (layout == 0 || ibisOpen_)
        return;
    // Committing a changed NAME calls ShowSubcktText, and that may open the Model Creator by
    // itself. The flag turns such a call away, so that one creator opens and not two. It is set
    // again while the creator runs.
    ibisOpen_ = true;
    const bool committed = CommitValue();
    ibisOpen_ = false;
    if (!committed)
        return;
    subcktNames_.clear();
    CIBISDialog creator(this, layout, &subcktNames_);
    ibisOpen_ = true;
    const int result = creator.DoModal();
    ibisOpen_ = false;
    if (result != kIdOk)
        return;
    const IbisCreatedModel& made = creator.Created();
    const int row = params_->ListedIndexOf(kAttrName);
    if (row < 0) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", "The part has no NAME attribute for the subcircuit made.");
        return;
    }
    // ApplyValue and not CommitValue: the latter would call ShowSubcktText for the new name, which
    // looks for a definition that is not written yet.
    params_->ApplyValue(row, made.name);
    // The headers are not part of the text shown. CommitSubcktText puts them in front of the text
    // when it writes, so they have to be kept until then.
    subcktHeaders_[0] = made.header;
    subcktHeaders_[1] = made.shared;
    subcktMade_ = true;
    filling_ = true;
    subcktText_->setReadOnly(false);
    subcktText_->setPlainText(QString::fromStdString(made.text));
    filling_ = false;
    subcktSource_->setText("Source: IBIS Model Creator");
    FillAttrList(true);
    if (row < list_->count())
        list_->setCurrentRow(row);
    ShowSelectedAttr();
}

// True when nothing is pending or the text was written, false when the dialog has to stay open.
// The text is checked against the part's NAME before the write, so one that fails leaves the
// circuit as it was; the reason stands under the text, which gets the focus.
bool CGetParametersDlg::CommitSubcktText()
{
    if (!subcktMade_ && !subcktEdited_)
        return true;
    const std::string typed = subcktText_->toPlainText().toStdString();
    const std::string wrong = CheckSubcktText(typed, params_->Copy().GetAttrValue(CirAttr(kAttrName)));
    if (!wrong.empty()) {
        subcktMessage_->setText(QString::fromStdString(wrong));
        subcktMessage_->show();
        subcktText_->setFocus();
        return false;
    }
    const std::string text = subcktHeaders_[0] + subcktHeaders_[1] + typed;
    std::string why;
    if (!WriteSubcktDefinition(params_->Document(), params_->Section(), text, subcktNames_, &why)) {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", why.c_str());
        return false;
    }
    wrote_ = true;
    // The text is no longer pending. Left set, the marks would write it again at the next commit,
    // and old headers would be put in front of the next definition that is edited.
    subcktMade_ = false;
    subcktEdited_ = false;
    subcktHeaders_[0].clear();
    subcktHeaders_[1].clear();
    subcktNames_.clear();
    return true;
}

// ---- STIM parts ----

namespace {

constexpr int kSubcktParams = 29;  // PARAMS:
constexpr int kStimFormat = 12;    // FORMAT
constexpr int kStimCommand = 13;   // COMMAND

} // namespace

// The pin count is the key by which stimulus presets are looked up, reset and saved: parts with
// different pin counts have different sets. 0 without a definition.
int CGetParametersDlg::StimWidth() const
{
    const CCirRecord& copy = params_->Copy();
    return copy.compDef ? copy.compDef->GetTotalPinCount() : 0;
}

void CGetParametersDlg::LabelStimButtons()
{
    const CStimPresetRecord* record = StimPresetsOf(StimWidth());
    for (int button = 0; button < kStimPresetCount; ++button) {
        auto* preset = presets_->findChild<QPushButton*>(ParamIdName(kParamsFirstPreset + button));
        const std::string name = record ? record->buttons[static_cast<size_t>(button)].name : std::string();
        preset->setText(QString::fromStdString(name));
        preset->setVisible(!name.empty());
    }
    // Both buttons may have been disabled by LabelSourcePage for a source part shown earlier, so
    // they are enabled again here.
    presets_->findChild<QPushButton*>(ParamIdName(kParamsDefaultSettings))->setEnabled(true);
    presets_->findChild<QPushButton*>(ParamIdName(kParamsSaveSettings))->setEnabled(true);
}

// Looks for the stimulus that COMMAND names: first as a .define on a text page, then as a grid
// text; found in neither, the text starts as an empty .define of that name. stimContinued_ and
// stimGridText_ record which it was, so that CommitStimDefine can write the text back in the same
// form.
void CGetParametersDlg::ShowStimDefine()
{
    const int row = params_->ListedIndexOf(kStimCommand);
    const CCirAttrValue* command = params_->Listed(row);
    const std::string value = command ? command->value : std::string();
    std::string page;
    std::string text;
    // A .define on a text page continues with "+" lines; one kept in a grid text has plain lines.
    stimContinued_ = true;
    stimGridText_ = nullptr;
    // A COMMAND of one word names the .define of the stimulus; any other text is the stimulus.
    if (value.find_first_of(" \t+-(){}*/\\") == std::string::npos) {
        std::string name;
        // "1clk" is read as "1CLK" and, since it does not start with a letter, becomes "_1CLK",
        // which is put into COMMAND as well. A name such as "clk" is looked up as "CLK" but stays
        // as typed in COMMAND. At most 99 characters are used.
        for (char c : value.substr(0, 99))
            if (!std::isspace(static_cast<unsigned char>(c)))
                name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!name.empty() && !std::isalpha(static_cast<unsigned char>(name[0]))) {
            name.insert(0, "_");
            params_->ApplyValue(row, name);
            FillAttrList(true);
        }
        text = FindStimDefine(params_->Document(), params_->Section(), name, &page);
        if (text.empty())
            if (const CCirText* grid = FindStimGridText(params_->Document(), params_->Section(), name)) {
                stimGridText_ = grid;
                stimContinued_ = false;
                text = StimGridTextShown(*grid);
                if (const CCirSection* owner = params_->Document().circuit.GetSection(grid->section))
                    page = owner->GetPageName(grid->page);
            }
        if (text.empty())
            text = ".define " + name;
    } else {
        text = value;
        // Called for the page's name alone: the text is COMMAND's own, and the source line below
        // still names a page.
        FindStimDefine(params_->Document(), params_->Section(), "", &page);
    }
    subcktSource_->setText(QString::fromStdString("Source: Local page '" + page + "'"));
    subcktText_->setReadOnly(false);
    filling_ = true;
    subcktText_->setPlainText(QString::fromStdString(text));
    filling_ = false;
}

// Keeps COMMAND in step at each keystroke. It uses ApplyValue and not CommitValue, because that
// one would call ShowStimDefine and set the text anew while the user is typing in it.
void CGetParametersDlg::OnStimTextEdited()
{
    subcktMessage_->hide();
    stimEdited_ = true;
    // COMMAND names the stimulus the text defines, or holds the text itself.
    const std::string text = subcktText_->toPlainText().toStdString();
    const std::string name = StimDefineName(text);
    const int row = params_->ListedIndexOf(kStimCommand);
    if (row >= 0 && params_->ApplyValue(row, name.empty() ? text : name)) {
        FillAttrList(true);
        ShowSelectedAttr();
    }
}

// FORMAT, COMMAND and the text are set together, so that COMMAND names the stimulus that the text
// defines; a part without one of the attributes skips it. The text is laid out like the one it
// replaces, with "+" lines or without. A button without a preset name does nothing.
void CGetParametersDlg::OnStimPreset(int button)
{
    const CStimPresetRecord* record = StimPresetsOf(StimWidth());
    if (!record || record->buttons[static_cast<size_t>(button)].name.empty())
        return;
    const CStimPreset& preset = record->buttons[static_cast<size_t>(button)];
    if (const int format = params_->ListedIndexOf(kStimFormat); format >= 0)
        params_->ApplyValue(format, preset.format);
    if (const int command = params_->ListedIndexOf(kStimCommand); command >= 0)
        params_->ApplyValue(command, StimPresetName(preset));
    filling_ = true;
    subcktText_->setPlainText(QString::fromStdString(StimPresetText(preset, stimContinued_)));
    filling_ = false;
    stimEdited_ = true;
    subcktMessage_->hide();
    FillAttrList(true);
    ShowSelectedAttr();
    ReplotIfShown();
}

bool CGetParametersDlg::CommitStimDefine()
{
    if (!stimEdited_)
        return true;
    const std::string text = subcktText_->toPlainText().toStdString();
    // A stimulus given in COMMAND itself writes no .define.
    if (StimDefineName(text).empty()) {
        // Text that begins with .define but gives no name is refused, because COMMAND could not
        // refer to it. Any other text without a name already stands in COMMAND and needs no
        // writing; an empty one passes as well.
        if (text.find_first_not_of(" \t\r\n") != std::string::npos &&
            QString::fromStdString(text).trimmed().startsWith(".define", Qt::CaseInsensitive)) {
            subcktMessage_->setText("The stimulus text must be a .define statement with the stimulus's name.");
            subcktMessage_->show();
            subcktText_->setFocus();
            return false;
        }
        stimEdited_ = false;
        return true;
    }
    std::string why;
    // A stimulus shown from a grid text is written as one: a new name becomes a grid text where
    // that one stands.
    if (!WriteStimDefine(params_->Document(), params_->Section(), text, &why, stimContinued_ ? nullptr : stimGridText_)) {
        subcktMessage_->setText(QString::fromStdString(why));
        subcktMessage_->show();
        return false;
    }
    wrote_ = true;
    stimEdited_ = false;
    return true;
}

void CGetParametersDlg::SyncMacroParams()
{
    if (params_->Kind() != kParamKindMacro)
        return;
    subcktSource_->setText(QString::fromStdString(params_->SyncMacroParams()));
}

void CGetParametersDlg::FillAttrList(bool reselect)
{
    // Row and scroll position are read before the list is cleared. When the last of six rows was
    // deleted, row 5 is clamped to 4, the new last one. The selection is put back with filling_
    // on, so the list's handler neither commits nor reloads anything.
    const int row = list_->currentRow();
    const int top = list_->count() ? list_->indexAt(QPoint(1, 1)).row() : 0;
    filling_ = true;
    list_->clear();
    for (int i = 0; i < params_->ListedCount(); ++i)
        list_->addItem(QString::fromStdString(params_->ListText(i)));
    if (reselect && list_->count())
        list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
    if (top > 0 && top < list_->count())
        list_->scrollToItem(list_->item(top), QAbstractItemView::PositionAtTop);
    // The flag goes to false whatever it was on entry, so a caller that holds it must not call
    // this in the middle of its own filling.
    filling_ = false;
}

int CGetParametersDlg::SelectedRow() const { return list_->currentRow(); }

// Clearing and refilling an editable combo box also changes the text in its edit field.
// ShowSelectedAttr has to follow, to put the attribute's value back; otherwise the next commit
// would take a choice for something the user typed.
void CGetParametersDlg::FillValueChoices()
{
    value_->blockSignals(true);
    value_->clear();
    // A Subckt part's PARAMS: is offered the parameters its subcircuit declares, with their
    // defaults, first.
    const CCirAttrValue* attr = params_->Listed(SelectedRow());
    if (attr && attr->id == kSubcktParams && params_->Kind() == kParamKindSubckt) {
        const CCirRecord& copy = params_->Copy();
        const CSubcktSource source = FindSubcktSource(params_->Document(), params_->Section(),
                                                      copy.GetAttrValue(CirAttr(kAttrName)), {});
        const std::string declared = source.found ? SubcktDeclaredParams(source.text) : std::string();
        if (!declared.empty())
            value_->addItem(QString::fromStdString(declared));
    }
    // A choice that is already in the box is skipped, so the declared parameters stay at the top
    // and are not listed twice.
    for (const std::string& choice : params_->ValueChoices(SelectedRow()))
        if (value_->findText(QString::fromStdString(choice)) < 0)
            value_->addItem(QString::fromStdString(choice));
    value_->blockSignals(false);
}

// Loads the fields from the selected attribute and sets valueRow_, the row that the text in the
// value field belongs to. The list's handler relies on it to commit to the right attribute when
// the selection moves. Without an attribute it is -1, and then the handler commits nothing.
void CGetParametersDlg::ShowSelectedAttr()
{
    const CCirAttrValue* attr = params_->Listed(SelectedRow());
    valueRow_ = attr ? SelectedRow() : -1;
    message_->hide();
    name_->setText(attr ? QString::fromStdString(attr->Name()) : QString());
    name_->setReadOnly(!params_->CanEditAttr(SelectedRow(), true));
    value_->setEditText(attr ? QString::fromStdString(attr->value) : QString());
    showName_->setChecked(attr && (attr->flags & kAttrShowsName));
    showValue_->setChecked(attr && (attr->flags & kAttrShowsValue));
    UpdateAttrButtons();
}

void CGetParametersDlg::UpdateAttrButtons()
{
    if (QWidget* remove = Control(kParamsDelete))
        remove->setEnabled(params_->CanDeleteAttr(SelectedRow()));
}

// Takes the typed value into the selected attribute. True means taken or unchanged; false means
// refused, with the reason shown and the focus back in the field, and callers stop there. A
// changed value is passed on to the views that depend on it: source pages, model and bin, macro,
// subcircuit or stimulus text, and plot.
bool CGetParametersDlg::CommitValue()
{
    const int row = SelectedRow();
    const CCirAttrValue* attr = params_->Listed(row);
    if (!attr)
        return true;
    const std::string typed = value_->currentText().toStdString();
    // An untouched value stays as the file has it, even when it would read otherwise now.
    if (typed == attr->value) {
        message_->hide();
        return true;
    }
    // Correction comes before the check, so the check judges what will be stored. The field then
    // shows the corrected text, which makes the next commit find it unchanged.
    const std::string corrected = params_->CorrectedValue(row, typed);
    const std::string why = params_->CheckValue(row, corrected);
    if (!why.empty()) {
        message_->setText(QString::fromStdString(why));
        message_->show();
        value_->setFocus();
        return false;
    }
    message_->hide();
    if (corrected != typed)
        value_->setEditText(QString::fromStdString(corrected));
    const bool modelNamed = row == params_->ModelAttrIndex();
    const bool macroAttr = attr->id == kAttrFile || attr->IsParamAttr();
    // Applying may add attributes (a gated PACKAGE adds GATE and COMPNAME): attr is not used after.
    const int attrId = attr->id;
    const bool changed = params_->ApplyValue(row, corrected);
    if (changed) {
        if (params_->HasSourcePages() && attrId == kAttrValue)
            ValueToPages();
        if (modelNamed) {
            LoadModel(true);
            SelectModelInList();
        } else if (attrId == kAttrValue && (!grid_->BinSet().empty() || !grid_->BinMessage().empty())) {
            // A new length or width chooses the bin again.
            LoadModel(false);
            SelectModelInList();
        }
    }
    const bool named = attrId == kAttrName;
    const bool stimCommand = params_->Kind() == kParamKindStim && attrId == kStimCommand;
    // A Macro part whose FILE or parameter changed follows its macro again (attr may go).
    if (changed && macroAttr)
        SyncMacroParams();
    FillAttrList(true);
    UpdateModelControls();
    // Comes after the list is refilled, because a new NAME may open the Model Creator, which reads
    // and moves the list's selection.
    if (changed && named)
        ShowSubcktText();
    if (changed && stimCommand)
        ShowStimDefine();
    if (changed)
        ReplotIfShown();
    return true;
}

// Runs at every keystroke and does not ask for a unique name yet: on the way to "COST10" the field
// holds "COST1", which may exist. OnNameFinished settles that when the field is left.
void CGetParametersDlg::OnNameEdited()
{
    if (params_->RenameAttr(SelectedRow(), name_->text().toStdString()))
        FillAttrList(true);
}

void CGetParametersDlg::OnNameFinished()
{
    params_->MakeNameUnique(SelectedRow());
    FillAttrList(true);
    ShowSelectedAttr();
}

void CGetParametersDlg::OnAddAttr()
{
    // The list is refilled below without its selection, so a value still being typed has to be
    // taken while its row is known.
    if (!CommitValue())
        return;
    const int row = params_->AddAttr();
    FillAttrList(false);
    list_->setCurrentRow(row);
    name_->setFocus();
    name_->selectAll();
}

void CGetParametersDlg::OnDeleteAttr()
{
    if (!params_->DeleteAttr(SelectedRow()))
        return;
    // FillAttrList selects a row without running the list's handler, so the choices and fields of
    // the row now selected are loaded here by hand.
    FillAttrList(true);
    FillValueChoices();
    ShowSelectedAttr();
}

void CGetParametersDlg::OnExpandText()
{
    const CCirAttrValue* attr = params_->Listed(SelectedRow());
    if (!attr)
        return;
    CZoomEditDlg expand(kExpandAttTemplate, nullptr, this, QString::fromStdString(attr->Name()),
                        value_->currentText());
    if (expand.DoModal() != QDialog::Accepted)
        return;
    QString text = expand.Edit()->toPlainText().trimmed();
    // For source parts the line breaks stay in the value; for others each becomes a blank. "\r\n"
    // is replaced first, so that the pair gives one blank and not two.
    if (!params_->HasSourcePages())
        text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    value_->setEditText(text);
    CommitValue();
    value_->setFocus();
}

// Serves the file link, the model search field, the value field and the fields of the source
// pages. Returning true swallows the event: for Enter in the search field this keeps the key from
// reaching the dialog, which would press OK.
bool CGetParametersDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fileLink_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnFileLink();
        return true;
    }
    if (watched == modelSearch_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnModelSearch();
            return true;
        }
    }
    // Losing the focus commits what was typed, in the value field through CommitValue and on a
    // source page through PagesToValue. A page is written if it was edited; otherwise just passing
    // through its fields would build the value anew from them.
    if (event->type() == QEvent::FocusOut) {
        // The dialog's own focus moves (a refused value keeps the field) are not focus losses.
        if (watched == value_->lineEdit() && !filling_)
            CommitValue();
        else if (params_->HasSourcePages() && !filling_ && pageEdited_)
            PagesToValue(tabs_->currentIndex());
    }
    return CDialog2::eventFilter(watched, event);
}

// ---- the model and its parameter grid ----

QWidget* CGetParametersDlg::MakeModelArea()
{
    modelArea_ = new QWidget(this);
    auto* row = new QHBoxLayout(modelArea_);
    row->setContentsMargins(0, 0, 0, 0);
    // The model list under its search field and button.
    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    modelSearch_ = ParamNamed(new QLineEdit(modelArea_), kParamsModelSearch);
    modelSearch_->setToolTip("A condition on the model parameters, such as BF>100");
    auto* searchRun = ParamNamed(new CBmpButton(modelArea_), kParamsModelSearchRun);
    searchRun->SetBitmapId(kCmdFind);
    searchRun->setFixedWidth(28);
    searchRun->setToolTip("List the models that meet the condition");
    searchRow->addWidget(modelSearch_, 1);
    searchRow->addWidget(searchRun);
    left->addLayout(searchRow);
    searchMessage_ = ParamNamed(new QLabel(modelArea_), kParamsModelSearchMessage);
    searchMessage_->setWordWrap(true);
    searchMessage_->setStyleSheet("color: #c00000;");
    searchMessage_->hide();
    left->addWidget(searchMessage_);
    models_ = ParamNamed(new QListWidget(modelArea_), kParamsModelList);
    left->addWidget(models_, 1);
    auto* leftHolder = new QWidget(modelArea_);
    leftHolder->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftHolder->setFixedWidth(150);
    row->addWidget(leftHolder);
    connect(searchRun, &QPushButton::clicked, this, [this] { OnModelSearch(); });
    // Enter in the search field runs the search (and is no OK of the dialog).
    modelSearch_->installEventFilter(this);
    auto* right = new QVBoxLayout;
    source_ = ParamNamed(new QLabel(modelArea_), kParamsSourceLine);
    source_->setAlignment(Qt::AlignCenter);
    right->addWidget(source_);
    forms_ = new QWidget(modelArea_);
    auto* formRow = new QHBoxLayout(forms_);
    formRow->setContentsMargins(0, 0, 0, 0);
    // forms, kForms and formRadios_ run in parallel, and ShowGrid addresses the radio buttons by
    // the same numbers, 0 to 3. A form added or moved has to keep all of these in step.
    const std::pair<int, const char*> forms[] = {{kParamsSmoothTransition, "Smooth Transistion"},
                                                 {kParamsHysteresis, "Hysteresis"},
                                                 {kParamsIdeal, "Ideal"},
                                                 {kParamsLossy, "Lossy"}};
    static const CGridModel::CForm kForms[] = {CGridModel::CForm::kSmoothTransition, CGridModel::CForm::kHysteresis,
                                               CGridModel::CForm::kIdeal, CGridModel::CForm::kLossy};
    for (size_t i = 0; i < formRadios_.size(); ++i) {
        formRadios_[i] = ParamNamed(new QRadioButton(forms[i].second, forms_), forms[i].first);
        formRow->addWidget(formRadios_[i]);
        const CGridModel::CForm form = kForms[i];
        connect(formRadios_[i], &QRadioButton::clicked, this, [this, form] {
            grid_->SetForm(form);
            ShowGrid();
            UpdateModelControls();
        });
    }
    formRow->addStretch();
    right->addWidget(forms_);
    showBinning_ = ParamNamed(new QCheckBox("Show Binning", modelArea_), kParamsShowBinning);
    connect(showBinning_, &QCheckBox::clicked, this, [this](bool on) { OnShowBinning(on); });
    right->addWidget(showBinning_);
    auto* cells = new QGridLayout;
    cells->setHorizontalSpacing(4);
    for (int cell = 0; cell < kParamsGridCells; ++cell) {
        gridLabels_[cell] = ParamNamed(new QLabel(modelArea_), kParamsFirstGridLabel + cell);
        gridLabels_[cell]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridEdits_[cell] = ParamNamed(new QLineEdit(modelArea_), kParamsFirstGridEdit + cell);
        if (cell == 1) {
            // The level button stands at the left end of the second cell's label (the first
            // parameter is the LEVEL).
            auto* holder = new QWidget(modelArea_);
            auto* pair = new QHBoxLayout(holder);
            pair->setContentsMargins(0, 0, 0, 0);
            levelButton_ = ParamButton(holder, kParamsLevelMenu, "...");
            levelButton_->setFixedWidth(28);
            pair->addWidget(levelButton_);
            pair->addWidget(gridLabels_[cell], 1);
            cells->addWidget(holder, 0, 2);
            connect(levelButton_, &QPushButton::clicked, this, [this] { OnLevelMenu(); });
        } else {
            // Three label and field pairs to a row: cell 7 has its label in row 2, column 2 and
            // its field in column 3. Cell 1 keeps to this too, with the holder in the place of the
            // label.
            cells->addWidget(gridLabels_[cell], cell / 3, (cell % 3) * 2);
        }
        cells->addWidget(gridEdits_[cell], cell / 3, (cell % 3) * 2 + 1);
        connect(gridEdits_[cell], &QLineEdit::editingFinished, this, [this, cell] {
            if (!filling_)
                CommitGridCell(cell);
        });
    }
    // The odd columns hold the fields; they take the spare width, and the labels keep to theirs.
    for (int column = 1; column < 6; column += 2)
        cells->setColumnStretch(column, 1);
    auto* gridRow = new QHBoxLayout;
    gridRow->addLayout(cells, 1);
    gridScroll_ = ParamNamed(new QScrollBar(Qt::Vertical, modelArea_), kParamsGridScroll);
    gridRow->addWidget(gridScroll_);
    connect(gridScroll_, &QScrollBar::valueChanged, this, [this](int value) { OnGridScroll(value); });
    right->addLayout(gridRow);
    gridMessage_ = ParamNamed(new QLabel(modelArea_), kParamsGridMessage);
    gridMessage_->setWordWrap(true);
    gridMessage_->setStyleSheet("color: #c00000;");
    gridMessage_->hide();
    right->addWidget(gridMessage_);
    row->addLayout(right, 1);
    // Both signals are needed: clicking the row that is already current changes no row, and moving
    // by the arrow keys clicks nothing. When both come, the second finds the attribute already
    // holding the name, and OnModelSelChange returns early.
    connect(models_, &QListWidget::itemClicked, this, [this] { OnModelSelChange(); });
    connect(models_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            OnModelSelChange();
    });
    return modelArea_;
}

void CGetParametersDlg::SetupModel()
{
    // A negative model type stands for a part without a model. Its model controls are hidden and
    // the grid is emptied, so that nothing of the part shown before stays behind for a commit to
    // find.
    const bool hasModel = params_->ModelType() >= 0;
    modelArea_->setVisible(hasModel);
    newModel_->setVisible(hasModel);
    findParam_->setVisible(hasModel);
    modelChosen_ = false;
    grid_->Clear();
    if (!hasModel) {
        ShowGrid();
        return;
    }
    FillModelList();
    LoadModel(false);
    // The row of the model shown (a binned set's bin).
    SelectModelInList();
    UpdateModelControls();
}

void CGetParametersDlg::FillModelList()
{
    filling_ = true;
    models_->clear();
    // modelNames_ keeps the full list. OnModelSearch passes it on and shows just the matches, so
    // each search starts from all models and not from the last result.
    modelNames_ = ListSectionModels(params_->Document(), params_->Section(), params_->ModelType());
    for (const std::string& name : modelNames_)
        models_->addItem(QString::fromStdString(name));
    modelSearch_->setText(QString::fromStdString(ModelSearchText(params_->ModelType())));
    searchMessage_->hide();
    filling_ = false;
    SelectModelInList();
}

void CGetParametersDlg::OnModelSearch()
{
    if (params_->ModelType() < 0 || SelectedRow() < 0)
        return;
    const std::string condition = modelSearch_->text().trimmed().toStdString();
    searchMessage_->hide();
    if (condition.empty()) {
        FillModelList();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CModelSearch found =
        SearchModels(params_->Document(), params_->Section(), params_->ModelType(), condition, modelNames_);
    QApplication::restoreOverrideCursor();
    // With filling_ on, clearing and refilling the list is not taken for a choice of the user. No
    // row is made current afterwards, so the part keeps its model until the user picks a match.
    filling_ = true;
    models_->clear();
    for (const std::string& name : found.names)
        models_->addItem(QString::fromStdString(name));
    models_->setCurrentItem(nullptr);
    models_->clearSelection();
    filling_ = false;
    // read separates the two ways of finding nothing: the condition was understood and no model
    // meets it, or it could not be read for this type at all.
    if (found.names.empty()) {
        const std::string why = found.read ? "No model of the list meets " + condition + "."
                                           : "The condition " + condition + " does not read for the models of the type.";
        searchMessage_->setText(QString::fromStdString(why));
        searchMessage_->show();
    }
}

void CGetParametersDlg::OnShowBinning(bool on)
{
    WindowSettings().showBinning = on ? 1 : 0;
    // The cells have to be committed before shownParams_ is rebuilt, because it decides which
    // parameter each cell stands for. When a cell is refused, the check and the setting both go
    // back, and the grid stays as it is.
    if (!CommitGrid()) {
        showBinning_->setChecked(!on);
        WindowSettings().showBinning = on ? 0 : 1;
        return;
    }
    // The first parameter shown stays where the list allows.
    const int first = GridParam(0);
    // The first ShowGrid rebuilds shownParams_ so that the loop can look up the old first
    // parameter in it; the second scrolls there. If that parameter is now hidden, the next one
    // shown stands in for it. Position 7 becomes 6, the start of its row.
    firstParam_ = 0;
    ShowGrid();
    for (size_t i = 0; first >= 0 && i < shownParams_.size(); ++i)
        if (shownParams_[i] >= first) {
            firstParam_ = static_cast<int>(i) / 3 * 3;
            break;
        }
    ShowGrid();
}

bool CGetParametersDlg::HidesBinning() const
{
    return !WindowSettings().showBinning && grid_->HasBinningSwitch();
}

// Turns a cell into a parameter index through the scroll position and the list of parameters
// shown: with firstParam_ at 6, cell 4 is shownParams_[10]. It gives -1 for a cell outside the
// grid or past the last parameter, which callers have to test before they ask the grid.
int CGetParametersDlg::GridParam(int cell) const
{
    const size_t at = static_cast<size_t>(firstParam_ + cell);
    return cell >= 0 && cell < kParamsGridCells && at < shownParams_.size() ? shownParams_[at] : -1;
}

void CGetParametersDlg::SelectModelInList()
{
    const CCirAttrValue* attr = params_->Listed(params_->ModelAttrIndex());
    filling_ = true;
    // A binned set's row is the bin shown.
    const std::string shown = grid_->Loaded() && grid_->Found() ? grid_->Name() : (attr ? attr->value : std::string());
    // MatchFixedString compares the whole text without regard to case, so the row is found when
    // the part spells the model differently in that respect.
    const QList<QListWidgetItem*> rows =
        attr ? models_->findItems(QString::fromStdString(shown), Qt::MatchFixedString) : QList<QListWidgetItem*>();
    models_->setCurrentItem(rows.isEmpty() ? nullptr : rows.front());
    if (rows.isEmpty())
        models_->clearSelection();
    filling_ = false;
}

// LoadSized replaces what the grid holds, so pending edits are written first, and that reaches the
// document at once and not when the dialog applies. named tells that the user has just given the
// name; a name that came with the part is passed as false.
void CGetParametersDlg::LoadModel(bool named)
{
    // Edits of the model shown so far belong to it.
    if (grid_->Edited())
        CommitModelEdits();
    const CCirAttrValue* attr = params_->Listed(params_->ModelAttrIndex());
    const std::string name = attr ? attr->value : std::string();
    // A MOSFET naming a binned set shows the bin that holds its length and width.
    double length = 0.0, width = 0.0;
    const bool sized = MosLengthWidth(params_->Copy().GetAttrValue(CirAttr(kAttrValue)), &length, &width);
    grid_->LoadSized(params_->Document(), params_->Section(), params_->ModelType(), name, sized, length, width);
    // A model that the circuit or a library holds is written only when it is edited; one that is
    // defined nowhere, when the user named it.
    modelChosen_ = named && grid_->Loaded() && !grid_->Found();
    firstParam_ = 0;
    gridMessage_->hide();
    if (grid_->Loaded() && !grid_->Found()) {
        const std::string what = "No library or text page defines the model " + grid_->Name();
        gridMessage_->setText(
            QString::fromStdString(modelChosen_ ? what + ": OK writes it with the defaults of its type." : what + "."));
        gridMessage_->show();
    } else if (!grid_->BinMessage().empty()) {
        gridMessage_->setText(QString::fromStdString(grid_->BinMessage()));
        gridMessage_->show();
    }
    ShowGrid();
}

// Rebuilds shownParams_ and draws the cells from it. The texts in the cells are overwritten, so
// callers that mean to keep what was typed have to commit before. It may be called at any scroll
// position, since firstParam_ is brought into range here.
void CGetParametersDlg::ShowGrid()
{
    shownParams_.clear();
    const bool hide = HidesBinning();
    for (int param = 0; param < grid_->ParamCount(); ++param)
        if (!hide || !grid_->IsBinningParam(param))
            shownParams_.push_back(param);
    const int count = static_cast<int>(shownParams_.size());
    // Rounded up: 7 parameters take 3 rows. firstParam_ can then be 6 at most, the start of the
    // last row.
    const int rows = (count + 2) / 3;
    const int shownRows = kParamsGridCells / 3;
    firstParam_ = std::clamp(firstParam_, 0, std::max(0, (rows - 1) * 3));
    filling_ = true;
    gridScroll_->setRange(0, std::max(0, rows - shownRows));
    gridScroll_->setPageStep(shownRows);
    // setValue emits valueChanged; filling_ keeps OnGridScroll from committing and drawing the
    // grid again in the middle of this.
    gridScroll_->setValue(firstParam_ / 3);
    gridScroll_->setVisible(rows > shownRows);
    showBinning_->setVisible(grid_->HasBinningSwitch());
    showBinning_->setChecked(WindowSettings().showBinning != 0);
    for (int cell = 0; cell < kParamsGridCells; ++cell) {
        const int param = GridParam(cell);
        const bool shown = param >= 0;
        gridLabels_[cell]->setVisible(shown);
        gridEdits_[cell]->setVisible(shown);
        gridLabels_[cell]->setText(shown ? QString::fromStdString(grid_->ParamName(param)) : QString());
    }
    UpdateProtectedCells();
    const CGridModel::CForm form = grid_->Form();
    // The four radio buttons are two pairs, and one pair is shown at a time: smooth transition
    // with hysteresis, or ideal with lossy. The form kNone hides them all.
    const bool switchForms = form == CGridModel::CForm::kSmoothTransition || form == CGridModel::CForm::kHysteresis;
    forms_->setVisible(form != CGridModel::CForm::kNone);
    formRadios_[0]->setVisible(switchForms);
    formRadios_[1]->setVisible(switchForms);
    formRadios_[2]->setVisible(!switchForms);
    formRadios_[3]->setVisible(!switchForms);
    formRadios_[0]->setChecked(form == CGridModel::CForm::kSmoothTransition);
    formRadios_[1]->setChecked(form == CGridModel::CForm::kHysteresis);
    formRadios_[2]->setChecked(form == CGridModel::CForm::kIdeal);
    formRadios_[3]->setChecked(form == CGridModel::CForm::kLossy);
    // The button stands in the label of cell 1 but acts on the LEVEL in cell 0. So it is shown
    // while LEVEL is the first parameter and not scrolled away, and while there is a second
    // parameter whose label can carry it.
    levelButton_->setVisible(grid_->LevelIndex() == 0 && GridParam(0) == 0 && count > 1);
    filling_ = false;
    UpdateModelControls();
    source_->setText(grid_->Loaded() ? QString::fromStdString(grid_->SourceLine(params_->Document(), params_->Section()))
                                     : QString());
}

void CGetParametersDlg::UpdateProtectedCells()
{
    const bool hidden = grid_->Protected();
    // The flag is put back to what it was and not simply to false: ShowGrid calls this with it on
    // and still needs it on afterwards.
    const bool filling = filling_;
    filling_ = true;
    for (int cell = 0; cell < kParamsGridCells; ++cell) {
        const int param = GridParam(cell);
        QString text;
        if (param >= 0)
            text = hidden ? QStringLiteral("Protected") : QString::fromStdString(grid_->Text(param));
        gridEdits_[cell]->setText(text);
        // A text longer than its cell then shows its beginning and not its end.
        gridEdits_[cell]->setCursorPosition(0);
    }
    filling_ = filling;
}

void CGetParametersDlg::OnGridScroll(int row)
{
    if (filling_)
        return;
    // What was typed belongs to the parameter that stood in the cell before the scroll. If
    // firstParam_ moved first, the text would go to another parameter.
    CommitGrid();
    // One scroll step is one row of three parameters: row 4 starts at position 12.
    firstParam_ = row * 3;
    ShowGrid();
}

// Brings a parameter into view and gives the cell it stands in, for the caller to put the focus
// there. -1 when the model has no parameter of that name, or when a refused cell keeps the grid
// from being rebuilt.
int CGetParametersDlg::ShowParamInGrid(const std::string& name)
{
    int wanted = -1;
    for (int param = 0; param < grid_->ParamCount() && wanted < 0; ++param)
        if (grid_->ParamName(param) == name)
            wanted = param;
    if (wanted < 0)
        return -1;
    // A binning parameter hidden turns "Show Binning" on.
    if (std::find(shownParams_.begin(), shownParams_.end(), wanted) == shownParams_.end()) {
        if (!CommitGrid())
            return -1;
        WindowSettings().showBinning = 1;
        ShowGrid();
    }
    const auto at = std::find(shownParams_.begin(), shownParams_.end(), wanted);
    if (at == shownParams_.end())
        return -1;
    // place counts among the parameters shown. If 25 lies outside the cells in view, firstParam_
    // becomes 24, the start of its row, and the result is cell 1.
    const int place = static_cast<int>(at - shownParams_.begin());
    if (place < firstParam_ || place >= firstParam_ + kParamsGridCells) {
        CommitGrid();
        firstParam_ = place / 3 * 3;
        ShowGrid();
    }
    return place - firstParam_;
}

// True when nothing in the cell is left to settle, false when its text was refused; then the
// reason is shown and the cell has the focus. A new LEVEL can change the model's type and with it
// the whole grid, so it is handled apart from the other parameters.
bool CGetParametersDlg::CommitGridCell(int cell)
{
    const int param = GridParam(cell);
    // The cells of a protected model hold no parameter texts.
    if (param < 0 || param >= grid_->ParamCount() || grid_->Protected())
        return true;
    QLineEdit* edit = gridEdits_[cell];
    const std::string typed = edit->text().toStdString();
    // An unchanged text is not handed to SetText, so just passing through a cell is no edit of the
    // model.
    if (typed == grid_->Text(param))
        return true;
    if (param == grid_->LevelIndex()) {
        const CGridModel::CLevelChoice choice = grid_->LevelChoice(typed, params_->ModelType());
        if (choice.refusal || (choice.type >= 0 && choice.type != grid_->Type())) {
            // A LEVEL of the other thermal class is refused; one that selects another model type
            // asks first, for the old parameters are lost. The old LEVEL stays unless the answer is
            // Yes.
            bool switched = false;
            // The refusal is said in its box over the dialog, where the LEVEL was typed (not in the
            // error window, which tells of runs).
            if (choice.refusal)
                WaitDialog(nullptr, kMsgNoErrorWindow, "sF", 'E', "%s", CGridModel::RefusalText(choice.refusal).c_str());
            else if (!WindowSettings().levelChangeWarning ||
                     WaitDialog(nullptr, 0, "SCE", kStyleQuestionIcon | kButtonsYesNo,
                                &WindowSettings().levelChangeWarning, kMsgLevelChangeLosesModel) == kIdYes)
                switched = grid_->SwitchType(choice.type, typed);
            firstParam_ = switched ? 0 : firstParam_;
            // Without a switch this puts the old LEVEL back into its cell; after one it lists the
            // new type's parameters from the first on. Either way nothing typed is left over,
            // which is why the result is true.
            ShowGrid();
            if (switched)
                ReplotIfShown();
            return true;
        }
    }
    const std::string why = grid_->SetText(param, typed);
    if (!why.empty()) {
        gridMessage_->setText(QString::fromStdString(grid_->ParamName(param) + ": " + why));
        gridMessage_->show();
        edit->setFocus();
        return false;
    }
    gridMessage_->hide();
    filling_ = true;
    // Shows the text as the grid now holds it, in case that differs from what was typed; the next
    // commit then finds the two equal.
    edit->setText(QString::fromStdString(grid_->Text(param)));
    filling_ = false;
    ReplotIfShown();
    return true;
}

// Stops at the first refused cell. The cells before it are in the grid already; those after it are
// tried when the commit is called again.
bool CGetParametersDlg::CommitGrid()
{
    for (int cell = 0; cell < kParamsGridCells; ++cell)
        if (!CommitGridCell(cell))
            return false;
    return true;
}

void CGetParametersDlg::CommitModelEdits()
{
    // modelChosen_ lets a model through that has no edits: one that the user named and that
    // nothing defines is still to be written, with the defaults of its type.
    if (!grid_->Loaded() || grid_->Name().empty() || !(grid_->Edited() || modelChosen_))
        return;
    std::string why;
    if (grid_->WriteBack(params_->Document(), params_->Section(), &why)) {
        wrote_ = true;
        modelChosen_ = false;
        gridMessage_->hide();
        source_->setText(QString::fromStdString(grid_->SourceLine(params_->Document(), params_->Section())));
    } else {
        WaitDialog(nullptr, 0, "sF", 'E', "%s", why.c_str());
    }
}

void CGetParametersDlg::OnModelSelChange()
{
    const int row = params_->ModelAttrIndex();
    QListWidgetItem* item = models_->currentItem();
    // A click counts while the model attribute is the one selected in the attribute list, as the
    // value field shows that attribute and is loaded anew below. The list of models is disabled on
    // other rows, but it can also change its row by program.
    if (row < 0 || !item || SelectedRow() != row)
        return;
    // A binned model's row names its set: the name before the first '.'.
    const std::string name = item->text().toStdString().substr(0, 49);
    // "NCH.3" gives "NCH". A name without a dot is taken whole, because find then returns npos and
    // substr runs to the end.
    const std::string chosen = name.substr(0, name.find('.'));
    const CCirAttrValue* attr = params_->Listed(row);
    if (!attr || attr->value == chosen)
        return;
    params_->ApplyValue(row, chosen);
    LoadModel(true);
    FillAttrList(true);
    ShowSelectedAttr();
    ReplotIfShown();
}

void CGetParametersDlg::OnNewModel()
{
    const int row = params_->ModelAttrIndex();
    if (row < 0 || SelectedRow() != row)
        return;
    // The new name goes the way of a typed one: CommitValue applies it and loads the model as
    // named by the user, so that OK writes it even if no parameter is changed.
    value_->setEditText(QString::fromStdString(NewModelName(params_->Document(), params_->Section(), params_->ModelType())));
    CommitValue();
    value_->setFocus();
    value_->lineEdit()->selectAll();
}

void CGetParametersDlg::OnLevelMenu()
{
    if (grid_->LevelIndex() != 0 || GridParam(0) != 0)
        return;
    const int pins = params_->Part().compDef ? params_->Part().compDef->GetTotalPinCount() : 0;
    // popup returns at once, so the menu has to live on after this method. The one from the last
    // time is removed here, before the next is made under the same name.
    delete findChild<QMenu*>("levelMenu");
    auto* menu = new QMenu(this);
    menu->setObjectName("levelMenu");
    int command = kParamsFirstLevelCommand;
    for (const CLevelEntry& entry : LevelMenuEntries(params_->ModelType(), pins)) {
        QAction* action = menu->addAction(QString::fromStdString(entry.text));
        action->setData(command++);
        const int level = entry.level;
        connect(action, &QAction::triggered, this, [this, level] {
            // Goes the same way as a LEVEL typed into the cell, with the refusal and the question
            // that CommitGridCell has for a level of another type.
            gridEdits_[0]->setText(QString::number(level));
            CommitGridCell(0);
        });
    }
    menu->popup(levelButton_->mapToGlobal(levelButton_->rect().bottomLeft()));
}

void CGetParametersDlg::OnFindParam()
{
    if (!grid_->Loaded())
        return;
    CFindModelParameterDlg find(this, grid_->Type());
    if (find.DoModal() != kIdOk || find.Result() < 0)
        return;
    // The parameter found may be scrolled away or hidden as a binning parameter; ShowParamInGrid
    // brings it into view first and says which cell to select.
    const int cell = ShowParamInGrid(grid_->ParamName(find.Result()));
    if (cell < 0)
        return;
    gridEdits_[cell]->setFocus();
    gridEdits_[cell]->selectAll();
}

void CGetParametersDlg::UpdateModelControls()
{
    // The model list and "New" change the model attribute, so they are enabled while that
    // attribute is the selected row. This has to run after each change of the selection and each
    // load of a model.
    const bool modelRow = params_->ModelAttrIndex() >= 0 && SelectedRow() == params_->ModelAttrIndex();
    models_->setEnabled(modelRow);
    newModel_->setEnabled(modelRow);
    // A protected model cannot be edited.
    const bool editable = grid_->Loaded() && !grid_->Protected();
    levelButton_->setEnabled(editable);
    findParam_->setEnabled(editable);
    gridScroll_->setEnabled(editable);
    for (QRadioButton* radio : formRadios_)
        radio->setEnabled(editable);
    // The edits of the parameters of the form not chosen are disabled.
    for (int cell = 0; cell < kParamsGridCells; ++cell) {
        gridLabels_[cell]->setEnabled(editable);
        gridEdits_[cell]->setEnabled(editable && GridParam(cell) >= 0 && grid_->InForm(GridParam(cell)));
    }
}

// ---- source pages ----

void CGetParametersDlg::LabelSourcePage(int page)
{
    const bool current = params_->CurrentSource();
    for (int p = 0; p < kSourceParamLimit; ++p)
        if (QLabel* label = pages_[page].labels[p])
            label->setText(QString::fromStdString(SourceFieldLabel(page, p, current)));
    // The preset row is shared by all pages, so it changes just for the page on top. For other
    // pages the labels alone are set.
    if (page != tabs_->currentIndex())
        return;
    for (int button = 1; button < kSourcePresetCount; ++button) {
        auto* preset = presets_->findChild<QPushButton*>(ParamIdName(kParamsFirstPreset + button));
        const CSourcePreset& entry = SourcePreset(current, page, button);
        preset->setText(QString::fromStdString(entry.name));
        preset->setVisible(!entry.name.empty());
    }
    presets_->findChild<QPushButton*>(ParamIdName(kParamsFirstPreset))->setVisible(page != kPageDefine);
    presets_->findChild<QPushButton*>(ParamIdName(kParamsDefaultSettings))->setEnabled(page != kPageNone);
    // The Define page keeps no buttons.
    presets_->findChild<QPushButton*>(ParamIdName(kParamsSaveSettings))->setEnabled(page != kPageNone && page != kPageDefine);
}

// Loads all pages from the part's value: the page that the value belongs to gets its fields, and
// the others get their defaults. That page is brought to the top, and the mark for user edits is
// cleared.
void CGetParametersDlg::ValueToPages()
{
    const CSourceFields fields = params_->SourceFields();
    filling_ = true;
    for (int page = 0; page < kSourcePageCount; ++page) {
        const CSourceFields shown = page == fields.page ? fields : DefaultSourceFields(page);
        CSourcePageControls& controls = pages_[page];
        // The Define page has none of these three fields. They are made together, so one test
        // stands for all.
        if (controls.dc) {
            controls.dc->setText(QString::fromStdString(shown.dc));
            controls.acMagnitude->setText(QString::fromStdString(shown.acMagnitude));
            controls.acPhase->setText(QString::fromStdString(shown.acPhase));
        }
        for (int p = 0; p < kSourceParamLimit; ++p)
            if (controls.params[p])
                controls.params[p]->setText(QString::fromStdString(shown.params[p]));
        if (controls.table)
            controls.table->setPlainText(QString::fromStdString(shown.table));
    }
    // Emits currentChanged when the page differs. With filling_ on, OnTabChange returns, and the
    // value just loaded is not written back from the pages.
    tabs_->setCurrentIndex(fields.page);
    shownTab_ = fields.page;
    LabelSourcePage(fields.page);
    pageEdited_ = false;
    filling_ = false;
}

void CGetParametersDlg::PagesToValue(int page)
{
    if (page < 0 || filling_)
        return;
    const CSourcePageControls& controls = pages_[page];
    // Starting from the defaults gives a proper value to fields that the page has no control for.
    CSourceFields fields = DefaultSourceFields(page);
    if (controls.dc) {
        fields.dc = controls.dc->text().trimmed().toStdString();
        fields.acMagnitude = controls.acMagnitude->text().trimmed().toStdString();
        fields.acPhase = controls.acPhase->text().trimmed().toStdString();
    }
    for (int p = 0; p < kSourceParamLimit; ++p)
        if (controls.params[p])
            fields.params[p] = controls.params[p]->text().trimmed().toStdString();
    if (controls.table)
        fields.table = controls.table->toPlainText().trimmed().toStdString();
    params_->SetSourceFields(fields);
    pageEdited_ = false;
    FillAttrList(true);
    ShowSelectedAttr();
    ReplotIfShown();
}

// When this signal comes, tabs_ is already on the new page; shownTab_ still knows the one that was
// left. That page is written first, then the value kept for the new page is brought back if there
// is one, and last the new page is written, so that the part's value is of its kind.
void CGetParametersDlg::OnTabChange(int page)
{
    if (filling_)
        return;
    PagesToValue(shownTab_);
    shownTab_ = page;
    const std::string saved = params_->SavedPageValue(page);
    const CCirAttrValue* value = params_->Listed(params_->ListedIndexOf(kAttrValue));
    // The two values are compared without regard to case, so a value that is already in place does
    // not load the pages again.
    if (!saved.empty() && value && QString::fromStdString(saved).compare(QString::fromStdString(value->value),
                                                                         Qt::CaseInsensitive) != 0) {
        params_->ApplyValue(params_->ListedIndexOf(kAttrValue), saved);
        ValueToPages();
    }
    PagesToValue(page);
    LabelSourcePage(page);
}

void CGetParametersDlg::OnPreset(int button)
{
    if (params_->Kind() == kParamKindStim) {
        OnStimPreset(button);
        return;
    }
    const int page = tabs_->currentIndex();
    const CSourcePreset& preset = SourcePreset(params_->CurrentSource(), page, button);
    const int index = params_->ListedIndexOf(kAttrValue);
    if (preset.text.empty() || index < 0)
        return;
    // The preset is applied, then loaded into the pages, then written back from the page, which
    // also refreshes the list and the plot. The current page is asked for again because loading
    // the value may have moved to another one.
    params_->ApplyValue(index, preset.text);
    ValueToPages();
    PagesToValue(tabs_->currentIndex());
}

void CGetParametersDlg::OnSaveStimSettings()
{
    // The stimulus's lines as a text page holds them ("+" lines), whichever way the part keeps it.
    const std::string text = subcktText_->toPlainText().toStdString();
    std::string body = StimDefineBody(text);
    if (!stimContinued_)
        body = WithContinuation(body);
    const CCirRecord& copy = params_->Copy();
    CAttSaveStimSettingsDlg save(this, copy.GetAttrValue(CirAttr(kStimCommand)), body,
                                 copy.GetAttrValue(CirAttr(kStimFormat)), StimWidth());
    if (save.DoModal() == kIdOk)
        LabelStimButtons();
}

void CGetParametersDlg::OnSaveSettings()
{
    if (params_->Kind() == kParamKindStim) {
        OnSaveStimSettings();
        return;
    }
    const int page = tabs_->currentIndex();
    if (page == kPageNone || page == kPageDefine)
        return;
    // What is being typed on the page belongs to the text saved.
    if (pageEdited_)
        PagesToValue(page);
    const CCirAttrValue* value = params_->Listed(params_->ListedIndexOf(kAttrValue));
    CAttSaveSettingsDlg save(this, params_->CurrentSource(), page, value ? value->value : std::string());
    if (save.DoModal() == kIdOk)
        LabelSourcePage(page);
}

// ---- the characteristic plot ----

void CGetParametersDlg::FillPlotChoices()
{
    const int previous = plotChoices_->currentIndex();
    const QString previousText = plotChoices_->currentText();
    plotChoices_->clear();
    // No test circuit runs while an analysis of a circuit is open (other than the plot's own).
    const CCTDoc* running = WorkspaceState().runningCircuit;
    if (!running || (plot_ && running == plot_->TestCircuit()))
        for (const std::string& choice : CharacteristicPlotChoices(params_->Kind()))
            plotChoices_->addItem(QString::fromStdString(choice));
    // A step to a part of the same kind keeps the plot chosen.
    const int kept = plotChoices_->findText(previousText);
    // previous is below 0 when nothing was chosen before. In that case, and when the new kind does
    // not offer the old plot, the first choice is taken.
    plotChoices_->setCurrentIndex(kept >= 0 && previous >= 0 ? kept : 0);
    const bool any = plotChoices_->count() > 0;
    plotChoices_->setEnabled(any);
    plotButton_->setEnabled(any);
}

// Gathers the input of the characteristic plot from the working copy, the grid and the text area,
// and not from the part in the circuit. The plot therefore follows edits before OK, while the time
// range, step and operating point come from the document.
CCharacteristicPart CGetParametersDlg::CharacteristicPart() const
{
    CCharacteristicPart part;
    const CCirRecord& copy = params_->Copy();
    part.kind = params_->Kind();
    part.name = copy.GetAttrValue(CirAttr(kAttrPart));
    constexpr int kLaplaceAttr = 24;   // LAPLACE
    // Picks the attribute that holds the main value of the kind: kinds 31 to 34 use LAPLACE, and a
    // kind not named here uses kAttrValue.
    const int valueAttr = part.kind == kParamKindResistor   ? kAttrResistance
                          : part.kind == kParamKindInductor  ? kAttrInductance
                          : part.kind == kParamKindCapacitor ? kAttrCapacitance
                          : part.kind >= 31 && part.kind <= 34 ? kLaplaceAttr
                                                             : kAttrValue;
    part.value = copy.GetAttrValue(CirAttr(valueAttr));
    part.defines = SectionDefineLines(params_->Document(), params_->Section());
    part.timeRange = TransientTimeRange(params_->Document());
    part.timeStep = TransientTimeStep(params_->Document());
    part.operatingPoint = TransientOperatingPoint(params_->Document());
    part.pinCount = copy.compDef ? static_cast<int>(copy.compDef->pins.size()) : 0;
    // A stimulus's .define as the text area holds it, edits included.
    if (part.kind == kParamKindStim && subcktText_) {
        std::string text = subcktText_->toPlainText().toStdString();
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        // A text that gives no stimulus name is left out; the part's attributes, COMMAND among
        // them, are passed on below in any case.
        if (!StimDefineName(text).empty())
            part.stimulusDefine = text;
    }
    for (const CCirAttrValue& attr : copy.attributes)
        part.attributes.emplace_back(attr.Name(), attr.value);
    part.folder = std::filesystem::path(params_->Document().path).parent_path().string();
    const CCirAttrValue* model = params_->Listed(params_->ModelAttrIndex());
    part.modelName = model ? model->value : std::string();
    // The model as the grid holds it now, edits included.
    if (grid_->Loaded() && !part.modelName.empty()) {
        // The grid's name takes the place of the attribute's: for a binned set it is the bin
        // shown, and the statement and parameters that follow belong to that bin.
        part.modelName = grid_->Name();
        part.modelText = grid_->Statement();
        for (int param = 0; param < grid_->ParamCount(); ++param)
            part.modelParams.emplace_back(grid_->ParamName(param), grid_->Text(param));
    }
    return part;
}

void CGetParametersDlg::OnPlotButton()
{
    // The pane is made at the first press and kept; later presses show it again and replot. Its
    // controls are new to the dialog, so they have to be put under the help watcher too.
    if (!plot_) {
        plot_ = new CAttPlotFrameDlg(this);
        // Above the help bar, which stays at the foot.
        auto* column = static_cast<QVBoxLayout*>(layout());
        // Inserting at the bar's own index puts the pane before it; without a bar, -1 appends the
        // pane at the end. The cast holds because the constructor gives the dialog a QVBoxLayout.
        column->insertWidget(helpBar_ ? column->indexOf(helpBar_) : -1, plot_);
        WatchForHelp();
        resize(width(), height() + plot_->minimumHeight());
    }
    plot_->show();
    ReplotIfShown();
}

void CGetParametersDlg::ReplotIfShown()
{
    if (!plot_ || !plot_->isVisible())
        return;
    // Many handlers call this after a change, so a pane that is missing or hidden is passed over.
    // It does not fall behind for good, as OnPlotButton replots after showing it.
    plot_->Replot(CharacteristicPart(), plotChoices_->currentIndex());
}

// ---- applying and stepping ----

void CGetParametersDlg::OnOK()
{
    ApplyAndStep(CPartStep::kNone);
}

// Takes in what is still being typed, field by field, and at the first refusal returns with the
// same part still shown. Then the text definitions, the model and the part itself are written.
// With kNone the dialog closes; with another step the next part is loaded into it.
void CGetParametersDlg::ApplyAndStep(CPartStep step)
{
    // A value being typed is taken first; one the dialog cannot read keeps the dialog open.
    if (!CommitValue())
        return;
    // So is a source field being typed, and a model parameter.
    if (params_->HasSourcePages() && pageEdited_)
        PagesToValue(tabs_->currentIndex());
    if (!CommitGrid())
        return;
    // A part whose kind needs a model keeps the dialog open until it names one.
    if (params_->MissingModelName()) {
        WaitDialog(nullptr, 0, "E", kMsgNoModelName);
        // The model attribute's row is selected and the value field gets the focus, so that the
        // missing name can be typed at once.
        const int row = params_->ListedIndexOf(kAttrModel);
        if (row >= 0)
            list_->setCurrentRow(row);
        value_->setFocus();
        return;
    }
    // A subcircuit text that does not define the subcircuit keeps the dialog open before anything
    // is written.
    if (!CommitSubcktText() || !CommitStimDefine())
        return;
    CommitModelEdits();
    if (params_->Apply())
        wrote_ = true;
    if (step == CPartStep::kNone) {
        CDialog2::OnOK();
        return;
    }
    CCirRecord* next = params_->SteppedPart(step);
    // The part left behind has been applied by now, so the working copy can be handed over to the
    // next one. SetupForPart then loads the controls anew; without it they would still show the
    // old part.
    params_->TakePart(*next);
    SetupForPart();
    value_->setFocus();
}

// Runs the dialog within one attribute change step. Once the step has started, Finish is called
// both after OK and after Cancel, with the outcome, so a return added between the two would leave
// the step open.
int ShowComponentParametersDlg(QWidget* parent, CCTDoc& doc, CCirRecord& part, bool placing)
{
    // A jumper has no parameters dialog; callers see this as a cancel, and no change step is
    // begun.
    if (part.compDef && part.compDef->compKind == kParamKindJumper)
        return kIdCancel;
    CAttributeChangeStep step(doc, placing);
    if (step.Status() != 0)
        return kIdCancel;
    CGetParametersDlg dialog(doc, part, placing, parent);
    const bool ok = dialog.DoModal() == QDialog::Accepted;
    // Asked after Cancel as well: stepping to another part writes the one before it, so a dialog
    // that ends with Cancel may already have changed the circuit, and the step has to know before
    // Finish.
    if (dialog.WroteAPart())
        step.NoteWritten();
    step.Finish(ok);
    return ok ? kIdOk : kIdCancel;
}

int CCirView::EditComponent(CCirRecord& part)
{
    if (!Document())
        return kIdCancel;
    const int result = ShowComponentParametersDlg(this, *Document(), part);
    // Cancel may have put the circuit's snapshot back: the selection lets go of what is gone.
    PruneSelection();
    // Repainted whatever the result, because the circuit may have changed after Cancel as well as
    // after OK.
    viewport()->update();
    return result;
}
