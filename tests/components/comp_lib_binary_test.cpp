// Binary component libraries of versions 15 to 9.00, written byte by byte from their layout: the
// fields each version holds, the group tree, pin texts with alternate names, the renamed switches of
// 8.00, and the faults of a file cut short or damaged.
#include "../common/binary_bytes.h"
#include "../common/temp_dir.h"
#include "components/comp_kind_table.h"
#include "components/comp_lib_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

constexpr uint32_t kV15 = 15;
constexpr uint32_t kV7 = 0x70000;
constexpr uint32_t kV8 = 0x80000;
constexpr uint32_t kV9 = 0x90000;

using testdoubles::CBytes;

// A root group without children, and the definition count.
CBytes& FlatRoot(CBytes& bytes, int count)
{
    bytes.Text("Component").Short(-1).Short(0);
    return bytes.Int(count);
}

CBytes& Header(CBytes& bytes, uint32_t version)
{
    return bytes.Header("CMP", version);
}

// A two-pin resistor of version 9.00 with the flags given, no aliases, pins at 0,0 and 6,0.
CBytes& Resistor9(CBytes& bytes, const std::string& name, int flags = 0)
{
    bytes.Short(flags).Text("Resistor").Short(2).Short(6144).Short(-1);
    bytes.Short(0).Short(0).Short(0).Short(0);   // label offset
    bytes.Short(2).Text(name);
    bytes.Short(0).Short(0).Short(6).Short(0);   // positions
    bytes.Short(0).Short(0).Short(0).Short(0);   // ends
    return bytes;
}

class BinaryLibrary : public ::testing::Test {
protected:
    int Read(const std::string& bytes, const char* name = "lib.cmp")
    {
        WriteBytes(dir / name, bytes);
        fault = {};
        return ReadComponentFile(file, dir / name, &fault);
    }
    TempDir dir;
    CCompLibFile file;
    CCompLibFault fault;
};

// Version 9.00 with a group tree, a resistor with every optional field and a subcircuit with the
// automatic macro shape and its own pin names.
std::string RichLibrary9()
{
    CBytes bytes;
    Header(bytes, kV9);
    // Root, "Passive" (id 0) holding "Small" (id 1), then "Digital" (id 2).
    bytes.Text("Component").Short(-1).Short(2);
    bytes.Text("Passive").Short(0).Short(1);
    bytes.Text("Small").Short(1).Short(0);
    bytes.Text("Digital").Short(2).Short(0);
    bytes.Int(2);
    // A resistor in "Small" with memo, link, cost, power, DATA1 and aliases.
    bytes.Short(0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x40).Text("Resistor").Short(2).Short(6144).Short(1);
    bytes.Short(3);                                     // DATA1
    bytes.Text("film").Text("sheet.pdf");
    bytes.Int(3).Text("DIN").Text("ResDin").Text("Old").Text("res.shp").Text("Auto").Text("AUTOMACRO");
    bytes.Short(1).Short(-2).Short(3).Short(-4);      // label offset
    bytes.Short(2).Text("RFILM");
    bytes.Short(0).Short(0).Short(6).Short(0);
    bytes.Short(0).Short(0).Short(8).Short(0);
    bytes.Real(0.25).Real(1.5);                        // power, then cost
    // A subcircuit in the root with the automatic macro shape and its own pin names.
    bytes.Short(0).Text("AutoMacro").Short(kKindRowSubckt).Short(0x4000).Short(-1);
    bytes.Short(0).Short(0).Short(0).Short(0);
    bytes.Short(2).Text("AMP");
    bytes.Short(0).Short(16).Short(4).Short(0);
    bytes.Short(0).Short(0).Short(0).Short(0);
    bytes.Text(std::string("AIN\0X1", 6)).Text("dCLK");
    bytes.Int(0).Int(0).Int(6).Int(8);
    return bytes.out;
}

