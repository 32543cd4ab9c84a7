// The "Save Curves" page of the plot property sheet: which curves of the analysis are saved (in
// their save order, each with its name in the file, its branch and its number of points) and where:
// a user waveform file (.USR), a CSV file or a WAV file at a sample rate, bits and full-scale range.
// The files are written by plots/curve_save.h.
#pragma once
#include "gui/property_sheet.h"
#include "plots/curve_save.h"

#include <vector>

class CBranchSelDlg;
class CG2DDoc;
class CPlot;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class CCheckDragListBox;
class QPushButton;

constexpr int kSaveCurveList = 15701;
constexpr int kSaveMoveUp = 1984;
constexpr int kSaveMoveDown = 1985;
constexpr int kSaveYName = 15704;
constexpr int kSaveAutoSave = 15715;
constexpr int kSaveNewName = 15705;
constexpr int kSaveDelete = 15703;
constexpr int kSavePointCount = 15708;
constexpr int kSaveActualPoints = 15709;
constexpr int kSaveFormatText = 15717;
constexpr int kSaveSampleRate = 15710;
constexpr int kSaveBits = 15711;
constexpr int kSaveRange = 15714;
constexpr int kSavePlay = 15712;
constexpr int kSaveStop = 15713;
constexpr int kSaveAutoRange = 15719;
constexpr int kSaveBrowse = 15706;
constexpr int kSaveFileName = 15707;
constexpr int kSaveFileType = 15718;
constexpr int kSaveButton = 15702;

class CG2DWaveformPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CG2DWaveformPage(CG2DDoc& document, std::vector<CPlot>& opened, std::vector<CPlot>& working);

    void OnOK() override;
    void OnCancel() override;

    // The buttons.
    void OnSave();
    void OnDelete();
    void OnPlay();
    void OnAutoRange();
    void OnMove(int by);

protected:
    void OnInitDialog() override;

private:
    CPlot* Selected();
    void FillList();
    void OnCurveSelected();
    void UpdatePointCount();
    void UpdateFileControls();
    void StoreOrder();
    void StoreToDocument();
    // Reads rate, bits and range, with their defaults shown again.
    void ReadWavControls();
    bool WavFile() const;
    std::string ResolvedFileName(const std::string& name) const;

    CG2DDoc& document_;
    std::vector<CPlot>& opened_;
    std::vector<CPlot>& working_;
    bool wavAllowed_ = true;
    bool saved_ = false;
    bool showing_ = false;
    CCurveSaveSettings openedSettings_;
    CCheckDragListBox* curves_ = nullptr;
    QLabel* yName_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QLineEdit* newName_ = nullptr;
    QPushButton* delete_ = nullptr;
    CBranchSelDlg* panel_ = nullptr;   // "What To Save": the branch of a stepped run
    QLineEdit* points_ = nullptr;
    QCheckBox* actual_ = nullptr;
    QLabel* format_ = nullptr;
    QComboBox* rate_ = nullptr;
    QComboBox* bits_ = nullptr;
    QLineEdit* range_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* autoRange_ = nullptr;
    QLineEdit* file_ = nullptr;
    QComboBox* type_ = nullptr;
    QPushButton* save_ = nullptr;
};
