// Reading a circuit's texts and definitions before its netlist is built: the reset of the run, the
// levels, the statements a text circuit keeps at its own level (.MODEL, .LIB and the include files
// that hold them), the default library, the symbols of level 1 and the .IC grid texts.
#include "netlist/generation_steps.h"
#include "netlist/initial_conditions.h"
#include "netlist/schematic_macros.h"

#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "models/model_record.h"
#include "netlist/if_stack.h"
#include "netlist/analysis_commands.h"
#include "netlist/define_messages.h"
#include "netlist/dot_commands.h"
#include "netlist/global_settings.h"
#include "netlist/global_texts.h"
#include "netlist/grid_text_statements.h"
#include "netlist/element_lines.h"
#include "netlist/line_dispatch.h"
#include "netlist/netlist_keywords.h"
#include "netlist/options_statement.h"
#include "support/source_files.h"
#include "netlist/jump_location.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "netlist/spice_lines.h"
#include "netlist/spice_text.h"
#include "platform/presenter.h"
#include "support/message_delivery.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <new>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDefinitionsOnly = 0x40;
constexpr int kKeepNodeNumbering = 0x20;

// The .OPTIONS statements of a run: the run's own grid texts (the statements the text reader
// kept), none bound to a page, and the text pages of its run section in use: a text circuit's
// page through its document (its window and undo), a schematic's pages as the run holds them.
class CRunGridOptions : public COptionsCircuit {
public:
    explicit CRunGridOptions(CThread* run) : run_(run) {}
    int RunSection() override { return run_->runSection; }
    bool IsSchematic() override { return run_->documentKind == kDocSchematic; }
    std::vector<COptionsGridText> GridTexts() override
    {
        std::vector<COptionsGridText> texts;
        for (CLinkNode* node = run_->Circuit().gridTextList.head; node; node = node->next) {
            CCirText* text = GridTextOfNode(node);
            if (!text)
                continue;
            COptionsGridText entry;
            entry.text = text;
            COptionTextPlace& place = entry.place;
            place.level = text->level;
            place.disabled = text->disabled != 0;
            place.hidden = (text->flags & kTextHidden) != 0;
            // A schematic's own texts stand on the pages of its sections.
            if (IsSchematic() && text->level == 1 && text->placement1 == 1) {
                place.boundToPage = true;
                place.pageSection = text->section;
                const CCirSection* section = run_->Circuit().GetSection(text->section);
                const CCirPage* page = section ? section->Page(text->page) : nullptr;
                place.pageExists = page != nullptr;
                place.pageEnabled = section && section->IsPageInUse(text->page);
                place.pageIsSchematic = page && page->kind == kPageSchematic;
            }
            texts.push_back(entry);
        }
        return texts;
    }
    int TextPageCount() override { return static_cast<int>(Pages().size()); }
    std::string TextPage(int index) override
    {
        if (CAnalysisTextPage* document = DocumentPage())
            return index == 0 ? document->GetText() : std::string();
        CCirPage* page = PageAt(index);
        return page ? page->Text() : std::string();
    }
    void ReplaceTextPage(int index, const std::string& text) override
    {
        // The caller keeps the undo step of the change.
        if (CAnalysisTextPage* document = DocumentPage()) {
            if (index == 0)
                document->ReplaceText(text, nullptr);
        } else if (CCirPage* page = PageAt(index); page && page->text) {
            page->text->Edit() = text;
            page->text->lineCount = 0;
        }
    }
    bool AddStatement(const std::string& statement) override
    {
        int index = 0;
        if (!DocumentPage()) {
            const std::vector<int> pages = Pages();
            const int area = run_->Circuit().FindTextAreaPage(RunSectionIndex());
            index = -1;
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i] == area)
                    index = static_cast<int>(i);
            if (index < 0)
                return false;
        }
        std::string text = TextPage(index);
        InsertAtTextInsertLine(text, statement, IsTextCircuit());
        ReplaceTextPage(index, text);
        return true;
    }

