/*
 * Reads, searches and writes component libraries: a tree of groups and a flat list of definitions,
 * each tied to its group by the group's id. ReadComponentFile hands binary libraries to the binary
 * reader, and otherwise cuts the text into sections, builds the tree from the group sections and
 * passes each compdef section to ReadCompDefLines. SaveComponentFile goes the other way, through
 * ComponentLibraryText and CompDefSectionText, and swaps the new file in by ReplaceLibraryFile.
 * The name index is a sorted list of pointers to the definitions, so it has to be dropped or
 * rebuilt when they change. The reader and the writer share one line format, and a change to one
 * needs the matching change in the other.
 */
#include "components/comp_lib_file.h"

#include "components/comp_kind_table.h"
#include "support/status_codes.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The one status for every fault in the text form; the line and the reason travel in
// CCompLibFault.
constexpr int kStatusBadLine = 15009;
// Bounds what a PinCnt line can make the reader allocate.
constexpr int kMaxPins = 10000;
// Written as it stands because the output stream is binary. The reader splits at '\n' and drops
// one '\r' before it, so files with plain '\n' read as well.
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kProgramName = "Ondrix";

// Blanks and tabs go at both ends, a '\r' only at the end. A text of nothing but blanks gives an
// empty one.
std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The text between the first pair of double quotes, or the whole text when it holds none.
std::string Unquoted(const std::string& text)
{
    const size_t open = text.find('"');
    if (open == std::string::npos)
        return text;
    const size_t close = text.find('"', open + 1);
    return text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// A cursor over a comma-separated value.
class CFields {
public:
    // Keeps a reference, so the text must outlive the cursor.
    explicit CFields(const std::string& text) : text_(text) {}
    // Looks past blanks without moving the cursor, so a caller can test for an optional quoted
    // field first.
    bool AtQuote() const
    {
        size_t at = pos_;
        while (at < text_.size() && text_[at] == ' ')
            ++at;
        return at < text_.size() && text_[at] == '"';
    }
    // True after the last field; reading on is harmless and gives empty texts and zeros.
    bool Done() const { return pos_ >= text_.size(); }
    // A quoted text; the cursor moves past it and the comma after it.
    std::string Quoted()
    {
        // Commas inside the quotes belong to the text. Without a closing quote the rest of the
        // value is taken; without an opening one the result is empty, yet the cursor still moves
        // past the next comma.
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
        std::string out;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            const size_t close = text_.find('"', pos_ + 1);
            out = text_.substr(pos_ + 1, close == std::string::npos ? std::string::npos : close - pos_ - 1);
            pos_ = close == std::string::npos ? text_.size() : close + 1;
        }
        SkipComma();
        return out;
    }
    std::string Field()
    {
        // Runs to the next comma and knows nothing of quotes, so quoted fields have to be read
        // with Quoted.
        const size_t comma = text_.find(',', pos_);
        std::string out = Trim(text_.substr(pos_, comma == std::string::npos ? std::string::npos : comma - pos_));
        pos_ = comma == std::string::npos ? text_.size() : comma + 1;
        return out;
    }
    // A whole number; one beyond the range of int is held at its end.
    int Int()
    {
        // Lenient, unlike ParseInt: an empty or missing field gives 0, and "12x" gives 12.
        const long value = std::strtol(Field().c_str(), nullptr, 10);
        return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    }

private:
    void SkipComma()
    {
        while (pos_ < text_.size() && text_[pos_] != ',')
            ++pos_;
        if (pos_ < text_.size())
            ++pos_;
    }
    const std::string& text_;
    size_t pos_ = 0;
};

// Strict: the whole trimmed text must be a number, so "12x" and "" are refused. On failure out
// keeps its value, which leaves a definition's field at its default.
bool ParseInt(const std::string& text, int& out)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(trimmed.c_str(), &end, 10);
    // The range is symmetric: -2147483648 is refused although an int could hold it.
    if (*end || value < -2147483647L || value > 2147483647L)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseReal(const std::string& text, double& out)
{
    const std::string trimmed = Trim(text);
    char* end = nullptr;
    // Written even when the text is refused, so callers must test the result before using the
    // number.
    out = std::strtod(trimmed.c_str(), &end);
    return !trimmed.empty() && !*end;
}

