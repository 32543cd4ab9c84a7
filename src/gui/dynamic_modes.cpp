#include "gui/dynamic_modes.h"

#include "app/option_items.h"
#include "app/window_settings.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dialog_base.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/op_method_dialog.h"
#include "gui/optimize_dialog.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/slider_window.h"
#include "gui/stepping_dialog.h"
#include "gui/text_view.h"
#include "platform/presenter.h"
#include "plots/animated_parts.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/op_method_edit.h"
#include "plots/shown_values.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <filesystem>
#include <memory>

namespace dynamic_modes {

constexpr int kTimerPeriodMs = 10;
constexpr int kCmdStepping = 18100;
constexpr int kCmdSliderWindows = 14682;

// The commands of the mode menu.
constexpr int kMenuCommands[] = {kCmdLimits,       kCmdStepping,  kCmdOptimize,       kCmdOperatingPointMethods,
                                 kCmdNumericOutput, kCmdAddSlider, kCmdSliderWindows, kCmdExitAnalysis};

// Set while a refresh runs: an edit noticed meanwhile starts no second run.
bool refreshing = false;

bool IsMenuCommand(int id)
{
    for (const int command : kMenuCommands)
        if (command == id)
            return true;
    return false;
}

int Mode()
{
    return WorkspaceState().dynamicMode.mode;
}

} // namespace dynamic_modes

using namespace dynamic_modes;

int UpdateDynamicAnalysis(CCTDoc& doc, bool stepped)
{
    if (refreshing || doc.shownRun.computing || WorkspaceState().runningCircuit || Mode() < 0 ||
        doc.documentKind != kDocSchematic)
        return kStatusOk;
    refreshing = true;
    // The status pane shows again what it showed before the run's own texts.
    const std::string prompt = GetPresenter().StatusText();
    // The schematic shows the circuit as it is: the rows of the Stepping dialog step only the
    // dialog's cases, not the mode's own runs (which would show the last case's values).
    CG2DDoc* mode = doc.AnalysisDoc(Mode());
    std::vector<uint32_t> heldFlags;
    if (mode && !stepped)
        for (CStepParam& entry : mode->stepEntries) {
            heldFlags.push_back(entry.flags);
            entry.flags &= ~kStepInUse;
        }
    const int status = ShowOperatingPoint(doc);
    if (mode && !heldFlags.empty())
        for (size_t i = 0; i < heldFlags.size(); ++i)
            mode->stepEntries[i].flags = heldFlags[i];
    // A failed run leaves no values; its banner would tell of them.
    ShowDynamicValues(doc, status != kStatusOk || WorkspaceState().dynamicMode.leaving);
    GetPresenter().SetStatusText(prompt.c_str());
    refreshing = false;
    return status;
}

CAutoRunFollower::CAutoRunFollower(CCTDoc& circuit, std::function<int()> run, std::function<bool()> busy,
                                   std::function<void(const std::string&)> addError, QString undoKey, QObject* owner)
    : QObject(owner), circuit_(&circuit), run_(std::move(run)), busy_(std::move(busy)), addError_(std::move(addError)),
      undoKey_(std::move(undoKey))
{
    circuit.Subscribe(*this);
}

CAutoRunFollower::~CAutoRunFollower() = default;

void CAutoRunFollower::OnDocChange(CDoc& doc, const CDocChange& change)
{
    // An edit of the circuit itself: its objects, or an undo step. The bare "changed" notice is what
    // the analysis window sends when the circuit keeps one of its own settings.
    const bool bare = change.kind == CDocChangeKind::kObjectsChanged && change.objects.empty() && change.redraw == 0;
    if (&doc != circuit_ || !IsCircuitEdit(change) || bare || circuit_->shownRun.computing || busy_() ||
        Mode() >= 0 || !OptionFlagOn("Dynamic Auto Run") || pending_)
        return;
    // Once the edit is over: one run for a burst of notices.
    pending_ = true;
    QTimer::singleShot(0, this, [this] { RunAgain(); });
}

