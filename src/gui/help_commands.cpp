/*
 * Carries out the Help menu's commands and opens addresses outside the program. RunHelpCommand
 * dispatches on the command id; help pages go through ShowHelpContext or directly to
 * ShowHelpAddress, which shares one help window between all calls. Keyword help first takes the
 * line, caret and selection from the focused editor, then looks them up and shows a page or a
 * message.
 */
#include "gui/help_commands.h"

#include "app/help_keywords.h"
#include "app/item_modes.h"
#include "gui/analysis_view.h"
#include "gui/help_dialogs.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/txt_edit_wnd.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <string>
#include <utility>

bool CMainFrameWindow::ShowHelpContext(int contextId)
{
    return ShowHelpAddress(HelpPageOfContext(contextId));
}

bool CMainFrameWindow::ShowHelpAddress(const QString& address)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window is created on the first request and reused afterwards, so HelpWindow returns null
    // until then.
    if (!help_)
        help_ = new CHelpWindow(this);
    const bool shown = help_->ShowPage(address);
    if (shown) {
        help_->show();
        help_->raise();
        help_->activateWindow();
    }
    // Qt stacks override cursors, so each set needs its restore. It comes before the failure
    // message, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!shown)
        MessagePrintf(nullptr, 0, "%%EFailed to launch help.");
    return shown;
}

CHelpWindow* CMainFrameWindow::HelpWindow() const
{
    return help_;
}

bool CMainFrameWindow::ShellOpen(const std::string& address)
{
    const QString text = QString::fromStdString(address);
    if (text.isEmpty())
        return false;
    QUrl url;
    if (IsWebAddress(address) || text.startsWith("file:", Qt::CaseInsensitive))
        url = QUrl::fromEncoded((text.startsWith("www.", Qt::CaseInsensitive) ? "http://" + text : text).toUtf8(),
                                QUrl::TolerantMode);
    else
        url = QUrl::fromLocalFile(text);
    return shellOpener_ ? shellOpener_(url) : QDesktopServices::openUrl(url);
}

void CMainFrameWindow::SetShellOpener(CShellOpener opener)
{
    // An empty opener brings back the desktop's own handling in ShellOpen.
    shellOpener_ = std::move(opener);
}

namespace help_commands {

// The line of the text or info page whose editor has the focus, the caret's column in it and the
// text selected within it; false when no such editor has the focus.
bool FocusedTextLine(std::string& line, size_t& caret, std::string& selected)
{
    // The focus widget may be null; both casts below then give null and the function returns
    // false.
    QWidget* focus = QApplication::focusWidget();
    if (auto* editor = dynamic_cast<CTxtEditWnd*>(focus)) {
        // A text window's text or info page.
        const int at = editor->CaretIndex();
        // The caret index counts from the start of the whole text and is turned into a column:
        // with the caret at 57 in a line starting at 50, the column is 7.
        const int number = editor->LineFromChar(at);
        const int start = editor->LineIndex(number);
        line = editor->GetLine(number);
        caret = static_cast<size_t>(std::max(at - start, 0));
        int from = 0;
        int to = 0;
        editor->GetSel(&from, &to);
        // A selection counts only when both its ends lie on the caret's line; otherwise the
        // caller's string is left as it was.
        if (from != to && editor->LineFromChar(from) == number && editor->LineFromChar(to) == number)
            selected = editor->GetSelText();
        return true;
    }
    auto* page = qobject_cast<QPlainTextEdit*>(focus);
    // A plain text editor qualifies only inside a schematic window, so the parents are climbed
    // until one is found or they run out.
    QWidget* window = page ? page->parentWidget() : nullptr;
    while (window && !qobject_cast<CCirFrame*>(window))
        window = window->parentWidget();
    if (!window)
        return false;
    // A schematic window's text or info page.
    const QTextCursor cursor = page->textCursor();
    // Qt counts UTF-16 units while the line is handed on as UTF-8: with the caret after "Ré" the
    // position is 2 but the byte offset is 3.
    const QString text = cursor.block().text();
    line = text.toStdString();
    // The column as bytes of the line's UTF-8 text.
    caret = text.left(cursor.positionInBlock()).toStdString().size();
    // A selection over several lines holds a paragraph separator.
    const QString chosen = cursor.selectedText();
    if (!chosen.contains(QChar::ParagraphSeparator))
        selected = chosen.toStdString();
    return true;
}

void RunKeywordHelp(CMainFrameWindow& frame)
{
    std::string line;
    std::string selected;
    size_t caret = 0;
    CKeywordHelp help;
    if (FocusedTextLine(line, caret, selected))
        help = KeywordHelpOfLine(line, caret, selected);
    // The keyword's own page wins over the topic of its line, and the message appears only when
    // neither was found.
    if (!help.page.empty())
        frame.ShowHelpAddress("qrc:/help/" + QString::fromStdString(help.page));
    else if (help.lineTopic != 0)
        frame.ShowHelpContext(help.lineTopic);
    else
        WaitDialog(nullptr, 0, "F", "%s", NoKeywordHelpMessage(help.word).c_str());
}

} // namespace help_commands

void RunHelpCommand(CMainFrameWindow& frame, int id)
{
    switch (id) {
    case kCmdHelpContents: frame.ShowHelpContext(0); break;
    case kCmdHelpSearch:
        // The search runs only if the page was shown, which also guarantees that the help window
        // exists.
        if (frame.ShowHelpContext(kCmdHelpSearch))
            frame.HelpWindow()->Search({});
        break;
    case kCmdKeywordHelp: help_commands::RunKeywordHelp(frame); break;
    case kCmdTipOfTheDay: RunTipOfTheDay(&frame); break;
    case kCmdAbout: {
        CAboutDlg about(&frame);
        about.DoModal();
        break;
    }
    case kCmdStatistics: {
        // Without an analysis window the dialog still opens and is given a null document.
        CG2DFrame* window = frame.AnalysisWindow();
        CStatisticsDlg statistics(window ? &window->View().Document() : nullptr, frame.RunInProgress(), &frame);
        statistics.DoModal();
        break;
    }
    default: break;
    }
}
