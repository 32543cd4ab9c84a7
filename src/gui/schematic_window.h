// The window of a schematic circuit: a tab per page of the circuit, where a text page shows its
// text (read-only) and a drawing page its drawing (gui/page_view.h). The analyses run on its
// document as on a text circuit's; what their windows change of the analysis settings (limits,
// plot rows, plot pages and panes, the window sections' display keys) goes into the circuit file's
// analysis sections when the window saves its document. A new circuit (File > New) has a default
// name and no file until Save or Save As gives it one.
//
// The window splits into up to four panes, each with page tabs and views of its own (each pane its
// own view of every page): pane 1 top left, pane 0 top right, pane 2 bottom left and pane 3, the
// main pane, bottom right; a vertical split at x (pixels of the window's client, 0 none) gives the
// left panes the columns up to x - 1 and the right panes those from x + 5, a horizontal split at y
// likewise the rows. The bars between the panes are dragged; a bar let go within two scroll-bar
// widths of the client's near edge goes, one let go as near the far edge lies beyond it: the panes
// past it go, its bar stands at the far edge to be dragged back, and it comes back where it was
// when the client grows past it. The circuit file keeps the splits and each pane's section and page
// (circuit/pane_settings.h): the window opens with them and stores them when it saves. Windows >
// Split Vertical (the section's drawing page and text
// page both present) splits at the middle and gives the top panes the drawing page (left) and the
// text page (right); Split Horizontal splits the rows at the middle, the top right pane showing the
// drawing page and the main pane the text page; Remove Splitters joins the panes into the main one,
// which scrolls to the page's corner; Space Splitters Evenly puts each split at the middle. A pane
// that goes keeps its page for when it comes back. After each of them the first visible pane (the
// active one when visible, else 0, 1, 2, 3) is the active pane, the pane whose tabs the window's
// commands act on; a pane becomes active when it takes the focus or one of its tabs is clicked.
// Windows > Toggle Drawing/Text shows in the active pane its section's text page instead of the
// drawing page shown, or the section's drawing page instead of the text page (a pane that shows
// that text page already gets the drawing page); twice it is back where it was.
//
// Levels: while an analysis of the circuit is open, Info Mode on a Macro part opens the macro's
// level (app/circuit_levels.h) in place: the window's tabs show the pages of the macro's own
// drawing with the run values of the instance's parts and nets, only to be looked at (clicks, keys
// and double clicks edit nothing there; they zoom and scroll), in the splits the macro's own file
// keeps, and the title reads "%s [%s] (%s)" with the circuit's name, the macro's and its file's
// ("%s [%s] (%s:%s)" with the section shown when the macro's circuit has several). Info Mode on a
// Macro part of that drawing opens the level inside it; Help Mode and File Link Mode act there as on
// the circuit's pages (the other modes do not). Info Mode on a Subckt part of the circuit
// opens its subcircuit's level: one pane with the tabs Text (the text that defines it, read-only,
// its .SUBCKT line at the top) and Info (the circuit's Info page). A macro read from a protected
// circuit file asks for that file's password first; a wrong one shows "Incorrect password. Access
// denied." and the window stays where it was, a cancelled question says nothing. Windows > Go Up a
// Level goes back to the level that holds the instance, one level at a time; the analysis ending
// brings the window back to the circuit.
#pragma once
#include "app/circuit_levels.h"
#include "gui/circuit_frame.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

class CCTDoc;
class CCirPaneArea;
class CCirRecord;
class CCirText;
class QTabWidget;

// The panes of a schematic window.
constexpr int kCirPanes = 4;
constexpr int kMainCirPane = 3;

class CCirFrame : public CCircuitFrame {
    Q_OBJECT
public:
    // Takes the document, a schematic circuit read from its file (untitled: a new circuit with a
    // default name and no file yet).
    explicit CCirFrame(std::unique_ptr<CCTDoc> document, bool untitled = false);
    ~CCirFrame() override;

