// The Watch window: a two-column list of the analysis document's watch expressions ("Expr") and
// their values ("Value") for the circuit's run at its present point. The last row is the empty
// input row: a text typed there (a key starts the edit with its character, a double-click or F2 too)
// becomes a new expression; an expression edited to an empty text, or Delete on its row, goes. A
// click on the "Expr" header sorts the expressions. During a run the pause loop refreshes the
// values at every accepted point while "Print values" is on (the Watch command turns it on); the
// window stays open while the run goes on (its close says why it is refused).
// The list shows the document's expressions only; every edit goes through plots/watch_list.h.
#pragma once
#include "app/headless_shell.h"
#include "gui/list_ctrl.h"
#include "plots/watch_list.h"
#include "support/doc_change.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <functional>

class CG2DDoc;
class CThread;
class QLineEdit;
class CWatchView;

// Control id of the list.
constexpr int kWatchListId = 35656;

class CWatchList : public CListCtrl2 {
    Q_OBJECT
public:
    explicit CWatchList(CWatchView& owner);
    // The open editor of an expression cell (null when none is open).
    QLineEdit* Editor() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CWatchView& owner_;
};

class CWatchView : public QWidget, public CDocObserver {
    Q_OBJECT
public:
    CWatchView(CG2DDoc& doc, QWidget* parent);
    ~CWatchView() override;

    CG2DDoc& Document() const { return doc_; }
    CWatchList& List() const { return *list_; }
    // Refreshes every row (start -1, the list trimmed to the expressions and the input row) or row
    // start; values for the circuit's run (run: the running one). Cells whose text did not change
    // are not touched.
    void Refresh(int start = -1, CThread* run = nullptr);
    // The run's newest point: a full refresh, painted at once.
    void RefreshValues(CThread& run);
    void DeleteExpression(int row);
    // The column widths from the document's width setting.
    void ResizeColumns();
    // The text of row's value cell (what the window shows).
    QString ValueText(int row) const;
    // The window's properties: the Format dialog on the values' format; its OK refreshes the list
    // and marks the document changed.
    void OnProperties();

    void OnDocChange(CDoc& doc, const CDocChange& change) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CWatchList;
    void EndEdit(int row, const QString& text);
    void BeginEdit(int row, const QString& first);

    CG2DDoc& doc_;
    CWatchList* list_ = nullptr;
    bool filling_ = false;        // the list is being filled: its changes are not edits
};

// What a close of the Watch window says while a run goes on (the window stays).
constexpr const char* kWatchCloseRefused = "The Watch window cannot be closed while an analysis is running.";

class CWatchFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // gone: told when the window goes (its first step of destruction).
    CWatchFrame(CG2DDoc& doc, std::function<void()> gone, QWidget* parent = nullptr);
    ~CWatchFrame() override;
    CWatchView& View() const { return *view_; }

protected:
    // Refused, with its message, while the windows run an analysis (app/workspace.h).
    void closeEvent(QCloseEvent* event) override;

private:
    CWatchView* view_ = nullptr;
    std::function<void()> gone_;
};

// The main frame's Watch window: the Watch command opens and closes it over the analysis document;
// installed for the pause loop, which refreshes it at every accepted point of a run.
class CWatchWindowHolder : public CWatchWindows {
public:
    CWatchWindowHolder();
    ~CWatchWindowHolder() override;
    CWatchFrame* Frame() const { return frame_; }
    // Opens the window for the document in the area, or closes the open one (refused while a run
    // goes on, as the window's own close is). The window goes where
    // the document kept it (its probe placement for a probe analysis); without a placement it takes
    // the lower quarter of the left half, the circuit's window (when given) the rest of the left half
    // and the analysis window the right half. Opening turns the document's "Print values" on.
    void Toggle(CG2DDoc& doc, QMdiArea& area, QMdiSubWindow* circuit, QMdiSubWindow* analysis);
    void Close();
    // The document's analysis window closes: whether the Watch window is open, and where it stands,
    // are kept in the document (probe or ordinary) for the analysis's next opening and the file.
    void KeepPlace(CG2DDoc& doc) const;

    bool IsOpen(const CG2DDoc& doc) const override;
    void RefreshValues(CG2DDoc& doc, CThread& run) override;

private:
    CWatchFrame* frame_ = nullptr;   // cleared as the window goes
    CWatchWindows* previous_ = nullptr;
};

// What the run's key poll asks of the windows: the P key turns the open analysis's "Print values"
// (the Watch window's refresh during runs) on or off; the Pause key holds the run at its next point.
// The rest as a program without windows answers. Installed by the main frame.
class CWindowsUserBreak : public CHeadlessUserBreak {
public:
    // analysis: the open analysis document (null: none).
    explicit CWindowsUserBreak(std::function<CG2DDoc*()> analysis);
    ~CWindowsUserBreak() override;
    bool HasAnalysisView() const override { return analysis_() != nullptr; }
    void PauseAnalysis() override;
    void ToggleWatch() override;

private:
    std::function<CG2DDoc*()> analysis_;
    CUserBreakSite* previous_ = nullptr;
};
