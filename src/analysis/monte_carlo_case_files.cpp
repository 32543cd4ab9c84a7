#include "analysis/monte_carlo_case_files.h"

#include "analysis/optimizer_setup.h"
#include "analysis/optimizer_write_back.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "circuit/cir_file.h"
#include "circuit/grid_text_edits.h"
#include "cirdata/circuit_records.h"
#include "expr/analysis_kinds.h"
#include "models/source_waveforms.h"
#include "models/spice_sources.h"
#include "models/tolerance.h"
#include "netlist/analysis_limit_kinds.h"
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

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>

namespace {

constexpr const char* kCaseMarker = "occurred for the following parameters";
constexpr size_t kHeaderLimit = 300;      // characters of a case's header line
constexpr size_t kNameLimit = 256;        // characters of a generated circuit's name
constexpr int kNoteValueLines = 10;       // values listed in a case's note before "..."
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


// Whether a tolerance value is written as 0 ("0", "0%").
bool IsZeroTolerance(std::string text)
{
    if (!text.empty() && text.back() == '%')
        text.pop_back();
    int error = 1;
    const char* suffix = nullptr;
    const double value = text.empty() ? 1.0 : StrToValue(text.c_str(), &error, &suffix, nullptr);
    return error == 0 && value == 0.0;
}

// A source's value text with the case's values: the toleranced values of the text (each a value
// followed by its LOT and DEV items, "DC 1 LOT=1%", "AC 1 0 LOT/GAUSS=2%", "PULSE(0 1 LOT=1% ...)"),
// in the order the text gives them, become the case's values in turn and lose their LOT items;
// their DEV items, the other values, the keywords and the separators stay as they were (a value
// whose only tolerance is a LOT of 0, which the cases do not vary, keeps its value). The count
// of toleranced values the text holds; the text is changed only when it holds as many as given.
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
            if (counts && owner < tokens.size() && counted != owner) {
                counted = owner;
                if (count < values.size())
                    edits.push_back({tokens[owner].offset, tokens[owner].text.size(), values[count]});
                ++count;
            }
            // The item with its tolerance value, from the end of the token before it.
            const size_t last = std::min(i + 1, tokens.size() - 1);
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
    if (count != values.size())
        return count;
    std::stable_sort(edits.begin(), edits.end(), [](const CEdit& a, const CEdit& b) { return a.offset > b.offset; });
    for (const CEdit& edit : edits)
        text.replace(edit.offset, edit.length, edit.replacement);
    return count;
}

// Whether the circuit steps quantities in the analysis whose numeric output the Monte Carlo file is
// (its extension's letter: "amp.TNO3" the transient, ANO the AC, DNO the DC sweep, SNO the
// stability analysis).
bool StepsTheFilesAnalysis(const CCTDoc& document, const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    const char letter = extension.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(extension[1]))) : 0;
    const int kind = letter == 'T'   ? kAnalysisTransient
                     : letter == 'A' ? kAnalysisAc
                     : letter == 'D' ? kAnalysisDc
                     : letter == 'S' ? kAnalysisStability
                                     : -1;
    const CG2DDoc* analysis = kind >= 0 ? document.AnalysisDoc(kind) : nullptr;
    return analysis && std::any_of(std::begin(analysis->stepEntries), std::end(analysis->stepEntries),
                                   [](const CStepParam& entry) { return entry.InUse(); });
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
                std::string& text = page->text->text;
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
        const std::string item = TrimmedCopy(line.substr(std::strlen("component for:")));
        const size_t equal = item.find('=');
        COptParam row;
        if (equal != std::string::npos) {
            row.name = TrimmedCopy(item.substr(0, equal));
            row.currentText = row.optimizedText = TrimmedCopy(item.substr(equal + 1));
        }
        int error = 1;
        const char* suffix = nullptr;
        if (!row.optimizedText.empty())
            (void)StrToValue(row.optimizedText.c_str(), &error, &suffix, nullptr);
        if (row.name.empty() || error != 0) {
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseDamaged, header_.c_str(), line.c_str());
            return kStatusAlreadyReported;
        }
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
            const size_t held = WriteCaseSourceValues(text, entry.values);
            if (held != entry.values.size()) {
                const std::string name = entry.part->GetAttrValue(CirAttr(kAttrPart));
                const std::string shown = entry.part->GetAttrValue(CirAttr(kAttrValue));
                WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseSourceValues, header_.c_str(),
                           static_cast<int>(entry.values.size()), name.c_str(), shown.c_str(), static_cast<int>(held));
                return kStatusAlreadyReported;
            }
            circuit.SetObjectAttr(entry.part, CirAttr(kAttrValue), text.c_str(), false);
        }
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
        doc_.MarkChanged();
        return kStatusOk;
    }

private:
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
        if (++noteLines <= kNoteValueLines)
            note_ += line + "\r\n";
        else if (noteLines == kNoteValueLines + 1)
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
    // An open circuit is copied as it stands (its unsaved edits included) into a scratch file beside
    // it, the source of every case; the scratch file goes again at the end.
    std::string source = circuit;
    std::string scratch;
    if (auto* shown = dynamic_cast<CCTDoc*>(OpenDocumentOf(circuit))) {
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
    std::string target;
    std::string header;    // of the case being written
    // The finished case's circuit written under its name and closed.
    const auto finish = [&]() {
        if (!open)
            return kStatusOk;
        int result = current->Finish();
        if (result == kStatusOk && CheckFileWritable(nullptr, target.c_str()) != 0)
            result = kStatusAlreadyReported;
        if (result == kStatusOk)
            result = WriteCircuitFile(*open, target);
        if (result == kStatusOk)
            written.push_back(target);
        current.reset();
        open.reset();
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
            open.reset(document);
            if (document->documentKind != kDocSchematic) {
                WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseTextCircuit, circuit.c_str());
                open.reset();
                status = kStatusAlreadyReported;
                break;
            }
            // A stepped run's case holds the values of one stepping case, which its circuit would
            // step again.
            if (StepsTheFilesAnalysis(*document, path)) {
                WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseStepped, header.c_str());
                open.reset();
                status = kStatusAlreadyReported;
                break;
            }
            target = NextCaseCircuitName(circuit, number);
            ++number;
            document->path = target;
            current = std::make_unique<CCaseCircuit>(*document, header, TrimmedCopy(line));
            current->Begin();
            continue;
        }
        if (IsHeaderLine(line))
            pending = HeaderOf(line);
        if (!current)
            continue;
        const std::string trimmed = TrimmedCopy(line);
        if (BeginsNoCase(trimmed, "component for:")) {
            if (current->Component(trimmed) != kStatusOk) {
                current.reset();
                open.reset();
                status = kStatusAlreadyReported;
            }
        } else if (BeginsNoCase(trimmed, "model for:") || BeginsNoCase(trimmed, ".MODEL") ||
                   BeginsNoCase(trimmed, ".DEFINE")) {
            const char* what = BeginsNoCase(trimmed, ".DEFINE") ? "a symbol" : "a model";
            WaitDialog(nullptr, 0, "E", kMsgMonteCarloCaseNotWritable, header.c_str(), what);
            current.reset();
            open.reset();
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
