// The SPICE text translation of a generated schematic: names, values, element lines, models,
// subcircuits, op-amp macromodels and analysis statements (the line list is in
// spice_translate_lines.cpp).
#include "circuit/spice_translate.h"

#include "circuit/analysis_session.h"
#include "circuit/analysis_start.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"
#include "components/library_entries.h"
#include "engine/transient_run.h"
#include "expr/expr_symbols.h"
#include "models/model_text.h"
#include "models/library_path.h"
#include "models/model_params.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "netlist/analysis_commands.h"
#include "models/model_record.h"
#include "models/nport_devices.h"
#include "models/nport_matrices.h"
#include "models/device_support.h"
#include "models/laplace_devices.h"
#include "models/opamp_devices.h"
#include "models/pulse_sine_sources.h"
#include "run/component_expand.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/define_table.h"
#include "netlist/dialect_rewrite.h"
#include "netlist/digital_primitives.h"
#include "netlist/level_table.h"
#include "netlist/node_classes.h"
#include "netlist/option_table.h"
#include "netlist/grid_text_statements.h"
#include "netlist/run_object.h"
#include "netlist/spice_translation.h"
#include "netlist/subckt_lookup.h"
#include "run/value_eval.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "support/date_time_text.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/user_identity.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

namespace {

// The name Make SUBCKT gives the subcircuit: the settings' name, trimmed, in upper case.
std::string MadeSubcktName(const SpiceTranslateSettings& settings)
{
    return UpperCopy(TrimmedCopy(settings.subcktName));
}

constexpr int kKindBattery = 1;
constexpr int kOriginInterface = 7;   // an element the analog/digital interface code inserted
// Attributes of the digital primitives.
constexpr int kAttrDigitalTimingModel = 6;   // "TIMING MODEL"
constexpr int kAttrDigitalMntymxdly = 8;     // "MNTYMXDLY"
constexpr int kAttrDigitalIoLevel = 9;       // "IO_LEVEL"
constexpr int kAttrDigitalPower = 10;        // "POWER NODE"
constexpr int kAttrDigitalGround = 11;       // "GROUND NODE"
constexpr int kAttrDigitalFormat = 12;       // "FORMAT"
constexpr int kAttrDigitalCommand = 13;      // "COMMAND"
constexpr int kAttrDigitalTimestep = 14;     // "TIMESTEP"
constexpr int kAttrDigitalLogic = 15;        // "LOGIC"
constexpr int kAttrDigitalPinDelay = 16;     // "PINDELAY"
constexpr int kAttrDigitalConstraint = 17;   // "CONSTRAINT"
constexpr int kAttrDigitalData = 18;         // "DATA"
constexpr int kAttrDigitalSignames = 30;     // "SIGNAMES"
constexpr int kKindPulseSource = 13;
constexpr int kKindSineSource = 17;
constexpr int kKindIsource = 21;
constexpr int kKindMacro = 22;
constexpr int kKindIofV = 26;
constexpr int kKindIofI = 27;
constexpr int kKindVofV = 28;
constexpr int kKindVofI = 29;
constexpr int kKindBlank = 47;
constexpr int kKindSubckt = 49;
constexpr int kKindAnalogState = 129;
constexpr int kKindZLFIofV = 131;
constexpr int kKindZLFVofV = 133;
constexpr int kAttrLaplace = 24;
constexpr int kAttrClockFrequency = 36;
constexpr int kAttrZExp = 37;
constexpr int kPinClassWiring = 1;
constexpr int kModelTypeOpa = kModelOpamp;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kPiRadians = 3.14159265358979323846;

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The value printed with the given significant digits ("%g" takes 6).
std::string G(double value, int digits = 6)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// A value needs braces to be an expression: after blanks and a sign it does not begin with a digit
// or '.', or a delimiter follows the number (10k, 1e-3 and 5V are plain; x, 2*x and "1 2" are not).
bool IsExpressionText(const std::string& input)
{
    const std::string text = TrimmedCopy(input);
    if (text.empty() || text.front() == '{')
        return false;
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        return true;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        ++i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E') && i + 1 < text.size() &&
        (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '+' || text[i + 1] == '-')) {
        i += 2;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
    }
    return text.find_first_of(" ,=()[]<>{}^~*/+-'!|&", i) != std::string::npos;
}

// The HSPICE form of a braced value: the outer braces become single quotes.
std::string ToHspiceQuotes(const std::string& text)
{
    const size_t open = text.find_first_not_of(' ');
    if (open == std::string::npos || text[open] != '{')
        return text;
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0) {
            std::string out = text;
            out[open] = '\'';
            out[i] = '\'';
            return out;
        }
    }
    return text;
}

// The value text of an R, L or C: its value (a brace group kept whole) and its items (TC=a[,b],
// TC1=a, TC2=b, TCE=c, IC=v), each item one word with the blanks around its "=" and "," taken out.
// A text whose rest is not all items (a bare expression with blanks) is the value whole.
struct CPassiveValueText {
    std::string value;
    std::vector<std::string> items;
};

CPassiveValueText SplitPassiveValue(const std::string& input)
{
    const std::string text = TrimmedCopy(input);
    size_t end = 0;
    for (int depth = 0; end < text.size() && (depth > 0 || !std::isspace(static_cast<unsigned char>(text[end]))); ++end)
        depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
    std::string items = text.substr(end);
    for (const char* spaced : {" =", "= ", " ,", ", "})
        for (size_t at; (at = items.find(spaced)) != std::string::npos;)
            items.erase(spaced[0] == ' ' ? at : at + 1, 1);
    std::vector<std::string> words = SplitOnAny(items, " \t");
    for (const std::string& word : words) {
        const size_t eq = word.find('=');
        if (eq == 0 || eq == std::string::npos || !std::isalpha(static_cast<unsigned char>(word[0])))
            return CPassiveValueText{text, {}};
    }
    return CPassiveValueText{text.substr(0, end), std::move(words)};
}

// The translator of one generated run. While it writes, the front end's rewrite of expression texts
// (the .PRINT rows) knows that this run is being translated: POW(a,b) becomes a**b in PSpice and
// a^b in SPICE3 (a .PRINT row has no braces, where alone the file's POWER function is seen), and a node
// given by its number is written as the element lines write it.
class CSpiceTranslator : public CSpiceTextTranslation {
public:
    CSpiceTranslator(CThread& run, const SpiceTranslateSettings& settings, const std::string& sourcePath)
        : run_(run), settings_(settings), dialect_(settings.spiceType), sourcePath_(sourcePath)
    {
    }
    int Translate();
    bool IsTranslating(const CThread& run) const override { return &run == &run_; }
    bool FindNodeNameText(const CThread&, const char*, int, CNodeNameTextRef&) const override { return false; }
    std::string InterfaceText(const CThread&, int nodeNumber, int level, int) const override
    {
        return NodeText(nodeNumber, level);
    }
    CSpiceLineList lines;
    std::set<int> rawColumns;
    // An expression used POW, written as POWER: the file defines that function after its title.
    bool powerUsed = false;
    // Make SUBCKT: the pins of the .SUBCKT line with their classes.
    std::vector<CSubcktPin> subcktPins;

private:
    // ---- parts ----
    struct CPart {
        CCirRecord* record = nullptr;
        int kind = 0;
        int level = 1;
        std::string spiceName;
    };
    bool TakesPart(const CCirRecord& record) const;
    int KindOf(const CCirRecord& record) const;
    void CollectParts();
    void AssignNames(int level);
    const CPart* PartNamed(const std::string& part, int level) const;

    // ---- nodes ----
    void BuildNodeNames();
    std::string NodeText(int number, int level) const;
    std::string PinNode(const CPart& part, int pin) const;

    // ---- values ----
    std::string ConvertValue(CCirRecord& record, int attribute, bool evaluate);
    std::string ConvertWords(CCirRecord& record, const std::string& text);
    std::string EvaluatedValue(int level, const std::string& text);
    std::string EvaluatedGroups(int level, const std::string& text, bool words);
    std::string ConvertText(CCirRecord& record, const std::string& text, bool evaluate);
    std::string PrincipalAttrValue(CPart& part, bool evaluate);
    // The value attribute's text of the part's kind, as written.
    std::string PassiveValueText(CPart& part) const;
    std::string DialectFunctionNames(const std::string& expression);
    bool TextsUsePi() const;

    // ---- element lines ----
    int WriteElements(int level, int column);
    int WriteElement(CPart& part, int column);
    std::string NameAndNodes(const CPart& part) const;
    std::string ModelName(CCirRecord& record);
    void WriteNotSupported(CPart& part, int column);
    int WriteModelledPassive2G(CPart& part, int column);
    // ---- digital primitives ----
    int WriteDigital(CPart& part, int column);
    std::string DigitalText(CPart& part, int attribute);
    int digitalStatus_ = kStatusOk;
    std::string DigitalPinNode(const CPart& part, int pin) const;
    std::string DigitalNodes(CPart& part);
    std::string DigitalModels(CPart& part, bool continuation);
    std::string DigitalSetting(CPart& part, int attribute, const char* keyword);
    std::string DigitalExpression(CPart& part, int attribute);
    std::string SemiconductorValue(CPart& part);
    std::string SubcktParams(CCirRecord& record);

    // ---- models and subcircuits ----
    int WriteModels(int level, int column);
    void WriteMeasures(int level, int column);
    int WriteModelSource(CPart& part, int column);
    int WriteNPortSources(CPart& part, int column);
    std::string WaveformParams(const std::string& values) const;
    int innerNodeCounter_ = 0;
    // SPICE 2G names a subcircuit's pins by numbers: a pin on ground takes one past all of the
    // run's nodes (0 cannot be a pin), each its own.
    int spareNodeNumber_ = 0;
    int SparePinNumber();
    int WriteSubckts();
    int WriteMacroDefinition(int level, int column);
    int WriteLibrarySubckt(int level, int column);
    int WriteOpampMacro(CPart& part, int column);

    // ---- statements ----
    void WriteParams(int level, int column);
    int WriteSubcktHeader(std::string& name);
    void WriteInitialConditions();
    bool OriginalParam(const std::string& name, std::string& writtenName, std::string& value) const;
    void WriteOptions();
    int WriteAnalyses();
    void WritePrintRows(CG2DDoc& document, int kind);
    void WriteSteps(CG2DDoc& document, int kind);
    int stepsWritten_ = 0;
    std::string NumberedNodes(const std::string& expression) const;
    std::string AnalysisTitle() const;

    CThread& run_;
    const SpiceTranslateSettings& settings_;
    int dialect_;
    std::string sourcePath_;
    std::vector<CPart> parts_;
    // (level, node number) -> the node's name at that level.
    std::map<std::pair<int, int>, std::string> nodeNames_;
    // (level, digital node number) -> its node-name text; level 0 for the global "$G_" names.
    std::map<std::pair<int, int>, std::string> digitalNames_;
    // (level, node number) -> the pin name of the macro or subcircuit whose content the level holds.
    std::map<std::pair<int, int>, std::string> pinNames_;
    // Per level: the name its definition is written under and whether this level writes it.
    std::map<int, std::string> definitionNames_;
    std::set<int> definitionWriters_;
    void PlanDefinitions();
    std::set<std::string> writtenOpampModels_;
    int nextColumn_ = 0;
};

bool CSpiceTranslator::TakesPart(const CCirRecord& record) const
{
    if (record.kind != kObjComponent || (record.flags & kObjectHidden) || record.disabled)
        return false;
    // Elements that the generation made to express another part (the resistors of an op-amp, the
    // call of a level-3 macromodel) are written by that part's own writer.
    if (!record.GetAttrValue(CirAttr(kAttrAddedBy)).empty() || GeneratedDefinitionText(record))
        return false;
    // The interface instances of the mixed analog/digital nodes and their supplies: the reader of
    // the text puts them in again where the digital lines meet analog nodes.
    if (record.origin.kind == kOriginInterface)
        return false;
    const int kind = KindOf(record);
    if (kind <= 0 || kind == kKindBlank || !IsCompKindRow(kind))
        return false;
    return CompKindInfo(kind).pinClass != kPinClassWiring;
}

int CSpiceTranslator::KindOf(const CCirRecord& record) const
{
    if (record.compKind > 0)
        return record.compKind;
    return record.compDef ? record.compDef->compKind : 0;
}

void CSpiceTranslator::CollectParts()
{
    const int runSection = std::max(run_.GetRunSection(), 0);
    for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next) {
        CCirRecord* record = ObjectOfNode(node);
        if (!record || !TakesPart(*record))
            continue;
        // Level 1 holds the run section's drawing; the other sections' drawings (macros kept in
        // the circuit) reach the netlist as the levels of their instances.
        if (record->GetLevel() == 1 && record->section != runSection)
            continue;
        parts_.push_back(CPart{record, KindOf(*record), record->GetLevel(), ""});
    }
}

// Every part of the level gets an element name that begins with its kind's letter and that no other
// part of the level bears: a clash with a part not named yet, or with a name already given, makes
// the part the letter followed by the lowest free number.
void CSpiceTranslator::AssignNames(int level)
{
    std::set<std::string> given;
    std::vector<CPart*> inLevel;
    for (CPart& part : parts_)
        if (part.level == level)
            inLevel.push_back(&part);
    auto partText = [&](const CPart& part) {
        std::string text = UpperCopy(TrimmedCopy(part.record->GetAttrValue(CirAttr(kAttrPart))));
        // Parts copied into a macro level keep the instance's scope in front of their names.
        if (const CNetLevel* entry = run_.GetNetLevel(level); level >= 2 && entry && !entry->scope.empty()) {
            const std::string scope = UpperCopy(entry->scope.str()) + ".";
            if (text.compare(0, scope.size(), scope) == 0)
                text = text.substr(scope.size());
        }
        return text;
    };
    for (size_t i = 0; i < inLevel.size(); ++i) {
        CPart& part = *inLevel[i];
        std::string letter = UpperCopy(CompKindInfo(part.kind).prefix);
        if (dialect_ == kSpice3 && (part.kind == 35 || part.kind == 37))
            letter = "B";
        // Our reader takes Z for a GaAsFET in HSPICE text as in SPICE3.
        if ((dialect_ == kSpice3 || dialect_ == kSpiceHSpice) && part.kind == 48)
            letter = "Z";
        letter = TrimmedCopy(letter);
        const std::string text = partText(part);
        std::string candidate = text.compare(0, letter.size(), letter) == 0 ? text : letter + text;
        auto clashes = [&](const std::string& name) {
            if (given.count(name))
                return true;
            for (size_t j = i + 1; j < inLevel.size(); ++j)
                if (partText(*inLevel[j]) == name)
                    return true;
            return false;
        };
        for (int counter = 1; clashes(candidate); ++counter)
            candidate = letter + std::to_string(counter);
        given.insert(candidate);
        part.spiceName = candidate;
    }
}

