/*
 * Checks the catalogue of model types: the lookups from keyword, LEVEL and display name to a type
 * code, and the counts, polarity and parameter arrays stored with the entries. A code is also the
 * index into ModelTypeTable, so the literal codes here pin the order of that table. Selection
 * takes two steps: a keyword gives a base type, then LEVEL may move that base to another entry.
 * The expected rows are written out by hand rather than derived from the table, so a shifted or
 * altered entry shows up as a mismatch.
 */
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Lies outside the levels listed below, which are all positive, so it cannot be mistaken for a
// real one.
constexpr int kNoLevel = -1;

struct TypeRow {
    int code;
    const char* keyword;
    int level;  // the LEVEL that selects the entry; kNoLevel where the keyword alone selects it
};

// Every entry of the catalogue with the keyword and LEVEL of its .MODEL statements.
const TypeRow kTypeRows[] = {
    {0, "OPA", 1}, {1, "D", 1}, {2, "NPN", 1}, {3, "NMOS", kNoLevel}, {4, "NJF", kNoLevel},
    {5, "PUL", kNoLevel}, {6, "SIN", kNoLevel}, {7, "TRN", kNoLevel}, {8, "CORE", kNoLevel}, {9, "GASFET", 1},
    {10, "VSWITCH", kNoLevel}, {11, "ISWITCH", kNoLevel}, {12, "CAP", kNoLevel}, {13, "IND", kNoLevel},
    {14, "RES", kNoLevel}, {15, "PNP", 1}, {16, "PMOS", kNoLevel}, {17, "PJF", kNoLevel},
    {18, "DOUTPUT", kNoLevel}, {19, "DINPUT", kNoLevel}, {20, "UADC", kNoLevel}, {21, "UDAC", kNoLevel},
    {22, "UGATE", kNoLevel}, {23, "UTGATE", kNoLevel}, {24, "UEFF", kNoLevel}, {25, "UGFF", kNoLevel},
    {26, "UDLY", kNoLevel}, {27, "UPLD", kNoLevel}, {28, "UROM", kNoLevel}, {29, "URAM", kNoLevel},
    {30, "UBGT", kNoLevel}, {31, "UIO", kNoLevel}, {32, "NMOS", 4}, {33, "PMOS", 4}, {34, "NMOS", 5},
    {35, "PMOS", 5}, {36, "NMOS", 8}, {37, "PMOS", 8}, {38, "LPNP", 1}, {39, "NMOS", 14}, {40, "PMOS", 14},
    {41, "NMOS", 44}, {42, "PMOS", 44}, {43, "NIGBT", kNoLevel}, {44, "NPN", 2}, {45, "PNP", 2},
    {46, "NPN", 21}, {47, "PNP", 21}, {48, "LPNP", 500}, {49, "LPNP", 501}, {50, "NMOS", 11001},
    {51, "PMOS", 11001}, {52, "NMOS", 11002}, {53, "PMOS", 11002}, {54, "NMOS", 11011}, {55, "PMOS", 11011},
    {56, "NMOS", 11012}, {57, "PMOS", 11012}, {58, "NMOS", 11013}, {59, "PMOS", 11013}, {60, "NMOS", 11014},
    {61, "PMOS", 11014}, {62, "NMOS", 11015}, {63, "PMOS", 11015}, {64, "NMOS", 11016}, {65, "PMOS", 11016},
    {66, "NMOS", 11021}, {67, "PMOS", 11021}, {68, "NMOS", 11022}, {69, "PMOS", 11022}, {70, "NMOS", 11023},
    {71, "PMOS", 11023}, {72, "NMOS", 11024}, {73, "PMOS", 11024}, {74, "NMOS", 11025}, {75, "PMOS", 11025},
    {76, "NMOS", 11026}, {77, "PMOS", 11026}, {78, "NMOS", 20011}, {79, "PMOS", 20011}, {80, "NMOS", 20012},
    {81, "PMOS", 20012}, {82, "NMOS", 20014}, {83, "PMOS", 20014}, {84, "NMOS", 20015}, {85, "PMOS", 20015},
    {86, "NMOS", 20021}, {87, "PMOS", 20021}, {88, "NMOS", 20022}, {89, "PMOS", 20022}, {90, "NMOS", 31001},
    {91, "PMOS", 31001}, {92, "NMOS", 31004}, {93, "PMOS", 31004}, {94, "NMOS", 40001}, {95, "PMOS", 40001},
    {96, "NMOS", 40004}, {97, "PMOS", 40004}, {98, "NMOS", 102}, {99, "PMOS", 102}, {100, "NMOS", 1020},
    {101, "PMOS", 1020}, {102, "NMOS", 1021}, {103, "PMOS", 1021}, {104, "D", 4}, {105, "D", 200},
    {106, "NMOS", 1027}, {107, "PMOS", 1027}, {108, "NMOS", 10208}, {109, "PMOS", 10208},
    {110, "NMOS", 10219}, {111, "PMOS", 10219}, {112, "GASFET", 4}, {113, "PWL", kNoLevel},
};

} // namespace

