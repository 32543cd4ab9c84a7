// Histogram Windows...: the histograms of the open analysis's kind, by their window titles (natural
// order). Activate brings the one chosen window to the front (a double click also ends the dialog),
// Show Window(s) opens the chosen histograms' windows (gathering their cases), Close Window(s)
// closes their windows, the histograms staying in the list (and in the circuit file, their windows
// closed), and Delete Window(s) takes them out of the list with their windows.
#pragma once
#include "gui/dialog_base.h"

#include <map>
#include <string>
#include <vector>

class CG2DDoc;
class CHistogramWindows;
class CMCDoc;
class QMdiArea;
class QMenu;
class QPushButton;
class QTreeWidget;

constexpr int kHistogramWindowsTemplate = 18357;
constexpr int kCmdShowHistogramFirst = 17371;   // 17371 to 17380: Show the window of histogram n
constexpr int kShowHistogramItems = 10;

// Appends "Show <title>" of each of the first ten histograms of the analysis's list (a title of 66
// characters or more cut to 60 and "..."), only those whose expression names the curve when one is
// given (case ignored), each checked while its window is open and disabled while a run goes on;
// an entry shows its window. The number of entries.
int AddHistogramShowEntries(QMenu& menu, CHistogramWindows& windows, CG2DDoc& analysis, QMdiArea& area, bool running,
                            const std::string& curve = "");
// The Histograms menu ends with a separator and the Show entries of the analysis's histograms; the
// entries made before go first.
void FillHistogramMenu(QMenu& menu, CHistogramWindows& windows, CG2DDoc* analysis, QMdiArea& area, bool running);

constexpr int kHistogramWindowsList = 18362;
constexpr int kHistogramWindowsActivate = 18363;
constexpr int kHistogramWindowsClose = 18365;
constexpr int kHistogramWindowsDelete = 18366;
constexpr int kHistogramWindowsShow = 18367;

class CHistogramWindowsDlg : public CDialog2 {
    Q_OBJECT
public:
    CHistogramWindowsDlg(CHistogramWindows& windows, CG2DDoc& analysis, QMdiArea& area, QWidget* parent);

    QTreeWidget& List() const { return *list_; }
    QPushButton* Button(int id) const;
    void FillList();
    void UpdateButtons();
    void Activate();
    void ShowSelected();
    void CloseSelected();
    void DeleteSelected();

private:
    std::vector<CMCDoc*> Selected() const;

    CHistogramWindows& windows_;
    CG2DDoc& analysis_;
    QMdiArea& area_;
    QTreeWidget* list_ = nullptr;
    std::map<int, QPushButton*> buttons_;
};
