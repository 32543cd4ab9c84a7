/*
 * Runs a modal dialog whose field texts go to the transfer function measurement and whose results
 * come back into read-only fields. DoTransferFunctionDialog builds a new dialog on each pass of
 * its loop and carries the field texts over when a failed Calculate ended the last one. Both
 * Calculate and the Place Text box go through WriteReport, which stores the choices, measures,
 * shows the results and updates the banner. The settings live in the circuit, not in the dialog: a
 * method reads them, changes its part and stores the whole record, so it must read them afresh
 * after another method has stored.
 */
#include "gui/transfer_function_dialog.h"

#include "analysis/transfer_function_runs.h"
#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "support/doc_change.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace transfer_function_dialog {

// Limits what can be typed as the output expression, and cuts the text again before it is
// measured.
constexpr int kExpressionLength = 99;

// Gives the widget the name that Control() searches for, so id 17231 becomes "tf17231". The
// pointer comes back with its own type, so a widget can be created, named and assigned in one
// expression.
template <class Widget>
Widget* TfNamed(Widget* widget, int id)
{
    widget->setObjectName(QString("tf%1").arg(id));
    return widget;
}

QPushButton* TfButton(const char* text, int id, QWidget* parent)
{
    auto* button = TfNamed(new QPushButton(text, parent), id);
    // Push buttons in a QDialog are auto-default, so Enter on a focused Close or Help would press
    // that button. With this off, Enter stays with Calculate, which the constructor makes the
    // default.
    button->setAutoDefault(false);
    return button;
}

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

QString Text(const std::string& text) { return QString::fromStdString(text); }

} // namespace transfer_function_dialog

using namespace transfer_function_dialog;

