// The .WARNING statements of an analysis document as a run tests them.
//
// When a run starts, the statements the netlist kept are read (those of another analysis are left
// out) and their conditions and value expressions are compiled for the run. At every accepted point
// each warning that has not fired yet evaluates its condition; the first point where it is not zero
// (real or imaginary part) is its hit: the value expression is evaluated there and the X of the
// point kept. The hit's line goes to the numeric output's "Warnings" section (when the document
// writes a numeric output), to the error window, and to the batch report of a batch run. An AC or
// DC point fires its hits once it is accepted (CommitWarningHits).
//
// A condition that names parts through a pattern (a part name followed by '@', I(R@)>1m) stands for
// one warning per part of the run whose name begins with the pattern's: the pattern in the
// condition, the message and the value text becomes the part's name.
#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "cirdata/circuit_records.h"
#include "netlist/define_messages.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "results/warning_statement.h"
#include "support/main_frame.h"
#include "support/message_info.h"
#include "support/num_format.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <cmath>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

struct CWarningItem {
    CWarningStatement statement;
    std::unique_ptr<CRPNHeader> condition;
    std::unique_ptr<CRPNHeader> value;
    bool hit = false;
    bool pending = false;     // the condition held at the point not yet accepted
    double valueAtHit = 0.0;
    double xAtHit = 0.0;
};

class CWarningSet {
public:
    std::vector<CWarningItem> items;
    CThread* run = nullptr;
    int analysisKind = -1;
    bool headingWritten = false;
};

