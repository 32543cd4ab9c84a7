#include "gui/frame_shortcuts.h"

#include "gui/schematic_window.h"

#include "app/shortcut_table.h"
#include "gui/command_table.h"
#include "gui/help_commands.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "gui/toolbar_bars.h"

#include <QAction>
#include <QMdiArea>

#include <array>
#include <map>

namespace frame_shortcuts {

// Virtual keys and Qt's keys that are not letters, digits or function keys.
struct CKeyPair {
    int vk;
    int qt;
};
constexpr CKeyPair kKeyPairs[] = {
    {kVkBack, Qt::Key_Backspace}, {kVkTab, Qt::Key_Tab},       {kVkReturn, Qt::Key_Return},
    {kVkPause, Qt::Key_Pause},    {kVkCapital, Qt::Key_CapsLock}, {kVkEscape, Qt::Key_Escape},
    {kVkSpace, Qt::Key_Space},    {kVkPrior, Qt::Key_PageUp},  {kVkNext, Qt::Key_PageDown},
    {kVkEnd, Qt::Key_End},        {kVkHome, Qt::Key_Home},     {kVkLeft, Qt::Key_Left},
    {kVkUp, Qt::Key_Up},          {kVkRight, Qt::Key_Right},   {kVkDown, Qt::Key_Down},
    {kVkInsert, Qt::Key_Insert},  {kVkDelete, Qt::Key_Delete}, {kVkScroll, Qt::Key_ScrollLock},
    {0xBA, Qt::Key_Semicolon},    {0xBB, Qt::Key_Equal},       {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus},        {0xBE, Qt::Key_Period},      {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft},    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash},
    {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe},
};
// The keys of the number pad (Qt marks them with the keypad modifier).
constexpr CKeyPair kPadPairs[] = {
    {kVkMultiply, Qt::Key_Asterisk}, {kVkAdd, Qt::Key_Plus}, {kVkSubtract, Qt::Key_Minus},
    {kVkDecimal, Qt::Key_Delete},    {kVkDivide, Qt::Key_Slash},
};

bool IsExtended(int vk)
{
    return (vk >= kVkPrior && vk <= kVkDown) || vk == kVkInsert || vk == kVkDelete;
}

// The frame's rank of a row in a window with these view scopes; -1 when no table there has it.
int Rank(unsigned scope, unsigned viewScopes)
{
    if (scope & viewScopes)
        return 0;
    if (scope & kScopeFrameFirst)
        return 1;
    if (scope & kScopeFrameSecond)
        return 2;
    if (scope & kScopeFrame)
        return 3;
    return -1;
}

// The desktop's standard keys and the commands that own them; the window switching keys have none.
constexpr int kDesktopCommands[] = {kCmdFileNew, kCmdFileOpen, kCmdFileClose, kCmdFileSave, kCmdExit,
                                    kCmdPrint,   kCmdUndo,     kCmdRedo,      kCmdCut,      kCmdCopy,
                                    kCmdPaste,   kCmdSelectAll, kCmdHelpContents};

std::map<int, int> ReservedKeys()
{
    std::map<int, int> reserved;
    for (int id : kDesktopCommands)
        for (const QKeySequence& key : DesktopKeys(id))
            reserved.emplace(key[0].toCombined(), id);
    for (QKeySequence::StandardKey standard : {QKeySequence::NextChild, QKeySequence::PreviousChild})
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            reserved.emplace(key[0].toCombined(), 0);
    reserved.emplace(QKeyCombination(Qt::ControlModifier, Qt::Key_Tab).toCombined(), 0);
    return reserved;
}

// The key text an item shows after its tab (with the tab), kept on the action.
constexpr const char* kMenuKeyProperty = "menuKeyText";
constexpr const char* kMenuKeyKeptProperty = "menuKeyKept";

} // namespace frame_shortcuts

using namespace frame_shortcuts;

QString MenuTextWithoutKey(const QString& text)
{
    return text.section('\t', 0, 0);
}

void SetMenuText(QAction& action, const QString& text)
{
    const QString wanted = MenuTextWithoutKey(text) + action.property(kMenuKeyProperty).toString();
    if (action.text() != wanted)
        action.setText(wanted);
}

