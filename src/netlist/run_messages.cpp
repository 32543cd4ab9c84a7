/*
 * Turns a message raised during a run into one WaitDialog call and, where it can, ties it to the
 * analysis limits window. The ReportRunMessageAt, ReportRunMessageId and ReportRunMessageFmt forms
 * fill a CRunMessage and end in ReportRunMessage, which chooses between a plain box and the
 * limits. Whatever needs windows goes through the slot that SetRunMessageWindows fills, so that
 * call has to come before the first message. The mark runMessageShown in the analysis document
 * holds back later messages; the plain box neither reads nor sets it.
 */
#include "netlist/run_messages.h"

#include "support/limits_window.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "support/core_services.h"
#include "support/fp_guard.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kRunningStatusBase = 13991;
constexpr int kLabelLimitField = 16801;     // "For Limit Field:"
constexpr int kDocumentWithoutMessages = 10;
constexpr int kAcAnalysis = 1;
constexpr int kOnBehalfCodeThree = 3;
constexpr int kLimitWindowWaits = 10;

CServiceSlot<CRunMessageWindows> g_windows("run-message windows");

CRunMessageWindows& Windows()
{
    return g_windows.Get();
}

// One run message on its way to WaitDialog. The code string is built letter by letter together with
// the arguments the letters take: P parent, W place, t place text, M label and field name, then
// "%SZ" the message text (never a format) or E the message id with its four arguments.
struct MessageCall {
    CThread* run;
    int flags;
    const CRunMessage& message;
    const char* label;        // null: no label line
    const char* fieldName;
};

// Last link of the chain. A message over the limits with place text, label and id arrives with
// codes PWtM and leaves as PWtME, its arguments being parent, place, place text, label, field
// name, id and the four id arguments.
template <class... Args>
int Finish(const MessageCall& call, const std::string& codes, Args... args)
{
    const CRunMessage& m = call.message;
    if (m.messageText)
        return WaitDialog(call.run, call.flags, (codes + "%SZ").c_str(), args..., m.messageText->c_str());
    return WaitDialog(call.run, call.flags, (codes + "E").c_str(), args..., m.messageId, m.arguments[0].c_str(),
                      m.arguments[1].c_str(), m.arguments[2].c_str(), m.arguments[3].c_str());
}

template <class... Args>
int WithLabel(const MessageCall& call, const std::string& codes, Args... args)
{
    if (call.label)
        return Finish(call, codes + "M", args..., call.label, call.fieldName);
    return Finish(call, codes, args...);
}

// First link of the chain. An absent part adds neither its letter nor its argument, which keeps
// the two lists in step.
template <class... Args>
int WithPlaceText(const MessageCall& call, const std::string& codes, Args... args)
{
    if (!call.message.placeText.empty())
        return WithLabel(call, codes + "t", args..., call.message.placeText.c_str());
    return WithLabel(call, codes, args...);
}

} // namespace

CRunMessageWindows* SetRunMessageWindows(CRunMessageWindows* windows)
{
    return g_windows.Install(windows);
}

bool RunMessageWindowsInstalled()
{
    return g_windows.Installed();
}

void OpenPSSOptionsWindow(CG2DDoc* analysis)
{
    Windows().OpenPSSOptions(analysis);
}

// Code 3 sends field 2 to 6 and another code sends it to 9; field 1 has no case and stays 1.
int MapOnBehalfField(int field, int code)
{
    const bool three = code == kOnBehalfCodeThree;
    switch (field) {
    case 0: return three ? 5 : 8;
    case 2: return three ? 6 : 9;
    case 4: return three ? 1 : 3;
    case 5: return three ? 4 : 7;
    default: return field;
    }
}

