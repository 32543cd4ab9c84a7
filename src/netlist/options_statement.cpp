/*
 * Turns the circuit's .OPTIONS statements into the run's option slots, and carries one changed
 * option back into the circuit's texts. Reading starts in CThread::ProcessOptionsText, which
 * filters the grid texts by scope, substitutes defines and hands what follows the keyword to
 * ParseOptions; that walks the words, finds each in the option table or among the extra keywords,
 * and stores its value. Writing starts in CThread::WriteOptions, which edits grid texts and text
 * pages and adds a new statement when none names the option. Both directions work on the run's
 * options record and recognise a statement through OptionsKeywordLength.
 */
#include "netlist/options_statement.h"

#include "support/cir_object.h"
#include "netlist/global_settings.h"
#include "netlist/netlist_keywords.h"
#include "netlist/option_table.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "netlist/analysis_site.h"
#include "netlist/model_notes.h"
#include "support/char_class.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <new>

namespace {

bool IsBlank(char c)
{
    return HasClass(c, CC_SPACE);
}

const char* SkipBlanks(const char* p)
{
    while (*p && IsBlank(*p))
        ++p;
    return p;
}

// Keywords accepted with any value and otherwise ignored.
bool IsIgnoredOption(const std::string& keyword)
{
    static const char* const ignored[] = {"ACCT", "LIST", "OPTS", "ITL5", "CPTIME", "LIMPTS", "POST"};
    for (const char* name : ignored)
        if (keyword == name)
            return true;
    return false;
}

// The keywords of .OPTIONS outside the table.
enum class ExtraOption { kNone, kRefactor, kBypassOpCheck, kMaxTimeStep, kVar1, kVar2, kNumdgt, kMethod, kScale };

// Scope decides which of these keywords exist: NUMDGT needs a top-level statement in a text
// document, METHOD and SCALE a top-level one, while the other five also apply inside macros and
// subcircuits. A keyword refused because of its scope comes back as kNone and is then handled like
// an unknown one.
ExtraOption FindExtraOption(const std::string& keyword, bool topLevel, bool textDocument)
{
    if (keyword == "REFACTOR")
        return ExtraOption::kRefactor;
    if (keyword == "BYPASS_OP_CHECK")
        return ExtraOption::kBypassOpCheck;
    if (keyword == "MAXTIMESTEP")
        return ExtraOption::kMaxTimeStep;
    if (keyword == "VAR1")
        return ExtraOption::kVar1;
    if (keyword == "VAR2")
        return ExtraOption::kVar2;
    if (keyword == "NUMDGT" && textDocument && topLevel)
        return ExtraOption::kNumdgt;
    if (keyword == "METHOD" && topLevel)
        return ExtraOption::kMethod;
    if (keyword == "SCALE" && topLevel)
        return ExtraOption::kScale;
    return ExtraOption::kNone;
}

CMDIView* RunView(CThread* run)
{
    return run && run->optionsCircuit ? run->optionsCircuit->View() : nullptr;
}

// Messages about the statement; every one ends the statement with 15055.
int ReportStatement(CThread* run, CCirText* element, int id, const char* argument1 = nullptr,
                    const char* argument2 = nullptr)
{
    WaitDialog(run, 0, "dTE", RunView(run), element, id, argument1, argument2);
    return kStatusAlreadyReported;
}

// 11898, shown the first time always, then up to the tenth time only while the error window is up.
void WarnMacroOptions(CThread* run, CCirText* element)
{
    const bool show = run->optionsMacroWarnings == 0 ||
                      (run->optionsMacroWarnings < 10 && GetPresenter().IsErrorBarVisible());
    if (!show)
        return;
    ++run->optionsMacroWarnings;
    CRunLevelInfo level;
    // Without an element no level is looked up; the kind name is then passed as null and the scope
    // name is that of the freshly constructed record.
    const bool known = element && run->GetLevelInfo(element->level, level);
    const char* kindName = level.ownerKind == kLevelOwnerMacro ? "Macro" : "Subckt";
    WaitDialog(run, 0, "dtME", RunView(run), element ? element->text.c_str() : nullptr, known ? kindName : nullptr,
               level.scopeName.c_str(), kMsgOptionsInMacro);
}

// A keyword of the statement that is not applied. 0, or 15055 when the warnings list cannot grow.
int NotApplied(CThread* run, const std::string& keyword, bool topLevel, CCirText* element)
{
    // Runs in slots other than 0 drop the keyword without a word, so only slot 0 adds to the
    // warnings.
    if (IsIgnoredOption(keyword) || run->slotIndex != 0)
        return 0;
    if (!topLevel) {
        WarnMacroOptions(run, element);
        return 0;
    }
    // Without an analysis document there is no list to report in; the keyword is dropped.
    std::vector<CAnalysisWarning>* warnings = run->Site().AnalysisWarnings();
    if (!warnings)
        return 0;
    try {
        CAnalysisWarning warning;
        warning.name = keyword;
        warning.kind = kWarningUnknownOption;
        if (element) {
            warning.originSource = element->sourceIndex;
            warning.originText = element->text;
        }
        warnings->push_back(std::move(warning));
    } catch (const std::bad_alloc&) {
        return kStatusAlreadyReported;
    }
    return 0;
}

// After a keyword that is not applied: an '=' and the value that follows it.
const char* SkipValue(const char* p)
{
    const char* q = SkipBlanks(p);
    // Without an '=' the position comes back unchanged and the next word is read as a keyword of
    // its own: in "ACCT LIST" LIST is looked up by itself, whereas "LIMPTS=500 RELTOL=.01" goes on
    // at RELTOL.
    if (*q != '=')
        return p;
    q = SkipBlanks(q + 1);
    while (*q && !IsBlank(*q))
        ++q;
    return q;
}

std::string LimitText(const OptionRow& row, double limit)
{
    return OptionValueText(limit, row.type == OptionType::kReal);
}

int ReportOutOfRange(CThread* run, CCirText* element, const OptionRow& row)
{
    const std::string minimum = LimitText(row, row.minimum);
    const std::string maximum = LimitText(row, row.maximum);
    const int id = row.zeroAllowed ? kMsgOptionOutOfRangeOrZero : kMsgOptionOutOfRange;
    WaitDialog(run, 0, "dTE", RunView(run), element, id, row.keyword, minimum.c_str(), maximum.c_str());
    return kStatusAlreadyReported;
}

// The value text evaluated on the run; a failure is reported with the evaluator's message.
int EvaluateOption(CThread* run, CCirText* element, const std::string& keyword, const std::string& text,
                   double& value)
{
    int depends = 0;
    char* message = nullptr;
    // The message text belongs to this function after the call and is freed on the success path as
    // well as after the report.
    const int status = run->EvalValue(text.c_str(), &value, &depends, &message);
    if (status == 0) {
        str_free(&message);
        return 0;
    }
    if (message)
        StripMessagePrefix(message, nullptr);
    WaitDialog(run, 0, "dTmE", RunView(run), element, message ? message : "", kMsgBadOptionValue, keyword.c_str());
    str_free(&message);
    return kStatusAlreadyReported;
}

} // namespace

