// The Info page listing of the run object (netlist/info_listing.h).
#include "netlist/info_listing.h"

#include "netlist/search_paths.h"
#include "circuit/circuit_doc.h"
#include "support/circuit_path.h"
#include "models/library_path.h"
#include "models/model_types.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/core_services.h"
#include "support/file_utils.h"
#include "support/message_table.h"
#include "support/message_text.h"
#include "support/name_array.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes the entry lines of the Info listing: symbols, array items, models and measure statements
// of one circuit level. CInfoListingBuilder calls the List methods level by level; they append
// finished lines to its text and put the source files they name into a shared CNameArray. Level 0
// holds entries of several files, so it is listed once per file, with the file argument as filter.
// Each line ends in clauses that FormatPageLocation and AppendOrigin build from an entry's origin,
// worded by the message table through the formatting helpers. Models and array items are read from
// currentSection, which must be set before a listing starts.
CServiceSlot<CInfoListingSource> g_source("Info listing source");

constexpr const char kIndent[] = "    ";
constexpr const char kLineEnd[] = "\r\n";

// Null gives an empty string, so a missing keyword text can be passed straight in.
std::string LowerCopy(const char* text)
{
    std::string result = text ? text : "";
    // tolower is undefined for negative values other than EOF, so characters above 127 have to
    // pass through unsigned char first.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Appends the table text of an id formatted with the arguments (the table's texts are the only
// formats).
// A format of plain text, %s, %d and %% only, appended in one pass: the listing of a deep hierarchy
// formats names as long as the hierarchy is deep, which vsnprintf would write twice (once to count).
// False, with nothing appended, for a format with any other conversion.
bool AppendPlainFormat(std::string& text, const char* format, va_list args)
{
    // Written as it is read; a conversion of another kind takes back what was appended.
    const size_t start = text.size();
    // Copies the text up to each percent sign, then the argument. With " on page '%s'" and "Main"
    // the first round appends " on page '" and Main, and the second finds no percent sign, appends
    // the closing quote and leaves the loop.
    for (const char* p = format; *p;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            text += p;
            break;
        }
        text.append(p, static_cast<size_t>(percent - p));
        const char conversion = percent[1];
        // Only the character directly after the percent sign is looked at, so a width or precision
        // such as %5d counts as another conversion.
        if (conversion == 's') {
            const char* value = va_arg(args, const char*);
            text += value ? value : "(null)";
        } else if (conversion == 'd') {
            text += std::to_string(va_arg(args, int));
        } else if (conversion == '%') {
            text += '%';
        } else {
            // A lone percent sign at the end of the format also lands here, its conversion being
            // the terminator, so p is never moved past the end of the string.
            text.resize(start);
            return false;
        }
        p = percent + 2;
    }
    return true;
}

// Tries the single pass first. Only when that refuses the format is the text measured with
// vsnprintf and then written in place at the end of the string.
void AppendFormattedText(std::string& text, const char* format, va_list args)
{
    if (!format)
        return;
    {
        // The pass works on a copy because a refused format may already have taken arguments from
        // the list, and the vsnprintf calls below must start again at the first one.
        va_list plain;
        va_copy(plain, args);
        const bool done = AppendPlainFormat(text, format, plain);
        va_end(plain);
        if (done)
            return;
    }
    va_list copy;
    // Measuring uses up a va_list as well, so it gets its own copy and args stays unread for the
    // writing call.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length is a formatting error and zero is an empty result; both leave the text as
    // it was.
    if (length <= 0)
        return;
    const size_t start = text.size();
    // vsnprintf also writes a terminating zero, so the string is grown by one character more and
    // cut back afterwards: for a length of 5 it grows by 6 and ends up 5 longer.
    text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, args);
    text.resize(start + static_cast<size_t>(length));
}

void AppendFormatted(std::string& text, int id, va_list args)
{
    AppendFormattedText(text, FindMessageText(id), args);
}

std::string FormatId(int id, ...)
{
    std::string text;
    va_list args;
    va_start(args, id);
    AppendFormatted(text, id, args);
    va_end(args);
    return text;
}