const CSpiceTranslator::CPart* CSpiceTranslator::PartNamed(const std::string& name, int level) const
{
    for (const CPart& part : parts_)
        if (part.level == level && strcasecmp(TrimmedCopy(part.record->GetAttrValue(CirAttr(kAttrPart))).c_str(), name.c_str()) == 0)
            return &part;
    for (const CPart& part : parts_)
        if (part.level == level && strcasecmp(part.spiceName.c_str(), name.c_str()) == 0)
            return &part;
    return nullptr;
}

// Node names per level: the names the node table holds besides the numbers of the nets (the
// node-name texts of the schematic), without the level's scope; inside a macro or subcircuit the
// nodes its instance's pins reach are named by the pins.
void CSpiceTranslator::BuildNodeNames()
{
    for (int i = 1; i < run_.nodes.count; ++i) {
        const CNodeEntry& entry = run_.nodes.entries[static_cast<size_t>(i)];
        // Digital nodes are numbered apart from the analog ones: their names are kept apart for
        // the digital lines (DigitalPinNode).
        if (entry.number <= 0)
            continue;
        if (entry.nodeClass == kNodeDigital) {
            std::string name = entry.Name();
            if (entry.level >= 2 && name.rfind("$G_", 0) != 0) {
                const CNetLevel* net = run_.GetNetLevel(entry.level);
                const std::string scope = net ? UpperCopy(net->scope.str()) + "." : std::string();
                if (!scope.empty() && UpperCopy(name).compare(0, scope.size(), scope) == 0)
                    name = name.substr(scope.size());
            }
            if (!name.empty() && !AllDigits(name))
                digitalNames_.emplace(std::make_pair(name.rfind("$G_", 0) == 0 ? 0 : entry.level, entry.number), name);
            continue;
        }
        std::string name = entry.Name();
        int level = entry.level;
        if (level >= 2) {
            const CNetLevel* net = run_.GetNetLevel(level);
            const std::string scope = net ? UpperCopy(net->scope.str()) + "." : std::string();
            if (!scope.empty() && UpperCopy(name).compare(0, scope.size(), scope) == 0)
                name = name.substr(scope.size());
            else if (name.rfind("$G_", 0) != 0)
                continue;
        }
        if (AllDigits(name) || name.empty())
            continue;
        nodeNames_.emplace(std::make_pair(level, entry.number), name);
    }
    // Pin names of the levels, from the instance's definition.
    for (int level = 2; level <= run_.highestLevel; ++level) {
        const CNetLevel* net = run_.GetNetLevel(level);
        if (!net || !net->instance)
            continue;
        const auto* instance = dynamic_cast<const CCirRecord*>(net->instance);
        if (!instance)
            continue;
        for (size_t pin = 0; pin < instance->pins.size(); ++pin) {
            const int number = ElementPinNode(run_, *instance, static_cast<int>(pin));
            std::string name;
            if (instance->compDef)
                name = instance->compDef->GetPinName(static_cast<int>(pin));
            if (name.empty())
                name = "P" + std::to_string(pin + 1);
            if (number > 0)
                pinNames_.emplace(std::make_pair(level, number), name);
        }
    }
}

std::string CSpiceTranslator::NodeText(int number, int level) const
{
    if (number <= 0)
        return "0";
    for (int l : {level, 0}) {
        auto found = nodeNames_.find({l, number});
        if (found != nodeNames_.end()) {
            const std::string& name = found->second;
            const bool interfaceName = name.size() > 5 && (name.ends_with("$ATOD") || name.ends_with("$DTOA"));
            if (dialect_ != kSpice2G || interfaceName)
                return name.rfind("$G_", 0) == 0 || l == level ? name : std::to_string(number);
        }
    }
    if (level >= 2 && dialect_ != kSpice2G) {
        auto pin = pinNames_.find({level, number});
        if (pin != pinNames_.end())
            return UpperCopy(pin->second);
    }
    // A number that the user gave as the name of another net is written with a prefix.
    std::string text = std::to_string(number);
    if (dialect_ != kSpice2G)
        for (const auto& [key, name] : nodeNames_)
            if (key.first == level && strcasecmp(name.c_str(), text.c_str()) == 0 && key.second != number)
                return "N" + text;
    return text;
}

std::string CSpiceTranslator::PinNode(const CPart& part, int pin) const
{
    return NodeText(ElementPinNode(run_, *part.record, pin), part.level);
}

std::string CSpiceTranslator::ConvertText(CCirRecord& record, const std::string& input, bool evaluate)
{
    const std::string text = TrimmedCopy(input);
    if (text.empty())
        return text;
    if (dialect_ == kSpice2G) {
        const bool braced = text.front() == '{';
        if (!evaluate || (!braced && !IsExpressionText(text)))
            return text;
        return EvaluatedValue(record.GetLevel(), text);
    }
    if (IsExpressionText(text))
        return "{" + text + "}";
    return text;
}

// A value for SPICE 2G, which knows no symbols or expressions: the level's symbols substituted,
// the result evaluated to a number (the substituted text when it does not evaluate).
std::string CSpiceTranslator::EvaluatedValue(int level, const std::string& text)
{
    char* substituted = nullptr;
    const int status = SubstituteInSection(run_, run_.currentSection, level, text.c_str(), &substituted);
    std::string expanded = status == kStatusOk && substituted ? substituted : text;
    str_free(&substituted);
    if (!expanded.empty() && expanded.front() == '{' && expanded.back() == '}')
        expanded = expanded.substr(1, expanded.size() - 2);
    char* message = nullptr;
    const double value = EvalValueErr(expanded.c_str(), &message, &run_, false);
    const bool failed = message != nullptr;
    str_free(&message);
    return failed ? expanded : G(value, 16);
}

// For SPICE 2G, every brace group of a text with keywords (PULSE(0 {VHI} 0 ...), a model's
// IS={ISAT}) becomes its number; with words, the level's symbols written bare are substituted
// first (a source's PULSE(0 VHI 0 ...)).
std::string CSpiceTranslator::EvaluatedGroups(int level, const std::string& text, bool words)
{
    std::string expanded = text;
    if (words) {
        char* substituted = nullptr;
        if (SubstituteInSection(run_, run_.currentSection, level, text.c_str(), &substituted) == kStatusOk && substituted)
            expanded = substituted;
        str_free(&substituted);
    }
    std::string out;
    for (size_t at = 0; at < expanded.size();) {
        if (expanded[at] != '{') {
            out += expanded[at++];
            continue;
        }
        size_t end = at;
        int depth = 0;
        do {
            depth += expanded[end] == '{' ? 1 : expanded[end] == '}' ? -1 : 0;
            ++end;
        } while (end < expanded.size() && depth > 0);
        out += EvaluatedValue(level, expanded.substr(at, end - at));
        at = end;
    }
    return out;
}

// A value of several words ("2 OFF IC=0.7", "L=2u W=20u"): each word, or the value after a word's
// "=", converted by itself; keywords and plain numbers stay as they are, a symbol of the define
// table or an expression gets braces.
std::string CSpiceTranslator::ConvertWords(CCirRecord& record, const std::string& text)
{
    std::string out;
    for (const std::string& word : SplitOnAny(text, " \t")) {
        const size_t eq = word.find('=');
        std::string converted;
        if (eq != std::string::npos && eq > 0)
            converted = word.substr(0, eq + 1) + ConvertText(record, word.substr(eq + 1), true);
        else if (std::isalpha(static_cast<unsigned char>(word[0])) &&
                 std::all_of(word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
            converted = run_.FindDefine(UpperCopy(word).c_str()) ? ConvertText(record, word, true) : word;
        else
            converted = ConvertText(record, word, true);
        out += (out.empty() ? "" : " ") + converted;
    }
    return out;
}

std::string CSpiceTranslator::ConvertValue(CCirRecord& record, int attribute, bool evaluate)
{
    return ConvertText(record, record.GetAttrValue(CirAttr(attribute)), evaluate);
}

std::string CSpiceTranslator::PrincipalAttrValue(CPart& part, bool evaluate)
{
    const CCompKindRow* row = FindCompKindRow(part.kind);
    const int attribute = row ? row->ValueAttribute() : kAttrValue;
    return ConvertValue(*part.record, attribute, evaluate);
}

std::string CSpiceTranslator::PassiveValueText(CPart& part) const
{
    const CCompKindRow* row = FindCompKindRow(part.kind);
    return part.record->GetAttrValue(CirAttr(row ? row->ValueAttribute() : kAttrValue));
}

// An expression with the dialect's names of the built-in functions and constants (ATN as ATAN, LN
// as LOG, PI as its digits ...; SPICE3 has a table of its own). POW becomes POWER in PSpice and
// SPICE3, defined by the line after the title. Our own dialect keeps every name but LOG: a text
// circuit's expressions read LOG as the natural logarithm there, so the schematic's decimal LOG is
// written LOG10. Numbers (with their scale suffixes: 2T stays 2T) and the node names inside V(...),
// I(...) and the other node functions are never renamed.
std::string CSpiceTranslator::DialectFunctionNames(const std::string& expression)
{
    std::string out;
    std::vector<bool> nodeLists;
    std::string lastName;
    size_t i = 0;
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.'; };
    while (i < expression.size()) {
        const char c = expression[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < expression.size() &&
                                                            std::isdigit(static_cast<unsigned char>(expression[i + 1])))) {
            size_t end = i;
            while (end < expression.size() && (std::isdigit(static_cast<unsigned char>(expression[end])) || expression[end] == '.'))
                ++end;
            if (end < expression.size() && (expression[end] == 'e' || expression[end] == 'E')) {
                size_t at = end + 1;
                if (at < expression.size() && (expression[at] == '+' || expression[at] == '-'))
                    ++at;
                if (at < expression.size() && std::isdigit(static_cast<unsigned char>(expression[at]))) {
                    end = at;
                    while (end < expression.size() && std::isdigit(static_cast<unsigned char>(expression[end])))
                        ++end;
                }
            }
            while (end < expression.size() && std::isalpha(static_cast<unsigned char>(expression[end])))
                ++end;
            out += expression.substr(i, end - i);
            lastName.clear();
            i = end;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < expression.size() && isNameChar(expression[end]))
                ++end;
            std::string name = expression.substr(i, end - i);
            lastName = name;
            if (dialect_ == kSpiceOndrix) {
                if ((nodeLists.empty() || !nodeLists.back()) && strcasecmp(name.c_str(), "LOG") == 0)
                    name = "LOG10";
            } else if (nodeLists.empty() || !nodeLists.back()) {
                if (strcasecmp(name.c_str(), "POW") == 0 && (dialect_ == kSpicePSpice || dialect_ == kSpice3)) {
                    name = "POWER";
                    powerUsed = true;
                } else {
                    for (const FunctionRename& rename : FunctionRenames(dialect_))
                        if (strcasecmp(name.c_str(), rename.from) == 0) {
                            name = rename.to;
                            break;
                        }
                }
            }
            out += name;
            i = end;
            continue;
        }
        if (c == '(') {
            nodeLists.push_back(!lastName.empty() && IsExprNodeFunction(lastName.c_str()) != 0);
        } else if (c == ')') {
            if (!nodeLists.empty())
                nodeLists.pop_back();
        }
        if (c != ' ' && c != '\t')
            lastName.clear();
        out += c;
        ++i;
    }
    return out;
}

// A text of the circuit names the constant PI (any case, not as part of a longer name): a value of
// the define table, an attribute of a part or a grid text.
bool CSpiceTranslator::TextsUsePi() const
{
    auto usesPi = [](const std::string& text) {
        const std::string upper = UpperCopy(text);
        const size_t at = upper.find("PI");
        if (at == std::string::npos)
            return false;
        auto nameChar = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
        return !(at > 0 && nameChar(upper[at - 1])) && !(at + 2 < upper.size() && nameChar(upper[at + 2]));
    };
    if (const CDefineTable* table = run_.RunDefineTable())
        for (const auto& level : table->levels)
            for (const CDefineEntry& entry : level.Get())
                if (usesPi(entry.valueAsWritten.empty() ? entry.value : entry.valueAsWritten))
                    return true;
    for (const CPart& part : parts_)
        for (const CCirAttrValue& attr : part.record->attributes)
            if (attr.id != kAttrPart && usesPi(attr.value))
                return true;
    for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next)
        if (const CCirText* text = GridTextOfNode(node); text && usesPi(text->text))
            return true;
    return false;
}

std::string CSpiceTranslator::NameAndNodes(const CPart& part) const
{
    std::string text = part.spiceName;
    const bool brackets = dialect_ == kSpicePSpice || dialect_ == kSpice3 || dialect_ == kSpiceOndrix;
    for (size_t pin = 0; pin < part.record->pins.size(); ++pin) {
        const bool substrate = ((part.kind == 36 || part.kind == 38 || part.kind == 149 || part.kind == 151) && pin >= 3) ||
                               ((part.kind == 152 || part.kind == 153) && pin == 4);
        const std::string node = PinNode(part, static_cast<int>(pin));
        text += brackets && substrate ? " [" + node + "]" : " " + node;
    }
    return text;
}

std::string CSpiceTranslator::ModelName(CCirRecord& record)
{
    std::string model = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrModel)));
    if (dialect_ == kSpice2G && !model.empty() && std::isdigit(static_cast<unsigned char>(model[0])))
        model = "_" + model;
    return model;
}

