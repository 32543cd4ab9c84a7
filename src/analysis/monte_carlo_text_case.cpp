#include "analysis/monte_carlo_text_case.h"

#include "analysis/monte_carlo_case_files.h"
#include "analysis/monte_carlo_case_lines.h"
#include "analysis/optimizer_setup.h"
#include "analysis/optimizer_write_back.h"
#include "analysis/text_statements.h"
#include "models/model_types.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>
#include <strings.h>
#include <utility>

namespace mc_case {

namespace {

// The line end of a text: CR LF when it holds one (or is empty), else LF.
const char* LineEndOf(const std::string& text)
{
    return text.find("\r\n") != std::string::npos || text.empty() ? "\r\n" : "\n";
}

// The words of a statement (blanks, tabs and line breaks between them, a continuation's '+' aside),
// each with its offset in the statement.
std::vector<std::pair<size_t, std::string>> StatementWords(const std::string& statement)
{
    std::vector<std::pair<size_t, std::string>> words;
    size_t at = 0;
    while (at < statement.size()) {
        while (at < statement.size() && std::isspace(static_cast<unsigned char>(statement[at])))
            ++at;
        if (at < statement.size() && statement[at] == '+' && at > 0 && statement[at - 1] == '\n')
            ++at;
        const size_t from = at;
        while (at < statement.size() && !std::isspace(static_cast<unsigned char>(statement[at])))
            ++at;
        if (at > from)
            words.emplace_back(from, statement.substr(from, at - from));
    }
    return words;
}

// A statement with its continuation lines joined into one line: each line break, with the blanks
// and the '+' that follow it, becomes a blank.
std::string JoinedStatement(const std::string& statement)
{
    std::string joined;
    for (size_t i = 0; i < statement.size();) {
        // The statement's own line end (a CR before its LF) stays.
        if ((statement[i] != '\r' && statement[i] != '\n') || i + 1 == statement.size()) {
            joined += statement[i++];
            continue;
        }
        while (i < statement.size() && std::isspace(static_cast<unsigned char>(statement[i])))
            ++i;
        if (i < statement.size() && statement[i] == '+')
            ++i;
        joined += ' ';
    }
    return joined;
}

} // namespace

class CTextCase {
public:
    CTextCase(std::string text, std::string header, std::string caseLine)
        : text_(std::move(text)), header_(std::move(header)), caseLine_(std::move(caseLine))
    {
    }

    const std::string& Text() const { return text_; }

    // The opening of the case: the .MC statements go.
    void Begin()
    {
        static const std::regex mc("\\s*\\.mc(\\s|$)", std::regex::icase);
        EraseStatements(mc);
    }

