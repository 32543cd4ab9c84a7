// Building the whole Info page, writing it, and the run statistics behind it (netlist/info_listing.h).
#include "netlist/generation_steps.h"
#include "models/passive_devices.h"
#include "netlist/info_listing.h"

#include "circuit/circuit_doc.h"
#include "netlist/analysis_site.h"
#include "netlist/device_elements.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/file_utils.h"
#include "support/message_table.h"
#include "support/piece_text.h"
#include "support/name_array.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char kIndent[] = "    ";
constexpr const char kLineEnd[] = "\r\n";
static_assert(std::size(kLineEnd) == 3, "the listing compares its two characters");

void AppendLines(std::string& text, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        text += kIndent;
        text += line;
        text += kLineEnd;
    }
}

bool HasSourceEntry(int file)
{
    return file >= 0 && *SourceFileName(file) != '\0';
}

// The level's definition was found: a macro's content opened, a subcircuit's definition read (its
// text need not be a page of a run: a library file's is not).
bool DefinitionFound(const CNetLevel& net)
{
    return net.contentRun != nullptr || net.definition != nullptr;
}

bool ProtectedLevel(const CNetLevel* net)
{
    return net && (net->protectedMarks[0] || net->protectedMarks[1]);
}

bool InsideProtectedScope(const CThread& run, int level)
{
    for (int depth = 0; level > 1 && depth <= run.highestLevel; ++depth) {
        const CNetLevel* net = run.GetNetLevel(level);
        if (ProtectedLevel(net))
            return true;
        if (!net || !net->instance)
            return false;
        level = net->instance->GetLevel();
    }
    return false;
}

CCirPage* InfoPageOf(CThread& run, int level, int section)
{
    const int index = run.FindInfoPage(level, section);
    if (index < 0)
        return nullptr;
    const CNetLevel* net = run.GetNetLevel(level);
    CThread* content = net && net->contentRun ? net->contentRun : (level == 1 ? &run : nullptr);
    return &content->Circuit().sections[static_cast<size_t>(section)].pages[static_cast<size_t>(index)];
}

// The source-file indices that the level-0 lists may name: the files of the global symbols, items,
// models and measures, in index order.
std::set<int> LevelZeroFiles(CThread& run)
{
    std::set<int> files;
    if (CDefineTable* table = run.RunDefineTable())
        if (const std::vector<CDefineEntry>* entries = table->Level(0))
            for (const CDefineEntry& entry : *entries)
                files.insert(entry.origin.file);
    if (const CArrayItemTable* items = run.FindArrayItems(run.currentSection))
        for (int i = 0; i < items->Count(); ++i)
            if (const CArrayItem* item = items->At(i); item && item->Level() == 0)
                files.insert(item->origin.file);
    if (run.currentSection >= 0 && run.currentSection < static_cast<int>(run.sectionModels.size()))
        for (const auto& model : run.sectionModels[static_cast<size_t>(run.currentSection)].models)
            if (model && model->origin.level == 0)
                files.insert(model->origin.sourceIndex);
    for (const CKeptStatement& measure : run.measureStatements)
        if (measure.origin.level == 0)
            files.insert(measure.origin.file);
    files.erase(-1);
    return files;
}