namespace {

double Magnitude(const CComplex& value)
{
    return value.im == 0.0 ? value.re : std::hypot(value.re, value.im);
}

// Compiles text for the run, as the plot and measure expressions are; messages name the statement.
// With patterns, a part name followed by '@' is a name pattern (the code keeps it and its
// template).
int CompileWarningText(CG2DDoc& doc, CThread& run, const CWarningStatement& statement, const std::string& text,
                       std::unique_ptr<CRPNHeader>& code, bool patterns = false)
{
    code = std::make_unique<CRPNHeader>();
    std::string substituted = text;
    if (const int failed = run.SubstituteDefines(text.c_str(), 0x12, substituted)) {
        WaitDialog(&run, 0, "E", failed);
        return kStatusAlreadyReported;
    }
    const int kind = run.AnalysisKindNow();
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    CMessageSource where = MessageSourceOf(statement.origin);
    int status;
    {
        CExpr expr(&run);
        expr.SetExpression(0, run.circuitDocument, substituted.c_str(), code.get(), analysisBit | 0x40, 0x840);
        expr.document = &doc;
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        if (patterns)
            expr.globalDesignators = &run;
        if (where.kind != 0)
            expr.partContext = &where;
        status = expr.setuprpn();
    }
    if (code->errorText && *code->errorText) {
        MessagePrintf(&run, 0, "%s", code->errorText);
        status = kStatusAlreadyReported;
    }
    if (status == kStatusOk)
        return kStatusOk;
    code.reset();
    return status == kStatusOutOfMemory ? status : kStatusAlreadyReported;
}

int CompileWarningItem(CG2DDoc& doc, CThread& run, CWarningItem& item)
{
    const CWarningStatement& statement = item.statement;
    if (const int status =
            CompileWarningText(doc, run, statement, statement.condition, item.condition))
        return status;
    if (item.statement.valueText.empty())
        return kStatusOk;
    return CompileWarningText(doc, run, statement, statement.valueText, item.value);
}

// The text with every occurrence of the pattern (in any case) written as the part's name.
std::string WithPartName(const std::string& text, const std::string& pattern,
                         const std::string& name)
{
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        const bool found = text.size() - at >= pattern.size() &&
                           strncasecmp(text.c_str() + at, pattern.c_str(), pattern.size()) == 0;
        if (found) {
            result += name;
            at += pattern.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

// The condition of one part from the pattern's template: "%s" is the name, "%%" a '%'.
std::string FilledTemplate(const std::string& pattern, const std::string& name)
{
    std::string result;
    for (size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        if (pattern[at] == '%' && (next == 's' || next == '%')) {
            result += next == 's' ? name : std::string("%");
            ++at;
        } else {
            result += pattern[at];
        }
    }
    return result;
}

// The statement line of one part's warning, as its messages show it:
// .warning ["title"] "message" condition [, value]
std::string PartStatementLine(const CWarningStatement& statement)
{
    std::string message;
    for (size_t at = 0; at < statement.message.size(); ++at) {
        if (statement.message.compare(at, 2, "\r\n") == 0) {
            message += "\\n";
            ++at;
        } else {
            message += statement.message[at];
        }
    }
    std::string line = ".warning ";
    if (!statement.title.empty())
        line += "\"" + statement.title + "\" ";
    line += "\"" + message + "\" " + statement.condition;
    if (!statement.valueText.empty())
        line += ", " + statement.valueText;
    return line;
}

// A warning whose condition names parts through a pattern becomes one warning per matching part:
// the pattern in its condition, its message and its value text is the part's name. The first part
// takes the statement's place (first); the others come after every statement (further).
int ExpandPartPattern(CG2DDoc& doc, CThread& run, const CWarningItem& item,
                      std::vector<CWarningItem>& first, std::vector<CWarningItem>& further)
{
    const std::string pattern = item.condition->globalDesignator;
    const std::string conditionTemplate = item.condition->designatorTemplate;
    bool firstPart = true;
    for (CCirRecord* part : run.PartsMatchingPattern(pattern.c_str(), 1)) {
        const std::string& name = part->FindAttr(CirAttr(kAttrPart))->value;
        CWarningItem one;
        one.statement = item.statement;
        one.statement.condition = FilledTemplate(conditionTemplate, name);
        one.statement.message = WithPartName(item.statement.message, pattern, name);
        one.statement.valueText = WithPartName(item.statement.valueText, pattern, name);
        one.statement.statement = PartStatementLine(one.statement);
        if (const int status = CompileWarningItem(doc, run, one))
            return status;
        (firstPart ? first : further).push_back(std::move(one));
        firstPart = false;
    }
    return kStatusOk;
}

std::string FormattedNumber(const CNumFormat& format, double value)
{
    char number[64] = "";
    format.Format(number, sizeof number, value, 0, 0);
    std::string shown = number;
    const size_t first = shown.find_first_not_of(' ');
    return first == std::string::npos ? shown : shown.substr(first);
}

} // namespace

int PrepareWarnings(CG2DDoc& doc, CThread& run, bool freshAnalysis)
{
    std::shared_ptr<CWarningSet> earlier = freshAnalysis ? nullptr : doc.warningSet;
    doc.warningSet.reset();
    if (run.warningStatements.empty())
        return kStatusOk;
    auto set = std::make_shared<CWarningSet>();
    set->run = &run;
    set->analysisKind = run.AnalysisKindNow();
    std::vector<CWarningItem> further;   // the parts of patterns after their first
    for (const CKeptStatement& kept : run.warningStatements) {
        CWarningItem item;
        const int read = ParseWarningStatement(&run, kept.text, kept.origin, set->analysisKind, item.statement);
        if (read == 1)
            continue;   // another analysis's
        if (read != kStatusOk)
            return read;
        const CWarningStatement& statement = item.statement;
        if (const int status = CompileWarningText(doc, run, statement, statement.condition,
                                                  item.condition, true))
            return status;
        if (item.condition->globalDesignator && item.condition->designatorTemplate) {
            if (const int status = ExpandPartPattern(doc, run, item, set->items, further))
                return status;
            continue;
        }
        if (!statement.valueText.empty())
            if (const int status =
                    CompileWarningText(doc, run, statement, statement.valueText, item.value))
                return status;
        set->items.push_back(std::move(item));
    }
    for (CWarningItem& item : further)
        set->items.push_back(std::move(item));
    if (set->items.empty())
        return kStatusOk;
    // A later case of the same run keeps what has fired: each warning reports its first point per run.
    if (earlier && earlier->items.size() == set->items.size()) {
        set->headingWritten = earlier->headingWritten;
        for (size_t i = 0; i < set->items.size(); ++i) {
            set->items[i].hit = earlier->items[i].hit;
            set->items[i].valueAtHit = earlier->items[i].valueAtHit;
            set->items[i].xAtHit = earlier->items[i].xAtHit;
        }
    }
    doc.warningSet = std::move(set);
    return kStatusOk;
}

int TestWarnings(CG2DDoc& doc, CThread& run, double x, bool commit)
{
    if (!doc.warningSet)
        return kStatusOk;
    CWarningSet& set = *doc.warningSet;
    for (CWarningItem& item : set.items) {
        item.pending = false;
        if (item.hit)
            continue;
        CComplex result;
        int status = item.condition->gettotal(&run.mathErrorContext, &result, nullptr);
        CRPNHeader* failed = item.condition.get();
        const bool holds = status == kStatusOk && (result.re != 0.0 || result.im != 0.0);
        if (status == kStatusOk && holds && item.value) {
            CComplex value;
            status = item.value->gettotal(&run.mathErrorContext, &value, nullptr);
            failed = item.value.get();
            item.valueAtHit = Magnitude(value);
        }
        if (status != kStatusOk) {
            CMessageSource source = MessageSourceOf(item.statement.origin);
            const char* reason = failed->errorText && *failed->errorText ? failed->errorText : "";
            WaitDialog(&run, 0, "dWtF", nullptr, &source, item.statement.statement.c_str(),
                       "%%EThe .WARNING '%s' cannot be evaluated: %s", item.statement.message.c_str(), reason);
            return kStatusAlreadyReported;
        }
        if (!holds)
            continue;
        item.pending = true;
        item.xAtHit = x;
    }
    if (commit)
        CommitWarningHits(doc);
    return kStatusOk;
}

void CommitWarningHits(CG2DDoc& doc)
{
    if (!doc.warningSet || !doc.warningSet->run)
        return;
    CWarningSet& set = *doc.warningSet;
    CThread& run = *set.run;
    CNumFormat format;
    format.Set(doc.numericOutput.otherValuesFormat.c_str());
    for (CWarningItem& item : set.items) {
        if (!item.pending)
            continue;
        item.pending = false;
        item.hit = true;
        const CWarningStatement& statement = item.statement;
        std::string text = WarningHitText(statement, FormattedNumber(format, item.valueAtHit),
                                          WarningXName(set.analysisKind), FormattedNumber(format, item.xAtHit));
        if (!statement.title.empty() && statement.title != kDefaultWarningTitle)
            text = statement.title + " " + text;
        std::string line;
        for (const char c : text)
            if (c != '\r')
                line += c;
        // The numeric output only when the document writes one; the error window and the batch
        // report always.
        CTextFile* stream = nullptr;
        if (doc.numericOutput.includeNumericOutput && !doc.optimizerMode) {
            if (!run.reportStream)
                doc.OpenNumericOutput(&run, false);
            stream = run.reportStream;
            // A hit before the first table still comes after the report's head.
            if (stream && !doc.mainHeaderWritten && !doc.WriteReportHead(run, *stream, nullptr))
                stream = nullptr;
        }
        CPresenter& presenter = GetPresenter();
        const bool errorWindow = GetMainFrame() != nullptr;
        if (!set.headingWritten) {
            set.headingWritten = true;
            if (stream)
                stream->Write("\nWarnings\n========\n");
            if (errorWindow)
                presenter.AddError(CErrorEntry{"\nWarnings\n========"});
        }
        if (stream)
            stream->Printf("%s\n", line.c_str());
        if (errorWindow)
            presenter.AddError(CErrorEntry{line + "\n"});
        if (IsBatchReportOpen())
            BatchLogMessage(nullptr, WarningCaptionWord(), line.c_str());
    }
}