    // A "component for:" line (as the schematic's case circuit reads it): the part's line gets the
    // value; a source's values are written into its value text once the case is read. A part the
    // text does not have is passed over. 0, or the status after the message of a damaged line.
    int Component(const std::string& line)
    {
        COptParam row;
        if (const int status = ParseCaseValueLine(header_, line, row))
            return status;
        if (!HoldsName(listedParts_, row.name))
            listedParts_.push_back(row.name);
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(row.name[0])));
        if (letter == 'V' || letter == 'I') {
            auto at = std::find_if(sources_.begin(), sources_.end(), [&row](const CSourceValues& entry) {
                return strcasecmp(entry.name.c_str(), row.name.c_str()) == 0;
            });
            if (at == sources_.end())
                at = sources_.insert(sources_.end(), CSourceValues{row.name, {}});
            at->values.push_back(row.optimizedText);
        } else if (!WritePartLineValue(text_, row.name, row.optimizedText, true)) {
            return kStatusOk;
        }
        AddNoteLine(row.name + "=" + row.optimizedText);
        return kStatusOk;
    }

    void ModelParts(const std::string& line) { modelParts_ = CaseModelParts(line); }

    // A .MODEL line: the model with the case's values under a name of its own (the first "%s_%d"
    // no .MODEL statement of the text holds), named by the lines of the parts of the "model for:"
    // line before it that name the model; its statement goes before .END and into the note. 0, or
    // the status after the message of a line that names no model or an unknown type.
    int Model(const std::string& line)
    {
        CCaseModel model;
        const std::vector<std::string> parts = std::move(modelParts_);
        modelParts_.clear();
        if (!SplitModelStatement(line, model) || FindModelType(model.type.c_str()) < 0) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseModelLine, header_.c_str(), line.c_str());
            return kStatusAlreadyReported;
        }
        std::string name;
        for (int number = 1;; ++number) {
            name = model.name + "_" + std::to_string(number);
            size_t begin = 0, end = 0;
            if (!FindStatement(text_, ModelStatementOf(name), begin, end))
                break;
        }
        bool first = true;
        for (const std::string& part : parts) {
            if (!RenamePartModel(part, model.name, name))
                continue;
            if (!first)
                continue;
            first = false;
            const std::string statement = ".MODEL " + name + " " + (model.parent.empty() ? "" : "AKO:" + model.parent + " ") +
                                          model.type + " " + model.parameters;
            InsertBeforeEnd(statement);
            AddNoteLine(statement);
        }
        if (!first && !HoldsName(replacedModels_, model.name))
            replacedModels_.push_back(model.name);
        return kStatusOk;
    }

    // A .DEFINE line: the symbol's .DEFINE statement becomes the case's line; a symbol the text does
    // not define so gets the line before .END. The line goes into the note. 0, or the status after
    // the message of a line that names no symbol.
    int Define(const std::string& line)
    {
        const std::string symbol = CaseDefineSymbol(line);
        if (symbol.empty()) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseDefineLine, header_.c_str(), line.c_str());
            return kStatusAlreadyReported;
        }
        listedSymbols_.push_back(symbol);
        size_t begin = 0, end = 0;
        if (FindStatement(text_, DefineStatementOf(symbol), begin, end)) {
            if (end > begin && text_[end - 1] == '\r')
                --end;
            text_.replace(begin, end - begin, line);
        } else {
            InsertBeforeEnd(line);
        }
        AddNoteLine(line);
        return kStatusOk;
    }

    // The case comes from a stepped run: the lines of its header box ("R2=1K", "Case=3") give the
    // values of the stepping case it ran.
    void SetStepping(const std::vector<std::string>& box)
    {
        stepped_ = true;
        stepTexts_.clear();
        for (const std::string& line : box)
            if (const size_t equal = line.find('='); equal != std::string::npos && equal > 0)
                stepTexts_.emplace_back(TrimmedCopy(line.substr(0, equal)), TrimmedCopy(line.substr(equal + 1)));
    }

    // The case's source values written into the value texts of their lines, the replaced models'
    // statements that nothing names any more taken out, the stepping pinned, the note written.
    // 0, or the status after the message of a source whose value text does not hold the values the
    // case lists, or of a stepped quantity the case's header gives no value.
    int Finish()
    {
        for (const CSourceValues& entry : sources_)
            if (const int status = WriteSourceValues(entry))
                return status;
        RemoveReplacedModels();
        if (stepped_)
            if (const int status = PinStepping())
                return status;
        const char* end = LineEndOf(text_);
        std::string block = std::string(";****") + end + ";**** Monte Carlo generated file" + end + ";**** " + header_ +
                            end + ";**** " + caseLine_;
        for (const std::string& line : noteValues_)
            block += std::string(end) + ";**** " + line;
        InsertBeforeEnd(block);
        return kStatusOk;
    }

