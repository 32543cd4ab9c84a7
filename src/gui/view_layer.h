// A transparent layer over a page view's viewport that an editing mode draws its moving outline in
// (the part being placed, the rubber wire), so that the page's own painting stays untouched.
#pragma once
#include <QEvent>
#include <QWidget>

#include <functional>
#include <utility>

class CViewLayer : public QWidget {
public:
    CViewLayer(QWidget& viewport, const char* name, std::function<void(QWidget&)> paint)
        : QWidget(&viewport), paint_(std::move(paint))
    {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(viewport.rect());
    }

protected:
    void paintEvent(QPaintEvent*) override { paint_(*this); }

private:
    std::function<void(QWidget&)> paint_;
};

// The events that the wiring and bus modes of a page view look at (on the view and its viewport).
inline bool IsDragModeEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::Resize:
        return true;
    default:
        return false;
    }
}