// Null for a null object as well as for one that is not a record, so callers need a single test.
const CCirRecord* RecordOf(const CCirObject* object)
{
    return dynamic_cast<const CCirRecord*>(object);
}

// The run whose circuit holds the level's sections (level 1: this run).
const CThread* ContentRunOf(const CThread& run, int level)
{
    const CNetLevel* net = run.GetNetLevel(level);
    // A run recorded on the level wins, even on level 1; this run is only the fallback for level
    // 1. Any other level without a content run gives null, which the page lookups turn into -1 or
    // the "Not Found" text.
    if (net && net->contentRun)
        return net->contentRun;
    return level == 1 ? &run : nullptr;
}

// The model type a model of a section's list shows: its own, its keyword's, or its AKO parent's.
int ListedModelType(const SectionModelLists& lists, const CModel& model)
{
    const CModel* current = &model;
    // The depth limit ends a circle of AKO names: if A names B and B names A, the walk stops after
    // one step more than there are models and the result is -1.
    for (size_t depth = 0; current && depth <= lists.models.size(); ++depth) {
        if (current->modelType >= 0)
            return current->modelType;
        // A keyword settles the type at this model; the AKO parent is asked only when there is
        // neither a type nor a keyword.
        if (!current->secondName.empty())
            return FindModelType(current->secondName.c_str());
        const CModel* parent = nullptr;
        // The first other model of that name is the parent. Skipping the current one keeps a model
        // that names itself from being its own parent.
        for (const auto& other : lists.models)
            if (other && other->name == current->akoName && other.get() != current) {
                parent = other.get();
                break;
            }
        current = parent;
    }
    return -1;
}

// Empty, never null, for a type out of range or without a keyword, since ListModels measures the
// result with strlen.
const char* ModelTypeKeyword(int type)
{
    return type >= 0 && type < kModelTypeCount && ModelTypeTable[type].keyword ? ModelTypeTable[type].keyword : "";
}

const char* ModelTypeDisplayName(int type)
{
    return type >= 0 && type < kModelTypeCount && ModelTypeTable[type].displayName ? ModelTypeTable[type].displayName
                                                                                    : "";
}

// The width is a minimum: a longer text comes back whole.
std::string Padded(const std::string& text, size_t width)
{
    std::string result = text;
    if (result.size() < width)
        result.append(width - result.size(), ' ');
    return result;
}

// The section and page of a statement kept by the text reader: a schematic origin carries them in
// its line and column; a line of netlist text lies on the run section's text page.
void StatementPage(const CThread& run, const CSourceOrigin& origin, int* section, int* page)
{
    if (origin.kind == 1 || origin.kind == 4) {
        *section = origin.line;
        *page = origin.column;
        return;
    }
    *section = run.currentSection;
    *page = -1;
    // The page stays -1 when the run section is out of range or has no text page;
    // FormatPageLocation then writes "Not Found".
    if (run.currentSection < 0 || run.currentSection >= run.Circuit().SectionCount())
        return;
    const std::vector<CCirPage>& pages = run.Circuit().sections[static_cast<size_t>(run.currentSection)].pages;
    // The first text page is taken, but a text page named "Text" replaces it. With a schematic
    // page, a text page "Notes" and a text page "Text", the result goes from -1 to 1 and then to
    // 2.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].kind == kPageText && (*page < 0 || pages[i].name == "Text"))
            *page = static_cast<int>(i);
}

