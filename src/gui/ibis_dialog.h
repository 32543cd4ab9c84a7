// File > Translate > IBIS to SPICE File...: the IBIS to SPICE dialog. The user picks an IBIS file
// (it is checked at once and the check's report shown), a component and pins, looks at the chosen
// model's tables and waveforms in the preview, and writes a model library with its test circuit
// ("Create Standard IBIS Models", or "Create Golden Waveforms Check File"), which then opens in a
// text window. The controls carry the object names "ibis" followed by their ids.
//
// The same dialog is the IBIS Model Creator (template 24157) of the component parameters dialog:
// made for a part's pin layout, it offers only pins whose model fits the layout, one at a time,
// and OK makes that pin's buffer subcircuit at the corner chosen under "Add:" and hands its texts
// and name back (Created()); Cancel hands back nothing.
#pragma once
#include "app/ibis_session.h"
#include "gui/dialog_base.h"

#include <QLine>
#include <QRect>

#include <functional>
#include <string>

class CIbisPreview;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

constexpr int kIbisTemplate = 265;
constexpr int kIbisCreatorTemplate = 24157;
// "Add:" of the Model Creator: "Min", "Typ", "Max".
constexpr int kIbisAddMin = 1419, kIbisAddTyp = 1420, kIbisAddMax = 1421;
constexpr int kIbisInputEdit = 1397, kIbisInputBrowse = 1385, kIbisOutputEdit = 1398, kIbisOutputBrowse = 1387;
constexpr int kIbisSelectAll = 1408, kIbisViewPin = 1382, kIbisPoints = 1412, kIbisShowWarnings = 1417;
constexpr int kIbisRepair = 1422, kIbisComponents = 1418, kIbisPinGroup = 1698, kIbisPins = 1381, kIbisRows = 1386;
constexpr int kIbisPreviewPane = 1395, kIbisReport = 1393, kIbisGolden = 1414, kIbisStandard = 1415, kIbisClose = 8;
// The table boxes in preview-slot order ([Pulldown], [Pullup], [GND Clamp], [POWER Clamp], lower
// and higher falling, lower and higher rising waveform) and the corner boxes (Typ, Min, Max).
constexpr int kIbisTableBoxes[8] = {1402, 1403, 1401, 1400, 1406, 1407, 1404, 1405};
constexpr int kIbisCornerBoxes[3] = {1409, 1411, 1410};

class CIBISDialog : public CDialog2 {
    Q_OBJECT
public:
    // showResult opens the written library in a text window.
    CIBISDialog(QWidget* parent, std::function<void(const std::string&)> showResult);
    // The Model Creator for a part of the pin layout (1 to 4); the names of the shared
    // subcircuits written go to generatedNames, which the caller empties first.
    CIBISDialog(QWidget* parent, int pinLayout, std::vector<std::string>* generatedNames);
    ~CIBISDialog() override;

    template <class Widget>
    Widget* Control(int id) const
    {
        return findChild<Widget*>(QString("ibis%1").arg(id));
    }
    CIbisPreview& Preview() const { return *preview_; }
    const CIbisSession& Session() const { return session_; }
    bool IsModelCreator() const { return TemplateId() == kIbisCreatorTemplate; }
    // Model Creator, after OK: what was made.
    const IbisCreatedModel& Created() const { return created_; }

    void OnOK() override;
    void OnCancel() override;
    // The legends beside the preview's boxes: the square of a table box (slot order), the line of
    // a corner box (Typ, Min, Max).
    QRect LegendSquare(int slot) const;
    QLine LegendLine(int corner) const;

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Build();
    int DialogUnits(int units) const;
    void LoadFile();
    void CreateForCaller();
    int CornerToAdd() const;
    void FillComponents();
    void FillPins();
    void FillRows();
    void RefreshCaptions();
    void UpdatePreview(bool defaultView);
    void EnableControls();
    void Create(bool golden);
    // The selected pins and the Points field, checked (noPin is the message for no selection), and
    // the dialog's settings taken; false after the message of what is wrong.
    bool TakeRowsAndPoints(const char* noPin, std::vector<IbisPinRow>& rows, int& points);
    void TakeSettings();
    std::vector<IbisPinRow> SelectedRows() const;
    int ViewBy() const;

    CIbisSession session_;
    std::function<void(const std::string&)> showResult_;
    std::vector<std::string>* generatedNames_ = nullptr;
    IbisCreatedModel created_;
    QRadioButton* addCorner_[3] = {};   // Min, Typ, Max
    std::vector<IbisPinRow> rows_;
    bool busy_ = false;
    bool loaded_ = false;
    std::string loadedPath_;
    QLineEdit* input_ = nullptr;
    QLineEdit* output_ = nullptr;
    QLineEdit* points_ = nullptr;
    QCheckBox* warnings_ = nullptr;
    QCheckBox* repair_ = nullptr;
    QCheckBox* tableBoxes_[8] = {};
    QCheckBox* cornerBoxes_[3] = {};
    QRadioButton* viewBy_[3] = {};
    QListWidget* components_ = nullptr;
    QGroupBox* pinGroup_ = nullptr;
    QListWidget* pins_ = nullptr;
    QTreeWidget* rowView_ = nullptr;
    CIbisPreview* preview_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* golden_ = nullptr;
    QPushButton* standard_ = nullptr;
};

// The command: the dialog on the main window, modal.
void RunIbisToSpice(QWidget* parent, std::function<void(const std::string&)> showResult);
