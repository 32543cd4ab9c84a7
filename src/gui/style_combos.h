// Combo boxes that show samples instead of texts (line styles, hatches, line ends) and the colour
// button that shows its caption and, at its right edge, the colour it is bound to. Every item of a
// sample combo has the empty text and carries its style as item data.
#pragma once
#include <QComboBox>
#include <QPushButton>

#include <cstdint>

class CDrawContext;
class QPainter;

class CSampleCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CSampleCombo(QWidget* parent = nullptr);
    // One item as the list and the selection field draw it: nothing while the box is disabled; for
    // index -1 only the focus rectangle; else the background (the selection colour when selected),
    // the sample inside the rectangle less 2 pixels, and the focus rectangle when focused.
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused);
    // The sample of one item's data in the sample colour.
    virtual void DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color) = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The eleven pen styles: a one-pixel line in the item's dash pattern (data 255: no line).
class CLineStyleCombo : public CSampleCombo {
    Q_OBJECT
public:
    using CSampleCombo::CSampleCombo;
    void DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color) override;
};

// The solid fill (data 10) and the six hatches: the whole sample rectangle filled.
class CHatchCombo : public CSampleCombo {
    Q_OBJECT
public:
    using CSampleCombo::CSampleCombo;
    void DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color) override;
};

// The decorations of a line's start (1, 2, 4, 8) or, with isEnd, of its end (0x1000 .. 0x8000).
class CLineEndCombo : public CSampleCombo {
    Q_OBJECT
public:
    explicit CLineEndCombo(bool isEnd, QWidget* parent = nullptr) : CSampleCombo(parent), isEnd(isEnd) {}
    void DrawSample(CDrawContext& context, int data, const QRect& rect, const QColor& color) override;
    bool isEnd;
};

// Eleven items 0..10; a style of 0 or more selects its item (the first when none has it), a
// negative one leaves the selection empty.
void LineStyleComboFill(QComboBox* combo, int style);
// The solid item (10) first, then the hatches 0..5; selects the style's item, the first when that
// fails.
void HatchComboFill(QComboBox* combo, int style);
// Item 0 for the style 10, else item style + 1 (low byte).
void HatchComboSelect(QComboBox* combo, int style);
// The item 0 and the four decorations of the combo's side; selects the first item whose data shares
// a bit with the low 16 bits of the flags, item 0 when none does.
void LineEndComboFill(CLineEndCombo* combo, int flags);
// The selected item's data, -1 when nothing is selected.
int SampleComboGetSel(const QComboBox* combo);
// The height of the items: the dialog font's height plus 2.
void SetSampleComboItemHeight(QComboBox* combo);

// The style's focus rectangle of a widget.
void DrawFocusRect(QPainter& painter, QWidget& widget, const QRect& rect);

// Draws the decoration of a line end (1/0x1000 closed arrow head, 2/0x2000 open arrow head of two
// strokes, 4/0x4000 a dot, 8/0x8000 a closed five-point head) at (x2, y2) of the line from (x1, y1).
void DrawLineEnd(CDrawContext& context, int decoration, int x1, int y1, int x2, int y2, int size);

// A push button that shows its caption and the colour it is bound to. The dialog binds it to its
// own colour variable, which must live as long as the button; clicking is the dialog's business.
// A press clicks at once, without waiting for the release.
class CColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit CColorButton(const QString& caption, QWidget* parent = nullptr);
    // The colour variable the button shows (null: none).
    uint32_t* color = nullptr;
    // The rectangle of the swatch for the bound value (empty when none is drawn).
    QRect SwatchRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
