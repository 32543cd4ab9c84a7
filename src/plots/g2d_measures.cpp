/*
 * Turns the .MEASURE statements of a run into compiled expressions, samples them at the points of
 * each branch, and computes one value per record when the branch ends. Preparation parses the
 * statements, replaces measure names and block calls by marks, orders the records by dependency
 * and compiles their texts. During a branch a point is first staged and then committed, so the
 * abscissas and the sample columns grow together. At the end the records are computed in
 * dependency order, and each value goes into the name table that later texts read. A branch must
 * be begun before it is sampled or finished.
 */
#include "plots/g2d_measures.h"

#include "expr/analysis_kinds.h"
#include "engine/breakpoints.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "netlist/define_messages.h"
#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "platform/tick_count.h"
#include "plots/curve_imports.h"
#include "plots/g2d_doc.h"
#include "plots/fourier_rows.h"
#include "plots/performance_functions.h"
#include "plots/row_curves.h"
#include "plots/stored_result_ops.h"
#include "plots/stored_rows.h"
#include "expr/interpolate.h"
#include "expr/rpn_opcodes.h"
#include "results/measure_calc.h"
#include "support/num_format.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <strings.h>

// One compiled text and, for a sampled one, its column of the samples.
struct CMeasureSet::CCode {
    // Held by pointer, so its address stays the same when the owning lists grow; MeasureCurveCodes
    // hands that address out.
    std::unique_ptr<CRPNHeader> header;
    // A sampled text's imported curves: the tables its data-source calls became references to,
    // looked up at the sweep value of every point.
    std::vector<CImportTable> imports;
    // Index into CMeasureSet::samples, equal to the text's position in CMeasureSet::sampled; it
    // stays -1 for a code that is evaluated once per branch.
    int column = -1;
    // AddCaseBreakpoints skips codes with this flag, because it needs their value before any
    // measure of the branch has been computed.
    bool namesMeasure = false;   // its value is known only once the measures it names are
    // The recorded operands of a sampled text with Fourier functions (plots/fourier_rows.h).
    std::shared_ptr<CFourierOperands> fourier;
    // Set when SampleMeasures stages the point and cleared when CommitMeasureSample accepts the
    // operands.
    bool recordPending = false;   // its operands of an AC point wait for the point's acceptance
    // A sampled text that calls performance functions: their values need the whole curves, so the
    // text is computed at every stored point once the branch's curves are stored; the values it
    // reads at each point are the stored curves of their texts (branch references of the case).
    bool final = false;
    int record = -1;           // the record it belongs to
    std::string text;          // and its text and statement, which its messages name
    CMessageSource where;
};

// The compiled texts of one record. Sampled codes are indexes into CMeasureSet::sampled (-1 none);
// value codes are evaluated once per branch.
struct CMeasureSet::CRecordCodes {
    // A PARAM that names a measure or calls a performance function goes to paramAtEnd instead, and
    // this index then stays -1.
    int expression = -1;                 // class 1 (PARAM: only when it names no measure)
    std::unique_ptr<CCode> paramAtEnd;   // a PARAM that names a measure or reads a whole curve
    std::unique_ptr<CCode> from, to;
    // Side 0 is subtracted from side 1 in the result. A side given as AT, or not given, keeps -1
    // here.
    int trigger[2] = {-1, -1};
    // A null pointer means that the text was omitted: Evaluate then gives 0, and Count gives 1.
    std::unique_ptr<CCode> val[2], td[2], at[2], count[2];
    bool countLast[2] = {false, false};
    int find = -1;
    int derivative = -1;
    // The left side is always sampled. The right side is held by exactly one of whenRightSampled
    // and whenRight, depending on whether its text names a measure.
    int whenLeft = -1;
    int whenRightSampled = -1;
    std::unique_ptr<CCode> whenRight;    // a right side that names a measure: one value per branch
    std::unique_ptr<CCode> tdText, atText, edgeCount;
    bool edgeCountLast = false;
    // Indexes into CMeasureSet::records, collected by Canonicalize and read by Order. A set, so a
    // measure named twice in a text counts once.
    std::set<int> references;            // the records its texts name
};

// Constructor and destructor are defined here because the set owns CCode and CRecordCodes objects
// through unique_ptr, and destroying those needs the complete types, which exist only in this
// translation unit.
CMeasureSet::CMeasureSet() = default;
CMeasureSet::~CMeasureSet() = default;

namespace {

// CheckName refuses a measure with one of these names, compared without regard to case, so "peak"
// is refused like "Peak".
constexpr const char* kReservedNames[] = {
    "Peak",      "Low",       "High",      "Valley",   "Rise_Time", "Fall_Time", "Peak_X",   "Peak_Y",
    "Slope",     "Valley_X",  "Valley_Y",  "High_X",   "High_Y",    "Low_X",     "Low_Y",    "Peak_Valley",
    "Period",    "Frequency", "Width",     "X_Level",  "Y_Level",   "X_Delta",   "Y_Delta",  "X_Range",
    "Y_Range",   "Phase_Margin", "RMS",    "Average",  "Gain_Margin", "Integral", "PP",
};

// Case is ignored for names, keywords and block arguments alike, so two calls of a block with the
// arguments 1k and 1K share one instance.
bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The functions whose arguments are node or device names, never measure names.
bool TakesNodeNames(const std::string& function)
{
    if (function.empty() || function.size() > 3)
        return false;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(function[0])));
    return c == 'V' || c == 'I';
}

// The work of preparing the measures of one run.
class CPreparation {
public:
    CPreparation(CG2DDoc& document, CThread& run, CMeasureSet& set, std::vector<std::string> rowTexts)
        : doc_(document), run_(run), set_(set), rowTexts_(std::move(rowTexts))
    {
    }

    int Run();

private:
    // Shows the message with the statement and its place, then returns kStatusAlreadyReported, so
    // callers can pass the result up without a second message for the same error.
    int Report(const CSourceOrigin& origin, const std::string& statement, int id, const char* argument = nullptr)
    {
        CMessageSource source = MessageSourceOf(origin);
        if (argument)
            WaitDialog(&run_, 0, "dWtE", nullptr, &source, statement.c_str(), id, argument);
        else
            WaitDialog(&run_, 0, "dWtE", nullptr, &source, statement.c_str(), id);
        return kStatusAlreadyReported;
    }
    int CheckName(const CMeasureRecord& record);
    int AddStatement(const std::string& text, const CSourceOrigin& origin, int instance, int block);
    int Canonicalize(int recordIndex, std::string& text);
    int InstantiateRowCalls(const std::string& text);
    int Instantiate(int blockIndex, const std::vector<std::string>& arguments, const CMeasureRecord& caller,
                    int& mainIndex);
    int FindRecord(const std::string& name, int instance) const;
    // The name as the statements of that circuit level are known (subcircuit levels: "X1.name").
    std::string ScopedName(const std::string& name, int level) const;
    // The key of a block of that name defined on that level, and what a call from a statement of
    // the level looks up: "'GLOBAL'.NAME" on the global level, "NAME" on the circuit's own,
    // "X1.NAME" in a subcircuit instance.
    std::string BlockKey(const std::string& name, int level) const;
    int Order();
    int CompileAll();
    // sampled: the text is evaluated at every point, and may read imported curves.
    int Compile(const std::string& text, const CMeasureRecord& record,
                std::unique_ptr<CMeasureSet::CCode>& code, bool sampled = false);
    int Sampled(const std::string& text, const CMeasureRecord& record, int& index);
    // A final text reads at each point only what the stored curves give again: 0, or 15055 after
    // the message naming the first value that is not.
    int CheckFinalSample(const CMeasureSet::CCode& code, const CMeasureRecord& record);
    // Before it compiles: a running function's value at a point (AVG, DEL ...) is kept by no
    // curve. 0, or 15055 after the message.
    int CheckFinalText(const std::string& text, const CMeasureRecord& record);
    int RefuseFinalValue(const CMeasureRecord& record, const std::string& value);
    bool NamesMeasure(const std::string& text) const;

    CG2DDoc& doc_;
    CThread& run_;
    CMeasureSet& set_;
    std::vector<std::string> rowTexts_;   // the printed rows' texts: their block calls get instances
    // One name per record, at the record's index. Run fills it once all instances have added their
    // records, and Compile reads it to resolve the marks, so it has to be complete before the
    // first compile.
    std::vector<std::string> internalNames_;
};

// The record must already be an element of set_.records, since it is told apart from the others by
// its address. Equal names are allowed in different block instances; within one instance, or among
// the statements outside blocks (instance 0), a name may occur once.
int CPreparation::CheckName(const CMeasureRecord& record)
{
    for (const char* reserved : kReservedNames)
        if (SameText(record.name, reserved))
            return Report(record.origin, record.statement, kMsgReservedSymbol, record.name.c_str());
    for (const CMeasureRecord& other : set_.records)
        if (&other != &record && other.instance == record.instance && SameText(other.name, record.name))
            return Report(record.origin, record.statement, kMsgDefineNameInUse, ".MEASURE");
    return kStatusOk;
}

