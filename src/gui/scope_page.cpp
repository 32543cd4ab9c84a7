/*
 * Builds the page from two small tables and keeps its check boxes and mode buttons in step with a
 * working copy of the options. OnInitDialog loads that copy, and a second one for Cancel, from the
 * document or from the program-wide defaults; ShowOptions writes the working copy to the controls
 * and ReadControls reads it back. A click goes through OnOptionCommand, which reads the controls,
 * applies the exclusion rule and shows the options again when the rule returns true. OnOK and
 * OnCancel store the working or the opening copy where it came from.
 */
#include "gui/scope_page.h"

#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace scope_page {

// Indexed by option number, so a text has to stand at the place its option constant gives.
const char* const kOptionTexts[kScopeOptionCount] = {
    "Data Points",  "Tokens",        "Ruler",        "Plus Mark",          "Horizontal Axis Grids",
    "Vertical Axis Grids", "Minor Log Grids", "Minor Log Grids 2 5", "Label All Minor Grids", "Baseline",
    "Margin Line",  "Margin Arrow",  "Margin Text",  "Nyquist Text",       "Horizontal Cursor",
    "Cursor",       "Intercept",     "Cursor: Branch Info", "Mouse",       "Keep Cursors on Same Branch",
    "Align Cursors"};

// The groups of the page and the options each shows, in order.
struct CGroup {
    const char* caption;
    std::array<int, 10> options;
    int count;
    int row, column, rowSpan;
};
// An option left out of these groups would get no check box, and ShowOptions and ReadControls go
// through all entries of checks_ without a null test. The counts 10 + 4 + 4 + 3 cover the 21 texts
// above.
const CGroup kGroups[] = {
    {"View", {kScopeDataPoints, kScopeTokens, kScopeRuler, kScopePlusMark, kScopeHorizontalGrids, kScopeVerticalGrids,
              kScopeMinorLogGrids, kScopeMinorLogGrids25, kScopeLabelMinorGrids, kScopeBaseline}, 10, 0, 0, 2},
    {"Stability", {kScopeMarginLine, kScopeMarginArrow, kScopeMarginText, kScopeNyquistText}, 4, 2, 0, 1},
    {"Tracker", {kScopeTrackerCursor, kScopeTrackerIntercept, kScopeTrackerBranchInfo, kScopeTrackerMouse}, 4, 0, 1, 1},
    {"Cursors", {kScopeHorizontalCursor, kScopeSameBranch, kScopeAlignCursors}, 3, 1, 1, 1}};

struct CMode {
    int id;
    const char* text;
};
const CMode kModes[] = {{kSelectMouseMode, "Select"}, {17576, "Scale"}, {kCursorMouseMode, "Cursor"},
                        {kScopeEndCurrent, "Current"}};

} // namespace scope_page

