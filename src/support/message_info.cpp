/*
 * Collects what is known about a message and composes its final text, title, style and info lines.
 * Callers first fill the record with a context, a source or single lines; Build then settles run
 * and scope, text and caption word, style, and whether a box appears, and only after that adds the
 * part, file and line details. Its last step folds the info lines into the text unless linesApart
 * asks for them to stay separate. Labels and values are bare pointers, so strings made on the way
 * are parked in kept_ until Reset.
 */
#include "support/message_info.h"

#include "support/worst_case_messages.h"
#include "support/main_frame.h"
#include "support/model_check_report.h"
#include "support/current_run.h"
#include "support/message_source.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "support/analysis_messages.h"
#include "support/measure_rec.h"
#include "support/char_class.h"
#include "support/message_text.h"
#include "support/status_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Room LoadIdText gets for the text of an id.
constexpr int kIdTextRoom = 1371;
// Longest value of an info line appended to the text.
constexpr size_t kAppendedValueRoom = 80;

bool Empty(const char* s) { return !s || !*s; }

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (ToUpperMap(*a) != ToUpperMap(*b))
            return false;
    // True only if both strings ended together, so "File" does not match "File:".
    return *a == *b;
}

} // namespace

void AppendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
}

const char* ErrorCaptionWord()
{
    return ErrorCaption.empty() ? "Error" : ErrorCaption.c_str();
}

const char* WarningCaptionWord()
{
    return ErrorCaption.empty() ? "Warning" : WarningCaption.c_str();
}

// Appends to out in two passes: the first measures, the second writes. Each pass works on its own
// copy, because a va_list cannot be read again after vsnprintf has used it. An empty result or a
// format error leaves out as it was.
void AppendFormatV(std::string& out, const char* format, va_list args)
{
    if (!format)
        return;
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0)
        return;
    const size_t start = out.size();
    // The extra character is room for the terminating zero that vsnprintf writes; the last resize
    // cuts it off again.
    out.resize(start + static_cast<size_t>(length) + 1);
    va_list writing;
    va_copy(writing, args);
    std::vsnprintf(out.data() + start, static_cast<size_t>(length) + 1, format, writing);
    va_end(writing);
    out.resize(start + static_cast<size_t>(length));
}

void CMessageInfo::Reset()
{
    text.clear();
    formattedText.clear();
    title.clear();
    caption.clear();
    extraText = nullptr;
    selStart = selEnd = 0;
    fileName.clear();
    style = beepType = helpId = 0;
    posX = posY = 0;
    parent = nullptr;
    view = nullptr;
    document = nullptr;
    warnAgain = nullptr;
    labels.fill(nullptr);
    values.fill(nullptr);
    lineCount = 0;
    levelPartName.clear();
    linesApart = 0;
    severityOverride = nullptr;
    suppressible = longCountDown = 0;
    storeInDocument = 0;
    modeless = 0;
    modelessDlg = nullptr;
    textTarget = nullptr;
    run = nullptr;
    showBox = 1;
    flags = 0;
    checkBoxCaption = nullptr;
    source = nullptr;
    // -1 stands for no level, since Build looks up 0 and above.
    level = -1;
    part = nullptr;
    protectedName.clear();
    protectedMacro = false;
    kept_.clear();
    partName_.clear();
    scopeName_.clear();
    scopeKnown_ = false;
}

// The pointer ends up in values while more strings are added, so kept_ must be a container that
// leaves its elements in place as it grows; moving a short string would move its characters too.
const char* CMessageInfo::Keep(std::string value)
{
    kept_.push_back(std::move(value));
    return kept_.back().c_str();
}

// Stores the pointers only, so both strings must outlive the use of the record. False means that
// the table is full or that the line is empty.
bool CMessageInfo::AddLine(const char* label, const char* value)
{
    if (!HasRoom())
        return false;
    labels[static_cast<size_t>(lineCount)] = label;
    values[static_cast<size_t>(lineCount)] = value;
    // The slot is already written, but lineCount stays, so the next line takes it over.
    if (Empty(label) && Empty(value))
        return false;
    ++lineCount;
    return true;
}

bool CMessageInfo::AddOwnedLine(const char* label, std::string value)
{
    // Room is checked first, so a full table does not leave an unused string in kept_.
    return HasRoom() && AddLine(label, Keep(std::move(value)));
}

bool CMessageInfo::HasLineLabelled(const char* label) const
{
    for (int i = 0; i < lineCount; ++i) {
        const char* listed = labels[static_cast<size_t>(i)];
        if (listed && EqualNoCase(listed, label))
            return true;
    }
    return false;
}