// Missing fields become 0: "10,20" gives 10, 20, 0, 0.
void ParseFour(const std::string& text, int out[4])
{
    CFields fields(text);
    for (int i = 0; i < 4; ++i)
        out[i] = fields.Int();
}

// The tick count of the file system's clock, good only for comparing one stamp with another. 0
// means the time could not be had, and SaveComponentFile then skips its comparison.
int64_t FileStamp(const std::string& path)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    return static_cast<int64_t>(stamp.time_since_epoch().count());
}

// For a file that exists its own permission counts; for one still to be created, that of its
// folder.
bool MayWrite(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return access(path.c_str(), W_OK) == 0;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path, so the current folder is tested.
    return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// The major number sits in the high 16 bits and the minor in the low 16, so 0x90001 gives "9.01".
std::string VersionText(uint32_t version)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u.%02u", version >> 16, version & 0xFFFF);
    return buffer;
}

// The reverse of VersionText, with 0 for a text that is no version. The minor part is read as a
// whole number, not as a fraction: "9.01" and "9.1" both give 0x90001, and "9" gives 0x90000.
uint32_t ParseVersionText(const std::string& text)
{
    const std::string trimmed = Trim(text);
    const size_t point = trimmed.find('.');
    int major = 0;
    int minor = 0;
    if (!ParseInt(trimmed.substr(0, point), major) || major < 0)
        return 0;
    if (point != std::string::npos && !ParseInt(trimmed.substr(point + 1), minor))
        return 0;
    return (static_cast<uint32_t>(major) << 16) | static_cast<uint32_t>(minor & 0xFFFF);
}

// Eight significant digits: 1234567.891 is written as 1234567.9, so a cost or power with more
// digits comes back rounded.
std::string FormatReal(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.8g", value);
    return buffer;
}

// Opens the group with a Name section, writes its own definitions and then its child groups, and
// closes it with an End section. Membership is by id alone, so two groups with the same id would
// both write the same definitions.
void WriteGroup(std::string& out, const CCompLibFile& file, const CCompGroup& group)
{
    out += std::string(kLineEnd) + "[group]" + kLineEnd + "Name=\"" + group.name + "\"" + kLineEnd;
    for (const CCompDef& definition : file.definitions)
        if (definition.groupId == group.id)
            out += std::string(kLineEnd) + "[compdef]" + kLineEnd + CompDefSectionText(definition, false);
    // The children stand between this group's Name and End, which is how the reader knows their
    // parent.
    for (const auto& child : group.children)
        WriteGroup(out, file, *child);
    out += std::string(kLineEnd) + "[group]" + kLineEnd + "End=\"" + group.name + "\"" + kLineEnd;
}

} // namespace

// ---- groups ----

int CCompGroup::Depth() const
{
    // Counts the parents, so the root has depth 0.
    int depth = 0;
    for (const CCompGroup* up = parent; up; up = up->parent)
        ++depth;
    return depth;
}

// Tests this group first and then each subtree in order; when an id is repeated, the first one on
// that walk wins.
CCompGroup* CCompGroup::FindById(int wanted)
{
    if (id == wanted)
        return this;
    for (const auto& child : children)
        if (CCompGroup* hit = child->FindById(wanted))
            return hit;
    return nullptr;
}

// Searches below this group and never returns the group itself. A child's whole subtree is
// searched before the next sibling, so a deeply nested match can come before a shallower one.
CCompGroup* CCompGroup::FindByName(const std::string& wanted)
{
    for (const auto& child : children) {
        if (strcasecmp(child->name.c_str(), wanted.c_str()) == 0)
            return child.get();
        if (CCompGroup* hit = child->FindByName(wanted))
            return hit;
    }
    return nullptr;
}

