/*
 * Writes the values an optimizer run found back into the circuit. WriteBackOptimizedValues gathers
 * the texts that can hold statements, then sends each usable row to a symbol's .PARAM or .DEFINE,
 * to a parameter of a .MODEL statement or to a part's own value. The text helpers give
 * ForEachTextStatement a callback that edits the text in place and returns whether it did. A text
 * circuit is edited in a copy that replaces the document's text once at the end; schematic pages
 * and attributes are changed directly.
 */
#include "analysis/optimizer_write_back.h"

#include "analysis/optimizer_run.h"
#include "analysis/text_statements.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "models/model_record.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/run_object.h"
#include "run/device_instance.h"
#include "support/cir_object.h"
#include "support/text_copy.h"
#include "text/txt_doc.h"

#include <cctype>
#include <regex>
#include <strings.h>

namespace {

// A name as a regular expression matches it literally.
std::string OptLiteral(const std::string& text)
{
    // Puts a backslash before each character that has a meaning in a pattern: "X1.R2" becomes
    // "X1\.R2". In the replacement, $& stands for the matched character.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The length of the value token at pos: a {...} or '...' expression, else up to a blank, ',' or ')'.
size_t OptValueLength(const std::string& text, size_t pos)
{
    // At "1k)" the length is 2, at "{2*a} x" it is 5; an opening brace or quote without its
    // partner takes the rest of the string. At a delimiter or the end the length is 0, and
    // replacing becomes inserting.
    if (pos < text.size() && (text[pos] == '{' || text[pos] == '\'')) {
        const size_t close = text.find(text[pos] == '{' ? '}' : '\'', pos + 1);
        return close == std::string::npos ? text.size() - pos : close + 1 - pos;
    }
    size_t end = pos;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ',' &&
           text[end] != ')')
        ++end;
    return end - pos;
}

bool OptStartsValue(char c)
{
    // Node names may begin with a digit too, so the test tells something only behind the nodes;
    // WritePartLineValue applies it from the third token on.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == '{' || c == '\'';
}

// The LOT tolerances of a value text taken out ("1K LOT=1% DEV=0.5%" becomes "1K DEV=0.5%").
std::string OptWithoutLot(const std::string& text)
{
    // The blanks ahead of LOT go with it, so no gap is left; forms such as "LOT/name=1%" match
    // too.
    static const std::regex lot(R"(\s+LOT(/[^\s=]*)*\s*=\s*[^\s]+)", std::regex::icase);
    return std::regex_replace(text, lot, "");
}

// The .MODEL statement of the model in the text: the parameter's value replaced, or the parameter
// added. Whether the text held the statement.
bool OptWriteModelParameter(std::string& text, const std::string& model, const std::string& parameter,
                         const std::string& value)
{
    // The blank or '(' required behind the name keeps DMOD from matching DMOD2.
    const std::regex head("^\\s*\\.model\\s+" + OptLiteral(model) + "[\\s(]", std::regex::icase);
    // The characters allowed before the parameter keep N from being found inside a longer name
    // such as XN.
    const std::regex key("(^|[\\s(,])" + OptLiteral(parameter) + "\\s*=\\s*", std::regex::icase);
    return ForEachTextStatement(text, [&](size_t begin, size_t end) {
        const std::string statement = text.substr(begin, end - begin);
        if (!std::regex_search(statement, head, std::regex_constants::match_continuous))
            return false;
        std::smatch found;
        if (std::regex_search(statement, found, key)) {
            // The match position counts from the start of the statement, but the edit is made in
            // the whole text, so begin is added.
            const size_t at = begin + static_cast<size_t>(found.position(0) + found.length(0));
            text.replace(at, OptValueLength(text, at), value);
        } else {
            // A parameter not there yet goes before the last ')': ".MODEL DMOD D(IS=1f)" with N
            // and 1.5 becomes ".MODEL DMOD D(IS=1f N=1.5)".
            size_t close = statement.rfind(')');
            std::string insert = " " + parameter + "=" + value;
            if (close == std::string::npos) {
                // Without a parenthesis it goes at the end, but ahead of a carriage return or
                // trailing blanks.
                close = statement.size();
                while (close > 0 && (statement[close - 1] == '\r' || statement[close - 1] == ' '))
                    --close;
            }
            text.insert(begin + close, insert);
        }
        return true;
    });
}

// The value of the symbol on its .PARAM or .DEFINE line. Whether a line defined it.
bool OptWriteSymbol(std::string& text, const std::string& symbol, const std::string& value)
{
    // A .DEFINE has its value straight behind the name, so this pattern runs right up to the
    // value. A .PARAM line may hold several name=value pairs and needs the separate key search.
    // Either way the match ends where the value begins.
    const std::regex define("^\\s*\\.define\\s+" + OptLiteral(symbol) + "\\s+", std::regex::icase);
    const std::regex param("^\\s*\\.param\\s", std::regex::icase);
    const std::regex key("(^|[\\s,])" + OptLiteral(symbol) + "\\s*=\\s*", std::regex::icase);
    return ForEachTextStatement(text, [&](size_t begin, size_t end) {
        const std::string statement = text.substr(begin, end - begin);
        std::smatch found;
        if (std::regex_search(statement, found, define, std::regex_constants::match_continuous) ||
            (std::regex_search(statement, param, std::regex_constants::match_continuous) &&
             std::regex_search(statement, found, key))) {
            const size_t at = begin + static_cast<size_t>(found.position(0) + found.length(0));
            text.replace(at, OptValueLength(text, at), value);
            return true;
        }
        return false;
    });
}

} // namespace

