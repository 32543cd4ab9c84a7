#include "app/part_model.h"

#include "app/settings_file.h"
#include "circuit/circuit_doc.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "models/library_index.h"
#include "models/library_items.h"
#include "models/library_path.h"
#include "models/model_lists.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_text.h"
#include "models/model_types.h"
#include "netlist/run_object.h"
#include "support/doc_change.h"
#include "support/fp_guard.h"
#include "support/number_text.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/text_scan.h"
#include "support/text_copy.h"
#include "support/message_info.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace part_model {

constexpr int kAkoDepthLimit = 10;
// Switch parameters: RON, ROFF, then VON and VOFF (the smooth transition), then VT and VH
// (hysteresis). A transmission line's lossy parameters begin at R.
constexpr size_t kSwitchSmoothFirst = 2;
constexpr size_t kSwitchHysteresisFirst = 4;
constexpr size_t kTlineLossyFirst = 4;
constexpr const char* kModelsPageName = "Models";

// A statement of a text page of the section.
struct CPageItem {
    int page;
    CLibraryItem item;
};

// The model and library statements of the section's text pages that are in use, in page order.
std::vector<CPageItem> PageItems(const CCTDoc& doc, int section)
{
    std::vector<CPageItem> items;
    const CCirSection* owner = doc.circuit.GetSection(section);
    if (!owner)
        return items;
    for (int page = 0; page < owner->PageCount(); ++page) {
        if (owner->Page(page)->kind != kPageText || !owner->IsPageInUse(page))
            continue;
        for (CLibraryItem& item : ScanLibraryText(owner->Page(page)->Text()))
            if (item.kind == LibraryItemKind::kModel || item.kind == LibraryItemKind::kLibrary)
                items.push_back({page, std::move(item)});
    }
    return items;
}

std::string ItemStatement(const CCTDoc& doc, int section, const CPageItem& entry)
{
    const std::string& text = doc.circuit.GetSection(section)->Page(entry.page)->Text();
    return UpperCopy(JoinStatementLines(std::string_view(text).substr(static_cast<size_t>(entry.item.offset),
                                                                         static_cast<size_t>(entry.item.length))));
}

// A run of its own that sees what the section sees: the libraries its text names and the default
// library on its search list, and the section's own models in its model lists (level 1).
std::unique_ptr<CThread> LookupRun(const CCTDoc& doc, int section)
{
    auto run = std::make_unique<CThread>();
    run->SetOrigin("Component Parameters");
    run->messagesSuppressed = 1;
    const std::vector<CPageItem> items = PageItems(doc, section);
    for (const CPageItem& entry : items) {
        if (entry.item.kind != LibraryItemKind::kLibrary)
            continue;
        const CLibraryOrigin origin{doc.path, entry.item.line};
        run->FindLibrary(KeepQuotedText(entry.item.name.c_str()).c_str(), &origin, 1);
    }
    run->FindLibrary("", nullptr, 1);
    for (const CPageItem& entry : items) {
        if (entry.item.kind != LibraryItemKind::kModel)
            continue;
        CModelOrigin origin;
        origin.level = 1;
        origin.page = entry.page;
        origin.line = entry.item.line;
        // A statement the section holds twice is the circuit's fault; the first one counts.
        run->AddModelStatement(0, ItemStatement(doc, section, entry).c_str(), origin, 0);
    }
    return run;
}

// The type a model statement's keyword declares; an AKO model's is its parent's.
int DeclaredType(const std::string& keyword, const std::map<std::string, std::string>& keywords)
{
    std::string word = keyword;
    for (int depth = 0; depth < kAkoDepthLimit && word.rfind("AKO:", 0) == 0; ++depth) {
        const auto parent = keywords.find(TrimmedCopy(word.substr(4)));
        if (parent == keywords.end())
            return -1;
        word = parent->second;
    }
    return word.rfind("AKO:", 0) == 0 ? -1 : FindModelType(word.c_str());
}

// Line ends as CR LF.
std::string WithCrLf(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The subcircuit of the name in a library's text, or in the libraries it names (at most depth
// deep); the file it stands in goes to *file.
bool FindSubcktInLibrary(const std::string& path, const std::string& name, int depth, std::string* text,
                         std::string* file, int* line)
{
    std::ifstream in(path, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const CLibraryItem& item : ScanLibraryText(source))
        if (item.kind == LibraryItemKind::kSubckt && item.name == name) {
            *text = WithCrLf(std::string_view(source).substr(static_cast<size_t>(item.offset),
                                                             static_cast<size_t>(item.length)));
            *file = path;
            *line = item.line;
            return true;
        }
    if (depth <= 0)
        return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    for (const CLibraryItem& item : ScanLibraryText(source)) {
        std::string named;
        if (item.kind == LibraryItemKind::kLibrary &&
            GetLibraryPath(named, KeepQuotedText(item.name.c_str()).c_str(), folder.c_str()) == 0 &&
            FindSubcktInLibrary(named, name, depth - 1, text, file, line))
            return true;
    }
    return false;
}

} // namespace part_model

using namespace part_model;