// A table text whose only conversions are %s, cut once at them: a level block's head line goes
// into the listing's pieces, as a hierarchy has a block for every call.
class CSplitFormat {
public:
    explicit CSplitFormat(const char* format) : format_(format ? format : "")
    {
        for (const char* p = format_;;) {
            const char* percent = std::strchr(p, '%');
            if (!percent) {
                pieces_.emplace_back(p);
                break;
            }
            if (percent[1] != 's') {
                pieces_.clear();
                return;
            }
            pieces_.emplace_back(p, static_cast<size_t>(percent - p));
            p = percent + 2;
        }
    }
    // A value kept in the listing's pieces: a path, or a text kept as a word.
    struct CPieceValue {
        std::string_view text;
        int32_t path = CPieceText::kNoPath;
    };
    // Appends the text formatted with the values to the pieces: its own texts as words.
    void Append(CPieceText& out, std::initializer_list<CPieceValue> values) const
    {
        if (pieces_.size() != values.size() + 1) {   // a text of other conversions: formatted whole
            std::string text;
            std::string v[4];
            for (size_t i = 0; i < std::min(values.size(), std::size(v)); ++i)
                v[i] = values.begin()[i].text;
            AppendTextFormat(text, format_, v[0].c_str(), v[1].c_str(), v[2].c_str(), v[3].c_str());
            out.Append(text);
            return;
        }
        if (pieceWords_.size() != pieces_.size()) {
            pieceWords_.clear();
            for (const std::string& piece : pieces_)
                pieceWords_.push_back(out.Word(piece));
        }
        for (size_t i = 0; i < pieces_.size(); ++i) {
            if (!pieces_[i].empty())
                out.AppendWord(pieceWords_[i]);
            if (i >= values.size())
                continue;
            const CPieceValue& value = values.begin()[i];
            if (value.path != CPieceText::kNoPath)
                out.AppendPath(value.path);
            else if (!value.text.empty())
                out.AppendWord(out.Word(value.text));
        }
    }
    // A text as a value; "(null)" for none, as the formatting writes it.
    static std::string_view Value(const char* text) { return text ? std::string_view(text) : std::string_view("(null)"); }
    // The format's conversions, -1 for a format of other conversions, and its texts around them.
    int Conversions() const { return static_cast<int>(pieces_.size()) - 1; }
    const std::string& Piece(size_t i) const { return pieces_[i]; }

private:
    const char* format_;
    std::vector<std::string> pieces_;   // the texts around the conversions; none for another format
    mutable std::vector<uint32_t> pieceWords_;   // the pieces as words of the listing (one listing a format)
};

// The listing of one run; members of the run do the lists, this puts them together.
class CInfoListingBuilder {
public:
    CInfoListingBuilder(CThread& run, const CInfoPageSettings& settings, CInfoListingSource& source)
        : run_(run), settings_(settings), source_(source)
    {
    }

    // The listing in its pieces: each level's head line names the level's path and its caller's,
    // kept as paths of a few bytes a level (a deep hierarchy's page is otherwise mostly those
    // names); every other text as it is written.
    CPieceText Build()
    {
        if (settings_.warnings) {
            AppendResourceFormat(text_, kMsgInfoWarning);
            text_ += kLineEnd;
        }
        if (settings_.system) {
            text_ += kLineEnd;
            AppendResourceFormat(text_, kMsgInfoSystem);
            text_ += kLineEnd;
            std::vector<std::string> lines;
            source_.ProgramStatistics(lines);
            AppendLines(text_, lines);
        }
        if (settings_.macroSubckt)
            MarkListedLevels();
        // Each level is read and its block written in one pass: a hierarchy's level records are
        // walked once. A block reads the marks and paths of its own level and of those before it
        // (a caller's scope whose path is not made yet is written as its text, the same).
        const bool paths = settings_.macroSubckt != 0;
        StartLevels(paths);
        for (int level = 0; level <= run_.highestLevel; ++level) {
            ReadLevel(level, paths);
            if (level <= 1 || settings_.macroSubckt)
                LevelBlock(level);
        }
        CollectFiles();
        if (settings_.componentCounts) {
            text_ += kLineEnd;
            AppendResourceFormat(text_, kMsgInfoComponents);
            text_ += kLineEnd;
            std::vector<std::string> lines;
            source_.ComponentStatistics(run_, lines);
            AppendLines(text_, lines);
        }
        ComponentWarnings();
        for (int file : run_.includedFiles)
            files_.Add(SourceFileName(file));
        text_ += kLineEnd;
        AppendResourceFormat(text_, kMsgInfoFilesUsed);
        text_ += kLineEnd;
        for (const std::string& name : files_.Names()) {
            text_ += kIndent;
            text_ += name;
            text_ += kLineEnd;
        }
        text_ += kLineEnd;
        AppendResourceFormat(text_, kMsgInfoAnalogNodes, run_.AnalogNodeCount());
        text_ += kLineEnd;
        AppendResourceFormat(text_, kMsgInfoDigitalNodes, run_.DigitalNodeCount());
        text_ += kLineEnd;
        text_ += kLineEnd;
        text_ += run_.generationWarningText;
        FlushText();
        pieces_.Finish();
        return std::move(pieces_);
    }

private:
    // What the listing asks of each level's instance, the levels taken in order (a hierarchy has a
    // level for every call, and its instances lie apart): whether the instance is one the
    // interface code inserted, and which levels lie inside a protected level (themselves
    // included), out from the levels that enclose them, so that a deep hierarchy is not walked out
    // from every level. With paths, the paths of the levels' scopes too (MakeLevelPath), each made
    // behind its caller's path where it can be: the head lines find their callers so (FramedHead).
    void StartLevels(bool paths)
    {
        const size_t levels = static_cast<size_t>(std::max(run_.highestLevel + 1, 0));
        levelMarks_.assign(levels, 0);
        if (paths) {
            paths_.assign(levels, CPieceText::kNoPath);
            // A path a level, and a level's head line two items where it is a frame (most are),
            // with room for the items around them (the texts of levels 0 and 1 and those after the
            // blocks, the heads of a few calls of the circuit itself): the items of a hierarchy's
            // page fit in the room, which is not made twice as large for the last few.
            constexpr size_t kItemsBesideFrames = 256;
            const size_t calls = static_cast<size_t>(std::max(run_.highestLevel - 1, 0));
            pieces_.Reserve(calls, 2 * calls + kItemsBesideFrames);
        }
    }

