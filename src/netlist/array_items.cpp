/*
 * Turns .ARRAY and .VAR statements into items with dimensions and elements, kept in one table per
 * section of the run. AddArrayStatement checks the name, appends an item and has EvaluateArrays
 * read it for the first time; EvaluateArrayItems repeats the reading for the items of a level in a
 * later pass. Each reading builds an ArrayReader, which substitutes symbols, settles the
 * dimensions and stores each element as a constant, a deferred text or compiled code, depending on
 * the pass. Meanwhile a CArrayCountLimit hides the item itself and those after it, so table order
 * decides what an element may name.
 */
#include "netlist/array_items.h"

#include "platform/mdi_view.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/define_messages.h"
#include "netlist/define_table.h"
#include "support/message_source.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "netlist/statement_names.h"
#include "support/char_class.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

// ScanToken with comments passed and blanked: items read from netlist lines.
constexpr int kArrayScanComments = 0x2;
// Options of the substitution of an item's text.
constexpr uint32_t kArraySubstituteOptions = 0x12;
// The value kinds an element is compiled with: an analog value.
constexpr uint32_t kArrayElementKinds = 0x800;
// Origin kind of a line of netlist text.
constexpr int kOriginNetlistLine = 2;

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

// The end is found first, so a text of blanks only leaves end at 0 and comes out empty.
void TrimBlanks(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    text = text.substr(begin, end - begin);
}

void UpperCase(std::string& text)
{
    for (char& c : text)
        c = ToUpperMap(c);
}

// Position of the bracket that closes the one at open, counting nested pairs of the same kind;
// npos when it is not closed.
size_t MatchingClose(const std::string& text, size_t open, char opening, char closing)
{
    // The character at open must be the opening bracket, or the depth starts one too low. In
    // "(a(b)c)d" from 0, the ')' at 4 brings the depth back to 1 and the one at 6 to 0, so 6 is
    // returned.
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == opening) {
            ++depth;
        } else if (text[i] == closing && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// One pass over the list elements of text; true when a pair of parentheses was removed.
bool RemoveElementParentheses(std::string& text)
{
    // An element starts at the beginning of the text and after ',' or '{'. A pair is removed only
    // when it opens there and is followed by ',' or the end of the text: "(5),2" loses its pair,
    // while "(1+2)*3" keeps it because of the '*'.
    bool atElementStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c))
            continue;
        if (c == '(') {
            const size_t close = MatchingClose(text, i, '(', ')');
            // Without a closing parenthesis the text stays as it is, and the false ends the
            // caller's loop as well.
            if (close == std::string::npos)
                return false;
            if (atElementStart) {
                size_t after = close + 1;
                while (after < text.size() && IsBlank(text[after]))
                    ++after;
                if (after == text.size()) {
                    // At the end of the text the closing parenthesis and what follows are cut off.
                    // Before a comma both characters become blanks instead, so no other character
                    // moves.
                    text[i] = ' ';
                    text.resize(close);
                    return true;
                }
                if (text[after] == ',') {
                    text[i] = ' ';
                    text[close] = ' ';
                    return true;
                }
            }
            // A group that stays is one operand: its commas separate arguments, not elements.
            i = close;
            atElementStart = false;
            continue;
        }
        atElementStart = c == ',' || c == '{';
    }
    return false;
}

// Shows one message about a statement unless messages are quiet; 15055 either way.
int ReportStatement(CThread& run, const CSourceOrigin& origin, const char* statement, int id,
                    const char* argument = "")
{
    // A null argument is passed on as an empty text. The fixed result lets a caller report and
    // leave in one statement.
    ReportDefinition(&run, origin, statement, id, argument ? argument : "");
    return kStatusAlreadyReported;
}

