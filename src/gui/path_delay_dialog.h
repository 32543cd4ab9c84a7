// The "Path" dialog of a schematic window (template 333): the digital signal paths of the circuit
// (circuit/path_delay_list.h) with their total low-to-high and high-to-low delays in the list
// (control 115: "No.", "Path", "LH-Delay", "HL-Delay"), the chosen path highlighted on the
// schematic, and the list printed.
//
//   Options > Show All Paths -> every path; the modes Point to End Paths and Point to Point Paths:
//   a click on a gate -> its paths, a click on a second gate -> the paths between the two.
//
// The dialog is modeless and only one exists: opening it again brings the open one to the top.
// While it is open the first ten menus of the main menu bar are greyed and the schematic takes no
// clicks; the parts of the chosen row's path and the wires between them (bus wires too, where the
// way runs through buses) paint in the highlight colour (the page's Node Highlight colour until
// "Color..." chooses one). "Print" prints the list (the print dialog, then the pages; a PDF file
// "<circuit>_Paths.pdf" beside the circuit when no printer is installed): each page "Page %-2d  %s"
// with the circuit's name, the column titles, then the rows, a path wider than its column broken
// at the last blank that fits. "&Close" (and the close box)
// keeps the dialog's place ("DigitalTrace") and frees the list and the run's tables; the circuit's
// window closing closes the dialog first.
#pragma once
#include "gui/dialog_base.h"
#include "platform/draw_styles.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CCTDoc;
class CCirFrame;
class CCirRecord;
class CSchematicPathList;
class QAction;
class QPushButton;
class QTreeWidget;

constexpr int kPathDelayTemplate = 333;

// What the open dialog shows on its circuit's pages: the parts and wires of the chosen path.
struct CPathHighlight {
    std::unordered_set<const void*> items;
    uint32_t color = kColorDefault;   // the page's Node Highlight colour
};

class CPathDelayDlg : public CDialog2 {
    Q_OBJECT
public:
    ~CPathDelayDlg() override;

    // The entry point of the schematic window: with two parts in different sections nothing
    // happens; otherwise the netlist of the section is generated for path analysis (a failure is
    // reported and no dialog opens) and the dialog shows the paths: every path (first null), the
    // paths from the first part, or those from the first to the second. An open dialog comes to the
    // top instead. The dialog open now; null when none opened.
    static CPathDelayDlg* Open(CCirFrame& window, int section, const CCirRecord* first, const CCirRecord* second);
    // The open dialog; null when none is open.
    static CPathDelayDlg* Current();

    QTreeWidget& List() const { return *list_; }
    QPushButton& CloseButton() const { return *close_; }
    QPushButton& ColorButton() const { return *color_; }
    QPushButton& PrintButton() const { return *print_; }
    const CSchematicPathList& Paths() const { return *paths_; }
    const CPathHighlight& Highlight() const { return highlight_; }
    CCTDoc* Document() const;

    // The row's path highlighted on the schematic: the dialog comes to the top, the window shows the
    // page of the path's first part, and its pages repaint.
    void ShowPath(int row);
    // "Color...": the colour dialog on the highlight colour; a colour chosen shows the path again.
    void OnColor();
    // "Print" (only with rows): the print dialog, then the pages. Whether they were printed.
    bool OnPrint();
    // "&Close": the place kept, the dialog goes.
    void OnClose();
    void reject() override;

    // The rows' lines as the printer lays them out on a page width (pixels) by the text width of
    // the font: the path column's start, width and the delay columns' starts, and per row the
    // lines of its path.
    struct CPrintLayout {
        int pathColumn = 0;
        int pathWidth = 0;
        int lowToHighColumn = 0;
        int highToLowColumn = 0;
        std::vector<std::vector<std::string>> pathLines;
    };
    CPrintLayout LayoutForPrint(int pageWidth, const std::function<int(const std::string&)>& width) const;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CPathDelayDlg(CCirFrame& window, std::unique_ptr<CSchematicPathList> paths);
    void FillList();
    void SetColumnWidths();
    void RepaintSchematic();
    // The first ten menus of the main menu bar greyed (true) or enabled again.
    void GreyMainMenus(bool grey);

    QPointer<CCirFrame> window_;
    std::unique_ptr<CSchematicPathList> paths_;
    CPathHighlight highlight_;
    int shownRow_ = -1;
    QTreeWidget* list_;
    QPushButton* close_;
    QPushButton* color_;
    QPushButton* print_;
    std::vector<QPointer<QAction>> greyed_;
};

// A click of the modes Point to End Paths and Point to Point Paths on the view's page at the
// document point: a gate hit (a part of a digital primitive's kind) opens the dialog with its
// paths (Point to End Paths), or is remembered and with the next gate hit the dialog shows the
// paths between the two (Point to Point Paths). Nothing while an analysis window is open or the
// click hits no gate (an analog part among them).
class CCirView;
void PathModeClick(CCirView& view, QPoint docPoint);

// The highlight the open dialog shows on the document's pages; null when no dialog shows its paths.
const CPathHighlight* OpenPathHighlight(const CCTDoc* doc);
