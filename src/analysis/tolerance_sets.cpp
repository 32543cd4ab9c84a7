/*
 * Takes tolerance texts apart and puts them together, finds and replaces parameter texts inside
 * .MODEL statements, and loads and saves named sets of such texts. The text functions share one
 * small scanner: TokenEnd and SkipBlanks step through the characters, and ToleranceItemEnd
 * recognizes a LOT or DEV item, so a split parameter text and a whole statement are read by the
 * same rules. CToleranceSets keeps each set's texts in the order of its model type's parameter
 * table; Load, Save and the built-in sets all depend on that shared index.
 */
#include "analysis/tolerance_sets.h"

#include "models/model_params.h"
#include "models/model_types.h"
#include "models/tolerance.h"
#include "platform/folders.h"
#include "support/number_text.h"
#include "support/section_file.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Serves both as the name of the file in the root folder and as the FileType value that Load
// demands, so changing it also rejects files already saved.
constexpr const char* kToleranceFileType = "Tolerance.dat";
constexpr uint32_t kToleranceFileVersion = 0x00010000;   // 1.00

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end of the token at pos: a {...} expression whole, else up to a blank (or one of stops).
size_t TokenEnd(const std::string& text, size_t pos, const char* stops = "")
{
    // Blanks and stop characters inside braces don't end the token, so "{a + (b, c)}" stays whole.
    // Depth counting lets braces nest; an expression that is never closed takes the rest of the
    // text.
    if (pos < text.size() && text[pos] == '{') {
        int depth = 0;
        for (size_t i = pos; i < text.size(); ++i) {
            if (text[i] == '{')
                ++depth;
            else if (text[i] == '}' && --depth == 0)
                return i + 1;
        }
        return text.size();
    }
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end]) && !std::strchr(stops, text[end]))
        ++end;
    return end;
}

size_t SkipBlanks(const std::string& text, size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// The end of the tolerance item that begins at pos ("LOT/1/GAUSS = 5 %"); pos when none does.
size_t ToleranceItemEnd(const std::string& text, size_t pos, int* kind, const char* stops = "")
{
    CToleranceItem item;
    const int read = ParseTolerance(text.c_str() + pos, item);
    // Returning pos unchanged is how callers learn that no item starts here, and they test for it
    // with itemEnd > pos. kind is written only when an item was found.
    if (read <= 0 || item.kind == kToleranceNone)
        return pos;
    *kind = item.kind;
    size_t end = SkipBlanks(text, pos + static_cast<size_t>(read));
    if (end < text.size() && text[end] == '=')
        end = SkipBlanks(text, end + 1);
    end = TokenEnd(text, end, stops);
    // "5 %": the percent sign may stand apart.
    const size_t after = SkipBlanks(text, end);
    // Also picks up the sign after an expression: TokenEnd stops right behind the brace of
    // "{tol}%", so the '%' is still to be taken. A token that already ends in '%' doesn't claim
    // another one standing apart.
    if (after < text.size() && text[after] == '%' && (end == 0 || text[end - 1] != '%'))
        end = after + 1;
    while (end < text.size() && text[end] == '%')
        ++end;
    return end;
}

std::string Appended(std::string text, const std::string& more)
{
    // Empty parts add no separator, so joined texts get no doubled or trailing blanks.
    if (more.empty())
        return text;
    if (!text.empty())
        text += ' ';
    return text + more;
}

} // namespace

// Tries a tolerance item at each token and collects whatever is none as value text, so the order
// in the input doesn't matter. "1 LOT/1=5% DEV=1%" gives value "1", lot "LOT/1=5%" and dev
// "DEV=1%". Several value tokens are joined with single blanks, whatever stood between them.
CToleranceParts SplitToleranceText(const std::string& text)
{
    CToleranceParts parts;
    size_t pos = SkipBlanks(text, 0);
    while (pos < text.size()) {
        int kind = kToleranceNone;
        const size_t itemEnd = ToleranceItemEnd(text, pos, &kind);
        if (itemEnd > pos) {
            std::string& part = kind == kToleranceLot ? parts.lot : parts.dev;
            // Assigned, not appended: of two items of the same kind the later one is kept.
            part = text.substr(pos, itemEnd - pos);
            pos = SkipBlanks(text, itemEnd);
            continue;
        }
        const size_t end = TokenEnd(text, pos);
        parts.value = Appended(parts.value, text.substr(pos, end - pos));
        pos = SkipBlanks(text, end);
    }
    return parts;
}

