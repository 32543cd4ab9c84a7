/*
 * Routes a message to the places where it is to be seen. DeliverMessage decides whether the
 * message skips the current analysis case, may add an error-window entry, writes the log line and
 * then takes the first destination that applies: worst-case messages, model-check report, batch
 * report or skipped case, text target, document, box. ShowMessageBox handles that last step, as
 * generated text in the document or as a plain, modeless or modal box. Callers steer both through
 * the global quiet and dynamic switches and read back the counter and markers.
 */
#include "support/message_delivery.h"

#include "support/limits_window.h"
#include "support/worst_case_messages.h"
#include "support/main_frame.h"
#include "platform/mdi_view.h"
#include "support/model_check_report.h"
#include "support/current_run.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "support/analysis_messages.h"
#include "support/keys_and_sounds.h"
#include "support/message_dialog.h"
#include "support/fp_guard.h"
#include "support/message_info.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"

#include <cstring>
#include <memory>
#include <new>

// Goes up by one for each DeliverMessage call, whether or not anything is shown.
int MessageCounter = 0;
// While set, no box opens from DeliverMessage and new error-window entries are marked noBox;
// entries, log and reports still go out.
int QuietSwitch = 0;
int DynamicUpdateSwitch = 0;
// DeliverMessage only raises this to 1, so the code that reads it has to clear it before the next
// update.
int DynamicMessageMarker = 0;
int DynamicErrorSwitch = 0;

namespace {

constexpr size_t kShortcutRoom = 49;

// The search resumes behind the inserted text, so replacing LF by CR LF does not find its own LF
// again and loop. from must not be empty: an empty string matches at each position and the loop
// would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A help text as an entry or a window shows it: one sentence a line.
std::string HelpLines(std::string help)
{
    ReplaceAll(help, ". ", ".\r\n");
    return help;
}

// A message whose parent is one of these views is not diverted, even when the run steps through
// several cases.
bool CancelsDivert(const CWnd* parent)
{
    if (!parent)
        return false;
    switch (parent->GetWndClass()) {
    case WndClass::kMonteCarloView:
    case WndClass::kPerformanceView:
    case WndClass::k3DView:
    case WndClass::kFourierView:
        return true;
    default:
        return false;
    }
}

const char* Value(const char* text) { return text ? text : ""; }

// Enables the main frame again when a box over the Analysis Limits window ends.
class MainFrameDisabled {
public:
    explicit MainFrameDisabled(bool disable) : disabled_(disable)
    {
        if (disabled_)
            GetPresenter().DisableMainFrame();
    }
    ~MainFrameDisabled()
    {
        if (disabled_)
            GetPresenter().EnableMainFrame();
    }
    // A copy's destructor would enable the main frame while the first guard still needs it
    // disabled.
    MainFrameDisabled(const MainFrameDisabled&) = delete;
    MainFrameDisabled& operator=(const MainFrameDisabled&) = delete;

private:
    bool disabled_;
};

std::string DynamicErrorText(const CMessageInfo& info)
{
    std::string body = info.text;
    // Done on the message text alone, before any CR LF is joined to it; run over the finished
    // string it would turn each CR LF into CR CR LF.
    ReplaceAll(body, "\n", "\r\n");
    std::string shown = info.title + "\r\n" + body;
    for (int i = 0; i < info.lineCount; ++i) {
        shown += "\r\n";
        shown += Value(info.labels[static_cast<size_t>(i)]);
        shown += ' ';
        shown += Value(info.values[static_cast<size_t>(i)]);
    }
    if (info.extraText)
        shown.append("\r\n").append(info.extraText);
    // Reaches the title, text, labelled lines and extra text only; the help text and the hint are
    // added afterwards and keep their tabs.
    ReplaceAll(shown, "\t", "   ");
    const std::string help = GetPresenter().LoadHelpText(info.helpId);
    if (!help.empty())
        shown += "\r\n\r\n" + HelpLines(help);
    std::string hint;
    UndoHintText(&hint, 1);
    return shown + hint;
}

// A definition error kept by the document whose run read it (shown when the document asks).
void StoreDefinitionError(const CMessageInfo& info)
{
    if (!info.storeInDocument || !info.document)
        return;
    // A later definition error replaces the earlier one, and without a site nothing is kept.
    if (CRunMessageSite* site = RunMessageSite(info.document->GetMainRun()))
        site->DefinitionErrorText() = info.text;
}

// The message as the batch report gets it: the text, then the labelled lines (the statement, the
// part, the file) that a box would show beneath it.
std::string ReportLines(const CMessageInfo& info, std::string text)
{
    for (int i = 0; i < info.lineCount; ++i) {
        const char* label = info.labels[static_cast<size_t>(i)];
        const char* value = info.values[static_cast<size_t>(i)];
        // A line is left out only when both parts are null; with one of them the other counts as
        // empty. The text "Bad value" with label "File:" and value "a.cir" becomes two lines, "Bad
        // value" and "File: a.cir", with no line end after the last.
        if (!label && !value)
            continue;
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        text += Value(label);
        text += ' ';
        text += Value(value);
    }
    return text;
}

} // namespace

