/*
 * Turns a string of code letters and the argument list behind it into one message record, then
 * composes, filters and delivers the message. The letters take their arguments from one shared
 * list in the order of the string, and what they leave belongs to the message's format, so codes
 * and arguments must match in number, type and order. WaitDialogV sets up the record and the
 * guards around it, and ComposeAndDeliver carries the record from the codes to delivery. Messages
 * from inside protected definitions are moved to the calling element before any text is composed.
 * The reporting functions at the end are wrappers that pick a code string.
 */
#include "support/wait_dialog.h"

#include "support/limits_window.h"
#include "support/demo_player.h"
#include "support/main_frame.h"
#include "platform/mdi_view.h"
#include "support/current_run.h"
#include "support/message_source.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "support/analysis_messages.h"
#include "support/measure_rec.h"
#include "support/fp_guard.h"
#include "support/math_error.h"
#include "support/message_delivery.h"
#include "support/message_info.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

class CMessageDlg;

// 1 while a WaitDialogV call runs, otherwise back at its earlier value. It is one plain int for
// the whole program, not one per thread.
int InMessageRoutine = 0;

namespace {

// Longest file name a message shows in full.
constexpr size_t kShownFileRoom = 50;

// Keeps the in-message-routine flag set for one call; a nested call leaves it as it found it.
class InMessageRoutineScope {
public:
    InMessageRoutineScope() : previous_(InMessageRoutine) { InMessageRoutine = 1; }
    ~InMessageRoutineScope() { InMessageRoutine = previous_; }
    // Not copyable: a copy would restore the flag a second time, at the end of its own life.
    InMessageRoutineScope(const InMessageRoutineScope&) = delete;
    InMessageRoutineScope& operator=(const InMessageRoutineScope&) = delete;

private:
    int previous_;
};

// The arguments after the code string, passed on by reference while the letters take theirs.
struct ArgList {
    // Wrapped in a struct because va_list is an array type on some platforms and then decays to a
    // pointer as a parameter. A reference to the struct makes each va_arg advance the one list
    // that the next letter reads.
    va_list ap;
};

// What the code letters give beside the fields of the record.
struct CodeValues {
    // -1 means that no "E" was given. It differs from 0, an id that ComposeAndDeliver drops
    // without a message.
    int id = -1;
    int helpId = -1;
    // Kept beside helpId so that an "H" with the argument -1 still counts as given.
    bool helpGiven = false;
    const char* title = nullptr;
    const char* format = nullptr;
    int style = 0;
    bool styleGiven = false;
    CCirText* gridText = nullptr;
    // Borrowed: after "T" it points into the text of gridText, after "t" at the caller's
    // characters. Either must stay unchanged until Build has run. When both letters occur, the
    // later one wins.
    const char* statement = nullptr;
    bool appendLines = false;   // "n"
    bool attributeDone = false;
};

// The pairs here and the cases of ReadSubCode must agree: a pair known only here would be skipped
// without taking its argument, and the letters after it would read the wrong ones.
bool IsSubCode(char first, char second)
{
    static constexpr const char* kSubCodes[] = {"CT", "ME", "OE", "SZ", "WI"};
    for (const char* code : kSubCodes)
        if (first == code[0] && second == code[1])
            return true;
    return false;
}

// The first letter alone selects the case, which works while no two pairs in IsSubCode begin
// alike.
void ReadSubCode(CMessageInfo& info, char first, char second, ArgList& args)
{
    switch (first) {
    case 'C':
        info.checkBoxCaption = va_arg(args.ap, const char*);
        break;
    case 'M':
        info.AddExprInfo(va_arg(args.ap, CMeasureRec*));
        break;
    case 'O': {
        // Both pointers are taken before either is tested, so a null one leaves out its line but
        // keeps the list in step. Separate statements also fix the order in which they are read.
        const char* unexpanded = va_arg(args.ap, const char*);
        const char* expanded = va_arg(args.ap, const char*);
        if (unexpanded && info.AddLine("Orignal Text:", unexpanded))
            info.linesApart = 1;
        if (expanded && info.AddLine("Expanded Text:", expanded))
            info.linesApart = 1;
        break;
    }
    case 'S': {
        const char* text = va_arg(args.ap, const char*);
        info.text = text ? text : "";
        break;
    }
    case 'W': {
        const CWnd* window = va_arg(args.ap, CWnd*);
        if (window && info.HasRoom()) {
            std::string windowTitle = window->GetWindowText();
            if (!windowTitle.empty())
                info.AddOwnedLine("Window:", std::move(windowTitle));
        }
        break;
    }
    default:
        break;
    }
    (void)second;
}

// A linked document takes precedence over the view's own. Without one, the file name is set only
// for view kinds 1 to 3, and the document only if its kind is 1 or 2 as well. A null view still
// overwrites the parent and the view with null, so a "P" meant to win must follow the "d".
void ReadView(CMessageInfo& info, CMDIView* view)
{
    info.parent = view;
    info.view = view;
    CViewDocument* doc = view ? view->GetViewDocument() : nullptr;
    if (!doc)
        return;
    if (CViewDocument* linked = doc->LinkedDocument()) {
        info.SetFileName(linked->GetPath().c_str());
        info.document = linked;
    } else if (view->ViewKind() >= 1 && view->ViewKind() <= 3) {
        info.SetFileName(doc->GetPath().c_str());
        if (doc->DocumentKind() == 1 || doc->DocumentKind() == 2)
            info.document = doc;
    }
}

// Gives the parent in every case, but a file name only for frame kinds 1 to 3 whose active view
// has a document. Unlike ReadView it leaves info.view alone.
void ReadFrame(CMessageInfo& info, CFrameWnd* frame)
{
    info.parent = frame;
    if (!frame || frame->FrameKind() < 1 || frame->FrameKind() > 3)
        return;
    CMDIView* view = frame->GetActiveView();
    if (CViewDocument* doc = view ? view->GetViewDocument() : nullptr)
        info.SetFileName(doc->GetPath().c_str());
}

// Each case must take exactly the arguments its letter stands for, in their promoted types, even
// when it then ignores them. One too few or too many shifts all later letters and the format's
// arguments.
void ReadLetter(CMessageInfo& info, CodeValues& values, char letter, ArgList& args)
{
    switch (letter) {
    case 'A':
        info.parent = GetPresenter().GetActiveWindow();
        break;
    case 'B':
        values.title = va_arg(args.ap, const char*);
        break;
    case 'C':
        info.warnAgain = va_arg(args.ap, int*);
        break;
    case 'D':
        info.parent = GetPresenter().WindowFromHandle(va_arg(args.ap, void*));
        break;
    case 'E':
        values.id = va_arg(args.ap, int);
        break;
    case 'F':
        values.format = va_arg(args.ap, const char*);
        break;
    case 'H':
        values.helpId = va_arg(args.ap, int);
        values.helpGiven = true;
        break;
    case 'K':
        info.textTarget = va_arg(args.ap, std::string*);
        break;
    case 'L':
        info.level = va_arg(args.ap, int);
        break;
    case 'M': {
        const char* label = va_arg(args.ap, const char*);
        const char* value = va_arg(args.ap, const char*);
        if (label && info.AddLine(label, value))
            info.linesApart = 1;
        break;
    }
    case 'N':
        // The part's level replaces one set by an earlier "L", while an "L" after the "N" wins. A
        // null part leaves the level as it was.
        info.part = va_arg(args.ap, CCirObject*);
        if (info.part)
            info.level = info.part->GetLevel();
        break;
    case 'O':
        info.posX = va_arg(args.ap, int);
        info.posY = va_arg(args.ap, int);
        break;
    case 'P':
        info.parent = va_arg(args.ap, CWnd*);
        break;
    case 'R':
        info.extraText = va_arg(args.ap, const char*);
        info.selStart = va_arg(args.ap, int);
        info.selEnd = va_arg(args.ap, int);
        break;
    case 'S':
        values.style = va_arg(args.ap, int);
        values.styleGiven = true;
        break;
    case 'T':
        values.gridText = va_arg(args.ap, CCirText*);
        if (values.gridText) {
            info.level = values.gridText->level;
            values.statement = values.gridText->text.c_str();
        }
        break;
    case 'W':
        info.ApplySource(va_arg(args.ap, CMessageSource*));
        break;
    case 'Z':
        info.SetContext(va_arg(args.ap, CMessageContext*));
        break;
    case 'a': {
        // Taken before the test, so the list stays in step when the attribute is not used. The
        // line needs a part, so "N" must stand before "a" in the codes, and only the first "a"
        // that finds a part adds one.
        const CCirAttr attr = va_arg(args.ap, CCirAttr);
        if (!values.attributeDone && info.part) {
            values.attributeDone = true;
            if (info.AddOwnedLine("Attribute:", CirAttrKindName(attr) + "=" + info.part->GetAttrValue(attr)))
                info.linesApart = 1;
        }
        break;
    }
    case 'd':
        ReadView(info, va_arg(args.ap, CMDIView*));
        break;
    case 'e':
        info.storeInDocument = va_arg(args.ap, int);
        break;
    case 'f':
        info.SetFileName(va_arg(args.ap, const char*));
        break;
    case 'l': {
        const auto* list = va_arg(args.ap, const std::vector<std::string>*);
        if (!list)
            break;
        // Each element becomes a label with an empty value. The first failure of HasRoom(3) ends
        // the loop, and the remaining elements are left out.
        for (const std::string& element : *list) {
            if (!info.HasRoom(3))
                break;
            if (info.AddLine(element.c_str(), ""))
                info.linesApart = 1;
        }
        break;
    }
    case 'm':
        if (info.AddLine(va_arg(args.ap, const char*), ""))
            info.linesApart = 1;
        break;
    case 'n':
        values.appendLines = true;
        break;
    case 'o':
        info.modeless = 1;
        info.modelessDlg = va_arg(args.ap, CMessageDlg**);
        break;
    case 'p':
        ReadFrame(info, va_arg(args.ap, CFrameWnd*));
        break;
    case 'r':
        info.extraText = va_arg(args.ap, const char*);
        // Like "R", but with the selection fixed at 0 to 0 instead of taken from the list.
        info.selStart = info.selEnd = 0;
        break;
    case 's': {
        // The argument is a character passed as int. Any value other than 'E' or 'W' is taken and
        // leaves the severity as it was.
        const int severity = va_arg(args.ap, int);
        if (severity == 'E')
            info.severityOverride = ErrorCaptionWord();
        else if (severity == 'W')
            info.severityOverride = WarningCaptionWord();
        break;
    }
    case 't':
        values.statement = va_arg(args.ap, const char*);
        break;
    case 'w':
        // The letter counts by repetition: the first "w" makes the message suppressible, a second
        // one asks for the long count-down. The test must therefore come before the flag is set.
        if (info.suppressible)
            info.longCountDown = 1;
        info.suppressible = 1;
        break;
    default:
        break;   // not a code letter: takes no argument
    }
}

// For example, "dN%OEE" reads as "d", "N", the sub-code "%OE" with its two texts, then "E" with
// the id. What follows the id in the list is left for the message's format.
void ReadCodes(CMessageInfo& info, CodeValues& values, const char* codes, ArgList& args)
{
    for (const char* c = codes; c && *c; ++c) {
        char letter = *c;
        if (letter == '%') {
            if (c[1] && c[2] && IsSubCode(c[1], c[2])) {
                ReadSubCode(info, c[1], c[2], args);
                c += 2;
                continue;
            }
            // No sub-code: the '%' and the next character are skipped, the one after is a letter.
            if (!c[1] || !c[2])
                break;
            // For example, "%5N" is read as "N". A '%' with fewer than two characters behind it
            // ends the reading.
            c += 2;
            letter = *c;
        }
        ReadLetter(info, values, letter, args);
    }
}

// Both ends are excluded: the base itself is no such code, and the highest one is the base plus
// the count less 1.
bool IsCLibraryCode(int id)
{
    return id > kStatusCLibraryBase && id < kStatusCLibraryBase + kCLibraryMessageCount;
}

// A long path keeps its start and its file name: "<start>...<separator><name>".
void ShortenFileName(std::string& path)
{
    if (path.size() <= kShownFileRoom)
        return;
    const size_t nameStart = path.find_last_of("/\\");
    const std::string name = nameStart == std::string::npos ? path : path.substr(nameStart + 1);
    // A name of 50 characters or more leaves no room for a head and is shown whole, without its
    // folder.
    if (name.size() >= kShownFileRoom) {
        path = name;
        return;
    }
    // The room covers head and name only. A path of 80 characters with a name of 10 keeps 40 of
    // its start and, with "..." and the separator, becomes 54 long.
    const std::string head = path.substr(0, kShownFileRoom - name.size());
    const char separator = nameStart == std::string::npos ? '/' : path[nameStart];
    path = head.empty() ? name : head + "..." + separator + name;
}

// Records where the message comes from, for the circuit's error report.
void RecordOrigin(const CMessageInfo& info, CThread* run, CCirText* gridText)
{
    // A message with a source records that source and nothing else. Without a run, the main run of
    // the document in a view of kind 1 or 2 stands in as the owner.
    if (info.source) {
        CThread* owner = run;
        if (!owner && info.view && (info.view->ViewKind() == 1 || info.view->ViewKind() == 2))
            if (CViewDocument* doc = info.view->GetViewDocument())
                owner = doc->GetMainRun();
        if (CRunMessageSite* site = RunMessageSite(owner))
            site->SetMessageSource(info.source);
        return;
    }
    // Without a source, something is recorded only while a current run thread exists, even when
    // the caller passed a run. The site is still the caller's run where there is one.
    CThread* current = GetCurrentRunThread();
    if (!current)
        return;
    CRunMessageSite* site = RunMessageSite(run ? run : current);
    if (!site)
        return;
    const CAnalysisMessageDoc* doc = GetCurrentAnalysisMessageDoc();
    // The origin switch comes first and clears the stored origin. Otherwise a part is preferred to
    // the grid text, and with neither the nulls clear it too.
    if (doc && doc->OriginSwitch())
        site->SetElementMessageSource(nullptr, nullptr, nullptr);
    else if (info.part)
        site->SetElementMessageSource(info.part, nullptr, nullptr);
    else
        site->SetElementMessageSource(nullptr, gridText, nullptr);
}

// A message whose origin lies inside a protected macro or subcircuit shows nothing of its body: it
// is placed at the element that calls the protected definition (its part, file and line), its
// arguments are hidden, and the info lines, statement and text the caller gave are left out.
void PlaceAtProtectedCall(CMessageInfo& info, CodeValues& values, CThread* run)
{
    const CRunMessageSite* site = RunMessageSite(run ? run : GetCurrentRunThread());
    // The part's own level counts before the one given by "L", "T" or other letters. Below level 2
    // nothing is hidden.
    const int level = info.part ? info.part->GetLevel() : info.level;
    CRunLevelInfo levelInfo;
    if (!site || !site->HasLevelTable() || level < 2 || !site->GetLevelInfo(level, levelInfo) ||
        !levelInfo.protectedCall)
        return;
    info.protectedName = levelInfo.protectedName;
    info.protectedMacro = levelInfo.protectedMacro;
    info.labels.fill(nullptr);
    info.values.fill(nullptr);
    info.lineCount = 0;
    info.linesApart = 0;
    info.extraText = nullptr;
    info.selStart = info.selEnd = 0;
    info.fileName.clear();
    // With the source gone, RecordOrigin takes its other branch and stores the calling element set
    // below instead of the place inside the body.
    info.source = nullptr;
    info.part = levelInfo.protectedCall;
    info.level = info.part->GetLevel();
    values.gridText = nullptr;
    values.statement = nullptr;
    values.attributeDone = true;
    // The format is replaced by a text with its arguments hidden and then cleared. If it stayed
    // set, ComposeAndDeliver would expand it with the real arguments and overwrite that text.
    if (values.format) {
        info.text = HideFormatArguments(values.format);
        values.format = nullptr;
    } else if (!info.text.empty()) {
        // A text composed by the caller: only its severity is kept.
        const bool warning = info.text.size() > 1 && (info.text[0] == '%' || info.text[0] == '#') && info.text[1] == 'W';
        info.text = warning ? "%WA warning" : "%EAn error";
    }
}

// Each early return leaves result as the caller set it, which is 0 from WaitDialogV. The protected
// call must be handled right after the codes are read, because the later steps compose text from
// the values it clears.
void ComposeAndDeliver(CMessageInfo& info, CThread* run, const char* codes, ArgList& args, int& result)
{
    CodeValues values;
    ReadCodes(info, values, codes, args);
    PlaceAtProtectedCall(info, values, run);
    if (values.appendLines)
        info.linesApart = 0;

    // These ids end the call only after all codes were read. A message without an "E" has the id
    // -1 and goes on.
    if (values.id == 0 || values.id == kStatusAlreadyReported || values.id == kStatusStoppedByUser)
        return;
    // A run that reads its definitions again after an edit says nothing of the lines it reads.
    if (const CRunMessageSite* site = RunMessageSite(run); site && site->ReadingQuietly() &&
        !info.textTarget && !info.storeInDocument)
        return;
    // Without a main frame there is no count-down preference: the message is shown without one.
    const CMainFrame* frame = GetMainFrame();
    // A count-down of 0 or less seconds in the main frame drops a suppressible message altogether.
    if (info.suppressible && frame && frame->countDownSeconds <= 0)
        return;

    ShortenFileName(info.fileName);
    if (values.format) {
        info.text.clear();
        va_list formatArgs;
        // args.ap now stands at the first argument after those of the letters. Formatting uses up
        // a va_list, so it works on a copy, and Build below gets a second copy that starts at the
        // same place.
        va_copy(formatArgs, args.ap);
        AppendFormatV(info.text, values.format, formatArgs);
        va_end(formatArgs);
    }
    va_list buildArgs;
    va_copy(buildArgs, args.ap);
    info.Build(values.id, values.gridText, values.statement, values.styleGiven, values.style, buildArgs);
    va_end(buildArgs);

    // Applied after Build, so that a help id from "H" has the last word over one that Build may
    // set.
    if (values.helpGiven)
        info.helpId = values.helpId;
    // The default fills only a title that is still empty. A title given with "B" then replaces any
    // other.
    if (info.title.empty())
        info.title = "Ondrix";
    if (values.title)
        info.title = values.title;

    int isWarning = 0;
    // Gives two answers: the return value tells whether the message is diverted, isWarning whether
    // it is a warning. While OpenLimitPreparing is set, a warning ends here.
    const int divert = info.CheckWarning(&isWarning);
    if (isWarning && OpenLimitPreparing)
        return;

    CDemoPlayer* demo = GetDemoPlayer();
    // While a demo plays, these codes stop the player with the text instead of going to
    // DeliverMessage, and the call returns 1.
    if (demo && demo->IsPlaying() &&
        (values.id == kMsgFileNotFound || values.id == kStatusOutOfMemory ||
         IsCLibraryCode(values.id))) {
        demo->StopWithProblem(info.text);
        result = 1;
    } else {
        const CMainFrame* mainFrame = GetMainFrame();
        // The view comes forward only for a message that is neither written to a text, stored in
        // the document nor diverted, and only while both quiet switches of an existing main frame
        // are off.
        if (!info.textTarget && !info.storeInDocument && !divert && info.view && mainFrame &&
            !mainFrame->quietSwitch1 && !mainFrame->quietSwitch2)
            GetPresenter().BringToFront(info.view);
        result = DeliverMessage(info, values.gridText);
    }

    // Only messages that are not warnings record their origin, so a warning leaves the previously
    // recorded one in place. This comes after delivery and also after a stopped demo.
    if (!isWarning)
        RecordOrigin(info, run, values.gridText);
}

// A fault inside the routine: reported where it can be seen, and the program goes on.
void ReportMessageFault(const CMessageInfo& info, std::exception_ptr fault)
{
    // Rethrowing is the way to get at the object behind an exception_ptr. Types not derived from
    // std::exception skip the trace and are still reported through their text below.
    try {
        std::rethrow_exception(fault);
    } catch (std::exception& e) {
        TraceException(e, "WaitDialog");
    } catch (...) {
    }
    std::string text;
    GetExceptionText(text, std::move(fault));
    StripMessagePrefix(text.data(), nullptr);
    // StripMessagePrefix edits the characters in place, which leaves the string's length
    // unchanged. The resize cuts it back to the terminating zero byte.
    text.resize(std::strlen(text.c_str()));
    VerboseLog("WaitDialog: %s\n", text.c_str());
    try {
        // With a batch report open, the fault goes into the report and no box appears that would
        // wait for a user.
        if (IsBatchReportOpen()) {
            const std::string title = std::string("OX11 ") + ErrorCaptionWord();
            BatchLogMessage(info.parent, title.c_str(), text.c_str());
            return;
        }
        // The demo player's hooks are removed first, so that they are not active while the box is
        // open.
        if (CDemoPlayer* demo = GetDemoPlayer())
            demo->RemoveHooks();
        GetPresenter().PlainMessageBox(text.c_str(), "", kStyleExclamationIcon);
    } catch (...) {
        // Showing the fault failed as well: the log entry is all that remains.
    }
}

int WaitDialogV(CThread* run, int flags, const char* codes, va_list args)
{
    // The message's own arithmetic must not disturb the floating-point state of a running analysis.
    CRunMessageSite* site = RunMessageSite(run);
    // The context comes from the run's site if it has one, else from the current thread. The
    // global one serves when there is none or when the one found has no owning thread.
    CMathErrorContext* context = site && site->MathErrorContext() ? site->MathErrorContext()
                                                                  : GetCurrentMathErrorContext();
    if (!context || context->owningThread == CThreadToken{0})
        context = &GlobalMathErrorContext;
    // Declared before the record, so destroyed after it: the record is torn down with the flag
    // still set and the guard still in force.
    CFPGuardScope fpScope(context);
    InMessageRoutineScope inRoutine;
    CMessageInfo info;
    info.run = run;
    info.flags = flags;
    int result = 0;
    ArgList list;
    // A va_list parameter may be a mere pointer, which cannot be assigned to the struct's member,
    // hence va_copy. The copy needs its own va_end below.
    va_copy(list.ap, args);
    try {
        ComposeAndDeliver(info, run, codes, list, result);
    } catch (...) {
        // result keeps what it had when the exception came: 0 in most steps, but the delivery's
        // answer if recording the origin failed afterwards.
        ReportMessageFault(info, std::current_exception());
    }
    va_end(list.ap);
    return result;
}

std::string FormatText(const char* format, va_list args)
{
    std::string text;
    AppendFormatV(text, format, args);
    return text;
}

// Gives null when the run has no message site. The wrappers pass that on as the argument of "P",
// which leaves the message without a parent.
CWnd* RunDocumentWindow(CThread* run)
{
    CRunMessageSite* site = RunMessageSite(run);
    return site ? site->DocumentWindow() : nullptr;
}

} // namespace