// Puts the parts into a fixed order, so splitting and joining "LOT=5% 1" yields "1 LOT=5%".
std::string JoinToleranceText(const CToleranceParts& parts)
{
    return Appended(Appended(parts.value, parts.lot), parts.dev);
}

// "LOT", "1", "GAUSS" and " 5% " give "LOT/1/GAUSS=5%". An empty number or distribution is left
// out just like "None" and "Default", both compared without case. The tolerance itself is not
// checked here; CheckToleranceValue does that.
std::string BuildToleranceText(const char* prefix, const std::string& number, const std::string& distribution,
                               const std::string& tolerance)
{
    const std::string value = TrimmedCopy(tolerance);
    if (value.empty())
        return "";
    std::string text = prefix;
    if (!number.empty() && strcasecmp(number.c_str(), "None") != 0)
        text += "/" + number;
    if (!distribution.empty() && strcasecmp(distribution.c_str(), "Default") != 0)
        text += "/" + distribution;
    return text + "=" + value;
}

int CheckToleranceValue(const std::string& tolerance)
{
    std::string value = TrimmedCopy(tolerance);
    if (value.empty())
        return 0;
    // An expression is accepted by its form alone, without evaluating it: the braces must span the
    // whole text, or all of it but one final '%'. Its sign therefore isn't tested.
    if (value.front() == '{')
        return TokenEnd(value, 0) == value.size() || (value.back() == '%' && TokenEnd(value, 0) == value.size() - 1)
                   ? 0
                   : kMsgToleranceNotValue;
    // The percent sign is dropped before the number is read, so "10%" is checked as 10 and "-5%"
    // is reported as negative. A lone "%" leaves nothing and is no value.
    if (value.back() == '%')
        value.pop_back();
    // One '%' makes a percentage; a second one ("10%%") is no part of a number.
    if (value.empty() || value.find('%') != std::string::npos)
        return kMsgToleranceNotValue;
    int error = 0;
    const double number = StrToValue(value.c_str(), &error, nullptr, nullptr);
    if (error)
        return kMsgToleranceNotValue;
    return number < 0 ? kMsgToleranceNegative : 0;
}

bool ParameterTakesTolerance(int modelType, int index)
{
    if (modelType < 0 || modelType >= kModelTypeCount || index < 0)
        return false;
    const std::span<ModelParamRecord> records = ModelParams(modelType);
    if (static_cast<size_t>(index) >= records.size())
        return false;
    const ModelParamRecord& record = records[static_cast<size_t>(index)];
    return record.kind == kParamReal && !(record.flags & (kParamNoTolerance | kParamLevel));
}

// Walks the statement once, in order. In ".MODEL D1N D(IS=1e-14 LOT=5% N=1.2)" the first three
// words are passed over, IS gets the range 16 to 21, the LOT item then stretches it to 28, and N
// starts an item of its own. The offsets refer to the statement as passed in and no longer fit
// once it is edited.
std::vector<CModelParamText> ModelParamTexts(const std::string& statement)
{
    std::vector<CModelParamText> items;
    // ".MODEL name keyword", then the items, in parentheses or not.
    size_t pos = SkipBlanks(statement, 0);
    // '(' ends a word here because the keyword may touch the parenthesis, as in "D(IS=...".
    for (int word = 0; word < 3 && pos < statement.size(); ++word)
        pos = SkipBlanks(statement, TokenEnd(statement, pos, "("));
    const char* stops = "=(),";
    while (pos < statement.size()) {
        const char c = statement[pos];
        // Line breaks count as blanks, so passing over '+' as well lets the walk cross
        // continuation lines between items.
        if (c == '(' || c == ')' || c == ',' || c == '+' || IsBlank(c)) {
            ++pos;
            continue;
        }
        int kind = kToleranceNone;
        // Must be tried before reading a name, or "LOT=5%" would become a parameter called LOT. A
        // tolerance item ahead of the first parameter has no owner and is dropped.
        const size_t itemEnd = ToleranceItemEnd(statement, pos, &kind, "),");
        if (itemEnd > pos) {
            if (!items.empty())
                items.back().textEnd = itemEnd;
            pos = itemEnd;
            continue;
        }
        const size_t nameEnd = TokenEnd(statement, pos, stops);
        CModelParamText item;
        item.name = statement.substr(pos, nameEnd - pos);
        size_t at = SkipBlanks(statement, nameEnd);
        // The '=' is optional: in "IS 1e-14" the next token becomes the text of IS.
        if (at < statement.size() && statement[at] == '=')
            at = SkipBlanks(statement, at + 1);
        item.textBegin = at;
        // A quoted text may hold blanks, commas and parentheses; its quotes are part of the range.
        // Without a closing quote it reaches to the end of the statement.
        if (at < statement.size() && statement[at] == '"') {
            const size_t close = statement.find('"', at + 1);
            item.textEnd = close == std::string::npos ? statement.size() : close + 1;
        } else {
            item.textEnd = TokenEnd(statement, at, "),");
        }
        // Moves on by at least one character even when both name and text are empty, as at a stray
        // '='; otherwise the loop would not end.
        pos = std::max(item.textEnd, nameEnd + 1);
        if (!item.name.empty())
            items.push_back(std::move(item));
    }
    return items;
}