TEST_F(BinaryLibrary, Version9HoldsGroupsFlagsAliasesOwnPinsAndCosts)
{
    ASSERT_EQ(Read(RichLibrary9()), kStatusOk) << fault.reason;

    EXPECT_EQ(file.version, kV9);
    ASSERT_EQ(file.root.children.size(), 2u);
    const CCompGroup* small = file.root.FindById(1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->name, "Small");
    EXPECT_EQ(small->parent->name, "Passive");
    EXPECT_EQ(file.root.FindById(2)->parent, &file.root);

    ASSERT_EQ(file.definitions.size(), 2u);
    const CCompDef& r = file.definitions.front();
    EXPECT_EQ(r.name, "RFILM");
    EXPECT_EQ(r.compKind, 2);
    EXPECT_EQ(r.shapeName, "Resistor");
    EXPECT_EQ(r.groupId, 1);
    EXPECT_EQ(r.data1, 3);
    EXPECT_EQ(r.data2, 0);
    EXPECT_EQ(r.memo, "film");
    EXPECT_EQ(r.link, "sheet.pdf");
    // The alias naming a shape file and the one naming the automatic macro shape are dropped.
    ASSERT_EQ(r.aliases.size(), 1u);
    EXPECT_EQ(r.aliases[0].group, "DIN");
    EXPECT_EQ(r.aliases[0].shape, "ResDin");
    EXPECT_EQ(r.labelOffset[1], -2);
    EXPECT_EQ(r.labelOffset[3], -4);
    EXPECT_DOUBLE_EQ(r.power, 0.25);
    EXPECT_DOUBLE_EQ(r.cost, 1.5);
    ASSERT_EQ(r.pins.size(), 2u);
    EXPECT_EQ(r.GetPinName(1), "Minus");
    EXPECT_EQ(r.pins[1].x, 6);
    EXPECT_EQ(r.pins[1].x2, 8);

    const CCompDef& amp = file.definitions.back();
    EXPECT_EQ(amp.name, "AMP");
    EXPECT_TRUE(amp.UsesAutoMacroShape());
    EXPECT_EQ(amp.groupId, -1);
    EXPECT_EQ(amp.GetPinName(0), "IN");
    EXPECT_TRUE(amp.IsPinClassFlagged(0));
    EXPECT_EQ(amp.GetAltPinName(0), "X1");
    EXPECT_EQ(amp.GetPinName(1), "CLK");
    EXPECT_EQ(amp.pins[1].classLetter, 'd');
    EXPECT_EQ(amp.pins[0].y, 16);
    EXPECT_EQ(amp.autoRect[2], 6);
    EXPECT_EQ(amp.autoRect[3], 8);

    // Saved, it is the text form, which reads back to the same definitions.
    const std::string text = ComponentLibraryText(file);
    EXPECT_NE(text.find("Pin=\"IN\",\"X1\",A,0,16\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ShapeAlias=\"DIN\",\"ResDin\"\r\n"), std::string::npos) << text;
    ASSERT_EQ(Read(text, "again.cmp"), kStatusOk) << fault.reason;
    EXPECT_EQ(ComponentLibraryText(file), text);
}