// Disabled and hidden are tested first, so such a text is skipped on every level. With runSection
// 2, a text on level 1 bound to an enabled schematic page of section 3 is skipped and one of
// section 2 is top level; with -1 both count. ProcessOptionsText and WriteOptions share this test,
// so the writer edits no grid text that the reader skips.
OptionTextScope ClassifyOptionText(const COptionTextPlace& place, int runSection)
{
    if (place.disabled || place.hidden)
        return OptionTextScope::kSkipped;
    if (place.level == 0)
        return OptionTextScope::kTopLevel;
    if (place.level == 1) {
        if (!place.boundToPage)
            return OptionTextScope::kTopLevel;
        const bool inRunSection = runSection == -1 || place.pageSection == runSection;
        if (inRunSection && place.pageExists && place.pageEnabled && place.pageIsSchematic)
            return OptionTextScope::kTopLevel;
        return OptionTextScope::kSkipped;
    }
    return OptionTextScope::kMacroLevel;
}

int OptionsKeywordLength(const char* statement)
{
    if (!statement)
        return 0;
    const char* start = SkipBlanks(statement);
    const int length = IsKeyword(start, kKwOptions);
    // Leading blanks are counted too, which makes the result an offset into the statement: two
    // blanks before an eight-character ".OPTIONS" give 10, and the items are read from there.
    return length ? static_cast<int>(start - statement) + length : 0;
}

