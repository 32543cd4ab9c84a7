#include "analysis/monte_carlo_case_files.h"

#include "analysis/monte_carlo_case_lines.h"
#include "analysis/monte_carlo_text_case.h"
#include "analysis/optimizer_setup.h"
#include "analysis/optimizer_write_back.h"
#include "analysis/text_statements.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "circuit/cir_file.h"
#include "circuit/grid_text_edits.h"
#include "circuit/selection_edits.h"
#include "cirdata/circuit_records.h"
#include "expr/analysis_kinds.h"
#include "models/model_types.h"
#include "models/source_waveforms.h"
#include "models/spice_sources.h"
#include "models/tolerance.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/cir_object.h"
#include "platform/path_resolve.h"
#include "support/document.h"
#include "support/workspace_state.h"
#include "support/file_utils.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"
#include "text/txt_doc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <strings.h>

namespace {

constexpr const char* kCaseMarker = "occurred for the following parameters";
constexpr size_t kHeaderLimit = 300;      // characters of a case's header line
constexpr size_t kNameLimit = 256;        // characters of a generated circuit's name
constexpr int kMsgFileNameInUse = 13510;  // "%EThat file name is already in use.\n%s."

bool HoldsNoCase(const std::string& line, const char* word)
{
    return strcasestr(line.c_str(), word) != nullptr;
}

bool IsHeaderLine(const std::string& line)
{
    return HoldsNoCase(line, "Temperature") || HoldsNoCase(line, "Case");
}

bool BeginsNoCase(const std::string& line, const char* word)
{
    return strncasecmp(line.c_str(), word, std::strlen(word)) == 0;
}

// The lines of the file, their line ends and trailing blanks removed. 0 or the open status after
// its message.
int ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    CTextFile file;
    if (const int status = file.OpenInput(path.c_str())) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    std::vector<char> buffer(8192);
    while (file.ReadTextLine(buffer.data(), static_cast<unsigned>(buffer.size()), 0) == kStatusOk)
        lines.emplace_back(buffer.data());
    return kStatusOk;
}

// The pending header of a line that holds "Case" or "Temperature", cut to its limit: the text of
// the line, without the frame of a branch header box ("***  Case=7  ***" gives "Case=7").
std::string HeaderOf(const std::string& line)
{
    return TrimmedCopy(line, " \t*").substr(0, kHeaderLimit);
}


// The analysis whose numeric output the Monte Carlo file is (its extension's letter: "amp.TNO3"
// the transient, ANO the AC, DNO the DC sweep, SNO the stability analysis) when the circuit steps
// quantities in it; -1 when it steps none.
int SteppedKindOfFile(const CCTDoc& document, const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    const char letter = extension.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(extension[1]))) : 0;
    const int kind = letter == 'T'   ? kAnalysisTransient
                     : letter == 'A' ? kAnalysisAc
                     : letter == 'D' ? kAnalysisDc
                     : letter == 'S' ? kAnalysisStability
                                     : -1;
    const CG2DDoc* analysis = kind >= 0 ? document.AnalysisDoc(kind) : nullptr;
    const bool steps = analysis && std::any_of(std::begin(analysis->stepEntries), std::end(analysis->stepEntries),
                                               [](const CStepParam& entry) { return entry.InUse(); });
    return steps ? kind : -1;
}

// The open document of the path (with a window or without one, the path compared as the file
// system spells it); null when none.
CDoc* OpenDocumentOf(const std::string& path)
{
    const std::string wanted = NativePath(path);
    for (CDoc* doc = WorkspaceState().openDocuments.head; doc; doc = doc->docNext)
        if (!doc->path.empty() && NativePath(doc->path) == wanted)
            return doc;
    return nullptr;
}