void CMessageInfo::SetFileName(const char* name)
{
    fileName.assign(name ? name : "");
    if (fileName.size() > 259)
        fileName.resize(259);
}

// Keeps the pointer, and Build later reads the line number through it, so the source must live
// until then. A source index of -1 leaves the file name set earlier.
void CMessageInfo::ApplySource(const CMessageSource* messageSource)
{
    if (!messageSource)
        return;
    source = messageSource;
    if (messageSource->sourceIndex != -1)
        SetFileName(MessageSourceFileName(messageSource->sourceIndex));
    if (SourceKindHasLevel(messageSource->kind))
        level = messageSource->level;
}

// Later steps override earlier ones: the part's level replaces the given level, a source whose
// kind has a level replaces that, and the source of the expression record comes last.
void CMessageInfo::SetContext(const CMessageContext* context)
{
    if (!context)
        return;
    if (context->parent)
        parent = context->parent;
    if (context->window && HasRoom()) {
        std::string windowTitle = context->window->GetWindowText();
        if (!windowTitle.empty())
            AddOwnedLine("Window:", std::move(windowTitle));
    }
    if (context->level != -1)
        level = context->level;
    if (context->part) {
        part = context->part;
        level = part->GetLevel();
    }
    if (context->extraText) {
        extraText = context->extraText;
        selStart = context->selStart;
        selEnd = context->selEnd;
    }
    ApplySource(context->source);
    // The label stands alone with an empty value, which AddLine accepts because only one of the
    // two may be empty.
    if (context->label && AddLine(context->label, ""))
        linesApart = 1;
    AddExprInfo(context->expr);
}

void CMessageInfo::AddExprInfo(const CMeasureRec* record)
{
    if (!record)
        return;
    ApplySource(&record->source);
    // The line points into the record's own string, so the record must stay alive and unchanged
    // while the message is in use.
    if (AddLine("Expression:", record->expression.c_str()))
        linesApart = 1;
    if (record->blockIndex != -1 && HasRoom()) {
        const CAnalysisMessageDoc* doc = GetCurrentAnalysisMessageDoc();
        // Without a document the count is 0, so any block index other than -1 throws. With 3
        // functions, 0 to 2 are accepted.
        const int count = doc ? doc->UserFunctionCount() : 0;
        if (record->blockIndex < 0 || record->blockIndex >= count)
            throw std::invalid_argument("Invalid argument: no user-function block " +
                                        std::to_string(record->blockIndex) + ".");
        if (AddOwnedLine("From Block:", doc->UserFunctionName(record->blockIndex)))
            linesApart = 1;
    }
}

// The result points into partName_ and holds until the next call or Reset. Null makes Build fall
// back to the statement text.
const char* CMessageInfo::PartName()
{
    if (!part)
        return nullptr;
    const CCirObject* element = part;
    // A part without its own kind attribute is named after the owner of its level, if the run
    // knows one.
    if (!part->HasOwnKindAttribute()) {
        CRunLevelInfo owner;
        const CRunMessageSite* site = RunMessageSite(run);
        if (site && site->GetLevelInfo(part->GetLevel(), owner) && owner.owner)
            element = owner.owner;
    }
    partName_ = element->GetAttrValue(CirAttr(kAttrAddedBy));
    if (partName_.empty())
        partName_ = element->GetAttrValue(CirAttr(kAttrPart));
    return partName_.empty() ? nullptr : partName_.c_str();
}

// For example "Gain %-8.3lf at %s, 5%% off" becomes "Gain ... at ..., 5% off".
std::string HideFormatArguments(const char* format)
{
    // Every conversion (flags, width, precision and length included) becomes "..."; "%%" stays a '%'.
    std::string text;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        if (p[1] == '%') {
            text += '%';
            ++p;
            continue;
        }
        const char* end = p + 1;
        while (*end && !std::isalpha(static_cast<unsigned char>(*end)))
            ++end;
        // Length modifiers are letters too, so the loop above stops at them; without this step
        // "%lf" would leave an "f" in the text.
        while (*end == 'h' || *end == 'l' || *end == 'L' || *end == 'z' || *end == 'j' || *end == 't' || *end == 'q')
            ++end;
        if (!*end)
            break;
        text += "...";
        p = end;
    }
    return text;
}