// Shows a text that is not one of the table's (an evaluator's or compiler's message).
int ReportText(CThread& run, const CSourceOrigin& origin, const char* statement, const char* text)
{
    // The quiet setting hides the message only; the caller still gets the failure. The format with
    // a statement takes one text more than the other, so formats and argument lists must be
    // changed together.
    if (!DefineMessagesQuiet(&run)) {
        CMessageSource source = MessageSourceOf(origin);
        if (statement)
            WaitDialog(&run, 0, "edWt%SZ", 1, static_cast<CMDIView*>(nullptr), &source, statement, text);
        else
            WaitDialog(&run, 0, "edW%SZ", 1, static_cast<CMDIView*>(nullptr), &source, text);
    }
    return kStatusAlreadyReported;
}

// The analysis class that reserved names are looked up for: the bit of the running analysis, or the
// bit of names that exist outside analyses.
uint32_t AnalysisClassMask(const CThread& run)
{
    // The range test keeps the shift within eight bits: kind 2 gives 1 << 2 = 4, while -1 falls
    // back to kModeNoAnalysis.
    const int kind = run.AnalysisKindNow();
    return kind >= 0 && kind < 8 ? 1u << kind : kModeNoAnalysis;
}

bool IsLegalIdentifier(const char* name)
{
    // The first character must be of class CC_IDSTART, the others of class CC_IDENT. A null name
    // is refused.
    if (!name || !HasClass(*name, CC_IDSTART))
        return false;
    for (const char* p = name + 1; *p; ++p)
        if (!HasClass(*p, CC_IDENT))
            return false;
    return true;
}

// One evaluation of an item: the reading of its dimensions and elements in one pass.
class ArrayReader {
public:
    // The index must name a visible item, since the result of At is dereferenced untested;
    // EvaluateArrays checks this first. item_ refers straight to the entry, so the reader still
    // reaches it while a CArrayCountLimit hides it from At.
    ArrayReader(CThread& run, CArrayItemTable& table, int itemIndex, int pass)
        : run_(run), table_(table), itemIndex_(itemIndex), item_(*table.At(itemIndex)), pass_(pass)
    {
        scanFlags_ = kScanExpression | (item_.origin.kind == kOriginNetlistLine ? kArrayScanComments : 0);
    }

    int Run();

private:
    int Report(int id, const char* argument = "")
    {
        return ReportStatement(run_, item_.origin, statement_.c_str(), id, argument);
    }

    // One value token at p into token (trimmed); the number of characters passed.
    int ScanValue(const char* p, std::string& token);
    int ReadDimensions(const char*& p);
    int CountFlatList(const std::string& list);
    int MakeElements();
    int ReadArrayElements(const std::string& list);
    int ReadVarElement(const std::string& valueText);
    int ReadElement(int index, const char*& p);
    int CompileElement(CArrayElement& element, const std::string& text);

    CThread& run_;
    CArrayItemTable& table_;
    int itemIndex_;
    CArrayItem& item_;
    // kArrayPassEnter stores constants and puts off the rest, kArrayPassDynamic compiles without
    // keeping anything, and the other passes compile into the elements.
    int pass_;
    int scanFlags_ = 0;
    // Filled by Run once the symbols are substituted, so messages show the statement with its
    // symbols replaced.
    std::string statement_;
};

int ArrayReader::ScanValue(const char* p, std::string& token)
{
    // The buffer holds the whole rest of the text with its terminating zero, so no token is cut
    // short. The result counts characters of the source text and not of the trimmed token, because
    // callers advance p by it.
    std::string buffer(std::strlen(p) + 1, '\0');
    const int passed = ScanToken(&run_, p, 0, buffer.data(), static_cast<int>(buffer.size()), scanFlags_);
    token.assign(buffer.c_str());
    TrimBlanks(token);
    return passed;
}