void UpdateMenuShortcuts(const std::function<QAction*(int)>& actionOf)
{
    for (size_t row = 0; row < kShortcutRowCount; ++row) {
        const int id = kShortcutRows[row].id;
        QAction* action = id ? actionOf(id) : nullptr;
        if (!action)
            continue;
        action->setProperty(kMenuKeyProperty, QString::fromStdString(GetShortcutText(id, kHotKeyTab)));
        if (!action->property(kMenuKeyKeptProperty).toBool()) {
            action->setProperty(kMenuKeyKeptProperty, true);
            // A text given later (without the key) gets the key text back.
            QObject::connect(action, &QAction::changed, action, [action] { SetMenuText(*action, action->text()); });
        }
        SetMenuText(*action, action->text());
    }
}

QKeySequence KeySequenceOf(int code)
{
    const int vk = code & 0xFF;
    if (!vk)
        return QKeySequence();
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = vk;
    else if (vk >= kVkF1 && vk <= kVkF24)
        key = Qt::Key_F1 + (vk - kVkF1);
    else if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) {
        key = Qt::Key_0 + (vk - kVkNumpad0);
        modifiers |= Qt::KeypadModifier;
    }
    for (const CKeyPair& pair : kKeyPairs)
        if (!key && pair.vk == vk)
            key = pair.qt;
    for (const CKeyPair& pair : kPadPairs)
        if (!key && pair.vk == vk) {
            key = pair.qt;
            modifiers |= Qt::KeypadModifier;
        }
    if (!key)
        return QKeySequence();
    if (code & kKeyShift)
        modifiers |= Qt::ShiftModifier;
    if (code & kKeyCtrl)
        modifiers |= Qt::ControlModifier;
    if (code & kKeyAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    int vk = 0;
    const bool pad = modifiers & Qt::KeypadModifier;
    if (pad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            vk = kVkNumpad0 + (qtKey - Qt::Key_0);
        for (const CKeyPair& pair : kPadPairs)
            if (!vk && pair.qt == qtKey)
                vk = pair.vk;
    }
    if (!vk && ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)))
        vk = qtKey;
    if (!vk && qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        vk = kVkF1 + (qtKey - Qt::Key_F1);
    if (!vk && qtKey == Qt::Key_Enter)
        vk = kVkReturn;
    if (!vk && qtKey == Qt::Key_Backtab)
        vk = kVkTab;
    for (const CKeyPair& pair : kKeyPairs)
        if (!vk && pair.qt == qtKey)
            vk = pair.vk;
    if (!vk)
        return 0;
    int code = vk;
    if (modifiers & Qt::ShiftModifier)
        code |= kKeyShift;
    if (modifiers & Qt::ControlModifier)
        code |= kKeyCtrl;
    if (modifiers & Qt::AltModifier)
        code |= kKeyAlt;
    if (IsExtended(vk))
        code |= kKeyExtended;
    return code;
}

