#include "gui/help_commands.h"

#include "app/item_modes.h"
#include "gui/analysis_view.h"
#include "gui/help_dialogs.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <utility>

bool CMainFrameWindow::ShowHelpContext(int contextId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!help_)
        help_ = new CHelpWindow(this);
    const bool shown = help_->ShowPage(HelpPageOfContext(contextId));
    if (shown) {
        help_->show();
        help_->raise();
        help_->activateWindow();
    }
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
    shellOpener_ = std::move(opener);
}

void RunHelpCommand(CMainFrameWindow& frame, int id)
{
    switch (id) {
    case kCmdHelpContents: frame.ShowHelpContext(0); break;
    case kCmdHelpSearch:
        if (frame.ShowHelpContext(kCmdHelpSearch))
            frame.HelpWindow()->Search({});
        break;
    case kCmdTipOfTheDay: RunTipOfTheDay(&frame); break;
    case kCmdAbout: {
        CAboutDlg about(&frame);
        about.DoModal();
        break;
    }
    case kCmdStatistics: {
        CG2DFrame* window = frame.AnalysisWindow();
        CStatisticsDlg statistics(window ? &window->View().Document() : nullptr, frame.RunInProgress(), &frame);
        statistics.DoModal();
        break;
    }
    default: break;
    }
}
