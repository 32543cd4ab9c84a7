/*
 * Turns slider movements into edits of a circuit's values. A slider's link is resolved to a
 * .DEFINE or .PARAM symbol, a .MODEL parameter or a part's attribute; a position or key gives a
 * new value within the evaluated range, which is printed and written as a named undo step.
 * Component sliders and stepped define texts need no link and build their range around a
 * remembered first value. GetSliderRange, ResolveSliderLink and RefreshSliderValue report success
 * with an empty string. Statement places are character offsets, so a place must be used before its
 * text changes.
 */
#include "circuit/slider_change.h"

#include "circuit/cir_doc.h"
#include "circuit/circuit_edits.h"
#include "circuit/comp_queries.h"
#include "circuit/edit_step.h"
#include "components/comp_kind_rows.h"
#include "netlist/grid_text_statements.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "run/value_eval.h"
#include "support/attr_kinds.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/undo_record.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

using edit_step::CEditStep;
using edit_step::RunEdit;

namespace {

// How slider values are printed (the format's digits and letter, the number normalised).
constexpr int kSliderValueFlags = 0x42;

std::string TrimmedText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string UpperText(std::string text)
{
    // toupper is defined for unsigned char values and EOF, so a negative char has to be converted
    // first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Evaluates a slider text to a finite number. On failure value keeps what it held and why gets a
// reason that callers put behind their own words; on success why is left alone.
bool EvalSliderValue(const std::string& text, CThread* run, double* value, std::string* why)
{
    if (TrimmedText(text).empty()) {
        *why = "no value";
        return false;
    }
    const std::string trimmed = TrimmedText(text);
    if (const char* after = SecondScaleSuffix(trimmed.c_str())) {
        *why = "it has a second scale suffix '" + std::string(after) + "'";
        return false;
    }
    char* message = nullptr;
    const double result = EvalValueErr(text.c_str(), &message, run, false);
    // A message that is not null means failure even when it is empty. Its text is copied into why
    // before str_free releases it, and a two-character mark such as %E or #W is cut off the front.
    if (message) {
        *why = *message ? message : "it cannot be read";
        // Messages carry their severity mark.
        if (why->size() > 2 && ((*why)[0] == '%' || (*why)[0] == '#') && ((*why)[1] == 'E' || (*why)[1] == 'W'))
            why->erase(0, 2);
        str_free(&message);
        return false;
    }
    // An infinite or NaN result is refused even without a message, because the range arithmetic
    // and std::clamp work on the value later.
    if (!std::isfinite(result)) {
        *why = "it is out of range";
        return false;
    }
    *value = result;
    return true;
}

namespace {

// The List text's values, in order.
bool EvalSliderList(const std::string& text, CThread* run, std::vector<double>& values, std::string* why)
{
    values.clear();
    size_t start = 0;
    // The test is <= so that an empty item behind a last comma is still evaluated: for "1,2,"
    // start reaches 4, the size, and the list is refused with "no value". An empty text is refused
    // the same way.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0.0;
        if (!EvalSliderValue(item, run, &value, why)) {
            *why = "\"" + TrimmedText(item) + "\": " + *why;
            return false;
        }
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !values.empty();
}

// The share of the range one step is (0.1 for "10%"), or -1 for an absolute StepSize.
double StepShare(const CSliderFloats& slider)
{
    // "10%" gives 0.1. A percentage that atof reads as zero, such as a bare "%", counts as 1
    // percent and gives 0.01. A blank text counts as absolute, and AbsoluteStep then gives 0 for
    // it.
    const std::string step = TrimmedText(slider.stepSize);
    if (step.empty() || step.back() != '%')
        return -1.0;
    const double percent = std::atof(step.c_str());
    return (percent == 0.0 ? 1.0 : percent) / 100.0;
}

// A text that is blank or cannot be evaluated gives 0 and its reason is dropped; GetSliderStep and
// GetSliderLogFactor put their own defaults in place of a zero.
double AbsoluteStep(const CSliderFloats& slider, CThread* run)
{
    double value = 0.0;
    std::string why;
    return EvalSliderValue(slider.stepSize, run, &value, &why) ? value : 0.0;
}

// The number at the start of a value text, after an "AC " or "DC " prefix.
bool LeadingNumber(const std::string& text, double* value)
{
    // "DC 5 AC 1" loses its prefix, is cut at the next blank and gives 5. A result that is not
    // finite returns false, as an evaluation message does.
    std::string rest = TrimmedText(text);
    if (rest.size() > 3 && (strncasecmp(rest.c_str(), "AC ", 3) == 0 || strncasecmp(rest.c_str(), "DC ", 3) == 0))
        rest = TrimmedText(rest.substr(3));
    const std::string number = rest.substr(0, rest.find_first_of(" \t"));
    char* message = nullptr;
    const double result = EvalValueErr(number.c_str(), &message, nullptr, false);
    if (message) {
        str_free(&message);
        return false;
    }
    *value = result;
    return std::isfinite(result);
}

// Searches in list order and ignores case, so of two drawn parts with the same name the first is
// taken. Null means that no drawn component matches.
CCirRecord* DrawnPartNamed(CCTDoc& doc, const std::string& name)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjComponent && object->Drawn() &&
            strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), name.c_str()) == 0)
            return object;
    }
    return nullptr;
}


// These characters bound the symbol, type and parameter names in the statement scanners below. The
// cast keeps isalnum defined for negative char values.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// A result equal to the size means that nothing follows. Line breaks are not skipped, which keeps
// a scan on its own line.
size_t SkipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// The end of a statement's value: the first blank, line end, comma or closing parenthesis.
size_t ValueEnd(const std::string& text, size_t at)
{
    // When at already stands on one of these characters the value is empty, and IsPlainNumberText
    // refuses it later.
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != ',' && text[at] != ')')
        ++at;
    return at;
}

// The end of the line that begins at start (its line break not counted).
size_t LineEnd(const std::string& text, size_t start)
{
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
        end = text.size();
    // In "A\r\nB" the break is found at 2 and the result is 1, so the carriage return stays out of
    // a value. The end > start test keeps an empty line from ending before it starts.
    if (end > start && text[end - 1] == '\r')
        --end;
    return end;
}

// What may follow a value in its statement: nothing, a comment, or (after .param) the next
// assignment; anything else makes the value part of an expression.
bool ValueStandsAlone(const std::string& line, size_t end, bool param)
{
    // In ".param A=1 B=2" a name and = follow A's value, so the 1 stands alone. In ".param A=1 +
    // 2" the + is no name character, so the 1 is part of an expression.
    const size_t next = SkipBlanks(line, end);
    if (next >= line.size() || line[next] == ';')
        return true;
    if (!param)
        return false;
    size_t name = next;
    while (name < line.size() && IsNameChar(line[name]))
        ++name;
    return name > next && SkipBlanks(line, name) < line.size() && line[SkipBlanks(line, name)] == '=';
}