QList<QKeySequence> DesktopKeys(int id)
{
    // The desktop's standard key of each command, and the key every Linux desktop has for it (kept
    // also where the platform names none).
    const struct {
        int id;
        QKeySequence::StandardKey standard;
        QKeySequence usual;
    } commands[] = {
        {kCmdFileNew, QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {kCmdFileOpen, QKeySequence::Open, {}},
        {kCmdFileClose, QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {kCmdFileSave, QKeySequence::Save, {}},
        {kCmdExit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {kCmdPrint, QKeySequence::Print, {}},
        {kCmdUndo, QKeySequence::Undo, {}},
        {kCmdRedo, QKeySequence::Redo, {}},
        {kCmdCut, QKeySequence::Cut, {}},
        {kCmdCopy, QKeySequence::Copy, {}},
        {kCmdPaste, QKeySequence::Paste, {}},
        {kCmdSelectAll, QKeySequence::SelectAll, {}},
        {kCmdHelpContents, QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& command : commands) {
        if (command.id != id)
            continue;
        QList<QKeySequence> keys = QKeySequence::keyBindings(command.standard);
        if (!command.usual.isEmpty() && !keys.contains(command.usual))
            keys.append(command.usual);
        return keys;
    }
    return {};
}

unsigned AnalysisViewScopes()
{
    return kScopePlotView | kScopeAnalysisView | kScopeDocument | kScopeSharedViews;
}

unsigned TextViewScopes()
{
    return kScopeDocument | kScopeSharedViews | kScopeCircuitViews | kScopeTextEditor;
}

unsigned SchematicViewScopes()
{
    return kScopeDocument | kScopeSharedViews | kScopeCircuitViews | kScopeSchematicView | kScopeSchematicSecond;
}

bool TriggerFrameShortcut(QWidget& frame, const QKeySequence& key)
{
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->isEnabled() && action->shortcuts().contains(key)) {
            action->trigger();
            return true;
        }
    return false;
}

void ApplyShortcuts(const std::function<QAction*(int)>& actionOf, unsigned viewScopes)
{
    const std::map<int, int> reserved = ReservedKeys();
    const CShortcutState& state = Shortcuts();
    // Per key (without the extended bit): the rank and row that run it.
    std::map<int, std::pair<int, size_t>> winners;
    // The keys a row gives its command: an alias row its target's; a fixed key none, the views
    // handle it themselves (as an action's key it would take the arrows and Enter from every field).
    const auto keysOf = [&](size_t row) -> std::array<int, 2> {
        const int keys = kShortcutRows[row].scope & kScopeFixed ? -1 : KeysRow(row);
        if (keys < 0)
            return {0, 0};
        return {state.key1[static_cast<size_t>(keys)], state.key2[static_cast<size_t>(keys)]};
    };
    for (size_t row = 0; row < kShortcutRowCount; ++row) {
        const int rank = Rank(kShortcutRows[row].scope, viewScopes);
        if (rank < 0 || !actionOf(kShortcutRows[row].id))
            continue;
        for (int key : keysOf(row)) {
            const int bare = key & ~kKeyExtended;
            const QKeySequence sequence = KeySequenceOf(bare);
            if (sequence.isEmpty())
                continue;
            const auto owner = reserved.find(sequence[0].toCombined());
            if (owner != reserved.end() && owner->second != kShortcutRows[row].id)
                continue;
            const auto found = winners.find(bare);
            if (found == winners.end() || rank < found->second.first)
                winners[bare] = {rank, row};
        }
    }
    for (size_t row = 0; row < kShortcutRowCount; ++row) {
        QAction* action = actionOf(kShortcutRows[row].id);
        if (!action)
            continue;
        // The table's keys first: the menu shows the first.
        QList<QKeySequence> keys;
        for (int key : keysOf(row)) {
            const int bare = key & ~kKeyExtended;
            const auto found = winners.find(bare);
            if (bare && found != winners.end() && found->second.second == row)
                keys.append(KeySequenceOf(bare));
        }
        for (const QKeySequence& key : DesktopKeys(kShortcutRows[row].id))
            if (!keys.contains(key))
                keys.append(key);
        if (action->shortcuts() != keys)
            action->setShortcuts(keys);
    }
    // A desktop command the table has no row of (Exit) keeps the desktop's keys alone.
    for (int id : kDesktopCommands)
        if (QAction* action = FindCommandRow(id) < 0 ? actionOf(id) : nullptr)
            action->setShortcuts(DesktopKeys(id));
}

void CMainFrameWindow::ApplyShortcutKeys()
{
    unsigned scopes = 0;
    if (ActivePlotView())
        scopes = AnalysisViewScopes();
    else if (qobject_cast<CTxtFrame*>(mdi_->activeSubWindow()))
        scopes = TextViewScopes();
    else if (qobject_cast<CCirFrame*>(mdi_->activeSubWindow()))
        scopes = SchematicViewScopes();
    ApplyShortcuts(
        [this](int id) {
            // The component buttons' letters stay with the placing mode, where R turns and M
            // mirrors the part that follows the mouse.
            if (IsComponentButton(id))
                return static_cast<QAction*>(nullptr);
            // Print Active Window is a key of the frame in no menu.
            return id == kCmdPrintActiveWindow ? findChild<QAction*>("printActiveWindow") : CommandAction(id);
        },
        scopes);
    // The menu items show the table's key texts (the component buttons are in no menu).
    UpdateMenuShortcuts([this](int id) { return IsComponentButton(id) ? nullptr : CommandAction(id); });
    // The buttons' tips name the keys; the bars come after the menus.
    if (toolBars_)
        toolBars_->RefreshButtons(false);
}