// Returns 0 when the message was dropped before delivery or failed before it had a result, 1 when
// it stopped a demo, otherwise the answer of DeliverMessage.
int WaitDialog(CThread* run, int flags, const char* codes, ...)
{
    va_list args;
    va_start(args, codes);
    const int result = WaitDialogV(run, flags, codes, args);
    va_end(args);
    return result;
}

// The text is formatted here and handed over as the argument of "%SZ", not as an "F" format, so
// AppendFormatV does not expand it again. A null format shows nothing and returns 0.
int MessagePrintf(CThread* run, int flags, const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    return WaitDialog(run, flags, "%SZ", text.c_str());
}

// "N" takes the part and sets the level from it, so a part inside a protected definition is moved
// to its call like any other origin.
int MessagePrintfPart(CThread* run, int flags, CCirObject* part, const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    return WaitDialog(run, flags, "N%SZ", part, text.c_str());
}

// "d" must take the view before "N" takes the part, in the order in which the two are passed.
int MessagePrintfAt(CThread* run, int flags, CMDIView* view, CCirObject* part, const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    return WaitDialog(run, flags, "dN%SZ", view, part, text.c_str());
}

// "P%MEE" reads as "P" with the window, "%ME" with the record and "E" with the id. Nothing is left
// in the list here, so the id's text must not need an argument.
int ReportExprError(CThread* run, int flags, CMeasureRec* record, int id)
{
    return WaitDialog(run, flags, "P%MEE", RunDocumentWindow(run), record, id);
}