private:
    int RunSectionIndex() const
    {
        return run_->runSection >= 0 ? run_->runSection : run_->currentSection;
    }
    CAnalysisTextPage* DocumentPage() const
    {
        return IsTextCircuit() ? run_->analysisTextPage : nullptr;
    }
    bool IsTextCircuit() const { return run_->documentKind != kDocSchematic; }
    // The in-use text pages of the run section, by index; a text circuit's document page alone.
    std::vector<int> Pages() const
    {
        if (DocumentPage())
            return {0};
        std::vector<int> pages;
        const int section = RunSectionIndex();
        if (section < 0 || section >= run_->Circuit().SectionCount())
            return pages;
        const CCirSection& owner = run_->Circuit().sections[static_cast<size_t>(section)];
        for (int page = 0; page < owner.PageCount(); ++page)
            if (owner.pages[static_cast<size_t>(page)].kind == kPageText && owner.IsPageInUse(page))
                pages.push_back(page);
        return pages;
    }
    CCirPage* PageAt(int index) const
    {
        const std::vector<int> pages = Pages();
        if (index < 0 || static_cast<size_t>(index) >= pages.size())
            return nullptr;
        CCirSection& owner = run_->Circuit().sections[static_cast<size_t>(RunSectionIndex())];
        return owner.Page(pages[static_cast<size_t>(index)]);
    }

    CThread* run_;
};

struct OwnedLine {
    char* text = nullptr;
    ~OwnedLine() { str_free(&text); }
};

// The dot-command row of a statement, as the dispatcher finds it; -1 when none.
int RowOf(const char* statement)
{
    const char* cursor = statement;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 1);
    const char* keyword = word[0] == '.' ? word + 1 : word;
    int row = FindDotCommand(keyword, kDotForText);
    if (row < 0 && IsOwnReaderKeyword(keyword))
        row = FindDotCommand(std::strcmp(keyword, "VAR") == 0 ? "ARRAY" : keyword, 0);
    return row;
}

// One statement of the circuit's own level: the statements the dispatcher leaves to the circuit
// reader (models, libraries, options, definitions, initial conditions, measurements, paths) are
// carried out here; include files are followed so that theirs are too. A schematic's analysis and
// output lines are noted as ignored. Anything else waits for the text reader.
int ReadLevelStatement(CThread& run, char* statement, int level)
{
    const int row = RowOf(statement);
    if (row < 0)
        return kStatusOk;
    const CDotCommandRow& command = DotCommandTable()[row];
    // Between .BEGIN_MEASURE and .END_MEASURE only measure statements stand.
    if (run.measureBlockIndex >= 0 && std::strcmp(command.keyword, "MEAS") != 0 &&
        std::strcmp(command.keyword, "MEASURE") != 0 && std::strcmp(command.keyword, "END_MEASURE") != 0) {
        CMessageSource source = MessageSourceOf(run.CurrentStatementOrigin());
        WaitDialog(&run, 0, "dWtE", nullptr, &source, statement, kMsgMeasureBlockOnly);
        return kStatusAlreadyReported;
    }
    if (std::strcmp(command.keyword, "MODEL") == 0) {
        const CSourceOrigin at = run.CurrentStatementOrigin();
        CModelOrigin origin;
        origin.kind = 2;
        origin.level = level;
        origin.section = run.currentSection;
        origin.sourceIndex = at.file;
        origin.line = at.line;
        const int fromInclude = run.includeStack.top > 0 ? 1 : 0;
        return run.AddModelStatement(run.currentSection, statement, origin, fromInclude) ? kStatusAlreadyReported
                                                                                          : kStatusOk;
    }
    if (std::strcmp(command.keyword, "INC") == 0 || std::strcmp(command.keyword, "INCLUDE") == 0)
        return run.DotInclude(statement);
    if ((command.flags & kDotSkipAtCircuit) && command.handler)
        return command.handler(run, statement);
    // A schematic takes its analyses, outputs and stepping from its own settings: the line is noted
    // and otherwise left alone.
    if (run.documentKind == kDocSchematic && !run.messagesSuppressed)
        run.CheckSchematicDotCommand(statement);
    return kStatusOk;
}

