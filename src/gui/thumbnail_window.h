// The thumbnail plot: a small tool window of an analysis window that shows the whole data of the
// current plot group of its document and a box around the part that the analysis window shows.
// A box dragged in it zooms the analysis window to that box; dragging the box itself pans the
// analysis window. It follows every change of the document it shows.
#pragma once
#include "gui/analysis_view.h"
#include "plots/thumbnail_doc.h"

#include <QDialog>

#include <memory>

// The view of a thumbnail document: the plots as the analysis view draws them, then the box.
class CThumbView : public CG2DView {
    Q_OBJECT
public:
    CThumbView(CThumbDoc& document, QWidget* parent = nullptr);
    CThumbDoc& Thumb() const { return thumb_; }
    // The box of the source's visible range in this view's pixels (empty without plots).
    QRect ViewBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The box with a hollow brush and the grid pen of the document's drawing styles.
    void DrawThumbnailBox(CDrawContext& context, const QRect& box) const;

    CThumbDoc& thumb_;
    QRect box_;                 // where the box was drawn last
    bool movingBox_ = false;    // the box itself is dragged
    bool drawingBox_ = false;   // a new box is dragged out
    QPoint pressed_;
    QPoint now_;
};

class CThumbnailWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the analysis document of the view (its pane and page) beside it; parent is the window
    // it floats over. place keeps the window's rectangle between openings (empty: never placed):
    // the window opens there and leaves its rectangle there when it closes.
    CThumbnailWindow(CG2DView& source, QRect& place, QWidget* parent);
    ~CThumbnailWindow() override;
    CThumbView& View() const { return *view_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The caption: the Y expression of the source's current plot.
    void UpdateCaption();

    // Repaints the thumbnail whenever the source document changes.
    class CSourceWatch : public CDocObserver {
    public:
        explicit CSourceWatch(CThumbnailWindow& window) : window_(window) {}
        void OnDocChange(CDoc&, const CDocChange&) override;

    private:
        CThumbnailWindow& window_;
    };

    CG2DView& source_;
    QRect& place_;
    std::unique_ptr<CThumbDoc> document_;
    CThumbView* view_ = nullptr;
    CSourceWatch watch_{*this};
    bool placed_ = false;   // the window took its first place
};
