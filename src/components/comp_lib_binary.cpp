// The binary form of component libraries, read for the versions 15, 7.00, 8.00, 8.01 and 9.00 that
// older releases wrote. Little-endian numbers; a text is a signed 16-bit length and its bytes.
//
//   header     "CMP\0", version (4), "Ondrix" zero-padded to 12 bytes, 4 zero bytes
//   groups     from the root: name, id (2), child count (2), the children, recursively
//   count      4 bytes, of which the low 16 are a signed count
//   per definition:
//     flags (2, 9.00 on; before: memo, cost, power, DATA1, DATA2), shape name, kind row (2), mask (2),
//     group id (2), DATA1 (2), DATA2 (2), memo, link, aliases (count (4), then group and shape
//     each), label offset (4 x 2), pin count (2), name, x,y per pin, x2,y2 per pin, the pin texts of
//     kinds with their own pin names (length (2): class letter, name, [zero, alternate name]), the
//     automatic rectangle (4 x 4, automatic macro shape only), power (8, 7.00 on), cost (8, 7.00 on)
#include "components/comp_kind_table.h"
#include "components/comp_lib_file.h"
#include "support/file_header.h"
#include "support/status_codes.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace {

constexpr uint32_t kVersion15 = 15;
constexpr uint32_t kVersion7 = 0x70000;
constexpr uint32_t kVersion8 = 0x80000;
constexpr uint32_t kVersion801 = 0x80001;
constexpr uint32_t kVersion9 = 0x90000;
constexpr int kHeaderSize = 24;
constexpr int kOlderFlags = 0x3D;   // memo, cost, power, DATA1, DATA2

enum : int {
    kFlagMemo = 0x01,
    kFlagLink = 0x02,
    kFlagCost = 0x04,
    kFlagPower = 0x08,
    kFlagData1 = 0x10,
    kFlagData2 = 0x20,
    kFlagAliases = 0x40,
};

// A cursor over the bytes. The first fault stays: later reads give 0 and empty texts.
class CByteReader {
public:
    explicit CByteReader(const std::string& bytes) : bytes_(bytes) {}

    bool Failed() const { return status_ != kStatusOk; }
    int Status() const { return status_; }
    size_t Position() const { return pos_; }
    const std::string& Reason() const { return reason_; }

    void Skip(size_t n)
    {
        if (Take(n))
            pos_ += n;
    }
    int Short()
    {
        if (!Take(2))
            return 0;
        const auto value = static_cast<int16_t>(Byte(0) | Byte(1) << 8);
        pos_ += 2;
        return value;
    }
    int32_t Int()
    {
        if (!Take(4))
            return 0;
        const uint32_t value = Byte(0) | Byte(1) << 8 | Byte(2) << 16 | static_cast<uint32_t>(Byte(3)) << 24;
        pos_ += 4;
        return static_cast<int32_t>(value);
    }
    double Real()
    {
        double value = 0.0;
        if (!Take(sizeof value))
            return 0.0;
        uint64_t raw = 0;
        for (int i = 7; i >= 0; --i)
            raw = raw << 8 | Byte(static_cast<size_t>(i));
        std::memcpy(&value, &raw, sizeof value);
        pos_ += sizeof value;
        return value;
    }
    std::string Text()
    {
        const size_t at = pos_;
        const int length = Short();
        if (Failed())
            return {};
        if (length < 0) {
            Fail(kStatusBadStringLength, at, "a text has the negative length " + std::to_string(length));
            return {};
        }
        if (!Take(static_cast<size_t>(length)))
            return {};
        std::string text = bytes_.substr(pos_, static_cast<size_t>(length));
        pos_ += static_cast<size_t>(length);
        return text;
    }
    void Fail(int status, size_t at, const std::string& reason)
    {
        if (Failed())
            return;
        status_ = status;
        failedAt_ = at;
        reason_ = reason;
    }
    size_t FailedAt() const { return failedAt_; }

private:
    uint32_t Byte(size_t i) const { return static_cast<unsigned char>(bytes_[pos_ + i]); }
    bool Take(size_t n)
    {
        if (Failed())
            return false;
        if (bytes_.size() - pos_ < n) {
            Fail(kStatusEndOfInput, pos_, "the file ends in the middle of a record");
            return false;
        }
        return true;
    }