void CAutoRunFollower::RunAgain()
{
    // Not inside a modal dialog's loop (the edit's own dialog, a message): the run waits for no one.
    if (!pending_ || busy_() || Mode() >= 0 || !OptionFlagOn("Dynamic Auto Run") || ModalDepth() > 0 ||
        QApplication::activeModalWidget()) {
        pending_ = false;
        return;
    }
    pending_ = false;
    // The run may close the analysis window, and this follower with it.
    const std::function<void(const std::string&)> addError = addError_;
    const std::string undoKey = undoKey_.toStdString();
    const int status = run_();
    if (status == kStatusOk || status == kStatusStoppedByUser)
        return;
    const std::string mark = "------------>>>>>";
    addError(mark);
    addError(mark + "   Click on the Circuit and Hit " + undoKey + " to undo the last change.\n" + mark);
    addError(mark);
}

void ShowDynamicValues(CCTDoc& doc, bool remove)
{
    const std::string text = remove ? std::string() : ComposeDynamicBanner(doc);
    // A new banner's height as it draws, in its own font.
    const auto heightOf = [](const CCirText& banner) {
        const QString shown = QString::fromStdString(banner.text);
        QFont own;
        return GridTextFont(banner, &own) ? CTextMeasure::MeasureIn(own, shown).y() : CTextMeasure().Measure(shown).y();
    };
    if (PlaceDynamicBanner(doc, text, heightOf))
        doc.Notify(RunValuesChange());
}