// Expects p at the '(' and leaves it behind the ')' on success, where the element list begins.
// "(2,3)" gives the dimensions {2, 3}.
int ArrayReader::ReadDimensions(const char*& p)
{
    ++p;  // '('
    for (;;) {
        std::string token;
        const int passed = ScanValue(p, token);
        if (token.empty())
            return Report(kMsgArrayDimensionMissing);
        char* message = nullptr;
        const double size = EvalValueErr(token.c_str(), &message, &run_, false);
        if (message) {
            // The message is copied so that the evaluator's text can be freed before the copy is
            // reported.
            const std::string text = message;
            str_free(&message);
            return ReportText(run_, item_.origin, statement_.c_str(), text.c_str());
        }
        if (item_.DimensionCount() >= kMaxArrayDimensions)
            return Report(kMsgArrayTooManyDimensions);
        // Written as a negated comparison so that a NaN, for which every ordered comparison is
        // false, is refused too. 2.5 fails the floor test, and the upper bound keeps the cast
        // below in range.
        if (!(size >= 1) || size != std::floor(size) || size > std::numeric_limits<int32_t>::max())
            return Report(kMsgArrayDimensionNotPositive, item_.name.c_str());
        item_.dimensions.push_back(static_cast<int32_t>(size));
        p = SkipBlanks(p + passed);
        // A comma with nothing but blanks after it is not passed, so the test for ')' below
        // reports it.
        if (*p == ',' && *SkipBlanks(p + 1)) {
            ++p;
            continue;
        }
        break;
    }
    if (*p != ')')
        return Report(kMsgArrayExpectingCloseParen, p);
    ++p;
    return kStatusOk;
}

// Gives an .ARRAY without written dimensions a single one, the number of its values: "1,2,3" gives
// {3}. The values are only counted here; ReadArrayElements scans the same text again to store
// them.
int ArrayReader::CountFlatList(const std::string& list)
{
    int32_t count = 0;
    const char* p = list.c_str();
    for (;;) {
        std::string token;
        const int passed = ScanValue(p, token);
        if (token.empty())
            return Report(kMsgArrayMissingValues);
        ++count;
        p = SkipBlanks(p + passed);
        if (*p == 0)
            break;
        if (*p != ',')
            return Report(kMsgArrayMissingValues);
        ++p;
    }
    item_.dimensions.assign(1, count);
    return kStatusOk;
}

int ArrayReader::MakeElements()
{
    int64_t product = 1;
    for (const int32_t size : item_.dimensions) {
        product *= size;
        // Tested after each factor, so the product is still within the limit when the next size is
        // multiplied in and cannot overflow on the way.
        if (product > kMaxArrayElements)
            return Report(kMsgArrayTooLarge, item_.name.c_str());
    }
    item_.elementCount = static_cast<int32_t>(product);
    // The dynamic pass renews the dimensions and the count but keeps the elements of the earlier
    // pass, with their code.
    if (pass_ == kArrayPassDynamic)
        return kStatusOk;
    // The old elements are destroyed here, so a pointer to one of them must not be held across a
    // pass that makes elements.
    item_.elements.clear();
    item_.elements.reserve(static_cast<size_t>(product));
    for (int64_t i = 0; i < product; ++i)
        item_.elements.push_back(std::make_unique<CArrayElement>());
    return kStatusOk;
}

