// The demonstration player of the desktop program (Help > Demos): it plays a routine of the script
// file (app/demo_script.h) by driving the program's own windows as a user would. Each command turns
// into queued input events (pointer paths, clicks, keys, waits) that a 50 ms timer plays one per
// tick as posted mouse and key events; the player's pointer is drawn over the windows and its
// captions stand in a box of their own. While it plays, the user's own mouse and keys are kept out
// of the windows except Esc, which stops it (P or Pause pauses, Space or Return goes on). Before it
// starts, the open documents are put aside (a changed one into a file of its own beside it) and
// closed; when it ends, what it opened is closed and they come back as they were.
#pragma once
#include "app/demo_script.h"
#include "support/demo_player.h"

#include <QFrame>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CCirRecord;
struct CCompDef;
class CCirView;
class CCircuitFrame;
class CMainFrameWindow;
class QLabel;
class QMenu;
class QAction;

// The player's pointer: an arrow drawn at the point the demonstration's mouse is at.
class CDemoPointer : public QWidget {
public:
    CDemoPointer();

protected:
    void paintEvent(class QPaintEvent* event) override;
};

// The demonstration's message box: its caption ("Ondrix 11 Demo" when the script gives none) and
// its text, in a framed box over the frame's windows while the demonstration goes on.
class CDemoMessageBox : public QFrame {
public:
    explicit CDemoMessageBox(QWidget* frame);
    // Shown at the position of the frame with the caption and the text.
    void Show(const std::string& caption, const std::string& text, QPoint position);
    QString Caption() const;
    QString Text() const;

private:
    QLabel* caption_ = nullptr;
    QLabel* text_ = nullptr;
};

class CDemoPlayerWindow : public QObject, public CDemoPlayer {
public:
    explicit CDemoPlayerWindow(CMainFrameWindow& frame);
    ~CDemoPlayerWindow() override;

    // CDemoPlayer
    bool IsPlaying() const override { return running_; }
    void StopWithProblem(const std::string& problemText) override;
    void RemoveHooks() override;