// Returns 1 when the message should end the current case instead of opening a box. That takes a
// running analysis of more than one case, the document's first switch off and its second on, no
// text target, neither of the two flags and a plain OK style. A title containing the warning word
// cancels it, so warnings don't skip cases.
int CMessageInfo::CheckWarning(int* isWarning) const
{
    const CRunMessageSite* site = RunMessageSite(run ? run : GetCurrentRunThread());
    const CAnalysisMessageDoc* doc = GetCurrentAnalysisMessageDoc();
    int divert = !textTarget && site && (flags & (kMsgNoAnalysisChecks | kMsgNoBoxWhileRunning)) == 0 &&
                 site->AnalysisRunning() && doc && !doc->CaseReportFirstSwitch() && doc->CaseReportSecondSwitch() &&
                 doc->CaseCount() > 1 && (style & kStyleButtonMask) == 0;
    // Before the captions are loaded the literal word stands in (an empty word would match every
    // title).
    const int warning = title.find(WarningCaptionWord()) != std::string::npos;
    if (warning)
        divert = 0;
    if (isWarning)
        *isWarning = warning;
    return divert;
}

// Returns the result of ShowMessageBox, or 0 when the message went elsewhere or was kept quiet.
int DeliverMessage(CMessageInfo& info, CCirText* gridText)
{
    CPresenter& presenter = GetPresenter();
    CThread* run = info.run ? info.run : GetCurrentRunThread();
    const bool plainOk = (info.style & kStyleButtonMask) == 0;
    int divert = info.CheckWarning(nullptr);
    // The two collectors come before the skipped case in the chain below. Were divert left set,
    // their messages would lose the error-window entry without any case being skipped.
    if (divert && (CancelsDivert(info.parent) || GetWorstCaseMessages() || GetModelCheckReport()))
        divert = 0;
    ++MessageCounter;

    // The error window.
    bool beeped = false;
    if ((info.flags & kMsgNoErrorWindow) == 0 && plainOk && !info.caption.empty()) {
        // Messages kept by the document or diverted to a skipped case get no entry, though they
        // still reach the marker below.
        if (!info.storeInDocument && !divert) {
            CErrorEntry entry;
            entry.text = info.caption + ": " + info.text + "\n";
            if (info.linesApart) {
                for (int i = 0; i < info.lineCount; ++i) {
                    entry.text += Value(info.labels[static_cast<size_t>(i)]);
                    entry.text += '\t';
                    entry.text += Value(info.values[static_cast<size_t>(i)]);
                    entry.text += '\n';
                }
            }
            if (info.extraText)
                entry.text.append(info.extraText).append("\n");
            const CAnalysisMessageDoc* doc = GetCurrentAnalysisMessageDoc();
            if (!(doc && doc->OriginSwitch())) {
                entry.part = info.part;
                // The grid text is used only when there is no part, so an entry points to one of
                // them at most; with the document's OriginSwitch on it is given neither.
                entry.gridText = info.part ? nullptr : gridText;
            }
            entry.run = run;
            entry.source = info.source;
            entry.noBox = !info.showBox || QuietSwitch;
            entry.blankLine = true;
            // Without a main frame, as in batch runs, the entry is dropped and nothing beeps here.
            if (const CMainFrame* frame = GetMainFrame()) {
                if (frame->helpTextInErrors) {
                    const std::string help = presenter.LoadHelpText(info.helpId);
                    if (!help.empty())
                        entry.text += "\n" + HelpLines(help);
                }
                // An entry sounds unless the bar is already visible with text. beeped then stops
                // the box branch from sounding a second time for the same message.
                if (!(presenter.IsErrorBarVisible() && presenter.ErrorBarHasText())) {
                    BeepIfEnabled(kSoundErrors, info.beepType);
                    beeped = true;
                }
                presenter.AddError(entry);
            }
        }
        if (DynamicUpdateSwitch)
            DynamicMessageMarker = 1;
    }

    if (LogLevel) {
        std::string line = info.caption + ": " + info.text + " ";
        if (info.extraText)
            line.append(info.extraText).append(" ");
        // The log gets one line per message: line ends turn into spaces, and trailing spaces are
        // cut.
        for (char& c : line)
            if (c == '\n')
                c = ' ';
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        VerboseLog("Dialog Message %s\n", line.c_str());
    }

    int result = 0;
    // The first branch that matches takes the message, so the order here is the order of
    // precedence; only the box branch changes result.
    if (CWorstCaseMessages* worstCase = GetWorstCaseMessages()) {
        worstCase->AddMessage(info.title.c_str(), info.text.c_str());
    } else if (CModelCheckReport* report = GetModelCheckReport()) {
        size_t start = 0;
        // Each line is written separately behind a tab: "a", LF, "b" gives two writes. A line end
        // at the very end adds no empty line, and an empty text writes nothing.
        while (start < info.text.size()) {
            size_t end = info.text.find('\n', start);
            if (end == std::string::npos)
                end = info.text.size();
            report->Write("\t" + info.text.substr(start, end - start) + "\n");
            start = end + 1;
        }
    } else if ((IsBatchReportOpen() && !info.textTarget) || divert) {
        std::string reportText = info.text;
        if (info.extraText) {
            if (reportText.empty() || reportText.back() != '\n')
                reportText += ' ';
            reportText += info.extraText;
        }
        // Nobody reads a batch run's boxes: the report is the only place a message is seen, so a
        // definition error that a document keeps for later goes there too, with the statement and
        // the file it names.
        if (IsBatchReportOpen()) {
            BatchLogMessage(info.parent, info.title.c_str(), ReportLines(info, reportText).c_str());
            // The document branch further down isn't reached while a batch report is open, so the
            // error is stored here as well.
            StoreDefinitionError(info);
        }
        // Not an alternative to the report above: a diverted message in a batch run is both logged
        // and used to skip its case.
        if (divert) {
            if (CRunMessageSite* site = RunMessageSite(run)) {
                int status = kStatusTextStoredAside;
                const std::string line = info.caption + ": " + reportText + "\n";
                site->SkipCase(&status, line.c_str());
            }
        }
    } else if (info.textTarget) {
        *info.textTarget = info.text;
    } else if (info.storeInDocument && info.document) {
        StoreDefinitionError(info);
    } else if (!QuietSwitch && info.showBox) {
        if (!beeped && info.beepType != 0)
            BeepIfEnabled(kSoundErrors, info.beepType);
        result = ShowMessageBox(info);
    }

    // Emptied whichever way the message went, so an info object that is used again does not carry
    // the name along.
    info.levelPartName.clear();
    return result;
}