TEST_F(BinaryLibrary, OlderVersionsHoldTheFieldsOfTheirTime)
{
    // Version 15: no flags word; memo, DATA1 and DATA2 always; no cost and power.
    CBytes v15;
    Header(v15, kV15);
    FlatRoot(v15, 1);
    v15.Text("AutoMacro").Short(kKindRowMacro).Short(0).Short(-1).Short(0).Short(0).Text("a macro");
    v15.Short(0).Short(0).Short(0).Short(0).Short(1).Text("MAC1");
    v15.Short(0).Short(0).Short(0).Short(0);
    v15.Text("aIN");
    v15.Int(0).Int(0).Int(4).Int(2);
    ASSERT_EQ(Read(v15.out), kStatusOk) << fault.reason;
    ASSERT_EQ(file.definitions.size(), 1u);
    const CCompDef& macro = file.definitions.front();
    EXPECT_EQ(macro.name, "MAC1");
    EXPECT_EQ(macro.memo, "a macro");
    EXPECT_EQ(macro.GetPinName(0), "IN");
    EXPECT_EQ(macro.autoRect[2], 4);

    // Version 7.00: the same, with power and cost after the pins.
    CBytes v7;
    Header(v7, kV7);
    FlatRoot(v7, 1);
    v7.Text("Capacitor").Short(4).Short(0).Short(-1).Short(0).Short(0).Text("");
    v7.Short(0).Short(0).Short(0).Short(0).Short(2).Text("C0805");
    v7.Short(0).Short(0).Short(6).Short(0).Short(0).Short(0).Short(0).Short(0);
    v7.Real(0.125).Real(0.02);
    ASSERT_EQ(Read(v7.out), kStatusOk) << fault.reason;
    const CCompDef& c = file.definitions.front();
    EXPECT_EQ(c.name, "C0805");
    EXPECT_DOUBLE_EQ(c.power, 0.125);
    EXPECT_DOUBLE_EQ(c.cost, 0.02);

    // Version 8.00 named the animated switches by their older names.
    CBytes v8;
    Header(v8, kV8);
    FlatRoot(v8, 2);
    for (const char* name : {"Animated DPST Switch", "Animated DPDT Switch"}) {
        v8.Text(name).Short(138).Short(0).Short(-1).Short(0).Short(0).Text("");
        v8.Short(0).Short(0).Short(0).Short(0).Short(0).Text(name).Real(0).Real(0);
    }
    ASSERT_EQ(Read(v8.out), kStatusOk) << fault.reason;
    ASSERT_EQ(file.definitions.size(), 2u);
    EXPECT_EQ(file.definitions.front().name, "Animated SPDT Switch");
    EXPECT_EQ(file.definitions.front().shapeName, "Animated SPDT Switch");
    EXPECT_EQ(file.definitions.back().name, "Animated DPST Switch");
}

TEST_F(BinaryLibrary, AnUnknownKindIsLeftOutAndAnNPortHasTwoPorts)
{
    CBytes bytes;
    Header(bytes, kV9);
    FlatRoot(bytes, 3);
    Resistor9(bytes, "R1");
    bytes.Short(0).Text("Box").Short(400).Short(0).Short(-1).Short(0).Short(0).Short(0).Short(0).Short(0).Text("ALIEN");
    bytes.Short(0).Text("NPort").Short(kKindRowNPort).Short(0).Short(-1).Short(0).Short(0).Short(0).Short(0).Short(0).Text("NP");
    ASSERT_EQ(Read(bytes.out), kStatusOk) << fault.reason;
    ASSERT_EQ(file.definitions.size(), 2u);
    EXPECT_EQ(file.definitions.front().name, "R1");
    EXPECT_EQ(file.definitions.back().name, "NP");
    EXPECT_EQ(file.definitions.back().data1, 2);
}

TEST_F(BinaryLibrary, ARepeatedGroupIdBelongsToItsFirstGroup)
{
    CBytes bytes;
    Header(bytes, kV9);
    // "A" and "B" both with the id 5, and "C" with the root's id.
    bytes.Text("Component").Short(-1).Short(3);
    bytes.Text("A").Short(5).Short(0).Text("B").Short(5).Short(0).Text("C").Short(-1).Short(0);
    bytes.Int(2);
    const size_t first = bytes.out.size();
    Resistor9(bytes, "IN_A");
    Resistor9(bytes, "AT_ROOT");
    // The first definition goes to group 5: its group id follows flags, shape, kind and mask.
    bytes.out[first + 16] = 5;
    bytes.out[first + 17] = 0;
    ASSERT_EQ(Read(bytes.out), kStatusOk) << fault.reason;
    const std::string text = ComponentLibraryText(file);
    // Each definition once: IN_A in "A", AT_ROOT after the groups.
    EXPECT_EQ(text.find("Name=IN_A"), text.rfind("Name=IN_A")) << text;
    EXPECT_EQ(text.find("Name=AT_ROOT"), text.rfind("Name=AT_ROOT")) << text;
    EXPECT_LT(text.find("Name=\"A\""), text.find("Name=IN_A"));
    EXPECT_LT(text.find("Name=IN_A"), text.find("End=\"A\""));
    EXPECT_GT(text.find("Name=AT_ROOT"), text.find("End=\"C\""));
}