    CCTDoc& CircuitDocument() override { return *document_; }
    bool HasDocument() const override { return document_ != nullptr; }
    QString DocumentName() const override;
    // Changed since it was read or saved: the circuit, or what the analysis windows keep of it in
    // the file.
    bool IsChanged() const override;
    bool IsUntitled() const override { return untitled_; }
    // Writes the analysis settings into the file's sections, then the circuit to its file (a new
    // circuit asks for its name first, as Save As); 0 or the reported status (the document then
    // stays changed).
    int Save() override;
    // Asks for a name (the Save As dialog) and writes the circuit there; the window, its tab and the
    // document then take the new name. A failed write keeps the old name and file (the failure is
    // reported with the path); a cancelled dialog writes nothing. 0 or the status.
    int SaveAs();
    // Writes the circuit to the path as Save As does once the name is chosen.
    int SaveTo(const std::string& path);
    // The page tabs of the active pane: one per page of every section that has pages, in file
    // order. A text page's tab shows its text as the document has it now (read-only; its text can be
    // chosen).
    QTabWidget& Pages() const { return *panes_[static_cast<size_t>(ActivePane())]; }
    // The tab of the page of the section in the active pane; null when the window has none.
    QWidget* PageTab(int section, int page) const;

    // ---- the panes ----
    // The page tabs of a pane; null while the pane is not shown.
    QTabWidget* PaneTabs(int pane) const;
    int ActivePane() const { return activePane_; }
    // The splits in pixels of the client (0: none): the stored split, or the client's width (height)
    // + 1 when the stored one lies within a scroll-bar width and five pixels of the far edge or
    // beyond it.
    int SplitX() const;
    int SplitY() const;
    // The rectangle of a pane in the client; empty when the pane is not shown.
    QRect PaneRect(int pane) const;
    // Moves a split (its bar dragged): one within two scroll-bar widths of the client's near edge
    // goes, one as near the far edge is stored as twice the client's width (height), beyond it.
    void SetSplitX(int x);
    void SetSplitY(int y);
    // The pane commands of the Windows menu (Split Vertical, Split Horizontal, Remove Splitters,
    // Space Splitters Evenly, Toggle Drawing/Text): whether one is enabled, and doing it.
    bool CanDoPaneCommand(int id) const;
    void DoPaneCommand(int id);
    void SplitVertical();
    void SplitHorizontal();
    void RemoveSplitters();
    void SpaceSplittersEvenly();
    void ToggleDrawingText();
    // Move Text: with grid texts selected on the drawing page shown, they go to the section's text
    // page (circuit/grid_text_edits.h MoveTextsToTextPage), which is then shown with them chosen;
    // with text chosen on the text page shown, it becomes a grid text at the last click point of the
    // section's drawing page (MoveTextToDrawingPage), which is then shown with it selected. One undo
    // step "Move Text". CanMoveText: whether the shown page has such a choice.
    bool CanMoveText() const;
    void MoveText();
    // ---- the text page shown ----
    // Edit > Change > Font... on a text or info page: the font sheet on the font the page's tab
    // shows (its "Font" key, else Courier New at 10 points); OK gives the page that font, one undo
    // step "Font Change" (circuit/grid_text_edits.h SetTextPageFont), kept with the page in the file.
    // CanChangeTextPageFont: whether the active pane shows such a page.
    bool CanChangeTextPageFont() const;
    void ChangeTextPageFont();
    // Edit > Build Command... on a text page (not an info page): the command builder's statement
    // takes the place of the text chosen, or goes in at the caret, on a line of its own (CR LF before
    // and after it), one undo step "Build Command" (InsertTextPageStatement); the caret stands after
    // it. CanBuildCommandIntoText: whether the active pane shows a text page.
    bool CanBuildCommandIntoText() const;
    void BuildCommandIntoText();

