// The keyboard shortcuts of the command table (app/shortcut_table.h) on the main frame's actions:
// key codes turned into Qt's key sequences and back, and the choice of the command a key runs in
// the active window. A key held by several commands runs the one of the active view's window
// group, else the one of the frame's first, second and third table, in that order; among rows of
// the same rank the first in table order. The desktop's standard keys of the frame's commands (New,
// Open, Close, Save, Quit, Print, Undo, Redo, Cut, Copy, Paste, Select All, Help) stay beside the
// table's keys and win over the table's key of another command, as do the desktop's keys that
// switch document windows (Ctrl+Tab).
#pragma once
#include <QKeySequence>
#include <QList>

#include <functional>

class QAction;
class QWidget;

// A key code of the table as a key sequence (an empty one for 0 or a key Qt cannot name).
QKeySequence KeySequenceOf(int code);
// The key code of a key pressed with its modifiers; 0 for a modifier alone or a key without a
// virtual-key code. Page Up, Page Down, End, Home, the arrows, Insert and Delete carry the
// extended bit.
int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The desktop's standard keys of a command (empty for a command without one).
QList<QKeySequence> DesktopKeys(int id);

// The window groups (scope bits) of the active document window's view: an analysis window's
// (plot view, analysis view, document view, the shared views), a text window's or a schematic's.
unsigned AnalysisViewScopes();
unsigned TextViewScopes();
unsigned SchematicViewScopes();

// Runs the enabled command of the frame that has the key, as the frame's shortcut would: for the
// frame's own dialogs that pass the view's keys on (the Go To sheet). Whether one ran.
bool TriggerFrameShortcut(QWidget& frame, const QKeySequence& key);

// The menu items' key texts: an item's text is its own text, then a tab and the command table's
// text of the command's first key (an alias row's: its target's; in English when "Use English
// Shortcut Keys" is on). Qt draws the part after the tab in place of its own text of the action's
// key; an item whose command has no key of the table has no tab part (Qt then shows a desktop key
// the command still has, as its tool-bar tip does). Once written, the item keeps its key text
// through later changes of its text (Undo naming its step, a palette its name).
void UpdateMenuShortcuts(const std::function<QAction*(int)>& actionOf);
// The text of a command's item: the text given (cut at a tab) with the item's key text.
void SetMenuText(QAction& action, const QString& text);
// An item's text without its key text.
QString MenuTextWithoutKey(const QString& text);

// Gives every command's action its keys: the table keys it wins in a window whose view has the
// scope bits viewScopes (0: no document window), then its desktop keys. actionOf gives the
// frame's action of a command id (null for a command the frame has not).
void ApplyShortcuts(const std::function<QAction*(int)>& actionOf, unsigned viewScopes);