int ArrayReader::ReadArrayElements(const std::string& list)
{
    // Walks the list with one index per dimension; current is the dimension being filled. With
    // dimensions {2,3} and "{1,2,3},{4,5,6}", the first '{' moves current from 0 to 1, the values
    // 1 to 3 go to elements 0 to 2, and '}' returns to dimension 0 and raises its index to 1. The
    // second group then starts at 1*3+0 = 3.
    const int last = item_.DimensionCount() - 1;
    std::vector<int> indices(static_cast<size_t>(item_.DimensionCount()), 0);
    const char* p = SkipBlanks(list.c_str());
    // Without an opening brace the values belong to the last dimension and the other indices stay
    // 0. "1,2" for dimensions {2,3} therefore fills elements 0 and 1.
    const int first = *p == '{' ? 0 : last;
    int current = first;
    auto index = [&](int dimension) -> int& { return indices[static_cast<size_t>(dimension)]; };
    auto size = [&](int dimension) { return item_.dimensions[static_cast<size_t>(dimension)]; };
    for (;;) {
        p = SkipBlanks(p);
        if (*p == 0 || *p == ')')
            break;
        // Entering a group restarts the index of the next dimension. The size test refuses a group
        // more than the dimension holds.
        if (*p == '{' && current != last && index(current) < size(current)) {
            ++p;
            index(++current) = 0;
            continue;
        }
        // Closing a group counts it in the dimension outside, however few values it had; Run sets
        // the ones left out to 0. At the starting depth there is no group to close, so a '}' there
        // is reported below.
        if (*p == '}' && current > first) {
            ++p;
            ++index(--current);
            p = SkipBlanks(p);
            if (*p == ',' && index(current) < size(current)) {
                p = SkipBlanks(p + 1);
                if (*p != '{')
                    return Report(kMsgArrayExpectingOpenBrace, p);
            }
            continue;
        }
        // Values are read only at the innermost dimension and only while it has room. ReadElement
        // moves p past the value.
        if (current == last && index(current) < size(current) && *p != ',' && *p != '{' && *p != '}') {
            const int status = ReadElement(ArrayElementIndex(item_, indices), p);
            if (status != kStatusOk)
                return status;
            ++index(current);
            p = SkipBlanks(p);
            // The comma is passed only when another value fits. For three places and "1,2,3,4" the
            // third comma stays, matches no case on the next turn and is reported as unexpected.
            if (*p == ',') {
                if (index(current) < size(current))
                    ++p;
            } else if (*p != '}' && *p != 0) {
                return Report(kMsgArrayExpectingComma, p);
            }
            continue;
        }
        // With nothing counted yet in this dimension the likely cause is a missing '{'; otherwise
        // the text has more than the dimension holds.
        return Report(index(current) == 0 ? kMsgArrayExpectingOpenBrace : kMsgArrayUnexpected, p);
    }
    // The text ended inside a group, so at least one '}' is missing.
    if (current != first)
        return Report(kMsgArrayMissingCloseBrace, list.c_str());
    return kStatusOk;
}

int ArrayReader::ReadVarElement(const std::string& valueText)
{
    const char* p = SkipBlanks(valueText.c_str());
    const int status = ReadElement(0, p);
    if (status != kStatusOk)
        return status;
    // One value only: text after it would otherwise be dropped without a word.
    p = SkipBlanks(p);
    if (*p)
        return Report(kMsgArrayUnexpected, p);
    return kStatusOk;
}

// Reads one value at p and moves p behind it. A constant is stored in the same way in each pass
// that keeps elements; for other values the pass decides.
int ArrayReader::ReadElement(int index, const char*& p)
{
    std::string token;
    const int passed = ScanValue(p, token);
    if (token.empty())
        return Report(kMsgArrayUnexpected, p);
    p += passed;
    CArrayElement* element = item_.Element(index);
    // In the dynamic pass a null element is allowed, as the list may have changed its length since
    // the elements were made; the code below does not touch the element in that pass.
    if (!element && pass_ != kArrayPassDynamic)
        return kStatusOutOfMemory;  // the elements could not be made

    // The constant test sees the same items as the compile below, so that a later item cannot slip
    // in as a constant.
    CComplex value;
    int constant = 0;
    {
        // The inner block ends the limit before CompileElement sets its own.
        CArrayCountLimit limit(table_, itemIndex_);
        constant = run_.EvalComplexValue(token.c_str(), -1, &value);
    }
    if (constant == 1) {
        if (pass_ != kArrayPassDynamic) {
            element->valueText = token;
            element->SetConstant(value);
        }
        return kStatusOk;
    }
    switch (pass_) {
    // Only the text is noted now. A later pass reads the item again from its own value text, with
    // fresh elements, and does not take up this one.
    case kArrayPassEnter:
        element->valueText = token;
        element->status = kArrayElementDeferred;
        return kStatusOk;
    case kArrayPassDynamic: {
        // Compiled only so that the compiler can tell whether the item is dynamic; nothing is kept.
        CArrayElement scratch;
        const int status = CompileElement(scratch, token);
        // A text that does not compile is no failure of this pass; only lack of memory ends it.
        return status == kStatusOutOfMemory ? status : kStatusOk;
    }
    default:
        break;
    }
    element->valueText = token;
    const int status = CompileElement(*element, token);
    if (status == kStatusOk || status == kStatusOutOfMemory)
        return status;
    // Whatever code the failed compile left is released, and the status marks the element as
    // failed.
    element->FreeCode();
    element->status = status;
    // kStatusAlreadyReported means the message was shown during the compile, so it is not shown
    // twice. Otherwise the element's own error text goes before the general text of the status.
    if (status != kStatusAlreadyReported) {
        std::string message;
        if (element->errorText && *element->errorText)
            message = element->errorText;
        else
            LoadMessageText(message, status, nullptr, 0);
        ReportText(run_, item_.origin, nullptr, message.c_str());
    }
    // The tolerant pass keeps the failure in the element and goes on.
    return pass_ == kArrayPassTolerant ? kStatusOk : kStatusAlreadyReported;
}

