// The base of the plot property pages: a title with its "Auto" switch, and the branch panel, which
// shows one drop-down list per stepping dimension of the analysis document (Run, Temperature, the
// stepped quantities, Case, DC Variable 2) so that a branch is picked by its coordinates.
#pragma once
#include "gui/property_sheet.h"
#include "plots/plot_branch_selection.h"

#include <QWidget>

#include <string>
#include <vector>

class CG2DDoc;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollBar;

// The branch panel: label/list pairs in a grid of columns, visibleRows rows of it shown at a time;
// a scroll bar moves the rows when there are more.
class CBranchSelDlg : public QWidget {
    Q_OBJECT
public:
    explicit CBranchSelDlg(QWidget* parent = nullptr);

    // Places one pair per dimension of the document, row by row, and fills the lists; withAll: every
    // list begins with "All".
    void BuildRows(const CG2DDoc& doc, int columns, int visibleRows, bool withAll, bool withCases);
    // Every list selects the choice's value: "All" (or the first value without it) for kChoiceAll,
    // the first value for a value the list does not have.
    void Fill(const CBranchChoice& choice);
    // The lists' values into the choice; whether anything changed. Dimensions without a list keep
    // their choice.
    bool ReadBack(CBranchChoice& choice) const;
    // Shows the rows from the scroll position on (with hideAll every pair is hidden and disabled).
    void ShowRows(bool hideAll);
    void ScrollTo(int position);

    const std::vector<CBranchDimension>& Dimensions() const { return dimensions_; }
    QComboBox* List(int code) const;
    int ItemCount() const { return static_cast<int>(pairs_.size()); }
    int ScrollPosition() const { return scroll_; }
    int LargestScroll() const { return largestScroll_; }

Q_SIGNALS:
    // A list's selection changed (dimension code).
    void ChoiceChanged(int code);

private:
    struct CPair {
        int code = 0;
        QLabel* label = nullptr;
        QComboBox* list = nullptr;
    };
    void PlacePairs();

    std::vector<CBranchDimension> dimensions_;
    std::vector<CPair> pairs_;
    QGridLayout* grid_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    int columns_ = 6;
    int visibleRows_ = 2;
    int scroll_ = 0;
    int largestScroll_ = 0;
    bool withAll_ = false;
    bool filling_ = false;
};

// The page base: the title edit with "Auto" and the branch panel.
class CPlotPropertyPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPlotPropertyPage(int templateId, const QString& caption);

    CBranchSelDlg& BranchPanel() const { return *panel_; }
    QLineEdit* TitleEdit() const { return titleEdit_; }
    QCheckBox* AutoTitle() const { return autoBox_; }

protected:
    // The title as loaded: its text and "Auto"; the controls show it.
    void LoadTitle(const std::string& text, bool autoTitle);
    // The edited title, and the title as loaded (for Cancel).
    std::string EditedTitle() const;
    bool EditedAuto() const;
    const std::string& LoadedTitle() const { return loadedTitle_; }
    bool LoadedAuto() const { return loadedAuto_; }
    // With "Auto" on the page shows its automatic title (read-only), else the title text.
    virtual void ShowAutoTitle() {}
    virtual void ShowTitleText() {}
    // A list of the branch panel changed.
    virtual void OnChoiceChanged(int code);
    // Shows the text in the title edit when it differs (no change is reported).
    void SetTitleText(const std::string& text);

private:
    void OnAutoToggled(bool on);

    CBranchSelDlg* panel_ = nullptr;
    QLineEdit* titleEdit_ = nullptr;
    QCheckBox* autoBox_ = nullptr;
    std::string loadedTitle_;
    bool loadedAuto_ = true;
    bool filling_ = false;
};
