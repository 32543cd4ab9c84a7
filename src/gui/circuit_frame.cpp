/*
 * Carries out the closing of a circuit window: the question about changes, the base class's close,
 * then Closing while the document still exists, its release, and Closed.
 */
#include "gui/circuit_frame.h"

#include "support/message_dialog.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QCloseEvent>

#include <string>

bool CCircuitFrame::AskSave()
{
    Q_EMIT AboutToAskSave();
    // Read after the signal, since a directly connected slot may just have put its edits into the
    // document.
    if (!IsChanged())
        return true;
    const std::string name = DocumentName().toStdString();
    const int answer = WaitDialog(nullptr, 0, "SE", kStyleQuestionIcon | kButtonsYesNoCancel, kMsgSaveChangesIn,
                                  name.c_str());
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes)
        return Save() == kStatusOk;
    return true;
}

void CCircuitFrame::closeEvent(QCloseEvent* event)
{
    // A window that already let its document go closes without the question or the signals.
    if (!HasDocument()) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!closeWithoutAsking_ && !AskSave()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        Q_EMIT Closing();
        ReleaseDocument();
        Q_EMIT Closed();
    }
}

bool CCircuitFrame::CloseWithoutAsking()
{
    // Set for this one close, so a later ordinary close asks again.
    closeWithoutAsking_ = true;
    const bool closed = close();
    closeWithoutAsking_ = false;
    return closed;
}

CCircuitFrame* LiveCircuitFrame(QMdiSubWindow* window)
{
    auto* frame = dynamic_cast<CCircuitFrame*>(window);
    return frame && frame->HasDocument() ? frame : nullptr;
}