// The value of the symbol's statement in one line of text (offset: the line's place in the text).
// found is set when the line defines the symbol; the value is then read, or why is set.
bool SymbolInLine(const std::string& line, size_t offset, const std::string& symbol, CStatementValue& place,
                  std::string* why)
{
    std::string name;
    size_t head = FindDefineOrParam(line, 0, &name);
    if (head == std::string::npos)
        return false;
    const bool param = strncasecmp(line.c_str() + SkipBlanks(line, 0), ".param", 6) == 0;
    // A .param goes on with further assignments "NAME = value".
    while (param && strcasecmp(name.c_str(), symbol.c_str()) != 0) {
        // Looking for B in ".param A=1 B=2", head is 9 at first. The value ends at 10, the next
        // name starts at 11, its = stands at 12, and head becomes 13.
        size_t at = SkipBlanks(line, ValueEnd(line, head));
        if (at < line.size() && line[at] == ',')
            at = SkipBlanks(line, at + 1);
        const size_t start = at;
        while (at < line.size() && IsNameChar(line[at]))
            ++at;
        const size_t equals = SkipBlanks(line, at);
        // Text that is not a name followed by = ends the walk, and the line counts as one that
        // does not define the symbol.
        if (at == start || equals >= line.size() || line[equals] != '=')
            return false;
        name = line.substr(start, at - start);
        head = SkipBlanks(line, equals + 1);
    }
    if (strcasecmp(name.c_str(), symbol.c_str()) != 0)
        return false;
    const size_t end = ValueEnd(line, head);
    // The place is filled before the value is judged. A refused value still returns true with why
    // set: the definition was found, so ForEachStatement stops and ResolveSliderLink returns the
    // reason.
    place.head = line.substr(0, head);
    place.value = line.substr(head, end - head);
    place.begin = offset + head;
    place.end = offset + end;
    if (!IsPlainNumberText(place.value) || !ValueStandsAlone(line, end, param)) {
        // What the statement gives, up to its comment.
        std::string given = line.substr(head, LineEnd(line, head) - head);
        if (!param)
            given = given.substr(0, given.find(';'));
        *why = "The value \"" + TrimmedText(given) + "\" of " + symbol + " is an expression: a slider changes a number only.";
    }
    return true;
}

// The parameter's value in a .MODEL statement of the type and name (statement: the statement's text
// with its continuation lines; offset: its place in the text).
bool ModelParameterIn(const std::string& statement, size_t offset, const std::string& type, const std::string& model,
                      const std::string& parameter, CStatementValue& place, std::string* why, bool* modelSeen)
{
    // A name character right behind .model makes it a longer word, such as .models, and the
    // statement is passed over.
    size_t at = SkipBlanks(statement, 0);
    if (strncasecmp(statement.c_str() + at, ".model", 6) != 0 || (at + 6 < statement.size() && IsNameChar(statement[at + 6])))
        return false;
    at = SkipBlanks(statement, at + 6);
    const size_t nameEnd = ValueEnd(statement, at);
    size_t typeAt = SkipBlanks(statement, nameEnd);
    size_t typeEnd = typeAt;
    while (typeEnd < statement.size() && IsNameChar(statement[typeEnd]))
        ++typeEnd;
    // Type and name are compared without regard to case. A statement of another model returns
    // before modelSeen is set, which lets ResolveSliderLink tell a missing model from a missing
    // parameter.
    if (strcasecmp(statement.substr(at, nameEnd - at).c_str(), model.c_str()) != 0 ||
        strcasecmp(statement.substr(typeAt, typeEnd - typeAt).c_str(), type.c_str()) != 0)
        return false;
    *modelSeen = true;
    for (size_t i = typeEnd; i < statement.size(); ++i) {
        // A match has to start and end at a name boundary and have = behind it, so a search for IS
        // passes over ISR=1.
        if (!IsNameChar(statement[i]) || (i > 0 && IsNameChar(statement[i - 1])))
            continue;
        size_t end = i;
        while (end < statement.size() && IsNameChar(statement[end]))
            ++end;
        const size_t equals = SkipBlanks(statement, end);
        if (strcasecmp(statement.substr(i, end - i).c_str(), parameter.c_str()) != 0 || equals >= statement.size() ||
            statement[equals] != '=')
            continue;
        // In ".model DMOD D(IS=1e-14)" the value begins at 17 and ends at 22, the closing
        // parenthesis. Adding offset makes these positions in the whole text that holds the
        // statement.
        const size_t value = SkipBlanks(statement, equals + 1);
        const size_t valueEnd = ValueEnd(statement, value);
        place.head = TrimmedText(statement.substr(0, value));
        place.value = statement.substr(value, valueEnd - value);
        place.begin = offset + value;
        place.end = offset + valueEnd;
        if (!IsPlainNumberText(place.value))
            *why = "The value \"" + place.value + "\" of " + model + "." + parameter +
                   " is an expression: a slider changes a number only.";
        return true;
    }
    return false;
}

// Calls look(text, offset) on every statement of the circuit that a slider may change: the grid
// texts shown on the schematic, whole, and each line of the text pages in use (with the "+" lines
// that continue it) until look returns true; place then says where the text is.
template <class Look>
bool ForEachStatement(CCTDoc& doc, CStatementValue& place, Look&& look)
{
    // Grid texts come first, then text pages in section and page order, and the first match is the
    // one a slider changes. look fills in the offsets and the value, this function says which text
    // they belong to. Without a run the grid texts are passed over.
    CThread* run = doc.GetThread();
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (!text || (text->flags & kTextIsFlag) || !run || !IsTextOnSchematicPage(*run, *text, -1))
            continue;
        if (look(text->text, 0)) {
            place.text = text;
            place.section = text->section;
            place.page = text->page;
            return true;
        }
    }
    for (int section = 0; section < doc.circuit.SectionCount(); ++section) {
        const CCirSection& record = *doc.circuit.GetSection(section);
        for (int page = 0; page < record.PageCount(); ++page) {
            if (!record.IsPageInUse(page) || record.Page(page)->kind != kPageText)
                continue;
            const std::string& body = record.Page(page)->Text();
            for (size_t start = 0; start < body.size();) {
                // end moves on over each following line that begins with +, while start stays. The
                // joined statement is therefore one unbroken piece of body, and an offset inside
                // it plus start is a position in body.
                size_t end = LineEnd(body, start);
                // Continuation lines belong to the statement.
                for (size_t next = body.find('\n', end); next != std::string::npos && next + 1 < body.size() &&
                                                         body[SkipBlanks(body, next + 1)] == '+';
                     next = body.find('\n', end))
                    end = LineEnd(body, next + 1);
                if (look(body.substr(start, end - start), start)) {
                    place.text = nullptr;
                    place.section = section;
                    place.page = page;
                    return true;
                }
                // LineEnd stops before a carriage return, so the line break is searched from end.
                // A last line without a break sets start to the size, which ends the loop.
                const size_t next = body.find('\n', end);
                start = next == std::string::npos ? body.size() : next + 1;
            }
        }
    }
    return false;
}