    // Help > Demos: plays the demonstration of the command id (17820 the general one) from the
    // script file (kDemoFile beside the program); a demonstration that runs is stopped first. A
    // file that cannot be read is reported with its path and nothing plays.
    void Start(int id);
    // Starts the demonstration from the given script file instead.
    void StartFrom(int id, const std::string& scriptPath);
    // The player ends as Esc ends it (through the stop stages).
    void RequestStop() { stop_ = true; }
    bool Paused() const { return paused_; }
    // "/DEMO": the program closes when the demonstration ends.
    void SetCloseAtEnd(bool close) { closeAtEnd_ = close; }
    // The program closes at the end of the demonstration without asking "Quit Ondrix?".
    bool ClosesAtEnd() const { return closeAtEnd_; }
    QPoint PointerPosition() const { return pointer_; }
    CDemoPointer& Pointer() const { return *pointerWidget_; }
    // The message box; null while none was shown.
    CDemoMessageBox* MessageBox() const { return messageBox_; }
    // What the end of the last demonstration showed (its message), "" for a clean end.
    const std::string& EndMessage() const { return endMessage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(class QTimerEvent* event) override;

private:
    struct CSavedDocument {
        std::string path;        // the document's own file
        std::string keptText;    // the file its changed text (or changed schematic) was put in ("" when unchanged)
        bool changed = false;
        bool schematic = false;
    };
    void Step();
    // Runs the commands at the script position until one queues events or the player stops.
    void Interpret();
    // One command; false when it stopped the player.
    bool RunCommand(int opcode);
    void StopSequence();
    // Ends the player (restore: the user's documents come back); the end itself follows at once.
    void Stop(bool restore);
    void End();
    // "There was an error in the Demo.\nThe Demo will now stop." and the end.
    void Error(const std::string& trace);
    void Play(const CDemoEvent& event);
    // Closes the analysis window and waits until it is gone; false when it stays (a run ends first).
    bool CloseAnalysis();
    // The user's settings written to the settings file (to a file of the player's own when the
    // frame has none) before the documents are put aside, so that they are the ones kept; false
    // after the failure was reported (the demonstration then does not start).
    bool WriteUserSettings();
    // The user's bar layout written to the layout file (beside the settings file the user's were
    // written to), and the file dialogs' numbering of new files and file type kept.
    void PutLayoutAside();
    // The demonstration's own start: the dialogs' numbering afresh, every setting at its default
    // and the frame's bars (in their default arrangement), keys and panes as the defaults say.
    void SetDefaults();
    // The end: the user's settings read back, the frame as they say, the bars as the layout file
    // keeps them, the frame at its placement and the dialogs' numbering back.
    void RestoreSettings();
    // Forgets what was put aside (the player's own files removed).
    void DiscardSettingsAside();
    bool SaveDocuments();
    void CloseDocuments();
    void RestoreDocuments();
    void CloseMessageBox();

    // Event producers.
    void Add(DemoEventKind kind, int x, int y, int delay) { queue_.Add({kind, x, y, delay}); }
    void MoveTo(QPoint global, int speed);
    void Wait(int tenths) { Add(DemoEventKind::kWait, 0, 0, DemoWaitMilliseconds(tenths, fast_)); }
    void Pause() { Add(DemoEventKind::kWait, 0, 0, fast_ ? 100 : 500); }
    void Click();
    void PressKey(int virtualKey, bool system);
    // The program's window that has the focus (the main frame standing for its active document
    // window); null after noting that another window came to the front.
    QWidget* ActiveWindow();
    bool IsOwnWindow(const QWidget* window) const;
    // Control id of the window (its name ends in the id), else of the active document window; null
    // after the trace line and the player's error.
    QWidget* FindControl(QWidget* window, int id);
    // Moves to the control (its centre, or 4 pixels from its left edge); false after an error.
    bool MoveToControl(int id, bool centre, int speed);
    QWidget* TargetAt(QPoint global) const;
    // The schematic's commands: the drawing page of the active document window when that is a
    // schematic window's; null otherwise.
    CCirView* SchematicView() const;
    // The same, or null after the player's error (the command needs a schematic).
    CCirView* RequireSchematic(int opcode);
    // The screen point of a document point of the view, with the view origin the commands keep
    // (taken from the view before each command, moved by the pans they queue).
    QPoint DocToScreen(const CCirView& view, QPoint docPoint) const;
    // Pans the view with right-button drags of 32 document units until the point lies 8 pixels
    // inside its page area (nothing while a right-button drag of the script is in progress, or
    // where the page ends).
    void ScrollTo(CCirView& view, QPoint docPoint);
    void MoveToDoc(const CCirView& view, QPoint docPoint) { MoveTo(DocToScreen(view, docPoint), speed_); }
    // The component of that part name on the view's page (any case); null when none.
    const CCirRecord* FindPart(const CCirView& view, const std::string& name) const;
    // Commands 9, 13, 17, 18, 21, 35, 37, 38, 46, 60 and 61; false when they stopped the player.
    bool SchematicCommand(int opcode);
    // Commands 17 and 46: the component becomes the part to place and the schematic places it.
    bool ChooseComponent(const std::string& name, bool toolButton);
    // The menu walk: chooses the command from the main menu with the mouse.
    void SelectMenuCommand(int command);
    // The menu walk with the Component menu: through the group submenus that hold the component to
    // its own item (the menus are built as they open); without the menu the component is chosen
    // as its item chooses it.
    void SelectComponentFromMenu(const CCompDef& definition);
    // Presses on the menu's title in the menu bar: the walk begins.
    void BeginMenuWalk(QAction& title);
    void MenuWalkStep();
    // Command 55: the page of that template in the active property sheet or tree sheet (nothing
    // when the active window is neither); false after the player's error (no such page).
    bool SelectPage(int templateId);
    // Command 62: a click on the centre of control of the page of that template in the active
    // window; false after the player's error (no such page shown, no such control on it).
    bool ClickPageControl(int pageId, int control);

    CMainFrameWindow& frame_;
    CDemoProgram program_;
    CDemoQueue queue_;
    CDemoPointer* pointerWidget_ = nullptr;
    QPointer<CDemoMessageBox> messageBox_;
    int timer_ = 0;
    bool running_ = false;
    bool interpreting_ = false;
    bool stop_ = false;
    bool abort_ = false;
    bool otherWindow_ = false;
    bool restore_ = false;
    bool endOfScript_ = false;
    bool stopped_ = false;
    bool endPending_ = false;
    bool ticking_ = false;
    QElapsedTimer clock_;
    std::string errorText_;
    bool closeAtEnd_ = false;
    int stage_ = 0;
    bool paused_ = false;
    bool skipWaits_ = false;
    bool escPressed_ = false;
    bool spacePressed_ = false;
    qint64 dueAt_ = 0;
    int speed_ = 2;
    bool fast_ = false;
    int modifiers_ = 0;   // the simulated Ctrl, Shift and Alt keys (Qt modifier bits)
    QPoint pointer_;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    QPointer<QWidget> grab_;   // the widget a held button was pressed on
    // A second left press at the point of the first, within the double-click time of the script
    // (the delays played since), is a double click, as the window system makes it of the user's.
    QPoint lastPress_;
    int sinceLastPress_ = -1;   // milliseconds of the script since that press; -1 none
    bool rightDrag_ = false;    // a right-button drag of the script (commands 31, 32)
    QPoint viewOrigin_;         // the schematic view's origin (document units) the commands work with
    std::string problem_;
    std::string endMessage_;
    std::vector<CSavedDocument> saved_;
    // The user's settings and bar layout while a demonstration plays: the files they were written
    // to (files of the player's own, removed at the end, when ownFiles), and what the file dialogs
    // keep for the run (the numbering of new files and the file type chosen last).
    struct CSettingsAside {
        bool kept = false;
        bool ownFiles = false;
        std::string settingsPath;
        std::string layoutPath;
        int typeIndex = 1;
        std::map<std::string, int> nameCounters;
    } aside_;
    // The menu walk: the command, the menus from the menu bar's down to the item's, and the level
    // reached; the button is held from the press on the menu bar to the release on the item.
    int menuCommand_ = 0;
    // A component sought through the Component menu's groups (its items are found as each menu
    // opens), and how the command is chosen when its menu never opens.
    const CCompDef* menuComponent_ = nullptr;
    std::function<void()> menuFallback_;
    std::vector<QPointer<QMenu>> menuChain_;
    std::vector<QPointer<QAction>> itemChain_;
    size_t menuLevel_ = 0;
    int menuTries_ = 0;
    bool menuReleased_ = false;
    // Commands 75 and 43: the list box and the text noted.
    int notedList_ = 0;
    std::string notedText_;
};