CCompGroup* CCompGroup::AddChild(const std::string& childName, int childId)
{
    // A parent already at the depth limit takes no children, so callers have to handle null.
    // Neither the name nor the id is checked for duplicates here.
    if (Depth() >= kMaxGroupDepth)
        return nullptr;
    auto child = std::make_unique<CCompGroup>();
    child->name = childName;
    child->id = childId;
    // Depth and the reader's way back at an End line both follow this pointer. The parent owns the
    // child, so the returned pointer lives only as long as the child stays in the tree.
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

int CCompGroup::HighestId() const
{
    // Starts from the group's own id: a root with id -1 and no children gives -1.
    int highest = id;
    for (const auto& child : children)
        highest = std::max(highest, child->HighestId());
    return highest;
}

// The path holds one group name per line, outermost first; names match in any case and missing
// groups are created. "A\nB" finds or adds A below this group and then B below A. An empty path
// gives this group.
CCompGroup* CCompGroup::FindOrAddPath(const std::string& path)
{
    CCompGroup* group = this;
    std::stringstream names(path);
    for (std::string name; std::getline(names, name, '\n');) {
        CCompGroup* next = nullptr;
        for (const auto& child : group->children)
            if (strcasecmp(child->name.c_str(), name.c_str()) == 0)
                next = child.get();
        if (!next) {
            // The new id must be unused in the whole tree, not only below this group, so the
            // search for the highest one starts at the top.
            CCompGroup* top = group;
            while (top->parent)
                top = top->parent;
            // In a tree that holds only a root with id -1 the first group gets 0.
            next = group->AddChild(name, std::max(0, top->HighestId() + 1));
            // The path is deeper than the tree allows. Groups added for its earlier names stay in
            // the tree.
            if (!next)
                return nullptr;
        }
        group = next;
    }
    return group;
}

// ---- the file ----

CCompLibFile::CCompLibFile()
{
    root.name = "Component";
    // -1 marks a first character that no indexed name begins with.
    std::fill(std::begin(firstChar), std::end(firstChar), -1);
}

void CCompLibFile::Clear()
{
    // The path, the write permission, the time stamp and the version stay as they are;
    // ReadComponentFile sets them itself.
    definitions.clear();
    root.children.clear();
    root.name = "Component";
    root.id = -1;
    // The index points at the definitions just removed.
    DropIndex();
}

CCompDef& CCompLibFile::AppendDefinition()
{
    // The index is not updated: FindCompDef meets the new definition only in its walk over the
    // list, until RebuildIndex runs.
    definitions.emplace_back();
    return definitions.back();
}

void CCompLibFile::DropIndex()
{
    nameIndex.clear();
    indexed = false;
    std::fill(std::begin(firstChar), std::end(firstChar), -1);
}

// One ordering serves the sorting of the index, every search in it and the lists in name order.
bool CompNameBefore(const std::string& a, const char* b)
{
    // strcasecmp ignores case, so names that differ only in case count as equal and stand side by
    // side in the index.
    return strcasecmp(a.c_str(), b) < 0;
}

// Has to run again after definitions are added, removed or renamed, because it stores pointers to
// them in the order of their present names.
void CCompLibFile::RebuildIndex()
{
    DropIndex();
    nameIndex.reserve(definitions.size());
    for (const CCompDef& definition : definitions)
        nameIndex.push_back(&definition);
    // Stable, so definitions with equal names keep their file order and a search meets the earlier
    // one first.
    std::stable_sort(nameIndex.begin(), nameIndex.end(),
                     [](const CCompDef* a, const CCompDef* b) { return CompNameBefore(a->name, b->name.c_str()); });
    // Records where each first character's run begins. Upper case is used here and in FindCompDef,
    // so "npn" and "NPN" share a slot; an empty name falls into slot 0.
    for (size_t i = 0; i < nameIndex.size(); ++i) {
        const unsigned char first = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(nameIndex[i]->name[0])));
        if (firstChar[first] < 0)
            firstChar[first] = static_cast<int>(i);
    }
    indexed = true;
}