CSubcktSource FindSubcktSource(const CCTDoc& doc, int section, const std::string& name,
                               const std::vector<std::string>& pins)
{
    CSubcktSource source;
    const std::string shown = name.empty() ? std::string("Name") : name;
    const std::string upper = UpperCopy(TrimmedCopy(shown));
    const CCirSection* owner = doc.circuit.GetSection(section);
    const std::string base = std::filesystem::path(doc.path).parent_path().string();
    std::vector<std::string> libraries;
    for (int page = 0; owner && page < owner->PageCount(); ++page) {
        if (owner->Page(page)->kind != kPageText || !owner->IsPageInUse(page))
            continue;
        const std::string& text = owner->Page(page)->Text();
        for (const CLibraryItem& item : ScanLibraryText(text)) {
            if (item.kind == LibraryItemKind::kSubckt && item.name == upper && !source.found) {
                source.found = source.local = true;
                source.text = WithCrLf(std::string_view(text).substr(static_cast<size_t>(item.offset),
                                                                     static_cast<size_t>(item.length)));
                source.sourceLine = std::string("Source: Local page '") + owner->GetPageName(page) + "'";
                source.page = page;
                source.line = item.line;
            }
            if (item.kind == LibraryItemKind::kLibrary)
                libraries.push_back(KeepQuotedText(item.name.c_str()));
        }
    }
    if (source.found)
        return source;
    // The libraries the pages name, then the default library.
    libraries.push_back("");
    for (const std::string& library : libraries) {
        std::string path, file;
        if (GetLibraryPath(path, library.c_str(), base.empty() ? nullptr : base.c_str()) == 0 &&
            FindSubcktInLibrary(path, upper, kAkoDepthLimit, &source.text, &file, &source.line)) {
            source.found = true;
            source.file = file;
            source.sourceLine = "Source: Global library located at " + file;
            return source;
        }
    }
    source.text = ".SUBCKT " + shown + " ";
    for (const std::string& pin : pins)
        source.text += pin.substr(0, 40) + " ";
    source.text += "\r\n.ENDS " + shown;
    int page = owner && owner->HasPage(kModelsPageName) ? owner->FindPage(kModelsPageName) : doc.circuit.FindModelsPage(section);
    source.sourceLine = std::string("Source: Local page '") + (owner ? owner->GetPageName(page) : "") + "'";
    return source;
}

bool FindLibraryMacro(const CCTDoc& doc, int section, const std::string& name, std::string* statement,
                      std::string* file, int* line)
{
    const std::string wanted = UpperCopy(TrimmedCopy(name));
    if (wanted.empty())
        return false;
    std::unique_ptr<CThread> run = LookupRun(doc, section);
    CLibraryHit hit;
    int status = kStatusOk;
    if (run->FindInLibraries(wanted.c_str(), kLibraryFindMacro, -1, 0, &hit, &status) != 0 || status != kStatusOk)
        return false;
    if (statement)
        *statement = hit.text;
    if (file)
        *file = hit.path;
    if (line)
        *line = hit.line;
    return true;
}

CLibraryDefine FindLibraryDefine(const CCTDoc& doc, int section, const std::string& symbol)
{
    CLibraryDefine define;
    const std::string wanted = UpperCopy(TrimmedCopy(symbol));
    if (wanted.empty())
        return define;
    const std::string base = std::filesystem::path(doc.path).parent_path().string();
    for (const CPageItem& entry : PageItems(doc, section)) {
        std::string path;
        const std::string name = KeepQuotedText(entry.item.name.c_str());
        if (entry.item.kind == LibraryItemKind::kLibrary && !name.empty() &&
            GetLibraryPath(path, name.c_str(), base.empty() ? nullptr : base.c_str()) != kStatusOk)
            define.missing.push_back(name);
    }
    const std::unique_ptr<CThread> run = LookupRun(doc, section);
    for (const LibrarySearchEntry& library : run->librarySearch.entries)
        for (const CLibraryItem& item : library.index->items)
            if (item.kind == LibraryItemKind::kDefinition && item.name == ".DEFINE" && ItemDefinesName(item, wanted)) {
                define.found = true;
                define.file = library.path;
                define.line = item.line;
                return define;
            }
    return define;
}