    // ---- levels ----
    // The level shown (1: the circuit itself) and the document whose pages the tabs show.
    int ShownLevel() const { return shownLevel_.level; }
    // (A subcircuit's level shows texts of its own, the circuit's document stands for it.)
    CCTDoc& ShownDocument() const { return shownLevel_.content ? *shownLevel_.content : *document_; }
    // Shows the level: nothing for the level shown, a level the circuit's netlist does not hold, or
    // a password refused or cancelled (AskLevelPassword).
    void SwitchToLevel(int level);
    // A click of Info, Help or File Link Mode on a page of the window (of the circuit or of a level's
    // drawing), on the part or grid text there (anything: an item at all was hit):
    // - Info: while an analysis is open a Macro part (of the circuit or of a level's drawing) or a
    //   Subckt part of the circuit opens its level; at the circuit's level any other item shows what
    //   app/info_mode.h InfoOnObject finds (or the part's parameters dialog, or a macro section on
    //   the pane); an item with nothing to show says so in the status bar;
    // - Help: a part opens the help page of its kind, a grid text with a dot command that command's
    //   (app/item_modes.h HelpOnObject); anything else shows the mode's prompt in the status bar;
    // - File Link: the link of the part or grid text opens (app/item_modes.h FileLinkOnObject), or
    //   the box says why it cannot; a click on no item does nothing.
    void ModeClick(int mode, const CCirRecord* part, const CCirText* text, bool anything);
    // Shows a part (or else a grid text) of the circuit: the window comes up at the circuit's own
    // level, the item's page is shown with the item in the middle of its area, selected alone, and
    // the page takes the focus. False when the item is no longer in the circuit.
    bool ShowItem(const CCirRecord* object, const CCirText* text);
    // Shows a line (from 1) of a text page of the circuit with the caret at its start. False when
    // the window has no tab of that page or the page has no such line.
    bool ShowTextLine(int section, int page, int line);

protected:
    void ReleaseDocument() override;

private:
    friend class CCirPaneArea;
    // A pane's tabs made, showing its kept page.
    QTabWidget* MakePane(int pane);
    void FillPane(QTabWidget& tabs);
    // The pane's section and page shown (its kept one while it is not shown); -1, -1 when none.
    std::pair<int, int> PanePage(int pane) const;
    // Shows the page in the pane (kept for when it comes back when it is not shown).
    void ShowInPane(int pane, int section, int page);
    // Makes and destroys the panes the splits show, places them, and makes the first visible pane
    // the active one.
    void LayoutPanes();
    int FirstVisiblePane() const;
    // The system's scroll-bar width.
    int ScrollBarSize() const;
    // Where a split's bar is drawn and grabbed: at the split, or at the far edge of the client for a
    // split beyond it.
    int BarX() const;
    int BarY() const;
    // The splits and the panes' pages into the circuit file's keys, before a save.
    void StorePanes();

    // The window's title for the level shown.
    QString LevelTitle() const;

    std::unique_ptr<CCTDoc> document_;
    CShownLevel shownLevel_;
    // The pages the panes showed at level 1 and its splits, for when the window comes back to it.
    std::array<std::pair<int, int>, kCirPanes> circuitPages_;
    std::pair<int, int> circuitSplits_{0, 0};
    CCirPaneArea* area_;
    std::array<QTabWidget*, kCirPanes> panes_{};
    // Per pane, the section and page it shows when it comes back; -1 the first page.
    std::array<std::pair<int, int>, kCirPanes> keptPages_;
    int activePane_ = kMainCirPane;
    // The stored splits (0 none; beyond the client's far edge they read as its size + 1).
    int splitX_ = 0;
    int splitY_ = 0;
    bool untitled_ = false;
};

// Opens a circuit file in a new window of its kind: a SPICE text in a text window, a schematic
// circuit in a schematic window. Null after the reported failure (a file that cannot be read).
CCircuitFrame* OpenCircuitWindow(const std::string& path);
// A window on a new schematic circuit named by the path (its file is written by the first Save);
// null after the reported failure.
CCirFrame* NewSchematicWindow(const std::string& path);