    // The level's marks and path (StartLevels; the levels before it read). What it asks of its
    // instance the level record and the run's enclosing levels hold: a hierarchy's instances are
    // not read one by one.
    void ReadLevel(int level, bool paths)
    {
        const CNetLevel* net = run_.GetNetLevel(level);
        const auto at = static_cast<size_t>(level);
        const int outer = net && net->instance && at < run_.enclosingLevels.size() ? run_.enclosingLevels[at] : -1;
        if (net && net->instance && net->interfaceInstance)
            levelMarks_[at] = kInterfaceInstance;
        if (net && net->scope.empty())
            levelMarks_[at] |= kEmptyScope;
        if (level < 2)
            return;
        bool inside = ProtectedLevel(net);
        if (!inside && outer >= 0)
            inside = outer < level ? InsideProtected(outer) : InsideProtectedScope(run_, level);
        if (inside)
            levelMarks_[static_cast<size_t>(level)] |= kInsideProtected;
        if (paths && net)
            MakeLevelPath(*net, level, outer);
    }

    // Which levels hold array items, models or measure statements of their own, in one pass over
    // each list: the levels of a hierarchy that hold none are not each walked over every list.
    void MarkListedLevels()
    {
        listed_.assign(static_cast<size_t>(std::max(run_.highestLevel + 1, 0)), 0);
        auto mark = [this](int level) {
            if (level >= 0 && static_cast<size_t>(level) < listed_.size())
                listed_[static_cast<size_t>(level)] = 1;
        };
        if (const CArrayItemTable* items = run_.FindArrayItems(run_.currentSection))
            for (int i = 0; i < items->Count(); ++i)
                if (const CArrayItem* item = items->At(i))
                    mark(item->Level());
        if (run_.currentSection >= 0 && run_.currentSection < static_cast<int>(run_.sectionModels.size()))
            for (const auto& model : run_.sectionModels[static_cast<size_t>(run_.currentSection)].models)
                if (model)
                    mark(model->origin.level);
        for (const CKeptStatement& measure : run_.measureStatements)
            mark(measure.origin.level);
        for (const std::vector<CKeptStatement>& block : run_.measureBlocks)
            if (!block.empty())
                mark(block.front().origin.level);
    }

    // The level lies inside a protected level (ReadLevel has read it).
    bool InsideProtected(int level) const
    {
        return LevelMarked(level, kInsideProtected);
    }

    bool LevelMarked(int level, char mark) const
    {
        return level >= 0 && static_cast<size_t>(level) < levelMarks_.size() && (levelMarks_[static_cast<size_t>(level)] & mark) != 0;
    }

