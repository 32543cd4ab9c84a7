// The answer to a modal dialog a window test opens: while it lives, the first dialog of the type
// that becomes the active modal widget is handed to the function, which fills it in and closes it.
// A dialog that a failed assertion left open is rejected, so that the test ends instead of
// waiting.
#pragma once
#include <QApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

template <typename Dialog>
class CModalAnswer : public QObject {
public:
    explicit CModalAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || answered_)
                return;
            answered_ = true;
            answer_(*dialog);
            if (::testing::Test::HasFatalFailure() && QApplication::activeModalWidget() == dialog)
                dialog->reject();
        });
        timer_.start();
    }
    bool Answered() const { return answered_; }

private:
    std::function<void(Dialog&)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// The same for every dialog of the type that becomes the active modal widget while it lives.
template <typename Dialog>
class CEveryModalAnswer : public QObject {
public:
    explicit CEveryModalAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                ++answered_;
                answer_(*dialog);
            }
        });
        timer_.start();
    }
    int Answered() const { return answered_; }

private:
    std::function<void(Dialog&)> answer_;
    QTimer timer_;
    int answered_ = 0;
};
