/*
 * Builds the text, caption and selection that explain what stands behind a component definition.
 * ComponentInfoReport picks the route by component kind: a macro whose circuit file is found is
 * opened and its parameters and node-name texts are listed, while subcircuits, other macros and
 * parts that name a model go through SearchLibraries. That works on a run object of its own, whose
 * result stays unfilled when nothing turns up and then gives way to the no-model message. Library
 * excerpts are cut from raw file bytes and converted to CR LF afterwards, so selection offsets are
 * worked out in the converted text.
 */
#include "circuit/component_info.h"

#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "models/model_lists.h"
#include "models/model_types.h"
#include "cirdata/circuit_records.h"
#include "netlist/grid_text_statements.h"
#include "netlist/if_stack.h"
#include "netlist/netlist_keywords.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "netlist/spice_lines.h"
#include "support/cir_object.h"
#include "support/document.h"
#include "support/owned_string.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int64_t kExcerptBytes = 10000;
constexpr int kScrollFromLine = 8;      // an item's line beyond this one is scrolled to ...
constexpr int kLinesAboveItem = 3;      // ... the fourth visible line
constexpr int kTimingModelAttr = 6;     // "TIMING MODEL"

std::string NoModelText(const CCompDef* definition)
{
    const std::string name = definition ? definition->name : std::string("Component");
    return "The " + name + " has no associated model.";
}

// Every line end of the text becomes CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair counts as one line end: the CR is stepped over and the LF then emits the
        // pair. Text that already has CR LF ends comes out unchanged.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            out += "\r\n";
        else
            out += text[i];
    }
    return out;
}

// The component name is its model's name, and a new part of its kind gets a MODEL or TIMING MODEL
// attribute.
bool NamesItsModel(const CCompDef& definition)
{
    if (!(definition.mask & kCompMaskNameIsModel))
        return false;
    for (const int attribute : CompKindInfo(definition.compKind).defaultAttrs)
        if (attribute == kAttrModel || attribute == kTimingModelAttr)
            return true;
    return false;
}

// The model-library search of the report: a run of its own that reaches the default library.
struct CLibrarySearch {
    CThread run;
    CComponentInfo info;
    // Set by the report helpers once info holds an answer; while it is false, SearchLibraries
    // returns the no-model message instead.
    bool filled = false;
};

void ReportModel(CLibrarySearch& search, int index)
{
    const SectionModelLists& lists = search.run.ModelLists(0);
    const auto at = static_cast<size_t>(index);
    // An index outside the list or an empty slot leaves the search unfilled.
    if (index < 0 || at >= lists.models.size() || !lists.models[at])
        return;
    const CModel& model = *lists.models[at];
    const int source = model.origin.sourceIndex;
    const std::string file = SourceFileName(source);
    const std::string text =
        SourceFileProtected(source) ? std::string("Protected") : WithCrLf(model.statement);
    search.info.caption = "Info: " + file;
    search.info.text = "File:" + file + "\r\n\r\n" + text;
    search.filled = true;
}

void ReportLibraryItem(CLibrarySearch& search, const CLibraryHit& hit)
{
    bool opened = false;
    CComponentInfo excerpt = LibraryFileExcerpt(hit.path, hit.offset, &opened);
    if (!opened)
        return;
    if (SourceFileProtected(hit.sourceIndex)) {
        excerpt.text = "Protected";
        // The selection offsets and the scroll line were worked out for the excerpt, so they are
        // reset along with the text they belong to; the caption keeps the path.
        excerpt.selectStart = excerpt.selectEnd = -1;
        excerpt.firstVisibleLine = 0;
    }
    search.info = excerpt;
    search.filled = true;
}