// The argument stays behind the id in the list, where Build receives it for the message text.
int ReportExprError(CThread* run, int flags, CMeasureRec* record, int id, const char* argument)
{
    return WaitDialog(run, flags, "P%MEE", RunDocumentWindow(run), record, id, argument);
}

// The two texts stay in the list in this order, so argument1 serves the first place in the message
// text.
int ReportExprError(CThread* run, int flags, CMeasureRec* record, int id, const char* argument1,
                    const char* argument2)
{
    return WaitDialog(run, flags, "P%MEE", RunDocumentWindow(run), record, id, argument1, argument2);
}

int ReportExpansionError(CThread* run, int flags, CMDIView* view, CCirObject* part, CCirAttr attr, int id,
                         const char* argument1, const char* argument2)
{
    // Both texts live in local strings because the record is handed only their characters, which
    // must last until WaitDialog returns.
    const std::string unexpanded = part ? part->GetAttrValue(attr) : "";
    CRunMessageSite* site = RunMessageSite(run ? run : GetCurrentRunThread());
    const std::string expanded = site ? site->ExpandAttribute(part, attr) : "";
    // Without a site nothing could be expanded. The null then leaves out the "Expanded Text:"
    // line, while an empty expansion is still passed on as a text. Null arguments become "", so
    // the format finds a valid string in either place.
    return WaitDialog(run, flags, "dN%OEE", view, part, unexpanded.c_str(), site ? expanded.c_str() : nullptr,
                          id, argument1 ? argument1 : "", argument2 ? argument2 : "");
}