void CSpiceTranslator::WriteNotSupported(CPart& part, int column)
{
    std::string text = "***\n* Error: " + std::string(CompKindInfo(part.kind).name) + " " + part.spiceName +
                       " not supported by " + SpiceDialectKeyword(dialect_) + "\n* Nodes:";
    // Digital pins (the primitives', and those of the digital LED and the seven-segment display) by
    // their digital node names.
    for (size_t pin = 0; pin < part.record->pins.size(); ++pin)
        text += " " + (IsDigitalPin(run_, part.record, static_cast<int>(pin)) ? DigitalPinNode(part, static_cast<int>(pin))
                                                                               : PinNode(part, static_cast<int>(pin)));
    text += "\n* Attributes:\n";
    for (const CCirAttrValue& attr : part.record->attributes) {
        if (attr.id == kAttrPart || attr.value.empty() || (attr.flags & kAttrTemporary))
            continue;
        text += "*   " + attr.Name() + ": " + attr.value + "\n";
    }
    lines.Add(column, text, false);
}

// SPICE 2G has no RES, CAP or IND models: an R, L or C with one is written with what its model does
// that a 2G line can carry, the value times the model's R, C or L and a resistor's linear and
// quadratic temperature coefficients (the element's own TC items before the model's) as TC=a,b about
// TNOM, as 2G reads them, with the element's IC. A model that does more (parasitics, a noise
// multiplier, an exponential coefficient, temperatures of its own for a temperature-dependent
// value, a capacitor's or inductor's temperature coefficients), or a value that gives no number,
// makes the part the "not supported" block: a 2G text never runs a different circuit unnoticed.
int CSpiceTranslator::WriteModelledPassive2G(CPart& part, int column)
{
    CCirRecord& record = *part.record;
    const int type = part.kind == kCompResistor ? kModelResistor : part.kind == kCompCapacitor ? kModelCapacitor : kModelInductor;
    int status = kStatusOk;
    const int index = run_.FindComponentModel(&record, CirAttr(kAttrModel), type, &status);
    if (status != kStatusOk)
        return status;
    const CModel* model = index >= 0 ? run_.ResolveModelDefault(&record, type, index, &status) : nullptr;
    if (status != kStatusOk)
        return status;
    const auto parameter = [&](const char* name) {
        const int slot = FindModelParameterExact(type, name);
        return model && slot >= 0 && static_cast<size_t>(slot) < model->values.size() ? model->values[static_cast<size_t>(slot)]
                                                                                         : NOT_GIVEN;
    };
    bool expressible = model != nullptr;

    const CPassiveValueText text = SplitPassiveValue(PassiveValueText(part));
    const std::string valueText = ConvertText(record, text.value, true);
    const auto number = [&](const std::string& word, double& out) {
        char* message = nullptr;
        out = EvalValueErr(ConvertText(record, word, true).c_str(), &message, &run_, false);
        const bool failed = message != nullptr;
        str_free(&message);
        return !failed;
    };
    const bool resistor = part.kind == kCompResistor;
    double ownTc[2] = {0.0, 0.0};
    bool ownTcGiven = false;
    double ownTce = 0.0;
    bool ownTceGiven = false;
    std::string ic;
    for (const std::string& item : text.items) {
        const size_t eq = item.find('=');
        const std::string key = UpperCopy(item.substr(0, eq));
        const std::vector<std::string> values = SplitOnAny(item.substr(eq + 1), ",");
        if (resistor && (key == "TC" || key == "TC1" || key == "TC2") && !values.empty() && values.size() <= (key == "TC" ? 2u : 1u)) {
            for (size_t i = 0; i < values.size(); ++i)
                expressible = number(values[i], ownTc[key == "TC2" ? 1 : i]) && expressible;
            ownTcGiven = true;
        } else if (resistor && key == "TCE" && values.size() == 1) {
            expressible = number(values[0], ownTce) && expressible;
            ownTceGiven = true;
        } else if (!resistor && key == "IC" && values.size() == 1) {
            double initial = 0.0;
            expressible = number(values[0], initial) && expressible;
            ic = " IC=" + G(initial, 16);
        } else {
            expressible = false;
        }
    }

    double scaled = 0.0;
    const double multiplier = parameter(resistor ? "R" : part.kind == kCompCapacitor ? "C" : "L");
    expressible = expressible && (multiplier == 1.0 || number(valueText, scaled));
    const double tc1 = ownTcGiven ? ownTc[0] : parameter("TC1");
    const double tc2 = ownTcGiven ? ownTc[1] : parameter("TC2");
    const double tce = ownTceGiven ? ownTce : resistor ? parameter("TCE") : 0.0;
    const bool temperatureDependent = tc1 != 0.0 || tc2 != 0.0 || tce != 0.0;
    const CTempRefSlots temperatures = ModelTempRefSlots(type);
    bool ownTemperatures = false;
    for (const int slot : {temperatures.measured, temperatures.absolute, temperatures.relGlobal, temperatures.relLocal})
        ownTemperatures = ownTemperatures || (model && slot >= 0 && ModelValueGiven(*model, slot));
    bool parasitics = false;
    for (const char* name : {"LS", "CP", "RS", "RP"})
        parasitics = parasitics || (FindModelParameterExact(type, name) >= 0 && parameter(name) != NOT_GIVEN);
    const bool beyond2G = parasitics || tce != 0.0 || (temperatureDependent && (ownTemperatures || !resistor)) ||
                          (resistor && parameter("NM") != 1.0);
    if (!expressible || beyond2G) {
        WriteNotSupported(part, column);
        return kStatusOk;
    }
    std::string line = NameAndNodes(part) + " " + (multiplier == 1.0 ? valueText : G(scaled * multiplier, 16));
    if (temperatureDependent)
        line += " TC=" + G(tc1, 16) + "," + G(tc2, 16);
    lines.Add(column, line + ic + "\n");
    return kStatusOk;
}

// A digital attribute as the run reads it: a drawn part's symbols replaced by their values (a
// digital line takes no parameters in its models, settings or programs), trimmed. A failed
// expansion is reported against the part and fails the line.
std::string CSpiceTranslator::DigitalText(CPart& part, int attribute)
{
    std::string text;
    if (const int status = DigitalAttrText(run_, *part.record, attribute, text)) {
        if (digitalStatus_ == kStatusOk)
            digitalStatus_ = status;
        return TrimmedCopy(part.record->GetAttrValue(CirAttr(attribute)));
    }
    return TrimmedCopy(text);
}

// The node of a digital pin: a net's node-name text (without the level's scope), else a name of
// its digital number that no analog node can have ("DN$3"). A pin that the generation moved to an
// interface node is written on the analog node the interface joins, so that the reader puts the
// interface back.
std::string CSpiceTranslator::DigitalPinNode(const CPart& part, int pin) const
{
    const int entry = run_.PinNodeEntry(part.record, pin);
    if (entry < 0 || static_cast<size_t>(entry) >= run_.nodes.entries.size())
        return "0";
    const CNodeEntry& node = run_.nodes.entries[static_cast<size_t>(entry)];
    const CNetLevel* net = part.level >= 2 ? run_.GetNetLevel(part.level) : nullptr;
    const std::string scope = net ? UpperCopy(net->scope.str()) + "." : std::string();
    auto local = [&](const std::string& name) {
        return !scope.empty() && UpperCopy(name).compare(0, scope.size(), scope) == 0 ? name.substr(scope.size()) : name;
    };
    for (const char* suffix : {"$ATOD", "$DTOA"}) {
        const std::string name = local(node.Name());
        if (name.size() <= 5 || !name.ends_with(suffix))
            continue;
        const std::string analog = name.substr(0, name.size() - 5);
        for (size_t i = 0; i < run_.nodes.entries.size(); ++i)
            if (const CNodeEntry& other = run_.nodes.entries[i]; other.nodeClass == kNodeAnalog && other.level == node.level && strcasecmp(local(other.Name()).c_str(), analog.c_str()) == 0)
                return NodeText(other.number, part.level);
    }
    if (node.nodeClass != kNodeDigital || node.number <= 0)
        return NodeText(node.number, part.level);
    for (const int level : {node.level, 0}) {
        const auto found = digitalNames_.find({level, node.number});
        if (found != digitalNames_.end())
            return found->second;
    }
    return "DN$" + std::to_string(node.number);
}

// The supplies and the pins of a digital line: "PWR GND  n1 n2 ...", ended by a line end.
std::string CSpiceTranslator::DigitalNodes(CPart& part)
{
    std::string text;
    for (const auto& [attribute, fallback] : {std::pair{kAttrDigitalPower, "$G_DPWR"}, std::pair{kAttrDigitalGround, "$G_DGND"}}) {
        std::string node = DigitalText(part, attribute);
        if (node.empty())
            node = fallback;
        else if (node == "0" || strcasecmp(node.c_str(), "GND") == 0)
            node = "0";
        text += node + " ";
    }
    for (size_t pin = 0; pin < part.record->pins.size(); ++pin)
        text += " " + DigitalPinNode(part, static_cast<int>(pin));
    return text + "\n";
}

// The timing model (when the line takes one; "Model" when the part names none) and the I/O model
// ("IO_STD" when it names none), after "+ " with continuation.
std::string CSpiceTranslator::DigitalModels(CPart& part, bool continuation)
{
    std::string text = continuation ? "+ " : "";
    const CDigitalPrimitive* row = FindDigitalPrimitive(DigitalPrimitiveTypeOfKind(part.kind).c_str());
    if (row && row->timingModel) {
        const std::string model = DigitalText(part, kAttrDigitalTimingModel);
        text += (model.empty() ? std::string("Model") : model) + " ";
    }
    const std::string io = DigitalText(part, kAttrIoModel);
    return text + (io.empty() ? std::string("IO_STD") : io);
}

// " KEYWORD=value" of a setting the part gives, else "".
std::string CSpiceTranslator::DigitalSetting(CPart& part, int attribute, const char* keyword)
{
    const std::string value = DigitalText(part, attribute);
    return value.empty() ? "" : " " + std::string(keyword) + "=" + value;
}