int ShowMessageBox(CMessageInfo& info)
{
    CPresenter& presenter = GetPresenter();
    // The guard lasts until the function returns, by any of the returns below. A modeless box
    // therefore has the main frame enabled again as soon as it has been opened.
    const MainFrameDisabled disabled(OpenLimitsWindow && info.parent == OpenLimitsWindow);
    CAnalysisMessageDoc* doc = GetCurrentAnalysisMessageDoc();

    const bool plainOk = (info.style & kStyleButtonMask) == 0;
    // During a dynamic update an error with only an OK button opens no box and returns 1 at once.
    // The text goes into the document only when there is one and the error bar is hidden;
    // DynamicErrorSwitch is raised in just that case.
    if (plainOk && DynamicUpdateSwitch && info.caption == ErrorCaptionWord()) {
        if (doc && !presenter.IsErrorBarVisible()) {
            DynamicErrorSwitch = 1;
            doc->SetGeneratedText(DynamicErrorText(info));
        }
        return 1;
    }

    if (doc)
        doc->RemoveGeneratedObjects();
    const CMainFrame* frame = GetMainFrame();
    // The dialog needs the frame's count-down seconds, so without a frame the presenter's plain
    // box is used, even for a modeless request.
    if (!frame)
        return presenter.PlainMessageBox(info.text.c_str(), info.title.c_str(), info.style);

    if (info.modeless) {
        std::unique_ptr<CMessageDlg> box(new (std::nothrow) CMessageDlg(info, frame->countDownSeconds));
        if (!box)
            return kIdCancel;
        const int created = presenter.OpenModelessBox(*box);
        // Ownership passes to the caller through modelessDlg, even if opening failed. Without that
        // pointer the dialog is destroyed on return.
        if (info.modelessDlg)
            *info.modelessDlg = box.release();
        return created;
    }

    ResetFPU();
    CMessageDlg box(info, frame->countDownSeconds);
    int result = presenter.RunMessageBox(box);
    // A -1 from a dialog that was not initialised means it did not come up. The plain box then
    // keeps the same buttons but shows the error icon; a -1 from an initialised dialog is returned
    // as it is.
    if (result == -1 && !box.Initialised())
        result = presenter.PlainMessageBox(info.text.c_str(), info.title.c_str(),
                                           (info.style & kStyleButtonMask) | kStyleErrorIcon);
    return result;
}

// Replaces the contents of out instead of adding to them. A nonzero windowsLineEnds uses CR LF and
// puts blank lines and a marker line in front, ready to follow other text; 0 gives the bare hint
// with LF.
void UndoHintText(std::string* out, int windowsLineEnds)
{
    if (!out)
        return;
    std::string shortcut = GetPresenter().ShortcutText(kUndoCommandId);
    // A shortcut text longer than 49 characters is cut, which bounds the length of the hint line.
    if (shortcut.size() > kShortcutRoom)
        shortcut.resize(kShortcutRoom);
    *out = windowsLineEnds ? "\r\n\r\n\r\n------------>>>>>\r\n" : "";
    *out += "------------>>>>>   Click on the Circuit and Hit " + shortcut + " to undo the last change.";
    *out += windowsLineEnds ? "\r\n" : "\n";
    *out += "------------>>>>>";
}
