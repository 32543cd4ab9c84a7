/*
 * Reads the lines of a Monte Carlo case block and edits circuit text to carry the case's values.
 * The model, value and part-list readers skip their opening keyword by its length without checking
 * it, so a line must start with that keyword, with no blanks before it. The pattern builders make
 * expressions for FindStatement, which anchors them at the start of a statement. Nothing is kept
 * between calls: results go back through return values and reference parameters.
 */
#include "analysis/monte_carlo_case_lines.h"

#include "analysis/monte_carlo_case_files.h"
#include "analysis/text_statements.h"
#include "models/source_waveforms.h"
#include "models/tolerance.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Whether a tolerance value is written as 0 ("0", "0%").
bool IsZeroTolerance(std::string text)
{
    if (!text.empty() && text.back() == '%')
        text.pop_back();
    // Starting at 1 makes an empty text or a lone "%" count as not zero, since the number parser
    // is then not called.
    int error = 1;
    const char* suffix = nullptr;
    const double value = text.empty() ? 1.0 : StrToValue(text.c_str(), &error, &suffix, nullptr);
    return error == 0 && value == 0.0;
}

} // namespace

namespace mc_case {

size_t WriteCaseSourceValues(std::string& text, const std::vector<std::string>& values)
{
    struct CEdit {
        size_t offset;
        size_t length;
        std::string replacement;
    };
    const std::vector<CSourceToken> tokens = SourceTextTokens(text);
    std::vector<CEdit> edits;
    size_t count = 0;
    size_t owner = tokens.size();     // the value token the next tolerance item follows
    size_t counted = tokens.size();   // the value token counted last
    const auto end = [&](size_t i) { return tokens[i].offset + tokens[i].text.size(); };
    for (size_t i = 0; i < tokens.size();) {
        CToleranceItem item;
        if (ParseTolerance(tokens[i].text.c_str(), item) > 0) {
            // A value whose only tolerances are LOT items of 0 is no toleranced value of the run.
            const bool counts = item.kind != kToleranceLot || i + 1 >= tokens.size() || !IsZeroTolerance(tokens[i + 1].text);
            // A value with both LOT and DEV is counted once, because counted remembers its token;
            // an item before any value has no owner and is not counted.
            if (counts && owner < tokens.size() && counted != owner) {
                counted = owner;
                if (count < values.size())
                    edits.push_back({tokens[owner].offset, tokens[owner].text.size(), values[count]});
                ++count;
            }
            // The item with its tolerance value, from the end of the token before it.
            const size_t last = std::min(i + 1, tokens.size() - 1);
            // The cut starts at the end of the previous token, so the separator before LOT goes
            // too; DEV items are stepped over and stay.
            if (item.kind == kToleranceLot && i > 0)
                edits.push_back({end(i - 1), end(last) - end(i - 1), ""});
            i = last + 1;
            continue;
        }
        // A PWL's text, all that follows its keyword, holds no tolerance.
        if (strcasecmp(tokens[i].text.c_str(), "PWL") == 0)
            break;
        owner = i++;
    }
    // Returning before any edit leaves the text as it was, and the caller compares the count with
    // its own to report the mismatch.
    if (count != values.size())
        return count;
    // Working from the highest offset down keeps the remaining offsets valid while replacements
    // change the text's length.
    std::stable_sort(edits.begin(), edits.end(), [](const CEdit& a, const CEdit& b) { return a.offset > b.offset; });
    for (const CEdit& edit : edits)
        text.replace(edit.offset, edit.length, edit.replacement);
    return count;
}


bool IsValueParameter(const std::string& parameter)
{
    for (const char* name : {"VALUE", "DC.VALUE", "RESISTANCE", "CAPACITANCE", "INDUCTANCE"})
        if (strcasecmp(parameter.c_str(), name) == 0)
            return true;
    return parameter.empty();
}

bool HoldsName(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const std::string& held) { return strcasecmp(held.c_str(), name.c_str()) == 0; });
}