// The run section's text pages, read as CThread::ReadEachTextPage reads a section's.
template <class Read>
int ForEachTextPage(CThread& run, Read read)
{
    if (run.currentSection < 0 || run.currentSection >= run.Circuit().SectionCount())
        return kStatusOk;
    const std::string documentPath = run.circuitDocument ? run.circuitDocument->path : std::string();
    const int sourceIndex = documentPath.empty() ? -1 : SourceFileIndex(documentPath.c_str());
    return run.ReadEachTextPage(run.Circuit().sections[static_cast<size_t>(run.currentSection)], run.currentSection,
                                sourceIndex, [&](int) { return read(); });
}

// While a reader walks the text sources of a level: the run reads at that level, and the include
// stack is closed and the level given back when the reader ends.
class CTextReadScope {
public:
    CTextReadScope(CThread& run, int level) : run_(run), savedLevel_(run.currentLevel) { run.currentLevel = level; }
    ~CTextReadScope()
    {
        run_.includeStack.CloseAll();
        run_.currentLevel = savedLevel_;
    }
    CTextReadScope(const CTextReadScope&) = delete;
    CTextReadScope& operator=(const CTextReadScope&) = delete;

private:
    CThread& run_;
    int savedLevel_;
};

// A misplaced line of a .SPICE block: its message at the line; 15055.
int ReportSpiceBlockLine(CThread& run, const char* text, int message)
{
    CMessageSource source = MessageSourceOf(run.CurrentLineOrigin());
    WaitDialog(&run, 0, "dWtE", nullptr, &source, text, message);
    return kStatusAlreadyReported;
}

}  // namespace

int CThread::ReadEachTextPage(const CCirSection& section, int sectionIndex, int sourceIndex,
                              CFunctionRef<int(int page)> read)
{
    for (size_t page = 0; page < section.pages.size(); ++page) {
        const CCirPage& candidate = section.pages[page];
        if (candidate.kind != kPageText || !candidate.text ||
            !section.IsPageInUse(static_cast<int>(page)))
            continue;
        includeStack.OpenText(candidate.text->Edit(), sectionIndex, static_cast<int>(page), sourceIndex, spiceDialect);
        const int status = read(static_cast<int>(page));
        includeStack.CloseAll();
        if (status)
            return status;
    }
    return kStatusOk;
}

int CThread::ReadSpiceBlocks(int level)
{
    const CTextReadScope scope(*this, level);

    return ForEachTextPage(*this, [this]() {
        CIfStack blocks(1, this, 1, currentSection);
        blocks.definitionBlocks = CIfStack::CDefinitionBlocks::kOutsideDefinitions;
        OwnedLine line;
        bool inBlock = false;
        int blockFile = 0;   // the include depth of the block's .SPICE line
        int depth = 0;       // subcircuits inside the block (read by the macro machinery)
        while (PopIncludeAtEnd(includeStack.Current(), &includeStack)) {
            const int status = ReadSourceLine(includeStack.Current(), &line.text, &blocks);
            if (status == kStatusEndOfInput)
                continue;
            if (status != kStatusOk)
                return status;
            char* text = line.text;
            if (!text)
                continue;
            if (IsSpiceLine(text)) {
                if (inBlock)
                    return ReportSpiceBlockLine(*this, text, kMsgSpiceNested);
                inBlock = true;
                blockFile = includeStack.top;
                depth = 0;
                continue;
            }
            if (IsEndSpiceLine(text)) {
                if (!inBlock)
                    return ReportSpiceBlockLine(*this, text, kMsgEndSpiceUnmatched);
                if (depth > 0)
                    return ReportSpiceBlockLine(*this, text, kMsgEndSpiceInSubckt);
                if (includeStack.top != blockFile)
                    return ReportSpiceBlockLine(*this, text, kMsgEndSpiceOtherFile);
                inBlock = false;
                continue;
            }
            if (!inBlock)
                continue;
            if (IsSubcktLine(text)) {
                ++depth;
                continue;
            }
            if (IsEndsLine(text)) {
                depth = depth > 0 ? depth - 1 : 0;
                continue;
            }
            if (depth > 0 || text[0] == '*')
                continue;
            if (text[0] == '.') {
                // An include goes on with the included file's lines; the block's other statements
                // were read with the text page.
                const int row = RowOf(text);
                const char* keyword = row >= 0 ? DotCommandTable()[row].keyword : "";
                if (std::strcmp(keyword, "INC") == 0 || std::strcmp(keyword, "INCLUDE") == 0)
                    if (const int included = DotInclude(text))
                        return included;
                continue;
            }
            const int made = ProcessSpiceLine(text);
            if (made != kStatusOk)
                return made;
        }
        if (inBlock)
            return ReportSpiceBlockLine(*this, ".SPICE", kMsgSpiceUnclosed);
        return kStatusOk;
    });
}