CG2DScopePage::CG2DScopePage(CG2DDoc* document, int analysisKind)
    : CPropertyPage2(kScopePageTemplate, "Scope"), document_(document), analysisKind_(analysisKind)
{
    using namespace scope_page;
    setStatusTip(document ? "Sets what the window shows of its plots and cursors."
                          : "Sets what new analysis windows show of their plots and cursors.");
    auto* layout = new QGridLayout(this);
    for (const CGroup& group : kGroups) {
        auto* box = new QGroupBox(group.caption, this);
        auto* boxLayout = new QVBoxLayout(box);
        for (int i = 0; i < group.count; ++i) {
            const int option = group.options[static_cast<size_t>(i)];
            auto* check = new QCheckBox(kOptionTexts[option], box);
            const int command = kScopeOptionCommands[option];
            check->setObjectName(QString::number(command));
            boxLayout->addWidget(check);
            checks_[static_cast<size_t>(option)] = check;
            // clicked is sent for a user's click but not for setChecked, so ShowOptions can set
            // the boxes without coming back into OnOptionCommand.
            connect(check, &QCheckBox::clicked, this, [this, command] { OnOptionCommand(command); });
        }
        layout->addWidget(box, group.row, group.column, group.rowSpan, 1);
    }
    auto* modeBox = new QGroupBox("Mode at End of Simulation", this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modes_ = new QButtonGroup(this);
    for (const CMode& mode : kModes) {
        auto* radio = new QRadioButton(mode.text, modeBox);
        radio->setObjectName(QString::number(mode.id));
        modes_->addButton(radio, mode.id);
        modeLayout->addWidget(radio);
    }
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { OnOptionCommand(id); });
    layout->addWidget(modeBox, 2, 1);
    auto* buttons = new QHBoxLayout;
    default_ = new QPushButton("Default", this);
    default_->setObjectName(QString::number(kScopeDefaultButton));
    default_->setStatusTip(document ? "Loads the default settings of new analysis windows."
                                    : "This restores the internal default settings.");
    setDefault_ = new QPushButton("Set Default", this);
    setDefault_->setObjectName(QString::number(kScopeSetDefaultButton));
    setDefault_->setStatusTip("Makes these settings the default of new analysis windows.");
    buttons->addWidget(default_);
    buttons->addWidget(setDefault_);
    buttons->addStretch();
    layout->addLayout(buttons, 3, 0, 1, 2);
    // The empty row below the buttons takes the spare height, so the groups stay together at the
    // top.
    layout->setRowStretch(4, 1);
    connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(setDefault_, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

QCheckBox* CG2DScopePage::Check(int command) const
{
    const int option = ScopeOptionOfCommand(command);
    return option < 0 ? nullptr : checks_[static_cast<size_t>(option)];
}

QPushButton* CG2DScopePage::Button(int id) const
{
    return id == kScopeDefaultButton ? default_ : id == kScopeSetDefaultButton ? setDefault_ : nullptr;
}

bool CG2DScopePage::MarginsAllowed() const
{
    return !document_ || analysisKind_ == 5;
}

void CG2DScopePage::OnInitDialog()
{
    setDefault_->setVisible(document_ != nullptr);
    // Both copies start equal; clicks and the buttons change working_, while opened_ keeps the
    // state that OnCancel stores.
    opened_ = working_ = document_ ? ScopeOptionsOf(*document_) : DefaultScopeOptions();
    for (int option = kScopeMarginLine; option <= kScopeNyquistText; ++option)
        checks_[static_cast<size_t>(option)]->setEnabled(MarginsAllowed());
    ShowOptions();
}

void CG2DScopePage::ShowOptions()
{
    for (int option = 0; option < kScopeOptionCount; ++option)
        checks_[static_cast<size_t>(option)]->setChecked(working_.flags[static_cast<size_t>(option)] != 0);
    // A negative endMode is shown as the "Current" button, and ReadControls turns that button back
    // into -1. An id without a button leaves the choice as it is.
    const int mode = working_.endMode < 0 ? kScopeEndCurrent : working_.endMode;
    if (QAbstractButton* radio = modes_->button(mode))
        radio->setChecked(true);
}

void CG2DScopePage::ReadControls()
{
    for (int option = 0; option < kScopeOptionCount; ++option)
        working_.flags[static_cast<size_t>(option)] = checks_[static_cast<size_t>(option)]->isChecked() ? 1 : 0;
    const int mode = modes_->checkedId();
    working_.endMode = mode == kScopeEndCurrent || mode < 0 ? -1 : mode;
}

void CG2DScopePage::OnOptionCommand(int command)
{
    ReadControls();
    // The rule works on working_ and may change options other than the one clicked, so the boxes
    // have to be shown again to match it.
    if (ApplyViewOptionRule(working_, command))
        ShowOptions();
    SetModified(true);
}

void CG2DScopePage::OnOK()
{
    // The boxes exist from the constructor on but get their values in OnInitDialog; reading them
    // earlier would store them as unchecked.
    if (!IsInitialized())
        return;
    ReadControls();
    if (document_)
        StoreScopeOptions(*document_, working_);
    else
        SetDefaultScopeOptions(working_);
}

void CG2DScopePage::OnCancel()
{
    // Without a document, OnDefault has already written to the program-wide defaults, so putting
    // opened_ back is what undoes it.
    if (document_)
        StoreScopeOptions(*document_, opened_);
    else
        SetDefaultScopeOptions(opened_);
}

void CG2DScopePage::OnDefault()
{
    // On a document the defaults go into the working copy and reach the document with OnOK.
    // Without one the built-in settings become the program-wide defaults at once.
    if (document_) {
        working_ = DefaultScopeOptions();
        // The margin displays belong to the stability analysis.
        if (!MarginsAllowed())
            for (int option = kScopeMarginLine; option <= kScopeNyquistText; ++option)
                working_.flags[static_cast<size_t>(option)] = 0;
    } else {
        working_ = BuiltInScopeOptions();
        SetDefaultScopeOptions(working_);
    }
    ShowOptions();
    SetModified(true);
}

void CG2DScopePage::OnSetDefault()
{
    // This writes the defaults for new windows; the document itself gets the settings in OnOK.
    ReadControls();
    SetDefaultScopeOptions(working_);
}