std::string ModelParamText(const std::string& statement, const std::string& parameter)
{
    for (const CModelParamText& item : ModelParamTexts(statement))
        if (strcasecmp(item.name.c_str(), parameter.c_str()) == 0)
            return statement.substr(item.textBegin, item.textEnd - item.textBegin);
    return "";
}

// The replaced range includes the parameter's tolerance items, so text has to bring along those
// that should stay. Of several items with the same name only the first is changed, the same one
// ModelParamText reads.
std::string SetModelParamText(const std::string& statement, const std::string& parameter, const std::string& text)
{
    std::string out = statement;
    for (const CModelParamText& item : ModelParamTexts(statement))
        if (strcasecmp(item.name.c_str(), parameter.c_str()) == 0) {
            // The ranges were computed from statement and fit out only while it is still an
            // unchanged copy, hence the return right after the one replacement.
            out.replace(item.textBegin, item.textEnd - item.textBegin, text);
            return out;
        }
    size_t close = out.rfind(')');
    if (close == std::string::npos) {
        close = out.size();
        while (close > 0 && IsBlank(out[close - 1]))
            --close;
    }
    // No blank is needed straight after '(': "D()" becomes "D(IS=1)", while "D(N=1)" becomes
    // "D(N=1 IS=1)". Without parentheses the item goes after the last non-blank character, ahead
    // of any final line break.
    const bool open = close > 0 && out[close - 1] == '(';
    out.insert(close, (open ? "" : " ") + parameter + "=" + text);
    return out;
}

// ---- tolerance sets ----

CToleranceSets::CToleranceSets()
{
    format.Set("3");
}

int CToleranceSets::AddTemplate(int modelType, const char* name)
{
    if (modelType < 0 || modelType >= kModelTypeCount || ModelParams(modelType).empty())
        return -1;
    CToleranceSet set;
    set.name = name ? name : "";
    set.modelType = modelType;
    // texts must have one entry per parameter, because other code indexes it with the parameter's
    // position in ModelParams.
    set.texts.resize(ModelParams(modelType).size());
    sets.push_back(std::move(set));
    return static_cast<int>(sets.size()) - 1;
}

void CToleranceSets::AddDefaultTemplates()
{
    static constexpr struct {
        const char* name;
        const char* text;
    } kSeries[] = {{"E12", "LOT=10%"}, {"E24", "LOT=5%"}, {"E48", "LOT=2%"}, {"E96", "LOT=1%"}};
    for (const auto& series : kSeries) {
        const int index = AddTemplate(kModelResistor, series.name);
        const int parameter = FindModelParameterExact(kModelResistor, "R");
        if (index >= 0 && parameter >= 0)
            sets[static_cast<size_t>(index)].texts[static_cast<size_t>(parameter)] = series.text;
    }
}