int CThread::PrepareGeneration(int flags)
{
    // The netlist of the last generation goes; a text circuit's records are all made from its text.
    DeleteAllDevices(false);
    errorText.clear();
    generationFailed = 0;
    errorStatus = 0;
    // The first message of this generation is the place a failed start shows.
    PendingJump.Clear();
    // The digital definitions name the generated and drawn definitions they belong to; every
    // generation makes them again (a generated definition freed below may come back at the address
    // of an old one).
    digitalDefs.clear();
    documentSubckts.reset();   // the files may have changed since
    if (documentKind == kDocText) {
        Circuit().FreeCircuitRecords();
        generatedCompDefs.clear();
        callCompDefs.clear();
        generatedCompDefCounter = 0;
        FindCompDefForKind(0);
    } else {
        // A schematic keeps its drawn parts; what the last generation made is made again: the parts
        // of its SPICE blocks, the interface instances, auxiliary sources and macro calls that the
        // expansions added beside the drawn parts (kept, a second analysis of a mixed-mode circuit
        // met its interface instances twice), and the copies of a macro's parts and texts above
        // level 1 (kept, a second analysis met every macro's .PARAMETERS twice).
        for (CLinkNode* node = Circuit().objectList.head; node;) {
            const CCirRecord* element = ObjectOfNode(node);
            node = element && (element->madeByNetlist || element->level > 1) ? Circuit().objectList.Delete(node) : node->next;
        }
        for (CLinkNode* node = Circuit().gridTextList.head; node;) {
            const CCirText* text = GridTextOfNode(node);
            node = text && text->level > 1 ? Circuit().gridTextList.Delete(node) : node->next;
        }
    }
    nodes.Clear();
    addedPowerSupplies.clear();
    globalNodeTies.clear();
    tiePairs.clear();
    macroTiePairs.clear();
    macroLevelSections.clear();
    macroPageStatements.clear();
    macroSpiceLevels.clear();
    macroNodeCount = 0;
    duplicateParts.clear();

    if (runSection >= 0)
        ClearDefinitions(runSection);
    if (const int status = ResetTextReader()) {
        WaitDialog(this, 0, "dE", nullptr, status);
        return kStatusAlreadyReported;
    }
    const int status = ReadCircuitText(flags);
    // The run starts from the Global Settings; the circuit's .OPTIONS are applied on them.
    if (status == kStatusOk)
        ApplyGlobalSettings(*this, true);
    return status;
}