// Tries the index first, then walks the list unless indexOnly is set. A null or empty name finds
// nothing, and so does indexOnly without an index. The definition passed as except is skipped, and
// with skipShort those of the Short kind too.
const CCompDef* CCompLibFile::FindCompDef(const char* name, const CCompDef* except, bool skipShort,
                                          bool indexOnly) const
{
    if (!name || !*name)
        return nullptr;
    auto acceptable = [&](const CCompDef* definition) {
        return definition != except && !(skipShort && definition->compKind == kKindRowShort);
    };
    if (indexed) {
        // The cast to unsigned char keeps bytes above 127 from becoming negative subscripts.
        const int start = firstChar[static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])))];
        if (start >= 0) {
            // The search can begin at the run of the first character, since names that sort before
            // it cannot match.
            auto hit = std::lower_bound(nameIndex.begin() + start, nameIndex.end(), name,
                                        [](const CCompDef* entry, const char* wanted) { return CompNameBefore(entry->name, wanted); });
            // Several definitions may carry the same name; the whole run of equals is tried,
            // because the first may be the excluded one or a Short.
            for (; hit != nameIndex.end() && strcasecmp((*hit)->name.c_str(), name) == 0; ++hit)
                if (acceptable(*hit))
                    return *hit;
        }
        if (indexOnly)
            return nullptr;
    } else if (indexOnly) {
        return nullptr;
    }
    // Reached without an index or when the index had no acceptable entry. The exact spelling is
    // preferred, and only then does any case do.
    for (const CCompDef& definition : definitions)
        if (definition.name == name && acceptable(&definition))
            return &definition;
    for (const CCompDef& definition : definitions)
        if (strcasecmp(definition.name.c_str(), name) == 0 && acceptable(&definition))
            return &definition;
    return nullptr;
}

// ---- definitions as text ----

std::string CompDefSectionText(const CCompDef& definition, bool usedAliasesOnly)
{
    // The order of the lines matters to ReadCompDefLines: Definition has to come before the Pin
    // lines, whose fields depend on the kind, and PinCnt before them too, because it makes the
    // pins they fill. Fields that are zero or empty are mostly left out and read back as their
    // defaults.
    std::string out;
    auto line = [&out](const std::string& text) { out += text + kLineEnd; };
    line("Name=" + definition.name);
    line(std::string("Definition=") + CompKindInfo(definition.compKind).name);
    // A definition that names no shape is written so: the missing shape's name would read back as a
    // shape of its own.
    line("Shape=" + (definition.shapeName.empty() ? std::string() : definition.GetShapeName()));
    for (const CCompDef::ShapeAlias& alias : definition.aliases)
        if (!usedAliasesOnly || alias.used)
            line("ShapeAlias=\"" + alias.group + "\",\"" + alias.shape + "\"");
    line("Mask=" + std::to_string(definition.mask));
    if (definition.used)
        line("Used=" + std::to_string(definition.used));
    if (definition.data1)
        line("Data1=" + std::to_string(definition.data1));
    if (definition.data2)
        line("Data2=" + std::to_string(definition.data2));
    if (!definition.memo.empty())
        line("memo=" + definition.memo);
    if (!definition.link.empty())
        line("Link=" + definition.link);
    line("Label Offset=" + std::to_string(definition.labelOffset[0]) + "," + std::to_string(definition.labelOffset[1]) +
         "," + std::to_string(definition.labelOffset[2]) + "," + std::to_string(definition.labelOffset[3]));
    // Counts the pins really held, not the pinCount field, so it agrees with the Pin lines that
    // follow.
    line("PinCnt=" + std::to_string(definition.pins.size()));
    const bool ownNames = CompKindInfo(definition.compKind).pinClass == kPinClassOwnNames;
    const bool alternates = definition.compKind == kKindRowMacro || definition.compKind == kKindRowSubckt;
    for (size_t i = 0; i < definition.pins.size(); ++i) {
        const CCompDef::Pin& pin = definition.pins[i];
        std::string value = "\"" + definition.DefaultPinName(static_cast<int>(i)) + "\"";
        // Only kinds with their own pin names carry a class letter. A Macro pin with default name
        // IN, alternate name VCC and class a at 2,3 is written as "IN","VCC",A,2,3; without the
        // alternate name it is "IN",a,2,3.
        if (ownNames) {
            const bool flagged = alternates && !pin.hiddenNode.empty();
            if (flagged)
                value += ",\"" + pin.hiddenNode + "\"";
            char letter = pin.classLetter ? pin.classLetter : 'a';
            if (flagged)
                letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            value += std::string(",") + letter;
        }
        value += "," + std::to_string(pin.x) + "," + std::to_string(pin.y);
        // The second position is left out when both its numbers are 0, and the reader then leaves
        // it at 0.
        if (pin.x2 || pin.y2)
            value += "," + std::to_string(pin.x2) + "," + std::to_string(pin.y2);
        line("Pin=" + value);
    }
    if (definition.UsesAutoMacroShape())
        line("AutoRect=" + std::to_string(definition.autoRect[0]) + "," + std::to_string(definition.autoRect[1]) + "," +
             std::to_string(definition.autoRect[2]) + "," + std::to_string(definition.autoRect[3]));
    if (definition.cost != 0.0)
        line("Cost=" + FormatReal(definition.cost));
    if (definition.power != 0.0)
        line("Power=" + FormatReal(definition.power));
    return out;
}

