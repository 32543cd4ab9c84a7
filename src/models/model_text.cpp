#include "models/model_text.h"

#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/tolerance.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

constexpr int kTlineLossyFirst = 4;  // "R", "L", "G", "C", "LEN"; the records before are lossless

double RecordDefault(const ModelParamRecord& record, int type)
{
    return ModelTypeTable[type].polarity == 1 ? record.defaultP : record.defaultN;
}

bool SameSlot(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

bool IsGiven(const CModel& model, const ModelParamRecord& record, size_t index)
{
    const int type = model.modelType;
    if (index < model.given.size() && model.given[index])
        return true;
    if (record.kind == kParamText) {
        const std::string defaultText = record.defaultText ? record.defaultText : "";
        return index < model.texts.size() && model.texts[index] != defaultText;
    }
    if (index >= model.values.size())
        return false;
    const double value = model.values[index];
    if (value == NOT_GIVEN)
        return false;
    // Types whose parameters start unset keep -1.0 for a parameter nobody gave.
    if (ModelTypeTable[type].unsetDefaults && value == -1.0)
        return false;
    return !SameSlot(value, RecordDefault(record, type));
}

// Whether the parameter was given: by its given flag where the model keeps flags (the set-up may
// have stored a derived value in the slot of a parameter not given), else as IsGiven tells.
bool GivenByModel(const CModel& model, const ModelParamRecord& record, size_t index)
{
    if (record.kind != kParamText && !model.given.empty())
        return index < model.given.size() && model.given[index];
    return IsGiven(model, record, index);
}

// The fewest significant digits that StrToValue reads back to the same double.
std::string NumberText(double value)
{
    char buffer[64];
    for (int digits = 6; digits <= 17; ++digits) {
        FormatValueToRead(buffer, sizeof buffer, value, digits, 'G', 0);
        int error = 0;
        if (StrToValue(buffer, &error, nullptr, nullptr) == value && !error)
            break;
    }
    return buffer;
}

std::string QuotedText(std::string_view text)
{
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::string ValueText(const CModel& model, const ModelParamRecord& record, size_t index)
{
    if (record.kind == kParamText)
        return QuotedText(index < model.texts.size() ? model.texts[index] : std::string());
    const double slot = index < model.values.size() ? model.values[index] : 0.0;
    if (record.kind == kParamChar) {
        const char c = CharParamValue(slot);
        return QuotedText(c ? std::string_view(&c, 1) : std::string_view());
    }
    return NumberText(slot);
}

} // namespace

std::string ModelParameterText(const CModel& model, size_t index)
{
    const int type = model.modelType;
    if (type < 0 || type >= kModelTypeCount)
        return {};
    const std::span<const ModelParamRecord> records = ModelParams(type);
    if (index >= records.size())
        return {};
    const ModelParamRecord& record = records[index];
    if (record.kind == kParamText)
        return index < model.texts.size() ? model.texts[index] : std::string();
    const double slot = index < model.values.size() ? model.values[index] : NOT_GIVEN;
    if (slot == NOT_GIVEN || (ModelTypeTable[type].unsetDefaults && slot == -1.0))
        return "UNDEFINED";
    if (record.kind == kParamChar) {
        const char c = CharParamValue(slot);
        return c ? std::string(1, c) : std::string();
    }
    return NumberText(slot);
}

namespace {

// ---- Reading ----

struct Pair {
    std::string name;
    std::string value;
    bool quoted = false;
    bool expression = false;   // given in braces or single quotes
    // The LOT and DEV items written after the value: the item and its tolerance value.
    std::vector<std::pair<CToleranceItem, std::string>> tolerances;
    std::string toleranceText;
};

// Whether the whole word is a LOT or DEV item ("LOT", "DEV/2/GAUSS").
bool IsToleranceWord(const std::string& word, CToleranceItem& item)
{
    const int read = ParseTolerance(word.c_str(), item);
    return read > 0 && static_cast<size_t>(read) == word.size() && item.kind != kToleranceNone;
}

class StatementScanner {
public:
    explicit StatementScanner(std::string_view text) : text_(text) {}

    // Skips blanks and line breaks; a '+' that begins a line continues the statement.
    void SkipSpace()
    {
        bool lineStart = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n' || c == '\r') {
                lineStart = true;
            } else if (c == '+' && lineStart) {
                lineStart = false;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                return;
            }
            ++pos_;
        }
    }
    bool AtEnd()
    {
        SkipSpace();
        return pos_ >= text_.size();
    }
    bool Take(char c)
    {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // A word: everything up to a blank, '=', a comma, a parenthesis or a quote.
    std::string_view Word()
    {
        SkipSpace();
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (std::isspace(static_cast<unsigned char>(c)) || c == '=' || c == ',' || c == '(' || c == ')' ||
                c == '"')
                break;
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }
    // Whether the next item is a word followed by '=' (without moving).
    bool NameFollows()
    {
        const size_t saved = pos_;
        const bool named = !Word().empty() && Take('=');
        pos_ = saved;
        return named;
    }
    // An expression after its opening brace, up to the brace that closes it; false when none does.
    bool Braced(std::string& out)
    {
        int depth = 1;
        for (size_t i = pos_; i < text_.size(); ++i) {
            if (text_[i] == '{')
                ++depth;
            else if (text_[i] == '}' && --depth == 0) {
                out.assign(text_.substr(pos_, i - pos_));
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }
    // A quoted text after its opening quote; false when the closing quote is missing.
    bool Quoted(std::string& out, char quote = '"')
    {
        const size_t end = text_.find(quote, pos_);
        if (end == std::string_view::npos)
            return false;
        out.assign(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// A release written with more than one dot (VERSION=3.3.0, as model cards of other simulators give
// it) is its major and minor number, 3.3; error is set for any other text.
double ReleaseNumber(const std::string& text, int* error)
{
    const size_t first = text.find('.');
    const size_t second = first == std::string::npos ? first : text.find('.', first + 1);
    const bool dotted = second != std::string::npos && first > 0 && second > first + 1 && text.back() != '.' &&
                        text.find_first_not_of("0123456789.") == std::string::npos;
    *error = dotted ? 0 : 1;
    return dotted ? std::strtod(text.substr(0, second).c_str(), nullptr) : 0.0;
}

ModelTextResult Fault(ModelTextFault fault, std::string parameter, std::string message)
{
    return {fault, std::move(parameter), std::move(message), {}, {}, {}};
}

} // namespace

std::string WriteModelParameters(const CModel& model, const ModelWriteOptions& options)
{
    const int type = model.modelType;
    if (type < 0 || type >= kModelTypeCount)
        return {};
    const ModelTypeEntry& entry = ModelTypeTable[type];
    const std::span<const ModelParamRecord> records = ModelParams(type);

    std::string text = ".MODEL ";
    text += model.name;
    text += ' ';
    text += entry.keyword ? entry.keyword : "";
    text += " (";

    // Display order is used only once the type's records have been sorted (record k then names the
    // k-th index; an unsorted array holds 0 everywhere).
    if (options.displayOrder)
        PrepareDisplayOrder();
    bool sorted = options.displayOrder && records.size() > 1;
    for (size_t k = 0; sorted && k < records.size(); ++k)
        if (records[k].displayOrder < 0 || static_cast<size_t>(records[k].displayOrder) >= records.size())
            sorted = false;
    if (sorted && records[0].displayOrder == 0 && records[1].displayOrder == 0)
        sorted = false;

    // The transmission line is written in one form: lossy when any lossy record is given.
    bool lossy = false;
    if (type == kModelTline)
        for (size_t i = kTlineLossyFirst; i < records.size(); ++i)
            lossy = lossy || IsGiven(model, records[i], i);

    bool first = true;
    for (size_t k = 0; k < records.size(); ++k) {
        const size_t index = sorted ? static_cast<size_t>(records[k].displayOrder) : k;
        const ModelParamRecord& record = records[index];
        if (type == kModelTline && (index >= kTlineLossyFirst) != lossy)
            continue;
        // A LEVEL that was never set names no level; written, it would not read back.
        if ((record.flags & kParamLevel) && index < model.values.size() && model.values[index] == NOT_GIVEN)
            continue;
        // A parameter whose given state the device code consults stays out while it is not
        // given: its default written as a value would make it given and change the model.
        if ((record.flags & kParamGivenMatters) && !GivenByModel(model, record, index))
            continue;
        if (options.withDefaults && !options.writeAll) {
            const bool noValue = index >= model.values.size() || model.values[index] == NOT_GIVEN;
            if (record.kind != kParamText && noValue)
                continue;
        } else if (!options.writeAll) {
            const bool given = IsGiven(model, record, index);
            const uint32_t needed = given ? kParamOwnDialect : kParamAlwaysWritten;
            if (!(record.flags & needed))
                continue;
            if (!given && record.kind != kParamText && index < model.values.size() &&
                model.values[index] == NOT_GIVEN)
                continue;
        }
        if (!first)
            text += ' ';
        first = false;
        text += record.name;
        text += '=';
        text += ValueText(model, record, index);
        if (const CModel::CParamTolerance* tolerance = model.ParamTolerance(index))
            text += " " + tolerance->text;
    }
    text += ')';
    return text;
}

namespace {

// The items after the type keyword: NAME=value pairs, in parentheses or without them.
ModelTextResult ReadPairs(StatementScanner& scan, std::vector<Pair>& pairs)
{
    const bool parenthesised = scan.Take('(');
    bool closed = false;
    std::vector<std::string> warnings;
    bool readPastClose = false;
    while (!scan.AtEnd()) {
        if (scan.Take(')')) {
            closed = true;
            // Makers' cards close the list and go on with continuation lines: "(BF=20 IS=1E-14)"
            // then "+ VAF=50 BR=2)". Every item is read.
            if (parenthesised && !scan.AtEnd()) {
                if (!readPastClose)
                    warnings.push_back("the items after ')' are read as well.");
                readPastClose = true;
                continue;
            }
            break;
        }
        if (scan.Take(','))
            continue;
        Pair pair;
        const bool named = scan.NameFollows();
        pair.name = std::string(scan.Word());
        if (pair.name.empty())
            return Fault(ModelTextFault::kSyntax, {}, "Missing parameter name.");
        if (!named) {
            // A number standing alone is read past, as other simulators do; any other word is a fault.
            int error = 0;
            StrToValue(pair.name.c_str(), &error, nullptr, nullptr);
            if (error)
                return Fault(ModelTextFault::kSyntax, pair.name, "Missing '=' after " + pair.name + ".");
            warnings.push_back("the number " + pair.name + " names no parameter and is ignored.");
            continue;
        }
        scan.Take('=');
        if (scan.Take('"')) {
            pair.quoted = true;
            if (!scan.Quoted(pair.value))
                return Fault(ModelTextFault::kSyntax, pair.name, "Missing '\"' in the value of " + pair.name + ".");
        } else if (scan.Take('{')) {
            pair.expression = true;
            if (!scan.Braced(pair.value))
                return Fault(ModelTextFault::kSyntax, pair.name, "Missing '}' in the value of " + pair.name + ".");
        } else if (scan.Take('\'')) {
            pair.expression = true;
            if (!scan.Quoted(pair.value, '\''))
                return Fault(ModelTextFault::kSyntax, pair.name, "Missing \"'\" in the value of " + pair.name + ".");
        } else {
            pair.value = std::string(scan.Word());
            if (pair.value.empty())
                return Fault(ModelTextFault::kSyntax, pair.name, "Missing value of " + pair.name + ".");
        }
        // A tolerance belongs to the parameter before it.
        if (CToleranceItem item; !pairs.empty() && !pair.quoted && !pair.expression && IsToleranceWord(pair.name, item)) {
            Pair& owner = pairs.back();
            owner.tolerances.emplace_back(item, pair.value);
            owner.toleranceText += (owner.toleranceText.empty() ? "" : " ") + pair.name + "=" + pair.value;
            continue;
        }
        pairs.push_back(std::move(pair));
    }
    if (parenthesised && !closed)
        return Fault(ModelTextFault::kSyntax, {}, "Missing ')'.");
    if (!parenthesised && closed)
        return Fault(ModelTextFault::kSyntax, {}, "Unexpected ')'.");
    if (!scan.AtEnd())
        return Fault(ModelTextFault::kSyntax, {}, "Unexpected text after ')'.");
    ModelTextResult read;
    read.warnings = std::move(warnings);
    return read;
}

// The number a LEVEL item gives; error is set for a quoted or braced value and for any other text.
double LevelOf(const Pair& pair, int& error)
{
    error = pair.quoted || pair.expression ? 1 : 0;
    return error ? 0.0 : StrToValue(pair.value.c_str(), &error, nullptr, nullptr);
}

// The entry that the LEVEL items select for the keyword's type; type is left as it is without one.
// A type with a single form (no LEVEL parameter) takes LEVEL=1, which names that form, and drops it.
ModelTextResult TypeOfPairs(std::vector<Pair>& pairs, int keywordType, const std::string& keyword, int& type)
{
    const auto isLevel = [](const Pair& pair) { return UpperCopy(pair.name) == "LEVEL"; };
    if (FindModelParameter(keywordType, "LEVEL") < 0) {
        for (const Pair& pair : pairs) {
            int error = 0;
            if (isLevel(pair) && (LevelOf(pair, error) != 1.0 || error))
                return Fault(ModelTextFault::kBadLevel, pair.name,
                             "LEVEL=" + pair.value + " is not a level of model type " + keyword + ".");
        }
        std::erase_if(pairs, isLevel);
        return {};
    }
    for (const Pair& pair : pairs) {
        if (!isLevel(pair))
            continue;
        int error = 0;
        const double level = LevelOf(pair, error);
        if (error || level != std::floor(level) || std::fabs(level) > 1e9)
            return Fault(ModelTextFault::kBadLevel, pair.name,
                         "LEVEL=" + pair.value + " is not a whole number.");
        type = GetModelTypeForLevel(keywordType, static_cast<int>(level), false);
        if (type < 0)
            return Fault(ModelTextFault::kBadLevel, pair.name,
                         "LEVEL=" + pair.value + " is not a level of model type " + keyword + ".");
    }
    return {};
}

// Sets the given pairs into a model whose arrays are allocated for its type.
// A parameter the type does not have is read past, by name in unknown (once each).
ModelTextResult ApplyPairs(const std::vector<Pair>& pairs, CModel& read, std::vector<std::string>& unknown,
                           std::vector<std::string>* duplicates = nullptr)
{
    const int type = read.modelType;
    const std::span<const ModelParamRecord> records = ModelParams(type);
    std::vector<size_t> seen;
    for (const Pair& pair : pairs) {
        const int found = FindModelParameter(type, pair.name.c_str());
        if (found < 0 || static_cast<size_t>(found) >= records.size()) {
            const std::string name = UpperCopy(pair.name);
            if (std::find(unknown.begin(), unknown.end(), name) == unknown.end())
                unknown.push_back(name);
            continue;
        }
        const size_t index = static_cast<size_t>(found);
        if (duplicates && std::find(seen.begin(), seen.end(), index) != seen.end()) {
            if (std::find(duplicates->begin(), duplicates->end(), records[index].name) == duplicates->end())
                duplicates->push_back(records[index].name);
        } else {
            seen.push_back(index);
        }
        const ModelParamRecord& record = records[index];
        // A later item of the same parameter replaces an earlier expression.
        std::erase_if(read.expressions, [index](const CModel::CExpressionValue& e) { return e.index == index; });
        if (record.kind == kParamText) {
            if (read.texts.size() < records.size())
                read.texts.resize(records.size());
            read.texts[index] = pair.value;
        } else if (record.kind == kParamChar) {
            if (pair.value.size() > 1)
                return Fault(ModelTextFault::kBadValue, pair.name,
                             pair.name + "=" + pair.value + ": the value must be one character.");
            read.values[index] = MakeCharParamValue(pair.value.empty() ? '\0' : pair.value[0]);
        } else if (pair.expression) {
            read.expressions.push_back({index, pair.value});
        } else {
            int error = 0;
            double value = pair.quoted ? 0.0 : StrToValue(pair.value.c_str(), &error, nullptr, nullptr);
            if (error && !pair.quoted && strcasecmp(record.name, "VERSION") == 0)
                value = ReleaseNumber(pair.value, &error);
            if (error == 2)
                return Fault(ModelTextFault::kBadValue, pair.name,
                             pair.name + "=" + pair.value +
                                 ": the value is out of range: no number is larger than 1.797693E308.");
            if (pair.quoted || error || !std::isfinite(value))
                return Fault(ModelTextFault::kBadValue, pair.name,
                             pair.name + "=" + pair.value + ": the value is not a number.");
            read.values[index] = value;
        }
        if (!pair.tolerances.empty()) {
            if (record.kind != kParamReal || pair.expression)
                return Fault(ModelTextFault::kBadValue, pair.name,
                             pair.name + "=" + pair.value + " " + pair.toleranceText +
                                 ": a tolerance needs a value that is a number.");
            CModel::CParamTolerance entry;
            entry.index = index;
            entry.text = pair.toleranceText;
            for (const auto& [item, token] : pair.tolerances)
                if (const std::optional<std::string> error = entry.tolerance.Parse(nullptr, read.values[index], token.c_str(), item)) {
                    std::string shown = *error;
                    if (shown.rfind("%E", 0) == 0)
                        shown.erase(0, 2);
                    return Fault(ModelTextFault::kBadValue, pair.name,
                                 pair.name + "=" + pair.value + " " + pair.toleranceText + ": " + shown);
                }
            std::erase_if(read.tolerances, [index](const CModel::CParamTolerance& e) { return e.index == index; });
            read.tolerances.push_back(std::move(entry));
        }
        if (index < read.given.size())
            read.given[index] = 1;
    }
    // A diode read without LEVEL that uses the recombination, high-injection or low-level
    // breakdown terms is the LEVEL 2 form: level 1 would silently drop them.
    ApplyDiodeLevel2(read);
    return {};
}

} // namespace

ModelTextResult ParseModelStatement(std::string_view text, CModel& model)
{
    model.Free();
    StatementScanner scan(text);
    if (UpperCopy(scan.Word()) != ".MODEL")
        return Fault(ModelTextFault::kNotModelStatement, {}, "The text is not a .MODEL statement.");
    const std::string name(scan.Word());
    if (name.empty())
        return Fault(ModelTextFault::kMissingName, {}, "Missing model name.");
    const std::string keyword(scan.Word());
    const int keywordType = FindModelType(keyword.c_str());
    if (keyword.empty() || keywordType < 0 || keywordType >= kSearchableModelTypes)
        return Fault(ModelTextFault::kUnknownType, keyword, "Unknown model type '" + keyword + "'.");

    // The items first: LEVEL decides the type, and so which names are known.
    std::vector<Pair> pairs;
    ModelTextResult items = ReadPairs(scan, pairs);
    if (!items.ok())
        return items;
    int type = keywordType;
    if (ModelTextResult result = TypeOfPairs(pairs, keywordType, keyword, type); !result.ok())
        return result;

    CModel read(type);
    read.name = name;
    if (read.Allocate(0, type) != kStatusOk)
        return Fault(ModelTextFault::kOutOfMemory, {}, "Insufficient memory.");
    SetModelDefaults(read, type, true);
    std::vector<std::string> duplicates;
    if (ModelTextResult result = ApplyPairs(pairs, read, items.unknown, &duplicates); !result.ok())
        return result;
    const std::string upperKeyword = UpperCopy(keyword);
    read.spice3Switch = upperKeyword == "SW" || upperKeyword == "CSW";
    model = std::move(read);
    items.duplicates = std::move(duplicates);
    return items;
}

ModelTextResult ApplyModelParameterText(std::string_view items, CModel& model)
{
    const int type = model.modelType;
    if (type < 0 || type >= kSearchableModelTypes || model.values.empty())
        return Fault(ModelTextFault::kUnknownType, {}, "The model has no parameters to set.");
    const int base = GetBaseModelType(type);
    const std::string keyword = ModelTypeTable[base].keyword ? ModelTypeTable[base].keyword : "";
    StatementScanner scan(items);
    std::vector<Pair> pairs;
    ModelTextResult read = ReadPairs(scan, pairs);
    if (!read.ok())
        return read;
    int selected = type;
    if (ModelTextResult result = TypeOfPairs(pairs, base, keyword, selected); !result.ok())
        return result;
    if (selected != type)
        return Fault(ModelTextFault::kBadLevel, "LEVEL", "LEVEL does not select the type of the model.");
    CModel changed = model;
    if (ModelTextResult result = ApplyPairs(pairs, changed, read.unknown); !result.ok())
        return result;
    model = std::move(changed);
    return read;
}