int CThread::ReadCircuitText(int flags)
{
    globalTextHasElements = 0;
    secondTextPass = 0;
    if (!optionsCircuit) {
        if (!ownOptionsCircuit)
            ownOptionsCircuit = std::make_shared<CRunGridOptions>(this);
        optionsCircuit = ownOptionsCircuit.get();
    }
    if (runSection >= 0)
        currentSection = runSection;
    if (defineTables.size() < Circuit().sections.size())
        defineTables.resize(Circuit().sections.size(), CDefineTable(circuitDocument));
    if (const int status = InitLevels())
        return status;

    // The user's definitions for every circuit, then, for an analysis, the measurement functions,
    // both at level 0 before the circuit's own.
    if (const int status = ReadGlobalInclude(*this))
        return status;
    if (!(flags & kDefinitionsOnly) && analysisDocument)
        if (const int status = ReadMeasureLibrary(*this))
            return status;

    // The statement grid texts of the circuit are read around its text pages: the definitions and
    // files first, then the text pages, then the statements that are read against them.
    if (documentKind == kDocSchematic)
        if (const int status = ReadGridTextStatements(1, 1))
            return status;
    hasSpiceBlock = 0;
    if (documentKind == kDocText || documentKind == kDocSchematic)
        if (const int status = ReadTextPageDefinitions(1))
            return status;
    if (documentKind == kDocSchematic) {
        GenerationWindows().UpdateComputedAttributes(this);
        if (const int status = ReadGridTextStatements(2, 1))
            return status;
    }

    // A schematic numbers the nets of its run section from the geometry.
    if (!(flags & kDefinitionsOnly) && !(flags & kKeepNodeNumbering) && documentKind == kDocSchematic &&
        runSection >= 0 && runSection < Circuit().SectionCount()) {
        CCirSection& section = Circuit().sections[static_cast<size_t>(runSection)];
        if (const int status = NumberSectionNodes(Circuit().objectList, Circuit().gridTextList, section, runSection, 1))
            return status;
        if (!section.missingHiddenNode.empty()) {
            WaitDialog(this, 0, "dNE", nullptr, const_cast<CCirObject*>(static_cast<const CCirObject*>(section.missingHiddenElement)),
                       kMsgHiddenNodeMissing, section.missingHiddenNode.c_str());
            return kStatusAlreadyReported;
        }
    }

    // The default library is searched after every library the circuit names. A missing default
    // library is no fault of the circuit: a part that needs a model from it reports the model.
    if (const int status = FindLibrary("", nullptr, 1); status == kStatusOutOfMemory)
        return status;

    if (CDefineTable* table = RunDefineTable())
        if (const int status = table->ResolveLevel(0, 1))
            return status;

    // The .MODEL statements written in grid texts; the first that fails ends the loop.
    for (CLinkNode* node = Circuit().gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (!text || text->disabled)
            continue;
        // A text of another section is that section's; one on a page out of use is none's.
        if (documentKind == kDocSchematic && ((runSection >= 0 && text->section != runSection) ||
                                              !IsTextOnSchematicPage(*this, *text, runSection)))
            continue;
        for (const std::string& piece : GridTextStatements(text->text)) {
            const char* statement = piece.c_str();
            if (!IsKeyword(statement, kKwModel))
                continue;
            CModelOrigin origin;
            origin.kind = 2;
            origin.level = text->level;
            origin.section = currentSection;
            origin.sourceIndex = text->sourceIndex;
            if (AddModelStatement(currentSection, statement, origin, 0))
                return kStatusAlreadyReported;
        }
    }
    return kStatusOk;
}

int CThread::ReadTextPageDefinitions(int level)
{
    const CTextReadScope scope(*this, level);

    if (documentKind == kDocSchematic)
        return ForEachTextPage(*this, [this, level]() { return ReadOpenStatements(level); });

    if (const int status = OpenOwnText())
        return status;
    OwnedLine line;
    CTextFile* mainText = &includeStack.entries[0];
    const int status = ReadSourceLine(mainText, &line.text, nullptr);   // the title line
    if (status == kStatusEndOfInput)
        return kStatusOk;
    if (status != kStatusOk)
        return status;
    mainText->spiceType = spiceDialect;
    return ReadOpenStatements(level);
}

