// The text a dialog's status bar shows in a pane: pane 0 its message, pane n the label
// "statusPane<n>" (empty for a pane the bar does not have).
#pragma once
#include <QLabel>
#include <QStatusBar>
#include <QString>

inline QString StatusPaneText(const QStatusBar& bar, int pane)
{
    if (pane == 0)
        return bar.currentMessage();
    const auto* label = bar.findChild<QLabel*>(QString("statusPane%1").arg(pane));
    return label ? label->text() : QString();
}