// "%g" keeps six significant digits: 1e-12 becomes "1e-12" and 0.001 becomes "0.001". A value that
// is not real must fit an int before the cast; one taken from a 32-bit slot does, and it passes
// through the double unchanged.
std::string OptionValueText(double value, bool real)
{
    char buffer[50];
    if (real)
        std::snprintf(buffer, sizeof buffer, "%g", value);
    else
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}

int ParseOptions(CThread* run, const char* text, bool topLevel, CCirText* element)
{
    if (!run || !text)
        return 0;
    // The table lookup compares exactly, so a copy of the whole text is put into upper case first.
    // The value texts, and the keywords shown in messages, are therefore upper case as well.
    std::string upper = text;
    for (char& c : upper)
        c = ToUpperMap(c);
    const char* p = upper.c_str();

    for (;;) {
        // Stray '=' signs between items are passed over like blanks, so the keyword taken below
        // has at least one character.
        while (*p && (IsBlank(*p) || *p == '='))
            ++p;
        if (!*p)
            return 0;
        const char* keywordStart = p;
        while (*p && !IsBlank(*p) && *p != '=')
            ++p;
        const std::string keyword(keywordStart, p);

        const OptionRow* row = FindOptionRow(keyword.c_str());
        ExtraOption extra = ExtraOption::kNone;
        // Here extra stays kNone, so a table keyword in a macro goes to NotApplied, its value is
        // skipped, and the rest of the statement is still read.
        if (row && !topLevel)
            row = nullptr;   // a macro level sets no table option
        else if (!row)
            extra = FindExtraOption(keyword, topLevel, run->optionsTextDocument);
        if (!row && extra == ExtraOption::kNone) {
            if (const int status = NotApplied(run, keyword, topLevel, element))
                return status;
            p = SkipValue(p);
            continue;
        }

        // Flags are settled before an '=' is looked for. Among the extra keywords only REFACTOR
        // and BYPASS_OP_CHECK are flags.
        const bool flag = row ? row->type == OptionType::kFlag
                              : extra == ExtraOption::kRefactor || extra == ExtraOption::kBypassOpCheck;
        if (flag) {
            if (row) {
                run->options.*row->intSlot = 1;
                MarkOptionSetByStatement(*run, OptionRowIndex(row));
            } else if (extra == ExtraOption::kRefactor) {
                run->options.refactor = 1;
            } else {
                run->options.bypassOpCheck = 1;
            }
            continue;
        }

        const char* q = SkipBlanks(p);
        // A bare switch counts as on, and p still stands right behind the keyword, so the next
        // word starts a new item. Any other keyword without its '=' ends the statement with a
        // message.
        if (*q != '=') {
            if (row && row->type == OptionType::kSwitch) {
                run->options.*row->intSlot = 1;
                MarkOptionSetByStatement(*run, OptionRowIndex(row));
                continue;
            }
            return ReportStatement(run, element, kMsgExpectingAfter, "=", keyword.c_str());
        }
        q = SkipBlanks(q + 1);
        if (!*q)
            return ReportStatement(run, element, kMsgMissingOptionValue, keyword.c_str());
        const char* valueStart = q;
        // A value runs to the next blank, so an expression has to be written without spaces; what
        // follows a space is taken as the next item.
        while (*q && !IsBlank(*q))
            ++q;
        const std::string valueText(valueStart, q);
        p = q;

        // The method is a name and not a number, so it is matched before the evaluator could
        // reject it. methodGiven is set only once the name has been accepted.
        if (extra == ExtraOption::kMethod) {
            const int method = IntegrationMethodFromName(valueText.c_str());
            if (method < 0)
                return ReportStatement(run, element, kMsgMethodGearOrTrap);
            run->options.integrationMethod = method;
            run->methodGiven = 1;
            continue;
        }

        double value = 0.0;
        if (const int status = EvaluateOption(run, element, keyword, valueText, value))
            return status;

        // A switch is exempt from the limits because it stores only whether the value is non-zero:
        // 5 is kept as 1. The mark is set after the store, so a refused value leaves both slot and
        // mark as they were.
        if (row) {
            // A value outside the limits would reach the engine as it is (GMIN=0 divides by zero);
            // it is refused and the slot keeps what it had.
            if (row->type != OptionType::kSwitch && !OptionValueInRange(*row, value))
                return ReportOutOfRange(run, element, *row);
            if (row->type == OptionType::kReal)
                run->options.*row->realSlot = value;
            else if (row->type == OptionType::kSwitch)
                run->options.*row->intSlot = value != 0.0 ? 1 : 0;
            else
                run->options.*row->intSlot = DoubleToInt(value);
            MarkOptionSetByStatement(*run, OptionRowIndex(row));
            continue;
        }
        switch (extra) {
        case ExtraOption::kMaxTimeStep: {
            // The smallest positive step wins, whatever the order of the statements: 1e-6, then
            // 1e-8, then 1e-7 leaves 1e-8. A slot of 0 means that none is set yet; a negative slot
            // is not touched, and a value of 0 or below is ignored without a message.
            double& slot = run->options.maxTimeStep;
            if (value > 0.0 && (slot == 0.0 || (slot > 0.0 && value < slot)))
                slot = value;
            break;
        }
        case ExtraOption::kVar1:
            run->optionVar1 = DoubleToInt(value);
            break;
        case ExtraOption::kVar2:
            run->optionVar2 = DoubleToInt(value);
            break;
        case ExtraOption::kNumdgt:
            run->options.numdgt = DoubleToInt(value);
            break;
        // The test is written as a negated comparison so that a NaN, for which every comparison is
        // false, is refused too.
        case ExtraOption::kScale:
            // A factor that is not positive would fold every geometry to nothing.
            if (!(value > 0.0))
                return ReportStatement(run, element, kMsgBadOptionValue, keyword.c_str());
            run->options.scale = value;
            break;
        default:
            break;
        }
    }
}