// The folder of the circuit document, for files named relative to it.
std::string DocumentFolder(const CThread& run)
{
    if (!run.circuitDocument)
        return {};
    const std::string& path = run.circuitDocument->path;
    // Both kinds of slash are accepted, and the folder comes without its trailing slash. A bare
    // file name gives an empty folder, which AddFsvFile passes on as null.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

CInfoListingSource* SetInfoListingSource(CInfoListingSource* source)
{
    return g_source.Install(source);
}

CInfoListingSource& InfoListingSource()
{
    return g_source.Get();
}

bool InfoListingSourceInstalled()
{
    return g_source.Installed();
}

void AppendResourceFormat(std::string& text, int id, ...)
{
    va_list args;
    va_start(args, id);
    AppendFormatted(text, id, args);
    va_end(args);
}

void AppendTextFormat(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormattedText(text, format, args);
    va_end(args);
}

// ---- small services ----

void CThread::NoteIncludedFile(int sourceIndex)
{
    // Keeps each file once, in the order of first inclusion, and ignores negative indices.
    if (sourceIndex < 0 || std::find(includedFiles.begin(), includedFiles.end(), sourceIndex) != includedFiles.end())
        return;
    includedFiles.push_back(sourceIndex);
}

// The define kinds and array item kinds are passed here as keyword indices by ListDefines and
// ListArrayItems, so those constants have to stay in step with the keyword table.
const char* CThread::DotCommandName(int keywordIndex)
{
    return NetlistKeywordText(keywordIndex);
}

void CThread::MeasureLibName(std::string& path) const
{
    GetLibraryPath(path, kMeasureLibraryName);
}

// The index counts the pages of the run that holds the level's content, not necessarily this run,
// so the page must be fetched from that same circuit. Info pages whose exists flag is off are
// passed over.
int CThread::FindInfoPage(int level, int section) const
{
    const CThread* content = ContentRunOf(*this, level);
    if (!content || section < 0 || section >= content->Circuit().SectionCount())
        return -1;
    const std::vector<CCirPage>& pages = content->Circuit().sections[static_cast<size_t>(section)].pages;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].kind == kPageInfo && pages[i].exists)
            return static_cast<int>(i);
    return -1;
}

// Replaces out rather than adding to it. The result is "Section:Page" where the circuit has more
// than one section, the page name alone for a single section, and the "Not Found" text where the
// page cannot be resolved.
void CThread::FormatPageLocation(std::string& out, int level, int section, int page)
{
    const CThread* content = ContentRunOf(*this, level);
    const bool hasPages = content && section >= 0 && section < content->Circuit().SectionCount() &&
                          !content->Circuit().sections[static_cast<size_t>(section)].pages.empty();
    const CCirSection* owner = hasPages ? &content->Circuit().sections[static_cast<size_t>(section)] : nullptr;
    // A page index outside the section cannot be resolved either.
    if (!owner || page < 0 || page >= static_cast<int>(owner->pages.size())) {
        out = FormatId(kMsgInfoNotFound);
        return;
    }
    int sectionCount = content->Circuit().SectionCount();
    // A level read from this run's own source file takes the section count of this run's circuit
    // instead of the content run's, and that decides whether the section name is shown.
    if (const CNetLevel* net = GetNetLevel(level); net && net->sourceFile == originTag && originTag >= 0)
        sectionCount = Circuit().SectionCount();
    const char* pageName = owner->GetPageName(page);
    out = sectionCount > 1 ? owner->name + ":" + pageName : std::string(pageName);
}

// Sets out to a clause, or leaves it untouched when there is nothing to say: no source file, or
// netlist text from the very file being listed. Callers therefore pass an empty string and append
// it whatever the outcome.
void CThread::AppendOrigin(std::string& out, int level, const CSourceOrigin& origin, int file)
{
    if (origin.file < 0)
        return;
    const char* name = SourceFileName(origin.file);
    if (IsCircuitPath(name)) {
        // The statement stands in a grid text of a schematic: line and column hold its section and page.
        std::string page;
        FormatPageLocation(page, level, origin.line, origin.column);
        // The file is named only when it differs from the one being listed; the page is given
        // either way.
        out = origin.file == file ? FormatId(kMsgInfoOnPage, page.c_str())
                                  : FormatId(kMsgInfoFoundInOnPage, name, page.c_str());
        return;
    }
    if (origin.file != file)
        out = FormatId(kMsgInfoFoundIn, name);
}