// A .MODEL statement's keyword and LEVEL bind it to the entry; the keyword alone names the base.
TEST(ModelTypeTable, KeywordAndLevelSelectEveryEntry)
{
    // A type added to the catalogue without a row here fails at once, before the loop compares
    // anything.
    ASSERT_EQ(std::size(kTypeRows), static_cast<size_t>(kModelTypeCount));
    for (const TypeRow& row : kTypeRows) {
        SCOPED_TRACE(row.code);
        const int base = FindModelType(row.keyword);
        EXPECT_EQ(base, GetBaseModelType(row.code));
        // Rows without a level stop at the base, so the marker -1 is never passed on as a LEVEL.
        // For row 36, NMOS gives base 3 and LEVEL 8 then leads from 3 to 36.
        const int selected = row.level == kNoLevel ? base : GetModelTypeForLevel(base, row.level, false);
        EXPECT_EQ(selected, row.code);
        EXPECT_STREQ(ModelTypeTable[row.code].keyword, row.keyword);
    }
}

TEST(ModelTypeTable, EntriesKeepTheirCountsAndPolarity)
{
    for (int type = 0; type < kModelTypeCount; ++type) {
        SCOPED_TRACE(type);
        const ModelTypeEntry& entry = ModelTypeTable[type];
        // A model may hold more value slots than it has named parameters, but never fewer, since
        // parameter indexes are used as slot indexes.
        EXPECT_GE(entry.valueCount, entry.paramCount);
        EXPECT_TRUE(entry.polarity == 0 || entry.polarity == 1);
        // The polarity follows the keyword of the base: P-type keywords select the P default column.
        const int base = GetBaseModelType(type);
        // Polarity is derived from the base, not from the entry's own code: 45 has the base PNP
        // and so must be 1, while 44 has the base NPN and must be 0.
        const bool pType = base == kModelPmos || base == kModelPnp || base == kModelLpnp || base == kModelPjf;
        EXPECT_EQ(entry.polarity, pType ? 1 : 0);
    }
    // PWL is counted as having one parameter but has no record array, so code that walks the
    // records must not rely on the count alone. It is the last code, 113, just past the searchable
    // types.
    EXPECT_EQ(ModelTypeTable[kModelPwl].params, nullptr);
    EXPECT_EQ(ModelTypeTable[kModelPwl].paramCount, 1);
}

// Every searchable entry has its record array; a P-type entry (and the LPNP entry) shares the
// array of its N-type twin, every other entry owns one.
TEST(ModelTypeTable, EveryEntryHasItsRecordArray)
{
    // Maps the code of a sharing entry to the code of the entry whose array it uses. NPN (2)
    // serves two of them, PNP (15) and LPNP (38).
    std::map<int, int> shares = {{15, 2}, {16, 3}, {17, 4}, {33, 32}, {35, 34}, {37, 36},
                                 {38, 2}, {40, 39}, {42, 41}, {45, 44}, {47, 46}};
    // From code 50 to 111 the MOSFET entries come in pairs, N-type on the even code and P-type on
    // the next odd one. 105 is odd too, but it is a diode level with an array of its own.
    for (int type = 51; type <= 111; type += 2)
        if (type != 105)
            shares[type] = type - 1;
    std::set<const ModelParamRecord*> owned;
    for (int type = 0; type < kSearchableModelTypes; ++type) {
        SCOPED_TRACE(type);
        const ModelTypeEntry& entry = ModelTypeTable[type];
        // Stops here on a null array, because two null pointers would compare equal in the twin
        // check below.
        ASSERT_NE(entry.params, nullptr);
        EXPECT_EQ(ModelParams(type).size(), static_cast<size_t>(entry.paramCount));
        const auto twin = shares.find(type);
        if (twin != shares.end()) {
            EXPECT_EQ(entry.params, ModelTypeTable[twin->second].params);
            EXPECT_EQ(entry.paramCount, ModelTypeTable[twin->second].paramCount);
            EXPECT_EQ(entry.valueCount, ModelTypeTable[twin->second].valueCount);
        } else {
            // The insert reports false when the pointer is already in the set, so two entries that
            // silently share an array fail here.
            EXPECT_TRUE(owned.insert(entry.params).second);
        }
    }
    // 11 listed pairs and 30 from the loop make 41 sharing entries, which leaves 113 - 41 = 72
    // arrays.
    EXPECT_EQ(owned.size(), 113u - shares.size());
}