// Fills one definition from the lines of its section and stops at the first fault. Fault lines
// count from 1 within the section; ReadComponentFile turns them into lines of the file. Unknown
// keys are passed over, and a repeated key overwrites the earlier value, except for ShapeAlias,
// which adds one more.
int ReadCompDefLines(CCompDef& definition, const std::vector<std::string>& lines, CCompLibFault* fault)
{
    auto fail = [&](size_t index, const std::string& reason) {
        if (fault) {
            fault->line = static_cast<int>(index) + 1;
            fault->reason = reason;
        }
        return kStatusBadLine;
    };
    // Counts the Pin lines since the last PinCnt and so gives each line its pin.
    size_t pinsRead = 0;
    bool named = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& raw = lines[i];
        if (Trim(raw).empty() || Trim(raw)[0] == ';')
            continue;
        // The first '=' splits the line, so a name or memo may contain more of them.
        const size_t equal = raw.find('=');
        if (equal == std::string::npos)
            return fail(i, "the line '" + Trim(raw) + "' has no '=' between a key and its value");
        const std::string key = Upper(Trim(raw.substr(0, equal)));
        const std::string value = Trim(raw.substr(equal + 1));
        auto number = [&](int& out) { return ParseInt(value, out) ? kStatusOk : fail(i, key + " '" + value + "' is not a whole number"); };
        int status = kStatusOk;
        if (key == "NAME") {
            definition.name = value;
            // An empty Name counts as none, and the section is refused at the end.
            named = !value.empty();
        } else if (key == "MEMO") {
            definition.memo = value;
        } else if (key == "LINK") {
            definition.link = value;
        } else if (key == "DEFINITION") {
            const int kind = FindCompKindByName(value.c_str());
            if (kind < 0)
                return fail(i, "'" + value + "' is no component kind");
            definition.compKind = kind;
        } else if (key == "SHAPE") {
            definition.shapeName = value;
        } else if (key == "SHAPEALIAS") {
            CFields fields(value);
            CCompDef::ShapeAlias alias;
            alias.group = Trim(fields.Quoted());
            alias.shape = Trim(fields.Quoted());
            if (alias.group.empty() || alias.shape.empty())
                return fail(i, "a shape alias names no group or no shape");
            definition.aliases.push_back(alias);
        } else if (key == "MASK") {
            status = number(definition.mask);
        } else if (key == "USED") {
            status = number(definition.used);
        } else if (key == "DATA1") {
            status = number(definition.data1);
        } else if (key == "DATA2") {
            status = number(definition.data2);
        } else if (key == "LABEL OFFSET") {
            ParseFour(value, definition.labelOffset);
        } else if (key == "AUTORECT") {
            ParseFour(value, definition.autoRect);
        } else if (key == "COST" || key == "POWER") {
            double real = 0.0;
            if (!ParseReal(value, real))
                return fail(i, key + " '" + value + "' is not a number");
            (key == "COST" ? definition.cost : definition.power) = real;
        } else if (key == "PINCNT") {
            int count = 0;
            if (!ParseInt(value, count) || count < 0 || count > kMaxPins)
                return fail(i, "PinCnt '" + value + "' is not a pin count from 0 to " + std::to_string(kMaxPins));
            // Starts the pins afresh, so a second PinCnt drops what earlier Pin lines filled.
            definition.pins.assign(static_cast<size_t>(count), CCompDef::Pin{});
            pinsRead = 0;
        } else if (key == "PIN") {
            // Pin lines beyond the count are ignored, not refused; that includes every one that
            // stands before PinCnt.
            if (pinsRead >= definition.pins.size()) {
                ++pinsRead;
                continue;
            }
            const int index = static_cast<int>(pinsRead++);
            CFields fields(value);
            // Read for every kind so that the cursor passes it, but stored only for kinds with
            // their own pin names.
            const std::string pinName = fields.AtQuote() ? fields.Quoted() : std::string();
            if (CompKindInfo(definition.compKind).pinClass == kPinClassOwnNames) {
                std::string altName;
                // A second quoted text is the alternate name, and only for these two kinds. Its
                // absence is seen from the missing quote, and the next field is then the class
                // letter.
                if ((definition.compKind == kKindRowMacro || definition.compKind == kKindRowSubckt) && fields.AtQuote())
                    altName = fields.Quoted();
                const std::string letter = fields.Field();
                definition.SetPin(index, letter.empty() ? 0 : letter[0], pinName, altName);
            }
            CCompDef::Pin& pin = definition.pins[static_cast<size_t>(index)];
            pin.x = fields.Int();
            pin.y = fields.Int();
            // Something is left only when the line has a second position.
            if (!fields.Done()) {
                pin.x2 = fields.Int();
                pin.y2 = fields.Int();
            }
            // Pins lie on a shape, in grid units a 16-bit number holds (the binary form's field).
            for (int coordinate : {pin.x, pin.y, pin.x2, pin.y2})
                if (coordinate < INT16_MIN || coordinate > INT16_MAX)
                    return fail(i, "the pin position " + std::to_string(coordinate) + " lies outside -32768 to 32767");
        }
        if (status != kStatusOk)
            return status;
    }
    if (!named) {
        // The fault lies with the section as a whole: line 0 names its header.
        if (fault) {
            fault->line = 0;
            fault->reason = "the definition has no Name";
        }
        return kStatusBadLine;
    }
    // A pin of a kind with its own pin names that no Pin line gave a class (fewer lines than the
    // count, or the kind named after them) takes the class such a kind gives a pin without one, the
    // class its written line reads back as.
    if (CompKindInfo(definition.compKind).pinClass == kPinClassOwnNames)
        for (size_t p = 0; p < definition.pins.size(); ++p)
            if (!definition.pins[p].classLetter)
                definition.SetPin(static_cast<int>(p), 0, definition.pins[p].name, definition.pins[p].hiddenNode);
    definition.NamePinsByKind();
    definition.pinCount = static_cast<int>(definition.pins.size());
    // Without a Data1 of its own an N_PORT gets 2, as in the binary reader.
    if (definition.compKind == kKindRowNPort && definition.data1 == 0)
        definition.data1 = 2;
    return kStatusOk;
}

