// The definitions of an include file named by a grid text: a schematic level takes the .DEFINE,
// .PARAM and .FUNC statements of the file, and nothing else of it.
#include "platform/file_names.h"
#include "netlist/search_paths.h"
#include "circuit/circuit_doc.h"
#include "models/model_lists.h"
#include "netlist/define_messages.h"
#include "netlist/define_table.h"
#include "netlist/include_stack.h"
#include "support/message_source.h"
#include "netlist/netlist_keywords.h"
#include "netlist/section_definitions.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/source_files.h"
#include "netlist/spice_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

bool IsDefinition(const char* statement)
{
    return IsKeyword(statement, kKwDefine) || IsKeyword(statement, kKwParam);
}

} // namespace

// A line that is no include statement is accepted and ignored. Otherwise the file is read to its
// end and its definitions go to the sink one by one; the first nonzero answer of the sink stops
// the reading, and what the sink took before is not undone here.
int CThread::ReadIncludeForDefines(const char* line, const CSourceOrigin& origin, int level)
{
    const char* statement = SkipBlanks(line ? line : "");
    if (!IsKeyword(statement, kKwInclude))
        return kStatusOk;
    CMessageSource source = MessageSourceOf(origin);
    // Returns the already-reported status even when messages are suppressed, so callers handle
    // both cases alike. The searched text is passed just when the file was not found.
    auto fail = [&](int status, const std::string& name, const std::string* searched) {
        if (!messagesSuppressed) {
            if (searched)
                WaitDialog(this, 0, "dWrE", nullptr, &source, searched->c_str(), status, name.c_str());
            else
                WaitDialog(this, 0, "dWE", nullptr, &source, status, name.c_str());
        }
        return kStatusAlreadyReported;
    };

    std::string name;
    // No name can be relied on after a parsing failure, so the message carries the whole statement
    // instead.
    if (const int status = ParseFileArgument(name, nullptr, statement, nullptr))
        return fail(status, statement, nullptr);
    // A relative name is looked for first beside the file the text comes from.
    std::string including = origin.file >= 0 ? SourceFileName(origin.file) : std::string();
    // Text without a source file, such as a grid text, falls back on the folder of the circuit
    // document.
    if (including.empty() && circuitDocument)
        including = circuitDocument->path;
    const std::string folder = including.empty() ? std::string() : GetFileFolder(NativePath(including));
    std::string path;
    std::vector<std::string> tried;
    if (FindFileInPaths(path, name.c_str(), kPathKindLibrary, folder.empty() ? nullptr : folder.c_str(), &tried) !=
        kStatusOk) {
        const std::string searched = WriteFileSearchReport(tried);
        return fail(kStatusFileNotFound, name, &searched);
    }

    CTextFile file;
    // Running out of memory is passed on unchanged and without a message.
    if (const int status = OpenNetlistFile(file, path.c_str()))
        return status == kStatusOutOfMemory ? status : fail(status, name, nullptr);
    // The index is taken from the path that was found, not from the name as written, so messages
    // point at the file actually read.
    file.sourceIndex = SourceFileIndex(path.c_str());

    // Library definitions and these go into the table the same way.
    InstallLibraryDefinitionSink();
    const LibraryDefinitionSink sink = GetLibraryDefinitionSink();
    const int section = runSection >= 0 ? runSection : currentSection;
    // The section's table has to exist before a definition arrives: with one table and section 2,
    // the vector grows to three.
    if (section >= 0 && defineTables.size() <= static_cast<size_t>(section))
        defineTables.resize(static_cast<size_t>(section) + 1, CDefineTable(circuitDocument));
    int depth = 0;   // definitions inside a subcircuit belong to it
    while (true) {
        char* text = nullptr;
        const int status = ReadSpiceLine(&file, &text, 0, nullptr);
        // Frees the line at every continue and return of the loop. lineText points into the same
        // buffer, so it must not be used beyond its iteration.
        struct Release {
            char*& text;
            ~Release() { str_free(&text); }
        } release{text};
        if (status == kStatusEndOfInput)
            return kStatusOk;
        // A read error is returned as it stands, without going through fail.
        if (status != kStatusOk)
            return status;
        const char* lineText = SkipBlanks(text ? text : "");
        if (IsSubcktLine(lineText)) {
            ++depth;
            continue;
        }
        if (IsEndsLine(lineText)) {
            // A stray .ENDS leaves the depth at 0; a negative depth would make the next .SUBCKT
            // seem to be outside any subcircuit.
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        // Without a sink the file is still read through, so a read error is still returned.
        if (depth > 0 || !sink || !IsDefinition(lineText))
            continue;
        CModelOrigin at;
        at.kind = 2;
        at.level = level;
        at.section = section;
        at.sourceIndex = file.sourceIndex;
        at.line = file.statementLine + 1;
        if (const int entered = sink(this, section, level, lineText, at))
            return entered;
    }
}
