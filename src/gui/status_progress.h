// The status bar's progress meter: a bar over a range of positions that shows only growing
// percentages, painted through the drawing context into the off-screen buffer.
#pragma once
#include <QProgressBar>

class CStatusProgress : public QProgressBar {
    Q_OBJECT
public:
    explicit CStatusProgress(QWidget* parent = nullptr);

    // Stores the bounds and forgets what was shown: the next position always shows.
    void SetRange(int lower, int upper);
    // Shows the position when its percentage is above the last one shown; true when it did.
    bool SetPos(int position);
    int LastPercent() const { return lastPercent_; }
    int LastPos() const { return lastPos_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lower_ = 0;
    int upper_ = 100;
    int lastPercent_ = -1;
    int lastPos_ = -1;
};