    void LevelBlock(int level)
    {
        const CNetLevel* net = run_.GetNetLevel(level);
        if (!net || (InsideProtected(level) && !ProtectedLevel(net)) || !HasSourceEntry(net->sourceFile))
            return;
        const int file = net->sourceFile;
        bool lineEnded = false;
        if (level == 0) {
            text_ += kLineEnd;
            AppendResourceFormat(text_, kMsgInfoIncluded, SourceFileName(file));
        } else if (level == 1) {
            text_ += kLineEnd;
            AppendResourceFormat(text_, kMsgInfoMainFoundIn, SourceFileName(file));
            files_.Add(SourceFileName(file));
        } else if (const int32_t path = LevelPath(level); FramedHead(*net, path)) {
            lineEnded = !DefinitionFound(*net);
            AddFile(file);
        } else {
            text_ += kLineEnd;
            CSplitFormat::CPieceValue caller;
            if (net->instance) {
                const int instanceLevel = net->instance->GetLevel();
                if (instanceLevel == 1) {
                    if (const CNetLevel* circuit = run_.GetNetLevel(1))
                        caller.text = circuit->name.str();
                } else if (const CNetLevel* outer = run_.GetNetLevel(instanceLevel); outer && instanceLevel >= 0) {
                    caller = {outer->scope.view(), LevelPath(instanceLevel)};
                }
            }
            FlushText();
            partCalls_.Append(pieces_, {{net->scope.view(), LevelPath(level)}, caller,
                                        {net->kind == kLevelKindMacro ? "Macro" : "SubCkt"}, {net->name.str()}});
            foundIn_.Append(pieces_, {{CSplitFormat::Value(DefinitionFound(*net) ? SourceFileName(file) : notFoundText_)}});
            AddFile(file);
        }
        if (net->contentRun) {
            std::string page;
            run_.FormatPageLocation(page, level, net->runSection, net->page);
            AppendResourceFormat(text_, kMsgInfoOnPage, page.c_str());
        }
        if (!lineEnded)
            text_.append(kLineEnd, std::size(kLineEnd) - 1);
        if (ProtectedLevel(net)) {
            text_ += kIndent;
            text_ += "Macro is password protected\r\n";
            return;
        }
        InterfaceInstanceLines(*net, level);
        if (level > 0) {
            if (net->kind == kLevelKindMacro)
                run_.ListDefines(text_, 0, files_, file);
            run_.ListDefines(text_, level, files_, file);
            AppendLists(level, file, net->contentRun && net->contentRun->circuitDocument);
            return;
        }
        // Level 0: the global include file, then the measurement library, then every other file whose
        // global entries the circuit holds (libraries among them).
        std::string measurePath;
        run_.MeasureLibName(measurePath);
        const int measureFile = SourceFileIndex(measurePath.c_str());
        run_.ListDefines(text_, 0, files_, file);
        AppendLists(0, file, false);
        text_ += kLineEnd;
        AppendResourceFormat(text_, kMsgInfoIncluded, measurePath.c_str());
        text_ += kLineEnd;
        run_.ListDefines(text_, 0, files_, measureFile);
        AppendLists(0, measureFile, false);
        // Not the circuit's file nor a macro's: the levels are walked for their macros only while
        // a file is left to list (a hierarchy has a level a call, its level-0 lists a few files).
        std::set<int> others = LevelZeroFiles(run_);
        others.erase(file);
        others.erase(measureFile);
        if (const CNetLevel* circuit = run_.GetNetLevel(1))
            others.erase(circuit->sourceFile);
        for (int other = 2; !others.empty() && other <= run_.highestLevel; ++other)
            if (const CNetLevel* entry = run_.GetNetLevel(other); entry && entry->kind == kLevelKindMacro)
                others.erase(entry->sourceFile);
        for (int other : others) {
            std::string block;
            run_.ListDefines(block, 0, files_, other);
            AppendLists(block, 0, other, false);
            if (block.empty())
                continue;
            text_ += kLineEnd;
            AppendResourceFormat(text_, kMsgInfoIncluded, SourceFileName(other));
            text_ += kLineEnd;
            text_ += block;
        }
    }

