// A double click of a widget as the desktop delivers it: the double-click press, then the release.
// QTest's double click of a widget sends the press alone, and the application counts the button
// as held until a release comes: every move of the tests after it would be a drag.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

inline void DoubleClickAndRelease(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                                  QPoint at = QPoint())
{
    // The release goes where the press went, or to its window when the double click closed it.
    const QPointer<QWidget> target = widget;
    const QPointer<QWidget> window = widget->window();
    QTest::mouseDClick(widget, button, modifiers, at);
    if (target)
        QTest::mouseRelease(target, button, modifiers, at);
    else if (window)
        QTest::mouseRelease(window, button, modifiers, QPoint(0, 0));
    else
        ADD_FAILURE() << "the double click took its window away: no widget takes the release";
}