// Parses one statement and appends its record. Appending can move the whole vector, so no
// reference or pointer to a record survives a call of this method.
int CPreparation::AddStatement(const std::string& text, const CSourceOrigin& origin, int instance, int block)
{
    CMeasureParseInput input;
    input.run = &run_;
    input.text = text;
    input.origin = origin;
    input.currentKind = run_.AnalysisKindNow();
    CMeasureRecord record;
    const int status = ParseMeasureStatement(input, record);
    if (status == 1)
        return kStatusOk;   // a statement of another analysis
    if (status != kStatusOk)
        return status;
    // Instance 0 and block -1 mark a statement that stands outside a block; statements of a block
    // carry the instance number and the block's index.
    record.instance = instance;
    record.block = block;
    // A statement of a subcircuit measures each instance: its name carries the instance's scope.
    record.name = ScopedName(record.name, origin.level);
    // Appended before the check because CheckName excludes the record itself by address. A refused
    // record stays in the set, but the error ends the preparation.
    set_.records.push_back(std::move(record));
    return CheckName(set_.records.back());
}

std::string CPreparation::BlockKey(const std::string& name, int level) const
{
    // Level 1 is the circuit's own level and needs no prefix. Any other level, the global level 0
    // included, takes its prefix from MakeScopedName.
    if (level == 1)
        return UpperCopy(name);
    char* scoped = run_.MakeScopedName(name.c_str(), level, false);
    std::string text = scoped ? scoped : UpperCopy(name);
    // The scoped name is an allocated C string that belongs to the caller, so it is copied into
    // text and then freed.
    str_free(&scoped);
    return text;
}

std::string CPreparation::ScopedName(const std::string& name, int level) const
{
    // Unlike BlockKey, this leaves a global name (level 0) without a prefix as well, and it keeps
    // the case of an unscoped name.
    if (level <= 1)
        return name;
    char* scoped = run_.MakeScopedName(name.c_str(), level, true);
    std::string text = scoped ? scoped : name;
    str_free(&scoped);
    return text;
}