TEST_F(BinaryLibrary, FaultsNameTheByteAndTheDefinition)
{
    CBytes good;
    Header(good, kV9);
    FlatRoot(good, 2);
    Resistor9(good, "R1");
    Resistor9(good, "R2");
    // The second definition's name: its length word lies 28 bytes into the 48 of the definition.
    const size_t secondName = good.out.size() - 20;
    // Cut in the middle of that name.
    const std::string cut = good.out.substr(0, secondName + 3);
    // The second definition's name with a negative length.
    CBytes negative;
    Header(negative, kV9);
    FlatRoot(negative, 2);
    Resistor9(negative, "R1");
    negative.Short(0).Text("Resistor").Short(2).Short(0).Short(-1).Short(0).Short(0).Short(0).Short(0).Short(2).Short(-5);
    CBytes pins;
    Header(pins, kV9);
    FlatRoot(pins, 1);
    pins.Short(0).Text("Resistor").Short(2).Short(0).Short(-1).Short(0).Short(0).Short(0).Short(0).Short(-2).Text("R");
    CBytes version;
    Header(version, 0xA0000);
    FlatRoot(version, 0);
    CBytes deep;
    Header(deep, kV9);
    for (int depth = 0; depth <= kMaxGroupDepth; ++depth)
        deep.Text("G").Short(depth - 1).Short(1);
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        size_t definitions;   // read before the fault
        long offset;
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", cut, kStatusEndOfInput, 1, static_cast<long>(secondName + 2),
         "the file ends in the middle of a record"},
        {"negative text length", negative.out, kStatusBadStringLength, 1, static_cast<long>(secondName),
         "a text has the negative length -5"},
        {"negative pin count", pins.out, kStatusBadFormat, 0, 24 + 19 + 26,
         "the definition 'R' has the negative pin count -2"},
        {"version 10.00", version.out, kMsgCantReadVersion, 0, -1, ""},
        {"groups too deep", deep.out, kStatusBadFormat, 0, -1, "groups are nested more than 12 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.bytes), c.status);
        EXPECT_EQ(file.definitions.size(), c.definitions);
        EXPECT_EQ(fault.reason, c.reason);
        if (c.offset >= 0) {
            EXPECT_EQ(fault.offset, c.offset);
            EXPECT_EQ(fault.line, static_cast<int>(c.definitions) + 1);
        }
    }
    EXPECT_EQ(Read(std::string("\x0e\x00\x09\x00", 4), "old.ox5"), kMsgBinaryCompLibrary);
}

// Bytes changed, dropped or doubled and the file cut anywhere: every read ends with one of the
// reader's statuses, and a library that reads is saved as text that reads back the same.
TEST_F(BinaryLibrary, RandomMutationsNeverCrash)
{
    const std::string base = RichLibrary9();
    std::mt19937 random(20261228);
    int read = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = base;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits && bytes.size() > 24; ++e) {
            const size_t at = 24 + random() % (bytes.size() - 24);
            switch (random() % 4) {
            case 0: bytes[at] = static_cast<char>(random() % 256); break;
            case 1: bytes.resize(at); break;
            case 2: bytes.erase(at, 1 + random() % 4); break;
            default: bytes.insert(at, bytes.substr(at, 1 + random() % 4)); break;
            }
        }
        const int status = Read(bytes);
        EXPECT_TRUE(status == kStatusOk || status == kStatusEndOfInput || status == kStatusBadFormat) << status;
        if (status != kStatusOk)
            continue;
        ++read;
        const std::string text = ComponentLibraryText(file);
        ASSERT_EQ(Read(text, "again.cmp"), kStatusOk) << fault.reason << "\n" << text;
        EXPECT_EQ(ComponentLibraryText(file), text);
    }
    EXPECT_GT(read, 10);
}

} // namespace