CDynamicModes::CDynamicModes(CMainFrameWindow& frame, QMenu& menu) : QObject(&frame), frame_(frame), menu_(menu)
{
    menu_.menuAction()->setVisible(false);
    timer_.setInterval(kTimerPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

CDynamicModes::~CDynamicModes()
{
    timer_.stop();
}

bool CDynamicModes::Handles(int id) const
{
    return id == kCommandDynamicAc || id == kCommandDynamicDc || (Mode() >= 0 && IsMenuCommand(id));
}

bool CDynamicModes::Enabled(int id, bool busy) const
{
    if (busy || refreshing)
        return false;
    if (id == kCommandDynamicAc || id == kCommandDynamicDc) {
        const int mode = id == kCommandDynamicAc ? kDynamicAc : kDynamicDc;
        return frame_.AnalysisWindow() == nullptr && (Mode() == mode || TopSchematic() != nullptr);
    }
    CCTDoc* top = TopSchematic();
    CG2DDoc* doc = top ? top->AnalysisDoc(Mode()) : nullptr;
    switch (id) {
    case kCmdLimits:
    case kCmdExitAnalysis: return true;
    case kCmdOperatingPointMethods: return doc && OPMethodListOf(*doc);
    case kCmdNumericOutput: return doc && std::filesystem::exists(doc->GetNumericOutputName());
    // The optimizer of the mode: each point a run of it.
    case kCmdOptimize: return doc != nullptr;
    // The sliders of the mode's list on the top schematic.
    case kCmdAddSlider: return top != nullptr;
    case dynamic_modes::kCmdSliderWindows: {
        const CSliderList* list = top ? SliderListInUse(*top) : nullptr;
        return list && !list->sliders.empty();
    }
    // The mode's Stepping dialog on the top schematic.
    case dynamic_modes::kCmdStepping: return doc != nullptr;
    default: return false;
    }
}

bool CDynamicModes::Checked(int id) const
{
    return (id == kCommandDynamicAc && Mode() == kDynamicAc) || (id == kCommandDynamicDc && Mode() == kDynamicDc);
}

int CDynamicModes::Command(int id)
{
    switch (id) {
    case kCommandDynamicAc:
    case kCommandDynamicDc: return Start(id);
    case kCmdLimits: OpenLimits(); break;
    case kCmdExitAnalysis: Stop(); break;
    case kCmdAddSlider:
        if (auto* window = dynamic_cast<CCirFrame*>(frame_.TopCircuitFrame()); window && TopSchematic())
            frame_.AddSliderOn(*window);
        break;
    case dynamic_modes::kCmdSliderWindows:
        if (CCTDoc* top = TopSchematic())
            frame_.Sliders().ShowWindowsDialog(*top, &frame_);
        break;
    case kCmdOperatingPointMethods:
        if (CCTDoc* top = TopSchematic(); top && top->AnalysisDoc(Mode()))
            OnOperatingPointMethods(*top->AnalysisDoc(Mode()), [this] { return RefreshViews(); }, &frame_);
        break;
    case kCmdNumericOutput: OpenNumericOutput(); break;
    case kCmdOptimize: OpenOptimize(); break;
    case dynamic_modes::kCmdStepping: OpenStepping(); break;
    default: break;
    }
    return kStatusOk;
}

int CDynamicModes::Start(int command, bool openLimits)
{
    const int wanted = command == kCommandDynamicAc ? kDynamicAc : kDynamicDc;
    if (Mode() == wanted) {
        Stop();
        return kStatusOk;
    }
    // The changed documents are saved first, as before any run, when the preferences ask so.
    if (WindowSettings().autoSaveBeforeRun)
        frame_.AutoSaveDocuments();
    if (Mode() >= 0)
        Stop();
    StartDynamicMode(command);
    menu_.setTitle(wanted == kDynamicAc ? "Dynamic AC" : "Dynamic DC");
    menu_.menuAction()->setVisible(true);
    clock_.start();
    timer_.start();
    for (CCTDoc* doc : SchematicDocuments()) {
        // An AC run has no conditions to show; with nothing shown, the node voltages are.
        if (wanted == kDynamicAc)
            SetCircuitDisplaySwitch(*doc, kShowConditionKey, false);
        const CShownOptions options = ShownOptionsOf(*doc);
        if (!options.current && !options.power && !options.condition)
            SetCircuitDisplaySwitch(*doc, kShowVoltagesKey, true);
    }
    const int status = RefreshViews();
    frame_.UpdateCommandStates();
    // The limits dialog opens over the schematic the user works in.
    CCTDoc* top = TopSchematic();
    // The mode's sliders of the top schematic show again.
    if (top)
        frame_.Sliders().ShowSliders(*top);
    QMdiSubWindow* active = frame_.MdiArea().activeSubWindow();
    auto* window = qobject_cast<CCirFrame*>(active);
    if (openLimits && top && window && window->HasDocument() && &window->CircuitDocument() == top)
        OpenLimits();
    return status;
}

void CDynamicModes::Stop()
{
    timer_.stop();
    menu_.menuAction()->setVisible(false);
    if (Mode() < 0)
        return;
    // The mode's slider windows go with it (their sliders stay in the circuit).
    frame_.Sliders().CloseAll();
    // Dynamic AC leaves DC values: every schematic computes its operating point once more, as
    // Dynamic DC would, and keeps them shown after the mode.
    const bool fromAc = Mode() == kDynamicAc;
    if (fromAc) {
        WorkspaceState().dynamicMode.mode = kDynamicDc;
        WorkspaceState().dynamicMode.leaving = true;
        RefreshViews();
        WorkspaceState().dynamicMode.leaving = false;
    }
    StopDynamicMode();
    for (CCTDoc* doc : SchematicDocuments()) {
        if (!fromAc)
            ClearShownValues(*doc);
        PlaceDynamicBanner(*doc, "", {});
        doc->Notify(RunValuesChange());
    }
    frame_.UpdateCommandStates();
}

int CDynamicModes::RefreshViews()
{
    int status = kStatusOk;
    CCTDoc* top = TopSchematic();
    for (CCTDoc* doc : SchematicDocuments()) {
        const int result = UpdateDynamicAnalysis(*doc);
        if (doc == top)
            status = result;
    }
    return status;
}

void CDynamicModes::OpenLimits()
{
    CCTDoc* top = TopSchematic();
    if (!top || Mode() < 0 || !top->AnalysisDoc(Mode()))
        return;
    {
        CDynamicLimitDlg dialog(*top, &frame_);
        dialog.DoModal();
    }
    // What the dialog left is shown (a walk may have stopped at another pair).
    RefreshViews();
}

void CDynamicModes::OpenStepping()
{
    CCTDoc* top = TopSchematic();
    CG2DDoc* doc = top && Mode() >= 0 ? top->AnalysisDoc(Mode()) : nullptr;
    if (!doc)
        return;
    frame_.CloseLimits();
    // The cases step the temperature for their runs; the mode keeps its own.
    const std::string temperature = doc->dynamic.temperature;
    DoSteppingDialog(*top, *doc, &frame_, true);
    doc->dynamic.temperature = temperature;
    // The values of the circuit as it is, not of the last case.
    if (Mode() >= 0)
        RefreshViews();
    frame_.UpdateCommandStates();
}

void CDynamicModes::OpenOptimize()
{
    CCTDoc* top = TopSchematic();
    CG2DDoc* doc = top && Mode() >= 0 ? top->AnalysisDoc(Mode()) : nullptr;
    if (!doc)
        return;
    // The motors stand still while the dialog is open.
    timer_.stop();
    frame_.CloseLimits();
    // The circuit stays in the mode's analysis while the dialog is open, its run with its devices
    // (what the rows read their present values from).
    std::unique_ptr<CAnalysisSession> session;
    const auto enter = [&session, top] {
        session = std::make_unique<CAnalysisSession>(*top);
        session->Start(DynamicRunKind());
        return session->RunStep([](CG2DDoc& analysis) { return RunDynamicStep(analysis); });
    };
    if (const int status = enter(); status != kStatusOk) {
        session->Close();
        if (Mode() >= 0)
            timer_.start();
        return;
    }
    COptimizeHooks hooks;
    hooks.runGuarded = [this](const std::function<int()>& work) { return frame_.RunGuarded(work); };
    // Apply: the mode's values computed again with the values written back, and the circuit in
    // the mode's analysis again.
    hooks.rerun = [this, &session, enter] {
        session->Close();
        const int status = RefreshViews();
        return status != kStatusOk ? status : enter();
    };
    // "Update Circuit": the schematic shows the values of the point the run is at.
    hooks.refresh = [top] {
        BuildShownValues(*top);
        ShowDynamicValues(*top, false);
        top->Notify(RunValuesChange());
    };
    OnOptimizeCommand(*doc, *top, std::move(hooks), &frame_);
    session->Close();
    if (Mode() >= 0) {
        // The mode's values of the circuit as the dialog leaves it.
        RefreshViews();
        timer_.start();
    }
    frame_.UpdateCommandStates();
}

void CDynamicModes::OpenNumericOutput()
{
    CCTDoc* top = TopSchematic();
    CG2DDoc* doc = top ? top->AnalysisDoc(Mode()) : nullptr;
    if (!doc)
        return;
    CTxtFrame* window = frame_.OpenFile(doc->GetNumericOutputName());
    if (!window)
        return;
    // The values are shown, not edited.
    window->Document().MarkPlainText();
    window->View().SetReadOnly(true);
}

void CDynamicModes::Tick()
{
    if (Mode() < 0) {
        // The mode went without its windows (a script or a test left it).
        Stop();
        return;
    }
    for (QMdiSubWindow* sub : frame_.MdiArea().subWindowList()) {
        auto* window = qobject_cast<CCirFrame*>(sub);
        if (!window || !window->HasDocument() || window->isMinimized())
            continue;
        for (CCirView* view : window->findChildren<CCirView*>())
            if (view->isVisible() && !view->Dragging() &&
                TurnMotorsOnPage(window->CircuitDocument(), view->Section(), view->PageIndex(),
                                 static_cast<double>(clock_.elapsed()) / 1000.0 + 1.0))
                view->viewport()->update();
    }
}

std::vector<CCTDoc*> CDynamicModes::SchematicDocuments() const
{
    std::vector<CCTDoc*> docs;
    CCTDoc* top = TopSchematic();
    if (top)
        docs.push_back(top);
    for (QMdiSubWindow* sub : frame_.MdiArea().subWindowList())
        if (auto* window = qobject_cast<CCirFrame*>(sub); window && window->HasDocument() &&
                                                           window->CircuitDocument().documentKind == kDocSchematic &&
                                                           &window->CircuitDocument() != top)
            docs.push_back(&window->CircuitDocument());
    return docs;
}

CCTDoc* CDynamicModes::TopSchematic() const
{
    auto* window = dynamic_cast<CCirFrame*>(frame_.TopCircuitFrame());
    if (!window || !window->HasDocument() || window->CircuitDocument().documentKind != kDocSchematic)
        return nullptr;
    return &window->CircuitDocument();
}