namespace {

// Replaces the value of every free-standing occurrence of the keyword in text[from, end of the
// statement); a ';' starts the line's comment, which is left alone.
bool ReplaceValueFrom(std::string& text, size_t from, const char* keyword, const char* value)
{
    const size_t keywordLength = std::strlen(keyword);
    if (keywordLength == 0)
        return false;
    // The search works on the null-terminated string and can run past the ';', so each hit is
    // checked against end before it is used.
    size_t end = text.find(';', from);
    if (end == std::string::npos)
        end = text.size();
    const size_t valueLength = std::strlen(value);
    bool changed = false;
    while (from < end) {
        const char* found = str_findi(text.c_str() + from, keyword);
        if (!found)
            break;
        const size_t at = static_cast<size_t>(found - text.c_str());
        const size_t after = at + keywordLength;
        if (after > end)
            break;
        // The keyword must stand on its own: "SD" inside "XSD=1" is no match.
        const bool startsWord = at == from || IsBlank(text[at - 1]);
        // A keyword that is the last thing before end has no value behind it and is left alone.
        const bool endsWord = after < end && (IsBlank(text[after]) || text[after] == '=');
        if (!(startsWord && endsWord)) {
            from = at + 1;
            continue;
        }
        size_t valueStart = after;
        while (valueStart < end && (IsBlank(text[valueStart]) || text[valueStart] == '='))
            ++valueStart;
        size_t valueEnd = valueStart;
        while (valueEnd < end && !IsBlank(text[valueEnd]))
            ++valueEnd;
        // Positions are kept as indices because the replacement can move the string's storage; the
        // pointer in found must not be used after this.
        text.replace(valueStart, valueEnd - valueStart, value);
        // The start of the comment shifts with the length of the value, so end has to follow: "1m"
        // replaced by "0.01" moves it by 2. The search resumes behind the new value, so a value
        // containing the keyword is not matched again.
        end = end - (valueEnd - valueStart) + valueLength;
        changed = true;
        from = valueStart + valueLength;
    }
    return changed;
}

// Where the items of a continuation line ("+ ...") begin; npos for any other line.
size_t ContinuationStart(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '+' ? first + 1 : std::string::npos;
}

} // namespace

