// The "Measurement Options" dialog of the measurements bar: the number format of the values shown
// and written, the delimiter of the text files, which files are written at the end of a run, the
// text files' names and Auto Measure. It edits a copy of the set's format, which the caller takes
// back after OK; the other fields go into the set on OK. A file name is kept short
// (ShortMeasurementFileName of plots/measure_workbook.h: relative to the circuit's folder, or
// "<Data>..." in a data folder) when its edit is left and when its "..." chooses it in the Save
// file dialog.
#pragma once
#include "gui/dialog_base.h"
#include "gui/format_dialog.h"

#include <array>

class CBmpButton;
class CG2DDoc;
class CMeasurementsData;
class CNumFormat;
class QCheckBox;
class QLineEdit;
class QRadioButton;

constexpr int kMeasurementOptionsDialog = 18307;
constexpr int kMeasurementDelimiterTab = 15505;      // then Semicolon, Comma, Space, Other
constexpr int kMeasurementDelimiterOther = 15510;    // the Other delimiter's edit
constexpr int kMeasurementPerformanceExcel = 18308;
constexpr int kMeasurementPerformanceText = 18309;
constexpr int kMeasurementMeasureExcel = 18310;
constexpr int kMeasurementMeasureText = 18311;
constexpr int kMeasurementPerformanceFile = 18312;
constexpr int kMeasurementMeasureFile = 18313;
constexpr int kMeasurementPerformanceBrowse = 18314;   // "..." of the Performance file
constexpr int kMeasurementMeasureBrowse = 18315;       // "..." of the .Measure file
constexpr int kMeasurementAutoMeasure = 18316;

class CMeasurementsOptionsDlg : public CDialog2 {
    Q_OBJECT
public:
    // An empty file name of the set is replaced by its default one at once.
    CMeasurementsOptionsDlg(QWidget* parent, CNumFormat& format, CMeasurementsData& set, CG2DDoc& document);
    void OnOK() override;

    CFormatGroup& FormatGroup() { return group_; }
    QRadioButton* Delimiter(int index) const { return delimiters_[static_cast<size_t>(index)]; }
    QLineEdit* OtherDelimiter() const { return other_; }
    // The file name edit and the "..." of table 0 (Performance) or 1 (.Measure).
    QLineEdit* FileName(int table) const { return files_[table]; }
    CBmpButton* Browse(int table) const { return browse_[table]; }

private:
    // The Save file dialog for the table's file, starting at the file the edit names (in the data
    // folders when it names none); the name chosen goes into the edit, shortened.
    void OnBrowse(int table);
    // The edit's name trimmed and shortened.
    void ShortenFileName(int table);

    CNumFormat& format_;
    CMeasurementsData& set_;
    CG2DDoc& document_;
    CFormatGroup group_;
    std::array<QRadioButton*, 5> delimiters_{};
    QLineEdit* other_ = nullptr;
    std::array<QCheckBox*, 5> checks_{};
    QLineEdit* files_[2] = {};
    CBmpButton* browse_[2] = {};
};