// The LOGIC, PINDELAY or CONSTRAINT text with the definition's pin names replaced by the pins' node
// texts (the line names its signals by its nodes): "+ text\n", or "" for an empty text.
std::string CSpiceTranslator::DigitalExpression(CPart& part, int attribute)
{
    const std::string text = DigitalText(part, attribute);
    if (text.empty())
        return "";
    std::map<std::string, std::string> nodeOfPin;
    for (size_t pin = 0; pin < part.record->pins.size(); ++pin)
        if (part.record->compDef)
            nodeOfPin[UpperCopy(part.record->compDef->GetPinName(static_cast<int>(pin)))] =
                DigitalPinNode(part, static_cast<int>(pin));
    std::string out;
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    for (size_t i = 0; i < text.size();) {
        if (!nameChar(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && nameChar(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        const auto found = nodeOfPin.find(UpperCopy(word));
        out += found != nodeOfPin.end() ? found->second : word;
        i = end;
    }
    return "+ " + out + "\n";
}

// A digital primitive's element line in the digital-primitive syntax the dialects share (SPICE 2G,
// which has none, gets the comment block).
int CSpiceTranslator::WriteDigital(CPart& part, int column)
{
    const int kind = part.kind;
    CCirRecord& record = *part.record;
    const CCompKindInfo& info = CompKindInfo(kind);
    const CCompDef* definition = record.compDef;
    const int data1 = definition ? definition->data1 : 0;
    const int pins = static_cast<int>(record.pins.size());
    const bool arrayForm = (info.layoutBits & kLayoutArrayForm) != 0;
    // Parts the reader would not take back: the switch (its state belongs to the windows), the
    // memories and transfer gates (no evaluator yet) and gate arrays (no pins of their own).
    if (dialect_ == kSpice2G || kind == 128 || kind == 113 || kind == 114 || kind == 118 || kind == 119 || arrayForm) {
        WriteNotSupported(part, column);
        return kStatusOk;
    }
    digitalStatus_ = kStatusOk;
    const std::string name = part.spiceName + " ";
    const std::string type = info.name;
    const std::string tail = DigitalSetting(part, kAttrDigitalIoLevel, "IO_LEVEL") +
                             (kind == 122 ? "" : DigitalSetting(part, kAttrDigitalMntymxdly, "MNTYMXDLY")) + "\n";
    auto countPins = [&](char letter) {
        int count = 0;
        if (definition)
            for (const CCompDef::Pin& pin : definition->pins)
                count += std::tolower(static_cast<unsigned char>(pin.classLetter)) == letter ? 1 : 0;
        return count;
    };
    std::string text;
    if (kind == 54 || kind == 55) {
        // N: analog, low and high levels; O: analog and reference; each node followed by a blank,
        // then the model name after a blank of its own, the digital net and the I/O model.
        const int analog = kind == 54 ? 3 : 2;
        text = name;
        for (int pin = 0; pin < analog && pin < pins; ++pin)
            text += PinNode(part, pin) + " ";
        text += " " + ModelName(record) + " DGTLNET=" + (pins > analog ? DigitalPinNode(part, analog) : "0") + " " +
                DigitalModels(part, false);
        if (const std::string is = kind == 54 ? DigitalSetting(part, kAttrIs, "IS") : ""; !is.empty())
            text += is + " ";
        text += "\n";
    } else if (kind == 56 || kind == 57) {
        text = name + type + "(" + std::to_string(data1) + ") " + DigitalNodes(part) + DigitalModels(part, true) + tail;
    } else if ((kind >= 60 && kind <= 63) || (kind >= 80 && kind <= 83)) {
        text = name + type + "(" + std::to_string(data1) + ") " + DigitalNodes(part) + DigitalModels(part, true) + tail;
    } else if (kind >= 74 && kind <= 77) {
        const int group = data1 > 0 ? data1 : 1;
        text = name + type + "(" + std::to_string(group) + "," + std::to_string((pins - 1) / group) + ") " +
               DigitalNodes(part) + DigitalModels(part, true) + tail;
    } else if (kind >= 94 && kind <= 97) {
        text = name + type + "(1) " + DigitalNodes(part) + DigitalModels(part, true) + tail;
    } else if (kind == 98 || kind == 99) {
        text = name + type + "(" + std::to_string(pins) + ") " + DigitalNodes(part) + DigitalModels(part, true) +
               DigitalSetting(part, kAttrDigitalIoLevel, "IO_LEVEL") + "\n";
    } else if (kind >= 101 && kind <= 112) {
        text = name + type + "(" + std::to_string(data1) + "," + std::to_string(pins - data1) + ") " + DigitalNodes(part) +
               DigitalModels(part, true) + "\n";
        const std::string file = DigitalText(part, kAttrFile);
        const std::string data = DigitalText(part, kAttrDigitalData);
        if (!file.empty())
            text += "+ FILE=" + file + "\n";
        if (!data.empty())
            text += "+ DATA=" + data + "\n";
        text += "+" + tail;
    } else if (kind == 117 || kind == 130) {
        std::string format = kind == 130 ? "1" : DigitalText(part, kAttrDigitalFormat);
        int width = 0;
        for (const char c : format)
            width = width < 0 ? width : (c == '1' || c == '3' || c == '4') ? width + (c - '0') : -1;
        text = name + "STIM(" + std::to_string(width) + "," + format + ") " + DigitalNodes(part) + DigitalModels(part, true) +
               DigitalSetting(part, kAttrDigitalIoLevel, "IO_LEVEL");
        if (kind == 117) {
            double step = 0.0;
            const std::string timestep = DigitalText(part, kAttrDigitalTimestep);
            if (!timestep.empty() && (step = EvalValue(timestep.c_str(), &run_)) != 0.0)
                text += " TIMESTEP=" + timestep;
            std::string command = DigitalText(part, kAttrDigitalCommand);
            if (command.size() >= 2 && command.front() == '{' && command.back() == '}')
                command = TrimmedCopy(command.substr(1, command.size() - 2));
            text += "\n+ " + command + " \n";
        } else {
            const std::string value = DigitalText(part, kAttrValue);
            text += "\n+ 0 " + (value.empty() ? std::string("0") : value) + " \n";
        }
    } else if (kind == 120) {
        text = name + type + "(" + std::to_string(countPins('i')) + "," + std::to_string(countPins('o')) + ") " +
               DigitalNodes(part) + DigitalModels(part, true) + tail + DigitalExpression(part, kAttrDigitalLogic);
    } else if (kind == 121) {
        text = name + type + "(" + std::to_string(countPins('i')) + "," + std::to_string(countPins('e')) + "," +
               std::to_string(countPins('r')) + ") " + DigitalNodes(part) + DigitalModels(part, true) + tail +
               DigitalExpression(part, kAttrDigitalPinDelay);
    } else if (kind == 122) {
        text = name + type + "(" + std::to_string(pins) + ") " + DigitalNodes(part) + DigitalModels(part, true) + tail +
               DigitalExpression(part, kAttrDigitalConstraint);
    } else if (kind == 124) {
        const std::string file = DigitalText(part, kAttrFile);
        const std::string signames = DigitalText(part, kAttrDigitalSignames);
        text = name + type + "(" + std::to_string(pins) + ") " + DigitalNodes(part) + DigitalModels(part, true) +
               " FILE=" + (file.empty() ? std::string("FILE") : file) + " " + DigitalSetting(part, kAttrDigitalIoLevel, "IO_LEVEL") +
               (signames.empty() ? "" : " SIGNAMES=" + signames + " ") + "\n";
    } else {
        // BUF, INV, XOR, NXOR, their tri-state forms and DLYLINE: no numbers.
        text = name + type + " " + DigitalNodes(part) + DigitalModels(part, true) + tail;
    }
    lines.Add(column, text);
    return digitalStatus_;
}

// The text without the parentheses that enclose the whole of it ("(2K)" -> "2K"); a text whose
// first parenthesis closes before its end ("(2K)/(2)") stays as it is.
std::string WithoutEnclosingParentheses(const std::string& text)
{
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return text;
    int depth = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0)
            return text;
    }
    return TrimmedCopy(text.substr(1, text.size() - 2));
}

// The area, OFF and IC of a diode or transistor: "<[%g][AREA=%g][OFF][IC=%g[,%g]]>".
std::string CSpiceTranslator::SemiconductorValue(CPart& part)
{
    std::string value = TrimmedCopy(part.record->GetAttrValue(CirAttr(kAttrValue)));
    if (dialect_ == kSpiceOndrix)
        return value.empty() ? "" : " " + ConvertWords(*part.record, value);
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')')
        value = TrimmedCopy(value.substr(1, value.size() - 2));
    double area = 1.0;
    bool off = false;
    double ic1 = 0.0, ic2 = 0.0;
    for (const std::string& word : SplitOnAny(UpperCopy(value), " ")) {
        if (word == "OFF")
            off = true;
        else if (word.rfind("AREA=", 0) == 0)
            area = EvalValue(word.substr(5).c_str(), &run_);
        else if (word.rfind("IC=", 0) == 0) {
            const std::vector<std::string> ics = SplitOnAny(word.substr(3), ",");
            if (!ics.empty())
                ic1 = EvalValue(ics[0].c_str(), &run_);
            if (ics.size() > 1)
                ic2 = EvalValue(ics[1].c_str(), &run_);
        } else
            area = EvalValue(word.c_str(), &run_);
    }
    std::string out;
    if (area != 1.0)
        out += " " + G(area);
    if (dialect_ == kSpicePSpice)
        return out;
    if (off)
        out += " OFF";
    if (ic1 != 0.0 || ic2 != 0.0) {
        out += " IC=" + G(ic1);
        if (ic2 != 0.0)
            out += "," + G(ic2);
    }
    return out;
}

// The values a subcircuit call's PARAMS: list gives, as written ("R = {RIN*5} C=2U": R -> {RIN*5},
// C -> 2U; names upper-cased). The call's parameters that the run bound hold them substituted.
std::map<std::string, std::string> WrittenCallParams(const CCirRecord& call)
{
    std::map<std::string, std::string> values;
    const std::string text = call.GetAttrValue(CirAttr(kAttrParams));
    auto blank = [&](size_t at) { return at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ','); };
    for (size_t at = 0; at < text.size();) {
        while (blank(at))
            ++at;
        size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        std::string name = UpperCopy(text.substr(at, end - at));
        for (at = end; at < text.size() && std::isspace(static_cast<unsigned char>(text[at])); ++at) {
        }
        if (name.empty() || at >= text.size() || text[at] != '=')
            break;
        for (++at; at < text.size() && std::isspace(static_cast<unsigned char>(text[at])); ++at) {
        }
        end = at;
        for (int depth = 0; end < text.size() && (depth > 0 || !blank(end)); ++end)
            depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
        std::string value = text.substr(at, end - at);
        if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
            value = "{" + TrimmedCopy(value.substr(1, value.size() - 2)) + "}";
        values[name] = value;
        at = end;
    }
    return values;
}

// The "PARAMS:" group of a macro or subcircuit call: the value every declared parameter took in
// this instance's level (a value the call leaves empty has taken the declared default). A call inside
// a macro is written once for every instance of the enclosing one, so it passes each value as the
// call writes it (a macro's default when it gives none): the enclosing subcircuit's own symbols and
// parameters give it the value of each instance. SPICE 2G passes no parameters to a macro, whose
// definition is written for each set of values, and a subcircuit's as numbers.
std::string CSpiceTranslator::SubcktParams(CCirRecord& record)
{
    const int level = run_.FindLevelIndex(&record);
    CDefineTable* table = run_.RunDefineTable();
    const int kind = KindOf(record);
    if (level < 2 || !table || static_cast<size_t>(level) >= table->levels.size() || (dialect_ == kSpice2G && kind == kKindMacro))
        return "";
    const bool insideMacro = record.GetLevel() >= 2 && dialect_ != kSpice2G;
    const std::map<std::string, std::string> written = insideMacro && kind == kKindSubckt ? WrittenCallParams(record)
                                                                                          : std::map<std::string, std::string>{};
    std::string entries;
    for (const CDefineEntry& entry : table->levels[static_cast<size_t>(level)].Get()) {
        if (entry.kind != kDefineKindPassed || entry.HasParameters())
            continue;
        std::string value = TrimmedCopy(entry.value);
        if (insideMacro && kind == kKindSubckt) {
            // A parameter the call does not give keeps the definition's default.
            const auto found = written.find(UpperCopy(entry.name));
            if (found == written.end())
                continue;
            value = TrimmedCopy(found->second);
        } else if (insideMacro) {
            const std::string passed = record.GetAttrValue(CirAttr(("$XP " + entry.name).c_str()));
            value = TrimmedCopy(passed.empty() ? record.GetAttrValue(CirAttr(("$.P " + entry.name).c_str())) : passed);
        }
        value = WithoutEnclosingParentheses(value);
        if (dialect_ == kSpice2G)
            value = EvaluatedValue(record.GetLevel(), value);
        else if (IsExpressionText(value))
            value = "{" + value + "}";
        entries += UpperCopy(entry.name) + "=" + value + " ";
    }
    if (entries.empty())
        return "";
    return " PARAMS: " + TrimmedCopy(entries);
}

int CSpiceTranslator::WriteElements(int level, int column)
{
    for (CPart& part : parts_) {
        if (part.level != level)
            continue;
        if (const int status = WriteElement(part, column))
            return status;
    }
    return kStatusOk;
}