bool WriteSubcktDefinition(CCTDoc& doc, int section, const std::string& text, const std::vector<std::string>& names,
                           std::string* why)
{
    CCirSection* owner = doc.circuit.GetSection(section);
    const std::string written = WithCrLf(text);
    std::vector<std::string> replaced;
    for (const std::string& name : names)
        replaced.push_back(UpperCopy(TrimmedCopy(name)));
    for (const CLibraryItem& item : ScanLibraryText(written))
        if (item.kind == LibraryItemKind::kSubckt)
            replaced.push_back(item.name);
    int target = -1;
    size_t at = std::string::npos;
    for (int page = 0; owner && page < owner->PageCount(); ++page) {
        CCirPage* current = owner->Page(page);
        if (current->kind != kPageText || !owner->IsPageInUse(page) || !current->text)
            continue;
        std::string& pageText = current->text->Edit();
        const std::vector<CLibraryItem> items = ScanLibraryText(pageText);
        bool changed = false;
        // From the last, so that the offsets of the earlier ones hold.
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (item->kind != LibraryItemKind::kSubckt ||
                std::find(replaced.begin(), replaced.end(), item->name) == replaced.end())
                continue;
            size_t end = static_cast<size_t>(item->offset + item->length);
            while (end < pageText.size() && (pageText[end] == '\r' || pageText[end] == '\n'))
                ++end;
            pageText.erase(static_cast<size_t>(item->offset), end - static_cast<size_t>(item->offset));
            changed = true;
            if (target < 0 || target == page) {
                target = page;
                at = static_cast<size_t>(item->offset);
            }
        }
        if (changed)
            current->text->lineCount = 0;
    }
    if (target < 0 && owner)
        target = owner->HasPage(kModelsPageName) ? owner->FindPage(kModelsPageName) : doc.circuit.FindModelsPage(section);
    CCirPage* page = owner && target >= 0 ? owner->Page(target) : nullptr;
    if (!page || !page->text) {
        if (why)
            *why = "The section has no text page for the subcircuit.";
        return false;
    }
    std::string& pageText = page->text->Edit();
    if (at == std::string::npos || at > pageText.size()) {
        if (!pageText.empty() && pageText.back() != '\n')
            pageText += "\r\n";
        pageText += written;
    } else {
        // In the place of the first definition taken off, on lines of its own.
        std::string inserted = written;
        if (at > 0 && pageText[at - 1] != '\n')
            inserted.insert(0, "\r\n");
        if (at < pageText.size())
            inserted += "\r\n";
        pageText.insert(at, inserted);
    }
    page->text->lineCount = 0;
    doc.MarkChanged();
    doc.Notify(CDocChange::Edited());
    return true;
}

std::string SubcktDeclaredParams(const std::string& definition)
{
    // The .SUBCKT statement: its first line and the "+" lines after it.
    std::string statement;
    bool started = false;
    for (size_t start = 0; start < definition.size();) {
        size_t end = definition.find('\n', start);
        if (end == std::string::npos)
            end = definition.size();
        std::string line = definition.substr(start, end - start);
        start = end + 1;
        if (const size_t comment = line.find(';'); comment != std::string::npos)
            line.erase(comment);
        const std::string trimmed = TrimmedCopy(line);
        if (!started) {
            if (UpperCopy(trimmed).rfind(".SUBCKT", 0) == 0) {
                started = true;
                statement = trimmed;
            }
            continue;
        }
        if (trimmed.empty() || trimmed[0] != '+')
            break;
        statement += " " + trimmed.substr(1);
    }
    for (char& c : statement)
        if (c == '\t' || c == '\r')
            c = ' ';
    const std::string upper = UpperCopy(statement);
    const size_t at = upper.find("PARAMS:");
    if (at == std::string::npos)
        return "";
    size_t end = upper.size();
    for (const char* other : {"TEXT:", "OPTIONAL:"})
        if (const size_t next = upper.find(other, at); next != std::string::npos)
            end = std::min(end, next);
    std::string list;
    for (size_t i = at + 7; i < end;) {
        const size_t first = statement.find_first_not_of(' ', i);
        if (first == std::string::npos || first >= end)
            break;
        const size_t last = std::min(statement.find(' ', first), end);
        list += (list.empty() ? "" : " ") + statement.substr(first, last - first);
        i = last;
    }
    return list;
}

std::string CheckSubcktText(const std::string& text, const std::string& name)
{
    const std::string wanted = UpperCopy(TrimmedCopy(name.empty() ? std::string("Name") : name));
    int depth = 0;
    bool defined = false;
    bool closed = false;
    int lineNumber = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const size_t comment = line.find(';'); comment != std::string::npos)
            line.erase(comment);
        for (char& c : line)
            if (c == '\t' || c == '\r')
                c = ' ';
        const std::string trimmed = TrimmedCopy(line);
        if (trimmed.empty() || trimmed[0] == '*' || trimmed[0] == '+')
            continue;
        std::vector<std::string> words;
        for (size_t at = 0; at < trimmed.size();) {
            const size_t wordEnd = std::min(trimmed.find(' ', at), trimmed.size());
            if (wordEnd > at)
                words.push_back(UpperCopy(trimmed.substr(at, wordEnd - at)));
            at = wordEnd + 1;
        }
        const std::string where = " (line " + std::to_string(lineNumber) + ")";
        if (closed && depth == 0)
            return "Only comments may follow the .ENDS line of the subcircuit" + where + ".";
        if (words[0] == ".SUBCKT") {
            if (depth == 0) {
                if (words.size() < 2 || words[1] != wanted)
                    return "The .SUBCKT line must name the subcircuit " + wanted + where + ".";
                if (words.size() < 3 || words[2] == "PARAMS:" || words[2] == "TEXT:" || words[2] == "OPTIONAL:")
                    return "The .SUBCKT line of " + wanted + " names no pin" + where + ".";
                defined = true;
            }
            ++depth;
            continue;
        }
        if (!defined)
            return "The text must begin with the .SUBCKT line of " + wanted + where + ".";
        if (words[0] == ".ENDS") {
            if (--depth == 0)
                closed = true;
            continue;
        }
    }
    if (!defined)
        return "The text holds no .SUBCKT line of " + wanted + ".";
    if (!closed)
        return "The subcircuit " + wanted + " is not closed by an .ENDS line.";
    return "";
}