// The statement's value printed in the format it was typed in.
std::string PrintInFormatOf(const std::string& typed, double value)
{
    CNumFormat format;
    // An empty typed value has no look to copy, so the format of "4" is used.
    format.SetFromValueText(typed.empty() ? "4" : typed.c_str());
    format.SetLetter(format.letter);
    char buffer[64];
    FormatValueToRead(buffer, sizeof buffer, value, format.digits, format.letter, kSliderValueFlags);
    std::string printed = TrimmedText(buffer);
    // An exponent is written as it was typed: its letter's case, its sign and its digit count
    // ("1e-14" gives "2e-14", not "2E-014").
    const size_t typedE = typed.find_first_of("eE");
    const size_t printedE = printed.find_first_of("eE");
    if (typedE == std::string::npos || printedE == std::string::npos || typedE == 0 || printedE == 0 ||
        !std::isdigit(static_cast<unsigned char>(typed[typedE - 1])))
        return printed;
    // For a typed "1E+03" this is "+03": a sign and two digits. An exponent of 4 is then written
    // E+04 and one of -4 as E-04. A plus sign is written only where one was typed.
    const std::string typedExponent = typed.substr(typedE + 1);
    const bool typedSign = !typedExponent.empty() && (typedExponent[0] == '+' || typedExponent[0] == '-');
    size_t typedDigits = 0;
    while (typedDigits + (typedSign ? 1 : 0) < typedExponent.size() &&
           std::isdigit(static_cast<unsigned char>(typedExponent[typedDigits + (typedSign ? 1 : 0)])))
        ++typedDigits;
    char* end = nullptr;
    const long exponent = std::strtol(printed.c_str() + printedE + 1, &end, 10);
    // The exponent has to reach the end of the printed text. With letters behind it, or no digits
    // in the typed exponent, the formatter's text is returned as it is.
    if (!end || *end || typedDigits == 0)
        return printed;
    char tail[32];
    // The width pads with zeros but does not cut: an exponent of 12 after one typed digit is still
    // written 12. The sign is printed apart from the number so that it takes no place of the
    // width.
    std::snprintf(tail, sizeof tail, "%c%s%0*ld", typed[typedE],
                  exponent < 0 ? "-" : (typedSign && typedExponent[0] == '+' ? "+" : ""), static_cast<int>(typedDigits),
                  exponent < 0 ? -exponent : exponent);
    return printed.substr(0, printedE) + tail;
}

// Writes the printed value in place of the statement's value as the undo step action.
bool RewriteStatementValue(CCirDoc& doc, const CStatementValue& place, const std::string& printed, const char* action)
{
    // The offsets are applied without another look at the statement, so place must come from the
    // text as it stands now. The new value may differ in length, which makes the old place useless
    // after this call.
    return RunEdit(doc, action, [&](CEditStep& step) {
               step.changing = true;
               step.textsChanged = true;
               // A place without a grid text means a text page, which is reached through its
               // section and page numbers.
               if (place.text) {
                   place.text->text.replace(place.begin, place.end - place.begin, printed);
                   return 0;
               }
               CCirPage& page = *doc.circuit.GetSection(place.section)->Page(place.page);
               page.text->Edit().replace(place.begin, place.end - place.begin, printed);
               page.text->lineCount = 0;
               return 0;
           })
        .Ok();
}

} // namespace

// Returns where the value of a .define or .param statement begins, or npos. ".define R1 5k" gives
// 11 and the symbol R1, ".param R1=5k" gives 10. A .define that ends after its name also returns a
// position, so the value there can be empty.
size_t FindDefineOrParam(const std::string& text, size_t from, std::string* symbol)
{
    size_t at = SkipBlanks(text, from);
    const bool define = strncasecmp(text.c_str() + at, ".define", 7) == 0;
    const bool param = !define && strncasecmp(text.c_str() + at, ".param", 6) == 0;
    if (!define && !param)
        return std::string::npos;
    at += define ? 7 : 6;
    // A blank has to follow the keyword, so a longer word such as .parameters is not taken for
    // .param.
    if (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
        return std::string::npos;
    at = SkipBlanks(text, at);
    // A part in braces between .define and the name is skipped. Without its closing brace the
    // statement is refused.
    if (define && at < text.size() && text[at] == '{') {
        const size_t close = text.find('}', at);
        if (close == std::string::npos)
            return std::string::npos;
        at = SkipBlanks(text, close + 1);
    }
    const size_t name = at;
    // A name is read up to 100 characters. For a .param a longer one is refused, because no =
    // follows where the reading stopped.
    while (at < text.size() && at - name < 100 && IsNameChar(text[at]))
        ++at;
    if (at == name)
        return std::string::npos;
    // The symbol is stored before the = of a .param is checked, so it counts only when the result
    // is a position.
    if (symbol)
        *symbol = text.substr(name, at - name);
    at = SkipBlanks(text, at);
    if (param) {
        if (at >= text.size() || text[at] != '=')
            return std::string::npos;
        at = SkipBlanks(text, at + 1);
    }
    return at;
}

// Accepts a sign, digits with one point, an exponent and a run of letters: 4.7k, -.5 and 1e-14
// pass, 2*3 and {X} do not. It judges the form alone and does not check what the letters mean.
bool IsPlainNumberText(const std::string& text)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '.')
        ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    // At least one digit is needed. For "." digits is 0 and at is 1, which the second half of the
    // test refuses; "5." brings at to 2 and passes.
    if (at == digits || (at == digits + 1 && text[digits] == '.'))
        return false;
    // An e starts an exponent only with a digit, or a sign and a digit, behind it. Otherwise the
    // letter loop takes it, so "1e" passes and "1e+" fails at the sign.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E') && at + 1 < text.size() &&
        (std::isdigit(static_cast<unsigned char>(text[at + 1])) ||
         ((text[at + 1] == '+' || text[at + 1] == '-') && at + 2 < text.size() &&
          std::isdigit(static_cast<unsigned char>(text[at + 2]))))) {
        at += 2;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
    }
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
        ++at;
    return at == text.size();
}

const char* SliderLogRangeMessage()
{
    return "When the slider method is set to Log, the Min and Max values must be greater than zero.";
}

// Builds the numbers that the position, step and key functions work with. On failure the reason is
// returned and range keeps its content; on success min does not exceed max, which std::clamp in
// ApplySliderChange requires.
std::string GetSliderRange(const CSliderFloats& slider, CThread* run, CSliderRange& range)
{
    CSliderRange result;
    std::string why;
    if (slider.method & kSliderList) {
        if (!EvalSliderList(slider.listText, run, result.list, &why))
            return "The slider's List cannot be read: " + why;
        result.min = result.list.front();
        result.max = result.list.back();
    } else {
        if (!EvalSliderValue(slider.minText, run, &result.min, &why))
            return "The slider's Min \"" + slider.minText + "\" cannot be read: " + why;
        if (!EvalSliderValue(slider.maxText, run, &result.max, &why))
            return "The slider's Max \"" + slider.maxText + "\" cannot be read: " + why;
    }
    result.current = slider.valueKnown ? slider.value : 0.0;
    // Logarithms and the ratio max / min need positive numbers, and an unknown current value
    // arrives here as 0. This step comes before the swap and the width test: ends of -5 and 0 both
    // become 1e-6, and max then moves 1 above min.
    if (slider.method & kSliderLog) {
        for (double* end : {&result.min, &result.max, &result.current})
            if (*end <= 0.0)
                *end = 1e-6;
    }
    if (result.min > result.max)
        std::swap(result.min, result.max);
    if (result.min == result.max)
        result.max = result.min + 1.0;
    range = std::move(result);
    return "";
}