bool ReplaceOptionValue(std::string& statement, const char* keyword, const char* value)
{
    // An offset of 0 means that the text is no .OPTIONS statement, and it is then returned
    // untouched.
    const size_t from = static_cast<size_t>(OptionsKeywordLength(statement.c_str()));
    return from != 0 && ReplaceValueFrom(statement, from, keyword, value);
}

bool WriteOptionIntoPage(std::string& page, const char* keyword, const char* value)
{
    // The physical lines of one .OPTIONS statement: its first line and the '+' lines that follow.
    bool inStatement = false;
    size_t lineStart = 0;
    while (lineStart < page.size()) {
        size_t lineEnd = page.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = page.size();
        // The CR is kept out of the edited part, so it cannot become part of a value and a CR LF
        // page keeps its line ends.
        size_t contentEnd = lineEnd;
        if (contentEnd > lineStart && page[contentEnd - 1] == '\r')
            --contentEnd;
        std::string line = page.substr(lineStart, contentEnd - lineStart);
        size_t from = std::string::npos;
        // from stays npos on a line outside any statement. The else condition also assigns: a '+'
        // line sets from to the start of its items and keeps the statement open. Any other line,
        // even a blank one, closes it, so the '+' lines of a later .MODEL, say, are not edited.
        if (const int keywordLength = OptionsKeywordLength(line.c_str())) {
            inStatement = true;
            from = static_cast<size_t>(keywordLength);
        } else if (inStatement && (from = ContinuationStart(line)) == std::string::npos) {
            inStatement = false;
        }
        if (from != std::string::npos && ReplaceValueFrom(line, from, keyword, value)) {
            page.replace(lineStart, contentEnd - lineStart, line);
            return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

void InsertAtTextInsertLine(std::string& page, const std::string& statement, bool textCircuit)
{
    const size_t firstEnd = page.find('\n');
    const bool crLf = firstEnd != std::string::npos && firstEnd > 0 && page[firstEnd - 1] == '\r';
    const char* lineEnd = crLf ? "\r\n" : "\n";
    size_t at = std::string::npos;
    if (textCircuit) {
        // Each match overwrites at, which leaves the start of the last .END line. strchr also
        // finds its string's terminating zero, so ".END" as the very last text of the page counts,
        // while ".ENDS" fails on its fifth character. An empty line is passed over because first
        // then equals end.
        for (size_t start = 0; start < page.size();) {
            const size_t next = page.find('\n', start);
            const size_t end = next == std::string::npos ? page.size() : next;
            const size_t first = page.find_first_not_of(" \t", start);
            if (first != std::string::npos && first < end &&
                strncasecmp(page.c_str() + first, ".END", 4) == 0 &&
                std::strchr(" \t\r\n", page[first + 4]))
                at = start;
            if (next == std::string::npos)
                break;
            start = next + 1;
        }
    }
    if (at == std::string::npos) {
        // A last line without a line end gets one first, or the statement would be joined onto
        // that line. An empty page needs none.
        if (!page.empty() && page.back() != '\n')
            page += lineEnd;
        at = page.size();
    }
    page.insert(at, statement + lineEnd);
}

// Makes one pass over the grid texts, either for the top-level statements or for those of macro
// levels. They are applied in the circuit's order, so the last statement wins for a table option.
// The first failure ends the pass with its status, and the steps after the loop are then not
// reached.
int CThread::ProcessOptionsText(bool topLevel)
{
    // These two are reset before the statements are read, so a value from an earlier pass does not
    // linger once the circuit stops giving it. A macro pass must not do this, as it would wipe
    // what the top level set.
    if (topLevel) {
        options.numdgt = -1;
        options.scale = 1.0;
    }
    if (optionsCircuit) {
        const int runSection = optionsCircuit->RunSection();
        for (const COptionsGridText& grid : optionsCircuit->GridTexts()) {
            if (!grid.text)
                continue;
            const OptionTextScope scope = ClassifyOptionText(grid.place, runSection);
            if (scope == OptionTextScope::kSkipped || (scope == OptionTextScope::kTopLevel) != topLevel)
                continue;
            const int keywordLength = OptionsKeywordLength(grid.text->text.c_str());
            if (keywordLength == 0)
                continue;
            std::string substituted;
            if (const int status = SubstituteDefines(grid.text->text.c_str() + keywordLength, 0x12, substituted))
                return status;
            if (const int status = ParseOptions(this, substituted.c_str(), topLevel, grid.text))
                return status;
        }
    }
    if (topLevel) {
        // The slot counts only when a .OPTIONS statement set it; otherwise 1 is used, even if the
        // record holds another value. ParseOptions sets the marks, so this has to come after the
        // loop.
        const auto squares = [this](const char* keyword) {
            const OptionRow* row = FindOptionRow(keyword);
            return IsOptionSetByStatement(*this, OptionRowIndex(row)) ? options.*row->realSlot : 1.0;
        };
        spice3DrainSquares = squares("DEFNRD");
        spice3SourceSquares = squares("DEFNRS");
    }
    // The distortion analyses work with Gear integration whatever the circuit says.
    if (analysisKind == 3 || analysisKind == 4)
        options.integrationMethod = 1;
    return 0;
}

// slot must be the address of a field in this run's own options record: the row is found by that
// address and the value is read from the field, so the new value has to be stored before the call.
// An address that belongs to no row changes nothing.
void CThread::WriteOptions(const void* slot)
{
    const OptionRow* row = FindOptionRowBySlot(options, slot);
    if (!row || !optionsCircuit)
        return;
    const bool real = row->type == OptionType::kReal;
    const std::string value = OptionValueText(real ? options.*row->realSlot : options.*row->intSlot, real);

    // There is no return between here and EndWrite, which keeps the bracket paired; an added early
    // exit would have to close it.
    optionsCircuit->BeginWrite();
    bool changed = false;
    if (optionsCircuit->IsSchematic()) {
        const int runSection = optionsCircuit->RunSection();
        for (const COptionsGridText& grid : optionsCircuit->GridTexts()) {
            // This is narrower than the reader: of the top-level grid texts only those on level 1
            // that are bound to a page are edited.
            const COptionTextPlace& place = grid.place;
            if (!grid.text || place.level != 1 || !place.boundToPage ||
                ClassifyOptionText(place, runSection) != OptionTextScope::kTopLevel)
                continue;
            if (ReplaceOptionValue(grid.text->text, row->keyword, value.c_str()))
                changed = true;
        }
    }
    const int pageCount = optionsCircuit->TextPageCount();
    for (int page = 0; page < pageCount; ++page) {
        // The page is edited as a copy and handed back only when a line changed, so the other
        // pages' editors are left alone.
        std::string text = optionsCircuit->TextPage(page);
        if (WriteOptionIntoPage(text, row->keyword, value.c_str())) {
            optionsCircuit->ReplaceTextPage(page, text);
            changed = true;
        }
    }
    // No text names the option yet, so it gets a statement of its own, such as ".OPTIONS
    // RELTOL=0.01".
    if (!changed)
        optionsCircuit->AddStatement(std::string(".OPTIONS ") + row->keyword + "=" + value);
    optionsCircuit->EndWrite();
}

void CThread::ApplyOptionDefaults(bool power)
{
    ::ApplyOptionDefaults(options, power);
}