std::vector<std::string> ListSectionModels(CCTDoc& doc, int section, int type)
{
    std::unique_ptr<CThread> run = LookupRun(doc, section);
    // Name and keyword of every model, the section's own first (they hide a library's of the name).
    std::vector<std::pair<std::string, std::string>> models;
    for (const CPageItem& entry : PageItems(doc, section))
        if (entry.item.kind == LibraryItemKind::kModel)
            models.emplace_back(entry.item.name, entry.item.keyword);
    for (const LibrarySearchEntry& library : run->librarySearch.entries)
        if (library.index)
            for (const CLibraryItem& item : library.index->items)
                if (item.kind == LibraryItemKind::kModel)
                    models.emplace_back(item.name, item.keyword);
    std::map<std::string, std::string> keywords;
    for (const auto& [name, keyword] : models)
        keywords.emplace(name, keyword);
    std::vector<std::string> names;
    for (const auto& [name, keyword] : keywords)
        if (DeclaredType(keyword, keywords) == type)
            names.push_back(name);
    return names;   // the map's order: sorted, each name once
}

// ---- the model search ----

namespace part_model {

// The search texts of the model types, kept while the program runs (and in "ModelSearch").
struct CModelSearchTexts {
    std::array<std::string, kSearchableModelTypes> texts;
};
CModelSearchTexts& SearchTexts()
{
    static CModelSearchTexts texts;
    return texts;
}

bool SameKeyword(int a, int b)
{
    const char* first = ModelTypeTable[a].keyword;
    const char* second = ModelTypeTable[b].keyword;
    return first && second && strcasecmp(first, second) == 0;
}

} // namespace part_model

std::string ModelSearchText(int type)
{
    return type >= 0 && type < kSearchableModelTypes ? SearchTexts().texts[static_cast<size_t>(type)] : std::string();
}

void SetModelSearchText(int type, const std::string& text)
{
    if (type >= 0 && type < kSearchableModelTypes)
        SearchTexts().texts[static_cast<size_t>(type)] = text;
}

void ResetModelSearchTexts()
{
    SearchTexts() = CModelSearchTexts{};
}

int ExchangeModelSearch(CSettingsFile* file)
{
    if (file->mode == kStreamWrite) {
        for (int type = 0; type < kSearchableModelTypes; ++type) {
            const std::string& text = SearchTexts().texts[static_cast<size_t>(type)];
            if (GetBaseModelType(type) != type || text.empty())
                continue;
            char name[100] = {};
            GetModelTypeName(type, name, sizeof name);
            file->WriteKey(name, text.c_str(), 0);
        }
        return file->status;
    }
    return ReadKeyLines(file, [](const char* key, const char* value) {
        const std::string text = TrimmedCopy(value);
        const int type = FindModelTypeByName(TrimmedCopy(key).c_str());
        if (!text.empty() && type >= 0 && type < kSearchableModelTypes)
            SearchTexts().texts[static_cast<size_t>(type)] = text;
    });
}

CModelSearch SearchModels(CCTDoc& doc, int section, int type, const std::string& condition,
                          const std::vector<std::string>& names)
{
    CModelSearch result;
    const std::string text = TrimmedCopy(condition);
    if (type < 0 || type >= kSearchableModelTypes || text.empty())
        return result;
    SetModelSearchText(type, text);
    std::unique_ptr<CThread> run = LookupRun(doc, section);
    // Per name: the type its LEVEL selects once known (-1 before), and whether it is settled.
    std::vector<int> ownType(names.size(), -1);
    std::vector<char> settled(names.size(), 0);
    for (int variant = 0; variant < kSearchableModelTypes; ++variant) {
        if (!SameKeyword(variant, type) || ModelParams(variant).empty())
            continue;
        CRPNHeader header;
        CExpr compile(run.get());
        compile.SetExpression(0, &doc, text.c_str(), &header, kModeModelParameter, 0x800);
        compile.errorSink = 1;
        compile.modelType = variant;
        // The condition may name a parameter this variant lacks.
        if (compile.setuprpn() != kStatusOk)
            continue;
        result.read = true;
        for (size_t i = 0; i < names.size(); ++i) {
            if (settled[i] || (ownType[i] >= 0 && ownType[i] != variant))
                continue;
            int status = kStatusOk;
            const int index = run->FindModel(type, 1, names[i].c_str(), &status);
            if (index < 0)
                continue;
            const CModel& entry = *run->ModelLists(0).models[static_cast<size_t>(index)];
            const bool local = entry.origin.level == 1 && entry.origin.page >= 0;
            if (!local && SourceFileProtected(entry.origin.sourceIndex)) {
                settled[i] = 1;
                continue;
            }
            const CModel* model = run->ResolveModel(0, index, &status);
            if (!model)
                continue;
            ownType[i] = model->modelType;
            if (model->modelType != variant)
                continue;
            header.paramValues = model->values.data();
            CComplex value{};
            if (header.gettotal(GetCurrentMathErrorContext(), &value, nullptr) == kStatusOk && value.re != 0.0) {
                result.names.push_back(names[i]);
                settled[i] = 1;
            }
            header.paramValues = nullptr;
        }
    }
    std::sort(result.names.begin(), result.names.end(),
              [](const std::string& a, const std::string& b) { return str_cmpnatural(a.c_str(), b.c_str()) < 0; });
    return result;
}