// For a width of 50, "10%" gives 5 and "2" gives 2. A blank or unreadable step becomes 0.1, so
// SliderValueAtPosition has something to divide by. The result takes the sign of the width.
double GetSliderStep(const CSliderFloats& slider, double rangeWidth, CThread* run)
{
    const double sign = rangeWidth >= 0.0 ? 1.0 : -1.0;
    const double share = StepShare(slider);
    double step = share >= 0.0 ? std::fabs(rangeWidth) * share : std::fabs(AbsoluteStep(slider, run));
    if (step == 0.0)
        step = 0.1;
    return sign * step;
}

// The factor of one step, chosen so that 1 / share steps span the range: from 1 to 1000 with "10%"
// it is 1000 to the power 0.1, about 1.995. An absolute step is first turned into a share, 99.9 of
// 999 being 0.1 again. min must not be zero, which GetSliderRange ensures for log sliders.
double GetSliderLogFactor(const CSliderFloats& slider, double min, double max, CThread* run)
{
    double share = StepShare(slider);
    if (share < 0.0)
        share = max != min ? AbsoluteStep(slider, run) / (max - min) : 0.0;
    if (share == 0.0)
        share = 0.01;
    const double factor = std::pow(max / min, share);
    return factor == 0.0 || !std::isfinite(factor) ? 0.1 : factor;
}

// The inverse of SliderPositionOfValue, except that the result snaps to a list value or a whole
// step. Positions beyond the track count as its ends, and a track without length gives min.
double SliderValueAtPosition(const CSliderFloats& slider, const CSliderRange& range, double position,
                             double length, CThread* run)
{
    if (length <= 0.0)
        return range.min;
    position = std::clamp(position, 0.0, length);
    if (slider.method & kSliderList) {
        // The list value whose place on the log scale lies nearest.
        double best = range.min;
        double bestDistance = -1.0;
        for (double value : range.list) {
            // The comparison is strict, so of two equally near values the earlier one in the list
            // stays. A negative bestDistance means that nothing has been measured yet.
            const double distance = std::fabs(SliderPositionOfValue(slider, range, value, length) - position);
            if (bestDistance < 0.0 || distance < bestDistance) {
                best = value;
                bestDistance = distance;
            }
        }
        return best;
    }
    if (slider.method & kSliderLog) {
        const double factor = GetSliderLogFactor(slider, range.min, range.max, run);
        // One step covers this share of the track. From 1 to 1000 with "10%" it is 0.1; on a track
        // of 200 the position 55 gives 55 / 20 + 0.5 = 3.25, so 3 steps and a value of about 7.94.
        const double share = std::log(factor) / std::log(range.max / range.min);
        const int steps = static_cast<int>(position / (share * length) + 0.5);
        return range.min * std::pow(factor, steps);
    }
    // From 0 to 100 with "10%" on a track of 200, the position 75 is 37.5, and rounding down to
    // whole steps gives 30. Steps are counted from zero rather than from min, so the result can
    // lie below min until ApplySliderChange clamps it.
    const double value = range.min + position / length * (range.max - range.min);
    const double step = GetSliderStep(slider, range.max - range.min, run);
    // Whole steps; a value a rounding error short of a step boundary counts as on it.
    return std::floor(value / step + 1e-9) * step;
}

double SliderPositionOfValue(const CSliderFloats& slider, const CSliderRange& range, double value, double length)
{
    // The division relies on a range with some width, which GetSliderRange provides by moving max
    // 1 above an equal min.
    if (!(slider.method & (kSliderLog | kSliderList)))
        return length / (range.max - range.min) * (value - range.min);
    // A list may hold values at or below zero, which have no logarithm. For a list from 0 to 100
    // the scale starts at 100 * 1e-5 = 0.001 and spans five decades, so the value 1 stands at
    // three fifths of the length.
    const auto logOf = [](double v) { return v > 0.0 ? std::log10(v) : -50.0; };
    const double high = range.max > 0.0 ? range.max : 1e-4;
    const double low = range.min > 0.0 ? range.min : high * 1e-5;
    const double span = logOf(high) - logOf(low);
    return span != 0.0 ? length * (logOf(value) - logOf(low)) / span : 0.0;
}

// Moves start from range.current, which GetSliderRange sets to 0 for a linear slider whose value
// is unknown. False, with value untouched, means an unknown command or a list with no item in that
// direction.
bool SliderKeyValue(const CSliderFloats& slider, const CSliderRange& range, int command, CThread* run, double* value)
{
    int direction = 0;
    int times = 1;
    switch (command) {
    case kSliderCmdRight:
    case kSliderCmdUp:
        direction = 1;
        break;
    case kSliderCmdLeft:
    case kSliderCmdDown:
        direction = -1;
        break;
    case kSliderCmdPageUp:
        direction = 1;
        times = 10;
        break;
    case kSliderCmdPageDown:
        direction = -1;
        times = 10;
        break;
    case kSliderCmdHome:
        *value = range.min;
        return true;
    case kSliderCmdEnd:
        *value = range.max;
        return true;
    default:
        return false;
    }
    double result = range.current;
    if (slider.method & kSliderList) {
        // The current value is looked up by exact equality. One that is not in the list gives -1,
        // so up leads to the first item and down returns false. times is not used here, so the
        // page keys move by one item as well.
        const auto at = std::find(range.list.begin(), range.list.end(), range.current);
        const long index = at == range.list.end() ? -1 : at - range.list.begin();
        const long next = index + direction;
        if (next < 0 || next >= static_cast<long>(range.list.size()))
            return false;
        result = range.list[static_cast<size_t>(next)];
    } else if (slider.method & kSliderLog) {
        const double factor = GetSliderLogFactor(slider, range.min, range.max, run) * (times == 10 ? 10.0 : 1.0);
        result = direction > 0 ? result * factor : result / factor;
    } else {
        // From 95 in a range of 0 to 100 with a step of 1, page up gives 105, and the clamp below
        // makes it 100.
        result += direction * times * GetSliderStep(slider, range.max - range.min, run);
    }
    *value = std::clamp(result, range.min, range.max);
    return true;
}

// "R1(VALUE)" becomes "R1.VALUE". The first opening parenthesis turns into a point and all closing
// ones are removed; a link without parentheses stays as it is.
std::string SliderDisplayName(const std::string& link)
{
    std::string name = link;
    const size_t open = name.find('(');
    if (open != std::string::npos)
        name[open] = '.';
    name.erase(std::remove(name.begin(), name.end(), ')'), name.end());
    return name;
}