// Adds the data file named by the element's FSV attribute to the files used, after expanding the
// attribute text and searching the data paths, with the document's folder handed to the search.
void CThread::AddFsvFile(CCirObject* element, CNameArray& files)
{
    if (!element || element->GetAttrValue(CirAttr(kAttrFsv)).empty())
        return;
    int status = 0;
    char* expanded = ExpandAttributeText(element, kAttrFsv, &status);
    const std::string name = expanded ? expanded : "";
    // The expanded text belongs to this method, so it is copied into name before being freed,
    // ahead of the early return below.
    str_free(&expanded);
    if (name.empty())
        return;
    std::string path;
    const std::string folder = DocumentFolder(*this);
    // Both calls report success with 0; a file that is not found or not accessible is left out
    // silently.
    if (FindFileInPaths(path, name.c_str(), kPathKindData, folder.empty() ? nullptr : folder.c_str(), nullptr) == 0 &&
        CheckAccess(path.c_str(), 0) == 0)
        files.Add(path);
}

// ---- the lists of one level ----

void CThread::ListDefines(std::string& out, int level, CNameArray& files, int file)
{
    CDefineTable* table = RunDefineTable();
    std::vector<CDefineEntry>* entries = table ? table->Level(level) : nullptr;
    if (!entries)
        return;
    const CNetLevel* net = GetNetLevel(level);
    const bool hasContent = net && net->contentRun;
    // Without a circuit document there are no settings, and unused entries are hidden.
    const bool showUnused = circuitDocument && circuitDocument->infoListing.settings.notUsed;
    for (const CDefineEntry& entry : *entries) {
        // Symbols without a value are skipped. On level 0 only those of the requested file pass,
        // because the builder calls this once for each file with global entries.
        if (entry.value.empty() || (level == 0 && entry.origin.file != file))
            continue;
        std::string value = entry.value;
        // Parentheses are held as marker characters in the stored value; they are turned back in a
        // copy, so the entry keeps its markers.
        std::replace(value.begin(), value.end(), kOpenMarker, '(');
        std::replace(value.begin(), value.end(), kCloseMarker, ')');
        std::string parameters;
        // A function F with parameters x and y and value x+y is listed as 'F(x,y)' 'x+y'; without
        // parameters no parentheses are written.
        if (!entry.paramNames.empty()) {
            parameters = "(";
            for (size_t i = 0; i < entry.paramNames.size(); ++i)
                parameters += (i ? "," : "") + entry.paramNames[i];
            parameters += ")";
        }
        std::string keyword;
        // An entry of any other kind is listed with an empty keyword.
        if (entry.kind == kDefineKindDefine || entry.kind == kDefineKindParam || entry.kind == kDefineKindFunc)
            keyword = LowerCopy(DotCommandName(entry.kind));
        else if (entry.kind == kDefineKindPassed)
            keyword = FindMessageText(kMsgInfoPassedValue);

        std::string line = kIndent + keyword + " '" + entry.name + parameters + "' '" + value + "'";
        if (hasContent) {
            std::string clause;
            // A passed value comes from the call, so its clause gives the page of the calling
            // instance on that instance's own level, not the origin of the entry.
            if (entry.kind == kDefineKindPassed) {
                const CCirRecord* instance = RecordOf(net->instance);
                if (instance && instance->origin.kind != 7) {
                    std::string page;
                    FormatPageLocation(page, instance->level, instance->section, instance->page);
                    clause = FormatId(kMsgInfoFromPage, page.c_str());
                }
            } else {
                AppendOrigin(clause, level, entry.origin, file);
            }
            line += clause;
        }
        line += FindMessageText(entry.used ? kMsgInfoUsed : kMsgInfoNotUsed);
        if (entry.shadowsBuiltIn)
            line += " Overwrites the internal Ondrix function or constant";
        // The file recorded is the one being listed, not entry.origin.file, and only used symbols
        // record it.
        if (entry.used)
            files.Add(SourceFileName(file));
        line += kLineEnd;
        if (showUnused || entry.used)
            out += line;
    }
}