// ---- the library text ----

int ReadComponentFile(CCompLibFile& file, const std::string& fromPath, CCompLibFault* fault)
{
    // Until the file has been opened nothing in the library object changes; after that its old
    // content is gone even when reading fails, and what was read before a fault stays in it.
    std::ifstream in(fromPath, std::ios::binary);
    if (!in)
        return std::filesystem::exists(fromPath) ? kStatusAccessDenied : kStatusFileNotFound;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    file.Clear();
    file.path = fromPath;
    file.writable = MayWrite(fromPath);
    file.modTime = FileStamp(fromPath);
    const std::string extension = Upper(std::filesystem::path(fromPath).extension().string());
    // Decided by the extension alone, in any case, before the content is looked at.
    if (extension == ".OX5")
        return kMsgBinaryCompLibrary;
    if (IsBinaryComponentLibrary(text))
        return ReadComponentBinaryBytes(file, text, fault);

    // The lines, each without its line end.
    std::vector<std::string> lines;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string one = text.substr(begin, end - begin);
        if (!one.empty() && one.back() == '\r')
            one.pop_back();
        lines.push_back(std::move(one));
        begin = end + 1;
    }

    auto fail = [&](const std::string& section, size_t lineIndex, const std::string& reason) {
        if (fault) {
            fault->section = section;
            fault->line = static_cast<int>(lineIndex) + 1;
            fault->reason = reason;
        }
        return kStatusBadLine;
    };

    bool mainSeen = false;
    bool fileTypeCmp = false;
    uint32_t version = 0;
    int nextGroupId = 1;
    // The group that new groups and definitions go into. It moves down at a Name line and up at an
    // End line, and becomes null once the root itself is ended; group and compdef content after
    // that is ignored.
    CCompGroup* current = &file.root;
    size_t i = 0;
    while (i < lines.size()) {
        const std::string header = Trim(lines[i]);
        if (header.empty() || header[0] == ';') {
            ++i;
            continue;
        }
        if (header.front() != '[' || header.back() != ']')
            return fail(mainSeen ? "Main" : "", i, "the line '" + header + "' stands outside any section");
        const std::string name = header.substr(1, header.size() - 2);
        const size_t headerLine = i++;
        std::vector<std::string> body;
        const size_t firstBodyLine = i;
        // The body runs to the next line that is a bracketed header. Values in brackets do not end
        // it, because their lines begin with a key.
        while (i < lines.size() && !(Trim(lines[i]).size() > 1 && Trim(lines[i]).front() == '[' && Trim(lines[i]).back() == ']'))
            body.push_back(lines[i++]);
        while (!body.empty() && Trim(body.back()).empty())
            body.pop_back();
        if (strcasecmp(name.c_str(), "Main") == 0) {
            mainSeen = true;
            for (size_t k = 0; k < body.size(); ++k) {
                const std::string line = Trim(body[k]);
                if (line.empty() || line[0] == ';')
                    continue;
                const size_t equal = line.find('=');
                if (equal == std::string::npos)
                    return fail(name, firstBodyLine + k, "the line '" + line + "' has no '=' between a key and its value");
                const std::string key = Upper(Trim(line.substr(0, equal)));
                const std::string value = Trim(line.substr(equal + 1));
                if (key == "FILETYPE")
                    fileTypeCmp = strcasecmp(value.c_str(), "CMP") == 0;
                else if (key == "VERSION")
                    version = ParseVersionText(value);
            }
            // The file type is judged before the version, so a file of another type is reported as
            // not recognized whatever version it has.
            if (!fileTypeCmp)
                return kStatusNotRecognized;
            if (version != kCompLibVersion)
                return kMsgCantReadVersion;
        } else if (!mainSeen) {
            // Main has to be the first section, since it tells what the rest is.
            return kStatusNotRecognized;
        } else if (strcasecmp(name.c_str(), "group") == 0) {
            for (size_t k = 0; k < body.size(); ++k) {
                const std::string line = Trim(body[k]);
                if (line.empty() || line[0] == ';')
                    continue;
                const size_t equal = line.find('=');
                if (equal == std::string::npos)
                    return fail(name, firstBodyLine + k, "the line '" + line + "' has no '=' between a key and its value");
                const std::string key = Upper(Trim(line.substr(0, equal)));
                if (!current)
                    continue;
                if (key == "NAME") {
                    // The text form holds no group ids, so groups are numbered from 1 in the order
                    // they are met.
                    CCompGroup* child = current->AddChild(Unquoted(Trim(line.substr(equal + 1))), nextGroupId++);
                    if (!child)
                        return fail(name, firstBodyLine + k, "groups are nested more than 12 levels deep");
                    current = child;
                } else if (key == "END") {
                    // The name on the End line is not compared; it closes whichever group is open.
                    current = current->parent;
                }
            }
        } else if (strcasecmp(name.c_str(), "compdef") == 0) {
            if (!current)
                continue;
            CCompDef& definition = file.AppendDefinition();
            CCompLibFault inner;
            const int status = ReadCompDefLines(definition, body, &inner);
            if (status != kStatusOk)
                return fail(name, inner.line == 0 ? headerLine : firstBodyLine + static_cast<size_t>(inner.line) - 1,
                            inner.reason);
            definition.groupId = current->id;
        }
    }
    if (!mainSeen)
        return kStatusNotRecognized;
    file.version = version;
    return kStatusOk;
}