// The text pages of the circuit, the main section's first.
std::vector<std::string*> TextPages(CCTDoc& document, int mainSection)
{
    std::vector<std::string*> texts;
    for (int index = 0; index < document.circuit.SectionCount(); ++index) {
        const int section = index == 0 ? mainSection : (index == mainSection ? 0 : index);
        if (CCirSection* record = document.circuit.GetSection(section))
            for (int page = 0; page < record->PageCount(); ++page)
                if (CCirPage* text = record->Page(page); text && text->IsTextPage() && text->text)
                    texts.push_back(&text->text->Edit());
    }
    return texts;
}

// The first free numbered name beside the circuit: name, the number and ".CIR"; a name too long
// gives way at its tail to the digits.
std::string NextCaseCircuitName(const std::string& circuit, int& number)
{
    const std::filesystem::path source(circuit);
    const std::string stem = source.stem().string();
    for (;; ++number) {
        const std::string digits = std::to_string(number);
        std::string name = stem;
        if (name.size() + digits.size() > kNameLimit)
            name.resize(kNameLimit - std::min(kNameLimit, digits.size()));
        const std::string candidate = (source.parent_path() / (name + digits + ".CIR")).string();
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)) && !OpenDocumentOf(candidate))
            return candidate;
    }
}

// One case's circuit: the case's values written into a copy of the circuit.
class CCaseCircuit {
public:
    CCaseCircuit(CCTDoc& document, std::string header, std::string caseLine)
        : doc_(document), header_(std::move(header)), caseLine_(std::move(caseLine))
    {
    }

    // The opening of the case: its lines on the models page, Monte Carlo off in every analysis.
    void Begin()
    {
        CCircuit& circuit = doc_.circuit;
        section_ = std::max(circuit.FindMainSection(), 0);
        const int modelsPage = circuit.FindModelsPage(section_);
        if (CCirSection* section = circuit.GetSection(section_))
            if (CCirPage* page = section->Page(modelsPage); page && page->IsTextPage() && page->text) {
                std::string& text = page->text->Edit();
                const char* end = text.find("\r\n") != std::string::npos || text.empty() ? "\r\n" : "\n";
                text += std::string(end) + ";****" + end + ";**** " + header_ + end + ";**** " + caseLine_ + end;
            }
        for (int kind = 0; kind <= kAnalysisStability; ++kind)
            if (CG2DDoc* analysis = doc_.AnalysisDoc(kind))
                analysis->optionBits &= ~kOptionMonteCarlo;
        for (CKeptSection& section : doc_.circuitFile.keptSections) {
            if (strcasecmp(section.name.c_str(), "Monte Carlo Options") != 0)
                continue;
            std::string key, value;
            for (std::string& line : section.lines)
                if (SplitKeyLine(line, &key, &value) && strcasecmp(key.c_str(), "Status") == 0)
                    SetKeyValue(line, "Off");
        }
        note_ = "Monte Carlo generated file\r\n" + header_ + "\r\n" + caseLine_ + "\r\n";
    }

    // A "component for:" line: the part whose PART attribute is the name gets the value and loses
    // its LOT tolerance; a part the circuit does not have is passed over. A line that gives no part
    // name, no '=' or no number is damaged: 0, or the status after its message.
    int Component(const std::string& line)
    {
        COptParam row;
        if (const int status = mc_case::ParseCaseValueLine(header_, line, row))
            return status;
        if (!mc_case::HoldsName(listedParts_, row.name))
            listedParts_.push_back(row.name);
        // A source's values are written into its value text together, once the case's lines are
        // read: the k-th line of a source is the k-th toleranced value of its text.
        if (CCirRecord* source = SourcePart(row.name)) {
            auto at = std::find_if(sources_.begin(), sources_.end(),
                                   [source](const CSourceValues& entry) { return entry.part == source; });
            if (at == sources_.end())
                at = sources_.insert(sources_.end(), CSourceValues{source, {}});
            at->values.push_back(row.optimizedText);
            AddNoteLine(row.name + "=" + row.optimizedText);
            return kStatusOk;
        }
        std::vector<std::string> notWritten;
        if (WriteBackOptimizedValues(doc_, {row}, notWritten, true) == 0)
            return kStatusOk;
        AddNoteLine(row.name + "=" + row.optimizedText);
        return kStatusOk;
    }