// Instance 0 searches the statements outside blocks. CheckName keeps names unique within an
// instance, so the first match is the sole one.
int CPreparation::FindRecord(const std::string& name, int instance) const
{
    for (size_t i = 0; i < set_.records.size(); ++i)
        if (set_.records[i].instance == instance && SameText(set_.records[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// Finds or creates the instance of a block for one list of arguments and returns its main record
// in mainIndex. New records are only appended here; calls inside them are resolved later, when the
// loop in Run reaches them, so this method does not recurse. The caller's record must not be a
// reference into set_.records, which can grow here.
int CPreparation::Instantiate(int blockIndex, const std::vector<std::string>& given, const CMeasureRecord& caller,
                              int& mainIndex)
{
    const CMeasureBlockDef& block = set_.blocks[static_cast<size_t>(blockIndex)];
    const int count = static_cast<int>(given.size());
    // With one required parameter out of three, calls with one, two or three arguments pass.
    if (count < block.required || count > static_cast<int>(block.parameters.size()))
        return Report(caller.origin, caller.statement, kMsgMeasureParameterCount);
    // Every position gets its value: the call's, else the default.
    std::vector<std::string> arguments;
    // An argument left empty counts as omitted: given "" and 5 with the defaults 2 and 3, the list
    // becomes 2 and 5.
    for (size_t k = 0; k < block.parameters.size(); ++k)
        arguments.push_back(k < given.size() && !given[k].empty() ? given[k] : block.defaults[k]);
    // Calls with the same completed argument list share one instance, so writing a default out or
    // leaving it away makes no difference. A block that calls itself with equal arguments finds
    // its own instance here, and Order then reports the cycle.
    for (const CMeasureSet::CInstance& instance : set_.instances) {
        if (instance.block != blockIndex || instance.arguments.size() != arguments.size())
            continue;
        bool same = true;
        for (size_t k = 0; same && k < arguments.size(); ++k)
            same = SameText(instance.arguments[k], arguments[k]);
        if (same) {
            mainIndex = instance.main;
            return kStatusOk;
        }
    }
    // A block that calls itself with ever new values would make instances without end.
    constexpr int kInstanceLimit = 1000;
    // Instances numbered 1 to 1000 can be made; the call that would need number 1001 is reported
    // as recursive.
    if (set_.instanceCounter >= kInstanceLimit)
        return Report(caller.origin, caller.statement, kMsgMeasureRecursive, caller.statement.c_str());
    // Counting starts at 1 because instance 0 stands for the statements outside blocks.
    const int number = ++set_.instanceCounter;
    // Records from this index on belong to the new instance, which limits the two loops below to
    // them.
    const size_t first = set_.records.size();
    // Parameters are replaced as text before the statement is parsed, so an argument may hold a
    // whole expression, even one that calls another block.
    for (const auto& [statement, origin] : block.statements)
        if (const int status =
                AddStatement(SubstituteBlockParameters(block, arguments, statement), origin, number, blockIndex))
            return status;
    mainIndex = -1;
    // AddStatement has put the scope into the record names, so the block's name needs the same
    // scope before the two can be compared.
    const std::string mainName = ScopedName(block.name, block.origin.level);
    for (size_t i = first; i < set_.records.size(); ++i)
        if (SameText(set_.records[i].name, mainName))
            mainIndex = static_cast<int>(i);
    if (mainIndex < 0)
        return Report(block.origin, block.text, kMsgMeasureBlockNoMain);
    // The main record gets its own index too, which is how ShownMeasure tells it from the helper
    // records of the instance.
    for (size_t i = first; i < set_.records.size(); ++i)
        set_.records[i].mainRecord = mainIndex;
    set_.records[static_cast<size_t>(mainIndex)].arguments = arguments;
    // Registered last, once the instance has its main record, so a later lookup cannot return an
    // unfinished one.
    set_.instances.push_back({blockIndex, arguments, mainIndex});
    return kStatusOk;
}

// The text with every measure name written as the name table holds it and every block call
// replaced by the name of its instance's main record; the records named go into the references.
int CPreparation::Canonicalize(int recordIndex, std::string& text)
{
    std::string out;
    std::vector<std::string> calls;   // the function of every open parenthesis
    // The word directly before the current position, blanks aside. At an opening parenthesis it
    // becomes the function name that decides whether the arguments are nodes.
    std::string lastWord;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Quoted texts and numbers are copied whole, so the letters inside them, such as the e of
        // 1e3, are never looked up as names.
        if (const size_t skipped = SkipQuotedOrNumber(text, i); skipped != i) {
            out += text.substr(i, skipped - i);
            if (c != '"')
                lastWord.clear();   // a number ends the word before it; a quoted text does not
            i = skipped;
            continue;
        }
        if (c == '(' || c == '{') {
            // A brace gets an empty function name, which keeps the stack in step with the closing
            // characters without marking its content as node names.
            calls.push_back(c == '(' ? lastWord : std::string());
            out += c;
            ++i;
            lastWord.clear();
            continue;
        }
        if (c == ')' || c == '}') {
            // An unbalanced closing character passes through without touching the stack; the text
            // is judged when it is compiled.
            if (!calls.empty())
                calls.pop_back();
            out += c;
            ++i;
            lastWord.clear();
            continue;
        }
        if (!IsMeasureNameChar(c)) {
            out += c;
            ++i;
            // Blanks keep the last word, so "V (out)" is still recognised as a V call.
            if (c != ' ' && c != '\t')
                lastWord.clear();
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsMeasureNameChar(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        size_t next = end;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
            ++next;
        const bool call = next < text.size() && text[next] == '(';
        // A word after a dot is the rest of a dotted name and is not looked up by itself.
        const bool afterDot = i > 0 && text[i - 1] == '.';
        // The innermost open call decides. In V(out) the word out stays a node even if a measure
        // of that name exists.
        const bool nodeArgument = !calls.empty() && TakesNodeNames(calls.back());
        if (call && !afterDot) {
            // Copied on purpose: Instantiate appends records, and a reference into the vector
            // could dangle while the caller's origin and statement are still needed for messages.
            const CMeasureRecord caller = set_.records[static_cast<size_t>(recordIndex)];
            const std::string key = BlockKey(word, caller.origin.level);
            // Asked without an argument count, just to learn whether the word names a block at
            // all. Other calls, such as those of built-in functions, fall through and are copied
            // unchanged.
            if (set_.FindBlock(key, word) >= 0) {
                const size_t close = ClosingParenthesis(text, next);
                if (close == std::string::npos)
                    return Report(caller.origin, caller.statement, kMsgExpecting, ")");
                // The arguments go on as plain text. Names inside them are resolved when the
                // records of the instance are canonicalized, not here.
                std::vector<std::string> arguments = SplitMeasureArguments(text.substr(next + 1, close - next - 1));
                // Prefers a block that accepts this number of arguments but still returns one that
                // does not, so that Instantiate can report the wrong count.
                const int blockIndex = set_.FindCalledBlock(key, word, static_cast<int>(arguments.size()));
                int mainIndex = -1;
                if (const int status = Instantiate(blockIndex, arguments, caller, mainIndex))
                    return status;
                set_.codes[static_cast<size_t>(recordIndex)]->references.insert(mainIndex);
                out += "\x01" + std::to_string(mainIndex) + "\x01";
                // The whole call, arguments and closing parenthesis included, has been replaced by
                // the mark.
                i = close + 1;
                lastWord.clear();
                continue;
            }
        }
        if (!call && !afterDot && !nodeArgument) {
            const CMeasureRecord& reader = set_.records[static_cast<size_t>(recordIndex)];
            // The search goes from the inside out: the reader's own block instance, then its
            // subcircuit level, then the plain name among the statements outside blocks. An inner
            // measure therefore hides an outer one of the same name.
            auto measureNamed = [&](const std::string& name) {
                int found = reader.instance ? FindRecord(name, reader.instance) : -1;
                // A statement of a subcircuit reads the measures of its own instance first.
                if (found < 0 && reader.origin.level > 1)
                    found = FindRecord(ScopedName(name, reader.origin.level), 0);
                return found < 0 ? FindRecord(name, 0) : found;
            };
            // A name may hold dots (t.half): the whole dotted run is tried before its first part.
            size_t dottedEnd = end;
            // Collects each following ".name" part. For "t.half" the first lookup is t.half as a
            // whole; if no measure has that name, t alone is tried and ".half" remains as text.
            while (dottedEnd + 1 < text.size() && text[dottedEnd] == '.' && IsMeasureNameChar(text[dottedEnd + 1])) {
                ++dottedEnd;
                while (dottedEnd < text.size() && IsMeasureNameChar(text[dottedEnd]))
                    ++dottedEnd;
            }
            size_t wordEnd = dottedEnd;
            int found = dottedEnd > end ? measureNamed(text.substr(i, dottedEnd - i)) : -1;
            if (found < 0) {
                wordEnd = end;
                found = measureNamed(word);
            }
            if (found >= 0) {
                set_.codes[static_cast<size_t>(recordIndex)]->references.insert(found);
                out += "\x01" + std::to_string(found) + "\x01";
                i = wordEnd;
                lastWord.clear();
                continue;
            }
        }
        // Neither a measure nor a block call: the word is copied as it stands and remembered,
        // since it may be the function of a parenthesis that follows.
        out += word;
        lastWord = word;
        i = end;
    }
    text = std::move(out);
    return kStatusOk;
}

// The instances of the block calls a printed row makes (calls whose argument count does not fit the
// block are left to the row's compile, which reports them with the row's line).
int CPreparation::InstantiateRowCalls(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        if (const size_t skipped = SkipQuotedOrNumber(text, i); skipped != i) {
            i = skipped;
            continue;
        }
        const char c = text[i];
        if (!IsMeasureNameChar(c) || (i > 0 && text[i - 1] == '.')) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsMeasureNameChar(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        size_t open = end;
        while (open < text.size() && (text[open] == ' ' || text[open] == '\t'))
            ++open;
        // The scan continues right behind the word and so also enters the call's arguments. A call
        // met again finds its instance through the comparison in Instantiate.
        i = end;
        // A measure of the same name outside any block takes precedence, and no instance is made
        // for the word.
        if (open >= text.size() || text[open] != '(' || FindRecord(word, 0) >= 0)
            continue;
        const size_t close = ClosingParenthesis(text, open);
        if (close == std::string::npos)
            continue;   // the row's compile reports the missing ')'
        const std::vector<std::string> arguments = SplitMeasureArguments(text.substr(open + 1, close - open - 1));
        // The rows belong to the circuit's own level.
        const int blockIndex = set_.FindBlock(BlockKey(word, 1), word, static_cast<int>(arguments.size()));
        if (blockIndex < 0)
            continue;
        const CMeasureBlockDef& block = set_.blocks[static_cast<size_t>(blockIndex)];
        // The row has no statement origin here, so the block's own first line serves as the place
        // that a message from Instantiate names.
        CMeasureRecord caller;
        caller.origin = block.origin;
        caller.statement = block.text;
        int mainIndex = -1;
        if (const int status = Instantiate(blockIndex, arguments, caller, mainIndex))
            return status;
        // Calls inside the arguments get theirs when the instance's statements are read.
    }
    return kStatusOk;
}

// Works on a text that Canonicalize has processed; before that no marks exist and the answer is
// always false.
bool CPreparation::NamesMeasure(const std::string& text) const
{
    return text.find('\x01') != std::string::npos;
}

// Places a record as soon as all records it reads are placed, pass after pass. If record 0 reads 1
// and 1 reads 2, the first pass places 2, the second 1 and the third 0, which gives the order 2,
// 1, 0. A pass places at least one record unless a cycle blocks the rest, so n + 1 passes are
// enough.
int CPreparation::Order()
{
    const size_t n = set_.records.size();
    std::vector<bool> placed(n, false);
    set_.order.clear();
    for (size_t pass = 0; pass <= n; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            // A record that names itself can never become ready and ends up in the message below.
            for (const int reference : set_.codes[i]->references)
                ready = ready && reference >= 0 && placed[static_cast<size_t>(reference)];
            if (ready) {
                placed[i] = true;
                set_.order.push_back(static_cast<int>(i));
            }
        }
    }
    if (set_.order.size() == n)
        return kStatusOk;
    // What is left is part of a cycle or reads one. The message lists these statements, one per
    // line, and takes no further ones once the listing exceeds 1000 characters. At least one
    // record is left here, so firstLeft is set.
    std::string listing;
    const CMeasureRecord* firstLeft = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (placed[i] || listing.size() > 1000)
            continue;
        const CMeasureRecord& record = set_.records[i];
        if (!firstLeft)
            firstLeft = &record;
        if (!listing.empty())
            listing += "\n";
        listing += record.statement;
        if (record.block >= 0)
            listing += " from Block " + set_.blocks[static_cast<size_t>(record.block)].name;
    }
    return Report(firstLeft->origin, firstLeft->statement, kMsgMeasureRecursive, listing.c_str());
}

// Takes a canonicalized text through four steps: marks to names, data-source calls to imported
// curves, defines to their values, and finally the RPN code. For a sampled text it also decides
// whether the values are taken during the run or from the stored curves afterwards.
int CPreparation::Compile(const std::string& marked, const CMeasureRecord& record,
                          std::unique_ptr<CMeasureSet::CCode>& code, bool sampled)
{
    // The marks of measure names become the names of the name table.
    std::string text;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] != '\x01') {
            text += marked[i];
            continue;
        }
        // The digits between the two 0x01 bytes are an index into internalNames_; i then moves to
        // the closing mark, which the loop steps over.
        const size_t end = marked.find('\x01', i + 1);
        text += internalNames_[static_cast<size_t>(std::stoi(marked.substr(i + 1, end - i - 1)))];
        i = end;
    }
    code = std::make_unique<CMeasureSet::CCode>();
    code->header = std::make_unique<CRPNHeader>();
    code->namesMeasure = NamesMeasure(marked);
    CMessageSource where = MessageSourceOf(record.origin);
    // The references of a sampled text's imported curves name the text by its column.
    const int importOwner = static_cast<int>(set_.sampled.size());
    std::vector<CComplex*> importValues;
    if (sampled) {
        if (const int status =
                PrepareExpressionImports(run_, text, importOwner, false, code->imports, &where))
            return status;
        std::vector<const std::vector<CImportTable>*> earlier;
        for (const std::unique_ptr<CMeasureSet::CCode>& before : set_.sampled)
            earlier.push_back(&before->imports);
        const CImportScanRun scan = ImportScanRunOf(doc_, run_);
        if (const int status = FillImportTables(doc_, run_, code->imports, earlier, scan, &where))
            return status;
        // These are addresses inside code->imports, and the compiled code reads the values through
        // them. The vector must not grow or be reassigned afterwards; EvalImportTables updates the
        // values in place.
        for (CImportTable& table : code->imports)
            importValues.push_back(&table.value);
    }
    // Defines are replaced in a separate copy. The text before that replacement is what
    // CheckFinalText reads and what the code keeps for messages.
    std::string substituted = text;
    if (const int failed = run_.SubstituteDefines(text.c_str(), 0x12, substituted)) {
        WaitDialog(&run_, 0, "E", failed);
        return kStatusAlreadyReported;
    }
    const int kind = run_.AnalysisKindNow();
    // The shift is made just for kinds 0 to 30; any other value, such as a negative one for no
    // analysis, gets its own flag instead.
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    const bool curveRuns = kind == kAnalysisTransient || kind == kAnalysisAc || kind == kAnalysisDc;
    // A branch reference (V(OUT)@1) reads the stored curve of its case, as a final text does.
    const bool final = sampled && curveRuns && (CallsPerformanceFunction(text) || text.find('@') != std::string::npos);
    if (final)
        if (const int status = CheckFinalText(text, record))
            return status;
    // The table points into the set's vectors, so these must have their full size before the first
    // compile. Later code overwrites the elements of nameValues but does not resize it.
    CExprNameTable names{static_cast<int32_t>(set_.namePointers.size()), set_.namePointers.data(),
                         set_.nameKinds.data(), set_.nameValues.data()};
    int status;
    {
        // The expression object lives only for this block. What outlasts it is the code in the
        // header, which is why errors are read from the header afterwards.
        CExpr expr(&run_);
        expr.SetExpression(0, run_.circuitDocument, substituted.c_str(), code->header.get(), analysisBit | 0x40,
                           0x840);
        expr.document = &doc_;
        // Nodes and parts are those of the statement's circuit level (a subcircuit's own).
        expr.level = record.origin.level;
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        // Not for final texts: those read stored curves at the end of the branch and record no
        // operands while it runs.
        expr.fourierRows = sampled && !final && (kind == kAnalysisTransient || IsAcTypeKind(kind)) ? 1 : 0;
        // A text computed once its branch is complete may read a whole curve that no row holds
        // yet: the rows' preparation binds it (ResolveLateCurves).
        expr.lateWaveforms = (!sampled || final) && curveRuns ? 1 : 0;
        // The values a final text reads at each point become references to the stored curves of
        // their texts in the case being computed.
        expr.branchMode = final ? 1 : 0;
        if (where.kind != 0)
            expr.partContext = &where;
        expr.SetNameTable(names.count ? &names : nullptr);
        if (!importValues.empty()) {
            expr.ownerRow = importOwner;
            expr.importValues = importValues.data();
            expr.importValueCount = static_cast<int32_t>(importValues.size());
        }
        status = expr.setuprpn();
    }
    code->header->perfDocument = &doc_;
    // An error text counts as a failure even when the status is zero, and once shown it must not
    // be reported again by the callers.
    if (code->header->errorText && *code->header->errorText) {
        MessagePrintf(&run_, 0, "%s", code->header->errorText);
        status = kStatusAlreadyReported;
    }
    if (status == kStatusOk && final) {
        // The text and its place are kept because messages about this code come later:
        // ComputeFinalSample names the text, and MeasureCurveCodes passes the place on.
        code->final = true;
        code->text = text;
        code->where = where;
        return CheckFinalSample(*code, record);
    }
    if (status == kStatusOk) {
        // Fourier functions need the operands of the whole branch, so the code gets a store that
        // SampleMeasures fills point by point and ResampleMeasures reduces to values.
        if (sampled && HoldsFourierFunction(*code->header)) {
            code->fourier = std::make_shared<CFourierOperands>();
            code->text = text;
            code->where = where;
        }
        return kStatusOk;
    }
    // A failed text leaves no code behind. Running out of memory keeps its own status, while the
    // other failures come back as already reported.
    code.reset();
    return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
}