bool MosLengthWidth(const std::string& valueText, double* length, double* width)
{
    const std::string text = UpperCopy(valueText);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto dimension = [&](char letter, double* out) {
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] != letter || (at > 0 && !blank(text[at - 1])))
                continue;
            size_t p = at + 1;
            while (p < text.size() && blank(text[p]))
                ++p;
            if (p >= text.size() || text[p] != '=')
                continue;
            ++p;
            while (p < text.size() && blank(text[p]))
                ++p;
            size_t end = p;
            while (end < text.size() && !blank(text[end]))
                ++end;
            const std::string token = text.substr(p, end - p);
            int error = 0;
            const char* suffix = nullptr;
            const double value = token.empty() ? 0.0 : StrToValue(token.c_str(), &error, &suffix, nullptr);
            if (token.empty() || error || !std::isfinite(value))
                return false;
            *out = value;
            return true;
        }
        return false;
    };
    double l = 0.0, w = 0.0;
    if (!dimension('L', &l) || !dimension('W', &w))
        return false;
    *length = l;
    *width = w;
    return true;
}

std::string NewModelName(CCTDoc& doc, int section, int type)
{
    std::unique_ptr<CThread> run = LookupRun(doc, section);
    for (int n = 1;; ++n) {
        int status = 0;
        if (run->FindModel(type, 1, ("NEWMODEL" + std::to_string(n)).c_str(), &status) < 0)
            return "NewModel" + std::to_string(n);
    }
}

std::vector<CLevelEntry> LevelMenuEntries(int partType, int pinCount)
{
    if (partType == kModelOpamp)
        return {{"Level 1:Ideal model", 1}, {"Level 2:Three stage model", 2}, {"Level 3:Boyle model", 3}};
    std::vector<CLevelEntry> entries;
    if (partType < 0 || partType >= kSearchableModelTypes)
        return entries;
    const auto thermal = [](int type) { return (ModelTypeTable[type].typeFlags & kModelTypeThermal) != 0; };
    const bool thermalPart = thermal(partType);
    const int family = GetBaseModelType(partType);
    // A PNP part's menu offers the lateral PNP levels too (by its pin count).
    const bool pnpParts = family == kModelPnp || family == kModelLpnp;
    constexpr int kModellaLpnp = 48;
    constexpr int kModellaLpnpThermal = 49;
    const auto generic = [&](int type) {
        const int level = SelectingLevel(type);
        if (level >= 0)
            entries.push_back({"Level " + std::to_string(level) + ":" + ModelTypeTable[type].displayName, level});
    };
    for (int type = 0; type < kSearchableModelTypes; ++type) {
        const int base = GetBaseModelType(type);
        if (pnpParts ? base != kModelPnp && base != kModelLpnp : base != family)
            continue;
        if (type == kModelDiode) {
            entries.push_back({"Level 1:SPICE2G", 1});
            entries.push_back({"Level 2:PSPICE", 2});
        } else if (type == kModelNmos || type == kModelPmos) {
            if (thermalPart)
                continue;
            const std::string polarity = type == kModelNmos ? "NMOS" : "PMOS";
            entries.push_back({"Level 1:Schichman-Hodges " + polarity, 1});
            entries.push_back({"Level 2:MOS2 Grove-Frohman model (SPICE 3F5) " + polarity, 2});
            entries.push_back({"Level 3:MOS3 empirical model (SPICE 3F5) " + polarity, 3});
        } else if (type == kModelGaAsFet) {
            entries.push_back({"Level 1:Curtice model", 1});
            entries.push_back({"Level 2:Raytheon or Statz model", 2});
            entries.push_back({"Level 3:TriQuint model", 3});
        } else if (type == kModelParkerSkellern) {
            entries.push_back({"Level 4:Parker-Skellern model", 4});
        } else if (type == kModelPnp) {
            if (pinCount == 3)
                generic(type);
        } else if (type == kModelLpnp || type == kModellaLpnp) {
            if (pinCount == 4)
                generic(type);
        } else if (type == kModellaLpnpThermal) {
            if (pinCount == 5)
                generic(type);
        } else if (thermal(type) == thermalPart) {
            generic(type);
        }
    }
    return entries;
}

// ---- CGridModel ----

CGridModel::CGridModel() = default;
CGridModel::~CGridModel() = default;

void CGridModel::Clear()
{
    model_.reset();
    name_.clear();
    found_ = edited_ = protected_ = false;
    localPage_ = -1;
    line_ = 0;
    file_.clear();
    form_ = CForm::kNone;
    binSet_.clear();
    binMessage_.clear();
}