CTransferFunctionDlg::CTransferFunctionDlg(CCTDoc& circuit, std::function<void()> showModePrompt, QWidget* parent,
                                           const CTransferFunctionShown* shown)
    : CDialog2(kTransferFunctionTemplate, DialogPositionPoint("TF"), parent), circuit_(circuit),
      showModePrompt_(std::move(showModePrompt)), shown_(shown)
{
    setWindowTitle("Transfer Function");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    output_ = TfNamed(new QComboBox(this), kTfOutput);
    output_->setEditable(true);
    // Without this, Enter would add the typed text to the list, which is meant to show just the
    // stored history that FillHistory loads.
    output_->setInsertPolicy(QComboBox::NoInsert);
    output_->lineEdit()->setMaxLength(kExpressionLength);
    output_->setMinimumWidth(220);
    input_ = TfNamed(new QComboBox(this), kTfInput);
    input_->setEditable(true);
    input_->setInsertPolicy(QComboBox::NoInsert);
    const auto readOnly = [this](int id) {
        auto* edit = TfNamed(new QLineEdit(this), id);
        edit->setReadOnly(true);
        return edit;
    };
    transferFunction_ = readOnly(kTfTransferFunction);
    inputImpedance_ = readOnly(kTfInputImpedance);
    outputImpedance_ = readOnly(kTfOutputImpedance);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Output Expression", output_},
        {"Input Source Name", input_},
        {"Transfer Function", transferFunction_},
        {"Input Impedance", inputImpedance_},
        {"Output Impedance", outputImpedance_},
    };
    int row = 0;
    for (const auto& [label, control] : rows) {
        auto* text = new QLabel(label, this);
        text->setBuddy(control);
        grid->addWidget(text, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    layout->addLayout(grid);
    placeText_ = TfNamed(new QCheckBox("Place Text", this), kTfPlaceText);
    layout->addWidget(placeText_);
    auto* buttons = new QHBoxLayout;
    QPushButton* calculate = TfButton("Calculate", kTfCalculate, this);
    calculate->setDefault(true);
    QPushButton* close = TfButton("&Close", kTfClose, this);
    QPushButton* help = TfButton("&Help...", kTfHelp, this);
    buttons->addWidget(calculate);
    buttons->addWidget(close);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(calculate, &QPushButton::clicked, this, [this] { Calculate(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    // clicked is sent for the user's action but not for setChecked, so restoring the box in
    // OnInitDialog starts no measurement.
    connect(placeText_, &QCheckBox::clicked, this, [this] { PlaceTextClicked(); });
}

bool CTransferFunctionDlg::IsTextCircuit() const
{
    return circuit_.documentKind == kDocText;
}

void CTransferFunctionDlg::OnInitDialog()
{
    CDialog2::OnInitDialog();
    std::string error;
    const std::vector<std::string> sources = TransferFunctionSources(circuit_, &error);
    for (const std::string& name : sources)
        input_->addItem(Text(name));
    if (!error.empty())
        transferFunction_->setText(Text(error));
    FillHistory();
    const CTransferFunctionSettings settings = ReadTransferFunctionSettings(circuit_);
    // The stored source wins even when it is not among the listed ones; without one the first
    // listed source is offered.
    if (!settings.input.empty())
        input_->setEditText(Text(settings.input));
    else if (!sources.empty())
        input_->setEditText(Text(sources.front()));
    // A text circuit has no page for a banner. Clearing the box also makes WriteReport store the
    // choice as off.
    if (IsTextCircuit()) {
        placeText_->setEnabled(false);
        placeText_->setChecked(false);
    } else {
        placeText_->setChecked(settings.placeText);
    }
    // Opened again after a failed Calculate: its expression, its source and what it showed.
    if (shown_) {
        // This comes after the defaults above, so the kept texts replace the stored source, the
        // history entry and an error from listing the sources.
        output_->setEditText(shown_->output);
        input_->setEditText(shown_->input);
        transferFunction_->setText(shown_->transferFunction);
        inputImpedance_->setText(shown_->inputImpedance);
        outputImpedance_->setText(shown_->outputImpedance);
    }
    showModePrompt_();
}

CTransferFunctionShown CTransferFunctionDlg::Shown() const
{
    return {output_->currentText(), input_->currentText(), transferFunction_->text(), inputImpedance_->text(),
            outputImpedance_->text()};
}

void CTransferFunctionDlg::FillHistory()
{
    // Clearing and refilling the list also changes the edit text, so the typed text is taken first
    // and put back at the end. If it was empty, the first history entry takes its place.
    const QString now = output_->currentText();
    const CTransferFunctionSettings settings = ReadTransferFunctionSettings(circuit_);
    output_->clear();
    for (const std::string& entry : settings.history)
        output_->addItem(Text(entry));
    output_->setEditText(now.isEmpty() && !settings.history.empty() ? Text(settings.history.front()) : now);
}

void CTransferFunctionDlg::Calculate()
{
    // A failure leaves before the history is touched, so an expression that could not be measured
    // is not remembered.
    if (!WriteReport(false)) {
        EndDialog(kTfReopen);
        return;
    }
    // Read again because WriteReport has just stored the source and the Place Text choice; an
    // older copy would overwrite them.
    CTransferFunctionSettings settings = ReadTransferFunctionSettings(circuit_);
    AddTransferFunctionHistory(settings, Trimmed(output_->currentText()));
    StoreTransferFunctionSettings(circuit_, settings);
    FillHistory();
}

void CTransferFunctionDlg::PlaceTextClicked()
{
    // The box has already changed when clicked arrives, so a cleared box means remove. Ticking it
    // measures again and places the new banner; a failure here leaves the dialog open, unlike in
    // Calculate.
    WriteReport(!placeText_->isChecked());
}

bool CTransferFunctionDlg::WriteReport(bool remove)
{
    // The source and the box state are stored before the runs, so they are kept even when the
    // measurement fails.
    CTransferFunctionSettings settings = ReadTransferFunctionSettings(circuit_);
    settings.placeText = placeText_->isChecked();
    settings.input = Trimmed(input_->currentText());
    StoreTransferFunctionSettings(circuit_, settings);
    circuit_.MarkChanged();
    const bool schematic = !IsTextCircuit();
    if (remove) {
        if (schematic && PlaceTransferFunctionBanner(circuit_, "", true, 0))
            circuit_.Notify(CDocChange::Edited());
        return true;
    }
    // The trimmed and cut expression is written back to the field below, so Calculate adds to the
    // history the same text that was measured.
    const std::string output = Trimmed(output_->currentText()).substr(0, kExpressionLength);
    const std::string input = Trimmed(input_->currentText());
    const CTransferFunctionResults results = MeasureTransferFunction(circuit_, output, input);
    transferFunction_->setText(Text(results.transferFunction));
    // Without a source the impedance fields are emptied, so values from an earlier run do not stay
    // beside the new message.
    inputImpedance_->setText(Text(results.sourceFound ? results.inputImpedance : ""));
    outputImpedance_->setText(Text(results.sourceFound ? results.outputImpedance : ""));
    output_->setEditText(Text(output));
    showModePrompt_();
    if (schematic && placeText_->isChecked()) {
        const std::string report = TransferFunctionBannerText(output, input, results.sourceFound ? &results : nullptr);
        // The last line has no newline after it, hence the one added: a report with two newlines
        // is three lines high.
        const int lines = static_cast<int>(std::count(report.begin(), report.end(), '\n')) + 1;
        if (PlaceTransferFunctionBanner(circuit_, report, false, QFontMetrics(font()).height() * lines))
            circuit_.Notify(CDocChange::Edited());
    }
    return !results.failed;
}

void CTransferFunctionDlg::WriteTfStatement()
{
    // Uses the fields as they stand, whether or not they were calculated.
    if (IsTextCircuit())
        WriteTfStatementIntoText(circuit_, Trimmed(output_->currentText()), Trimmed(input_->currentText()));
}

void CTransferFunctionDlg::OnCancel()
{
    WriteTfStatement();
    CDialog2::OnCancel();
}

int DoTransferFunctionDialog(CCTDoc& circuit, std::function<void()> showModePrompt, QWidget* parent)
{
    // The circuit's file writes the dialog's section once the dialog was used.
    if (!ReadTransferFunctionSettings(circuit).present)
        StoreTransferFunctionSettings(circuit, CTransferFunctionSettings{});
    std::optional<CTransferFunctionShown> failed;
    // Starts at the reopen value so that the loop shows the dialog at least once.
    int result = kTfReopen;
    while (result == kTfReopen) {
        // The pointer leads into failed, which outlives the dialog. It is read during
        // initialization, so overwriting failed after DoModal does not disturb this dialog.
        CTransferFunctionDlg dialog(circuit, showModePrompt, parent, failed ? &*failed : nullptr);
        result = dialog.DoModal();
        failed = dialog.Shown();
    }
    return result;
}