// The forms are tested in this order: PARAM and a symbol, a model type with model and parameter,
// then a part with an optional attribute. A blank decides between the last two, so a part's link
// is written without one, as R1(VALUE). target is emptied first and filled on success alone.
std::string ResolveSliderLink(CCTDoc& doc, const std::string& link, CSliderTarget& target)
{
    target = CSliderTarget{};
    std::string text = TrimmedText(link);
    if (text.empty())
        return "The slider names no quantity.";
    const std::string upper = UpperText(text);
    if (upper.rfind("PARAM ", 0) == 0) {
        const std::string symbol = TrimmedText(text.substr(6));
        if (symbol.empty() || symbol.find_first_of(" \t(){}") != std::string::npos)
            return "The slider's quantity \"" + text + "\" cannot be read.";
        std::string why;
        CStatementValue place;
        // The lambda and ForEachStatement share one place: SymbolInLine writes the value and its
        // offsets there, ForEachStatement the text that holds them. A reason in why refuses the
        // link although the symbol was found.
        if (!ForEachStatement(doc, place, [&](const std::string& line, size_t offset) {
                return SymbolInLine(line, offset, symbol, place, &why);
            }))
            return "The circuit defines no symbol " + symbol + " (.DEFINE or .PARAM).";
        if (!why.empty())
            return why;
        target.kind = CSliderTarget::Kind::kSymbol;
        target.name = symbol;
        target.statement = place;
        return "";
    }
    if (upper.find(' ') != std::string::npos) {
        // "D DMOD(IS)": the model's type, its name and the parameter.
        const size_t blank = text.find(' ');
        const std::string type = text.substr(0, blank);
        const std::string rest = TrimmedText(text.substr(blank + 1));
        const size_t open = rest.find('(');
        const size_t close = rest.find(')');
        // Both parentheses are needed in this order, with nothing but blanks behind the closing
        // one.
        if (open == std::string::npos || close == std::string::npos || close < open || TrimmedText(rest.substr(close + 1)) != "")
            return "The slider's quantity \"" + text + "\" cannot be read.";
        const std::string model = TrimmedText(rest.substr(0, open));
        const std::string parameter = UpperText(TrimmedText(rest.substr(open + 1, close - open - 1)));
        if (model.empty() || parameter.empty())
            return "The slider's quantity \"" + text + "\" cannot be read.";
        std::string why;
        bool modelSeen = false;
        CStatementValue place;
        if (!ForEachStatement(doc, place, [&](const std::string& statement, size_t offset) {
                return ModelParameterIn(statement, offset, type, model, parameter, place, &why, &modelSeen);
            }))
            return modelSeen ? "The .MODEL statement of " + model + " gives no parameter " + parameter +
                                   ": a slider changes a parameter the statement gives."
                             : "The circuit has no .MODEL statement of " + UpperText(type) + " " + model + ".";
        if (!why.empty())
            return why;
        target.kind = CSliderTarget::Kind::kModelParameter;
        target.name = model;
        target.attribute = parameter;
        target.statement = place;
        return "";
    }
    std::string part = text;
    std::string attribute;
    const size_t open = text.find('(');
    if (open != std::string::npos) {
        const size_t close = text.find(')', open);
        if (close == std::string::npos || TrimmedText(text.substr(close + 1)) != "")
            return "The slider's quantity \"" + text + "\" cannot be read.";
        part = TrimmedText(text.substr(0, open));
        attribute = UpperText(TrimmedText(text.substr(open + 1, close - open - 1)));
    }
    CCirRecord* component = DrawnPartNamed(doc, part);
    if (!component)
        return "There is no part named " + part + " in the circuit.";
    // No attribute, VALUE and DC.VALUE all stand for the attribute that GetSpiceClass gives for
    // this component, so R1 and R1(VALUE) resolve to the same target.
    const std::string valueName = CirAttrKindName(CirAttr(GetSpiceClass(component)));
    if (attribute.empty() || attribute == "VALUE" || attribute == "DC.VALUE")
        attribute = valueName;
    if (!component->FindAttr(CirAttr(attribute.c_str())))
        return "The part " + part + " has no attribute " + attribute + ".";
    target.kind = CSliderTarget::Kind::kComponent;
    target.name = component->GetAttrValue(CirAttr(kAttrPart));
    target.attribute = attribute;
    // The target keeps the part's id, not a pointer, and SliderTargetValue and SetAttribute find
    // the part by it later. The ids are therefore stamped before this one is read.
    doc.circuit.StampObjectIds();
    target.objectId = component->objectId;
    return "";
}

bool SliderTargetValue(CCTDoc& doc, const CSliderTarget& target, double* value, std::string* why)
{
    // For a statement the number comes from the text copied when the link was resolved; for a part
    // it is read from the circuit now. An edit made in between shows in the second case alone.
    if (target.kind == CSliderTarget::Kind::kSymbol || target.kind == CSliderTarget::Kind::kModelParameter) {
        int error = 0;
        *value = StrToValue(target.statement.value.c_str(), &error, nullptr, nullptr);
        if (error || !std::isfinite(*value)) {
            *why = "The value \"" + target.statement.value + "\" of " + target.name + " is no number the slider can change.";
            return false;
        }
        return true;
    }
    CCirRecord* component =
        target.kind == CSliderTarget::Kind::kComponent ? doc.circuit.FindObject(target.objectId) : nullptr;
    if (!component) {
        *why = "The slider's part is no longer in the circuit.";
        return false;
    }
    const std::string text = component->GetAttrValue(CirAttr(target.attribute.c_str()));
    // A part whose value is blank counts as 1 and is not an error.
    if (TrimmedText(text).empty()) {
        *value = 1.0;
        return true;
    }
    if (!LeadingNumber(text, value)) {
        *why = target.name + "." + target.attribute + " \"" + text + "\" is no number the slider can change.";
        return false;
    }
    return true;
}

std::string FormatSliderValue(const CSliderFloats& slider, double value)
{
    char buffer[64];
    FormatValueToRead(buffer, sizeof buffer, value, slider.format.digits, slider.format.letter, kSliderValueFlags);
    return TrimmedText(buffer);
}

std::string RefreshSliderValue(CSliderFloats& slider)
{
    // The mark is cleared first, so a failure further down leaves the value unknown and
    // GetSliderRange starts from 0 instead of an outdated number.
    slider.valueKnown = 0;
    if (!slider.document)
        return "The slider belongs to no circuit.";
    CSliderTarget target;
    std::string why = ResolveSliderLink(*slider.document, slider.link, target);
    if (!why.empty())
        return why;
    double value = 0.0;
    if (!SliderTargetValue(*slider.document, target, &value, &why))
        return why;
    slider.value = value;
    slider.valueKnown = 1;
    return "";
}