// Reads text as a given message and writes the finished message back to it, so the record needs a
// Reset before it is built for another message. The arguments matter only for a format from the
// message table, and an id of -1 means that there is no such text.
void CMessageInfo::Build(int id, CCirText* gridText, const char* statementText, int styleGiven,
                         int givenStyle, va_list args)
{
    CPresenter& presenter = GetPresenter();

    // Reports collect the whole message as one text.
    const bool oneText = IsBatchReportOpen() || GetWorstCaseMessages() || GetModelCheckReport();
    if (oneText)
        linesApart = 0;

    // The site, the scope and the part name below all depend on the run, so it is settled first.
    if (!run)
        run = GetCurrentRunThread();
    CRunMessageSite* site = RunMessageSite(run);
    CRunLevelInfo levelInfo;
    if (site && site->HasLevelTable() && level >= 0 && site->GetLevelInfo(level, levelInfo)) {
        scopeName_ = levelInfo.scopeName;
        scopeKnown_ = true;
    }

    if (!parent)
        parent = presenter.GetActiveWindow();
    if (!parent)
        parent = presenter.GetMainWindow();

    // Text and caption word. Only texts of the message table are formats: a given text and a text
    // stored aside (15060, 15061) are shown as they are.
    const char* captionWord = nullptr;
    if (!text.empty()) {
        formattedText = text;
        StripMessagePrefix(formattedText.data(), &captionWord);
        // The prefix is removed within the buffer, so the string's size has to be brought back to
        // the new end.
        formattedText.resize(std::strlen(formattedText.c_str()));
    } else if (id != -1) {
        const bool storedText = id == kStatusTextStoredAside || id == kStatusTextAndCodeStored;
        char buffer[kIdTextRoom];
        captionWord = LoadIdText(buffer, sizeof buffer, id);
        formattedText.clear();
        if (!buffer[0]) {
            AppendFormat(formattedText, "Unknown error %d", id);
            captionWord = ErrorCaptionWord();
        } else if (storedText) {
            formattedText = buffer;
        } else if (!protectedName.empty()) {
            // The arguments are not formatted at all here, so none of their values reaches the
            // text of a protected block.
            formattedText = HideFormatArguments(buffer);
        } else {
            va_list formatArgs;
            va_copy(formatArgs, args);
            AppendFormatV(formattedText, buffer, formatArgs);
            va_end(formatArgs);
        }
    }
    // The override counts only when the text itself brought no caption word.
    if (!captionWord)
        captionWord = severityOverride;
    if (!protectedName.empty()) {
        // With the name X1, "Bad value.\n" becomes "Bad value in the protected subcircuit 'X1'.";
        // trailing line breaks must go first, or the full stop would not be found.
        while (!formattedText.empty() && (formattedText.back() == '\n' || formattedText.back() == ' '))
            formattedText.pop_back();
        // The sentence's own full stop goes after the name (a hidden argument's "..." is no full stop).
        const bool period = formattedText.ends_with('.') && !formattedText.ends_with("...");
        if (period)
            formattedText.pop_back();
        formattedText += std::string(" in the protected ") + (protectedMacro ? "macro" : "subcircuit") + " '" +
                         protectedName + "'" + (period ? "." : "");
    }

    title.clear();
    helpId = id;
    style = 0;
    beepType = 0;
    if (!Empty(captionWord)) {
        caption = captionWord;
        title = "OX11 " + caption;
        // Only the first letter of the word decides: "Error" gives the error icon and beep 0x10,
        // "Warning" the exclamation icon and beep 0x30.
        style = caption[0] == 'E' ? kStyleErrorIcon : kStyleExclamationIcon | kStyleSystemModal;
        beepType = (style & kStyleIconMask) == kStyleErrorIcon ? 0x10 : 0x30;
    }
    // A given style replaces the derived one whole, while the beep still follows the caption word.
    if (styleGiven)
        style = givenStyle;
    // A style of 4, Yes and No without an icon, gets the question mark.
    if ((style & 7) != 0 && (style & kStyleIconMask) == 0)
        style |= kStyleQuestionIcon;

    // Whether a box is shown at all.
    const CMainFrame* frame = GetMainFrame();
    const CAnalysisMessageDoc* doc = GetCurrentAnalysisMessageDoc();
    const bool analysisChecks = (flags & kMsgNoAnalysisChecks) == 0;
    // The two checks on a running analysis and on netlist generation hide only messages with a
    // plain OK; one with a choice of buttons still needs its answer.
    const bool plainOkWithSeverity = (style & kStyleButtonMask) == 0 && !caption.empty();
    if (analysisChecks && plainOkWithSeverity && site && site->AnalysisRunning() &&
        ((site->MultiCaseSwitch() && doc && doc->CaseCount() > 1) ||
         (flags & kMsgNoBoxWhileRunning)))
        showBox = 0;
    if (analysisChecks && plainOkWithSeverity && site && site->IsGeneratingNetlist() &&
        presenter.IsErrorBarVisible())
        showBox = 0;
    // kMsgNoAnalysisChecks lifts this switch but not quietSwitch2 below.
    if (analysisChecks && frame && frame->quietSwitch1)
        showBox = 0;
    if (flags & kMsgNoBox)
        showBox = 0;
    if (frame && frame->quietSwitch2)
        showBox = 0;
    // Separate info lines need a box to stand in, so without one they go into the text.
    if (!showBox)
        linesApart = 0;

    // Part or statement line.
    if (const char* name = PartName()) {
        text = formattedText;
        if (HasRoom()) {
            std::string value = name;
            if (site && site->HasLevelTable() && scopeKnown_) {
                // Scope X1 and part R5 give "X1.R5"; an empty scope adds no dot.
                value = scopeName_ + (scopeName_.empty() ? "" : ".") + name;
                levelPartName = value;
            }
            AddOwnedLine("Part:", std::move(value));
        }
    } else if (!Empty(statementText)) {
        text = formattedText;
        AddLine("Text:", statementText);
    } else {
        // Each folded line starts with its own line break, so this one leaves a blank line between
        // message and details.
        text = formattedText + "\n";
    }

    // A message kept in a string or in the document gets no file, line or call details.
    const bool storedAway = textTarget || (storeInDocument && document);
    if (!storedAway) {
        // The first name found wins: the grid text's file, the file set on the record, the part's
        // file, then the file of the level.
        std::string file;
        if (run && gridText && gridText->sourceIndex != -1)
            file = MessageSourceFileName(gridText->sourceIndex);
        if (file.empty())
            file = fileName;
        // An element read from a netlist line is placed by its own file and line.
        int partLine = 0;
        if (file.empty() && part && part->SourceFileIndex() != -1) {
            file = MessageSourceFileName(part->SourceFileIndex());
            partLine = part->SourceLine();
        }
        if (file.empty() && scopeKnown_)
            file = MessageSourceFileName(levelInfo.sourceIndex);
        // A file that a caller already listed under either label is not repeated.
        bool listed = false;
        for (int i = 0; i < lineCount && !listed; ++i) {
            const char* label = labels[static_cast<size_t>(i)];
            const char* value = values[static_cast<size_t>(i)];
            listed = label && value && (EqualNoCase(label, "File:") || EqualNoCase(label, "Used in File:")) &&
                     EqualNoCase(value, file.c_str());
        }
        if (!file.empty() && !listed)
            AddOwnedLine("File:", file);
        // The line of the statement, after its file; a caller that names a line itself keeps its own.
        // Like the lines callers give, it puts the info lines apart in a box.
        const int line = source && source->line > 0 ? source->line : partLine;
        // oneText is tested again because setting linesApart here would undo the choice made for
        // reports at the top.
        if (line > 0 && !HasLineLabelled("Line:") && AddOwnedLine("Line:", std::to_string(line)) && showBox &&
            !oneText)
            linesApart = 1;

        // Levels above 1 also show the call, for instance "X1 calls AMP"; a macro is named by its
        // file attribute, a subcircuit by its name attribute.
        if (level > 1 && scopeKnown_ && HasRoom() && !scopeName_.empty()) {
            const bool macro = levelInfo.ownerKind == kLevelOwnerMacro;
            const std::string called =
                levelInfo.owner ? levelInfo.owner->GetAttrValue(CirAttr(macro ? kAttrFile : kAttrName)) : "";
            AddOwnedLine(macro ? "Macro:" : ".Subckt:", scopeName_ + " calls " + called);
        }
    }

    if (linesApart == 0) {
        for (int i = 0; i < lineCount; ++i) {
            const char* label = labels[static_cast<size_t>(i)];
            const char* value = values[static_cast<size_t>(i)];
            const std::string_view shown = value ? value : "";
            text += '\n';
            text += label ? label : "";
            text += '\t';
            // A value of 81 characters shows its first 80 and then "...".
            text += shown.substr(0, kAppendedValueRoom);
            if (shown.size() > kAppendedValueRoom)
                text += "...";
        }
        // The lines are now part of the text; with the count at 0 the dialog does not list them a
        // second time.
        lineCount = 0;
    }

    // Takes off the line break added above for a message without part or statement, along with any
    // the message text ended in.
    if (storedAway)
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
}