int CSpiceTranslator::WriteElement(CPart& part, int column)
{
    CCirRecord& record = *part.record;
    const int kind = part.kind;
    const std::string name = part.spiceName;
    auto node = [&](int pin) { return PinNode(part, pin); };
    const CCompKindInfo& info = CompKindInfo(kind);
    if (info.digitalClass == 1)
        return WriteDigital(part, column);
    switch (kind) {
    case kKindBattery:
    case kKindIsource:
    case kCompISpice:
    case kCompVSpice: {
        std::string value = TrimmedCopy(record.GetAttrValue(CirAttr(FindCompKindRow(kind) ? FindCompKindRow(kind)->ValueAttribute() : kAttrValue)));
        if (value.empty())
            value = "0";
        // A plain number or an expression is a DC value; a value text with keywords (DC, AC,
        // PULSE ...) is written as it was given, its keywords and waveforms being common to the
        // dialects.
        if (!std::isalpha(static_cast<unsigned char>(value[0])) || IsExpressionText(value) == false)
            value = ConvertText(record, value, true);
        else if (dialect_ == kSpice2G)
            value = EvaluatedGroups(record.GetLevel(), value, true);
        if (dialect_ == kSpice2G)
            value = UpperCopy(value);
        lines.Add(column, NameAndNodes(part) + " " + value + "\n");
        return kStatusOk;
    }
    case kCompResistor:
    case kCompInductor:
    case kCompCapacitor: {
        if (dialect_ == kSpice2G && !ModelName(record).empty())
            return WriteModelledPassive2G(part, column);
        std::string line = NameAndNodes(part);
        // The value and the values of its items each as the dialect takes a value (the items'
        // keywords stay as written); the items follow the model where it comes after the value.
        const CPassiveValueText text = SplitPassiveValue(PassiveValueText(part));
        std::string items;
        for (const std::string& item : text.items) {
            const size_t eq = item.find('=');
            std::string values;
            for (const std::string& each : SplitOnAny(item.substr(eq + 1), ","))
                values += (values.empty() ? "" : ",") + ConvertText(record, each, true);
            items += " " + item.substr(0, eq + 1) + values;
        }
        const std::string model = ModelName(record);
        if ((dialect_ == kSpicePSpice || dialect_ == kSpiceOndrix) && !model.empty())
            line += " " + model;
        line += " " + ConvertText(record, text.value, true);
        if ((dialect_ == kSpice3 || dialect_ == kSpiceHSpice) && !model.empty())
            line += " " + model;
        line += items;
        lines.Add(column, line + "\n");
        return kStatusOk;
    }
    case kCompDiode:
    case kCompNpn:
    case kCompPnp:
    case kCompPjfet:
    case kCompNjfet:
    case kCompNpn4:
    case kCompPnp4:
    case kCompGaAsFet:
    case kCompNpnT:
    case kCompNpn4T:
    case kCompPnpT:
    case kCompPnp4T:
        if (dialect_ == kSpice2G && kind == kCompGaAsFet) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        lines.Add(column, NameAndNodes(part) + " " + ModelName(record) + SemiconductorValue(part) + "\n");
        return kStatusOk;
    case kCompPmos:
    case kCompNmos:
    case kCompNmosT:
    case kCompPmosT: {
        const std::string value = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrValue)));
        std::string line = NameAndNodes(part) + " " + ModelName(record);
        if (!value.empty())
            line += " " + ConvertWords(record, value);
        lines.Add(column, line + "\n");
        return kStatusOk;
    }
    case kCompTransformer: {
        const std::vector<std::string> items = SplitOnAny(TrimmedCopy(record.GetAttrValue(CirAttr(kAttrValue))), " ,");
        if (items.size() != 3) {
            WaitDialog(&run_, 0, "NE", &record, 15040);
            lines.Add(column, "* " + name + " Missing parameter.\n");
            return kStatusAlreadyReported;
        }
        const std::string base = name.substr(1);
        lines.Add(column, "L" + base + "_1 " + node(2) + " " + node(3) + " " + ConvertText(record, items[0], true) + " ;added by " + name + "\n");
        lines.Add(column, "L" + base + "_2 " + node(0) + " " + node(1) + " " + ConvertText(record, items[1], true) + " ;added by " + name + "\n");
        lines.Add(column, name + " L" + base + "_1 L" + base + "_2 " + ConvertText(record, items[2], true) + "\n");
        return kStatusOk;
    }
    case kCompOpamp:
        lines.Add(column, NameAndNodes(part) + " " + UpperCopy(TrimmedCopy(record.GetAttrValue(CirAttr(kAttrModel)))) + "\n");
        return kStatusOk;
    case kKindMacro:
    case kKindSubckt: {
        const int level = run_.FindLevelIndex(&record);
        const CNetLevel* net = level >= 0 ? run_.GetNetLevel(level) : nullptr;
        std::string definition = definitionNames_.count(level) ? definitionNames_[level]
                                 : net                            ? net->name
                                                                  : TrimmedCopy(record.GetAttrValue(CirAttr(kAttrName)));
        if (definition.empty())
            definition = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrFile)));
        lines.Add(column, NameAndNodes(part) + " " + UpperCopy(definition) + SubcktParams(record) + "\n");
        return kStatusOk;
    }
    case kKindIofV:
    case kKindVofV:
        lines.Add(column, name + " " + node(0) + " " + node(1) + " " + node(2) + " " + node(3) + " " + PrincipalAttrValue(part, true) + "\n");
        // No 1 GOhm resistor across the controlling pins: the schematic's source has none, and the
        // text must be the same circuit.
        return kStatusOk;
    case kKindIofI:
    case kKindVofI: {
        std::string gain = PrincipalAttrValue(part, true);
        if (kind == kKindVofI && dialect_ != kSpice2G && !gain.empty() && gain.front() != '{')
            gain = "{" + gain + "}";
        lines.Add(column, name + " " + node(0) + " " + node(1) + " V" + name + " " + gain + "\n");
        lines.Add(column, "V" + name + " " + node(2) + " " + node(3) + " 0 ;added by " + name + "\n");
        return kStatusOk;
    }
    case kCompNTIofV:
    case kCompNTVofV: {
        // A table of the voltage across the input pins, its rows as the TABLE attribute gives them.
        if (dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        constexpr int kAttrTable = 23;
        const std::string table = ExpressionText(TrimmedCopy(record.GetAttrValue(CirAttr(kAttrTable))));
        lines.Add(column, name + " " + node(0) + " " + node(1) + " TABLE {V(" + node(2) + "," + node(3) + ")} = " + table + "\n");
        return kStatusOk;
    }
    case kCompLFIofV:
    case kCompLFVofV:
    case kKindZLFIofV:
    case kKindZLFVofV: {
        // The transfer function of the voltage across the input pins; a z-domain function with
        // every stand-alone Z as EXP(S/(clock frequency)).
        if (dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        const bool zDomain = kind == kKindZLFIofV || kind == kKindZLFVofV;
        std::string expression = ExpressionText(TrimmedCopy(record.GetAttrValue(CirAttr(zDomain ? kAttrZExp : kAttrLaplace))));
        if (zDomain)
            expression = SubstituteZ(expression, TrimmedCopy(record.GetAttrValue(CirAttr(kAttrClockFrequency))));
        lines.Add(column, name + " " + node(0) + " " + node(1) + " LAPLACE {V(" + node(2) + "," + node(3) + ")} = {" +
                              DialectFunctionNames(expression) + "}\n");
        return kStatusOk;
    }
    case kCompLTIofV:
    case kCompLTVofV: {
        // The frequency table of the voltage across the input pins, after its keywords.
        if (dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        const std::string keywords = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrKeyword)));
        const std::string table = ExpressionText(TrimmedCopy(record.GetAttrValue(CirAttr(kAttrFreq))));
        lines.Add(column, name + " " + node(0) + " " + node(1) + " FREQ {V(" + node(2) + "," + node(3) + ")} =" + keywords +
                              " " + table + "\n");
        return kStatusOk;
    }
    case kKindAnalogState:
        lines.Add(column, NameAndNodes(part) + " 0 " + PrincipalAttrValue(part, true) + " ;converted from " +
                              CompKindInfo(kind).name + "\n");
        return kStatusOk;
    case kCompGIofV:
    case kCompFIofI:
    case kCompEVofV:
    case kCompHVofI: {
        const std::string value = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrValue)));
        lines.Add(column, NameAndNodes(part) + " " + (dialect_ == kSpice2G ? UpperCopy(value) : value) + "\n");
        return kStatusOk;
    }
    case kCompCoupling: {
        std::vector<std::string> inductors;
        for (const std::string& word : SplitOnAny(record.GetAttrValue(CirAttr(21)), " ,")) {
            if (word == "{" || word == "}")
                continue;
            const CPart* inductor = PartNamed(word, part.level);
            inductors.push_back(inductor ? inductor->spiceName : UpperCopy(word));
        }
        const std::string coupling = ConvertValue(record, kAttrCoupling, true);
        if (dialect_ == kSpice2G) {
            int counter = 1;
            for (size_t i = 0; i < inductors.size(); ++i)
                for (size_t j = i + 1; j < inductors.size(); ++j)
                    lines.Add(column, name + std::to_string(counter++) + " " + inductors[i] + " " + inductors[j] + " " + coupling + "\n");
            return kStatusOk;
        }
        std::string line = name;
        for (const std::string& inductor : inductors)
            line += " " + inductor;
        line += " " + coupling;
        if (const std::string model = ModelName(record); !model.empty())
            line += " " + model;
        lines.Add(column, line + "\n");
        return kStatusOk;
    }
    case kCompTline: {
        std::string line = NameAndNodes(part);
        const std::string model = ModelName(record);
        if (!model.empty() && (dialect_ == kSpicePSpice || dialect_ == kSpice3 || dialect_ == kSpiceOndrix))
            line += " " + model;
        const std::string value = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrValue)));
        if (!value.empty())
            line += " " + value;
        lines.Add(column, line + "\n");
        return kStatusOk;
    }
    case kCompVSwitch:
    case kCompISwitch: {
        if (dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        std::string line = NameAndNodes(part);
        if (kind == kCompISwitch) {
            const std::string ref = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrRef)));
            const CPart* source = ref.empty() ? nullptr : PartNamed(ref, part.level);
            line += " " + (ref.empty() ? std::string("V") : source ? source->spiceName : UpperCopy(ref));
        }
        lines.Add(column, line + " " + ModelName(record) + "\n");
        return kStatusOk;
    }
    case kCompIgbt:
        // SPICE 2G text as our reader takes it names a GaAsFET with Z, as SPICE3 and HSPICE do: no
        // letter is left for the IGBT there.
        if (dialect_ == kSpice3 || dialect_ == kSpiceHSpice || dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        lines.Add(column, NameAndNodes(part) + " " + ModelName(record) +
                              (TrimmedCopy(record.GetAttrValue(CirAttr(kAttrValue))).empty() ? "" : " " + ConvertValue(record, kAttrValue, false)) + "\n");
        return kStatusOk;
    case kCompNPort: {
        // Our own dialect names the data file as the schematic does; PSpice, SPICE3 and HSPICE get a
        // frequency-table source per entry of the admittance matrix; SPICE 2G has no such source.
        if (dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        if (dialect_ != kSpiceOndrix)
            return WriteNPortSources(part, column);
        std::string line = NameAndNodes(part) + " N_PORT FILE=" + TrimmedCopy(record.GetAttrValue(CirAttr(kAttrFile)));
        if (const std::string points = TrimmedCopy(record.GetAttrValue(CirAttr(kAttrDataPoints))); !points.empty())
            line += " NUMBER_OF_DATAPOINTS=" + points;
        lines.Add(column, line + "\n");
        return kStatusOk;
    }
    case kKindPulseSource:
    case kKindSineSource:
        return WriteModelSource(part, column);
    case kCompNFI:
    case kCompNFV: {
        // A source of an expression: SPICE3 and HSPICE as B sources, PSpice and ours with VALUE.
        if (dialect_ == kSpice2G) {
            WriteNotSupported(part, column);
            return kStatusOk;
        }
        std::string expression = DialectFunctionNames(TrimmedCopy(record.GetAttrValue(CirAttr(kAttrValue))));
        if (dialect_ == kSpice3 || dialect_ == kSpiceHSpice) {
            if (expression.size() >= 2 && expression.front() == '{' && expression.back() == '}')
                expression = TrimmedCopy(expression.substr(1, expression.size() - 2));
            // HSPICE keeps the E and G letters and names the expression VOL= or CUR= in quotes.
            if (dialect_ == kSpiceHSpice)
                lines.Add(column, name + " " + node(0) + " " + node(1) + " " + (kind == kCompNFV ? "VOL='" : "CUR='") + expression + "'\n");
            else
                lines.Add(column, name + " " + node(0) + " " + node(1) + " " + (kind == kCompNFV ? "V" : "I") + " = " + expression + "\n");
            return kStatusOk;
        }
        if (expression.empty() || expression.front() != '{')
            expression = "{" + expression + "}";
        std::string line = name + " " + node(0) + " " + node(1) + " VALUE = " + expression;
        if (dialect_ == kSpiceOndrix)
            for (const int attribute : {kAttrFreq, kAttrNoiseExpression})
                if (const std::string extra = TrimmedCopy(record.GetAttrValue(CirAttr(attribute))); !extra.empty())
                    line += " " + std::string(attribute == kAttrFreq ? "FREQ" : "NOISE_EXPRESSION") + "=" + extra;
        lines.Add(column, line + "\n");
        return kStatusOk;
    }
    default:
        // Every other kind (the behavioural sources, the animated and display parts, user and WAV
        // sources ...): the comment block.
        WriteNotSupported(part, column);
        return kStatusOk;
    }
}

// The parameters of a PULSE or SIN waveform in the dialect's form: in parentheses for PSpice,
// SPICE3 and ours, plain for HSPICE, plain and upper-cased for SPICE 2G.
std::string CSpiceTranslator::WaveformParams(const std::string& values) const
{
    const std::string text = TrimmedCopy(values);
    if (dialect_ == kSpice2G)
        return UpperCopy(text);
    if (dialect_ == kSpiceHSpice)
        return text;
    return "(" + text + ")";
}