// Writes a new value to the linked quantity. A message in the result means a refusal; changed
// being false without a message means there was nothing to do. The slider takes the value once the
// edit has succeeded or the printed text already stands in the statement.
CSliderChange ApplySliderChange(CCTDoc& circuit, CSliderFloats& slider, double value)
{
    CSliderChange change;
    auto* schematic = dynamic_cast<CCirDoc*>(&circuit);
    if (!schematic) {
        change.message = "Sliders change the parts of schematic circuits only.";
        return change;
    }
    CCirDoc& doc = *schematic;
    CSliderRange range;
    change.message = GetSliderRange(slider, doc.GetThread(), range);
    if (!change.message.empty())
        return change;
    // This comes before the clamp because comparisons with NaN are false, so std::clamp would pass
    // it through.
    if (!std::isfinite(value)) {
        change.message = "The slider cannot set a value that is no number.";
        return change;
    }
    value = std::clamp(value, range.min, range.max);
    if (slider.valueKnown && value == slider.value)
        return change;
    CSliderTarget target;
    change.message = ResolveSliderLink(doc, slider.link, target);
    if (!change.message.empty())
        return change;
    // A statement keeps the look of its value: only the number changes. A part's value is printed
    // in the slider's format, which the circuit must read back.
    const bool statement =
        target.kind == CSliderTarget::Kind::kSymbol || target.kind == CSliderTarget::Kind::kModelParameter;
    const std::string printed =
        statement ? PrintInFormatOf(target.statement.value, value) : FormatSliderValue(slider, value);
    // A small move can vanish in the digits of the typed format. Then no undo step is made, but
    // the slider still takes the new value.
    if (statement && printed == target.statement.value) {
        slider.value = value;
        slider.valueKnown = 1;
        return change;
    }
    if (!statement) {
        double written = 0.0;
        std::string why;
        // The printed text is read back before the edit, so a text that the evaluator refuses does
        // not reach the part.
        if (!EvalSliderValue(printed, doc.GetThread(), &written, &why)) {
            change.message = "The slider cannot set " + target.name + " to " + printed + ": " + why;
            return change;
        }
    }
    // TakeBackSliderChange recognises the undo step by this text, so the name given to the edit
    // and change.action have to stay the same.
    const std::string action = "Slider change for " + slider.link + " to " + printed;
    const bool edited = statement ? RewriteStatementValue(doc, target.statement, printed, action.c_str())
                                  : SetAttribute(doc, target.objectId, target.attribute, printed, action.c_str()).Ok();
    if (!edited) {
        change.message = "The slider could not change " + target.name + ".";
        return change;
    }
    slider.value = value;
    slider.valueKnown = 1;
    change.changed = true;
    change.action = action;
    change.printed = printed;
    return change;
}

// Works only while the slider's step is the current undo record: a record of another name, or a
// change that wrote nothing, returns false. The slider is read again afterwards because it still
// holds the value that was taken back.
bool TakeBackSliderChange(CCTDoc& doc, CSliderFloats& slider, const CSliderChange& change)
{
    const CUndoRecord* record = doc.UndoRecord();
    if (!change.changed || !record || record->name != change.action)
        return false;
    doc.CancelUndoStep(true);
    RefreshSliderValue(slider);
    return true;
}

// A kind outside 0 to kAnalysisKinds - 1 gives null. The pointer leads into the document's own
// lists, so the caller does not own it.
CSliderList* SliderListOfKind(CCTDoc& doc, int kind)
{
    if (kind < 0 || kind >= CCTDoc::kAnalysisKinds)
        return nullptr;
    return &doc.sliderLists[static_cast<size_t>(kind)];
}

// A dynamic mode of 0 or more goes before the current analysis document. With neither, the result
// is null.
CSliderList* SliderListInUse(CCTDoc& doc)
{
    const int mode = WorkspaceState().dynamicMode.mode;
    if (mode >= 0)
        return SliderListOfKind(doc, mode);
    return doc.currentAnalysisDoc ? SliderListOfKind(doc, doc.currentAnalysisDoc->analysisKind) : nullptr;
}

// Checks link, range, step and default in this order and returns the first problem with the field
// it belongs to. It is stricter than GetSliderRange, which replaces log ends at or below zero and
// widens an empty range: here Min and Max of that kind are refused.
CSliderCheck CheckSliderDefinition(CCTDoc& doc, const CSliderFloats& slider)
{
    CSliderCheck check;
    CThread* run = doc.GetThread();
    CSliderTarget target;
    check.message = ResolveSliderLink(doc, slider.link, target);
    if (!check.message.empty()) {
        check.field = kSliderFieldLink;
        return check;
    }
    std::string why;
    double min = 0.0, max = 0.0, ignored = 0.0;
    if (slider.method & kSliderList) {
        std::vector<double> values;
        if (!EvalSliderList(slider.listText, run, values, &why)) {
            check = {"The List cannot be read: " + why, kSliderFieldList};
            return check;
        }
        // A list may be in any order, so its width is taken between the smallest and the largest
        // value. EvalSliderList has succeeded, so there is at least one value to point at.
        min = *std::min_element(values.begin(), values.end());
        max = *std::max_element(values.begin(), values.end());
    } else {
        if (!EvalSliderValue(slider.minText, run, &min, &why)) {
            check = {"Min \"" + slider.minText + "\" cannot be read: " + why, kSliderFieldMin};
            return check;
        }
        if (!EvalSliderValue(slider.maxText, run, &max, &why)) {
            check = {"Max \"" + slider.maxText + "\" cannot be read: " + why, kSliderFieldMax};
            return check;
        }
        if ((slider.method & kSliderLog) && (min <= 0.0 || max <= 0.0)) {
            check = {SliderLogRangeMessage(), min <= 0.0 ? kSliderFieldMin : kSliderFieldMax};
            return check;
        }
    }
    if (min == max) {
        check = {"The slider's range has no width: Min and Max are both " + FormatSliderValue(slider, min) + ".",
                 slider.method & kSliderList ? kSliderFieldList : kSliderFieldMax};
        return check;
    }
    const std::string step = TrimmedText(slider.stepSize);
    // A blank step and a percentage are left out because GetSliderStep and GetSliderLogFactor
    // handle them without the evaluator. The number in ignored is not used.
    if (!step.empty() && step.back() != '%' && !EvalSliderValue(step, run, &ignored, &why)) {
        check = {"Step Size \"" + step + "\" cannot be read: " + why, kSliderFieldStep};
        return check;
    }
    if (!TrimmedText(slider.defaultText).empty() && !EvalSliderValue(slider.defaultText, run, &ignored, &why)) {
        check = {"Default \"" + slider.defaultText + "\" cannot be read: " + why, kSliderFieldDefault};
        return check;
    }
    return check;
}

// ---- component sliders ----

namespace {

constexpr int kCompBattery = 1;
// These attributes are stored on the component itself and carry the slider's state from one change
// to the next: the first value, the pattern around the number, and the format of the number.
const char* const kSliderOrigin = " SLIDER_ORG ";
const char* const kSliderValueFormat = "SLIDERVALUEFORMAT";
const char* const kSliderOriginFormat = " SLIDERORGFORMAT";

// The text's number: its length and value; 0 characters when no number begins it.
size_t NumberAt(const std::string& text, double* value)
{
    // The number runs to the first blank, comma or closing parenthesis.
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ',' && text[end] != ')')
        ++end;
    if (end == 0)
        return 0;
    const std::string number = text.substr(0, end);
    int error = 0;
    *value = StrToValue(number.c_str(), &error, nullptr, nullptr);
    return error ? 0 : end;
}

std::string DoublePercent(const std::string& text)
{
    // ReadComponentValue builds a printf format from this text, where a single % would start a
    // conversion. " tol=5%" becomes " tol=5%%" and prints as it was.
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return doubled;
}

} // namespace

