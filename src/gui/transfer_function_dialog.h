// Analysis > Transfer Function...: for an output expression and an input source of the top circuit,
// the small-signal transfer function, the input impedance and the output impedance at the DC
// operating point (analysis/transfer_function_runs.h). "Calculate" computes them; on a schematic
// "Place Text" puts them on the first schematic page as a banner text and takes it away again
// when cleared; "&Close" on a text circuit writes the ".TF out in" statement into its text (one
// undoable step ".TF Update"). The expression history, the last input source and the Place Text
// choice are kept in the circuit file's "TF" section. A Calculate whose runs fail ends the dialog
// with kTfReopen, and the command opens it again showing what the failed one showed (the error in
// the quantity's field). The controls carry the object names "tf" followed by their ids.
#pragma once
#include "gui/dialog_base.h"

#include <functional>
#include <string>

class CCTDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;

constexpr int kTransferFunctionTemplate = 17230;
constexpr int kTfOutput = 17231, kTfInput = 17232, kTfTransferFunction = 17233, kTfInputImpedance = 17234;
constexpr int kTfOutputImpedance = 17235, kTfCalculate = 17236, kTfPlaceText = 17237;
constexpr int kTfClose = 23, kTfHelp = 9;
// The end of a dialog whose Calculate failed: the command opens it again.
constexpr int kTfReopen = 4;

// The texts of the dialog's fields, kept from a dialog that ended with kTfReopen for the next one.
struct CTransferFunctionShown {
    QString output, input, transferFunction, inputImpedance, outputImpedance;
};

class CTransferFunctionDlg : public CDialog2 {
    Q_OBJECT
public:
    // showModePrompt puts the main frame's mode prompt back after the dialog's runs (they show the
    // prompt of the Dynamic DC mode they run in).
    // shown: what the dialog that ended with kTfReopen showed (null for the first one).
    CTransferFunctionDlg(CCTDoc& circuit, std::function<void()> showModePrompt, QWidget* parent,
                         const CTransferFunctionShown* shown = nullptr);

    template <class Widget>
    Widget* Control(int id) const
    {
        return findChild<Widget*>(QString("tf%1").arg(id));
    }

    void OnCancel() override;
    // What the fields show now.
    CTransferFunctionShown Shown() const;

protected:
    void OnInitDialog() override;

private:
    void Calculate();
    void PlaceTextClicked();
    // Computes and shows the results (place clear) or removes the banner (place set); whether
    // the runs succeeded.
    bool WriteReport(bool remove);
    void FillHistory();
    bool IsTextCircuit() const;
    // Writes ".TF out in" into the text of a text circuit.
    void WriteTfStatement();

    CCTDoc& circuit_;
    std::function<void()> showModePrompt_;
    const CTransferFunctionShown* shown_;
    QComboBox* output_ = nullptr;
    QComboBox* input_ = nullptr;
    QLineEdit* transferFunction_ = nullptr;
    QLineEdit* inputImpedance_ = nullptr;
    QLineEdit* outputImpedance_ = nullptr;
    QCheckBox* placeText_ = nullptr;
};

// Runs the dialog modally on the circuit, again while it ends with kTfReopen; the circuit's file
// keeps the dialog's "TF" section from now on.
int DoTransferFunctionDialog(CCTDoc& circuit, std::function<void()> showModePrompt, QWidget* parent);