int CPreparation::RefuseFinalValue(const CMeasureRecord& record, const std::string& value)
{
    CMessageSource source = MessageSourceOf(record.origin);
    WaitDialog(&run_, 0, "dWtF", nullptr, &source, record.statement.c_str(),
               "%%EThe .Measure '%s' reads '%s' at every point beside a performance function; only the run's "
               "curves, numbers, the time and arithmetic can stand beside one.",
               record.name.c_str(), value.c_str());
    return kStatusAlreadyReported;
}

// Looks up every identifier of the text in the expression symbol table and refuses the functions
// whose use bits mark them as depending on earlier points. Names that the table does not hold,
// such as those of nodes, are passed over here and judged by CheckFinalSample in the compiled
// code.
int CPreparation::CheckFinalText(const std::string& text, const CMeasureRecord& record)
{
    for (size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i])) && text[i] != '_') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string name = text.substr(i, end - i);
        i = end;
        // Running functions, the stateful integrals and the energies (running sums of a power).
        const int index = FindExprSymbol(name.c_str());
        const ExprSymbol* row = index >= 0 ? &ExprSymbolTable[index] : nullptr;
        // Imported curves are looked up again at every stored point.
        if (!row || row->kindFlags == 0x2000000)
            continue;
        const auto useLow = static_cast<uint32_t>(row->useBits);
        const auto useHigh = static_cast<uint32_t>(row->useBits >> 32);
        if ((useLow & (0x80000 | 0x200000 | 0x10000)) || (useHigh & 0x40))
            return RefuseFinalValue(record, UpperCopy(name));
    }
    return kStatusOk;
}

// Walks the compiled code and its nested codes for a value that cannot be had again at a stored
// point. Accepted are branch references, the sweep variable, imported values and whatever
// KeptInReplay allows.
int CPreparation::CheckFinalSample(const CMeasureSet::CCode& code, const CMeasureRecord& record)
{
    const double* independent = run_.GetIndependentVariable(nullptr);
    // The lambda receives itself as its second argument, because a lambda held in an auto variable
    // cannot name itself to recurse. It returns the first refused node, or null when all pass.
    const auto refused = [&](const CRPNHeader& header, auto& self) -> const CRPNNode* {
        for (const CRPNNode* node = header.code.head; node; node = node->next) {
            const bool curve = node->opcode == kOpBranch || node->opcode == kOpBranchAbs;
            // The sweep variable and the imported values have no opcode of their own here; they
            // are recognised by the address that the node reads.
            const bool sweep = node->opcode == kOpVarRef && node->operand.address == independent;
            const bool imported =
                std::any_of(code.imports.begin(), code.imports.end(), [node](const CImportTable& table) {
                    return node->operand.address == static_cast<const void*>(&table.value);
                });
            if (!curve && !sweep && !imported && !KeptInReplay(run_, *node))
                return node;
        }
        for (const auto& nested : header.nested)
            if (nested)
                if (const CRPNNode* node = self(*nested, self))
                    return node;
        return nullptr;
    };
    const CRPNNode* node = refused(*code.header, refused);
    if (!node)
        return kStatusOk;
    return RefuseFinalValue(record, node->text && *node->text ? node->text : "?");
}

// Compiles a text that gets a column of samples. Measure names are refused because their values
// exist only when the branch ends, after the points have been sampled.
int CPreparation::Sampled(const std::string& text, const CMeasureRecord& record, int& index)
{
    if (NamesMeasure(text)) {
        CMessageSource source = MessageSourceOf(record.origin);
        WaitDialog(&run_, 0, "dWtF", nullptr, &source, record.statement.c_str(),
                   "%%EThe .Measure '%s' reads another measure in an expression it samples at every point; only "
                   "PARAM, FROM, TO, VAL, TD, AT, the counts and a WHEN right side can name measures.",
                   record.name.c_str());
        return kStatusAlreadyReported;
    }
    std::unique_ptr<CMeasureSet::CCode> code;
    if (const int status = Compile(text, record, code, true))
        return status;
    // The column is the position the code is about to take in sampled. Compile used the same
    // number as owner of the imported curves, so nothing may be appended between the two.
    index = static_cast<int>(set_.sampled.size());
    code->column = index;
    // Pointer subtraction gives the record's index, so the argument must be a reference into
    // set_.records and not a copy.
    code->record = static_cast<int>(&record - set_.records.data());
    set_.sampled.push_back(std::move(code));
    return kStatusOk;
}

// Compiles the texts each class of measure needs, and stops at the first failure. The records no
// longer grow at this stage, so references to them stay valid.
int CPreparation::CompileAll()
{
    for (size_t r = 0; r < set_.records.size(); ++r) {
        const CMeasureRecord& record = set_.records[r];
        CMeasureSet::CRecordCodes& codes = *set_.codes[r];
        // An omitted text leaves the pointer null, which the computation later takes as not given.
        auto value = [&](const std::string& text, std::unique_ptr<CMeasureSet::CCode>& code) {
            return text.empty() ? kStatusOk : Compile(text, record, code);
        };
        // LAST is a keyword rather than an expression: it sets the flag and leaves the code null.
        auto count = [&](const std::string& text, std::unique_ptr<CMeasureSet::CCode>& code, bool& last) {
            last = SameText(text, "LAST");
            return last ? kStatusOk : value(text, code);
        };
        int status = kStatusOk;
        switch (record.measureClass) {
        case kMeasureClassSingle:
            // Such a PARAM is evaluated once when the branch ends. Other PARAM texts are sampled
            // like the rest, and the value at the first point is used.
            if (record.subKind == kMeasParam &&
                (NamesMeasure(record.expression) || CallsPerformanceFunction(record.expression)))
                status = value(record.expression, codes.paramAtEnd);
            else
                status = Sampled(record.expression, record, codes.expression);
            if (!status)
                status = value(record.fromText, codes.from);
            if (!status)
                status = value(record.toText, codes.to);
            break;
        case kMeasureClassTrigTarg:
            for (int s = 0; s < 2 && !status; ++s) {
                if (!record.given[s])
                    continue;
                // An AT side is a fixed abscissa, so it needs neither a trigger curve nor a level,
                // delay or count.
                if (record.edge[s] == kEdgeAt) {
                    status = value(record.at[s], codes.at[s]);
                    continue;
                }
                status = Sampled(record.trigger[s], record, codes.trigger[s]);
                if (!status)
                    status = value(record.val[s], codes.val[s]);
                if (!status)
                    status = value(record.td[s], codes.td[s]);
                if (!status)
                    status = count(record.count[s], codes.count[s], codes.countLast[s]);
            }
            break;
        case kMeasureClassFindWhen:
            if (!record.find.empty())
                status = Sampled(record.find, record, codes.find);
            if (!status && !record.derivative.empty())
                status = Sampled(record.derivative, record, codes.derivative);
            // With AT the abscissa is given, so there is no condition to compile and the WHEN
            // texts are not looked at.
            if (record.edgeKind == kEdgeAt) {
                if (!status)
                    status = value(record.atText, codes.atText);
                break;
            }
            if (!status)
                status = Sampled(record.whenLeft, record, codes.whenLeft);
            if (!status) {
                // A right side that reads a measure is constant over the branch and is evaluated
                // once at its end; any other one may vary from point to point and is sampled.
                if (NamesMeasure(record.whenRight))
                    status = value(record.whenRight, codes.whenRight);
                else
                    status = Sampled(record.whenRight, record, codes.whenRightSampled);
            }
            if (!status)
                status = value(record.tdText, codes.tdText);
            if (!status)
                status = count(record.edgeCount, codes.edgeCount, codes.edgeCountLast);
            break;
        default:
            break;
        }
        if (status)
            return status;
    }
    return kStatusOk;
}