// The pulse source (PUL model) as a PULSE source and the sine source (SIN model) as a SIN source
// with its series resistor RS from the first pin to an inner node.
int CSpiceTranslator::WriteModelSource(CPart& part, int column)
{
    CCirRecord& record = *part.record;
    const bool pulse = part.kind == kKindPulseSource;
    const int type = pulse ? kModelPulse : kModelSine;
    int status = kStatusOk;
    const int index = run_.FindComponentModel(&record, CirAttr(kAttrModel), type, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run_.ResolveModelDefault(&record, type, index, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    auto value = [&](int slot) { return static_cast<size_t>(slot) < model->values.size() ? model->values[static_cast<size_t>(slot)] : 0.0; };
    const std::string ac = settings_.ac ? " AC 1" : "";
    if (pulse) {
        const double p1 = value(kPulseP1), p2 = value(kPulseP2), p3 = value(kPulseP3), p4 = value(kPulseP4);
        const double values[7] = {value(kPulseVZero), value(kPulseVOne), p1, p2 - p1, p4 - p3, std::max(p3 - p2, 0.0),
                                  value(kPulseP5)};
        std::string text;
        // 15 digits: a corner difference such as 6u - 5u is written 1e-06, not 1.000000000000001e-06.
        for (double v : values)
            text += G(v, 15) + " ";
        lines.Add(column, NameAndNodes(part) + ac + " DC " + G(values[0], 15) + " PULSE " + WaveformParams(text) + "\n");
        return kStatusOk;
    }
    const double tau = value(kSineTau);
    std::string text = G(value(kSineDc), 16) + " " + G(value(kSineA), 16) + " " + G(value(kSineF), 16) + " 0 " +
                       G(tau != 0.0 ? 1.0 / tau : 0.0, 16);
    if (dialect_ != kSpice2G)
        text += " " + G(value(kSinePh) * kRadiansToDegrees, 16);
    const double rs = value(kSineRs);
    const std::string plus = PinNode(part, 0);
    std::string inner = plus;
    if (rs != 0.0) {
        // A node name no node of the level has: INTERIOR_NONE1, 2 ... (numbers after the run's
        // highest in SPICE 2G).
        for (;;) {
            ++innerNodeCounter_;
            inner = dialect_ == kSpice2G ? std::to_string(run_.nodes.highestNumber + innerNodeCounter_)
                                         : "INTERIOR_NONE" + std::to_string(innerNodeCounter_);
            bool used = false;
            for (const auto& [key, name] : nodeNames_)
                if (strcasecmp(name.c_str(), inner.c_str()) == 0)
                    used = true;
            if (!used)
                break;
        }
    }
    std::string line = part.spiceName + " " + inner + " " + PinNode(part, 1) + ac + " SIN " + WaveformParams(text) + "\n";
    if (rs != 0.0)
        line += "R" + part.spiceName + " " + plus + " " + inner + " " + G(rs, 16) + " ;added by " + part.spiceName + "\n";
    lines.Add(column, line);
    return kStatusOk;
}

// An N-port as frequency-table sources: for every ordered pair of ports (i, j) the current
// Y(i, j)·V(port j) into the plus pin of port i, the table holding Y(i, j) in dB and degrees at every
// frequency of the data file. Entries that are 0 at every frequency are left out.
int CSpiceTranslator::WriteNPortSources(CPart& part, int column)
{
    const auto* device = dynamic_cast<const CNPortDevice*>(part.record->device);
    if (!device || device->points.empty() || device->ports <= 0) {
        WriteNotSupported(part, column);
        return kStatusOk;
    }
    std::vector<NPortPoint> admittances;
    if (ConvertNPortPointsToY(device->Kind(), admittances, device->points) != kStatusOk) {
        WriteNotSupported(part, column);
        return kStatusOk;
    }
    const int n = device->ports;
    std::string text;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const size_t k = static_cast<size_t>(i * n + j);
            bool any = false;
            std::string table;
            for (const NPortPoint& point : admittances) {
                if (k >= point.matrix.size())
                    continue;
                const CComplex y = point.matrix[k];
                any = any || y.re != 0.0 || y.im != 0.0;
                const CComplex dbDeg = ComplexToDbDeg(y);
                table += " (" + G(point.frequency, 16) + "," + G(dbDeg.re, 16) + "," + G(dbDeg.im, 16) + ")";
            }
            if (!any)
                continue;
            text += "G" + part.spiceName + "_" + std::to_string(i + 1) + std::to_string(j + 1) + " " + PinNode(part, 2 * i) +
                    " " + PinNode(part, 2 * i + 1) + " FREQ {V(" + PinNode(part, 2 * j) + "," + PinNode(part, 2 * j + 1) +
                    ")} =" + table + " ;added by " + part.spiceName + "\n";
        }
    lines.Add(column, "*** " + std::string(CompKindInfo(part.kind).name) + " " + part.spiceName + " FILE=" +
                          TrimmedCopy(part.record->GetAttrValue(CirAttr(kAttrFile))) + "\n" + text,
              false);
    return kStatusOk;
}

// The ".MODEL" statements of the models that the level's parts use, in list order.
// The .MEASURE statements and measure blocks of the level (the circuit's own: a measurement
// library's global blocks stay in their library). A statement keeps its first words as written
// (the analysis word when it has one, the name and the measurement's keyword); the rest takes the
// dialect's function names. A block is written line by line up to its .End_Measure.
void CSpiceTranslator::WriteMeasures(int level, int column)
{
    auto write = [&](const std::string& statement) {
        std::vector<std::string> words = SplitOnAny(statement, " \t");
        size_t kept = 1;   // ".MEASURE"
        if (words.size() > kept && (AnalysisKindFromWord(UpperCopy(words[kept]).c_str()) >= 0 ||
                                    UpperCopy(words[kept]) == "OP"))
            ++kept;
        kept = std::min(words.size(), kept + 2);   // the name and the keyword after it
        std::string head;
        size_t at = 0;
        for (size_t w = 0; w < kept; ++w) {
            at = statement.find(words[w], at) + words[w].size();
            head = statement.substr(0, at);
        }
        std::string rest = DialectFunctionNames(statement.substr(at));
        rest.erase(rest.find_last_not_of(" \t") + 1);
        return head + rest + "\n";
    };
    for (const CKeptStatement& statement : run_.measureStatements)
        if (statement.origin.level == level)
            lines.Add(column, write(statement.text), false);
    for (const std::vector<CKeptStatement>& block : run_.measureBlocks) {
        if (block.empty() || block.front().origin.level != level)
            continue;
        std::string text = block.front().text + "\n";
        for (size_t i = 1; i < block.size(); ++i)
            text += "   " + write(block[i].text);
        lines.Add(column, text + ".End_Measure\n", false);
    }
}

int CSpiceTranslator::WriteModels(int level, int column)
{
    const int section = run_.currentSection;
    if (section < 0 || static_cast<size_t>(section) >= run_.sectionModels.size())
        return kStatusOk;
    bool any = false;
    for (const std::unique_ptr<CModel>& holder : run_.sectionModels[static_cast<size_t>(section)].models) {
        const CModel* model = holder.get();
        if (!model || !model->used || model->statement.empty())
            continue;
        const int modelLevel = model->origin.level <= 1 ? 1 : model->origin.level;
        if (modelLevel != level)
            continue;
        const int modelType = model->modelType >= 0 ? model->modelType : model->typeWord - 100;
        if (modelType == kModelTypeOpa || modelType == kModelPulse || modelType == kModelSine)
            continue;   // written as the op-amp's macromodel and as the sources' waveforms
        // SPICE 2G has no digital primitives, and no models of theirs.
        if (dialect_ == kSpice2G && modelType >= 0 && modelType < kModelTypeCount &&
            ModelTypeTable[modelType].digitalClass != kModelAnalog)
            continue;
        if (model->origin.sourceIndex >= 0 && SourceFileProtected(model->origin.sourceIndex)) {
            lines.Add(column, "* Model " + model->name + " is protected.\n", false);
            continue;
        }
        // The statement's words after the name: the type keyword (AKO:parent first) and the
        // parameters, which get the dialect's form.
        std::string statement = TrimmedCopy(model->statement);
        std::istringstream words(statement);
        std::string keyword, name, type;
        words >> keyword >> name >> type;
        std::string akoPart;
        if (UpperCopy(type).rfind("AKO:", 0) == 0) {
            akoPart = type + " ";
            words >> type;
        }
        std::string params;
        std::getline(words, params);
        // A list glued to the type word ("NPN(IS=1E-16 BF=150)") begins at its parenthesis.
        if (const size_t open = type.find('('); open != std::string::npos) {
            params = type.substr(open) + " " + params;
            type.erase(open);
        }
        params = TrimmedCopy(params);
        // Full statements: every parameter of the type with its value, the defaults filled in (a
        // model that takes its values from an AKO parent stays as written).
        if (settings_.fullModelStatements && akoPart.empty() && model->akoName.empty()) {
            ModelWriteOptions options;
            options.withDefaults = true;
            const std::string full = WriteModelParameters(*model, options);
            if (const size_t open = full.find('('); open != std::string::npos)
                params = full.substr(open);
        }
        if (!params.empty() && params.front() == '(') {
            const size_t close = params.rfind(')');
            params = TrimmedCopy(params.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        }
        if (column == 1 && model->fromInclude && model->origin.sourceIndex >= 0)
            lines.Add(column, "*** From file " + std::string(SourceFileName(model->origin.sourceIndex)) + "\n", false);
        std::string written = name;
        if (dialect_ == kSpice2G && !written.empty() && std::isdigit(static_cast<unsigned char>(written[0])))
            written = "_" + written;
        if (dialect_ == kSpice2G) {
            type = EvaluatedGroups(modelLevel, type, false);
            params = EvaluatedGroups(modelLevel, params, false);
        }
        std::string text = ".MODEL " + written + " " + akoPart + type + " ";
        if (dialect_ == kSpice2G)
            text += UpperCopy(params);
        else if (dialect_ == kSpiceHSpice)
            text += params;
        else if (!params.empty())
            text += "(" + params + ")";
        lines.Add(column, TrimmedCopy(text) + "\n", false);
        any = true;
    }
    if (any && column == 1)
        lines.Add(column, "*\n", false);
    return kStatusOk;
}

// A macro's content as a subcircuit: its pins, its parts and its models.
int CSpiceTranslator::WriteMacroDefinition(int level, int column)
{
    const CNetLevel* net = run_.GetNetLevel(level);
    const auto* instance = dynamic_cast<const CCirRecord*>(net->instance);
    const std::string definitionName = definitionNames_.count(level) ? definitionNames_[level] : UpperCopy(net->name);
    std::string header = ".SUBCKT " + definitionName;
    std::vector<int> pinNodes;
    if (instance) {
        for (size_t pin = 0; pin < instance->pins.size(); ++pin) {
            const int number = ElementPinNode(run_, *instance, static_cast<int>(pin));
            pinNodes.push_back(number);
            std::string pinName = instance->compDef ? instance->compDef->GetPinName(static_cast<int>(pin)) : "";
            if (pinName.empty())
                pinName = "P" + std::to_string(pin + 1);
            header += " " + (dialect_ == kSpice2G ? std::to_string(number > 0 ? number : SparePinNumber()) : UpperCopy(pinName));
        }
    }
    // The macro's declared parameters with the values this instance took, as defaults.
    std::string params;
    if (CDefineTable* table = run_.RunDefineTable(); table && static_cast<size_t>(level) < table->levels.size())
        for (const CDefineEntry& entry : table->levels[static_cast<size_t>(level)].Get())
            if (entry.kind == kDefineKindPassed && !entry.HasParameters())
                params += UpperCopy(entry.name) + "=1 ";
    if (!params.empty() && dialect_ != kSpice2G)
        header += " PARAMS: " + TrimmedCopy(params);
    lines.Add(column, "*** From file " + std::string(SourceFileName(net->sourceFile)) + "\n", false);
    lines.Add(column, header + "\n", false);
    for (size_t i = 0; i < pinNodes.size(); ++i) {
        const std::string pinName = instance->compDef ? instance->compDef->GetPinName(static_cast<int>(i)) : "";
        if (pinNodes[i] == 0)
            lines.Add(column, ";*** Warning pin '" + pinName + "' should be Grounded.\n", false);
        for (size_t j = i + 1; j < pinNodes.size(); ++j)
            if (pinNodes[i] >= 0 && pinNodes[i] == pinNodes[j])
                lines.Add(column, ";*** Error pin '" + pinName + "' and '" +
                                      (instance->compDef ? instance->compDef->GetPinName(static_cast<int>(j)) : "") +
                                      "' are both assigned to the same node.\n", false);
    }
    WriteParams(level, column);
    if (const int status = WriteElements(level, column))
        return status;
    if (const int status = WriteModels(level, column))
        return status;
    if (dialect_ == kSpiceHSpice || dialect_ == kSpiceOndrix)
        WriteMeasures(level, column);
    lines.Add(column, ".ENDS " + definitionName + "\n*\n", false);
    return kStatusOk;
}

int CSpiceTranslator::SparePinNumber()
{
    if (spareNodeNumber_ == 0)
        for (int i = 1; i < run_.nodes.count; ++i)
            spareNodeNumber_ = std::max(spareNodeNumber_, run_.nodes.entries[static_cast<size_t>(i)].number);
    return ++spareNodeNumber_;
}

// A library subcircuit: its definition's text as the library holds it, unless it is protected.
int CSpiceTranslator::WriteLibrarySubckt(int level, int column)
{
    const CNetLevel* net = run_.GetNetLevel(level);
    if (!settings_.expandSubckt)
        return kStatusOk;
    if (net->protectedMarks[0] || net->protectedMarks[1] || (net->sourceFile >= 0 && SourceFileProtected(net->sourceFile))) {
        lines.Add(column, "* Subckt " + net->name.str() + " is protected\n", false);
        return kStatusOk;
    }
    std::string text;
    if (const std::shared_ptr<const std::string>& kept = net->rare.Get().keptText)
        text = *kept;
    else {
        std::ifstream in(SourceFileName(net->sourceFile), std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    // The definition: from its ".SUBCKT name" line (the line the level records, else the first one
    // of that name) to the ".ENDS" that closes it.
    std::vector<std::string> fileLines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
            fileLines.push_back(line);
    }
    auto opensDefinition = [&](const std::string& line) {
        std::istringstream words(line);
        std::string keyword, name;
        words >> keyword >> name;
        return strcasecmp(keyword.c_str(), ".SUBCKT") == 0 && strcasecmp(name.c_str(), net->name.c_str()) == 0;
    };
    size_t first = fileLines.size();
    if (net->Definition().subcktLine >= 1 && static_cast<size_t>(net->Definition().subcktLine) <= fileLines.size() &&
        opensDefinition(fileLines[static_cast<size_t>(net->Definition().subcktLine - 1)]))
        first = static_cast<size_t>(net->Definition().subcktLine - 1);
    for (size_t i = 0; i < fileLines.size() && first == fileLines.size(); ++i)
        if (opensDefinition(fileLines[i]))
            first = i;
    std::string definition;
    int depth = 0;
    for (size_t i = first; i < fileLines.size(); ++i) {
        const std::string& line = fileLines[i];
        definition += line + "\n";
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (strcasecmp(keyword.c_str(), ".SUBCKT") == 0)
            ++depth;
        else if (strcasecmp(keyword.c_str(), ".ENDS") == 0 && --depth == 0)
            break;
    }
    if (definition.empty() || depth != 0) {
        WaitDialog(&run_, 0, "E", kMsgSubcktTextMissing, net->name.c_str(), SourceFileName(net->sourceFile));
        return kStatusAlreadyReported;
    }
    definition.erase(std::remove(definition.begin(), definition.end(), '\r'), definition.end());
    if (definition.empty() || definition.back() != '\n')
        definition += '\n';
    lines.Add(column, "*** From file " + std::string(SourceFileName(net->sourceFile)) + "\n", false);
    lines.Add(column, dialect_ == kSpice2G ? UpperCopy(definition) : definition, false);
    lines.Add(column, "*\n", false);
    rawColumns.insert(column);
    return kStatusOk;
}

// One definition per name; SPICE 2G, which passes no parameters, gets one definition per set of
// parameter values a macro's instances took (AMP, AMP_2 ...), and so does every dialect for a macro
// whose text pages hold conditional blocks: each set may choose other branches.
void CSpiceTranslator::PlanDefinitions()
{
    std::map<std::string, std::string> byKey;
    std::map<std::string, int> perName;
    CDefineTable* table = run_.RunDefineTable();
    for (int level = 2; level <= run_.highestLevel; ++level) {
        const CNetLevel* net = run_.GetNetLevel(level);
        if (!net || !net->instance)
            continue;
        const std::string base = UpperCopy(net->name);
        std::string key = base;
        // A macro whose text pages choose by conditional blocks may differ from one set of values
        // to the next as well.
        if ((dialect_ == kSpice2G || net->conditionalPages) && net->kind == kLevelKindMacro && table &&
            static_cast<size_t>(level) < table->levels.size())
            for (const CDefineEntry& entry : table->levels[static_cast<size_t>(level)].Get())
                if (entry.kind == kDefineKindPassed)
                    key += "|" + UpperCopy(entry.name) + "=" + entry.value;
        auto found = byKey.find(key);
        if (found != byKey.end()) {
            definitionNames_[level] = found->second;
            continue;
        }
        const int count = ++perName[base];
        const std::string name = count == 1 ? base : base + "_" + std::to_string(count);
        byKey.emplace(key, name);
        definitionNames_[level] = name;
        definitionWriters_.insert(level);
    }
}

int CSpiceTranslator::WriteSubckts()
{
    for (int level = 2; level <= run_.highestLevel; ++level) {
        const CNetLevel* net = run_.GetNetLevel(level);
        if (!net || !net->instance)
            continue;
        const auto* instance = dynamic_cast<const CCirRecord*>(net->instance);
        // The macromodel of a level-3 op-amp is the op-amp writer's.
        if (instance && GeneratedDefinitionText(*instance))
            continue;
        // One definition per name; definitions nested in another one come with it.
        if (!definitionWriters_.count(level) || (net->kind == kLevelKindSubckt && net->Definition().nestingCount > 1))
            continue;
        const int status = net->kind == kLevelKindSubckt ? WriteLibrarySubckt(level, level) : WriteMacroDefinition(level, level);
        if (status)
            return status;
    }
    nextColumn_ = std::max(run_.highestLevel + 1, 2);
    for (CPart& part : parts_)
        if (part.kind == kCompOpamp)
            if (const int status = WriteOpampMacro(part, nextColumn_++))
                return status;
    return kStatusOk;
}

int CSpiceTranslator::WriteOpampMacro(CPart& part, int column)
{
    CCirRecord& record = *part.record;
    int status = kStatusOk;
    const int index = run_.FindComponentModel(&record, CirAttr(kAttrModel), kModelTypeOpa, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run_.ResolveModelDefault(&record, kModelTypeOpa, index, &status);
    if (!model)
        return status != kStatusOk ? status : kStatusOutOfMemory;
    const std::string name = UpperCopy(TrimmedCopy(record.GetAttrValue(CirAttr(kAttrModel))));
    if (writtenOpampModels_.count(name))
        return kStatusOk;
    writtenOpampModels_.insert(name);
    auto value = [&](int slot) { return static_cast<size_t>(slot) < model->values.size() ? model->values[static_cast<size_t>(slot)] : 0.0; };
    const int modelLevel = static_cast<int>(value(kOpaLevel));
    const double a = value(kOpaA);
    const double gbw = value(kOpaGbw);
    const double pm = value(kOpaPm);
    // The macromodel divides by A and GBW and needs a second pole: the expansion's checks.
    if (const int checked = CheckOpampStageValues(run_, &record, *model))
        return checked;
    std::string text = "* OPAMP\n* PINS:  1=NC+ 2=NC- 3=VEE 4=VO 5=VCC\n";
    const double r = value(kOpaRoutAc) + value(kOpaRoutDc);
    if (modelLevel == 3) {
        CBoyleValues boyle;
        if (const int checked = ComputeBoyleValues(run_, &record, *model, 27.0, boyle))
            return checked;
        std::string body = BoyleMacroText(name, boyle);
        body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
        if (!body.empty() && body.back() != '\n')
            body += '\n';
        lines.Add(column, text + body + "*\n", false);
        return kStatusOk;
    }
    text += ".SUBCKT " + name + " 1 2 3 4 5\n";
    if (modelLevel == 1) {
        text += "RSUPPLUS 5 0 1\nRSUPMIN  3 0 1\n";
        text += "ROUT 4 0 " + G(r, 16) + "\n";
        text += "GOUT 0 4 1 2 " + G(a / r, 16) + "\n";
        text += "RIN 1 2 1G\n";
    } else if (modelLevel == 2) {
        const double f1 = gbw / a;
        const double f2 = gbw / std::tan(kPiRadians - std::atan(gbw / f1) - pm / kRadiansToDegrees);
        const double c1 = 1.0 / (2.0 * kPiRadians * f1 * r);
        const double g = std::cbrt(a) / r;
        const double k = 1.0 / std::pow(a, 2.0 / 3.0);
        const double ip = k * value(kOpaSrp) * c1;
        const double in = k * value(kOpaSrn) * c1;
        text += "RSUPPLUS 5 0 1\nRSUPMIN  3 0 1\n";
        text += "C1 6 0 " + G(c1, 16) + "\nR1 6 0 " + G(r, 16) + "\n";
        if (dialect_ == kSpice2G)
            text += "G1 0 6 1 2 " + G(g, 16) + "\n";
        else
            text += "G1 0 6 TABLE {V(1,2)} = (-" + G(in / g, 16) + ",-" + G(in, 16) + ") (" + G(ip / g, 16) + "," + G(ip, 16) + ")\n";
        text += "C2 7 0 " + G(1.0 / (2.0 * kPiRadians * f2 * r), 16) + "\nR2 7 0 " + G(r, 16) + "\n";
        text += "G2 0 7 6 0 " + G(g, 16) + "\n";
        text += "ROUT 4 0 " + G(r, 16) + "\n";
        text += "GOUT 0 4 7 0 " + G(g, 16) + "\n";
        text += "RIN 1 2 1G\n";
    }
    text += ".ENDS " + name + "\n*\n";
    lines.Add(column, text, false);
    return kStatusOk;
}

// The name and value of a ".PARAM" symbol as a text page of the run section wrote them (the
// netlist reader keeps them upper-cased); false when no page holds it.
bool CSpiceTranslator::OriginalParam(const std::string& name, std::string& writtenName, std::string& value) const
{
    const int runSection = std::max(run_.GetRunSection(), 0);
    if (static_cast<size_t>(runSection) >= run_.Circuit().sections.size())
        return false;
    for (const CCirPage& page : run_.Circuit().sections[static_cast<size_t>(runSection)].pages) {
        if (!page.IsTextPage() || !page.IsEnabled())
            continue;
        std::istringstream in(page.Text());
        std::string line;
        while (std::getline(in, line)) {
            const std::string trimmed = TrimmedCopy(line);
            if (strncasecmp(trimmed.c_str(), ".PARAM", 6) != 0 || (trimmed.size() > 6 && trimmed[6] != ' ' && trimmed[6] != '\t'))
                continue;
            // name=value pairs, a value running to the next blank outside braces.
            size_t at = 6;
            while (at < trimmed.size()) {
                while (at < trimmed.size() && (trimmed[at] == ' ' || trimmed[at] == ','))
                    ++at;
                const size_t eq = trimmed.find('=', at);
                if (eq == std::string::npos)
                    break;
                const std::string key = TrimmedCopy(trimmed.substr(at, eq - at));
                size_t end = eq + 1;
                while (end < trimmed.size() && trimmed[end] == ' ')
                    ++end;
                const size_t valueStart = end;
                int depth = 0;
                while (end < trimmed.size() && (depth > 0 || (trimmed[end] != ' ' && trimmed[end] != ','))) {
                    if (trimmed[end] == '{' || trimmed[end] == '(')
                        ++depth;
                    else if (trimmed[end] == '}' || trimmed[end] == ')')
                        --depth;
                    ++end;
                }
                if (strcasecmp(key.c_str(), name.c_str()) == 0) {
                    writtenName = key;
                    value = trimmed.substr(valueStart, end - valueStart);
                    return true;
                }
                at = end;
            }
        }
    }
    return false;
}

// The ".PARAM" and ".FUNC" statements of one level of the define table (not for SPICE 2G).
void CSpiceTranslator::WriteParams(int level, int column)
{
    if (dialect_ == kSpice2G)
        return;
    CDefineTable* table = run_.RunDefineTable();
    if (!table || level < 0 || static_cast<size_t>(level) >= table->levels.size())
        return;
    for (const CDefineEntry& entry : table->levels[static_cast<size_t>(level)].Get()) {
        if (entry.kind == kDefineKindPassed)
            continue;
        // The value as the user wrote it, with its case.
        std::string value = TrimmedCopy(entry.valueAsWritten.empty() ? entry.value : entry.valueAsWritten);
        std::string name = entry.name;
        if (entry.kind == kDefineKindParam)
            OriginalParam(entry.name, name, value);
        std::string text;
        if (entry.kind == kDefineKindFunc || entry.HasParameters()) {
            const bool braced = value.size() >= 2 && value.front() == '{' && value.back() == '}';
            const std::string head = entry.displayName.empty() ? entry.name : entry.displayName;
            if (braced)
                text = ".FUNC " + head + " " + (dialect_ == kSpiceHSpice ? ToHspiceQuotes(value) : value) + "\n";
            else
                text = ".FUNC " + head + (dialect_ == kSpiceHSpice ? " '" + value + "'" : " {" + value + "}") + "\n";
        } else if (IsExpressionText(value)) {
            text = ".PARAM " + name + (dialect_ == kSpiceHSpice ? "='" + value + "'" : "={" + value + "}") + "\n";
        } else {
            const bool braced = value.size() >= 2 && value.front() == '{';
            text = ".PARAM " + name + "=" + (braced && dialect_ == kSpiceHSpice ? ToHspiceQuotes(value) : value) + "\n";
        }
        lines.Add(column, text, false);
    }
}

// The options statement of the dialect with the run's values and integration method. Only SPICE3
// writes TEMP: there it is the temperature of the first analysis written (Transient when none is),
// since SPICE3 has no .TEMP.
void CSpiceTranslator::WriteOptions()
{
    CRunOptions options = run_.options;
    const int kind = settings_.transient ? 0 : settings_.ac ? 1 : settings_.dc ? 2 : 0;
    CG2DDoc* document = run_.circuitDocument ? run_.circuitDocument->AnalysisDoc(kind) : nullptr;
    const std::string temperature = document ? TrimmedCopy(GetTemperatureText(*document, kind)) : "";
    if (!temperature.empty())
        options.temp = EvalValue(temperature.c_str(), &run_);
    const uint32_t dialects = dialect_ == kSpice2G       ? kOptionDialectSpice2G
                              : dialect_ == kSpicePSpice ? kOptionDialectPSpice
                              : dialect_ == kSpice3      ? kOptionDialectSpice3
                              : dialect_ == kSpiceHSpice ? kOptionDialectHSpice
                                                         : kOptionDialectOwnText;
    lines.Add(1, BuildOptionsStatement(options, RunIntegrationMethod(run_), 0, dialects) + "\n*\n", false);
}

// A printed expression for SPICE 2G: the node names inside V(...) (and the other functions whose
// name begins with V: VDB, VP ...) become the nodes' numbers.
std::string CSpiceTranslator::NumberedNodes(const std::string& expression) const
{
    std::string out;
    size_t i = 0;
    std::vector<bool> nodeGroup;
    while (i < expression.size()) {
        const char c = expression[i];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            size_t end = i;
            while (end < expression.size() &&
                   (std::isalnum(static_cast<unsigned char>(expression[end])) || std::strchr("_$.", expression[end])))
                ++end;
            const std::string word = expression.substr(i, end - i);
            if (end < expression.size() && expression[end] == '(') {
                nodeGroup.push_back(std::toupper(static_cast<unsigned char>(word[0])) == 'V');
                out += word + "(";
                i = end + 1;
                continue;
            }
            std::string replaced = word;
            if (!nodeGroup.empty() && nodeGroup.back())
                for (const auto& [key, name] : nodeNames_)
                    if (key.first == 1 && strcasecmp(name.c_str(), word.c_str()) == 0) {
                        replaced = std::to_string(key.second);
                        break;
                    }
            out += replaced;
            i = end;
            continue;
        }
        if (c == '(')
            nodeGroup.push_back(false);
        else if (c == ')' && !nodeGroup.empty())
            nodeGroup.pop_back();
        out += c;
        ++i;
    }
    return out;
}

void CSpiceTranslator::WritePrintRows(CG2DDoc& document, int kind)
{
    std::string rows;
    for (const CLimitRow& row : document.plotRows) {
        if (row.yExpression.empty() || !(row.flags & kRowPrintOnly))
            continue;
        // The dialect's function names and node-function forms (SPICE 2G: node numbers as well).
        const std::string converted = run_.ConvertPlotExpression(row.yExpression, dialect_, 0);
        rows += " " + UpperCopy(dialect_ == kSpice2G ? NumberedNodes(converted) : converted);
    }
    if (rows.empty())
        return;
    static constexpr const char* kWords[] = {"TRAN", "AC", "DC"};
    lines.Add(1, std::string(".PRINT ") + kWords[kind] + rows + "\n", false);
}

// The stepped quantities of an analysis: PSpice keeps the first ".STEP" of the file active and
// comments the later ones out with ';'; ours encloses them in ".if analysis=" and ".endif"; the
// other dialects have no stepping, which their comment block says.
void CSpiceTranslator::WriteSteps(CG2DDoc& document, int kind)
{
    std::vector<int> entries;
    for (int entry = 0; entry < kStepEntryCount; ++entry)
        if (document.stepEntries[static_cast<size_t>(entry)].InUse())
            entries.push_back(entry);
    if (entries.empty())
        return;
    static constexpr const char* kBlocks[] = {"_TRANSIENT", "_AC", "_DC"};
    if (dialect_ != kSpicePSpice && dialect_ != kSpiceOndrix) {
        std::string text = "***\n* Error: .STEP not supported by " + std::string(SpiceDialectKeyword(dialect_)) + "\n";
        for (int entry : entries) {
            const CStepParam& step = document.stepEntries[static_cast<size_t>(entry)];
            text += "*   " + step.name + (step.parameter.empty() ? "" : " " + step.parameter) + " " + step.from + " " +
                    step.to + " " + step.step + "\n";
        }
        lines.Add(1, text, false);
        return;
    }
    // The step writer of the netlist reads the run's analysis document.
    auto* saved = run_.analysisDocument;
    run_.analysisDocument = &document;
    std::string text;
    for (int entry : entries) {
        const std::string statement = run_.WriteStepCommand(entry, kind);
        if (statement.empty())
            continue;
        text += (dialect_ == kSpicePSpice && stepsWritten_ > 0 ? ";" : "") + statement + "\n";
        ++stepsWritten_;
    }
    run_.analysisDocument = saved;
    // Our dialect tells the analyses' steps apart with ".if analysis=" blocks; with one analysis
    // translated the steps stand by themselves, so the text also runs where ANALYSIS has no value
    // while the netlist is read (a batch run).
    const int analyses = (settings_.transient ? 1 : 0) + (settings_.ac ? 1 : 0) + (settings_.dc ? 1 : 0);
    if (dialect_ == kSpiceOndrix && analyses > 1)
        text = std::string(".if analysis=") + kBlocks[kind] + "\n" + text + ".endif\n";
    lines.Add(1, text, false);
}

int CSpiceTranslator::WriteAnalyses()
{
    CCTDoc* circuit = run_.circuitDocument;
    if (settings_.options)
        WriteOptions();
    const bool want[3] = {settings_.transient, settings_.ac, settings_.dc};
    bool tempWritten = false;
    for (int kind = 0; kind < 3; ++kind) {
        if (!want[kind])
            continue;
        CG2DDoc* document = circuit ? circuit->AnalysisDoc(kind) : nullptr;
        if (!document)
            continue;
        if (dialect_ != kSpice3 && !tempWritten) {
            const std::string temperature = GetTemperatureText(*document, kind);
            if (!temperature.empty())
                lines.Add(1, ".TEMP " + temperature + "\n", false);
            tempWritten = true;
        }
        lines.Add(1, "*\n", false);
        std::string statement = kind == 0 ? WriteTranCommand(*document, &run_)
                                : kind == 1 ? WriteAcCommand(*document)
                                            : WriteDcCommand(*document, &run_, dialect_);
        if (!statement.empty())
            lines.Add(1, statement + "\n", false);
        // Only our own dialect has the periodic steady state of a transient run.
        if (kind == 0 && dialect_ == kSpiceOndrix)
            if (const std::string pss = WritePssCommand(*document); !pss.empty())
                lines.Add(1, pss + "\n", false);
        WritePrintRows(*document, kind);
        WriteSteps(*document, kind);
        // The Watch window's expressions, for the dialects that read .WATCH.
        if (dialect_ == kSpicePSpice || dialect_ == kSpiceOndrix)
            if (const std::string watch = WatchStatement(&run_, kind, document->watchList); !watch.empty())
                lines.Add(1, watch + "\n", false);
    }
    if (settings_.tf)
        lines.Add(1, "*\n* Error: .TF is not supported by this translation yet\n", false);
    lines.Add(1, "*\n", false);
    return kStatusOk;
}

std::string CSpiceTranslator::AnalysisTitle() const
{
    if (settings_.makeSubckt)
        return "";
    std::string title;
    const std::pair<bool, const char*> kinds[] = {{settings_.transient, "Transient"},
                                                  {settings_.ac, "AC"},
                                                  {settings_.dc, "DC"},
                                                  {settings_.tf, "Transfer Function"}};
    for (const auto& [wanted, name] : kinds)
        if (wanted)
            title += (title.empty() ? "" : ",") + std::string(name);
    return title.empty() ? title : title + " Analysis";
}

// Make SUBCKT: the line ".SUBCKT name pins PARAMS: ..." that makes the circuit one subcircuit.
// Every pin must name a node of the circuit (a pin that names none would be left open silently).
int CSpiceTranslator::WriteSubcktHeader(std::string& name)
{
    name = MadeSubcktName(settings_);
    if (name.empty()) {
        WaitDialog(&run_, 0, "E", kMsgMissingSubcktName);
        return kStatusAlreadyReported;
    }
    std::string line = ".SUBCKT " + name + " ";
    for (const std::string& pin : SplitOnAny(settings_.subcktPins, " ,")) {
        const auto named = [&pin](const std::map<std::pair<int, int>, std::string>& names, int level) {
            int number = -1;
            for (const auto& [key, text] : names)
                if (key.first == level && strcasecmp(text.c_str(), pin.c_str()) == 0)
                    number = key.second;
            return number;
        };
        // An analog node of the circuit, else a digital one (a pin of class "d").
        const int number = named(nodeNames_, 1);
        const int digital = number < 0 ? named(digitalNames_, 1) : -1;
        if (number < 0 && digital < 0) {
            WaitDialog(&run_, 0, "E", kMsgSubcktPinNoNode, pin.c_str());
            return kStatusAlreadyReported;
        }
        line += (number >= 0 ? NodeText(number, 1) : digitalNames_.at({1, digital})) + " ";
        subcktPins.push_back({pin, number >= 0 ? 'a' : 'd'});
    }
    std::string params;
    if (CDefineTable* table = run_.RunDefineTable(); table && table->levels.size() > 1)
        for (const CDefineEntry& entry : table->levels[1].Get())
            if (entry.kind == kDefineKindPassed && !entry.HasParameters())
                params += UpperCopy(entry.name) + "=" + TrimmedCopy(entry.value) + " ";
    if (!params.empty())
        line += "PARAMS: " + params;
    lines.Add(1, TrimmedCopy(line) + "\n", false);
    return kStatusOk;
}

// The ".IC" and ".NODESET" texts of the schematic that take part (shown, and on an in-use page of
// the run section), as they are written (SPICE 2G with node numbers).
void CSpiceTranslator::WriteInitialConditions()
{
    for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (!text || !IsTextOnSchematicPage(run_, *text, run_.GetRunSection()))
            continue;
        const std::string statement = TrimmedCopy(text->text);
        if (strncasecmp(statement.c_str(), ".IC", 3) != 0 && strncasecmp(statement.c_str(), ".NODESET", 8) != 0)
            continue;
        const char after = statement.size() > (std::toupper(static_cast<unsigned char>(statement[1])) == 'I' ? 3u : 8u)
                               ? statement[std::toupper(static_cast<unsigned char>(statement[1])) == 'I' ? 3 : 8]
                               : ' ';
        if (after != ' ' && after != '\t')
            continue;
        const std::string converted = DialectFunctionNames(statement);
        lines.Add(1, (dialect_ == kSpice2G ? NumberedNodes(converted) : converted) + "\n", false);
    }
}

int CSpiceTranslator::Translate()
{
    CollectParts();
    for (int level = 1; level <= std::max(run_.highestLevel, 1); ++level)
        AssignNames(level);
    BuildNodeNames();
    PlanDefinitions();

    const bool makeSubckt = settings_.makeSubckt;
    // A subcircuit library is read as included text, where a title line would be a statement: its
    // first line names the source as a comment.
    lines.Add(1, (makeSubckt ? "* " : "") + sourcePath_ + " " + AnalysisTitle() + "\n", false);
    const std::string company = CompanyName();
    const std::string user = UserName();
    if (!company.empty() || !user.empty())
        lines.Add(1, "* " + company + " " + user + "\n", false);
    if (const std::string stamp = FormatDateTime(true); !stamp.empty())
        lines.Add(1, "* " + stamp + "\n", false);
    lines.Add(1, std::string("* Converted From Ondrix Source file to ") + SpiceDialectKeyword(dialect_) + "\n", false);
    lines.Add(1, "*\n", false);
    WriteParams(0, 0);
    // PI among the global parameters where braced values may use it; SPICE 2G computes its values
    // and our own dialect knows the constant.
    if ((dialect_ == kSpicePSpice || dialect_ == kSpice3 || dialect_ == kSpiceHSpice) && !run_.FindDefine("PI") && TextsUsePi())
        lines.Add(0, ".PARAM PI=3.14159265358979323846\n", false);
    WriteParams(1, 1);
    int status = kStatusOk;
    std::string subcktName;
    if (makeSubckt)
        status = WriteSubcktHeader(subcktName);
    if (status == kStatusOk)
        status = WriteElements(1, 1);
    if (status == kStatusOk) {
        if (!makeSubckt)
            lines.Add(1, "*\n", false);
        status = WriteModels(1, 1);
    }
    if (status == kStatusOk && (dialect_ == kSpiceHSpice || dialect_ == kSpiceOndrix))
        WriteMeasures(1, 1);
    if (status == kStatusOk && makeSubckt)
        lines.Add(1, ".ENDS " + subcktName + "\n*\n", false);
    if (status == kStatusOk)
        status = WriteSubckts();
    if (status == kStatusOk)
        WriteInitialConditions();
    if (status == kStatusOk && !makeSubckt)
        status = WriteAnalyses();
    if (status == kStatusOk && !makeSubckt) {
        if (dialect_ == kSpicePSpice || dialect_ == kSpice3 || dialect_ == kSpiceHSpice)
            lines.Add(1, ".PROBE\n", false);
        if (settings_.report) {
            std::map<int, int> counts;
            // The parts placed on the schematic, not those of the macros and subcircuits they call.
            for (const CPart& part : parts_)
                if (part.level == 1)
                    ++counts[part.kind];
            std::string text = "***  Parts Count\n";
            for (const auto& [kind, count] : counts) {
                char row[80];
                std::snprintf(row, sizeof row, "** %-16.16s %d\n", CompKindInfo(kind).name, count);
                text += row;
            }
            lines.Add(1, text, false);
        }
    }
    if (status == kStatusOk && !makeSubckt)
        lines.Add(1, ".END\n", false);
    lines.Sort(1);
    return status;
}

// The dialog's check of the name before anything is generated: a component of that name that a
// library other than "Subckt.cmp" holds is not replaced (the batch cannot ask whether to overwrite
// it), and one that the circuit places would call itself.
bool CheckSubcktName(CThread& run, const std::string& name)
{
    if (name.empty())
        return true;   // reported as the missing name by the translation
    const CCompDef* existing = FindCompDef(name.c_str());
    if (!existing)
        return true;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* record = ObjectOfNode(node);
        if (record && record->compDef == existing) {
            WaitDialog(&run, 0, "E", kMsgSubcktNameInOpenCircuit, name.c_str());
            return false;
        }
    }
    const CCompLibFile* holder = FindCompLibFileOf(existing);
    const int subckts = FindOrLoadComponentFile(kSubcktLibraryName);
    if (holder != ComponentFiles()[static_cast<size_t>(subckts)].get()) {
        WaitDialog(&run, 0, "E", kMsgSubcktNameInLibrary, name.c_str(), holder ? holder->path.c_str() : "");
        return false;
    }
    return true;
}

// Make SUBCKT's component definition: the Subckt definition of the name in "Subckt.cmp", its pins
// moved two grid units to the left of the automatic body (which reaches down to the lowest pin),
// showing their names, each named and classed as the .SUBCKT line's pin; then the file is saved and
// its name index rebuilt. A definition that cannot be saved is put back as it was. 0 or 15055.
int EnterSubcktDefinition(CThread& run, const std::string& name, const std::vector<CSubcktPin>& pins)
{
    constexpr int kPinShift = 2;
    EnsureComponentLibraries();   // before the file is taken: a first load starts the list afresh
    CCompLibFile& file = *ComponentFiles()[static_cast<size_t>(FindOrLoadComponentFile(kSubcktLibraryName))];
    const CCompDef* before = file.FindCompDef(name.c_str(), nullptr, false, false);
    const CCompDef previous = before ? *before : CCompDef{};
    CCompDef* definition = nullptr;
    int index = -1;
    bool created = false;
    int status = MakeSubcktCompDef(FindCompDef(name.c_str()), kSubcktLibraryName, kSubcktGroupName, name, kKindRowSubckt,
                                   static_cast<int>(pins.size()), &definition, &index, &created);
    if (status == kStatusOk) {
        definition->mask |= kCompMaskShowPinNames;
        for (size_t i = 0; i < pins.size(); ++i) {
            CCompDef::Pin& pin = definition->pins[i];
            pin.x -= kPinShift;
            definition->autoRect[3] = std::max(definition->autoRect[3], pin.y);
            definition->SetPin(static_cast<int>(i), pins[i].classLetter, pins[i].name, "");
        }
        file.version = kCompLibVersion;
        status = SaveComponentFile(file);
        if (status != kStatusOk) {
            if (created)
                file.definitions.remove_if([definition](const CCompDef& held) { return &held == definition; });
            else
                *definition = previous;
        }
        file.RebuildIndex();
    }
    if (status == kStatusOk)
        return kStatusOk;
    if (status == kMsgLibraryReadOnly || status == kMsgLibraryChangedOnDisk) {
        WaitDialog(&run, 0, "E", status, file.path.c_str());
    } else {
        std::string reason;
        LoadMessageText(reason, status, file.path.c_str(), 0);
        WaitDialog(&run, 0, "E", kMsgSubcktNotEntered, name.c_str(), reason.c_str());
    }
    return kStatusAlreadyReported;
}

} // namespace

