#include "gui/animation_windows.h"

#include "app/shortcut_table.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/qt_presenter.h"
#include "plots/animated_parts.h"
#include "plots/g2d_doc.h"
#include "plots/shown_values.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

CAnimationWindows::CAnimationWindows(CQtPresenter& presenter, std::function<void(const std::string&)> prompt,
                                     std::function<void()> changed)
    : presenter_(presenter), prompt_(std::move(prompt)), changed_(std::move(changed))
{
    clock_.start();
    previous_ = SetPauseWindows(this);
}

CAnimationWindows::~CAnimationWindows()
{
    SetPauseWindows(previous_);
}

void CAnimationWindows::ShowPrompt(const std::string& text)
{
    prompt_(text);
}

void CAnimationWindows::ShowPoint(CG2DDoc& doc, CThread&)
{
    CCTDoc* circuit = doc.circuitDocument;
    if (!circuit)
        return;
    // The schematic shows the run values of this point (a transient's time, an AC run's frequency,
    // a DC sweep's value), on its own pages and on those of its instances' levels; it paints its
    // animated parts at this point (the plots have it already).
    if (circuit->documentKind == kDocSchematic) {
        BuildShownValues(*circuit);
        circuit->Notify(RunValuesChange());
    }
    circuit->Notify(AnimatedPartsChange());
}

void CAnimationWindows::BeginWait()
{
    waiting_ = true;
    escape_ = false;
    keysForRun_ = presenter_.KeysForRun();
    presenter_.SetKeysForRun(false);
    QCoreApplication::instance()->installEventFilter(this);
    changed_();
}

void CAnimationWindows::EndWait()
{
    QCoreApplication::instance()->removeEventFilter(this);
    presenter_.SetKeysForRun(keysForRun_);
    waiting_ = false;
    changed_();
}

bool CAnimationWindows::WaitPass()
{
    // The events of a short while (a timer ends the pass when none come).
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    return !escape_;
}

int64_t CAnimationWindows::Ticks() const
{
    return clock_.elapsed();
}

std::string CAnimationWindows::ResumeKeyText() const
{
    const std::string text = GetShortcutText(kCmdResume, 0);
    return text.empty() ? "Resume" : text;
}

bool CAnimationWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (waiting_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        escape_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