    // The head line of a level called from a level of its own path's outer path, as one frame of
    // the pieces around the path: every call of one definition takes the same frame (its texts
    // made once, the level's name compared with the frame's last few). The line end that closed
    // the block before, where nothing else was written since (a hierarchy's blocks mostly hold
    // their head line alone), goes into the frame too. False, with nothing written, where the head
    // is another (a caller named otherwise, table texts of other conversions).
    bool FramedHead(const CNetLevel& net, int32_t path)
    {
        // A path made behind another was made behind its caller's, a level of 2 or more below this
        // one (MakeLevelPath): the caller is known without its instance read again.
        if (path == CPieceText::kNoPath || pieces_.Outer(path) == CPieceText::kNoPath || partCalls_.Conversions() != 4 ||
            foundIn_.Conversions() != 1)
            return false;
        const bool found = DefinitionFound(net);
        const bool lineEndBefore = text_.size() == 2 && text_[0] == kLineEnd[0] && text_[1] == kLineEnd[1];
        uint32_t frame = 0;
        bool known = false;
        for (const CHeadFrame& recent : recentFrames_)
            if (recent.kind == net.kind && recent.file == net.sourceFile && recent.found == found &&
                recent.lineEndBefore == lineEndBefore && recent.name == net.name) {
                frame = recent.frame;
                known = true;
                break;
            }
        if (!known) {
            // The texts behind the caller's path: the kind, the name, where the definition was
            // found, and the line's end where no page follows.
            std::string after = partCalls_.Piece(2);
            after += net.kind == kLevelKindMacro ? "Macro" : "SubCkt";
            after += partCalls_.Piece(3);
            after += net.name;
            after += partCalls_.Piece(4);
            after += foundIn_.Piece(0);
            after += CSplitFormat::Value(found ? SourceFileName(net.sourceFile) : notFoundText_);
            after += foundIn_.Piece(1);
            if (!found)
                after += kLineEnd;
            const uint64_t key = uint64_t{pieces_.Word(after)} << 1 | (lineEndBefore ? 1 : 0);
            if (const auto made = framesByTail_.find(key); made != framesByTail_.end()) {
                frame = made->second;
            } else {
                std::string before = lineEndBefore ? std::string(kLineEnd) + kLineEnd : std::string(kLineEnd);
                before += partCalls_.Piece(0);
                frame = pieces_.Frame(before, partCalls_.Piece(1), after);
                framesByTail_.emplace(key, frame);
            }
            recentFrames_[recentNext_] = {net.kind, net.sourceFile, found, lineEndBefore, net.name, frame};
            recentNext_ = (recentNext_ + 1) % std::size(recentFrames_);
        }
        if (lineEndBefore)
            text_.clear();   // in the frame
        else
            FlushText();
        pieces_.AppendFramed(frame, path);
        return true;
    }

    // The file of a level block goes among the files used (the blocks of a hierarchy name the same
    // few files one after another).
    void AddFile(int file)
    {
        if (file == lastFileAdded_)
            return;
        files_.Add(SourceFileName(file));
        lastFileAdded_ = file;
    }

    void AppendLists(int level, int file, bool showPage) { AppendLists(text_, level, file, showPage); }

    void AppendLists(std::string& out, int level, int file, bool showPage)
    {
        if (level >= 2 && (static_cast<size_t>(level) >= listed_.size() || !listed_[static_cast<size_t>(level)]))
            return;   // nothing of the lists stands on the level
        if (settings_.array)
            run_.ListArrayItems(out, level, files_, file);
        if (settings_.model)
            run_.ListModels(out, level, files_, showPage, file);
        if (settings_.measure)
            run_.ListMeasures(out, level, files_, file);
    }