// Child groups come first and the root's own definitions last, outside any group section. The
// Count line is not used when the text is read back: the compdef sections themselves are counted.
std::string ComponentLibraryText(const CCompLibFile& file)
{
    std::string out = std::string("[Main]") + kLineEnd + "FileType=CMP" + kLineEnd + "Version=" + VersionText(kCompLibVersion) +
                      kLineEnd + "Program=" + kProgramName + kLineEnd + "Count=" + std::to_string(file.definitions.size()) +
                      kLineEnd;
    for (const auto& child : file.root.children)
        WriteGroup(out, file, *child);
    // The root's definitions; a definition whose group the tree does not hold is kept with them.
    CCompGroup& root = const_cast<CCompGroup&>(file.root);
    for (const CCompDef& definition : file.definitions)
        if (definition.groupId == -1 || !root.FindById(definition.groupId))
            out += std::string(kLineEnd) + "[compdef]" + kLineEnd + CompDefSectionText(definition, false);
    return out;
}

// Writes the text into a new file beside the library, keeps the file written before as the
// backup, then puts the new file in its place: the library is never left half written. 0, or the
// failure's status.
int ReplaceLibraryFile(const std::string& path, const std::string& text, const std::string& backup)
{
    std::string temporary;
    // Takes the first free number, so a file left from an earlier save is not overwritten.
    for (int n = 1;; ++n) {
        temporary = path + ".new" + std::to_string(n);
        std::error_code error;
        if (!std::filesystem::exists(temporary, error))
            break;
    }
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return kStatusCLibraryBase + (errno ? errno : 5);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Brings write errors such as a full disk to light while the old library is still
        // untouched.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return kStatusWriteFailed;
        }
    }
    std::error_code error;
    // A first save has nothing to back up. If the backup fails, the new file is removed and the
    // library stays as it was.
    if (std::filesystem::exists(path, error)) {
        std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::remove(temporary.c_str());
            return kStatusCLibraryBase + error.value();
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return kStatusCLibraryBase + error.value();
    }
    return 0;
}

// Refuses a library that may not be written or that has changed on disk since it was read or last
// saved, so another program's changes are not overwritten. The comparison is skipped when either
// stamp is 0, for instance when the file no longer exists.
int SaveComponentFile(CCompLibFile& file)
{
    if (!file.writable || !MayWrite(file.path))
        return kMsgLibraryReadOnly;
    const int64_t onDisk = FileStamp(file.path);
    if (file.modTime != 0 && onDisk != 0 && onDisk != file.modTime)
        return kMsgLibraryChangedOnDisk;
    const std::string text = ComponentLibraryText(file);
    if (const int status = ReplaceLibraryFile(file.path, text, file.path + ".bak"); status != 0)
        return status;
    // Without the new stamp the next save would take this one for a change from outside.
    file.modTime = FileStamp(file.path);
    return kStatusOk;
}
