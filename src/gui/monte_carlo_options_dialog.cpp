/*
 * Builds the Monte Carlo options dialog, fills it from the analysis document and writes the edited
 * values back on OK. The constructor only creates and connects the controls; OnInitDialog then
 * loads them, and OnOK compares them with the document before overwriting it, so that the circuit
 * is marked and notified only when something differs. The document's option word holds the
 * distribution code in its low two bits and the On state under kOptionMonteCarlo. The buttons that
 * need other dialogs go through the caller's hooks, and an unset hook makes its button do nothing.
 */
#include "gui/monte_carlo_options_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace monte_carlo_options_dialog {

// The name follows the pattern that Control searches for, so a widget given id 17461 is found as
// "mcopt17461". Returning the widget in its own type lets creation and naming stand in one
// expression.
template <class Widget>
Widget* McNamed(Widget* widget, int id)
{
    widget->setObjectName(QString("mcopt%1").arg(id));
    return widget;
}

QPushButton* McButton(const char* text, int id, QWidget* parent)
{
    auto* button = McNamed(new QPushButton(text, parent), id);
    // Qt makes an auto-default button the default one while it has the focus, so Enter would press
    // it instead of OK.
    button->setAutoDefault(false);
    return button;
}

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

} // namespace monte_carlo_options_dialog

using namespace monte_carlo_options_dialog;

// Both documents are held by reference and must outlive the dialog; the hooks are moved in and
// belong to it.
CMonteCarloOptionsDlg::CMonteCarloOptionsDlg(CCTDoc& circuit, CG2DDoc& analysis, int kind,
                                             CMonteCarloOptionsHooks hooks, QWidget* parent)
    : CDialog2(kMonteCarloOptionsTemplate, DialogPositionPoint("MCOptions"), parent), circuit_(circuit),
      analysis_(analysis), kind_(kind), hooks_(std::move(hooks))
{
    setWindowTitle("Monte Carlo Options");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* distribution = new QGroupBox("Distribution to Use", this);
    auto* distributionColumn = new QVBoxLayout(distribution);
    distribution_[0] = McNamed(new QRadioButton("Gauss", distribution), kMcOptGauss);
    distribution_[1] = McNamed(new QRadioButton("Uniform", distribution), kMcOptUniform);
    distribution_[2] = McNamed(new QRadioButton("Worst Case", distribution), kMcOptWorstCase);
    auto* distributionGroup = new QButtonGroup(this);
    for (QRadioButton* radio : distribution_) {
        distributionGroup->addButton(radio);
        distributionColumn->addWidget(radio);
    }
    top->addWidget(distribution);

    auto* status = new QGroupBox("Status", this);
    auto* statusColumn = new QVBoxLayout(status);
    // On and Off need no button group: radio buttons with the same parent exclude each other.
    on_ = McNamed(new QRadioButton("On", status), kMcOptOn);
    off_ = McNamed(new QRadioButton("Off", status), kMcOptOff);
    statusColumn->addWidget(on_);
    statusColumn->addWidget(off_);
    statusColumn->addStretch(1);
    top->addWidget(status);
    layout->addLayout(top);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Number of Runs", this), 0, 0);
    runs_ = McNamed(new QLineEdit(this), kMcOptRuns);
    fields->addWidget(runs_, 0, 1, 1, 2);
    fields->addWidget(new QLabel("Report When", this), 1, 0);
    reportWhen_ = McNamed(new QLineEdit(this), kMcOptReportWhen);
    reportWhen_->setMinimumWidth(260);
    fields->addWidget(reportWhen_, 1, 1);
    QPushButton* get = McButton("Get...", kMcOptGet, this);
    fields->addWidget(get, 1, 2);
    fields->addWidget(new QLabel("Seed", this), 2, 0);
    seed_ = McNamed(new QLineEdit(this), kMcOptSeed);
    fields->addWidget(seed_, 2, 1);
    QPushButton* getLast = McButton("Get Last", kMcOptGetLast, this);
    fields->addWidget(getLast, 2, 2);
    layout->addLayout(fields);

    zeroTolerance_ = McNamed(new QCheckBox("Show Zero Tolerance Curve", this), kMcOptZeroTolerance);
    outliers_ = McNamed(new QCheckBox("Eliminate Outliers", this), kMcOptEliminateOutliers);
    layout->addWidget(zeroTolerance_);
    layout->addWidget(outliers_);

    auto* bottom = new QHBoxLayout;
    QPushButton* tolerance = McButton("Tolerance...", kMcOptTolerance, this);
    bottom->addWidget(tolerance);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = McNamed(buttons->addButton("&OK", QDialogButtonBox::AcceptRole), 1);
    McNamed(buttons->addButton("&Cancel", QDialogButtonBox::RejectRole), 2);
    McNamed(buttons->addButton("&Help...", QDialogButtonBox::HelpRole), 9);
    ok->setDefault(true);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMonteCarloOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMonteCarloOptionsDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OnHelp(); });

    // buttonClicked comes from user clicks and not from setChecked, which is why OnInitDialog
    // calls UpdateOutliers itself.
    connect(distributionGroup, &QButtonGroup::buttonClicked, this, [this] { UpdateOutliers(); });
    connect(get, &QPushButton::clicked, this, [this] {
        if (!hooks_.performanceFunction)
            return;
        // The selected part of the condition is handed over, and insert then replaces that
        // selection or, with nothing selected, adds the result at the cursor. An empty result
        // leaves the condition as it was.
        const std::string text = hooks_.performanceFunction(reportWhen_->selectedText().toStdString());
        if (!text.empty())
            reportWhen_->insert(QString::fromStdString(text));
        reportWhen_->setFocus();
    });
    // Only the edit changes here; the document takes the seed in OnOK, so Cancel drops it.
    connect(getLast, &QPushButton::clicked, this,
            [this] { seed_->setText(QString::number(analysis_.monteCarlo.lastSeed)); });
    connect(tolerance, &QPushButton::clicked, this, [this] {
        if (hooks_.tolerances)
            hooks_.tolerances();
    });
}