namespace part_model {

bool Given(const CModel& model, size_t index)
{
    return index < model.given.size() ? model.given[index] != 0
                                      : index < model.values.size() && model.values[index] != NOT_GIVEN;
}

// The form the model's given parameters show.
CGridModel::CForm FormOf(const CModel& model)
{
    const int type = model.modelType;
    const size_t count = ModelParams(type).size();
    auto anyGiven = [&](size_t from, size_t to) {
        for (size_t i = from; i < std::min(to, count); ++i)
            if (Given(model, i))
                return true;
        return false;
    };
    if (type == kModelVSwitch || type == kModelISwitch)
        return anyGiven(kSwitchHysteresisFirst, kSwitchHysteresisFirst + 2) ? CGridModel::CForm::kHysteresis
                                                                            : CGridModel::CForm::kSmoothTransition;
    if (type == kModelTline)
        return anyGiven(kTlineLossyFirst, count) ? CGridModel::CForm::kLossy : CGridModel::CForm::kIdeal;
    return CGridModel::CForm::kNone;
}

} // namespace part_model

void CGridModel::SetForm(CForm form)
{
    if (form_ == CForm::kNone || form == form_)
        return;
    const bool switchForm = form == CForm::kSmoothTransition || form == CForm::kHysteresis;
    const bool isSwitch = form_ == CForm::kSmoothTransition || form_ == CForm::kHysteresis;
    if (switchForm != isSwitch)
        return;
    form_ = form;
    edited_ = true;
}

bool CGridModel::InForm(int index) const
{
    const auto at = static_cast<size_t>(std::max(index, 0));
    switch (form_) {
    case CForm::kSmoothTransition: return at < kSwitchHysteresisFirst || at >= kSwitchHysteresisFirst + 2;
    case CForm::kHysteresis: return at < kSwitchSmoothFirst || at >= kSwitchHysteresisFirst;
    case CForm::kIdeal: return at < kTlineLossyFirst;
    case CForm::kLossy: return at >= kTlineLossyFirst;
    case CForm::kNone: break;
    }
    return true;
}

bool CGridModel::Load(CCTDoc& doc, int section, int type, const std::string& name)
{
    Clear();
    const std::string wanted = UpperCopy(TrimmedCopy(name));
    if (wanted.empty() || type < 0 || type >= kSearchableModelTypes || ModelParams(type).empty())
        return false;
    std::unique_ptr<CThread> run = LookupRun(doc, section);
    int status = 0;
    const int index = run->FindModel(type, 1, wanted.c_str(), &status);
    const CModel* resolved =
        index >= 0 ? run->ResolveModel(0, index, &status) : run->ResolveModelDefault(nullptr, type, -1, &status);
    if (!resolved || resolved->modelType < 0 || ModelParams(resolved->modelType).empty())
        return false;
    model_ = std::make_unique<CModel>(*resolved);
    model_->name = wanted;
    name_ = wanted;
    form_ = FormOf(*model_);
    if (index >= 0) {
        const CModel& entry = *run->ModelLists(0).models[static_cast<size_t>(index)];
        found_ = true;
        if (model_->expressions.empty())
            model_->expressions = entry.expressions;
        line_ = entry.origin.line;
        if (entry.origin.level == 1 && entry.origin.page >= 0) {
            localPage_ = entry.origin.page;
        } else {
            file_ = SourceFileName(entry.origin.sourceIndex) ? SourceFileName(entry.origin.sourceIndex) : "";
            protected_ = SourceFileProtected(entry.origin.sourceIndex) != 0;
        }
    }
    return true;
}

bool CGridModel::LoadSized(CCTDoc& doc, int section, int type, const std::string& name, bool sizeGiven,
                           double length, double width)
{
    const std::string wanted = UpperCopy(TrimmedCopy(name));
    const int family = type >= 0 && type < kSearchableModelTypes ? GetBaseModelType(type) : -1;
    if ((family != kModelNmos && family != kModelPmos) || wanted.empty())
        return Load(doc, section, type, name);
    // The bins of the set that the section reaches, in the order of the list.
    std::unique_ptr<CThread> run = LookupRun(doc, section);
    std::vector<int> bins;
    const std::vector<std::string> reached = ListSectionModels(doc, section, type);
    for (const std::string& model : reached) {
        if (!IsModelBinOf(model, wanted))
            continue;
        int status = kStatusOk;
        const int index = run->FindModel(type, 1, model.c_str(), &status);
        const CModel* resolved = index >= 0 ? run->ResolveModel(0, index, &status) : nullptr;
        if (resolved && IsBinnedModelType(resolved->modelType))
            bins.push_back(index);
    }
    if (bins.empty())
        return Load(doc, section, type, name);
    // A part without a size takes the first bin, as the netlist does.
    std::vector<std::string> similar;
    int chosen = bins.front();
    if (sizeGiven)
        chosen = run->FindBinnedModel(bins, length, width, similar);
    if (chosen >= 0) {
        const std::string bin = run->ModelLists(0).models[static_cast<size_t>(chosen)]->name;
        const bool loaded = Load(doc, section, type, bin);
        if (loaded)
            binSet_ = wanted;
        return loaded;
    }
    // A model of the very name serves; else no bin holds the size.
    if (std::find(reached.begin(), reached.end(), wanted) != reached.end())
        return Load(doc, section, type, name);
    Clear();
    // Said under the grid only.
    WaitDialog(nullptr, kMsgNoErrorWindow, "KE", &binMessage_, kMsgBinnedModelMissing, wanted.c_str(), length, width);
    for (size_t i = 0; i < similar.size(); ++i)
        binMessage_ += (i == 0 ? " " : ", ") + similar[i];
    return false;
}