    // The case's source values written into their value texts, then the note as a grid text at
    // (8, 8) of the main section's drawing page. 0, or the status after the message of a source
    // whose value text does not hold the values the case lists (the circuit changed since its run).
    int Finish()
    {
        CCircuit& circuit = doc_.circuit;
        for (const CSourceValues& entry : sources_) {
            std::string text = entry.part->GetAttrValue(CirAttr(kAttrValue));
            const size_t held = mc_case::WriteCaseSourceValues(text, entry.values);
            if (held != entry.values.size()) {
                const std::string name = entry.part->GetAttrValue(CirAttr(kAttrPart));
                const std::string shown = entry.part->GetAttrValue(CirAttr(kAttrValue));
                WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseSourceValues, header_.c_str(),
                           static_cast<int>(entry.values.size()), name.c_str(), shown.c_str(), static_cast<int>(held));
                return kStatusAlreadyReported;
            }
            circuit.SetObjectAttr(entry.part, CirAttr(kAttrValue), text.c_str(), false);
        }
        RemoveReplacedModels();
        if (const int status = PinStepping())
            return status;
        CCirText* text = doc_.GetThread() ? doc_.GetThread()->CreateText() : nullptr;
        if (!text) {
            WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
            return kStatusAlreadyReported;
        }
        CTextSettings settings = NewGridTextSettings(false);
        settings.text = note_.substr(0, note_.size() - 2);   // without the last line's break
        text->section = section_;
        text->page = std::max(circuit.FindSchematicPage(section_), 0);
        text->level = 1;
        StoreGridTextSettings(settings, *text);
        text->x = 8;
        text->y = 8;
        // The circuit moves down under its note, by the note's height as the schematic view
        // measures it, rounded down to the grid.
        CPageItems items = ItemsOfPage(doc_, section_, text->page);
        std::erase(items.texts, text);
        const int gridDy = GridTextHeight(settings.text) / kSchematicGridUnit;
        if (!items.Empty() && gridDy > 0)
            if (const int status = MoveItems(doc_, section_, text->page, items, 0, gridDy))
                return status;
        doc_.MarkChanged();
        return kStatusOk;
    }

    // A "model for:" line: the parts the next .MODEL line is for.
    void ModelParts(const std::string& line) { modelParts_ = mc_case::CaseModelParts(line); }

    // A .MODEL line: the model with the case's values under a name of its own ("%s_%d", the first
    // number no .MODEL statement of the circuit holds), given to the parts of the "model for:" line
    // before it whose MODEL attribute names the model; its statement goes on the models page and
    // into the note. Parts the circuit does not have are passed over. 0, or the status after the
    // message of a line that names no model or an unknown type, or of a circuit without a text page
    // for the statement.
    int Model(const std::string& line)
    {
        mc_case::CCaseModel model;
        const std::vector<std::string> parts = std::move(modelParts_);
        modelParts_.clear();
        if (!mc_case::SplitModelStatement(line, model) || FindModelType(model.type.c_str()) < 0) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseModelLine, header_.c_str(), line.c_str());
            return kStatusAlreadyReported;
        }
        std::string* page = ModelsPage();
        if (!page) {
            const std::string what = "the model " + model.name;
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseNoTextPage, header_.c_str(), what.c_str());
            return kStatusAlreadyReported;
        }
        const std::vector<std::string*> texts = TextPages(doc_, section_);
        std::string name;
        for (int number = 1;; ++number) {
            name = model.name + "_" + std::to_string(number);
            const std::regex head = mc_case::ModelStatementOf(name);
            size_t begin = 0, end = 0;
            if (std::none_of(texts.begin(), texts.end(),
                             [&](const std::string* text) { return mc_case::FindStatement(*text, head, begin, end); }))
                break;
        }
        bool first = true;
        for (const std::string& part : parts) {
            CCirRecord* object = ModelPart(part, model.name);
            if (!object)
                continue;
            doc_.circuit.SetObjectAttr(object, CirAttr(kAttrModel), name.c_str(), false);
            if (!first)
                continue;
            first = false;
            const std::string statement = ".MODEL " + name + " " + (model.parent.empty() ? "" : "AKO:" + model.parent + " ") +
                                          model.type + " " + model.parameters;
            AppendLine(*page, statement);
            AddNoteLine(statement);
        }
        if (!first && std::find(replacedModels_.begin(), replacedModels_.end(), model.name) == replacedModels_.end())
            replacedModels_.push_back(model.name);
        return kStatusOk;
    }

    // A .DEFINE line: the symbol's .DEFINE (the statement that gives a symbol a tolerance) in the
    // circuit's text pages or statement grid texts becomes the case's line; a symbol the circuit
    // does not define itself (a library's) gets the line on the models page. The line goes into the
    // note. 0, or the status after the message of a line that names no symbol, or of a circuit
    // without a text page for the statement.
    int Define(const std::string& line)
    {
        const std::string symbol = mc_case::CaseDefineSymbol(line);
        if (symbol.empty()) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseDefineLine, header_.c_str(), line.c_str());
            return kStatusAlreadyReported;
        }
        listedSymbols_.push_back(symbol);
        const std::regex define = mc_case::DefineStatementOf(symbol);
        std::vector<std::string*> texts = TextPages(doc_, section_);
        for (CLinkNode* node = doc_.circuit.gridTextList.head; node; node = node->next)
            if (CCirText* text = GridTextOfNode(node); text && text->level == 1)
                texts.push_back(&text->text);
        for (std::string* text : texts) {
            size_t begin = 0, end = 0;
            if (mc_case::FindStatement(*text, define, begin, end)) {
                if (end > begin && (*text)[end - 1] == '\r')
                    --end;
                text->replace(begin, end - begin, line);
                AddNoteLine(line);
                return kStatusOk;
            }
        }
        std::string* page = ModelsPage();
        if (!page) {
            const std::string what = "the symbol " + symbol;
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseNoTextPage, header_.c_str(), what.c_str());
            return kStatusAlreadyReported;
        }
        AppendLine(*page, line);
        AddNoteLine(line);
        return kStatusOk;
    }

    // The case comes from a stepped run of the analysis: the lines of its header box ("R2=1K",
    // "Case=3") give the values of the stepping case it ran.
    void SetStepping(int kind, const std::vector<std::string>& box)
    {
        steppedKind_ = kind;
        stepTexts_.clear();
        for (const std::string& line : box)
            if (const size_t equal = line.find('='); equal != std::string::npos && equal > 0)
                stepTexts_.emplace_back(TrimmedCopy(line.substr(0, equal)), TrimmedCopy(line.substr(equal + 1)));
    }