private:
    struct CSourceValues {
        std::string name;
        std::vector<std::string> values;
    };

    void AddNoteLine(const std::string& line)
    {
        if (++noteLines_ <= kNoteValueLines)
            noteValues_.push_back(line);
        else if (noteLines_ == kNoteValueLines + 1)
            noteValues_.push_back("...");
    }

    // The statement of the element line of the part (its name first); whether the text has one.
    bool FindPartLine(const std::string& part, size_t& begin, size_t& end) const
    {
        return FindStatement(text_, std::regex("\\s*" + Literal(part) + "(\\s|$)", std::regex::icase), begin, end);
    }

    // The line holds the statement before the text's .END statement (at the end of a text without
    // one), in the text's line ends.
    void InsertBeforeEnd(const std::string& line)
    {
        const char* end = LineEndOf(text_);
        static const std::regex dotEnd("\\s*\\.end\\s*$", std::regex::icase);
        size_t at = std::string::npos;
        ForEachTextStatement(text_, [&](size_t first, size_t last) {
            if (std::regex_match(text_.begin() + static_cast<std::ptrdiff_t>(first),
                                 text_.begin() + static_cast<std::ptrdiff_t>(last), dotEnd)) {
                at = first;
                return true;
            }
            return false;
        });
        if (at != std::string::npos) {
            text_.insert(at, line + end);
            return;
        }
        if (!text_.empty() && text_.back() != '\n')
            text_ += end;
        text_ += line + end;
    }

    // Every statement that begins with what head matches taken out, with its line break.
    void EraseStatements(const std::regex& head)
    {
        size_t begin = 0, end = 0;
        while (FindStatement(text_, head, begin, end))
            text_.erase(begin, std::min(end + 1, text_.size()) - begin);
    }

    // The part's line names the new model where it named the old one (its last word that names
    // it: the nodes come first). Whether the text has such a line.
    bool RenamePartModel(const std::string& part, const std::string& old, const std::string& name)
    {
        size_t begin = 0, end = 0;
        if (!FindPartLine(part, begin, end))
            return false;
        const std::vector<std::pair<size_t, std::string>> words = StatementWords(text_.substr(begin, end - begin));
        for (size_t i = words.size(); i-- > 1;)
            if (strcasecmp(words[i].second.c_str(), old.c_str()) == 0) {
                text_.replace(begin + words[i].first, words[i].second.size(), name);
                return true;
            }
        return false;
    }

    int WriteSourceValues(const CSourceValues& entry)
    {
        size_t begin = 0, end = 0;
        if (!FindPartLine(entry.name, begin, end))
            return kStatusOk;
        // A statement of continuation lines becomes one line, so that no '+' that opens a line is
        // taken for a value of the source.
        const std::string statement = JoinedStatement(text_.substr(begin, end - begin));
        const std::vector<std::pair<size_t, std::string>> words = StatementWords(statement);
        // The value text follows the name and the two nodes.
        const size_t from = words.size() > 3 ? words[3].first : statement.size();
        std::string value = statement.substr(from);
        const std::string shown = TrimmedCopy(value);
        const size_t held = WriteCaseSourceValues(value, entry.values);
        if (held != entry.values.size()) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseSourceValues, header_.c_str(),
                       static_cast<int>(entry.values.size()), entry.name.c_str(), shown.c_str(), static_cast<int>(held));
            return kStatusAlreadyReported;
        }
        text_.replace(begin, end - begin, statement.substr(0, from) + value);
        return kStatusOk;
    }

    // The .MODEL statements of the models the case replaced that no other statement names any more
    // taken out.
    void RemoveReplacedModels()
    {
        for (const std::string& model : replacedModels_) {
            const std::regex own = ModelStatementOf(model);
            const std::regex word("(^|[^A-Za-z0-9_$])" + Literal(model) + "([^A-Za-z0-9_$]|$)", std::regex::icase);
            const bool named = ForEachTextStatement(text_, [&](size_t first, size_t last) {
                const std::string statement = TrimmedCopy(text_.substr(first, last - first));
                return !statement.empty() && statement[0] != '*' && statement[0] != ';' &&
                       !std::regex_search(statement, own, std::regex_constants::match_continuous) &&
                       std::regex_search(statement, word);
            });
            if (!named)
                EraseStatements(own);
        }
    }

    // The .STEP statements pinned to the case's stepping case: the statement of a quantity whose
    // value the case lists (which holds the stepped value with its deviation) goes; every other one
    // steps through the one value the header gives it ("LIST 1K"). 0, or the status after the
    // message of a quantity the header gives no value (the text's stepping changed since its run).
    int PinStepping()
    {
        static const std::regex step("\\s*\\.step\\s", std::regex::icase);
        std::vector<std::pair<size_t, size_t>> statements;
        ForEachTextStatement(text_, [&](size_t first, size_t last) {
            if (std::regex_search(text_.begin() + static_cast<std::ptrdiff_t>(first),
                                  text_.begin() + static_cast<std::ptrdiff_t>(last), step,
                                  std::regex_constants::match_continuous))
                statements.emplace_back(first, last);
            return false;
        });
        // From the last, so that the offsets of the earlier ones hold.
        for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
            const auto [first, last] = *it;
            std::string statement = text_.substr(first, last - first);
            std::string kept;   // the kept-comment attribute of a part's value: ";$OXE Resistance"
            if (const size_t marker = statement.find(";$OXE"); marker != std::string::npos) {
                kept = " " + TrimmedCopy(statement.substr(marker));
                statement.resize(marker);
            }
            const std::vector<std::pair<size_t, std::string>> words = StatementWords(statement);
            size_t at = 1;
            const auto word = [&](size_t i) { return i < words.size() ? UpperCopy(words[i].second) : std::string(); };
            if (word(at) == "LIN" || word(at) == "DEC" || word(at) == "OCT")
                ++at;
            std::string label;
            bool listed = false;
            size_t quantityEnd = at;   // the index of the first word after the stepped quantity
            const std::string what = word(at);
            // A parameter in parentheses, attached to its word or standing apart: "Q1(BF)", "RM (R)".
            const auto parameterOf = [&](size_t& i, std::string& name) {
                std::string parameter;
                if (const size_t open = name.find('('); open != std::string::npos) {
                    parameter = name.substr(open + 1);
                    name.resize(open);
                } else if (word(i).rfind('(', 0) == 0) {
                    parameter = word(i++).substr(1);
                }
                if (!parameter.empty() && parameter.back() == ')')
                    parameter.pop_back();
                else if (!parameter.empty() && word(i) == ")")
                    ++i;
                else if (!parameter.empty() && word(i).rfind(')', 0) == 0)
                    ++i;
                return TrimmedCopy(parameter);
            };
            if (what == "PARAM") {
                label = words.size() > at + 1 ? words[at + 1].second : "";
                listed = HoldsName(listedSymbols_, label);
                quantityEnd = at + 2;
            } else if (what == "TEMP") {
                label = "Temperature";
                quantityEnd = at + 1;
            } else if (!what.empty() && FindModelType(what.c_str()) >= 0) {
                size_t i = at + 2;
                std::string model = words.size() > at + 1 ? words[at + 1].second : "";
                const std::string parameter = parameterOf(i, model);
                label = model + "." + parameter;
                listed = HoldsName(replacedModels_, model);
                quantityEnd = i;
            } else {
                size_t i = at + 1;
                std::string name = words.size() > at ? words[at].second : "";
                std::string parameter = parameterOf(i, name);
                if (parameter.empty() && !kept.empty())
                    parameter = TrimmedCopy(kept.substr(6));
                const bool value = IsValueParameter(parameter);
                label = value ? name : name + "." + parameter;
                listed = value ? HoldsName(listedParts_, name) : PartNamesCaseModel(name);
                quantityEnd = i;
            }
            if (listed) {
                text_.erase(first, std::min(last + 1, text_.size()) - first);
                continue;
            }
            const auto text = std::find_if(stepTexts_.begin(), stepTexts_.end(), [&label](const auto& pair) {
                return strcasecmp(pair.first.c_str(), label.c_str()) == 0;
            });
            if (text == stepTexts_.end()) {
                WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseStepped, header_.c_str(), label.c_str());
                return kStatusAlreadyReported;
            }
            const size_t cut = quantityEnd < words.size() ? words[quantityEnd].first : statement.size();
            std::string pinned = TrimmedCopy(statement.substr(0, cut)) + " LIST " + text->second + kept;
            text_.replace(first, last - first, pinned);
        }
        return kStatusOk;
    }

    // Whether the part's line names a model the case made ("DM_1" of a replaced "DM").
    bool PartNamesCaseModel(const std::string& part) const
    {
        size_t begin = 0, end = 0;
        if (!FindPartLine(part, begin, end))
            return false;
        for (const auto& [offset, word] : StatementWords(text_.substr(begin, end - begin)))
            for (const std::string& model : replacedModels_)
                if (strncasecmp(word.c_str(), (model + "_").c_str(), model.size() + 1) == 0)
                    return true;
        return false;
    }

    static std::string UpperCopy(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    std::string text_;
    std::string header_;
    std::string caseLine_;
    std::vector<std::string> noteValues_;
    int noteLines_ = 0;
    std::vector<CSourceValues> sources_;
    std::vector<std::string> modelParts_;      // of the last "model for:" line
    std::vector<std::string> replacedModels_;  // the models the case gave parts copies of
    std::vector<std::string> listedParts_;     // the parts the case lists values of
    std::vector<std::string> listedSymbols_;   // the symbols it lists
    bool stepped_ = false;
    std::vector<std::pair<std::string, std::string>> stepTexts_;
};

CTextCaseCircuit::CTextCaseCircuit(std::string text, std::string header, std::string caseLine)
    : case_(std::make_unique<CTextCase>(std::move(text), std::move(header), std::move(caseLine)))
{
}

CTextCaseCircuit::~CTextCaseCircuit() = default;

const std::string& CTextCaseCircuit::Text() const { return case_->Text(); }
void CTextCaseCircuit::Begin() { case_->Begin(); }
int CTextCaseCircuit::Component(const std::string& line) { return case_->Component(line); }
void CTextCaseCircuit::ModelParts(const std::string& line) { case_->ModelParts(line); }
int CTextCaseCircuit::Model(const std::string& line) { return case_->Model(line); }
int CTextCaseCircuit::Define(const std::string& line) { return case_->Define(line); }
void CTextCaseCircuit::SetStepping(const std::vector<std::string>& box) { case_->SetStepping(box); }
int CTextCaseCircuit::Finish() { return case_->Finish(); }

} // namespace mc_case
