// .MEASURE results read by name in printed rows: a row may name a measure (t50*2) or call a measure
// block (risetime(V(OUT), 0.2)). Such a row is known only when its case is complete, so it is
// computed as the rows of performance functions are, from the stored curves once the measures of
// the case are computed; each case reads its own results.
//
// The block calls of the rows get their instances while the measures are prepared (before the rows
// compile), so that the compiler's lookup only finds what exists: the record of a statement's own
// name, or the main record of the instance with the call's arguments.
#include "plots/g2d_measure_rows.h"

#include "expr/measure_name_lookup.h"
#include "netlist/define_messages.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

// The compiler's messages of a call written wrong.
constexpr int kMsgExpectingParenAfter = 10417;   // "Expecting '(' to follow '%s' in '%.200s'."
constexpr int kMsgMissingCloseParen = 10406;     // "Missing ').' in '%.200s'."

bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// An argument as calls compare it: upper case, without blanks, braces read as round brackets.
std::string CallForm(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        out += c == '{' ? '(' : c == '}' ? ')' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The record of a statement named so (outside every block instance), or -1.
int StatementRecord(const CMeasureSet& set, const std::string& name)
{
    for (size_t r = 0; r < set.records.size(); ++r)
        if (set.records[r].instance == 0 && SameText(set.records[r].name, name))
            return static_cast<int>(r);
    return -1;
}

// The measure entry a printed row's name reads.
int FindRowMeasure(CMeasureNameQuery& query)
{
    // Only plot rows read measures by name: the measures' own texts had their names bound when they
    // were prepared.
    if (query.ownerRow < 0)
        return -1;
    auto* document = dynamic_cast<CG2DDoc*>(query.document);
    if (!document || !document->measureSet)
        return -1;
    const CMeasureSet& set = *document->measureSet;
    const std::string name = query.name;
    if (const int record = StatementRecord(set, name); record >= 0)
        return record;
    // The rows belong to the circuit's own level, where a block's key is its upper-case name.
    const std::string key = UpperCopy(name);
    if (set.FindBlock(key, name) < 0)
        return -1;
    const std::string text = query.text;
    size_t open = static_cast<size_t>(query.end);
    while (open < text.size() && (text[open] == ' ' || text[open] == '\t'))
        ++open;
    if (open >= text.size() || text[open] != '(') {
        query.messageId = kMsgExpectingParenAfter;
        return -1;
    }
    const size_t close = ClosingParenthesis(text, open);
    if (close == std::string::npos) {
        query.messageId = kMsgMissingCloseParen;
        return -1;
    }
    const std::vector<std::string> given = SplitMeasureArguments(text.substr(open + 1, close - open - 1));
    const int count = static_cast<int>(given.size());
    const int blockIndex = set.FindCalledBlock(key, name, count);
    const CMeasureBlockDef& block = set.blocks[static_cast<size_t>(blockIndex)];
    if (count < block.required || count > static_cast<int>(block.parameters.size())) {
        query.messageId = kMsgMeasureParameterCount;
        return -1;
    }
    std::vector<std::string> arguments;
    for (size_t k = 0; k < block.parameters.size(); ++k)
        arguments.push_back(CallForm(k < given.size() && !given[k].empty() ? given[k] : block.defaults[k]));
    for (const CMeasureSet::CInstance& instance : set.instances) {
        if (instance.block != blockIndex || instance.arguments.size() != arguments.size())
            continue;
        bool same = true;
        for (size_t k = 0; same && k < arguments.size(); ++k)
            same = CallForm(instance.arguments[k]) == arguments[k];
        if (same) {
            query.end = static_cast<int>(close + 1);
            return instance.main;
        }
    }
    // The measures were prepared before the row: a call they do not have would be a measure the
    // run makes while it runs.
    query.messageId = kMsgMeasureChangedInRun;
    return -1;
}

} // namespace

void InstallMeasureNameLookup()
{
    SetMeasureNameLookup(FindRowMeasure);
}

std::vector<std::string> PrintedRowTexts(const CG2DDoc& doc, CThread& run)
{
    std::vector<std::string> texts;
    for (const CLimitRow& row : doc.plotRows) {
        if (!row.Prints())
            continue;
        for (const std::string* text : {&row.xExpression, &row.yExpression}) {
            if (text->empty())
                continue;
            // As the row's compile reads it; a text that does not substitute fails there.
            std::string substituted;
            if (run.SubstituteDefines(text->c_str(), 0x12, substituted) != 0)
                substituted = *text;
            texts.push_back(substituted);
        }
    }
    return texts;
}

int CheckSameMeasures(CG2DDoc& doc, CThread& run, const CMeasureSet& set)
{
    const size_t kept = doc.measureResults.size();
    for (size_t r = 0; r < set.records.size() || r < kept; ++r) {
        if (r < set.records.size() && r < kept && doc.measureResults[r].name == set.records[r].DisplayText())
            continue;
        if (set.records.empty()) {
            WaitDialog(&run, 0, "E", kMsgMeasureChangedInRun);
            return kStatusAlreadyReported;
        }
        const CMeasureRecord& record = set.records[std::min(r, set.records.size() - 1)];
        CMessageSource source = MessageSourceOf(record.origin);
        WaitDialog(&run, 0, "dWtE", nullptr, &source, record.statement.c_str(), kMsgMeasureChangedInRun);
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

bool HasMeasures(const CG2DDoc& doc)
{
    return doc.measureSet && !doc.measureSet->records.empty();
}

bool TextNamesMeasure(const CG2DDoc& doc, const std::string& text)
{
    if (!doc.measureSet)
        return false;
    const CMeasureSet& set = *doc.measureSet;
    for (size_t i = 0; i < text.size();) {
        if (const size_t skipped = SkipQuotedOrNumber(text, i); skipped != i) {
            i = skipped;
            continue;
        }
        const char c = text[i];
        if (!IsMeasureNameChar(c)) {
            ++i;
            continue;
        }
        // A name with its scope (X1.TB names the measure of instance X1).
        size_t end = i;
        while (end < text.size() && (IsMeasureNameChar(text[end]) || text[end] == '.'))
            ++end;
        const std::string word = text.substr(i, end - i);
        i = end;
        if (StatementRecord(set, word) >= 0 || set.FindBlock(UpperCopy(word), word) >= 0)
            return true;
    }
    return false;
}