void CThread::ListArrayItems(std::string& out, int level, CNameArray& files, int file)
{
    CArrayItemTable* table = currentSection >= 0 ? GetArrayItems(currentSection) : nullptr;
    if (!table)
        return;
    const CNetLevel* net = GetNetLevel(level);
    const bool hasContent = net && net->contentRun;
    const bool showUnused = circuitDocument && circuitDocument->infoListing.settings.notUsed;
    for (int index = 0; index < table->Count(); ++index) {
        CArrayItem* item = table->At(index);
        // Unused items are dropped here, before their elements are evaluated, unless the settings
        // ask for them. The level 0 file filter works as in ListDefines.
        if (!item || item->Level() != level || item->name.empty() ||
            (item->kind != kArrayItemKindArray && item->kind != kArrayItemKindVar) || (!showUnused && !item->used) ||
            (level == 0 && item->origin.file != file))
            continue;
        const bool isArray = item->kind == kArrayItemKindArray;
        std::string elementText;
        for (int e = 0; e < item->elementCount; ++e) {
            const CArrayElement* element = item->Element(e);
            const std::string valueText = element ? element->valueText : std::string();
            CComplex value;
            // An element that is missing or has no text is evaluated as "0" but shown as NA, so
            // the text in quotes and the number after it differ on purpose.
            char* message = EvalValueText(&value, valueText.empty() ? "0" : valueText.c_str(), this, false, false);
            std::string prefix;
            if (isArray) {
                // Row-major position: the last index varies fastest.
                std::vector<int> indices(item->dimensions.size());
                int rest = e;
                for (size_t d = item->dimensions.size(); d-- > 0;) {
                    // Treating a dimension below 1 as 1 keeps the remainder and division defined.
                    // For dimensions 2 and 3, element 4 gives 4 % 3 = 1 for the last index, then 1
                    // % 2 = 1 for the first, shown as (1,1)=.
                    const int size = std::max(1, item->dimensions[d]);
                    indices[d] = rest % size;
                    rest /= size;
                }
                prefix = "(";
                for (size_t d = 0; d < indices.size(); ++d)
                    prefix += (d ? "," : "") + std::to_string(indices[d]);
                prefix += ")=";
            }
            const std::string shown = valueText.empty() ? "NA" : valueText;
            std::string line = isArray ? "        " : " ";
            char number[128];
            // A returned message means there is no number to show, so its text takes the number's
            // place on the line.
            if (message) {
                StripMessagePrefix(message, nullptr);
                line += prefix + "'" + shown + "' = " + message;
            } else if (value.im != 0.0) {
                // A value with an imaginary part is written as =r=1 i=2, a real one simply as =1.
                std::snprintf(number, sizeof number, "=r=%g i=%g", value.re, value.im);
                line += prefix + "'" + shown + "'" + number;
            } else {
                std::snprintf(number, sizeof number, "=%g", value.re);
                line += prefix + "'" + shown + "'" + number;
            }
            // Reached on all three branches, so the message is released once per element; it is
            // null when the evaluation gave none.
            str_free(&message);
            line += element && element->constant ? " is constant" : " is dynamic";
            // Array elements stand on lines of their own below the head, while the text of a .VAR
            // item continues the head line and must not break it.
            if (isArray)
                line += kLineEnd;
            elementText += line;
        }
        std::string head = kIndent + LowerCopy(DotCommandName(item->kind)) + " '" + item->name;
        // An array's closing quote follows its dimensions, as in 'A(2,3)', whereas a .VAR item
        // closes its name at once and goes on with its value.
        if (isArray) {
            head += "(";
            for (size_t d = 0; d < item->dimensions.size(); ++d)
                head += (d ? "," : "") + std::to_string(item->dimensions[d]);
            head += ")'";
        } else {
            head += "'" + elementText;
        }
        if (hasContent) {
            std::string clause;
            AppendOrigin(clause, level, item->origin, file);
            head += clause;
        }
        head += FindMessageText(item->used ? kMsgInfoUsed : kMsgInfoNotUsed);
        if (item->used)
            files.Add(SourceFileName(file));
        head += kLineEnd;
        out += head;
        if (isArray)
            out += elementText;
    }
}