CComponentInfo SearchLibraries(const CCompDef& definition, int kind, int type)
{
    auto search = std::make_unique<CLibrarySearch>();
    CThread& run = search->run;
    run.SetOrigin("Component Info");
    // The default library, quietly: a missing one only means that nothing is found.
    run.FindLibrary("", nullptr, 1);
    std::string name = definition.name;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CLibraryHit hit;
    int status = kStatusOk;
    const int found = run.FindInLibraries(name.c_str(), kind, type, 0, &hit, &status);
    // The meaning of the answer depends on the kind: for a model it is an index into the model
    // list, so 0 and up are hits, while for the other kinds 0 alone means found and hit gives the
    // place in the file.
    if (kind == kLibraryFindModel && found >= 0)
        ReportModel(*search, found);
    else if (kind != kLibraryFindModel && found == 0)
        ReportLibraryItem(*search, hit);
    if (!search->filled) {
        CComponentInfo info;
        info.text = NoModelText(&definition);
        return info;
    }
    return search->info;
}

// The pointer leads into the string passed in, so it is good only while that string lives
// unchanged; a text of blanks alone gives an empty C string.
const char* LeadingBlanksSkipped(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return text.c_str() + (first == std::string::npos ? text.size() : first);
}

// The first logical line of the run section's enabled text pages that is a .PARAMETERS
// statement; empty when none is.
std::string ParametersLineOfPages(CThread& run)
{
    const int sectionIndex = run.GetRunSection();
    if (sectionIndex < 0 || sectionIndex >= run.Circuit().SectionCount())
        return {};
    const CCirSection& section = run.Circuit().sections[static_cast<size_t>(sectionIndex)];
    for (const CCirPage& page : section.pages) {
        if (page.kind != kPageText || !page.IsEnabled())
            continue;
        const std::string& text = page.Text();
        CTextFile source;
        // The stream reads straight from the page's string without a copy, so the string must stay
        // in place until memText is cleared below.
        source.memText = text.c_str();
        source.memLength = static_cast<int>(text.size());
        source.mode = kStreamRead;
        CIfStack blocks(1, &run, 1, sectionIndex);
        std::string found;
        char* line = nullptr;
        for (;;) {
            // A conditional block's reported fault leaves its line read; any other status ends.
            const int status = ReadSpiceLine(&source, &line, 0, &blocks);
            if (status != kStatusOk && !(status == kStatusAlreadyReported && line))
                break;
            if (line && IsKeyword(line, kKwParameters)) {
                found = line;
                break;
            }
        }
        // One line pointer serves all reads of a page and is freed once here, after found has
        // taken its copy.
        str_free(&line);
        source.memText = nullptr;
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace

int KindModelType(int kind)
{
    if (const CCompKindRow* row = FindCompKindRow(kind); row && row->modelType >= 0)
        return row->modelType;
    // Table order decides when several model types share a kind. Kind 0 is kept out of the match,
    // so it ends as -1 unless its own row names a type.
    for (int type = 0; type < kModelTypeCount; ++type)
        if (ModelTypeTable[type].compKind == kind && kind != 0)
            return type;
    return -1;
}

CComponentInfo LibraryFileExcerpt(const std::string& path, int64_t position, bool* opened)
{
    CComponentInfo info;
    *opened = false;
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!in || error)
        return info;
    *opened = true;
    info.caption = "Info: " + path;
    const int64_t length = static_cast<int64_t>(size);
    // A position outside the file is moved to its nearer end, so the read below cannot start
    // before byte 0.
    const int64_t p = std::clamp<int64_t>(position, 0, length);
    const int64_t n = std::min(length, kExcerptBytes);
    // Half of the window goes before the item, and what one side cannot supply is taken from the
    // other. In a file of 50000 bytes, position 20000 gives h = 5000 and a read from 15000;
    // position 48000 has 2000 bytes after it, so h = 8000 and the read starts at 40000; position
    // 1000 limits h to 1000 and the read starts at 0.
    int64_t h = n / 2;
    if (p + (n - h) >= length)
        h = n - (length - p);
    h = std::min(h, p);
    std::string bytes(static_cast<size_t>(n), '\0');
    in.seekg(p - h);
    in.read(bytes.data(), n);
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // A read that begins past the file's start begins with a cut line: up to and with the first
    // line feed within the first h bytes, it goes.
    int64_t i = 0;
    const auto count = static_cast<int64_t>(bytes.size());
    if (p - h > 0) {
        if (count > 0 && bytes[0] != '\n')
            while (i < count && i < h && !(i > 0 && bytes[static_cast<size_t>(i)] == '\n'))
                ++i;
        if (i < count && bytes[static_cast<size_t>(i)] == '\n')
            ++i;
        // The trim must not pass the item: when no line feed comes before it, i stops at h and the
        // excerpt begins at the item itself.
        i = std::min(i, h);
    }
    bytes.erase(0, static_cast<size_t>(i));
    const int64_t item = h - i;
    // The item's line, counted in the text as read; its place in the CR LF text.
    int line = 0;
    for (int64_t k = 0; k < item && k < count - i; ++k)
        if (bytes[static_cast<size_t>(k)] == '\n')
            ++line;
    info.text = WithCrLf(bytes);
    size_t start = 0;
    // The item's byte offset no longer fits once line ends have grown, so its line is found again
    // by stepping over as many CR LF pairs as were counted.
    for (int k = 0; k < line; ++k) {
        const size_t end = info.text.find("\r\n", start);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    const size_t end = info.text.find("\r\n", start);
    info.selectStart = static_cast<int>(std::min(start, info.text.size()));
    // The last line may have no line end; the selection then runs to the end of the text.
    info.selectEnd = static_cast<int>(end == std::string::npos ? info.text.size() : end);
    info.firstVisibleLine = line > kScrollFromLine ? line - kLinesAboveItem : 0;
    return info;
}

CComponentInfo MacroFileInfo(const std::string& path)
{
    CComponentInfo info;
    // Asked before the file is opened, because a document the user already has open must survive
    // this report and one opened just for it must not.
    bool wasOpen = false;
    for (CDoc* doc = WorkspaceState().openDocuments.head; doc; doc = doc->docNext)
        if (auto* circuit = dynamic_cast<CCTDoc*>(doc); circuit && circuit->path == path)
            wasOpen = true;
    int status = kStatusOk;
    CCTDoc* document = OpenCircuitFile(path.c_str(), 0, &status);
    CThread* run = document ? document->GetThread() : nullptr;
    if (!run) {
        if (document && !wasOpen)
            delete document;
        info.keepText = true;
        return info;
    }
    info.text = "File: " + path + "\r\n";
    std::string parameters = ParametersLineOfPages(*run);
    // Grid texts are looked at only when no text page gave a statement, and the first match ends
    // the loop.
    for (CLinkNode* node = run->Circuit().gridTextList.head; node && parameters.empty(); node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text && IsTextOnSchematicPage(*run, *text, -1) &&
            IsKeyword(LeadingBlanksSkipped(text->text), kKwParameters))
            parameters = text->text;
    }
    if (!parameters.empty())
        info.text += "\r\n" + parameters + "\r\n";
    bool first = true;
    for (CLinkNode* node = run->Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (!text || !(text->flags & kTextNamesNode) || !IsTextOnSchematicPage(*run, *text, -1))
            continue;
        if (first)
            info.text += "\r\nPossible Pins (Grid text):\r\n";
        first = false;
        info.text += "  " + text->text + "\r\n";
    }
    // The run and its texts are reached through the document; by now what the report needs has
    // been copied into info.text.
    if (!wasOpen)
        delete document;
    return info;
}

CComponentInfo ComponentInfoReport(const CCompDef* definition)
{
    CComponentInfo info;
    if (!definition) {
        info.text = NoModelText(nullptr);
        return info;
    }
    if (definition->compKind == kKindRowSubckt)
        return SearchLibraries(*definition, kLibraryFindSubckt, -1);
    if (definition->compKind == kKindRowMacro) {
        std::string path = definition->name;
        // On success path is used as the circuit file's path; otherwise the library search starts
        // again from the definition's own name.
        if (FindMacroFile(path, nullptr, nullptr))
            return MacroFileInfo(path);
        return SearchLibraries(*definition, kLibraryFindMacro, -1);
    }
    if (NamesItsModel(*definition))
        return SearchLibraries(*definition, kLibraryFindModel, KindModelType(definition->compKind));
    info.text = NoModelText(definition);
    return info;
}
