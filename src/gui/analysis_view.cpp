#include "gui/analysis_view.h"

#include "app/workspace.h"
#include "circuit/analysis_session.h"
#include "gui/draw_context.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <chrono>

namespace {

constexpr int64_t kRunRepaintMs = 100;   // the least time between two repaints during a run

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// ---- View ----

CG2DView::CG2DView(CG2DDoc& document, QWidget* parent) : QWidget(parent), CANView(&document), doc_(document)
{
    setObjectName("analysisView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(120, 90);
    doc_.Subscribe(*this);
}

CG2DView::~CG2DView()
{
    doc_.Unsubscribe(*this);
}

bool CG2DView::InputBlocked() const
{
    return WorkspaceState().runningCircuit != nullptr && !WorkspaceState().runPaused;
}

void CG2DView::OnDocChange(CDoc& doc, const CDocChange& change)
{
    // The end of a run and of a case is always shown; points are shown as often as the run's pace
    // allows.
    if (change.kind == CDocChangeKind::kRunEnded || change.kind == CDocChangeKind::kBranchEnded ||
        change.kind == CDocChangeKind::kRunStarted)
        lastPaintMs_ = -1;
    CANView::OnDocChange(doc, change);
}

bool CG2DView::IsUncovered()
{
    return isVisible() && !visibleRegion().isEmpty();
}

void CG2DView::Repaint()
{
    const int64_t now = SteadyMs();
    if (lastPaintMs_ >= 0 && now - lastPaintMs_ < kRunRepaintMs)
        return;
    lastPaintMs_ = now;
    repaint();
}

int CG2DView::CloseDocumentView()
{
    if (auto* frame = qobject_cast<CG2DFrame*>(parentWidget()))
        frame->close();
    return 0;
}

void CG2DView::RepaintNow()
{
    lastPaintMs_ = SteadyMs();
    repaint();
}

void CG2DView::RedrawPlots(CDrawContext& context, const QRect& area, int plot)
{
    (void)plot;
    context.FillRect(area, 0xFFFFFF);
}

void CG2DView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDrawContext context(&painter);
    RedrawPlots(context, rect());
}

QImage CG2DView::RenderImage(QSize size) const
{
    if (size.isEmpty())
        size = this->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDrawContext context(&painter);
    const_cast<CG2DView*>(this)->RedrawPlots(context, QRect(QPoint(0, 0), size));
    return image;
}

std::string CG2DView::ExportPicture(const std::string& path) const
{
    const QString target = QString::fromStdString(path);
    const QString kind = QFileInfo(target).suffix().toLower();
    if (kind != "png" && kind != "svg" && kind != "pdf")
        return "'" + path + "' is not a PNG, SVG or PDF file name.";
    const QString temporary = target + ".part";
    const QSize size = this->size();
    bool written = false;
    if (kind == "png") {
        written = RenderImage(size).save(temporary, "PNG");
    } else if (kind == "svg") {
        QSvgGenerator generator;
        generator.setFileName(temporary);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(logicalDpiX());
        QPainter painter;
        if (painter.begin(&generator)) {
            CDrawContext context(&painter);
            const_cast<CG2DView*>(this)->RedrawPlots(context, QRect(QPoint(0, 0), size));
            written = painter.end();
        }
    } else {
        QPdfWriter writer(temporary);
        const int dpi = logicalDpiX();
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi), QPageSize::Point,
                                     "plot", QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (painter.begin(&writer)) {
            CDrawContext context(&painter);
            const_cast<CG2DView*>(this)->RedrawPlots(context, QRect(QPoint(0, 0), size));
            written = painter.end();
        }
    }
    if (written && QFileInfo(temporary).size() > 0) {
        QFile::remove(target);
        if (QFile::rename(temporary, target))
            return {};
    }
    QFile::remove(temporary);
    return "Cannot access '" + path + "'.";
}

void CG2DView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void CG2DView::mousePressEvent(QMouseEvent* event)
{
    if (InputBlocked()) {
        event->accept();
        return;
    }
    setFocus();
    QWidget::mousePressEvent(event);
}

void CG2DView::mouseMoveEvent(QMouseEvent* event)
{
    if (InputBlocked()) {
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CG2DView::wheelEvent(QWheelEvent* event)
{
    if (InputBlocked()) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// ---- Frame ----

CG2DFrame::CG2DFrame(std::unique_ptr<CAnalysisSession> session, CTxtFrame* circuitWindow, const QString& title)
    : session_(std::move(session)), circuitWindow_(circuitWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("analysisFrame");
    setWindowTitle(title);
    view_ = new CG2DView(*session_->Analysis(), this);
    setWidget(view_);
    resize(640, 480);
}

CG2DFrame::~CG2DFrame()
{
    EndAnalysis();
}

void CG2DFrame::EndAnalysis()
{
    if (!view_)
        return;
    Q_EMIT Ending();
    // The view stops observing before the analysis it shows ends.
    setWidget(nullptr);
    delete view_;
    view_ = nullptr;
    session_->Close();
}

void CG2DFrame::EndWithCircuit()
{
    EndAnalysis();
    hide();
    deleteLater();
}

int CG2DFrame::Run()
{
    running_ = true;
    const int status = session_->Rerun();
    running_ = false;
    view_->RepaintNow();
    if (closeAfterRun_)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return status;
}

void CG2DFrame::closeEvent(QCloseEvent* event)
{
    if (running_) {
        // The run stops first (as Esc stops it); the window closes once the run has ended.
        closeAfterRun_ = true;
        QCoreApplication::postEvent(window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        event->ignore();
        return;
    }
    Q_EMIT Closed();
    QMdiSubWindow::closeEvent(event);
}