int CGridModel::Type() const { return model_ ? model_->modelType : -1; }

int CGridModel::ParamCount() const { return model_ ? static_cast<int>(ModelParams(model_->modelType).size()) : 0; }

std::string CGridModel::ParamName(int index) const
{
    return index >= 0 && index < ParamCount() ? ModelParams(model_->modelType)[static_cast<size_t>(index)].name : "";
}

std::string CGridModel::ParamHelp(int index) const
{
    if (index < 0 || index >= ParamCount())
        return "";
    const char* help = ModelParams(model_->modelType)[static_cast<size_t>(index)].help;
    return help ? help : "";
}

bool CGridModel::IsBinningParam(int index) const
{
    return index >= 0 && index < ParamCount() &&
           (ModelParams(model_->modelType)[static_cast<size_t>(index)].flags & kParamBinning) != 0;
}

bool CGridModel::HasBinningSwitch() const
{
    const int type = Type();
    return type == kModelBsim3N || type == kModelBsim3P || type == kModelBsim4N || type == kModelBsim4P;
}

std::string CGridModel::Text(int index) const
{
    if (index < 0 || index >= ParamCount())
        return "";
    for (const CModel::CExpressionValue& expression : model_->expressions)
        if (expression.index == static_cast<size_t>(index))
            return "{" + expression.text + "}";
    return ModelParameterText(*model_, static_cast<size_t>(index));
}

namespace part_model {

// The slot returns to the type's default and counts as not given; its expression goes.
void ResetParameter(CModel& model, size_t index)
{
    std::erase_if(model.expressions, [index](const CModel::CExpressionValue& e) { return e.index == index; });
    CModel defaults(model.modelType);
    if (defaults.Allocate(0, model.modelType) != 0)
        return;
    SetModelDefaults(defaults, model.modelType, false);
    if (index < model.values.size() && index < defaults.values.size())
        model.values[index] = defaults.values[index];
    if (index < model.texts.size())
        model.texts[index] = index < defaults.texts.size() ? defaults.texts[index] : std::string();
    if (index < model.given.size())
        model.given[index] = 0;
}

} // namespace part_model

std::string CGridModel::SetText(int index, const std::string& text)
{
    if (index < 0 || index >= ParamCount())
        return "No model parameter is shown there.";
    const ModelParamRecord& record = ModelParams(model_->modelType)[static_cast<size_t>(index)];
    const std::string value = TrimmedCopy(text);
    if (value == Text(index))
        return "";
    CModel trial = *model_;
    ResetParameter(trial, static_cast<size_t>(index));
    if (!value.empty() && strcasecmp(value.c_str(), "UNDEFINED") != 0) {
        const bool quote = record.kind == kParamText && value.front() != '"';
        const std::string item = std::string(record.name) + "=" + (quote ? "\"" + value + "\"" : value);
        const ModelTextResult result = ApplyModelParameterText(item, trial);
        if (!result.ok())
            return result.message.empty() ? "The value '" + value + "' of " + record.name + " cannot be read."
                                          : result.message;
    }
    *model_ = std::move(trial);
    edited_ = true;
    return "";
}

int CGridModel::LevelIndex() const
{
    for (int index = 0; index < ParamCount(); ++index)
        if (ModelParams(model_->modelType)[static_cast<size_t>(index)].flags & kParamLevel)
            return index;
    return -1;
}

CGridModel::CLevelChoice CGridModel::LevelChoice(const std::string& text, int partType) const
{
    CLevelChoice choice;
    const bool thermalPart = partType >= 0 && partType < kModelTypeCount &&
                             (ModelTypeTable[partType].typeFlags & kModelTypeThermal) != 0;
    const std::string value = TrimmedCopy(text);
    // A LEVEL not given is level 1.
    int error = 0;
    const double level = strcasecmp(value.c_str(), "UNDEFINED") == 0 ? 1.0 : StrToValue(value.c_str(), &error, nullptr, nullptr);
    if (!model_ || error || level != std::floor(level) || std::fabs(level) > 1e6)
        return choice;
    const int family = GetBaseModelType(model_->modelType);
    choice.type = GetModelTypeForLevel(family, static_cast<int>(level), true);
    if (choice.type < 0)
        return choice;
    const bool thermal = (ModelTypeTable[choice.type].typeFlags & kModelTypeThermal) != 0;
    if (thermal == thermalPart)
        return choice;
    const bool mosfet = family == kModelNmos || family == kModelPmos;
    if (mosfet)
        choice.refusal = thermalPart ? kMsgThermalLevelList : kMsgNonThermalLevelList;
    else
        choice.refusal = thermalPart ? kMsgThermalBipolarModel : kMsgNonThermalBipolarLevel;
    return choice;
}

