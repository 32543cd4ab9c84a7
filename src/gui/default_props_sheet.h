// Options > Default Properties For New Circuits: one tree sheet that edits, in place, the defaults
// that new windows of each kind copy (the default records of the "Preferences" section and the
// Info-page sections): the colours and fonts of schematics and text circuits, the schematics'
// number formats and view settings, the Info-page switches of both circuit kinds, the title block
// (the printer's, "Printer" section), the scales and formats of the analysis, performance and
// Fourier plots and of the 3D plots, the colours and lines of the analysis, performance and
// Fourier plots, the colours and fonts of the 3D plots and the Monte Carlo histograms, the FFT
// settings, the Scope options of new analysis windows, the tool bars of new schematic, text,
// analysis, 3D, Monte Carlo, performance and Fourier windows, the model program's colours and
// formats,
// and under "Globals" the default graphic object and the default SPICE dialect. Its pages run in
// their defaults mode ("Default" restores the built-in values); OK stores what the shown pages
// edit, nothing reaches open windows, and the settings file is written however the sheet ends.
#pragma once
#include "gui/tree_sheet.h"
#include "plots/plot_default_records.h"

#include <array>
#include <string>
#include <vector>

class CMainFrameWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The page templates of the scales-and-formats page.
constexpr int kDefaultScalesAnalysisTemplate = 15689;
constexpr int kDefaultScalesPlotTemplate = 15687;
constexpr int kDefaultScales3DTemplate = 14590;

// The window kinds of the pages (those of the tool bars).
constexpr int kDefaultsKindSchematic = 1;
constexpr int kDefaultsKindText = 2;
constexpr int kDefaultsKindModel = 4;
constexpr int kDefaultsKindAnalysis = 5;
constexpr int kDefaultsKind3D = 7;
constexpr int kDefaultsKindPerformance = 12;
constexpr int kDefaultsKindFourier = 13;

// The formats of the page, in the order of their working copies.
enum DefaultScalesFormat {
    kScaleFormatX,
    kScaleFormatY,
    kScaleFormatZ,
    kCursorFormatX,
    kCursorFormatY,
    kCursorFormatZ,
    kOptimizerFormat,
    kWatchFormat,
    kDefaultScalesFormatCount
};

// The "Scales and Formats" page (the "Formats" page of 3D plots) of one window kind: 5 analysis
// plots, 7 3D plots, 12 performance plots, 13 Fourier plots.
class CDefaultScalesPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CDefaultScalesPage(int templateId, int windowKind);

    // The controls into the kind's defaults; a grid count outside 2 to 100 is not stored.
    void OnOK() override;
    // The defaults back as they were when the page opened (also after "Default").
    void OnCancel() override;
    // "Default": the kind's built-in scales and formats, then shown; the page modified.
    void SetDefaults();
    // A "Format" button: the Format dialog on its working copy.
    void EditFormat(int which);

    int WindowKind() const { return windowKind_; }
    const CNumFormat& Working(int which) const { return working_[which]; }
    // The label next to a format's button; null for a format the kind does not have.
    QLabel* FormatLabel(int which) const { return labels_[which]; }

protected:
    void OnInitDialog() override;

private:
    struct Opened {
        CPlotDefaultRecord record;
        CNumFormat optimizer, watch;
        CNumFormat scale3D[3], value3D[3];
        int slope3D = 0;
        uint32_t slope2D = 0;
    };
    bool HasFormat(int which) const;
    bool HasScaleTexts() const { return windowKind_ != kDefaultsKind3D; }
    CPlotDefaultRecord* Record() const;
    void LoadControls();
    void ShowLabels();
    Opened Snapshot() const;

    int windowKind_;
    std::array<CNumFormat, kDefaultScalesFormatCount> working_{};
    std::array<QLabel*, kDefaultScalesFormatCount> labels_{};
    Opened opened_;
    QComboBox* slope_ = nullptr;
    QComboBox* scaleFactor_[2] = {};
    QComboBox* scaleUnits_[2] = {};
    QLineEdit* grids_[2] = {};
    QCheckBox* enableScaling_[2] = {};
    QCheckBox* sameY_ = nullptr;
    QCheckBox* staticGrids_ = nullptr;
    QCheckBox* keepX_ = nullptr;
    QCheckBox* saveRanges_ = nullptr;
};

class CPreferencesDefaultSheet : public CTreePropertySheet {
    Q_OBJECT
public:
    explicit CPreferencesDefaultSheet(QWidget* parent);
    // The page of a template id under a group caption; null for none.
    CPropertyPage2* Page(const char* group, int templateId) const;

private:
    // A page added under its group's caption (in defaults mode already).
    void AddGroupPage(CPropertyPage2* page, const char* group);
    std::vector<std::string> groups_;   // the group caption of each page
};

// The page the sheet shows first (the one shown last in this run).
int& DefaultPropertiesStartPage();
// Command 18419: the sheet run modally (an open Limits window closed first), then the settings
// file written whatever it returned.
void ShowDefaultProperties(CMainFrameWindow* frame);