bool WritePartLineValue(std::string& text, const std::string& part, const std::string& value, bool removeLot)
{
    const std::regex head("^\\s*" + OptLiteral(part) + "\\s", std::regex::icase);
    return ForEachTextStatement(text, [&](size_t begin, size_t end) {
        const std::string statement = text.substr(begin, end - begin);
        std::smatch found;
        if (!std::regex_search(statement, found, head, std::regex_constants::match_continuous))
            return false;
        // After the name and the two nodes, the first token that is a value.
        size_t pos = static_cast<size_t>(found.length(0));
        // In "R1 1 0 RMOD 2k" tokens 0 and 1 are the nodes, token 2 does not start like a value,
        // and token 3, 2k, is replaced.
        for (int token = 0; pos < statement.size(); ++token) {
            while (pos < statement.size() && std::isspace(static_cast<unsigned char>(statement[pos])))
                ++pos;
            if (pos >= statement.size())
                break;
            // The '+' that opens a continuation line is no token of the statement.
            if (const size_t before = statement.find_last_not_of(" \t", pos - 1);
                statement[pos] == '+' && before != std::string::npos && statement[before] == '\n') {
                ++pos;
                // Offsets the loop's own increment, so the tokens keep their numbers across
                // continuation lines.
                --token;
                continue;
            }
            const size_t length = OptValueLength(statement, pos);
            if (token >= 2 && OptStartsValue(statement[pos])) {
                std::string changed = statement;
                changed.replace(pos, length, value);
                // The LOT removal sees the whole statement, not just the text behind the value.
                text.replace(begin, end - begin, removeLot ? OptWithoutLot(changed) : changed);
                return true;
            }
            // A token at ',' or ')' has length 0; moving on by at least one character keeps the
            // loop from standing still.
            pos += std::max<size_t>(length, 1);
        }
        return false;
    });
}

namespace {

// A schematic part's value attribute: its value token replaced. Whether the circuit has the part.
bool OptWritePartAttribute(CCTDoc& circuit, const std::string& part, const std::string& value, bool removeLot)
{
    for (CLinkNode* node = circuit.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->kind != kObjComponent || object->level != 1 || object->madeByNetlist ||
            strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), part.c_str()) != 0)
            continue;
        // The first of these attributes that the part has takes the value, so the order decides
        // when it has several.
        for (const int id : {kAttrResistance, kAttrCapacitance, kAttrInductance, kAttrValue}) {
            const CCirAttrValue* attr = object->FindAttr(CirAttr(id));
            if (!attr)
                continue;
            std::string text = attr->value;
            size_t pos = 0;
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            // Replaces the value token alone: "1K DEV=0.5%" with 2.2K becomes "2.2K DEV=0.5%".
            text.replace(pos, OptValueLength(text, pos), value);
            if (removeLot)
                text = OptWithoutLot(text);
            circuit.circuit.SetObjectAttr(object, CirAttr(id), text.c_str(), false);
            return true;
        }
    }
    return false;
}