void CThread::ListModels(std::string& out, int level, CNameArray& files, bool showPage, int file)
{
    // The section may have no model lists, and currentSection may be negative; either way nothing
    // is written.
    if (currentSection < 0 || currentSection >= static_cast<int>(sectionModels.size()))
        return;
    const SectionModelLists& lists = sectionModels[static_cast<size_t>(currentSection)];
    const bool showUnused = circuitDocument && circuitDocument->infoListing.settings.notUsed;
    // The columns line up over every model of the level, shown or not.
    size_t nameWidth = 0;
    size_t typeWidth = 0;
    for (const auto& model : lists.models) {
        if (!model || model->origin.level != level)
            continue;
        size_t length = model->name.size();
        // The 7 covers the blank, AKO:, and the two quotes around the parent's name; the 2 added
        // below covers the quotes of the model's own name. 'N2' AKO:'NP' thus measures 2 + 7 + 2 +
        // 2 = 13. A change to the text built in the second loop needs the same change here.
        if (!model->akoName.empty())
            length += 7 + model->akoName.size();
        nameWidth = std::max(nameWidth, length + 2);
        typeWidth = std::max(typeWidth, std::strlen(ModelTypeKeyword(ListedModelType(lists, *model))) + 2);
    }
    for (const auto& model : lists.models) {
        if (!model || model->origin.level != level || (level == 0 && model->origin.sourceIndex != file))
            continue;
        const int type = ListedModelType(lists, *model);
        std::string nameText = "'" + model->name + "'";
        if (!model->akoName.empty())
            nameText += " AKO:'" + model->akoName + "'";
        const std::string typeText = std::string("'") + ModelTypeKeyword(type) + "'";
        std::string line = std::string(kIndent) + ".model " + Padded(nameText, nameWidth) + " " +
                           Padded(typeText, typeWidth) + " '" + ModelTypeDisplayName(type) + "'";
        const int source = model->origin.sourceIndex;
        // The comparison is with this run's own file, not the file argument, so a library model
        // names its library even while that library is being listed.
        if (source >= 0 && source != originTag)
            line += FormatId(kMsgInfoFoundIn, SourceFileName(source));
        if (source >= 0 && SourceFileProtected(source))
            line += " Protected";
        // A model whose statement has no page (read from a file) gets no page clause.
        if (showPage && model->origin.kind != 3 && model->origin.page >= 0) {
            std::string page;
            FormatPageLocation(page, level, model->origin.section, model->origin.page);
            line += FormatId(kMsgInfoOnPage, page.c_str());
        }
        line += FindMessageText(model->used ? kMsgInfoUsed : kMsgInfoNotUsed);
        // Unlike the symbols and array items, a used model records its own source file, which can
        // differ from the file being listed.
        if (model->used && source >= 0)
            files.Add(SourceFileName(source));
        line += kLineEnd;
        if (showUnused || model->used)
            out += line;
    }
}

void CThread::ListMeasures(std::string& out, int level, CNameArray& files, int file)
{
    // One line per statement: its text, the file it comes from when that is not the one compared
    // with, and its page.
    auto listStatement = [&](const CKeptStatement& statement, int ownFile) {
        const CSourceOrigin& origin = statement.origin;
        std::string line = kIndent + statement.text;
        // ownFile is the run's own file for single statements but the listed file for measure
        // blocks, so the same origin can show a file clause in one list and not in the other.
        if (origin.file >= 0 && origin.file != ownFile)
            line += FormatId(kMsgInfoFoundIn, SourceFileName(origin.file));
        int section = 0;
        int page = -1;
        // Must come before the location is formatted: it turns the origin into a section and page,
        // taking the run section's text page for plain netlist lines.
        StatementPage(*this, origin, &section, &page);
        std::string location;
        FormatPageLocation(location, level, section, page);
        line += FormatId(kMsgInfoOnPage, location.c_str());
        line += kLineEnd;
        out += line;
        files.Add(SourceFileName(origin.file));
    };
    // For a block only its first statement is tested, so the level and file of the opening
    // statement decide for the whole block.
    auto onLevel = [&](const CKeptStatement& statement) {
        return statement.origin.level == level && (level != 0 || statement.origin.file == file);
    };
    // The .MEASURE statements read outside a measure block, whatever their use.
    for (const CKeptStatement& measure : measureStatements)
        if (onLevel(measure))
            listStatement(measure, originTag);
    // The measure blocks: the .BEGIN_MEASURE statement that opens each.
    for (const std::vector<CKeptStatement>& block : measureBlocks)
        if (!block.empty() && onLevel(block.front()))
            listStatement(block.front(), file);
}
