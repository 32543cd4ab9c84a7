// The component library the program ships (data/library/ondrix.cmp): it reads, it is in the
// writer's form (read and written back byte for byte), it defines a part of every named kind of the
// kind table with as many pins as the kind gives and no two pins on one spot, it keeps the names
// and pin places that schematic files have always used (Resistor, Capacitor, Inductor, Diode, NPN,
// V, I, Ground, and "Voltage Source" and "Current Source" of older files), its names are unique,
// and every part that takes its name as its model's name (mask 0x80) names a model of NOM.LIB of
// the type its kind takes. Its parts fill the first three component palettes ("Analog", "Analog
// Models", "Digital"); the library has no digital ICs, so palette 4 and the user's 5-9 are empty.
#include "components/comp_kind_table.h"
#include "components/comp_libraries.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ShippedFolder()
{
    // ONDRIX_TEST_DATA is <source>/tests/components/data.
    return (std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "library").string();
}

class ShippedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ShippedFolder() + "/" + kDefaultComponentLibraryName;
        ASSERT_EQ(ReadComponentFile(file, path, &fault), 0) << fault.line << ": " << fault.reason;
    }
    const CCompDef* Find(const char* name) const { return file.FindCompDef(name, nullptr, false, false); }
    std::string path;
    CCompLibFile file;
    CCompLibFault fault;
};

TEST_F(ShippedLibrary, IsInTheWritersForm)
{
    EXPECT_EQ(ComponentLibraryText(file), ReadBytes(path));
}

TEST_F(ShippedLibrary, DefinesEveryNamedKindWithItsPins)
{
    std::set<int> kinds;
    std::set<std::string> names;
    for (const CCompDef& definition : file.definitions) {
        SCOPED_TRACE(definition.name);
        kinds.insert(definition.compKind);
        std::string upper = definition.name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(upper).second) << "a second definition of that name";
        EXPECT_EQ(static_cast<int>(definition.pins.size()), definition.GetTotalPinCount());
        std::set<std::pair<int, int>> places;
        for (const CCompDef::Pin& pin : definition.pins)
            EXPECT_TRUE(places.insert({pin.x, pin.y}).second) << "two pins on " << pin.x << "," << pin.y;
    }
    for (int row = 0; row < kCompKindRowCount; ++row)
        if (*CompKindInfo(row).name) {
            EXPECT_TRUE(kinds.count(row)) << "no definition of kind " << CompKindInfo(row).name;
        }
    EXPECT_EQ(static_cast<int>(kinds.size()), kCompKindRowCount - 3);   // the three unnamed rows
}

TEST_F(ShippedLibrary, KeepsTheNamesAndPinPlacesOfSchematicFiles)
{
    using Places = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        int kind;
        Places places;
    } cases[] = {
        {"Resistor", 2, {{0, 0}, {6, 0}}},
        {"Capacitor", 4, {{0, 0}, {6, 0}}},
        {"Inductor", 3, {{0, 0}, {6, 0}}},
        {"Diode", 5, {{0, 0}, {6, 0}}},
        {"V", 30, {{0, 0}, {0, 6}}},
        {"I", 11, {{0, 0}, {0, 6}}},
        {"Voltage Source", 30, {{0, 0}, {0, 6}}},
        {"Current Source", 11, {{0, 0}, {0, 6}}},
        {"NPN", 6, {{3, -3}, {0, 0}, {3, 3}}},
        {"Ground", 18, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CCompDef* definition = Find(c.name);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->compKind, c.kind);
        Places places;
        for (const CCompDef::Pin& pin : definition->pins)
            places.push_back({pin.x, pin.y});
        EXPECT_EQ(places, c.places);
    }
}

TEST_F(ShippedLibrary, ModelNamedPartsNameModelsOfTheDefaultModelLibrary)
{
    const std::map<std::string, std::string> typeOfKind = {
        {"Diode", "D"}, {"NPN", "NPN"}, {"PNP", "PNP"}, {"PNP4", "LPNP"}, {"NJFET", "NJF"},
        {"PJFET", "PJF"}, {"NMOS", "NMOS"}, {"PMOS", "PMOS"}, {"Opamp", "OPA"},
    };
    // The device models of NOM.LIB: name and type ("AKO:base type" takes the type after it). The
    // models of the digital interfaces (DINPUT, DOUTPUT, UIO) belong to no part.
    std::map<std::string, std::string> models;
    std::istringstream lines(ReadBytes(ShippedFolder() + "/NOM.LIB"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, name, type;
        words >> keyword >> name >> type;
        if (strcasecmp(keyword.c_str(), ".MODEL") != 0)
            continue;
        if (strncasecmp(type.c_str(), "AKO:", 4) == 0)
            words >> type;
        if (type == "DINPUT" || type == "DOUTPUT" || type == "UIO")
            continue;
        models[name] = type;
    }
    int named = 0;
    for (const CCompDef& definition : file.definitions) {
        if (!(definition.mask & kCompMaskNameIsModel))
            continue;
        SCOPED_TRACE(definition.name);
        ++named;
        ASSERT_TRUE(models.count(definition.name)) << "no such model in NOM.LIB";
        const auto kind = typeOfKind.find(CompKindInfo(definition.compKind).name);
        ASSERT_NE(kind, typeOfKind.end());
        EXPECT_EQ(models[definition.name], kind->second);
    }
    EXPECT_EQ(named, static_cast<int>(models.size()));   // every model of NOM.LIB has its part
}

// The palettes a new user finds filled: each holds the parts of its name, in library order; every
// part named after a model is on "Analog Models" and no other part is.
TEST_F(ShippedLibrary, FillsTheAnalogModelsAndDigitalPalettes)
{
    std::map<int, std::vector<std::string>> palettes;
    for (const CCompDef& definition : file.definitions) {
        const int palette = definition.mask & kCompMaskPalette;
        if (palette != 0)
            palettes[palette].push_back(definition.name);
        SCOPED_TRACE(definition.name);
        EXPECT_EQ(palette == 2, (definition.mask & kCompMaskNameIsModel) != 0);
    }
    ASSERT_EQ(palettes.size(), 3u);
    EXPECT_EQ(palettes[1], (std::vector<std::string>{"Resistor", "Capacitor", "Inductor", "Transformer", "K", "Tline",
                                                     "Battery", "Diode", "NPN", "PNP", "NMOS", "PMOS", "NJFET",
                                                     "PJFET", "Opamp", "V", "I", "Pulse source", "Sine source",
                                                     "User source", "Isource", "IofV", "IofI", "VofV", "VofI",
                                                     "Switch", "Ground"}));
    EXPECT_EQ(palettes[2].size(), 18u);
    EXPECT_EQ(palettes[2].front(), "DGENERIC");
    EXPECT_EQ(palettes[3], (std::vector<std::string>{"BUF", "INV", "AND", "NAND", "OR", "NOR", "XOR", "NXOR", "JKFF",
                                                     "DFF", "SRFF", "DLTCH", "ADC", "DAC", "PULLUP", "PULLDN",
                                                     "STIM", "FSTIM", "LOGICEXP"}));
}

} // namespace