// Decides which components get a slider; StepComponentSliders and ComponentSliderPlace pass over
// those refused here.
bool HasComponentSlider(const CCirRecord& component)
{
    if (component.kind != kObjComponent)
        return false;
    switch (component.compKind) {
    case kCompBattery:
    case kCompResistor:
    case kCompInductor:
    case kCompCapacitor:
    case kCompISpice:
    case kCompVSpice: return true;
    default: return false;
    }
}

// Splits a value into its number and the text around it. "DC 5 AC 1" gives the number 5 and the
// pattern "DC %s AC 1", so a new number can be put in without touching the rest. A text with no
// readable number at its place returns with read false.
CComponentValue ReadComponentValue(const std::string& text)
{
    CComponentValue read;
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start == text.size())
        return read;
    std::string prefix;
    if (text.size() - start > 3 && (strncasecmp(text.c_str() + start, "AC ", 3) == 0 || strncasecmp(text.c_str() + start, "DC ", 3) == 0)) {
        size_t after = start + 3;
        while (after < text.size() && text[after] == ' ')
            ++after;
        prefix = text.substr(0, after);
        start = after;
    }
    const std::string rest = text.substr(start);
    const size_t length = NumberAt(rest, &read.value);
    if (length == 0) {
        read.read = false;
        read.value = 0.0;
        return read;
    }
    read.number = rest.substr(0, length);
    const std::string tail = rest.substr(length);
    // A bare number gets no pattern. Blanks alone behind the number do not count as a tail, so
    // they are lost when a new value is written.
    if (!prefix.empty() || !TrimmedText(tail).empty())
        read.rebuild = DoublePercent(prefix) + "%s" + DoublePercent(tail);
    return read;
}

// A first value of 5 gives -5 to 15. For -5 the ends come out as 5 and -15 and are swapped; for 0
// the range is 0 to 1. Once KeepComponentSliderOrigin has stored the first value the range stays
// fixed, otherwise it follows the present value.
CSliderRange ComponentSliderRange(const CCirRecord& component, CThread* run)
{
    CSliderRange range;
    range.current = ReadComponentValue(component.GetAttrValue(CirAttr(GetSpiceClass(&component)))).value;
    double base = range.current;
    const std::string origin = component.GetAttrValue(CirAttr(kSliderOrigin));
    double kept = 0.0;
    std::string why;
    if (!origin.empty() && EvalSliderValue(origin, run, &kept, &why))
        base = kept;
    range.min = -base;
    range.max = 3.0 * base;
    if (range.min > range.max)
        std::swap(range.min, range.max);
    if (range.min == range.max)
        range.max = range.min + 1.0;
    return range;
}

// In a range of -5 to 15, 10 percent is a step of 2. A percentage of 0 counts as 1, and a step of
// zero becomes 0.1.
double ComponentSliderStep(const CSliderRange& range, double percent)
{
    const double width = range.max - range.min;
    const double step = std::fabs(width) * (percent == 0.0 ? 1.0 : percent) / 100.0;
    return (step == 0.0 ? 0.1 : step) * (width >= 0.0 ? 1.0 : -1.0);
}

// Writes a new number into the component's value and keeps the text around it. component must
// belong to circuit, because the edit finds it again by its id. Without clamp the value may leave
// the slider's range.
CSliderChange ApplyComponentSliderChange(CCTDoc& circuit, CCirRecord& component, double value, bool clamp)
{
    CSliderChange change;
    auto* schematic = dynamic_cast<CCirDoc*>(&circuit);
    if (!schematic) {
        change.message = "Sliders change the parts of schematic circuits only.";
        return change;
    }
    CCirDoc& doc = *schematic;
    const std::string part = component.GetAttrValue(CirAttr(kAttrPart));
    if (!std::isfinite(value)) {
        change.message = "The slider cannot set " + part + " to a value that is no number.";
        return change;
    }
    const int valueAttr = GetSpiceClass(&component);
    const std::string present = component.GetAttrValue(CirAttr(valueAttr));
    const CComponentValue read = ReadComponentValue(present);
    if (!read.read) {
        change.message = "The slider cannot read the value \"" + present + "\" of " + part + ".";
        return change;
    }
    if (clamp) {
        const CSliderRange range = ComponentSliderRange(component, doc.GetThread());
        value = std::clamp(value, range.min, range.max);
    }
    // The number keeps the look of the first value: its format stays on the component.
    CNumFormat format;
    const std::string kept = component.GetAttrValue(CirAttr(kSliderOriginFormat));
    // The format is taken from the number at the first change and read from the component after
    // that, so later values print alike whatever the text looks like by then. A value without a
    // number uses the format of "4".
    if (!kept.empty())
        format.Set(kept.c_str());
    else {
        format.SetFromValueText(read.number.empty() ? "4" : read.number.c_str());
        format.SetLetter(format.letter);
    }
    char buffer[64];
    FormatValueToRead(buffer, sizeof buffer, value, format.digits, format.letter, kSliderValueFlags);
    change.printed = TrimmedText(buffer);
    std::string text = change.printed;
    if (!read.rebuild.empty()) {
        char rebuilt[512];
        // The pattern holds one %s and its other percent signs are doubled, so it can serve as a
        // format: "DC %s AC 1" with 7 gives "DC 7 AC 1".
        std::snprintf(rebuilt, sizeof rebuilt, read.rebuild.c_str(), change.printed.c_str());
        text = rebuilt;
    }
    // Returning here, before the format and pattern attributes are written, leaves the component
    // untouched when the new text equals the old one.
    if (text == present)
        return change;
    CCirAttrValue& formatAttr = component.SetAttrValue(CirAttr(kSliderOriginFormat), format.text);
    // With both flags cleared, neither the name nor the value of this bookkeeping attribute is
    // marked to show.
    formatAttr.flags &= ~(kAttrShowsName | kAttrShowsValue);
    if (!read.rebuild.empty())
        component.SetAttrValue(CirAttr(kSliderValueFormat), read.rebuild).flags &= ~(kAttrShowsName | kAttrShowsValue);
    change.action = "Slider change for " + part + " to " + change.printed;
    doc.circuit.StampObjectIds();
    const CEditResult result = SetAttribute(doc, component.objectId, CirAttrKindName(valueAttr), text, change.action.c_str());
    if (!result.Ok()) {
        change.message = "The slider could not change " + part + ".";
        return change;
    }
    change.changed = true;
    return change;
}

// Stores the value that ComponentSliderRange builds its range around, so it has to run before the
// first change. Later calls find it set and do nothing. %g keeps six significant digits: 1234567
// is stored as 1.23457e+06.
void KeepComponentSliderOrigin(CCirRecord& component)
{
    if (!component.GetAttrValue(CirAttr(kSliderOrigin)).empty())
        return;
    const CComponentValue read = ReadComponentValue(component.GetAttrValue(CirAttr(GetSpiceClass(&component))));
    if (!read.read)
        return;
    char base[64];
    std::snprintf(base, sizeof base, "%g", read.value);
    component.SetAttrValue(CirAttr(kSliderOrigin), base).flags &= ~(kAttrShowsName | kAttrShowsValue);
}