    // An instance the analog/digital interface code inserted says so, and between which nodes.
    void InterfaceInstanceLines(const CNetLevel& net, int level)
    {
        if (!LevelMarked(level, kInterfaceInstance))
            return;
        const auto* instance = static_cast<const CCirRecord*>(net.instance);
        text_ += kIndent;
        AppendResourceFormat(text_, kMsgInfoInterfaceAdded);
        text_ += kLineEnd;
        const std::string junction = instance->GetAttrValue(CirAttr("JUCTION"));
        if (junction.empty())
            return;
        std::string lines[3];
        size_t start = 0;
        for (int i = 0; i < 3 && start <= junction.size(); ++i) {
            const size_t end = junction.find('\n', start);
            lines[i] = junction.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        AppendResourceFormat(text_, kMsgInfoInterfaceBetween, kIndent, lines[0].c_str(), lines[2].c_str(),
                             lines[1].c_str());
        text_ += kLineEnd;
    }

    // The data files the devices of the circuit read.
    void CollectFiles()
    {
        const bool macroLevels = settings_.macroSubckt != 0;
        CDeviceFamilies& families = run_.deviceFamilies;
        // Nothing of a protected macro or subcircuit: not the files its parts read either.
        auto considered = [this, macroLevels](const CDeviceInstance& device) {
            const int level = device.component ? device.component->GetLevel() : 1;
            return !device.component || (!InsideProtected(level) && (macroLevels || level <= 1));
        };
        auto accessible = [](const std::string& path) { return CheckAccess(path.c_str(), 0) == 0; };
        for (CDeviceInstance* device = families.nPort.head; device; device = device->next)
            if (considered(*device))
                files_.Add(device->DataFileName());
        for (CDeviceInstance* device = families.userSource.head; device; device = device->next)
            if (const std::string path = device->DataFileName(); considered(*device) && !path.empty() && accessible(path))
                files_.Add(path);
        for (CDeviceHeader* header : std::initializer_list<CDeviceHeader*>{&families.resistor, &families.inductor, &families.capacitor})
            for (CDeviceInstance* device = header->head; device; device = device->next)
                if (considered(*device))
                    run_.AddFsvFile(device->component, files_);
        bool firstWav = true;
        for (CDeviceInstance* device = families.wavFileSource.head; device; device = device->next) {
            if (!considered(*device))
                continue;
            if (firstWav) {
                text_ += "\nWAV File Sources:\n";
                firstWav = false;
            }
            text_ += device->DataFileDescription();
            if (const std::string path = device->DataFileName(); !path.empty() && accessible(path))
                files_.Add(path);
        }
        for (CDeviceInstance* device = families.programmableLogic.head; device; device = device->next)
            if (considered(*device))
                files_.Add(device->DataFileName());
    }

    // Components that carry a warning of the generation.
    void ComponentWarnings()
    {
        bool first = true;
        // Where the element names' walk found no warning, the components it read are not read again.
        CLinkNode* start = run_.deviceElements ? run_.deviceElements->FirstToReadForWarnings(run_.Circuit().objectList)
                                               : run_.Circuit().objectList.head;
        for (CLinkNode* node = start; node; node = node->next) {
            // The attribute first: nearly every component has none (a hierarchy's calls among them).
            const CCirRecord* object = ObjectOfNode(node);
            if (!object || object->kind != kObjComponent)
                continue;
            const CCirAttrValue* attribute = object->FindAttr(CirAttr(kAttrWarning));
            if (!attribute || attribute->value.empty() || !run_.IsObjectActive(*object, run_.currentSection) ||
                (!settings_.macroSubckt && object->level > 1) || InsideProtected(object->level))
                continue;
            const std::string& warning = attribute->value;
            if (first) {
                text_ += kLineEnd;
                AppendResourceFormat(text_, kMsgInfoWarnings);
                text_ += kLineEnd;
                first = false;
            }
            char* part = run_.GetScopedPartName(object);
            text_ += kIndent;
            text_ += part ? part : "";
            text_ += " ";
            text_ += warning;
            text_ += kLineEnd;
            str_free(&part);
        }
    }

    // The text written since the last piece goes into the pieces.
    void FlushText()
    {
        pieces_.Append(text_);
        text_.clear();
    }

    // The path of a level's scope among the pieces, the levels taken in order (a caller's level
    // lies below the level): a scope's part behind its caller's path where the scope is made so
    // (X1.X2 of X1), else the whole scope as one word.
    void MakeLevelPath(const CNetLevel& net, int level, int outer)
    {
        if (NumberedPartPath(net, level, outer))
            return;
        const std::string_view scope = net.scope.view();
        const CNetLevel* outerNet = outer >= 2 && outer < level ? run_.GetNetLevel(outer) : nullptr;
        const int32_t outerPath = outerNet ? paths_[static_cast<size_t>(outer)] : CPieceText::kNoPath;
        const size_t n = outerNet ? outerNet->scope.size() : 0;
        if (outerPath != CPieceText::kNoPath && scope.size() > n && scope[n] == '.' &&
            (net.scope.SharesTextWith(outerNet->scope) || scope.compare(0, n, outerNet->scope.view()) == 0))
            paths_[static_cast<size_t>(level)] = pieces_.Path(outerPath, pieces_.Word(scope.substr(n + 1)));
        else
            paths_[static_cast<size_t>(level)] = pieces_.Path(CPieceText::kNoPath, pieces_.Word(scope));
    }

    // The path of a scope made of its caller's scope and a numbered part (CNetLevel::partNumber),
    // written as the scope's text as MakeLevelPath's is, without the scope's text read nor its
    // caller's record: the part's word found by its number (read from the scope of the first level
    // of the number), the caller's path and whether its scope is empty among the marks. False, with
    // nothing made, where the scope is made otherwise (inside level 0's).
    bool NumberedPartPath(const CNetLevel& net, int level, int outer)
    {
        if (net.partNumber == 0 || outer < 1 || outer >= level)
            return false;
        const bool outerEmpty = LevelMarked(outer, kEmptyScope);
        const int32_t outerPath = outerEmpty ? CPieceText::kNoPath : LevelPath(outer);
        if (!outerEmpty && (outer < 2 || outerPath == CPieceText::kNoPath))
            return false;
        if (partWords_.size() <= net.partNumber)
            partWords_.resize(size_t{net.partNumber} + 1, kNoWord);
        uint32_t& word = partWords_[net.partNumber];
        if (word == kNoWord) {
            const std::string_view scope = net.scope.view();
            const size_t from = outerEmpty ? 0 : run_.GetNetLevel(outer)->scope.size() + 1;
            if (from > scope.size())
                return false;
            word = pieces_.Word(scope.substr(from));
        }
        paths_[static_cast<size_t>(level)] = pieces_.Path(outerPath, word);
        return true;
    }

    int32_t LevelPath(int level) const
    {
        return level >= 0 && static_cast<size_t>(level) < paths_.size() ? paths_[static_cast<size_t>(level)] : CPieceText::kNoPath;
    }

    CThread& run_;
    const CInfoPageSettings& settings_;
    CInfoListingSource& source_;
    std::string text_;     // the text written since the last piece
    CPieceText pieces_;
    std::vector<int32_t> paths_;   // by level (ReadLevel)
    // The table texts of every level block's head line, found once for the listing.
    const CSplitFormat partCalls_{FindMessageText(kMsgInfoPartCalls)};
    const CSplitFormat foundIn_{FindMessageText(kMsgInfoFoundIn)};
    const char* notFoundText_ = FindMessageText(kMsgInfoNotFound);
    // By level (ReadLevel): inside a protected level, its instance one the interface code inserted,
    // its scope empty.
    static constexpr char kInsideProtected = 1, kInterfaceInstance = 2, kEmptyScope = 4;
    std::vector<char> levelMarks_;
    // The words of the numbered parts (NumberedPartPath), by number.
    static constexpr uint32_t kNoWord = UINT32_MAX;
    std::vector<uint32_t> partWords_;
    std::vector<char> listed_;            // by level (MarkListedLevels)
    CNameArray files_;
    int lastFileAdded_ = -1;   // AddFile
    // The frames of head lines made last (FramedHead), and every frame made by its last text.
    struct CHeadFrame {
        int32_t kind = 0;
        int32_t file = -1;
        bool found = false;
        bool lineEndBefore = false;   // the frame begins with the line end of the block before
        std::string name;
        uint32_t frame = 0;
    };
    CHeadFrame recentFrames_[4];
    size_t recentNext_ = 0;
    std::unordered_map<uint64_t, uint32_t> framesByTail_;   // by the tail's word and lineEndBefore
};

} // namespace