private:
    // The text of the main section's models page; null when the circuit has no text page.
    std::string* ModelsPage()
    {
        CCirSection* section = doc_.circuit.GetSection(section_);
        CCirPage* page = section ? section->Page(doc_.circuit.FindModelsPage(section_)) : nullptr;
        return page && page->IsTextPage() && page->text ? &page->text->Edit() : nullptr;
    }

    // The line appended to the text, in the text's line ends.
    static void AppendLine(std::string& text, const std::string& line)
    {
        const char* end = text.find("\r\n") != std::string::npos || text.empty() ? "\r\n" : "\n";
        if (!text.empty() && text.back() != '\n')
            text += end;
        text += line + end;
    }

    // The part whose PART attribute is the name and whose MODEL attribute names the model (both
    // compared without regard to case); null when none.
    CCirRecord* ModelPart(const std::string& name, const std::string& model) const
    {
        for (CLinkNode* node = doc_.circuit.objectList.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (object && object->kind == kObjComponent && object->level == 1 && !object->madeByNetlist &&
                strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), name.c_str()) == 0 &&
                strcasecmp(TrimmedCopy(object->GetAttrValue(CirAttr(kAttrModel))).c_str(), model.c_str()) == 0)
                return object;
        }
        return nullptr;
    }

    // The definitions of the models the case replaced that nothing in the circuit names any more
    // (no part's MODEL attribute, no statement but their own .MODEL statement) taken out of the
    // text pages.
    void RemoveReplacedModels()
    {
        const std::vector<std::string*> texts = TextPages(doc_, section_);
        for (const std::string& model : replacedModels_) {
            bool named = false;
            for (CLinkNode* node = doc_.circuit.objectList.head; node && !named; node = node->next) {
                const CCirRecord* object = ObjectOfNode(node);
                named = object && object->kind == kObjComponent &&
                        strcasecmp(TrimmedCopy(object->GetAttrValue(CirAttr(kAttrModel))).c_str(), model.c_str()) == 0;
            }
            const std::regex own = mc_case::ModelStatementOf(model);
            const std::regex word("(^|[^A-Za-z0-9_$])" + mc_case::Literal(model) + "([^A-Za-z0-9_$]|$)", std::regex::icase);
            for (const std::string* text : texts) {
                size_t begin = 0;
                while (!named && begin < text->size()) {
                    size_t end = text->find('\n', begin);
                    end = end == std::string::npos ? text->size() : end;
                    const std::string statement = TrimmedCopy(text->substr(begin, end - begin));
                    named = !statement.empty() && statement[0] != '*' && statement[0] != ';' &&
                            !std::regex_search(statement, own, std::regex_constants::match_continuous) &&
                            std::regex_search(statement, word);
                    begin = end + 1;
                }
            }
            if (named)
                continue;
            for (std::string* text : texts) {
                size_t begin = 0, end = 0;
                if (mc_case::FindStatement(*text, own, begin, end)) {
                    text->erase(begin, std::min(end + 1, text->size()) - begin);
                    break;
                }
            }
        }
    }

    // The stepping of a stepped run's case pinned to the stepping case it ran: a stepped quantity
    // whose value the case lists (a part's value, a symbol, a parameter of a model the case
    // replaced), which holds the stepped value with its deviation, is stepped no more; every other
    // stepped quantity of the analysis steps through the one value the case's header gives it. 0,
    // or the status after the message of a quantity the header gives no value (the circuit's
    // stepping changed since its run).
    int PinStepping()
    {
        if (steppedKind_ < 0)
            return kStatusOk;
        for (CKeptSection& section : doc_.circuitFile.keptSections) {
            if (strcasecmp(section.name.c_str(), "Stepping") != 0)
                continue;
            int kind = doc_.circuitFile.version < 0x60000 ? kAnalysisTransient : -1;
            std::vector<std::string> lines;
            std::vector<std::string> entry;   // the lines of the entry being read, from its Index
            int status = kStatusOk;
            const auto flush = [&]() {
                if (!entry.empty() && kind == steppedKind_ && status == kStatusOk)
                    status = PinEntry(entry);
                lines.insert(lines.end(), entry.begin(), entry.end());
                entry.clear();
            };
            for (const std::string& line : section.lines) {
                std::string key, value;
                const bool keyed = SplitKeyLine(line, &key, &value);
                if (keyed && strcasecmp(key.c_str(), "Analysis") == 0) {
                    flush();
                    kind = AnalysisKindOfName(doc_, value);
                    lines.push_back(line);
                } else if (keyed && strcasecmp(key.c_str(), "Index") == 0) {
                    flush();
                    entry.push_back(line);
                } else if (!entry.empty()) {
                    entry.push_back(line);
                } else {
                    lines.push_back(line);
                }
            }
            flush();
            if (status != kStatusOk)
                return status;
            section.lines = std::move(lines);
        }
        return kStatusOk;
    }

    // One stepping entry's lines (its Index line first) pinned as PinStepping says.
    int PinEntry(std::vector<std::string>& entry)
    {
        std::string type, name, parameter;
        bool on = false;
        for (const std::string& line : entry) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "Status") == 0)
                on = strcasecmp(value.c_str(), "On") == 0;
            else if (strcasecmp(key.c_str(), "Parameter Type") == 0)
                type = value;
            else if (strcasecmp(key.c_str(), "Name") == 0)
                name = TrimmedCopy(value);
            else if (strcasecmp(key.c_str(), "Param") == 0)
                parameter = TrimmedCopy(value);
        }
        if (!on)
            return kStatusOk;
        std::string label;
        bool listed = false;
        if (strcasecmp(type.c_str(), "Symbolic") == 0) {
            label = name;
            listed = mc_case::HoldsName(listedSymbols_, name);
        } else if (strcasecmp(type.c_str(), "Model") == 0) {
            const size_t blank = name.find(' ');
            const std::string model = blank == std::string::npos ? "" : TrimmedCopy(name.substr(blank + 1));
            label = model + "." + parameter;
            listed = mc_case::HoldsName(replacedModels_, model);
        } else if (strcasecmp(name.c_str(), "TEMP") == 0 && strcasecmp(type.c_str(), "Component") != 0) {
            label = "Temperature";
        } else {
            const bool value = mc_case::IsValueParameter(parameter);
            label = value ? name : name + "." + parameter;
            // A model parameter of a part that the case gave a model of its own is in that model.
            listed = value ? mc_case::HoldsName(listedParts_, name) : PartHasCaseModel(name);
        }
        const auto set = [&entry](const char* key, const std::string& value) {
            for (std::string& line : entry) {
                std::string held, old;
                if (SplitKeyLine(line, &held, &old) && strcasecmp(held.c_str(), key) == 0) {
                    SetKeyValue(line, value);
                    return;
                }
            }
            entry.push_back(std::string(key) + "=" + value);
        };
        if (listed) {
            set("Status", "Off");
            return kStatusOk;
        }
        const auto text = std::find_if(stepTexts_.begin(), stepTexts_.end(), [&label](const auto& pair) {
            return strcasecmp(pair.first.c_str(), label.c_str()) == 0;
        });
        if (text == stepTexts_.end()) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseStepped, header_.c_str(), label.c_str());
            return kStatusAlreadyReported;
        }
        set("Method", "List");
        set("From", text->second);
        return kStatusOk;
    }

    // Whether the part (by its PART attribute) names a model the case made.
    bool PartHasCaseModel(const std::string& name) const
    {
        for (const std::string& model : replacedModels_)
            for (CLinkNode* node = doc_.circuit.objectList.head; node; node = node->next) {
                const CCirRecord* object = ObjectOfNode(node);
                if (object && object->kind == kObjComponent &&
                    strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), name.c_str()) == 0 &&
                    strncasecmp(TrimmedCopy(object->GetAttrValue(CirAttr(kAttrModel))).c_str(), (model + "_").c_str(),
                                model.size() + 1) == 0)
                    return true;
            }
        return false;
    }

    // A source of the circuit's own (a part whose VALUE is a source value text) whose PART
    // attribute is the name; null when none.
    CCirRecord* SourcePart(const std::string& name) const
    {
        for (CLinkNode* node = doc_.circuit.objectList.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (object && object->kind == kObjComponent && object->level == 1 && !object->madeByNetlist &&
                IsSpiceSourceKind(object->compKind) &&
                strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), name.c_str()) == 0)
                return object;
        }
        return nullptr;
    }

    void AddNoteLine(const std::string& line)
    {
        if (++noteLines <= mc_case::kNoteValueLines)
            note_ += line + "\r\n";
        else if (noteLines == mc_case::kNoteValueLines + 1)
            note_ += "...\r\n";
    }

    CCTDoc& doc_;
    std::string header_;
    std::string caseLine_;
    std::string note_;
    int noteLines = 0;
    int section_ = 0;
    // The values the case lists for each source, in the file's order.
    struct CSourceValues {
        CCirRecord* part;
        std::vector<std::string> values;
    };
    std::vector<CSourceValues> sources_;
    std::vector<std::string> modelParts_;      // of the last "model for:" line
    std::vector<std::string> replacedModels_;  // the models the case gave parts copies of
    std::vector<std::string> listedParts_;     // the parts the case lists values of
    std::vector<std::string> listedSymbols_;   // the symbols it lists
    // A case of a stepped run: the analysis and the values its header gives the stepped
    // quantities ("R2=1K": label and text).
    int steppedKind_ = -1;
    std::vector<std::pair<std::string, std::string>> stepTexts_;
};

} // namespace