    const std::string& bytes_;
    size_t pos_ = 0;
    int status_ = kStatusOk;
    size_t failedAt_ = 0;
    std::string reason_;
};

// A text field as the text form holds it: one line (line breaks and zero bytes become blanks),
// without blanks at its ends; a quoted field without double quotes. So a library read from the
// binary form is saved as a text that reads back the same.
std::string OneLine(std::string text, bool quoted = false)
{
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    if (quoted)
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

bool KnownVersion(uint32_t version)
{
    return version == kVersion15 || version == kVersion7 || version == kVersion8 || version == kVersion801 ||
           version == kVersion9;
}

// The group and its children as the file holds them; groups nested deeper than a tree may hold
// make the file unreadable (the writer could not have made them).
void ReadGroup(CByteReader& in, CCompGroup& group, int depth)
{
    group.name = OneLine(in.Text(), true);
    group.id = in.Short();
    const size_t countAt = in.Position();
    const int children = in.Short();
    if (in.Failed())
        return;
    if (children < 0) {
        in.Fail(kStatusBadFormat, countAt, "a group has the negative child count " + std::to_string(children));
        return;
    }
    if (children > 0 && depth >= kMaxGroupDepth) {
        in.Fail(kStatusBadFormat, countAt, "groups are nested more than 12 levels deep");
        return;
    }
    for (int i = 0; i < children && !in.Failed(); ++i) {
        CCompGroup* child = group.AddChild(std::string(), -1);
        ReadGroup(in, *child, depth + 1);
    }
}

// One definition in the order of the file's version; false when the bytes ran out or were damaged.
bool ReadDefinition(CByteReader& in, CCompDef& definition, uint32_t version)
{
    const int flags = version >= kVersion9 ? static_cast<uint16_t>(in.Short()) : kOlderFlags;
    definition.shapeName = OneLine(in.Text());
    if (version == kVersion8)
        definition.shapeName = FixVersion8SwitchName(definition.shapeName);
    definition.compKind = in.Short();
    definition.mask = static_cast<uint16_t>(in.Short());
    definition.groupId = in.Short();
    if (flags & kFlagData1)
        definition.data1 = in.Short();
    if (flags & kFlagData2)
        definition.data2 = in.Short();
    if (flags & kFlagMemo)
        definition.memo = OneLine(in.Text());
    if (flags & kFlagLink)
        definition.link = OneLine(in.Text());
    if (flags & kFlagAliases) {
        const size_t countAt = in.Position();
        const int32_t aliases = in.Int();
        if (!in.Failed() && aliases < 0)
            in.Fail(kStatusBadFormat, countAt, "a definition has the negative alias count " + std::to_string(aliases));
        for (int32_t i = 0; i < aliases && !in.Failed(); ++i) {
            CCompDef::ShapeAlias alias;
            alias.group = OneLine(in.Text(), true);
            alias.shape = OneLine(in.Text(), true);
            // An alias must name a shape of its own: file names ("x.shp") and the automatic macro
            // shape are dropped.
            if (alias.shape.find('.') == std::string::npos && strcasecmp(alias.shape.c_str(), kAutoMacroShape) != 0 &&
                !alias.group.empty() && !alias.shape.empty())
                definition.aliases.push_back(alias);
        }
    }
    for (int& offset : definition.labelOffset)
        offset = in.Short();
    const size_t countAt = in.Position();
    const int pinCount = in.Short();
    definition.name = OneLine(in.Text());
    if (version == kVersion8)
        definition.name = FixVersion8SwitchName(definition.name);
    if (in.Failed())
        return false;
    if (pinCount < 0) {
        in.Fail(kStatusBadFormat, countAt, "the definition '" + definition.name + "' has the negative pin count " +
                                               std::to_string(pinCount));
        return false;
    }
    definition.pins.assign(static_cast<size_t>(pinCount), CCompDef::Pin{});
    for (CCompDef::Pin& pin : definition.pins) {
        pin.x = in.Short();
        pin.y = in.Short();
    }
    for (CCompDef::Pin& pin : definition.pins) {
        pin.x2 = in.Short();
        pin.y2 = in.Short();
    }
    const bool known = IsCompKindRow(definition.compKind);
    if (known && CompKindInfo(definition.compKind).pinClass == kPinClassOwnNames)
        for (int i = 0; i < pinCount && !in.Failed(); ++i) {
            const std::string text = in.Text();
            const size_t zero = text.find('\0');
            const std::string pinName = text.size() > 1 ? text.substr(1, zero == std::string::npos ? std::string::npos : zero - 1) : "";
            const std::string altName = zero == std::string::npos ? std::string() : text.substr(zero + 1);
            definition.SetPin(i, text.empty() ? 0 : text[0], OneLine(pinName, true), OneLine(altName, true));
        }
    if (strcasecmp(definition.shapeName.c_str(), kAutoMacroShape) == 0) {
        definition.shapeName = kAutoMacroShape;
        for (int& side : definition.autoRect)
            side = in.Int();
    }
    if (version >= kVersion7) {
        if (flags & kFlagPower)
            definition.power = in.Real();
        if (flags & kFlagCost)
            definition.cost = in.Real();
    }
    return !in.Failed();
}

// Every group below the root gets an id of its own: a repeated id (or the root's) goes to a new
// number, so that a definition belongs to the first group of its id and is written once.
void MakeGroupIdsUnique(CCompGroup& root)
{
    std::set<int> seen{root.id};
    int next = root.HighestId() + 1;
    std::function<void(CCompGroup&)> walk = [&](CCompGroup& group) {
        for (const auto& child : group.children) {
            if (!seen.insert(child->id).second)
                child->id = next++;
            walk(*child);
        }
    };
    walk(root);
}

} // namespace