void CThread::ReportRunMessage(const CRunMessage& message)
{
    CG2DDoc* analysis = GetAnalysisDoc();
    CRunMessageWindows& windows = Windows();
    if (windows.DynamicMode() || (analysis && analysis->plainBox)) {
        // Shown once, in a plain box over the main frame.
        const MessageCall call{this, kMsgNoAnalysisChecks, message, nullptr, nullptr};
        WithPlaceText(call, "P", GetPresenter().GetMainWindow());
        return;
    }
    // Comes before the test of runMessageShown, so the views are erased for a held-back message
    // too.
    if (circuitDocument && circuitDocument->window && analysis)
        windows.EraseAllViews(analysis);
    if (analysis && analysis->runMessageShown)
        return;
    if (analysis)
        analysis->plotCount = 0;

    // The null test stands first because the later terms read through analysis. In a sequence mode
    // other than 0 or 1 the limits are used only while a second analysis is set.
    const bool limitsTakeIt = !analysis || analysis->runSequenceMode == 0 || analysis->runSequenceMode == 1 ||
                              windows.SecondAnalysisSet();
    if (documentKind != kDocumentWithoutMessages && limitsTakeIt) {
        if (analysis && analysis->optimizerRun)
            windows.RestoreOptimizerLimits(analysis);
        // The window may open on another thread, so this polls up to ten times at 10 ms, about 100
        // ms in all. The user-interface thread does not wait, since sleeping would block the
        // thread that may have to open it.
        if (windows.OpenLimitWindow(analysis))
            for (int wait = 0; wait < kLimitWindowWaits && !OpenLimitsWindow && !IsUserInterfaceThread(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));

        CLimitPlace place;
        place.kind = kSourceLimitPlace;
        place.analysisKind = AnalysisKindNow();
        place.field = message.field;
        place.row = message.row;
        place.originTag = originTag;
        // onBehalfKind is both the kind to show and the code of the mapping: with 3, field 0
        // becomes field 5 of kind 3. The name lookup and the scrolling use the mapped values.
        if (place.analysisKind == kAcAnalysis && analysis && analysis->onBehalfKind >= 0) {
            place.analysisKind = analysis->onBehalfKind;
            place.field = MapOnBehalfField(message.field, analysis->onBehalfKind);
        }
        std::string fieldName;
        if (message.kind == 1)
            fieldName = windows.LimitFieldName(place.analysisKind, place.field);
        char label[64] = "";
        if (!fieldName.empty())
            GetResStringRaw(label, sizeof label, kLabelLimitField);

        CWnd* parent = OpenLimitsWindow ? OpenLimitsWindow : GetPresenter().GetMainWindow();
        const MessageCall call{this, 0, message, fieldName.empty() ? nullptr : label, fieldName.c_str()};
        WithPlaceText(call, "PW", parent, static_cast<CMessageSource*>(&place));
        if (OpenLimitsWindow)
            windows.ScrollToRow(OpenLimitsWindow, place.analysisKind, place.field, place.row);
    }
    // Set even when the limits branch was passed over, so later messages of this analysis are held
    // back then as well.
    if (analysis)
        analysis->runMessageShown = 1;
}

void CThread::ReportRunMessageAt(int kind, int field, int row, const char* placeText, int messageId,
                                 const char* argument1, const char* argument2)
{
    CRunMessage message;
    message.kind = kind;
    message.field = field;
    message.row = row;
    message.placeText = placeText ? placeText : "";
    message.messageId = messageId;
    message.arguments[0] = argument1 ? argument1 : "";
    message.arguments[1] = argument2 ? argument2 : "";
    ReportRunMessage(message);
}

void CThread::ReportRunMessageId(int kind, int field, int row, const char* placeText, int messageId)
{
    ReportRunMessageAt(kind, field, row, placeText, messageId, nullptr, nullptr);
}

// A null text still sets messageText, to an empty string, so Finish takes the text branch and not
// the id, which stays 0 here.
void CThread::ReportRunMessageFmt(int kind, int field, int row, const char* placeText, const char* messageText)
{
    CRunMessage message;
    message.kind = kind;
    message.field = field;
    message.row = row;
    message.placeText = placeText ? placeText : "";
    message.messageText = messageText ? messageText : "";
    ReportRunMessage(message);
}

void CThread::SkipCase(int* status, const char* text)
{
    // The list keeps the text untrimmed and gets its entry even when no status is passed.
    skippedCases.emplace_back(text ? text : "");
    if (!status)
        return;
    // The message stands in the case's skipped line of the run's output ("*text case skipped.").
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    ReportSkippedCase(*this, status, text ? line.c_str() : nullptr);
}

void BeginRun(CThread& run)
{
    run.skippedCases.clear();
    ResetUserBreak();
}

// Kinds 0 to 5 read the consecutive string ids 13991 to 13996, so kind 2 reads 13993; the strings
// must keep that order.
void ShowRunningStatus(int analysisKind)
{
    if (analysisKind < 0 || analysisKind > 5)
        return;
    Windows().ShowModePrompt();
    char text[128];
    GetResStringRaw(text, sizeof text, kRunningStatusBase + analysisKind);
    GetPresenter().SetStatusText(text);
}