// Both bounds are overwritten for each statement visited, so they mean something only when the
// result is true.
bool FindStatement(const std::string& text, const std::regex& head, size_t& begin, size_t& end)
{
    return ForEachTextStatement(text, [&](size_t first, size_t last) {
        begin = first;
        end = last;
        return std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(first),
                                 text.begin() + static_cast<std::ptrdiff_t>(last), head,
                                 std::regex_constants::match_continuous);
    });
}

std::string Literal(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // "$&" stands for the matched character, so "Q$1" becomes "Q\$1" and the "$" no longer means
    // end of text.
    return std::regex_replace(text, special, R"(\$&)");
}

bool SplitModelStatement(const std::string& line, CCaseModel& model)
{
    size_t at = std::strlen(".MODEL");
    const auto blanks = [&]() {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
    };
    // A word also ends at "(", so "D(IS=1E-14)" gives the type "D" and leaves "(IS=1E-14)" for the
    // parameters.
    const auto word = [&]() {
        const size_t from = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != '(')
            ++at;
        return line.substr(from, at - from);
    };
    blanks();
    model.name = word();
    blanks();
    if (strncasecmp(line.c_str() + at, "AKO:", 4) == 0) {
        at += 4;
        model.parent = word();
        blanks();
    }
    model.type = word();
    model.parameters = TrimmedCopy(line.substr(at));
    return !model.name.empty() && !model.type.empty();
}


int ParseCaseValueLine(const std::string& header, const std::string& line, COptParam& row)
{
    const std::string item = TrimmedCopy(line.substr(std::strlen("component for:")));
    const size_t equal = item.find('=');
    if (equal != std::string::npos) {
        row.name = TrimmedCopy(item.substr(0, equal));
        row.currentText = row.optimizedText = TrimmedCopy(item.substr(equal + 1));
    }
    int error = 1;
    const char* suffix = nullptr;
    if (!row.optimizedText.empty())
        (void)StrToValue(row.optimizedText.c_str(), &error, &suffix, nullptr);
    // With no "=" the parser is not called and error stays 1, so the line is refused here. Callers
    // may read the first character of the name after success.
    if (row.name.empty() || error != 0) {
        WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseDamaged, header.c_str(), line.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

std::vector<std::string> CaseModelParts(const std::string& line)
{
    std::vector<std::string> parts;
    std::string names = line.substr(std::strlen("model for:"));
    std::replace(names.begin(), names.end(), '+', ' ');
    size_t at = 0;
    while (at < names.size()) {
        while (at < names.size() && std::isspace(static_cast<unsigned char>(names[at])))
            ++at;
        const size_t from = at;
        while (at < names.size() && !std::isspace(static_cast<unsigned char>(names[at])))
            ++at;
        if (at > from)
            parts.push_back(names.substr(from, at - from));
    }
    return parts;
}

std::string CaseDefineSymbol(const std::string& line)
{
    static const std::regex form("\\s*\\.define\\s+(\\{[^}]*\\}\\s*)?([A-Za-z_$][^\\s(]*)", std::regex::icase);
    std::smatch found;
    // For ".DEFINE RV 1.01E+03" the match ends after "RV" and the value remains; for ".DEFINE RV"
    // nothing remains, so the result is empty.
    if (!std::regex_search(line, found, form, std::regex_constants::match_continuous) ||
        TrimmedCopy(line.substr(static_cast<size_t>(found.length(0)))).empty())
        return "";
    return found[2].str();
}

std::regex DefineStatementOf(const std::string& symbol)
{
    // The blank or end required after the name keeps a search for "RV" from finding "RV2".
    return std::regex("\\s*\\.define\\s+(\\{[^}]*\\}\\s*)?" + Literal(symbol) + "(\\s|$)", std::regex::icase);
}

std::regex ModelStatementOf(const std::string& model)
{
    // A "(" may follow the name directly, but "DM" does not match "DM_1", so a model and its
    // numbered copies stay distinct.
    return std::regex("\\s*\\.model\\s+" + Literal(model) + "(\\s|\\(|$)", std::regex::icase);
}

} // namespace mc_case