// Stores the composed message in a string instead of showing it: "K" names the target, which is
// the error text of the run's site or, without a site, a local string that goes to
// SetMathErrorText.
int ReportErrorText(CThread* run, CMDIView* view, const char* text, CCirObject* element)
{
    // Copied first, so the text survives even if the caller passed characters of the target string
    // itself.
    const std::string given = text ? text : "";
    CRunMessageSite* site = RunMessageSite(run ? run : GetCurrentRunThread());
    std::string slotText;
    std::string* target = site ? &site->ErrorText() : &slotText;

    // The text is a finished text: it is copied, never used as a format.
    if (element)
        WaitDialog(run, kMsgNoErrorWindow, "dKN%SZ", view, target, element, given.c_str());
    else
        WaitDialog(run, kMsgNoErrorWindow, "dK%SZ", view, target, given.c_str());
    // A text that began with "#E" or "#W" gets these two characters set in front of the composed
    // message, so for "#Wlow" the target starts with "#W". One that began with "%E" gets nothing
    // added.
    if (given.size() >= 2 && given[0] == '#' && (given[1] == 'E' || given[1] == 'W'))
        target->insert(0, given.substr(0, 2));
    if (!site)
        SetMathErrorText(slotText.c_str());
    // The same status comes back whatever WaitDialog returned: it tells the caller that the text
    // has been put aside.
    return kStatusTextStoredAside;
}

// Reduces the exception to its text and then takes the path of ReportErrorText, including its
// fixed return status.
int ReportException(CThread* run, CMDIView* view, std::exception_ptr exception, CCirObject* element)
{
    std::string text;
    GetExceptionText(text, std::move(exception));
    return ReportErrorText(run, view, text.c_str(), element);
}