std::string FixVersion8SwitchName(const std::string& name)
{
    if (strcasecmp(name.c_str(), "Animated DPST Switch") == 0)
        return "Animated SPDT Switch";
    if (strcasecmp(name.c_str(), "Animated DPDT Switch") == 0)
        return "Animated DPST Switch";
    return name;
}

bool IsBinaryComponentLibrary(const std::string& bytes)
{
    if (bytes.size() < kHeaderSize || bytes.compare(0, 4, std::string("CMP\0", 4)) != 0)
        return false;
    const std::string product(kProgramName);
    return bytes.compare(8, product.size(), product) == 0 &&
           bytes.find_first_not_of('\0', 8 + product.size()) >= 20;
}

int ReadComponentBinaryBytes(CCompLibFile& file, const std::string& bytes, CCompLibFault* fault)
{
    CByteReader in(bytes);
    in.Skip(4);
    const auto version = static_cast<uint32_t>(in.Int());
    if (!KnownVersion(version))
        return kMsgCantReadVersion;
    in.Skip(kHeaderSize - 8);
    file.version = version;
    ReadGroup(in, file.root, 0);
    file.root.id = -1;
    MakeGroupIdsUnique(file.root);
    const int count = static_cast<int16_t>(in.Int() & 0xFFFF);
    for (int i = 0; i < count && !in.Failed(); ++i) {
        CCompDef& definition = file.AppendDefinition();
        if (!ReadDefinition(in, definition, version)) {
            file.definitions.pop_back();
            break;
        }
        if (!IsCompKindRow(definition.compKind) || definition.name.empty()) {
            // A kind this program does not know, or no name to find it by: the definition is left
            // out, the rest is read.
            file.definitions.pop_back();
            continue;
        }
        definition.NamePinsByKind();
        definition.pinCount = static_cast<int>(definition.pins.size());
        if (definition.compKind == kKindRowNPort && definition.data1 == 0)
            definition.data1 = 2;
    }
    if (in.Failed()) {
        if (fault) {
            fault->offset = static_cast<long>(in.FailedAt());
            fault->line = static_cast<int>(file.definitions.size()) + 1;
            fault->reason = in.Reason();
        }
        return in.Status();
    }
    return kStatusOk;
}