// The steps depend on each other: blocks must be known before calls are resolved, all records must
// exist before names are assigned, and the name table must be complete before anything is
// compiled.
int CPreparation::Run()
{
    // A block index that is still set means that the last block was opened but not closed; its
    // first line is what the message names.
    if (run_.measureBlockIndex >= 0 && static_cast<size_t>(run_.measureBlockIndex) < run_.measureBlocks.size()) {
        const CKeptStatement& open = run_.measureBlocks[static_cast<size_t>(run_.measureBlockIndex)].front();
        return Report(open.origin, open.text, kMsgMeasureBlockUnclosed);
    }
    for (const std::vector<CKeptStatement>& lines : run_.measureBlocks) {
        if (lines.empty())
            continue;
        CMeasureBlockDef block;
        if (const int status = ParseMeasureBlockLine(&run_, lines.front().text, lines.front().origin, block))
            return status;
        // Blocks of one name in different scopes (subcircuit instances, the circuit, the global
        // level) are different blocks.
        block.key = BlockKey(block.name, block.origin.level);
        for (const CMeasureBlockDef& other : set_.blocks)
            if (SameText(other.key, block.key))
                return Report(block.origin, block.text, kMsgDefineNameInUse, ".BEGIN_MEASURE");
        for (size_t i = 1; i < lines.size(); ++i)
            block.statements.emplace_back(lines[i].text, lines[i].origin);
        set_.blocks.push_back(std::move(block));
    }
    for (const CKeptStatement& statement : run_.measureStatements)
        if (const int status = AddStatement(statement.text, statement.origin, 0, -1))
            return status;
    // The block calls of the printed rows get their instances now, with the statements' own.
    for (const std::string& text : rowTexts_)
        if (const int status = InstantiateRowCalls(text))
            return status;
    // Names and block calls in every text; instances add records as they are met.
    for (size_t r = 0; r < set_.records.size(); ++r) {
        set_.codes.push_back(std::make_unique<CMeasureSet::CRecordCodes>());
        // The texts are copied out, processed and written back. Pointers into a record would
        // dangle when an instantiation moves the vector, so Texts is called a second time
        // afterwards.
        std::vector<std::string> texts;
        for (const std::string* text : set_.records[r].Texts())
            texts.push_back(*text);
        for (std::string& text : texts)
            if (!SameText(text, "LAST"))   // the count keyword, never a measure of that name
                if (const int status = Canonicalize(static_cast<int>(r), text))
                    return status;
        std::vector<const std::string*> slots = set_.records[r].Texts();
        for (size_t k = 0; k < slots.size(); ++k)
            *const_cast<std::string*>(slots[k]) = texts[k];
    }
    // The name table: one name per record (an instance's records carry their instance number).
    for (size_t r = 0; r < set_.records.size(); ++r) {
        const CMeasureRecord& record = set_.records[r];
        std::string name = UpperCopy(record.name);
        // The measure tr of instance 2 becomes TR__2, which keeps the same statement in different
        // instances of a block apart.
        if (record.instance)
            name += "__" + std::to_string(record.instance);
        internalNames_.push_back(name);
    }
    set_.nameTexts = internalNames_;
    // The pointers lead into the strings of nameTexts, so they are taken after the list is
    // complete; adding to it later would leave them dangling.
    for (std::string& name : set_.nameTexts)
        set_.namePointers.push_back(name.data());
    set_.nameKinds.assign(set_.nameTexts.size(), static_cast<int32_t>(kArgAnalog));
    set_.nameValues.assign(set_.nameTexts.size(), 0.0);
    // Cycles are reported here, before any text is compiled. The order itself is used when a
    // branch is finished.
    if (const int status = Order())
        return status;
    return CompileAll();
}

// A real value keeps its sign and a complex one gives its absolute value: -3 with no imaginary
// part stays -3, while 3 + 4i gives 5.
double Magnitude(const CComplex& value)
{
    return value.im == 0.0 ? value.re : std::hypot(value.re, value.im);
}

// The computation of the measures of one branch.
class CBranchComputation {
public:
    CBranchComputation(CThread& run, CMeasureSet& set) : run_(run), set_(set) {}

    // The value and status of record r.
    int Compute(int r, double& value);

private:
    int Evaluate(CMeasureSet::CCode* code, const CMeasureRecord& record, double& value)
    {
        // An omitted text yields 0 and success, so callers can evaluate optional values such as
        // VAL or TD without testing for them first.
        value = 0.0;
        if (!code)
            return kStatusOk;
        CComplex result;
        // Performance functions read stored curves, whose case number may differ from the branch
        // number of the measures, so curveBranch is used for them when it is given.
        code->header->caseIndex =
            code->header->perfCallCount > 0 && set_.curveBranch >= 0 ? set_.curveBranch : set_.branch;
        code->header->pointIndex = static_cast<int32_t>(set_.x.empty() ? 0 : set_.x.size() - 1);
        const int status = code->header->gettotal(&run_.mathErrorContext, &result, nullptr);
        if (status != kStatusOk) {
            CMessageSource source = MessageSourceOf(record.origin);
            std::string text = code->header->errorText ? code->header->errorText : "";
            // A function that found nothing on its curve left only its reason ("Not found"): the
            // message is an error of the measure, never a silent "Error" in its section.
            if (status == kStatusTextStoredAside && (text.empty() || text[0] != '%'))
                text = "%E" + record.name + ": " + (text.empty() ? "No Value" : text);
            WaitDialog(&run_, 0, "dWtF", nullptr, &source, record.statement.c_str(), "%s", text.c_str());
            return kStatusAlreadyReported;
        }
        value = Magnitude(result);
        return kStatusOk;
    }
    int Count(CMeasureSet::CCode* code, bool last, const CMeasureRecord& record, int& count)
    {
        if (last) {
            count = kEdgeCountLast;
            return kStatusOk;
        }
        // Without a count text the first crossing is meant. A computed count is cut to an integer,
        // so 2.7 means the second.
        double value = 1.0;
        if (code)
            if (const int status = Evaluate(code, record, value))
                return status;
        count = static_cast<int>(value);
        return kStatusOk;
    }
    const std::vector<double>& Column(int index) const { return set_.samples[static_cast<size_t>(index)]; }
    int Search(const std::vector<double>& y, CCrossingSearch& search, double& value);

    CThread& run_;
    CMeasureSet& set_;
};

// The abscissa is treated as logarithmic for analyses of the AC type. The outcome's value is
// handed over even when its status is not zero, so callers have to look at the status.
int CBranchComputation::Search(const std::vector<double>& y, CCrossingSearch& search, double& value)
{
    search.logX = IsAcTypeKind(run_.AnalysisKindNow());
    const CCrossingOutcome outcome = SearchCrossing(set_.x, y, search);
    value = outcome.value;
    return outcome.status;
}