int CThread::ReadOpenStatements(int level)
{
    // Conditional blocks are followed without their messages: the text reader reports them.
    CIfStack blocks(1, this, 1, currentSection);
    blocks.definitionBlocks = CIfStack::CDefinitionBlocks::kOutsideDefinitions;
    const int messagesAtStart = MessageCounter;
    OwnedLine line;
    int depth = 0;
    int result = kStatusOk;
    while (PopIncludeAtEnd(includeStack.Current(), &includeStack)) {
        const int status = ReadSourceLine(includeStack.Current(), &line.text, &blocks);
        if (status == kStatusEndOfInput)
            continue;
        if (status != kStatusOk)
            return result != kStatusOk ? result : status;
        const char* text = line.text ? line.text : "";
        if (IsSubcktLine(text)) {
            ++depth;
            continue;
        }
        if (IsEndsLine(text)) {
            depth = depth > 0 ? depth - 1 : 0;   // a stray .ENDS is the text reader's to report
            continue;
        }
        if (std::strcmp(text, ".END") == 0) {
            if (includeStack.top == 0)
                break;
            PopInclude();
            continue;
        }
        if (depth != 0 || text[0] != '.')
            continue;
        // The element lines of a schematic's SPICE blocks are read once its nets are numbered.
        if (documentKind == kDocSchematic && (IsSpiceLine(text) || IsEndSpiceLine(text)))
            hasSpiceBlock = 1;
        const int read = ReadLevelStatement(*this, line.text, level);
        if (read == kStatusOutOfMemory)
            return read;
        if (read != kStatusOk && result == kStatusOk)
            result = read;
        if (read != kStatusOk && MessageCounter - messagesAtStart > kMaxGenerationMessages)
            break;
    }
    // A measurement block left open here must not hold up the dispatch of the text; it is refused
    // at its .BEGIN_MEASURE line.
    if (measureBlockIndex >= 0 && static_cast<size_t>(measureBlockIndex) < measureBlocks.size() &&
        !measureBlocks[static_cast<size_t>(measureBlockIndex)].empty()) {
        const CKeptStatement& open = measureBlocks[static_cast<size_t>(measureBlockIndex)].front();
        CMessageSource source = MessageSourceOf(open.origin);
        WaitDialog(this, 0, "dWtE", nullptr, &source, open.text.c_str(), kMsgMeasureBlockUnclosed);
        if (result == kStatusOk)
            result = kStatusAlreadyReported;
    }
    measureBlockIndex = -1;
    return result;
}

int CThread::SetupInitialConditions()
{
    char statusText[200];
    GetResString(statusText, sizeof statusText, kTextSetupIC);
    GetPresenter().SetStatusText(statusText);
    int result = kStatusOk;
    for (CLinkNode* node = Circuit().gridTextList.head; node && result == kStatusOk; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (!text || text->disabled || text->level != 1)
            continue;
        // A text placed on a page of another section is that section's; one on a page out of use
        // is none's.
        if (documentKind == kDocSchematic && ((runSection >= 0 && text->section != runSection) ||
                                              !IsTextOnSchematicPage(*this, *text, runSection)))
            continue;
        for (const std::string& piece : GridTextStatements(text->text)) {
            const char* statement = piece.c_str();
            if (!IsKeyword(statement, kKwIc) && !IsKeyword(statement, kKwNodeset))
                continue;
            std::string substituted;
            if (const int status = SubstituteDefines(statement, 0, substituted)) {
                WaitDialog(this, 0, "dE", nullptr, status);
                result = kStatusAlreadyReported;
                break;
            }
            CSourceOrigin origin;
            origin.Set(2, text->level, 0, 0, text->sourceIndex);
            if (const int status = AddInitialConditionText(*this, substituted.c_str(), origin)) {
                result = status;
                break;
            }
        }
    }
    GetPresenter().SetStatusText("");
    return result;
}