int ArrayReader::CompileElement(CArrayElement& element, const std::string& text)
{
    // An element may name only the items entered before its own.
    CArrayCountLimit limit(table_, itemIndex_);
    CExpr compile(&run_);
    // Names that exist outside analyses stay allowed while an analysis runs, whose bit is added to
    // the mode: kind 1 adds 1 << 1 = 2.
    uint32_t mode = kModeNoAnalysis;
    const int kind = run_.AnalysisKindNow();
    if (kind >= 0 && kind < 8)
        mode |= 1u << kind;
    compile.SetExpression(0, run_.circuitDocument, text.c_str(), &element, mode, kArrayElementKinds);
    compile.level = item_.Level();
    compile.errorSink = 1;
    return compile.setuprpn();
}

// The order matters: dimensions must be known before the elements are made, and the elements must
// exist before values are stored in them. The first failing step ends the reading, and what was
// already changed in the item stays.
int ArrayReader::Run()
{
    // 1. The text with the symbols of the item's level substituted.
    std::string text = item_.valueText;
    // The item's value text is left as it was entered, so each pass substitutes the symbols with
    // their present values. The substituted text is owned here and freed on both paths.
    if (CDefineTable* defines = run_.RunDefineTable()) {
        char* substituted = nullptr;
        const int status =
            defines->Substitute(&substituted, item_.Level(), item_.valueText.c_str(), 0, kArraySubstituteOptions);
        if (status != kStatusOk) {
            str_free(&substituted);
            return status;
        }
        text = substituted ? substituted : "";
        str_free(&substituted);
    }
    // 2. The statement as messages show it.
    statement_ = std::string(NetlistKeywordText(item_.kind)) + " " + item_.name + " " + text;

    // 3 and 4. Dimensions, and the text of the elements.
    item_.dimensions.clear();
    const char* p = SkipBlanks(text.c_str());
    std::string list;
    int status = kStatusOk;
    // For an .ARRAY, a '(' directly after the name always opens dimensions. Without one, as in
    // ".ARRAY A {1,2,3}", the last branch counts the values instead.
    if (item_.kind == kArrayItemKindArray && *p == '(') {
        status = ReadDimensions(p);
        list = p;
        NormalizeArrayListText(list);
    } else if (item_.kind == kArrayItemKindVar) {
        list = p;
        NormalizeArrayListText(list);
        const char* equals = SkipBlanks(list.c_str());
        if (*equals != '=')
            return Report(kMsgVarExpectingEquals);
        list = equals + 1;
        // A .VAR is kept as an array of one dimension and one element, so that it shares the
        // element code with .ARRAY.
        item_.dimensions.assign(1, 1);
    } else {
        list = p;
        NormalizeArrayListText(list);
        status = CountFlatList(list);
    }
    if (status != kStatusOk)
        return status;

    // 6. Fresh elements (pass 1 only looks at the code).
    status = MakeElements();
    if (status != kStatusOk)
        return status;

    // 7 and 8.
    status = item_.kind == kArrayItemKindVar ? ReadVarElement(list) : ReadArrayElements(list);
    if (status != kStatusOk)
        return status;

    // 9. What the list left out is 0.
    if (pass_ != kArrayPassDynamic)
        for (const std::unique_ptr<CArrayElement>& element : item_.elements)
            if (element->IsEmpty())
                element->SetConstant(CComplex{});
    return kStatusOk;
}

} // namespace