// Computes one record from the sampled columns. The records it names must have been computed
// already, since their values are read from the name table. A returned status other than zero
// means that value does not count.
int CBranchComputation::Compute(int r, double& value)
{
    const CMeasureRecord& record = set_.records[static_cast<size_t>(r)];
    CMeasureSet::CRecordCodes& codes = *set_.codes[static_cast<size_t>(r)];
    value = 0.0;
    // Without a point there is no first or last abscissa, and the front and back calls below would
    // have nothing to read.
    if (set_.x.empty())
        return kMsgMeasureNoValue;
    int status = kStatusOk;
    switch (record.measureClass) {
    case kMeasureClassSingle: {
        if (record.subKind == kMeasParam) {
            if (codes.paramAtEnd)
                return Evaluate(codes.paramAtEnd.get(), record, value);
            // The expression's value at the branch's first point.
            value = Column(codes.expression).front();
            return kStatusOk;
        }
        // The window starts as the whole branch, and FROM and TO replace its ends. The direction
        // comes from the first and last abscissas, so a sweep that runs downwards is described as
        // such.
        CMeasureWindow window;
        window.ascending = set_.x.back() >= set_.x.front();
        window.fromGiven = codes.from != nullptr;
        window.toGiven = codes.to != nullptr;
        window.from = set_.x.front();
        window.to = set_.x.back();
        if (codes.from && (status = Evaluate(codes.from.get(), record, window.from)))
            return status;
        if (codes.to && (status = Evaluate(codes.to.get(), record, window.to)))
            return status;
        value = WindowMeasure(record.subKind, set_.x, Column(codes.expression), window);
        return kStatusOk;
    }
    case kMeasureClassTrigTarg: {
        // A side that is not given keeps the end of the branch: the first point for the trigger,
        // the last for the target.
        double sideX[2] = {set_.x.front(), set_.x.back()};
        for (int s = 0; s < 2; ++s) {
            if (!record.given[s])
                continue;
            if (record.edge[s] == kEdgeAt) {
                if ((status = Evaluate(codes.at[s].get(), record, sideX[s])))
                    return status;
                continue;
            }
            CCrossingSearch search;
            // Rise and fall are each switched off by the opposite edge alone, so any other edge
            // kind searches both directions.
            search.rise = record.edge[s] != kEdgeFall;
            search.fall = record.edge[s] != kEdgeRise;
            if ((status = Evaluate(codes.val[s].get(), record, search.constantTarget)))
                return status;
            search.delayGiven = codes.td[s] != nullptr;
            if ((status = Evaluate(codes.td[s].get(), record, search.delay)))
                return status;
            if ((status = Count(codes.count[s].get(), codes.countLast[s], record, search.count)))
                return status;
            if ((status = Search(Column(codes.trigger[s]), search, sideX[s])))
                return status;
        }
        // Crossings at 2 and 5 give 3; a target that is crossed before the trigger gives a
        // negative value.
        value = sideX[1] - sideX[0];
        return kStatusOk;
    }
    case kMeasureClassFindWhen: {
        CCrossingSearch search;
        // FIND takes precedence over the derivative. With neither of them the search keeps its
        // default kind of result.
        if (codes.find >= 0) {
            search.result = CCrossingSearch::kFindValue;
            search.found = &Column(codes.find);
        } else if (codes.derivative >= 0) {
            search.result = CCrossingSearch::kDerivativeValue;
            search.found = &Column(codes.derivative);
        }
        if (record.edgeKind == kEdgeAt) {
            search.atGiven = true;
            if ((status = Evaluate(codes.atText.get(), record, search.atX)))
                return status;
            // Without a FIND or derivative column the abscissas themselves serve as the curve.
            return Search(search.found ? *search.found : set_.x, search, value);
        }
        search.rise = record.edgeKind != kEdgeFall;
        search.fall = record.edgeKind != kEdgeRise;
        std::vector<double> target;
        if (codes.whenRight) {
            if ((status = Evaluate(codes.whenRight.get(), record, search.constantTarget)))
                return status;
        } else {
            const std::vector<double>& right = Column(codes.whenRightSampled);
            // A right side that is equal at all points is passed as a plain number; otherwise its
            // column is passed by pointer and must stay unchanged during the search.
            const bool varies = std::any_of(right.begin(), right.end(), [&](double v) { return v != right.front(); });
            if (varies)
                search.target = &right;
            else
                search.constantTarget = right.front();
        }
        search.delayGiven = codes.tdText != nullptr;
        if ((status = Evaluate(codes.tdText.get(), record, search.delay)))
            return status;
        if ((status = Count(codes.edgeCount.get(), codes.edgeCountLast, record, search.count)))
            return status;
        return Search(Column(codes.whenLeft), search, value);
    }
    default:
        return kStatusOk;
    }
}

} // namespace

// A block instance is represented by its main record, and its helper records stay out of the
// listing. Statements outside blocks are always shown.
bool ShownMeasure(const CMeasureRecord& record, int index)
{
    return record.instance == 0 || record.mainRecord == index;
}

// Returns -1 for an entry or branch without a result, otherwise the stored status with 0 for
// success. The value is written for a failed measure too, and a null pointer asks for the status
// alone.
int MeasureEntryValue(const CANDoc& document, int entry, int branch, double* value)
{
    if (entry < 0 || branch < 0 || static_cast<size_t>(entry) >= document.measureResults.size())
        return -1;
    const CMeasureResult& result = document.measureResults[static_cast<size_t>(entry)];
    if (static_cast<size_t>(branch) >= result.values.size())
        return -1;
    if (value)
        *value = result.values[static_cast<size_t>(branch)];
    return static_cast<size_t>(branch) < result.errorCodes.size() ? result.errorCodes[static_cast<size_t>(branch)] : 0;
}

// Builds the measure set for a run and puts it into the document as the last step, so after a
// failure the document holds no set. Results of earlier cases are kept unless the analysis is a
// fresh one.
int PrepareMeasures(CG2DDoc& doc, CThread& run, bool freshAnalysis)
{
    if (freshAnalysis)
        doc.measureResults.clear();
    doc.measureSet.reset();
    // Warnings are prepared before the test for measures, because a run can have them without a
    // single .MEASURE statement.
    if (const int status = PrepareWarnings(doc, run, freshAnalysis))
        return status;
    if (run.measureStatements.empty() && run.measureBlocks.empty())
        return kStatusOk;
    auto set = std::make_shared<CMeasureSet>();
    CPreparation preparation(doc, run, *set, PrintedRowTexts(doc, run));
    if (const int status = preparation.Run())
        return status;
    // Blocks without a call yet stay: a printed row's call of the wrong size is reported by name.
    if (set->records.empty() && set->blocks.empty())
        return kStatusOk;
    // The document's results: one entry per record, kept across the runs of the analysis. A later
    // case of the same run measures what the first one did: a different set of measures (a call
    // whose arguments a stepped value changes) would lose the cases measured so far.
    if (!freshAnalysis && !doc.measureResults.empty())
        if (const int status = CheckSameMeasures(doc, run, *set))
            return status;
    // A changed number of records discards all stored results. With the same number the values of
    // earlier cases stay, and only the names are refreshed.
    if (doc.measureResults.size() != set->records.size())
        doc.measureResults.assign(set->records.size(), {});
    for (size_t r = 0; r < set->records.size(); ++r)
        doc.measureResults[r].name = set->records[r].DisplayText();
    // One empty column per sampled text; SampleMeasures and CommitMeasureSample rely on the two
    // lists having equal length.
    set->samples.assign(set->sampled.size(), {});
    doc.measureSet = std::move(set);
    return kStatusOk;
}

// Empties everything the previous branch left: points, sample columns and recorded Fourier
// operands. A negative branch number is taken as 0.
void BeginMeasureBranch(CG2DDoc& doc, int branch)
{
    if (!doc.measureSet)
        return;
    CMeasureSet& set = *doc.measureSet;
    set.branch = std::max(branch, 0);
    set.branchOpen = true;
    set.pendingValid = false;
    set.x.clear();
    for (std::vector<double>& column : set.samples)
        column.clear();
    for (const std::unique_ptr<CMeasureSet::CCode>& code : set.sampled)
        if (code->fourier)
            code->fourier->Clear();
}

// Throws away the points taken so far and leaves the same branch open for new ones, which is what
// beginning it again does.
void DropMeasureBranch(CG2DDoc& doc)
{
    if (doc.measureSet && doc.measureSet->branchOpen)
        BeginMeasureBranch(doc, doc.measureSet->branch);
}

// Evaluates the sampled texts at x and stages the values. With commit they are kept at once;
// otherwise CommitMeasureSample has to follow when the point is accepted, and a new call before
// that replaces the staged point.
int SampleMeasures(CG2DDoc& doc, CThread& run, double x, bool commit)
{
    if (const int status = TestWarnings(doc, run, x, commit))
        return status;
    if (!doc.measureSet || !doc.measureSet->branchOpen)
        return kStatusOk;
    CMeasureSet& set = *doc.measureSet;
    set.pending.resize(set.sampled.size());
    // Stays false until all texts have been evaluated, so a point on which one of them fails can
    // never be committed in part.
    set.pendingValid = false;
    for (size_t i = 0; i < set.sampled.size(); ++i) {
        if (set.sampled[i]->final) {
            // The zero is a placeholder that keeps this column as long as the others;
            // ComputeFinalSample overwrites it.
            set.pending[i] = 0.0;   // computed from the stored curves when the branch ends
            continue;
        }
        // The compiled code reads imported values from fixed addresses, so they have to be brought
        // to x before it is evaluated.
        EvalImportTables(set.sampled[i]->imports, x);
        CRPNHeader& code = *set.sampled[i]->header;
        code.caseIndex = set.branch;
        // The number of points already kept is also the zero-based index of the point being
        // staged.
        code.pointIndex = static_cast<int32_t>(set.x.size());
        CComplex result;
        const std::shared_ptr<CFourierOperands>& fourier = set.sampled[i]->fourier;
        // An AC point is kept once it is accepted (CommitMeasureSample).
        const bool pending = fourier && IsAcTypeKind(run.AnalysisKindNow());
        set.sampled[i]->recordPending = pending;
        const int status = pending   ? fourier->RecordPending(run, code, result)
                           : fourier ? fourier->Record(run, code, result)
                                     : code.gettotal(&run.mathErrorContext, &result, nullptr);
        if (status != kStatusOk) {
            if (status == kStatusTextStoredAside && code.errorText)
                MessagePrintf(&run, 0, "%s", code.errorText);
            // Closing the branch makes later samples and FinishMeasureBranch pass the measures by,
            // so the error is shown once and no results are computed from an incomplete branch.
            set.branchOpen = false;
            return kStatusAlreadyReported;
        }
        set.pending[i] = Magnitude(result);
    }
    set.pendingX = x;
    set.pendingValid = true;
    if (commit)
        CommitMeasureSample(doc);
    return kStatusOk;
}