std::string CircuitOfMonteCarloFile(const std::string& path)
{
    std::filesystem::path circuit(path);
    circuit.replace_extension(".CIR");
    std::string text = circuit.string();
    if (text.size() < 260) {
        char spelt[260];
        std::snprintf(spelt, sizeof spelt, "%s", text.c_str());
        GetTrueFilePath(spelt);
        text = spelt;
    }
    return text;
}

int ReadMonteCarloCases(const std::string& path, std::vector<std::string>& headers)
{
    headers.clear();
    std::vector<std::string> lines;
    if (const int status = ReadLines(path, lines))
        return status;
    std::string pending;
    // As the writer reads them: a block's own line is no header.
    for (const std::string& line : lines) {
        if (HoldsNoCase(line, kCaseMarker)) {
            if (!pending.empty())
                headers.push_back(pending);
            pending.clear();
        } else if (IsHeaderLine(line)) {
            pending = HeaderOf(line);
        }
    }
    std::sort(headers.begin(), headers.end());
    if (headers.empty())
        WaitDialog(nullptr, 0, "E", kMsgNoMonteCarloCases);
    return kStatusOk;
}

int WriteMonteCarloCaseCircuits(const std::string& path, const std::vector<std::string>& selected,
                                std::vector<std::string>& written)
{
    written.clear();
    std::vector<std::string> lines;
    if (const int status = ReadLines(path, lines))
        return status;
    const std::string circuit = CircuitOfMonteCarloFile(path);
    // An open circuit is copied as it stands (its unsaved edits included): a schematic into a
    // scratch file beside it, the source of every case, which goes again at the end; a text circuit
    // gives its text itself.
    std::string source = circuit;
    std::string scratch;
    CTxtDoc* textSource = nullptr;
    std::unique_ptr<CCTDoc> openedText;   // a text circuit that was not open, read for the cases
    CDoc* shownDoc = OpenDocumentOf(circuit);
    if (auto* shownText = dynamic_cast<CTxtDoc*>(shownDoc)) {
        textSource = shownText;
    } else if (auto* shown = dynamic_cast<CCTDoc*>(shownDoc)) {
        scratch = (std::filesystem::path(circuit).parent_path() / "T$$$$$$T.CIR").string();
        if (const int status = WriteCircuitFile(*shown, scratch))
            return status;
        source = scratch;
    }
    struct CScratch {
        std::string path;
        ~CScratch()
        {
            if (!path.empty()) {
                std::error_code error;
                std::filesystem::remove(path, error);
            }
        }
    } removeScratch{scratch};
    int number = 1;
    int status = kStatusOk;
    bool chosen = false;   // a selected case was met
    std::string pending;
    std::unique_ptr<CCTDoc> open;
    std::unique_ptr<CCaseCircuit> current;
    std::unique_ptr<mc_case::CTextCaseCircuit> currentText;
    std::string target;
    std::string header;    // of the case being written
    std::vector<std::string> box;
    const auto drop = [&]() {
        current.reset();
        currentText.reset();
        open.reset();
    };
    // The finished case's circuit written under its name and closed.
    const auto finish = [&]() {
        if (!open && !currentText)
            return kStatusOk;
        int result = currentText ? currentText->Finish() : current->Finish();
        if (result == kStatusOk && CheckFileWritable(nullptr, target.c_str()) != 0)
            result = kStatusAlreadyReported;
        if (result == kStatusOk && currentText) {
            // The case's text with the source's trailer: its page settings and its dialect.
            CTxtDoc copy;
            if (copy.createStatus != kStatusOk || !copy.GetThread()) {
                WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
                result = kStatusAlreadyReported;
            } else {
                copy.SetText(currentText->Text());
                copy.pageSettings = textSource->pageSettings;
                copy.hasPageSettings = textSource->hasPageSettings;
                copy.GetThread()->spiceDialect = textSource->GetThread() ? textSource->GetThread()->spiceDialect : 0;
                if (const int saved = copy.SaveFile(target); saved != kStatusOk) {
                    WaitDialog(nullptr, 0, "E", saved, target.c_str());
                    result = kStatusAlreadyReported;
                }
            }
        } else if (result == kStatusOk) {
            result = WriteCircuitFile(*open, target);
        }
        if (result == kStatusOk)
            written.push_back(target);
        drop();
        return result;
    };
    for (size_t i = 0; i < lines.size() && status == kStatusOk; ++i) {
        const std::string& line = lines[i];
        if (HoldsNoCase(line, kCaseMarker)) {
            status = finish();
            if (status != kStatusOk)
                break;
            header = pending;
            pending.clear();
            if (header.empty() || std::find(selected.begin(), selected.end(), header) == selected.end())
                continue;
            chosen = true;
            if (!textSource) {
                // A copy of its own: the source is not open (an open circuit was copied to the
                // scratch file above), so the document is a new one.
                int opened = kStatusOk;
                if (OpenDocumentOf(source)) {
                    WaitDialog(nullptr, 0, "E", kMsgFileNameInUse, source.c_str());
                    status = kStatusAlreadyReported;
                    break;
                }
                CCTDoc* document = OpenCircuitFile(source.c_str(), 0, &opened);
                if (!document) {
                    status = opened == kStatusOk ? kStatusAlreadyReported : opened;
                    break;
                }
                if (auto* text = dynamic_cast<CTxtDoc*>(document)) {
                    // A text circuit read once: every case copies its text.
                    openedText.reset(document);
                    textSource = text;
                } else {
                    open.reset(document);
                }
            }
            target = NextCaseCircuitName(circuit, number);
            ++number;
            if (textSource) {
                currentText = std::make_unique<mc_case::CTextCaseCircuit>(textSource->GetText(), header, TrimmedCopy(line));
                currentText->Begin();
                // A stepped run's case holds the values of one stepping case, which its header names.
                if (!box.empty())
                    currentText->SetStepping(box);
            } else {
                CCTDoc* document = open.get();
                document->path = target;
                current = std::make_unique<CCaseCircuit>(*document, header, TrimmedCopy(line));
                current->Begin();
                if (const int kind = SteppedKindOfFile(*document, path); kind >= 0)
                    current->SetStepping(kind, box);
            }
            box.clear();
            continue;
        }
        // The lines of the header box just before a case ("***  R2=1K  ***").
        if (BeginsNoCase(TrimmedCopy(line), "*"))
            box.push_back(HeaderOf(line));
        else
            box.clear();
        if (IsHeaderLine(line))
            pending = HeaderOf(line);
        if (!current && !currentText)
            continue;
        const std::string trimmed = TrimmedCopy(line);
        int result = kStatusOk;
        if (BeginsNoCase(trimmed, "component for:")) {
            result = currentText ? currentText->Component(trimmed) : current->Component(trimmed);
        } else if (BeginsNoCase(trimmed, "model for:")) {
            if (currentText)
                currentText->ModelParts(trimmed);
            else
                current->ModelParts(trimmed);
        } else if (BeginsNoCase(trimmed, ".MODEL")) {
            result = currentText ? currentText->Model(trimmed) : current->Model(trimmed);
        } else if (BeginsNoCase(trimmed, ".DEFINE")) {
            result = currentText ? currentText->Define(trimmed) : current->Define(trimmed);
        }
        if (result != kStatusOk) {
            drop();
            status = kStatusAlreadyReported;
        }
    }
    if (status == kStatusOk)
        status = finish();
    if (status == kStatusOk && chosen && written.empty()) {
        WaitDialog(nullptr, 0, "E", kMsgNoMonteCarloCircuits);
        status = kStatusAlreadyReported;
    }
    return status;
}