// ---- Items ----

CArrayElement* CArrayItem::Element(int index) const
{
    // Tests against the elements really made and not elementCount, which the dynamic pass can
    // change without making any. The item keeps ownership of the element returned.
    if (index < 0 || static_cast<size_t>(index) >= elements.size())
        return nullptr;
    return elements[static_cast<size_t>(index)].get();
}

// Empties the item but leaves its origin and kind; removing the entry from its table is up to the
// caller.
void FreeArrayItem(CArrayItem& item)
{
    item.elements.clear();
    item.elements.shrink_to_fit();
    item.dimensions.clear();
    item.dimensions.shrink_to_fit();
    item.name.clear();
    item.name.shrink_to_fit();
    item.valueText.clear();
    item.valueText.shrink_to_fit();
    item.elementCount = 0;
    item.dynamic = 0;
}

// The last subscript varies fastest: for dimensions {2,3} the subscripts {1,2} give (0*2+1)*3+2 =
// 5. The result is -1 when the number of subscripts differs or one is out of range. No subscripts
// for no dimensions gives 0.
int ArrayElementIndex(const CArrayItem& item, std::span<const int> indices)
{
    if (indices.size() != item.dimensions.size())
        return -1;
    int64_t index = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || indices[i] >= item.dimensions[i])
            return -1;
        index = index * item.dimensions[i] + indices[i];
    }
    return index <= std::numeric_limits<int>::max() ? static_cast<int>(index) : -1;
}