std::string TranslatedSpiceText(CThread& run, const SpiceTranslateSettings& settings, const std::string& sourcePath,
                                int* status, std::vector<CSubcktPin>* subcktPins)
{
    CSpiceTranslator translator(run, settings, sourcePath);
    struct CInstalled {
        explicit CInstalled(CSpiceTextTranslation& translation) { SetSpiceTextTranslation(&translation); }
        ~CInstalled() { SetSpiceTextTranslation(nullptr); }
    } installed(translator);
    const int result = translator.Translate();
    if (status)
        *status = result;
    if (subcktPins)
        *subcktPins = translator.subcktPins;
    return translator.lines.Render(settings.spiceType, run.statementLineWidth, translator.powerUsed, translator.rawColumns);
}

int TranslateCircuitToSpice(CCTDoc& circuit, const SpiceTranslateSettings& settings, const std::string& outputPath)
{
    namespace fs = std::filesystem;
    CThread* run = circuit.GetThread();
    if (!run)
        return kStatusOutOfMemory;
    if (circuit.documentKind != kDocSchematic) {
        WaitDialog(run, 0, "E", kMsgTranslateNotSchematic, circuit.path.c_str());
        return kStatusAlreadyReported;
    }
    if (settings.addToNomLib && !settings.makeSubckt) {
        WaitDialog(run, 0, "E", kMsgNomLibNeedsSubckt);
        return kStatusAlreadyReported;
    }
    const std::string subcktName = MadeSubcktName(settings);
    if (settings.makeSubckt && !CheckSubcktName(*run, subcktName))
        return kStatusAlreadyReported;
    if (!SpiceDialectKeyword(settings.spiceType)[0]) {
        WaitDialog(run, 0, "E", kMsgTranslateNotAvailable, "dialect");
        return kStatusAlreadyReported;
    }
    fs::path output(outputPath);
    if (output.is_relative())
        output = fs::path(circuit.path).parent_path() / output;
    const std::string resolved = output.lexically_normal().string();
    if (strcasecmp(resolved.c_str(), fs::path(circuit.path).lexically_normal().string().c_str()) == 0) {
        WaitDialog(run, 0, "E", kMsgNameInUse, resolved.c_str());
        return kStatusAlreadyReported;
    }

    // Generate the netlist as a transient analysis does before it runs (the run itself is not made).
    CAnalysisSession session(circuit);
    session.Start(kAnalysisKindTransient);
    std::string text;
    std::vector<CSubcktPin> subcktPins;
    const int status = session.RunStep([&](CG2DDoc&) {
        int translated = kStatusOk;
        try {
            text = TranslatedSpiceText(*run, settings, circuit.path, &translated, &subcktPins);
        } catch (const std::bad_alloc&) {
            translated = kStatusOutOfMemory;
        }
        return translated;
    });
    session.Close();
    if (status != kStatusOk)
        return status;

    if (const int written = WriteWholeFile(resolved.c_str(), text); written != kStatusOk) {
        WaitDialog(run, 0, "E", kMsgTranslateCannotWrite, resolved.c_str(), std::strerror(written > 0 && written < 200 ? written : EIO));
        return kStatusAlreadyReported;
    }
    if (!settings.makeSubckt)
        return kStatusOk;
    // The definition after the text, so that the library never names a subcircuit left unwritten.
    if (const int entered = EnterSubcktDefinition(*run, subcktName, subcktPins))
        return entered;
    if (settings.addToNomLib) {
        int entryStatus = kStatusOk;
        CopyFileToLibraryFolder(resolved, false, &entryStatus);
        if (entryStatus == kMsgIndexNotWritten) {
            std::string index;
            GetLibraryPath(index, kDefaultLibraryName);
            WaitDialog(run, 0, "E", entryStatus, index.c_str(), resolved.c_str());
        } else if (entryStatus != kStatusOk) {
            WaitDialog(run, 0, "E", entryStatus, resolved.c_str());
        }
        if (entryStatus != kStatusOk)
            return kStatusAlreadyReported;
    }
    return kStatusOk;
}