std::string CGridModel::RefusalText(int refusal)
{
    // Only composed here: the dialog shows it.
    std::string text;
    if (refusal == kMsgThermalLevelList || refusal == kMsgNonThermalLevelList)
        WaitDialog(nullptr, kMsgNoErrorWindow, "KE", &text, refusal, MosfetLevelListText(refusal).c_str());
    else if (refusal)
        WaitDialog(nullptr, kMsgNoErrorWindow, "KE", &text, refusal);
    return text;
}

bool CGridModel::SwitchType(int type, const std::string& levelText)
{
    if (!model_ || type < 0 || type >= kSearchableModelTypes || ModelParams(type).empty())
        return false;
    auto fresh = std::make_unique<CModel>(type);
    if (fresh->Allocate(0, type) != 0)
        return false;
    SetModelDefaults(*fresh, type, true);
    fresh->name = name_;
    const ModelTextResult result = ApplyModelParameterText("LEVEL=" + TrimmedCopy(levelText), *fresh);
    if (!result.ok())
        return false;
    model_ = std::move(fresh);
    form_ = FormOf(*model_);
    edited_ = true;
    return true;
}

std::string CGridModel::SourceLine(const CCTDoc& doc, int section) const
{
    if (!file_.empty() && strcasecmp(file_.c_str(), doc.path.c_str()) != 0)
        return "Source: Global library located at " + file_ + (protected_ ? " is Protected" : "");
    const CCirSection* owner = doc.circuit.GetSection(section);
    int page = localPage_;
    if (page < 0)
        page = owner && owner->HasPage(kModelsPageName) ? owner->FindPage(kModelsPageName)
                                                        : doc.circuit.FindModelsPage(section);
    return std::string("Source: Local page '") + (owner ? owner->GetPageName(page) : "") + "'";
}

std::string CGridModel::Statement() const
{
    if (!model_)
        return "";
    // The expressions are written as the user gave them, in braces.
    CModel written = *model_;
    for (const CModel::CExpressionValue& expression : model_->expressions)
        ResetParameter(written, expression.index);
    // The parameters of the form not chosen are not written.
    for (int index = 0; index < ParamCount(); ++index)
        if (!InForm(index))
            ResetParameter(written, static_cast<size_t>(index));
    std::string text = WriteModelParameters(written);
    std::string items;
    for (const CModel::CExpressionValue& expression : model_->expressions)
        if (InForm(static_cast<int>(expression.index)))
            items += std::string(" ") + ModelParams(model_->modelType)[expression.index].name + "={" + expression.text + "}";
    if (text.size() >= 2 && !items.empty()) {
        if (text[text.size() - 2] == '(')
            items.erase(0, 1);
        text.insert(text.size() - 1, items);
    }
    return text;
}

bool CGridModel::WriteBack(CCTDoc& doc, int section, std::string* why)
{
    if (!model_)
        return false;
    CCirSection* owner = doc.circuit.GetSection(section);
    const int page = localPage_ >= 0 ? localPage_ : doc.circuit.FindModelsPage(section);
    CCirPage* target = owner ? owner->Page(page) : nullptr;
    if (!target || !target->text) {
        if (why)
            *why = "The section has no text page for the model " + name_ + ".";
        return false;
    }
    std::string& text = target->text->Edit();
    const std::string statement = Statement();
    bool replaced = false;
    if (localPage_ >= 0)
        for (const CLibraryItem& item : ScanLibraryText(text))
            if (item.kind == LibraryItemKind::kModel && item.name == name_) {
                // The statement's own line end stays.
                size_t end = static_cast<size_t>(item.offset + item.length);
                while (end > static_cast<size_t>(item.offset) && (text[end - 1] == '\n' || text[end - 1] == '\r'))
                    --end;
                text.replace(static_cast<size_t>(item.offset), end - static_cast<size_t>(item.offset), statement);
                replaced = true;
                break;
            }
    if (!replaced) {
        if (!text.empty() && text.back() != '\n')
            text += "\r\n";
        text += statement;
    }
    target->text->lineCount = 0;
    localPage_ = page;
    file_.clear();
    found_ = true;
    protected_ = false;
    edited_ = false;
    doc.MarkChanged();
    doc.Notify(CDocChange::Edited());
    return true;
}

std::vector<CFoundModelParam> FindModelParams(int type, const std::string& text, bool beginning)
{
    std::vector<CFoundModelParam> found;
    const auto matches = [&](const char* tested) {
        return tested && (beginning || *tested) && MatchName(tested, text.c_str(), beginning);
    };
    const std::span<ModelParamRecord> params = ModelParams(type);
    for (size_t index = 0; index < params.size(); ++index) {
        const ModelParamRecord& param = params[index];
        if (matches(param.name) || matches(param.help))
            found.push_back({static_cast<int>(index), param.name ? param.name : "", param.help ? param.help : ""});
    }
    return found;
}