// {2,3} gives 6. An item without dimensions gives 0, and so does a product beyond the range of
// int: {65536,65536} would be 4294967296.
int ArrayElementCount(const CArrayItem& item)
{
    if (item.dimensions.empty())
        return 0;
    int64_t product = 1;
    for (const int32_t size : item.dimensions) {
        product *= size;
        if (product > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(product);
}

// ---- The items of a section ----

CArrayItem* CArrayItemTable::At(int index)
{
    // count_ can be below the number of stored items while a CArrayCountLimit lives; the items
    // past it then answer null as if they did not exist.
    return index >= 0 && index < count_ && index < Size() ? &items_[static_cast<size_t>(index)] : nullptr;
}

const CArrayItem* CArrayItemTable::At(int index) const
{
    return index >= 0 && index < count_ && index < Size() ? &items_[static_cast<size_t>(index)] : nullptr;
}

int CArrayItemTable::Add()
{
    items_.emplace_back();
    // The count takes the full size again, so no CArrayCountLimit may be alive here: its
    // destructor would put back the count from before the item and hide it.
    count_ = Size();
    return count_ - 1;
}

void CArrayItemTable::RemoveLast()
{
    // An empty table is left alone, since pop_back on it would be undefined.
    if (items_.empty())
        return;
    FreeArrayItem(items_.back());
    items_.pop_back();
    count_ = Size();
}

void CArrayItemTable::Clear()
{
    for (CArrayItem& item : items_)
        FreeArrayItem(item);
    items_.clear();
    count_ = 0;
}

CArrayCountLimit::CArrayCountLimit(CArrayItemTable& table, int limit) : table_(table), saved_(table.count_)
{
    // A limit can only lower the count, so a nested one cannot bring back items an outer one
    // hides. With five items and limit 2, items 0 and 1 stay visible; a negative limit changes
    // nothing.
    if (limit >= 0 && limit < table.count_)
        table.count_ = limit;
}

CArrayCountLimit::~CArrayCountLimit()
{
    // Nested limits must end in the reverse order of their making, as local objects do, for the
    // right count to come back.
    table_.count_ = saved_;
}

void NormalizeArrayListText(std::string& text)
{
    // One pair of braces around the whole text is dropped: "{{1,2},{3,4}}" becomes "{1,2},{3,4}".
    // That result would keep its braces, as its first one closes before the end.
    TrimBlanks(text);
    if (!text.empty() && text.front() == '{' && MatchingClose(text, 0, '{', '}') == text.size() - 1)
        text = text.substr(1, text.size() - 2);
    // Each pass removes at most one pair and may leave blanks in its place, so the text is trimmed
    // and searched again until nothing is removed: "((5))" becomes "(5)" and then "5".
    do
        TrimBlanks(text);
    while (RemoveElementParentheses(text));
}

// ---- Name checks ----

bool CheckReservedName(CThread& run, const char* name, const CSourceOrigin& origin, int kind, bool withArguments,
                       bool skipReserved, const char* statement)
{
    // Returns true when the name is refused. "PI" may be used although it is an expression name.
    // skipReserved leaves out this test only; the identifier test below still applies.
    if (!skipReserved && std::strcmp(name, "PI") != 0 &&
        IsExprName(name, withArguments ? 1 : 0, AnalysisClassMask(run))) {
        if (!DefineMessagesQuiet(&run)) {
            CMessageSource source = MessageSourceOf(origin);
            WaitDialog(&run, 0, "edWE", 1, static_cast<CMDIView*>(nullptr), &source, kMsgArrayReservedName, name);
        }
        return true;
    }
    if (!IsLegalIdentifier(name)) {
        ReportStatement(run, origin, statement, kMsgArrayIllegalIdentifier, NetlistKeywordText(kind));
        return true;
    }
    return false;
}

int CheckArrayNameClash(CThread& run, const char* name, const CSourceOrigin& origin, int kind, const char* statement)
{
    // Only items of the same level in the current section clash; a name may be used again at
    // another level.
    if (run.FindArrayItem(run.currentSection, name, origin.level) >= 0)
        return ReportStatement(run, origin, statement, kMsgArrayNameInUse, NetlistKeywordText(kind));
    return kStatusOk;
}

int CheckArrayName(CThread& run, const char* name, const CSourceOrigin& origin, int kind, const char* statement)
{
    // The tests run from symbols through array items and reserved names to statement names. The
    // first that fails ends the check, so at most one of them reports.
    if (CDefineTable* defines = run.RunDefineTable())
        if (defines->FindEntry(name, origin.level))
            return ReportStatement(run, origin, statement, kMsgArrayNameInUse, NetlistKeywordText(kind));
    if (const int status = CheckArrayNameClash(run, name, origin, kind, statement))
        return status;
    if (CheckReservedName(run, name, origin, kind, kind == kArrayItemKindArray, false, statement))
        return kStatusAlreadyReported;
    return CheckStatementName(&run, name, origin, kind);
}

// ---- The run object's routines ----

CArrayItemTable* CThread::GetArrayItems(int section)
{
    // Makes the tables up to the section when they are missing: with two tables, section 3 brings
    // the number to four. Use FindArrayItems where a lookup must not create any.
    if (section < 0)
        return nullptr;
    if (static_cast<size_t>(section) >= arrayItems.size())
        arrayItems.resize(static_cast<size_t>(section) + 1);
    return &arrayItems[static_cast<size_t>(section)];
}

const CArrayItemTable* CThread::FindArrayItems(int section) const
{
    if (section < 0 || static_cast<size_t>(section) >= arrayItems.size())
        return nullptr;
    return &arrayItems[static_cast<size_t>(section)];
}

CArrayItem* CThread::GetArrayItem(int section, int index)
{
    if (section < 0 || static_cast<size_t>(section) >= arrayItems.size())
        return nullptr;
    return arrayItems[static_cast<size_t>(section)].At(index);
}

int CThread::FindArrayItem(int section, const char* name, int level) const
{
    // Names compare exactly. AddArrayStatement stores them in upper case, so the caller must pass
    // the name in upper case. A missing table or a null name gives -1.
    const CArrayItemTable* table = FindArrayItems(section);
    if (!table || !name)
        return -1;
    for (int i = 0; i < table->Count(); ++i) {
        const CArrayItem* item = table->At(i);
        if (item->Level() == level && item->name == name)
            return i;
    }
    return -1;
}

bool CThread::HasArrayItem(const char* name, int level) const
{
    return FindArrayItem(currentSection, name, level) >= 0;
}

// The table itself stays and can take items again; a section without one is ignored.
void CThread::ClearArrays(int section)
{
    if (section >= 0 && static_cast<size_t>(section) < arrayItems.size())
        arrayItems[static_cast<size_t>(section)].Clear();
}

// A status of 0 does not mean that an item was added: a null text, a statement of another kind and
// a failure during quiet re-reading give it too. Only *index tells, being -1 unless the item was
// added and read. index may be null.
int CThread::AddArrayStatement(const char* statement, const CSourceOrigin& origin, int* index)
{
    int ignoredIndex = -1;
    int& newIndex = index ? *index : ignoredIndex;
    newIndex = -1;
    if (!statement)
        return kStatusOk;
    int kind = kArrayItemKindArray;
    int keywordLength = IsKeyword(statement, kArrayItemKindArray);
    if (keywordLength == 0) {
        kind = kArrayItemKindVar;
        keywordLength = IsKeyword(statement, kArrayItemKindVar);
    }
    if (keywordLength == 0)
        return kStatusOk;

    int status = kStatusOk;
    // Declared outside the try block so that the clean-up after it can find the item when memory
    // ran out halfway.
    CArrayItemTable* table = nullptr;
    int added = -1;
    try {
        const char* p = SkipBlanks(statement + keywordLength);
        std::string name;
        // The name ends at the first character outside CC_IDENT. Whether it begins legally is left
        // to CheckArrayName.
        while (HasClass(*p, CC_IDENT))
            name += ToUpperMap(*p++);
        if (name.empty()) {
            status = ReportStatement(*this, origin, statement, kMsgArrayMissingName);
        } else {
            status = CheckArrayName(*this, name.c_str(), origin, kind, statement);
        }
        if (status == kStatusOk) {
            table = GetArrayItems(currentSection);
            if (!table)
                return kStatusOk;
            // The item must be in the table before it is read, as EvaluateArrays finds it by index
            // and that index also limits what its elements may name.
            added = table->Add();
            CArrayItem& item = *table->At(added);
            item.origin = origin;
            item.kind = kind;
            item.name = name;
            item.valueText = SkipBlanks(p);
            UpperCase(item.valueText);
            status = EvaluateArrays(added, origin.level, kArrayPassEnter);
            if (status == kStatusOk)
                newIndex = added;
        }
    } catch (const std::bad_alloc&) {
        // If Add itself failed, added is still -1 and there is nothing to remove.
        status = kStatusOutOfMemory;
    }
    // A failed statement leaves no item behind.
    if (status != kStatusOk && table && added >= 0 && added == table->Size() - 1)
        table->RemoveLast();
    // While definitions are re-read quietly, a bad statement is left out without failing the reading.
    return messagesSuppressed ? kStatusOk : status;
}

int CThread::EvaluateArrays(int item, int level, int pass)
{
    // While the define table is translating, the item is not read and keeps its text only.
    CDefineTable* defines = RunDefineTable();
    if (defines && defines->translating)
        return kStatusOk;
    CArrayItemTable* table = GetArrayItems(currentSection);
    CArrayItem* entry = table ? table->At(item) : nullptr;
    // An index out of reach or an item of another level is passed over as success, which lets
    // EvaluateArrayItems offer it each item without sorting them first.
    if (!entry || entry->Level() != level)
        return kStatusOk;
    if (pass == kArrayPassDynamic && !entry->dynamic)
        return kStatusOk;
    try {
        ArrayReader reader(*this, *table, item, pass);
        return reader.Run();
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

// Goes in table order, so when an element is read the items it may name have had their turn in
// this pass. The first failure ends the loop and leaves the later items as they were.
int CThread::EvaluateArrayItems(int level, int pass)
{
    CDefineTable* defines = RunDefineTable();
    if (defines && defines->translating)
        return kStatusOk;
    const CArrayItemTable* table = FindArrayItems(currentSection);
    if (!table)
        return kStatusOk;
    for (int i = 0; i < table->Count(); ++i)
        if (const int status = EvaluateArrays(i, level, pass))
            return status;
    return kStatusOk;
}