// Steps each listed component that has a slider and returns how many changed; ids that name
// nothing are passed over. With a first value of 5 and 10 percent, steps up give 7, 9 and so on to
// 15, where the text stays the same and no longer counts. why keeps the last reason met.
int StepComponentSliders(CCTDoc& doc, const std::vector<int32_t>& ids, bool up, double percent, std::string* why)
{
    int changed = 0;
    for (const int32_t id : ids) {
        CCirRecord* component = doc.circuit.FindObject(id);
        if (!component || !HasComponentSlider(*component))
            continue;
        const std::string present = component->GetAttrValue(CirAttr(GetSpiceClass(component)));
        const CComponentValue read = ReadComponentValue(present);
        if (!read.read) {
            if (why)
                *why = "The slider cannot read the value \"" + present + "\" of " +
                       component->GetAttrValue(CirAttr(kAttrPart)) + ".";
            continue;
        }
        KeepComponentSliderOrigin(*component);
        const CSliderRange range = ComponentSliderRange(*component, doc.GetThread());
        const double step = ComponentSliderStep(range, percent);
        const CSliderChange change = ApplyComponentSliderChange(doc, *component, read.value + (up ? step : -step), true);
        if (!change.message.empty() && why)
            *why = change.message;
        changed += change.changed ? 1 : 0;
    }
    return changed;
}

// Lays out a track of fixed length beside the part, judged by its first and last pins. Equal spans
// count as across. A horizontal track runs to the right below the pins, a vertical one upwards to
// their right, so its high end has the smaller y.
bool ComponentSliderPlace(const CCirRecord& component, CThread* run, CComponentSliderPlace* place)
{
    if (!HasComponentSlider(component) || component.PinPoints().size() < 2)
        return false;
    const CPixelPoint first = component.PinPoints()[0];
    const CPixelPoint last = component.PinPoints()[component.PinPoints().size() - 1];
    place->across = std::abs(last.x - first.x) >= std::abs(last.y - first.y);
    if (place->across) {
        const int left = std::min(first.x, last.x);
        const int y = std::max(first.y, last.y) + kComponentSliderOffset;
        place->low = {left, y};
        place->high = {left + kComponentSliderTrack, y};
    } else {
        const int bottom = std::max(first.y, last.y);
        const int x = std::max(first.x, last.x) + kComponentSliderOffset;
        place->low = {x, bottom};
        place->high = {x, bottom - kComponentSliderTrack};
    }
    const CSliderRange range = ComponentSliderRange(component, run);
    // A value of 5 in a range of -5 to 15 puts the knob at a quarter of the track. A value outside
    // the range puts it at the nearer end.
    const double share = std::clamp((range.current - range.min) / (range.max - range.min), 0.0, 1.0);
    const int along = static_cast<int>(std::lround(share * kComponentSliderTrack));
    place->knob = place->across ? CPixelPoint{place->low.x + along, place->low.y} : CPixelPoint{place->low.x, place->low.y - along};
    return true;
}

// Turns a point into a value along the track that ComponentSliderPlace gives. Unless anywhere is
// set, a point farther from the track than the knob's reach returns false and leaves value alone.
// Points past an end give that end's value, and the result is not rounded to steps.
bool ComponentSliderValueAt(const CCirRecord& component, CThread* run, CPixelPoint point, bool anywhere, double* value)
{
    CComponentSliderPlace place;
    if (!ComponentSliderPlace(component, run, &place))
        return false;
    const int along = place.across ? point.x - place.low.x : place.low.y - point.y;
    const int across = place.across ? point.y - place.low.y : point.x - place.low.x;
    if (!anywhere && (std::abs(across) > kComponentKnobAcross || along < -kComponentKnobAlong ||
                      along > kComponentSliderTrack + kComponentKnobAlong))
        return false;
    const CSliderRange range = ComponentSliderRange(component, run);
    const double share = std::clamp(static_cast<double>(along) / kComponentSliderTrack, 0.0, 1.0);
    *value = range.min + share * (range.max - range.min);
    return true;
}

// Steps the number in each shown .define or .param text and returns how many changed. Null
// entries, flags and texts that are not such a statement are skipped in silence; a value that is
// no plain number is skipped with a reason in why.
int StepDefineTexts(CCTDoc& circuit, const std::vector<CCirText*>& texts, bool up, double percent, std::string* why)
{
    auto* doc = dynamic_cast<CCirDoc*>(&circuit);
    if (!doc)
        return 0;
    int changed = 0;
    for (CCirText* text : texts) {
        if (!text || (text->flags & kTextIsFlag) || !doc->GetThread() || !IsTextOnSchematicPage(*doc->GetThread(), *text, -1))
            continue;
        std::string symbol;
        if (FindDefineOrParam(text->text, 0, &symbol) == std::string::npos)
            continue;
        CStatementValue place;
        std::string refused;
        // The first line starts at offset 0, so the place found in it also holds for the whole
        // grid text. A refusal shows in refused rather than in the result.
        SymbolInLine(text->text.substr(0, LineEnd(text->text, 0)), 0, symbol, place, &refused);
        int error = 0;
        const double present = refused.empty() ? StrToValue(place.value.c_str(), &error, nullptr, nullptr) : 0.0;
        if (!refused.empty() || error || !std::isfinite(present)) {
            if (why)
                *why = refused.empty() ? "The value \"" + place.value + "\" of " + symbol + " is no number." : refused;
            continue;
        }
        place.text = text;
        // The first value stays on the text while its value is the one the keys left: the range
        // -value to 3 value around it, as a component slider's, and the format it was typed in. A
        // value written otherwise is a first value again.
        CCirText::CSliderOrigin origin;
        if (!text->sliderOrigin.empty())
            origin = text->sliderOrigin.front();
        // A text of 5 stepped by 10 percent gives 7, and as written is then "7" too, the step
        // stays 2. When the text is changed to 20 by hand, written no longer matches, and the
        // range becomes -20 to 60 with a step of 8.
        if (origin.value.empty() || origin.written != place.value) {
            char first[64];
            std::snprintf(first, sizeof first, "%g", present);
            origin = {first, place.value, place.value};
        }
        const double base = StrToValue(origin.value.c_str(), &error, nullptr, nullptr);
        CSliderRange range;
        range.min = -base;
        range.max = 3.0 * base;
        if (range.min > range.max)
            std::swap(range.min, range.max);
        if (range.min == range.max)
            range.max = range.min + 1.0;
        const double step = ComponentSliderStep(range, percent);
        const std::string printed = PrintInFormatOf(origin.typed, present + (up ? step : -step));
        // A step too small to show in the typed format leaves the text, the stored first value and
        // the undo list alone.
        if (printed == place.value)
            continue;
        const std::string action = "Slider change for " + TrimmedText(place.head) + " to " + printed;
        // What an undo of the step gives back keeps the first value too.
        text->sliderOrigin.assign(1, origin);
        // written is brought up to date only after the edit has succeeded. Were it set earlier, a
        // failed edit would leave it different from the text, and the next step would start from a
        // new first value.
        if (!RewriteStatementValue(*doc, place, printed, action.c_str())) {
            if (why)
                *why = "The slider could not change " + symbol + ".";
            continue;
        }
        text->sliderOrigin.front().written = printed;
        ++changed;
    }
    return changed;
}