void CThread::ListCircuitInfo(int status)
{
    CInfoListingSource& source = InfoListingSource();
    if (!circuitDocument || source.AutomationActive() || Site().SuppressesInfoPage() ||
        source.AttributeChangeActive() || slotIndex != 0)
        return;
    CInfoListingState& state = circuitDocument->infoListing;
    if (state.modeBits & kDocModeNoInfoPage)
        return;

    // The listing is kept in its pieces where they take less than its text (a deep hierarchy's
    // paths); the page writes it out when it is first read.
    std::shared_ptr<CPieceText> pieces;
    std::string text;
    bool outOfMemory = status == kStatusOutOfMemory;
    if (state.settings.infoPage && !outOfMemory) {
        try {
            pieces = std::make_shared<CPieceText>(CInfoListingBuilder(*this, state.settings, source).Build());
            if (pieces->KeptBytes() >= pieces->Length()) {
                pieces->WriteTo(text);
                pieces.reset();
            }
        } catch (const std::bad_alloc&) {
            pieces.reset();
            text.clear();
            outOfMemory = true;
        }
    }
    if (outOfMemory)
        text = kInfoOutOfMemory;

    state.listingLength = 0;
    CCirPage* page = InfoPageOf(*this, 1, currentSection);
    if (!page || !page->text)
        return;
    if (pieces)
        page->text->SetPieces(std::move(pieces));
    else
        page->text->Edit() = std::move(text);
    page->text->lineCount = 0;
    state.listingLength = static_cast<int32_t>(page->text->Size());
}