// Collects the codes that read whole curves, each with the place its messages name. The pointers
// belong to doc.measureSet and are valid for as long as that set is.
std::vector<CMeasureCurveCode> MeasureCurveCodes(CG2DDoc& doc)
{
    std::vector<CMeasureCurveCode> found;
    if (!doc.measureSet)
        return found;
    const CMeasureSet& set = *doc.measureSet;
    for (size_t r = 0; r < set.codes.size() && r < set.records.size(); ++r) {
        const CMeasureSet::CRecordCodes& codes = *set.codes[r];
        const CMessageSource where = MessageSourceOf(set.records[r].origin);
        auto add = [&](const std::unique_ptr<CMeasureSet::CCode>& code) {
            if (code && code->header && code->header->perfCallCount > 0)
                found.push_back({code->header.get(), where});
        };
        add(codes.paramAtEnd);
        add(codes.from);
        add(codes.to);
        add(codes.whenRight);
        add(codes.tdText);
        add(codes.atText);
        add(codes.edgeCount);
        for (int s = 0; s < 2; ++s) {
            add(codes.val[s]);
            add(codes.td[s]);
            add(codes.at[s]);
            add(codes.count[s]);
        }
    }
    // Final texts are added without looking at their call count, since a text with a branch
    // reference such as V(OUT)@1 reads stored curves without calling a performance function.
    for (const std::unique_ptr<CMeasureSet::CCode>& code : set.sampled)
        if (code->final)
            found.push_back({code->header.get(), code->where});
    return found;
}

bool MeasuresReadCurves(CG2DDoc& doc)
{
    return !MeasureCurveCodes(doc).empty();
}

bool MeasuresHoldFourier(const CG2DDoc& doc)
{
    if (!doc.measureSet)
        return false;
    const auto& sampled = doc.measureSet->sampled;
    return std::any_of(sampled.begin(), sampled.end(),
                       [](const std::unique_ptr<CMeasureSet::CCode>& code) { return code->fourier != nullptr; });
}

// Puts all sampled texts onto the abscissas of the Fourier grid, so that every column again has
// one value per point. The document must have a measure set. It belongs between the last sample
// and FinishMeasureBranch, while the branch is still open.
int ResampleMeasures(CG2DDoc& doc, CThread& run, CFourierRowGrid& grid)
{
    CMeasureSet& set = *doc.measureSet;
    if (!set.branchOpen)
        return kStatusOk;
    // The new columns are built aside because the old abscissas and samples are needed until the
    // last text has been converted.
    std::vector<std::vector<double>> values(set.sampled.size());
    for (size_t i = 0; i < set.sampled.size(); ++i) {
        CMeasureSet::CCode& code = *set.sampled[i];
        if (code.fourier) {
            if (const int status = ReduceFourierExpression(run, grid, *code.header, *code.fourier, code.text,
                                                           code.where, values[i])) {
                set.branchOpen = false;
                return status;
            }
            continue;
        }
        // Another sampled text: its samples at the grid's times (an AC run's: frequencies).
        const std::vector<double>& column = set.samples[i];
        values[i].resize(static_cast<size_t>(grid.n));
        size_t k = 0;
        for (int l = 0; l < grid.n && !set.x.empty(); ++l) {
            const double t = grid.Abscissas()[static_cast<size_t>(l)];
            // k moves forward only, which relies on rising grid abscissas. With samples at 0, 1
            // and 3 and t = 2, it stops at 1, and the value lies halfway between the second and
            // third sample.
            while (k + 2 < set.x.size() && set.x[k + 1] < t)
                ++k;
            // With a single sample k1 equals k, and the comparison below then takes that sample
            // directly.
            const size_t k1 = std::min(k + 1, set.x.size() - 1);
            // Outside the samples their first or last value.
            const double at = std::clamp(t, std::min(set.x.front(), set.x.back()), std::max(set.x.front(), set.x.back()));
            // Two samples at the same abscissa give the first one's value instead of dividing by a
            // zero interval.
            values[i][static_cast<size_t>(l)] =
                set.x[k1] == set.x[k] ? column[k] : LinearInterpolate(column[k], column[k1], at, set.x[k], set.x[k1]);
        }
    }
    set.x = grid.Abscissas();
    for (size_t i = 0; i < set.sampled.size(); ++i)
        set.samples[i] = std::move(values[i]);
    return kStatusOk;
}

// Keeps the staged point. It does nothing for the measures when no point is staged, so a second
// call in a row adds no duplicate.
void CommitMeasureSample(CG2DDoc& doc)
{
    CommitWarningHits(doc);
    if (!doc.measureSet || !doc.measureSet->pendingValid)
        return;
    CMeasureSet& set = *doc.measureSet;
    for (const std::unique_ptr<CMeasureSet::CCode>& code : set.sampled)
        if (code->fourier && code->recordPending) {
            code->fourier->Accept(set.pendingX);
            code->recordPending = false;
        }
    // The abscissa and all columns get their value together, which keeps the rule that
    // samples[i][k] belongs to x[k].
    set.x.push_back(set.pendingX);
    for (size_t i = 0; i < set.samples.size(); ++i)
        set.samples[i].push_back(set.pending[i]);
    set.pendingValid = false;
}

namespace {

// The stored points of the case that a final text's curves hold: the first curve it reads at each
// point, else the first curve of its performance functions. False when it reads none.
bool FinalTextPoints(CG2DDoc& doc, const CRPNHeader& code, int branch, CRowCurve& points)
{
    // The first pass looks for branch references and the second for the curves of performance
    // functions, so a curve read at each point wins wherever it stands in the code.
    for (const bool perPoint : {true, false})
        for (const CRPNNode* node = code.code.head; node; node = node->next) {
            int row = -1;
            if (perPoint && (node->opcode == kOpBranch || node->opcode == kOpBranchAbs) && node->operand.index >= 0)
                row = node->operand.index + 1 + doc.branchRowBase;
            else if (!perPoint && node->opcode == kOpWaveIndex && node->operand.index >= 0 &&
                     node->next && node->next->opcode != kOpBranch && node->next->opcode != kOpBranchAbs)
                row = node->operand.index / 2;
            if (row >= 0 && doc.GetRowCurve(row, branch, points) && !points.Empty())
                return true;
        }
    return false;
}

// The case number of a branch reference of the code that reads a case run after the one measured
// (its curve is not stored yet); 0 when every reference reads a case run already.
int LaterCaseRead(const CG2DDoc& doc, const CThread& run, const CRPNHeader& code, int branch)
{
    // The stride is raised to at least 1, since 0 would map every case number to the same branch.
    const int stride = std::max(doc.branchCaseStride, 1);
    for (const CRPNNode* node = code.code.head; node; node = node->next) {
        if ((node->opcode != kOpBranch && node->opcode != kOpBranchAbs) || !node->prev ||
            node->prev->opcode != kOpWaveIndex || node->prev->operand.index < 1)
            continue;
        const int n = node->prev->operand.index;
        // Case numbers start at 1 and branches at 0. With a stride of 4, case 3 starts at branch
        // 8, counted from the group's first case for a relative reference and from 0 for an
        // absolute one.
        const int wanted = (n - 1) * stride + (node->opcode == kOpBranch ? run.branchGroupFirstCase : 0);
        if (wanted > branch)
            return n;
    }
    for (const auto& nested : code.nested)
        if (nested)
            if (const int n = LaterCaseRead(doc, run, *nested, branch))
                return n;
    return 0;
}

// The values of a final text at the measures' points: the text at every stored point of the case
// (the case's curves at that point, the performance functions over the whole curves), put onto
// the measures' abscissas. 0, or 15055 after the message.
int ComputeFinalSample(CG2DDoc& doc, CThread& run, CMeasureSet& set, CMeasureSet::CCode& code, int branch)
{
    CRPNHeader& header = *code.header;
    // The measures of a case are computed when it ends: a later case has no curve to read yet.
    if (const int later = LaterCaseRead(doc, run, header, branch)) {
        const CMeasureRecord& record = set.records[static_cast<size_t>(code.record)];
        CMessageSource source = MessageSourceOf(record.origin);
        WaitDialog(&run, 0, "dWtF", nullptr, &source, record.statement.c_str(),
                   "%%EThe .Measure '%s' reads case %d, which runs after the case it measures.", record.name.c_str(),
                   later);
        return kStatusAlreadyReported;
    }
    std::vector<double>& column = set.samples[static_cast<size_t>(code.column)];
    const bool transient = run.AnalysisKindNow() == kAnalysisTransient;
    // The code reads the sweep value from the run itself, so the variable is set to each stored
    // abscissa in turn and gets its former value back after the loop, also when a point fails.
    double* independent = transient ? &run.time : run.GetIndependentVariable(nullptr);
    const double kept = independent ? *independent : 0.0;
    std::vector<double> xs;
    std::vector<double> ys;
    CRowCurve points;
    const bool stored = FinalTextPoints(doc, header, branch, points);
    // A text that reads no stored curve is evaluated once, at the branch's first abscissa, and
    // that value then holds for all points.
    const int first = stored ? points.first : 0;
    const int last = stored ? points.last : 0;
    // One computation per call of the branch while the calls' arguments stay the same.
    header.perfCacheState = 1;
    int status = kStatusOk;
    for (int i = first; i <= last; ++i) {
        const double x = stored ? *doc.GetValue(&run, points.xColumn, i) : (set.x.empty() ? 0.0 : set.x.front());
        if (independent)
            *independent = x;
        EvalImportTables(code.imports, x);
        header.caseIndex = branch;
        header.pointIndex = i;
        CComplex result;
        status = header.gettotal(&run.mathErrorContext, &result, nullptr);
        if (status != kStatusOk)
            break;
        xs.push_back(x);
        ys.push_back(Magnitude(result));
    }
    header.perfCacheState = 0;
    if (independent)
        *independent = kept;
    if (status != kStatusOk) {
        const CMeasureRecord& record = set.records[static_cast<size_t>(code.record)];
        std::string text = header.errorText ? header.errorText : "";
        if (status == kStatusTextStoredAside && (text.empty() || text[0] != '%'))
            text = "%E" + record.name + ": " + (text.empty() ? "No Value" : text);
        else if (text.empty())
            text = "%E" + record.name + ": " + code.text + ": No Value";
        CMessageSource source = MessageSourceOf(record.origin);
        WaitDialog(&run, 0, "dWtF", nullptr, &source, record.statement.c_str(), "%s", text.c_str());
        return kStatusAlreadyReported;
    }
    // The measures' points are the stored ones; where they are not, the values between.
    column.resize(set.x.size());
    size_t k = 0;
    for (size_t j = 0; j < set.x.size(); ++j) {
        // A single value is spread over the whole column, and the interpolation below can count on
        // at least two points.
        if (ys.size() == 1 || xs.empty()) {
            column[j] = ys.empty() ? 0.0 : ys.front();
            continue;
        }
        const double x = set.x[j];
        // When the stored points and the measures' points agree, the value is copied as it is,
        // without rounding from an interpolation.
        if (j < xs.size() && xs[j] == x && xs.size() == set.x.size()) {
            column[j] = ys[j];
            continue;
        }
        // The direction decides how the interval is searched, so downward sweeps work too. For
        // stored abscissas 0 and 2 with values 1 and 5, a point at 1 gets 3.
        const bool rising = xs.back() >= xs.front();
        while (k + 2 < xs.size() && (rising ? xs[k + 1] < x : xs[k + 1] > x))
            ++k;
        column[j] = xs[k + 1] == xs[k] ? ys[k] : LinearInterpolate(ys[k], ys[k + 1], x, xs[k], xs[k + 1]);
    }
    return kStatusOk;
}

} // namespace