// An except of -1 matches no index, so every set is compared; passing a set's own index lets it
// keep its name.
bool CToleranceSets::NameUsed(const std::string& name, int except) const
{
    for (size_t i = 0; i < sets.size(); ++i)
        if (static_cast<int>(i) != except && strcasecmp(sets[i].name.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// Sets are appended in either case and existing ones are not cleared, so loading into an object
// that already has sets adds to them. Unknown sections are skipped, but [Main] with the right
// FileType must come before any other section.
int CToleranceSets::Load(const std::string& path)
{
    format.Set("3");
    CSectionFile file;
    if (file.OpenInput(path.c_str()) != kStatusOk) {
        AddDefaultTemplates();
        return kStatusOk;
    }
    int status = file.ReadLine();
    bool typeChecked = false;
    while (status == kStatusOk && file.curLine && file.curLine[0]) {
        if (file.curLine[0] != '[') {
            status = file.ReadLine();
            continue;
        }
        const std::string section = file.curLine;
        if (strcasecmp(section.c_str(), "[Main]") == 0) {
            bool typeFound = false;
            while (file.IsKeyLine()) {
                char* key = nullptr;
                char* value = nullptr;
                file.SplitLine(&key, &value);
                if (key && std::strcmp(key, "FILETYPE") == 0)
                    typeFound = value && strcasecmp(TrimmedCopy(value).c_str(), kToleranceFileType) == 0;
            }
            if (file.status != kStatusOk)
                break;
            if (!typeFound) {
                status = kStatusBadFormat;
                break;
            }
            typeChecked = true;
        } else if (!typeChecked) {
            // The header comes first; a file that starts otherwise is not ours.
            status = kStatusBadFormat;
            break;
        } else if (strcasecmp(section.c_str(), "[Format]") == 0) {
            CFieldDesc table[] = {{"Format", FD_NUMFORMAT, &format}};
            file.Exchange(nullptr, table, 1);
        } else if (strcasecmp(section.c_str(), "[Template]") == 0) {
            std::string name;
            int modelType = -1;
            bool deviceSeen = false;
            bool nameSeen = false;
            int index = -1;
            while (file.IsKeyLine()) {
                char* key = nullptr;
                char* value = nullptr;
                file.SplitLine(&key, &value);
                if (!key || key[0] == ';')
                    continue;
                const std::string text = TrimmedCopy(value ? value : "");
                // Keys are compared in capitals and with case, although Save writes "Device" and
                // "Name", so this depends on SplitLine handing keys over in upper case.
                if (std::strcmp(key, "DEVICE") == 0) {
                    if (!deviceSeen)
                        modelType = FindModelTypeByName(text.c_str());
                    // Set even when the type name is unknown, so only the first Device line
                    // counts. With an unknown type no set begins and the section's other lines
                    // have no effect.
                    deviceSeen = true;
                } else if (std::strcmp(key, "NAME") == 0) {
                    if (!nameSeen)
                        name = text;
                    nameSeen = true;
                } else if (index >= 0) {
                    const int parameter = FindModelParameterExact(modelType, key);
                    if (parameter >= 0)
                        sets[static_cast<size_t>(index)].texts[static_cast<size_t>(parameter)] = text;
                }
                // The set begins once its name and type are known; parameter lines before that go.
                if (index < 0 && nameSeen && modelType >= 0)
                    index = AddTemplate(modelType, name.c_str());
            }
        } else {
            file.SkipSection();
        }
        if (file.status != kStatusOk)
            status = file.status;
    }
    if (status == kStatusOk && file.status != kStatusOk)
        status = file.status;
    file.Close();
    return status;
}

int CToleranceSets::Save(const std::string& path) const
{
    CSectionFile file;
    EnsureFolderOf(path);
    if (file.OpenOutput(path.c_str()) != kStatusOk)
        return kStatusOk;
    file.WriteSection("Main");
    file.WriteHeader(kToleranceFileType, kToleranceFileVersion);
    // Save is const while the field table, shared with reading, takes a pointer it may write
    // through; hence the copy.
    CNumFormat written = format;
    CFieldDesc table[] = {{"Format", FD_NUMFORMAT, &written}};
    file.Exchange("Format", table, 1);
    char typeName[201];
    for (const CToleranceSet& set : sets) {
        file.WriteSection("Template");
        GetModelTypeName(set.modelType, typeName, sizeof typeName);
        file.WriteKeyStr("Device", typeName);
        file.WriteKeyStr("Name", set.name);
        const std::span<ModelParamRecord> records = ModelParams(set.modelType);
        // Empty texts are left out and come back empty on loading, since AddTemplate starts each
        // parameter with an empty text.
        for (size_t i = 0; i < set.texts.size() && i < records.size(); ++i)
            if (!set.texts[i].empty())
                file.WriteKeyStr(records[i].name, set.texts[i]);
    }
    return file.Close();
}

std::string ToleranceSetsPath()
{
    return MakeRootPath(kToleranceFileType);
}