TEST(ModelTypeTable, KeywordLookup)
{
    // Case is ignored and some types have a second keyword, such as R and RES. The match is
    // otherwise exact: a trailing blank or a longer word like RESISTOR gives -1, as does an empty
    // string.
    const struct {
        const char* keyword;
        int code;
    } cases[] = {
        {"nmos", kModelNmos},   {"NMOS", kModelNmos},     {"Pmos", kModelPmos},  {"npn", kModelNpn},
        {"PNP", kModelPnp},     {"d", kModelDiode},       {"GASFET", kModelGaAsFet},
        {"R", kModelResistor},  {"RES", kModelResistor},  {"sw", kModelVSwitch}, {"VSWITCH", kModelVSwitch},
        {"PWL", kModelPwl},     {"pwl", kModelPwl},       {"UIO", kModelUio},    {"LPNP", kModelLpnp},
        {"NIGBT", kModelIgbt},  {"", -1},                 {"NMOS ", -1},         {"RESISTOR", -1},
        {"Q", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindModelType(c.keyword), c.code) << c.keyword;
    EXPECT_EQ(FindModelType(nullptr), -1);
    // A keyword of 50 characters or more is cut to 49 before the comparison: never a keyword.
    EXPECT_EQ(FindModelType(std::string(200, 'N').c_str()), -1);
    // These 64 characters are cut to NMOS and 45 blanks, which still differs from NMOS because
    // blanks are not trimmed.
    EXPECT_EQ(FindModelType(("NMOS" + std::string(60, ' ')).c_str()), -1);
}

TEST(ModelTypeTable, LevelSelection)
{
    // A code of -1 means the base has no entry for that LEVEL. Different bases can reach the same
    // family: NPN with 500 gives 48 although the keyword of that entry is LPNP.
    const struct {
        int base;
        int level;
        bool allowZero;
        int code;
    } cases[] = {
        // Levels 1 to 3 keep a MOSFET on its base; every BSIM3 and BSIM4 LEVEL selects it.
        {kModelNmos, 2, false, kModelNmos},    {kModelPmos, 3, false, kModelPmos},
        {kModelNmos, 7, false, kModelBsim3N},  {kModelNmos, 8, false, kModelBsim3N},
        {kModelNmos, 49, false, kModelBsim3N}, {kModelPmos, 53, false, kModelBsim3P},
        {kModelNmos, 14, false, kModelBsim4N}, {kModelNmos, 54, false, kModelBsim4N},
        {kModelPmos, 54, false, kModelBsim4P}, {kModelPmos, 14, false, kModelBsim4P},
        {kModelPmos, 4, false, kModelBsim1P},  {kModelPmos, 10219, false, 111},
        {kModelNmos, 6, false, -1},            {kModelNmos, 11017, false, -1},
        // Bipolar: the LPNP base takes the PNP Mextram entries.
        {kModelNpn, 500, false, 48},           {kModelPnp, 501, false, 49},
        {kModelLpnp, 2, false, 45},            {kModelLpnp, 21, false, 47},
        {kModelNpn, 21, false, 46},            {kModelLpnp, 1, false, kModelLpnp},
        {kModelNpn, 3, false, -1},
        {kModelDiode, 2, false, kModelDiode},  {kModelDiode, 200, false, 105},
        {kModelDiode, 3, false, -1},
        {kModelGaAsFet, 3, false, kModelGaAsFet}, {kModelGaAsFet, 4, false, kModelParkerSkellern},
        {kModelGaAsFet, 5, false, -1},
        // LEVEL 0 gives the base only when the caller allows it.
        {kModelNmos, 0, false, -1},            {kModelNmos, 0, true, kModelNmos},
        {kModelDiode, 0, true, kModelDiode},   {kModelNpn, 0, false, -1},
        // Types whose LEVEL selects nothing stay themselves.
        {kModelOpamp, 3, false, kModelOpamp},  {kModelResistor, 0, false, kModelResistor},
        {kModelBsim3N, 14, false, kModelBsim3N},
    };
    // The third argument matters only for LEVEL 0 on bases that select by LEVEL: NMOS with 0 gives
    // -1 or NMOS depending on it, while a resistor stays a resistor even when it is false.
    for (const auto& c : cases)
        EXPECT_EQ(GetModelTypeForLevel(c.base, c.level, c.allowZero), c.code)
            << "base " << c.base << " level " << c.level;
}

TEST(ModelTypeTable, NamesOfEntries)
{
    // These are display names, a separate set from the .MODEL keywords: opamp is found here,
    // whereas the keyword of that type is OPA. Case is ignored, and a name that matches no entry
    // gives -1.
    const struct {
        const char* name;
        int code;
    } lookups[] = {
        {"opamp", kModelOpamp},  {"Doutput", 18},   {"PWL", kModelPwl},  {"igbt", kModelIgbt},
        {"nmos level 8 (bsim 3)", kModelBsim3N},    {"S", kModelVSwitch},
        {"Mosfet NMOS", -1},     {"Tline", kModelTline},                 {"", -1},
        {"Mextram 504 PNP Thermal", 47},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(FindModelTypeByName(l.name), l.code) << l.name;
    EXPECT_EQ(FindModelTypeByName(nullptr), -1);

    char buffer[32];
    GetModelTypeName(kModelOpamp, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "OPAMP");
    GetModelTypeName(kModelIgbt, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "IGBT");
    GetModelTypeName(20, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "UADC");
    // Five bytes leave room for four characters and the terminator, so the longer name is cut to
    // NMOS instead of running past the given size.
    GetModelTypeName(kModelBsim3N, buffer, 5);
    EXPECT_STREQ(buffer, "NMOS");
    // The buffer still holds NMOS from the call before, so the empty result shows that a code past
    // the table clears it rather than leaving it untouched.
    GetModelTypeName(kModelTypeCount, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}