void CMonteCarloOptionsDlg::OnInitDialog()
{
    runs_->setText(QString::fromStdString(analysis_.monteCarloRuns));
    zeroTolerance_->setChecked(analysis_.monteCarloFromSecondCase);
    outliers_->setChecked(analysis_.monteCarloEliminateOutliers);
    seed_->setText(QString::fromStdString(analysis_.monteCarloSeed));
    reportWhen_->setText(QString::fromStdString(analysis_.monteCarloReportWhen));
    // Codes 1 to 3 select entries 0 to 2, so code 2 checks distribution_[1], Uniform. Code 0
    // checks none of them, and OnOK writes 0 back if that stays so.
    const uint32_t code = analysis_.optionBits & 3u;
    if (code >= 1)
        distribution_[code - 1]->setChecked(true);
    ((analysis_.optionBits & kOptionMonteCarlo) ? on_ : off_)->setChecked(true);
    UpdateOutliers();
    CDialog2::OnInitDialog();
}

// Disabling leaves the check mark in place, so OnOK still stores it under Uniform or Worst Case,
// and it shows again unchanged when Gauss is chosen.
void CMonteCarloOptionsDlg::UpdateOutliers()
{
    outliers_->setEnabled(distribution_[0]->isChecked());
}

void CMonteCarloOptionsDlg::OnOK()
{
    const std::string runs = Trimmed(runs_->text());
    // Must be read before optionBits is overwritten below, because a switch between On and Off
    // restarts the accumulated runs.
    const bool wasOn = (analysis_.optionBits & kOptionMonteCarlo) != 0;
    uint32_t bits = 0;
    for (uint32_t code = 1; code <= 3; ++code)
        if (distribution_[code - 1]->isChecked())
            bits = code;
    if (on_->isChecked())
        bits |= kOptionMonteCarlo;
    // Has to be worked out before the fields are stored, since afterwards nothing would differ.
    // The run count is compared trimmed, so blanks typed around a stored "100" are no change; the
    // seed and the condition are compared exactly as typed.
    const bool changed = runs != analysis_.monteCarloRuns || bits != analysis_.optionBits ||
                         zeroTolerance_->isChecked() != analysis_.monteCarloFromSecondCase ||
                         outliers_->isChecked() != analysis_.monteCarloEliminateOutliers ||
                         seed_->text().toStdString() != analysis_.monteCarloSeed ||
                         reportWhen_->text().toStdString() != analysis_.monteCarloReportWhen;
    // This also compares with the old run count and so must precede the store. A new seed,
    // distribution or condition alone keeps the accumulated runs.
    if (runs != analysis_.monteCarloRuns || wasOn != on_->isChecked())
        analysis_.accumulatedRuns = 0;
    analysis_.monteCarloRuns = runs;
    analysis_.monteCarloFromSecondCase = zeroTolerance_->isChecked();
    analysis_.monteCarloEliminateOutliers = outliers_->isChecked();
    analysis_.monteCarloReportWhen = reportWhen_->text().toStdString();
    analysis_.monteCarloSeed = seed_->text().toStdString();
    analysis_.optionBits = bits;
    if (changed) {
        analysis_.monteCarloAnalysis = kind_;
        // A text circuit keeps the options in its .MC statement, which its next run reads.
        if (circuit_.documentKind == kDocText)
            circuit_.WriteChangedLimitsText();
        // The analysis document already holds the new options here, so code that reacts to these
        // calls reads the new values.
        circuit_.MarkChanged();
        circuit_.NotifyChanged();
        circuit_.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    }
    CDialog2::OnOK();
}

int DoMonteCarloOptionsDialog(CCTDoc& circuit, CG2DDoc& analysis, int kind, CMonteCarloOptionsHooks hooks,
                              QWidget* parent)
{
    // The dialog lives on the stack for the length of the modal call, so its references to the
    // documents last no longer than this function.
    CMonteCarloOptionsDlg dialog(circuit, analysis, kind, std::move(hooks), parent);
    return dialog.DoModal();
}