// Ends the open branch: computes the final texts, then the records in dependency order, stores
// value and status for each, and writes the report section. curveBranch is the case number of the
// stored curves; a negative one means that the branch's own number applies.
void FinishMeasureBranch(CG2DDoc& doc, CThread& run, int curveBranch)
{
    if (!doc.measureSet || !doc.measureSet->branchOpen)
        return;
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kInputOutput);
    CMeasureSet& set = *doc.measureSet;
    // Closed at the start, so a second call for the same branch returns at once.
    set.branchOpen = false;
    set.curveBranch = curveBranch;
    const auto branch = static_cast<size_t>(set.branch);
    // Clears the values of the previous branch, so no text can pick up a measure from there.
    std::fill(set.nameValues.begin(), set.nameValues.end(), 0.0);
    // The curves the performance functions read have grown since any earlier result.
    ClearPerformanceCache();
    // The texts sampled at every point that call performance functions, now that the curves are
    // stored (a failed one fails its measure).
    std::set<int> failedRecords;
    const int storedBranch = curveBranch >= 0 ? curveBranch : set.branch;
    // This has to come before the records are computed, because it replaces the zero placeholders
    // in the columns they read. A failure is noted per record, and the other measures go on.
    for (const std::unique_ptr<CMeasureSet::CCode>& code : set.sampled)
        if (code->final && ComputeFinalSample(doc, run, set, *code, storedBranch) != kStatusOk)
            failedRecords.insert(code->record);
    ClearPerformanceCache();
    CBranchComputation computation(run, set);
    // In this order the value of each named measure is already in nameValues when a text reads it.
    for (const int r : set.order) {
        const CMeasureRecord& record = set.records[static_cast<size_t>(r)];
        double value = 0.0;
        int status = failedRecords.count(r) ? kStatusAlreadyReported : computation.Compute(r, value);
        // These two statuses arrive without a message, so it is shown here unless the record is
        // quiet. A quiet record still keeps its error status, and texts that name it read 0.
        if (status == kMsgMeasureNoValue || status == kStatusFpZeroDivide) {
            if (!record.quiet) {
                CMessageSource source = MessageSourceOf(record.origin);
                WaitDialog(&run, 0, "dWtE", nullptr, &source, record.statement.c_str(), status);
            }
            value = 0.0;
        }
        set.nameValues[static_cast<size_t>(r)] = value;
        CMeasureResult& result = doc.measureResults[static_cast<size_t>(r)];
        // Results are indexed by branch. Growing the lists fills any skipped branches with value 0
        // and status 0.
        if (result.values.size() <= branch) {
            result.values.resize(branch + 1, 0.0);
            result.errorCodes.resize(branch + 1, 0);
        }
        result.values[branch] = value;
        result.errorCodes[branch] = status;
    }
    // The "Measurement Values" section of the case.
    if (set.records.empty() || !doc.numericOutput.includeNumericOutput || !doc.numericOutput.includeMeasurementValues ||
        doc.optimizerMode)
        return;
    if (!run.reportStream)
        doc.OpenNumericOutput(&run, false);
    CTextFile* stream = run.reportStream;
    if (!stream)
        return;
    const uint32_t started = TickCount();
    CNumFormat format;
    format.Set(doc.numericOutput.otherValuesFormat.c_str());
    const char delimiter = doc.numericOutput.delimiter ? doc.numericOutput.delimiter : ' ';
    stream->Write("Measurement Values\n==================\n");
    stream->Printf("%s\n", ".Measure");
    for (size_t r = 0; r < set.records.size(); ++r) {
        const CMeasureRecord& record = set.records[r];
        if (!ShownMeasure(record, static_cast<int>(r)))
            continue;
        const CMeasureResult& result = doc.measureResults[r];
        // The word stays for any status other than zero, and a number replaces it for a measure
        // that succeeded.
        char number[64] = "Error";
        if (result.errorCodes[branch] == 0)
            format.Format(number, sizeof number, result.values[branch], 0, 0);
        std::string shown = number;
        // Leading blanks from the number format are removed so that the value follows the
        // delimiter directly. A text of blanks alone is kept as it is.
        const size_t first = shown.find_first_not_of(' ');
        shown = first == std::string::npos ? shown : shown.substr(first);
        stream->Printf("%s%c%s\n", record.DisplayText().c_str(), delimiter, shown.c_str());
    }
    stream->Write("\n");
    run.reportTime += static_cast<int32_t>(TickCount() - started);
}

// Adds a breakpoint at each FROM, TO and AT time that can be computed before the case runs. Times
// of zero or less need none.
int CG2DDoc::AddCaseBreakpoints(CThread& run)
{
    if (!measureSet)
        return kStatusOk;
    CMeasureSet& set = *measureSet;
    std::vector<CMeasureSet::CCode*> times;
    for (const std::unique_ptr<CMeasureSet::CRecordCodes>& codes : set.codes) {
        for (CMeasureSet::CCode* code : {codes->from.get(), codes->to.get(), codes->at[0].get(), codes->at[1].get(),
                                         codes->atText.get()})
            if (code && !code->namesMeasure)
                times.push_back(code);
    }
    for (CMeasureSet::CCode* code : times) {
        CComplex result;
        if (code->header->gettotal(&run.mathErrorContext, &result, nullptr) != kStatusOk)
            continue;   // the branch's computation reports it
        if (result.re > 0.0)
            if (const int status = AddBreakpointAtTime(run, result.re, 0, 0, kBreakpointAnalog))
                return status;
    }
    return kStatusOk;
}

// A negative argCount accepts any number of arguments. The block of the caller's own scope is
// tried first and the global one after it, also when the first exists but does not take that many:
// with a two-parameter local block and a three-parameter global one, a call with three arguments
// gets the global one.
int CMeasureSet::FindBlock(const std::string& key, const std::string& name, int argCount) const
{
    auto fits = [&](const CMeasureBlockDef& block) {
        return argCount < 0 ||
               (argCount >= block.required && argCount <= static_cast<int>(block.parameters.size()));
    };
    for (size_t b = 0; b < blocks.size(); ++b)
        if (SameText(blocks[b].key, key)) {
            if (fits(blocks[b]))
                return static_cast<int>(b);
            break;
        }
    const std::string global = std::string(kGlobalScope) + ".";
    for (size_t b = 0; b < blocks.size(); ++b) {
        const CMeasureBlockDef& block = blocks[b];
        // A global key is the scope prefix followed by the block's name, so both parts are
        // compared, and the length test makes sure that a name is left after the prefix.
        if (block.origin.level == 0 && block.key.size() > global.size() &&
            SameText(block.key.substr(0, global.size()), global) && SameText(block.key.substr(global.size()), name))
            return fits(block) ? static_cast<int>(b) : -1;
    }
    return -1;
}

// Falls back to a block that has the right name but another parameter count, so the caller can
// report the count instead of an unknown name. The result is -1 only when no block of that name
// can be reached.
int CMeasureSet::FindCalledBlock(const std::string& key, const std::string& name, int argCount) const
{
    const int fitting = FindBlock(key, name, argCount);
    return fitting >= 0 ? fitting : FindBlock(key, name);
}