// The model a schematic part names (its MODEL attribute); "" when it names none.
std::string OptModelAttribute(CCTDoc& circuit, const std::string& part)
{
    for (CLinkNode* node = circuit.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        // The same conditions as in OptWritePartAttribute, so both consider the same parts; keep
        // them alike.
        if (object->kind == kObjComponent && object->level == 1 && !object->madeByNetlist &&
            strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), part.c_str()) == 0)
            return TrimmedCopy(object->GetAttrValue(CirAttr(kAttrModel)));
    }
    return "";
}

// The model of a text circuit's part as its run bound it; "" when it has none.
std::string OptRunModelName(CThread* run, const std::string& part)
{
    // Without a run there is no binding to look at. The name is then empty, and a row for a model
    // parameter of the part ends in notWritten.
    const CDeviceInstance* device = run ? run->FindPartDevice(part.c_str(), 1) : nullptr;
    return device && device->model ? device->model->name : "";
}

} // namespace

int WriteBackOptimizedValues(CCTDoc& circuit, const std::vector<COptParam>& rows, std::vector<std::string>& notWritten,
                             bool removeLot)
{
    // The texts that may hold statements: the text circuit's, or every text page of a schematic.
    auto* textCircuit = dynamic_cast<CTxtDoc*>(&circuit);
    std::string circuitText = textCircuit ? textCircuit->GetText() : std::string();
    std::vector<std::string*> texts;
    if (textCircuit)
        texts.push_back(&circuitText);
    else
        for (CCirSection& section : circuit.circuit.sections)
            for (int page = 0; page < section.PageCount(); ++page)
                if (CCirPage* record = section.Page(page); record && record->IsTextPage() && record->text)
                    texts.push_back(&record->text->Edit());
    // Stops at the first text that took the value, so a second definition on a later page stays as
    // it is.
    const auto inTexts = [&texts](const auto& write) {
        for (std::string* text : texts)
            if (write(*text))
                return true;
        return false;
    };
    CThread* run = textCircuit ? circuit.GetThread() : nullptr;
    int written = 0;
    for (const COptParam& row : rows) {
        CStepParam entry;
        const std::string value = TrimmedCopy(row.optimizedText);
        // Rows skipped here are neither counted nor listed; notWritten is for rows whose value
        // found no place.
        if (!row.enabled || value.empty() || !ParseOptimizerQuantity(row.name, entry))
            continue;
        bool done = false;
        if (entry.flags & kStepSymbolic) {
            done = inTexts([&](std::string& text) { return OptWriteSymbol(text, entry.name, value); });
        } else if (entry.flags & kStepModelParam) {
            // "D DMOD" gives "DMOD". Without a blank, npos plus 1 wraps to 0 and the whole name is
            // used.
            const std::string model = TrimmedCopy(entry.name.substr(entry.name.find(' ') + 1));
            done = inTexts([&](std::string& text) { return OptWriteModelParameter(text, model, entry.parameter, value); });
        } else {
            const std::string model =
                textCircuit ? OptRunModelName(run, entry.name) : OptModelAttribute(circuit, entry.name);
            const bool valueAttribute = entry.parameter.empty() || strcasecmp(entry.parameter.c_str(), "value") == 0;
            // A part's parameter is written into the .MODEL statement of its model, so other parts
            // that use this model change with it. A parameter that begins with "value." fits
            // neither branch and goes to notWritten.
            if (!valueAttribute && !model.empty() && strncasecmp(entry.parameter.c_str(), "value.", 6) != 0)
                done = inTexts([&](std::string& text) {
                    return OptWriteModelParameter(text, model, entry.parameter, value);
                });
            else if (valueAttribute)
                done = textCircuit ? WritePartLineValue(circuitText, entry.name, value, removeLot)
                                   : OptWritePartAttribute(circuit, entry.name, value, removeLot);
        }
        if (done)
            ++written;
        else
            notWritten.push_back(row.name);
    }
    // For a text circuit the rows have changed circuitText alone, so the document gets the edits
    // here, in one replacement; with nothing written it is left untouched.
    if (textCircuit && written > 0)
        textCircuit->ReplaceText(circuitText, "Optimize");
    else if (written > 0)
        circuit.MarkChanged();
    return written;
}