void CThread::WriteRunStatistics()
{
    CInfoListingSource& source = InfoListingSource();
    if (!circuitDocument || source.AutomationActive())
        return;
    CInfoListingState& state = circuitDocument->infoListing;
    CCirPage* page = InfoPageOf(*this, 1, currentSection);
    if (!page || (state.lastRunTime == 0 && !state.dynamicDisplayMode) || !page->text)
        return;

    std::string appendix;
    std::vector<std::string> lines;
    if (!state.dynamicDisplayMode) {
        AppendResourceFormat(appendix, kMsgInfoTimings);
        appendix += kLineEnd;
        source.TimeStatistics(lines);
        AppendLines(appendix, lines);
        appendix += kLineEnd;
    }
    lines.clear();
    source.NodeStatistics(*this, lines);
    AppendLines(appendix, lines);
    appendix += kLineEnd;
    AppendResourceFormat(appendix, kMsgInfoDataPoints);
    appendix += kLineEnd;
    lines.clear();
    source.WaveformStatistics(lines);
    AppendLines(appendix, lines);
    if (const std::string messages = source.RunMessages(); !messages.empty()) {
        appendix += kLineEnd;
        appendix += messages;
        appendix += kLineEnd;
    }

    // Everything behind the listing gives way to the appendix (a listing kept in its pieces stays so).
    const size_t keep = std::min(page->text->Size(), static_cast<size_t>(std::max(0, state.listingLength)));
    state.programmaticEdit = 1;
    page->text->KeepAndAppend(keep, appendix);
    page->text->lineCount = 0;
    state.programmaticEdit = 0;
    CopyInfoPageToShownLevel();
}

void CThread::CopyInfoPageToShownLevel()
{
    const int shown = InfoListingSource().ShownLevel(*this);
    if (shown == 1)
        return;
    const CNetLevel* target = GetNetLevel(shown);
    if (!target)
        return;
    CCirPage* source = InfoPageOf(*this, 1, currentSection);
    CCirPage* destination = InfoPageOf(*this, shown, target->runSection);
    if (!source || !destination || !source->text || !destination->text || source->text == destination->text)
        return;
    *destination->text = *source->text;   // a listing in pieces shares them
    destination->text->lineCount = 0;
}
