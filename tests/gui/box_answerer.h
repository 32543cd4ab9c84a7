// The answer to the message boxes a window test makes: while it lives, every box that opens is
// answered by the button of the wanted id, and its text is kept. A box without that button is a
// test failure and is closed, unless the answerer takes the box's default button then (the frame
// tests, whose questions vary). Plain Qt message boxes get their default button (or are closed).
#pragma once
#include "gui/message_box.h"
#include "support/message_dialog.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CBoxAnswerer : public QObject {
public:
    explicit CBoxAnswerer(int answer = kIdOk, bool orDefault = false) : answer_(answer), orDefault_(orDefault)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
    }
    void SetAnswer(int answer) { answer_ = answer; }
    const std::vector<std::string>& Texts() const { return texts; }
    std::string AllTexts() const
    {
        std::string all;
        for (const std::string& text : texts)
            all += text + "\n";
        return all;
    }
    std::vector<std::string> texts;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The pointer is left off every window: where the box was, the offscreen screen may find a
        // window that is not the top one, and the hover of its tool bar would change the status
        // text a test reads.
        if (modal)
            QCursor::setPos(-10000, -10000);
        if (auto* plain = qobject_cast<QMessageBox*>(modal)) {
            texts.push_back(plain->text().toStdString());
            plain->defaultButton() ? plain->defaultButton()->click() : plain->reject();
            return;
        }
        auto* box = qobject_cast<CMessageBoxWindow*>(modal);
        if (!box)
            return;
        texts.push_back(box->findChild<QLabel*>("messageText")->text().toStdString());
        QPushButton* fallback = nullptr;
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->property("buttonId").toInt() == answer_) {
                button->click();
                return;
            }
            if (!fallback && button->isDefault())
                fallback = button;
        }
        if (orDefault_ && fallback) {
            fallback->click();
            return;
        }
        ADD_FAILURE() << "no button " << answer_ << " in " << texts.back();
        box->close();
    }

    int answer_;
    bool orDefault_;
    QTimer timer_;
};
