/*
 * Pins the contents of the global ModelTypeTable, and the functions that read it, to literal
 * expectations. A type number picks an entry, ModelParams gives its records, FindModelParameter
 * turns a name into a record index, and that index then serves the records, the values and texts
 * of a CModel, and CheckModelParameter. Three tests walk kTables, so a row there is held to the
 * array conventions, the default filling and the display order together. The checking tests go
 * through a fixture that captures the message box a refusal shows. The table is shared, mutable
 * state: a test that needs records of its own swaps them in through ScopedRecords, and
 * displayOrder is read after PrepareDisplayOrder has run.
 */
#include "models/model_params.h"

#include "../support/recording_presenter.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "support/message_info.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

using namespace testdoubles;

namespace {

// The types whose records are built, with their record count and first and last parameter.
struct TableRow {
    // Index into ModelTypeTable, also passed as it stands to ModelParams and SetModelDefaults.
    int type;
    // Must equal both the entry's paramCount and the size of the span from ModelParams. It has to
    // be at least 1, because the tests read records[0], front() and back() of each row.
    int count;
    // Name of record 0. It is "LEVEL" where the type has a LEVEL record in front, but for example
    // "VTO" for kModelNjf, which has none.
    const char* first;
    const char* last;
};
// Adding a parameter to an array means raising the count in each row that uses the array: the
// bipolar array appears three times with 62, for kModelNpn, kModelPnp and kModelLpnp. A parameter
// put at either end also changes the first or last name here, and one put in the middle shifts the
// literal indices used further down.
const TableRow kTables[] = {
    {kModelOpamp, 24, "LEVEL", "T_REL_LOCAL"},   {kModelDiode, 31, "LEVEL", "T_REL_LOCAL"},
    {kModelNpn, 62, "LEVEL", "VG"},              {kModelPnp, 62, "LEVEL", "VG"},
    {kModelLpnp, 62, "LEVEL", "VG"},             {kModelNmos, 58, "LEVEL", "T_REL_LOCAL"},
    {kModelPmos, 58, "LEVEL", "T_REL_LOCAL"},    {kModelNjf, 25, "VTO", "VK"},
    {kModelPjf, 25, "VTO", "VK"},                {kModelGaAsFet, 36, "LEVEL", "T_REL_LOCAL"},
    {kModelResistor, 11, "R", "LS"},             {kModelCapacitor, 12, "C", "RS"},
    {kModelInductor, 11, "L", "RS"},             {kModelVSwitch, 6, "RON", "VH"},
    {kModelISwitch, 6, "RON", "IH"},             {kModelCore, 7, "AREA", "K"},
    {kModelPulse, 7, "VZERO", "P5"},             {kModelSine, 7, "F", "TAU"},
    {kModelTline, 9, "ZO", "LEN"},
    {kModelEkvN, 85, "LEVEL", "W"},              {kModelEkvP, 85, "LEVEL", "W"},
    {kModelIgbt, 21, "AGD", "T_REL_LOCAL"},      {kModelParkerSkellern, 50, "LEVEL", "Z"},
    {kModelBsim1N, 98, "LEVEL", "GDSNOI"},       {kModelBsim1P, 98, "LEVEL", "GDSNOI"},
    {kModelBsim2N, 154, "LEVEL", "GDSNOI"},      {kModelBsim2P, 154, "LEVEL", "GDSNOI"},
    {kModelBsim3N, 421, "LEVEL", "ACNQSMOD"},    {kModelBsim3P, 421, "LEVEL", "ACNQSMOD"},
    {kModelBsim4N, 885, "LEVEL", "RNOIC"},       {kModelBsim4P, 885, "LEVEL", "RNOIC"},
    {18, 64, "RLOAD", "SXNAME"},                 {19, 82, "CLO", "S19RHI"},
    {20, 9, "TPCSMN", "TPDSMX"},                 {21, 3, "TSWMN", "TSWMX"},
    {22, 6, "TPLHMN", "TPHLMX"},                 {23, 18, "TPLHMN", "TPZHMX"},
    {24, 30, "TPPCQLHMN", "THDCLKMX"},           {25, 33, "TPPCQLHMN", "THDGMX"},
    {26, 3, "DLYMN", "DLYMX"},                   {27, 10, "TPLHMN", "OUTSCALE"},
    {28, 18, "TPADHMN", "TPEDLZMX"},             {29, 36, "TPADHMN", "THAEWMX"},
    {kModelUio, 21, "INLD", "DIGPOWER"},
    {44, 81, "LEVEL", "MULT"},                   {45, 81, "LEVEL", "MULT"},
    {46, 84, "LEVEL", "MULT"},                   {47, 84, "LEVEL", "MULT"},
    {48, 62, "LEVEL", "MULT"},                   {49, 65, "LEVEL", "MULT"},
    {104, 29, "LEVEL", "MULT"},                  {105, 53, "LEVEL", "MULT"},
    {50, 42, "LEVEL", "MULT"},                   {51, 42, "LEVEL", "MULT"},
    {52, 89, "LEVEL", "MULT"},                   {53, 89, "LEVEL", "MULT"},
    {54, 57, "LEVEL", "MULT"},                   {55, 57, "LEVEL", "MULT"},
    {56, 95, "LEVEL", "MULT"},                   {57, 95, "LEVEL", "MULT"},
    {58, 193, "LEVEL", "MULT"},                  {59, 193, "LEVEL", "MULT"},
    {60, 60, "LEVEL", "MULT"},                   {61, 60, "LEVEL", "MULT"},
    {62, 98, "LEVEL", "MULT"},                   {63, 98, "LEVEL", "MULT"},
    {64, 196, "LEVEL", "MULT"},                  {65, 196, "LEVEL", "MULT"},
    {66, 60, "LEVEL", "MULT"},                   {67, 60, "LEVEL", "MULT"},
    {68, 108, "LEVEL", "MULT"},                  {69, 108, "LEVEL", "MULT"},
    {70, 209, "LEVEL", "MULT"},                  {71, 209, "LEVEL", "MULT"},
    {72, 63, "LEVEL", "MULT"},                   {73, 63, "LEVEL", "MULT"},
    {74, 111, "LEVEL", "MULT"},                  {75, 111, "LEVEL", "MULT"},
    {76, 212, "LEVEL", "MULT"},                  {77, 212, "LEVEL", "MULT"},
    {78, 46, "LEVEL", "MULT"},                   {79, 46, "LEVEL", "MULT"},
    {80, 56, "LEVEL", "MULT"},                   {81, 56, "LEVEL", "MULT"},
    {82, 49, "LEVEL", "MULT"},                   {83, 49, "LEVEL", "MULT"},
    {84, 59, "LEVEL", "MULT"},                   {85, 59, "LEVEL", "MULT"},
    {86, 53, "LEVEL", "MULT"},                   {87, 53, "LEVEL", "MULT"},
    {88, 65, "LEVEL", "MULT"},                   {89, 65, "LEVEL", "MULT"},
    {90, 22, "LEVEL", "MULT"},                   {91, 22, "LEVEL", "MULT"},
    {92, 25, "LEVEL", "MULT"},                   {93, 25, "LEVEL", "MULT"},
    {94, 20, "LEVEL", "MULT"},                   {95, 20, "LEVEL", "MULT"},
    {96, 23, "LEVEL", "MULT"},                   {97, 23, "LEVEL", "MULT"},
    {98, 190, "LEVEL", "MULT"},                  {99, 190, "LEVEL", "MULT"},
    {100, 315, "LEVEL", "XGW"},                  {101, 315, "LEVEL", "XGW"},
    {102, 367, "LEVEL", "XGW"},                  {103, 367, "LEVEL", "XGW"},
    {106, 192, "LEVEL", "MULT"},                 {107, 192, "LEVEL", "MULT"},
    {108, 317, "LEVEL", "XGW"},                  {109, 317, "LEVEL", "XGW"},
    {110, 369, "LEVEL", "XGW"},                  {111, 369, "LEVEL", "XGW"},
};

// The value kind a record must have: the named text parameters, the state characters of the
// digital input and output models, and real values everywhere else.
uint8_t ExpectedKind(int type, const std::string& name)
{
    // rfind with position 0 can match at the start alone, so this is a prefix test: "ATOD1" and
    // "DTOA4" qualify. "DIGPOWER" is compared whole.
    const bool uioText = name.rfind("ATOD", 0) == 0 || name.rfind("DTOA", 0) == 0 || name == "DIGPOWER";
    if ((type == kModelUio && uioText) || ((type == kModelBsim4N || type == kModelBsim4P) && name == "VERSION"))
        return kParamText;
    // The length is tested first because size() - 4 is unsigned: for a two-letter name it would
    // wrap to a huge position and compare would throw. "S19NAME" has 7 characters, so its last
    // four, from position 3, are compared. A name that is just "NAME" does not count.
    const bool stateName = name.size() > 4 && name.compare(name.size() - 4, 4, "NAME") == 0;
    // The type guard keeps the suffix rule to the two digital tables; a name ending in "NAME" in
    // another type is still expected to be a real value.
    if ((type == 18 || type == 19) && stateName)
        return kParamChar;
    // The fallback also covers VERSION outside BSIM4: kModelBsim3N holds it as the number 3.3,
    // whereas the BSIM4 types hold it as text.
    return kParamReal;
}

// Looks for lower-case letters instead of demanding upper-case ones, so digits and underscores
// pass, as in "T_ABS" or "TC1". An empty name passes too.
bool IsUpperName(const char* name)
{
    // The cast to unsigned char below matters because islower is undefined for negative values
    // other than EOF, which a plain char above 127 can give.
    for (const char* p = name; *p; ++p)
        if (std::islower(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Puts a record array of a test's own in place of an entry's and restores the entry afterwards.
class ScopedRecords {
public:
    // Each listed type gets the same array. The records are not copied, so the array must outlive
    // this object. List a type once: a second mention would save the substitute as the value to
    // restore, and the destructor, going front to back, would put that back last.
    ScopedRecords(std::initializer_list<int> types, std::span<ModelParamRecord> records)
    {
        for (const int type : types) {
            // The old pointer and count are saved before the two assignments overwrite them.
            saved_.push_back({type, ModelTypeTable[type].params, ModelTypeTable[type].paramCount});
            // Just the pointer and the count are replaced. Other fields, such as unsetDefaults and
            // valueCount, keep the values of the real entry, and a test can depend on that.
            ModelTypeTable[type].params = records.data();
            ModelTypeTable[type].paramCount = static_cast<int32_t>(records.size());
        }
    }
    // Restoring in the destructor covers the early return of a failed ASSERT as well, so tests
    // that run later in the same process find the real records again.
    ~ScopedRecords()
    {
        for (const Saved& s : saved_) {
            ModelTypeTable[s.type].params = s.params;
            ModelTypeTable[s.type].paramCount = s.count;
        }
    }
    // A copy would hold the same saved pointers and restore the entries a second time, possibly
    // while another substitution is in force.
    ScopedRecords(const ScopedRecords&) = delete;
    ScopedRecords& operator=(const ScopedRecords&) = delete;

private:
    // What one entry held before the swap. The pointer still refers to the table's own array,
    // which this class does not own or free.
    struct Saved {
        int type;
        ModelParamRecord* params;
        int32_t count;
    };
    std::vector<Saved> saved_;
};

} // namespace

// Counts, first and last parameters, and the conventions every built array keeps: upper-case
// unique names, the own-dialect flag, a known check class, the temperature references where the
// entry says and the LEVEL record's default selecting its own entry.
TEST(ModelParamTables, EveryBuiltArrayKeepsTheConventions)
{
    for (const TableRow& row : kTables) {
        // Adds the type number to each failure reported in this pass, since the same assertions
        // run for every row.
        SCOPED_TRACE(row.type);
        const ModelTypeEntry& entry = ModelTypeTable[row.type];
        const std::span<const ModelParamRecord> records = ModelParams(row.type);
        // These two are ASSERTs because front() and back() on an empty span are undefined, and a
        // wrong size would turn the indexed checks below into reads outside the array.
        ASSERT_EQ(entry.paramCount, row.count);
        ASSERT_EQ(records.size(), static_cast<size_t>(row.count));
        EXPECT_STREQ(records.front().name, row.first);
        EXPECT_STREQ(records.back().name, row.last);

        // insert() reports false in its second member when the name is already there. As the names
        // are also checked to hold no lower-case letters, unique here means unique without regard
        // to case, which the case-blind lookup by name needs.
        std::set<std::string> names;
        for (const ModelParamRecord& record : records) {
            // Has to stop the test on null: the trace, strlen and the set all read through the
            // pointer in the lines that follow.
            ASSERT_NE(record.name, nullptr);
            SCOPED_TRACE(record.name);
            EXPECT_TRUE(IsUpperName(record.name));
            // Matches the limit of the lookup, which finds a name of 29 characters and refuses one
            // of 30. A longer name in a table could not be found by name.
            EXPECT_LT(std::strlen(record.name), 30u);
            EXPECT_TRUE(names.insert(record.name).second);
            ASSERT_NE(record.help, nullptr);
            EXPECT_NE(record.help[0], '\0');
            EXPECT_EQ(record.kind, ExpectedKind(row.type, record.name));
            EXPECT_NE(record.flags & kParamOwnDialect, 0u);
            // Going by the checks tested further down, 'A' takes anything, '+' needs more than 0,
            // 'G' 0 or more, '1' 0 to 1, '3' 0 to 3, '4' 1 to 4 and 'L' 1 to 3. 'D' is the class
            // given to the character record built in UnsetTypesStartAtMinusOne.
            EXPECT_NE(std::strchr("A+G134LD", record.checkClass), nullptr);
        }

        // An index of 0 means that the entry has no temperature references, so a block of them
        // cannot start at record 0.
        if (entry.tempParamIndex != 0) {
            const char* refs[] = {"T_MEASURED", "T_ABS", "T_REL_GLOBAL", "T_REL_LOCAL"};
            // The entry stores the index of the first reference only, so the four must stay
            // adjacent and in this order. For kModelEkvN, T_MEASURED is record 55 and T_REL_LOCAL
            // record 58, which is 55 + 3.
            for (int k = 0; k < 4; ++k) {
                const ModelParamRecord& record = records[static_cast<size_t>(entry.tempParamIndex + k)];
                EXPECT_STREQ(record.name, refs[k]);
                EXPECT_EQ(record.defaultN, NOT_GIVEN);
                EXPECT_EQ(record.checkClass, 'A');
            }
        }
        // The reverse of the check above: a name starting with "T_" must lie inside the block of
        // four. This finds a stray reference in an entry whose index is 0, or a second set
        // elsewhere in the array.
        for (size_t i = 0; i < records.size(); ++i)
            if (std::strncmp(records[i].name, "T_", 2) == 0) {
                // The test for 0 comes first; without it an entry that has no block would accept
                // "T_" names at records 0 to 3. The upper bound is exclusive, so a block starting
                // at 27 covers 27 to 30.
                EXPECT_TRUE(entry.tempParamIndex != 0 && i >= static_cast<size_t>(entry.tempParamIndex) &&
                            i < static_cast<size_t>(entry.tempParamIndex) + 4);
            }

        // A LEVEL record is record 0 and defaults to the LEVEL that selects the entry.
        for (size_t i = 1; i < records.size(); ++i)
            EXPECT_EQ(records[i].flags & kParamLevel, 0u);
        // LEVEL is resolved against the base type of a family, not against the entry itself, so
        // the base is needed before asking which entry a LEVEL selects.
        const int base = GetBaseModelType(row.type);
        // Probes whether LEVEL picks between entries in this family. It does if LEVEL 1 leads away
        // from the base, or if LEVEL 0 is refused with -1. A base that answers neither way is left
        // out of the check on the default below.
        const bool levelSelects = GetModelTypeForLevel(base, 1, false) != base ||
                                  GetModelTypeForLevel(base, 0, false) == -1;
        if ((records[0].flags & kParamLevel) && levelSelects) {
            EXPECT_STREQ(records[0].name, "LEVEL");
            // A negative result means that there is no single LEVEL to use as default, so the
            // record must say NOT_GIVEN. kModelNmos, which accepts 1, 2 and 3, has such a record,
            // while that of kModelBsim3N must hold 8.
            const int level = SelectingLevel(row.type);
            if (level < 0)
                EXPECT_EQ(records[0].defaultN, NOT_GIVEN);
            else
                EXPECT_EQ(records[0].defaultN, level);
        }
    }
    // N and P entries of a type share one array.
    EXPECT_EQ(ModelTypeTable[kModelPnp].params, ModelTypeTable[kModelNpn].params);
    // The comparison is of pointers, not contents. Because one array serves both polarities, each
    // record carries an N and a P column, and a change made through one entry shows in the others.
    EXPECT_EQ(ModelTypeTable[kModelLpnp].params, ModelTypeTable[kModelNpn].params);
    EXPECT_EQ(ModelTypeTable[kModelPmos].params, ModelTypeTable[kModelNmos].params);
    EXPECT_EQ(ModelTypeTable[kModelPjf].params, ModelTypeTable[kModelNjf].params);
}

// Telling records of each array: defaults of both polarities, check classes, flags, reference values.
TEST(ModelParamTables, RecordsHoldTheirValues)
{
    // Each row is one record written out in full. Names resolve through the exact lookup, so they
    // must be spelled as in the table and not by an alternative name.
    const struct {
        int type;
        const char* name;
        // Fixed on purpose: the values of a model are addressed by this index, so inserting a
        // record earlier in the array moves the ones after it and must be followed here.
        int index;
        // Default for the N entry, and defaultP for the P entry. Both columns are compared
        // whichever type the row names, so kModelBsim3P NOIC lists -1.4e-12 and 1.4e-12.
        double defaultN;
        double defaultP;
        char check;
        // The full flag word apart from kParamGivenMatters, so adding another bit to a record
        // breaks its row here.
        uint32_t flags;
        double low, middle, high;  // N column
        // Middle value of the P column. It can differ where the defaults do not: VTO of kModelNjf
        // has the default -2 in both columns but the middle values -2 and 2.
        double middleP;
    } cases[] = {
        {kModelDiode, "LEVEL", 0, 1, 1, 'A', 0x1201, 0, 1, 0, 1},
        {kModelDiode, "IS", 1, 1e-14, 1e-14, 'G', 0xf010f, 1e-35, 1e-14, 0.001, 1e-14},
        {kModelDiode, "ISR", 3, 0, 0, 'A', 0x4005, 0, 0, 0, 0},
        {kModelDiode, "BV", 6, 0, 0, 'G', 0xf, 0, 500, 0, 500},
        {kModelDiode, "RL", 26, 0, 0, 'A', 0xf0001, 1000, 1e9, 1e20, 1e9},
        {kModelNpn, "LEVEL", 0, 1, 1, 'A', 0x160f, 0, 1, 0, 1},
        {kModelNpn, "BF", 2, 100, 100, '+', 0xf010f, 1, 200, 2000, 200},
        {kModelPnp, "XCJC", 28, 1, 1, '1', 0x20f, 0, 1, 0, 1},
        {kModelLpnp, "VG", 61, 1.206, 1.206, 'G', 0x5, 0, 1.206, 0, 1.206},
        {kModelNjf, "VTO", 0, -2, -2, 'A', 0xf010f, -100, -2, 100, 2},
        {kModelPjf, "PB", 9, 1, 1, '+', 0xf000f, 1e-6, 1, 10, 1},
        {kModelGaAsFet, "LEVEL", 0, 1, 1, '4', 0x1215, 0, 1, 0, 1},
        {kModelGaAsFet, "M", 15, 0.5, 0.5, '+', 0x5, 0, 0.5, 0.999, 0.5},
        {kModelNmos, "LEVEL", 0, NOT_GIVEN, NOT_GIVEN, 'A', 0x120f, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelNmos, "VTO", 1, NOT_GIVEN, NOT_GIVEN, 'A', 0xf000f, -20, 3, 20, -3},
        {kModelPmos, "RDS", 47, 0, 0, 'G', 0xf0025, 1000, 1e6, 1e12, 1e6},
        {kModelPmos, "NLEV", 52, NOT_GIVEN, NOT_GIVEN, '3', 0x205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelResistor, "NM", 4, 1, 1, 'A', 0x201, 0, 1, 0, 1},
        {kModelCapacitor, "RP", 10, NOT_GIVEN, NOT_GIVEN, 'A', 0x205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelInductor, "CP", 9, NOT_GIVEN, NOT_GIVEN, 'A', 0x20f, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelVSwitch, "ROFF", 1, 1e6, 1e6, 'A', 0x105, 0, 1e6, 0, 1e6},
        {kModelISwitch, "ION", 2, 0.001, 0.001, 'A', 0x5, 0, 0.001, 0, 0.001},
        {kModelCore, "MS", 3, 400000, 400000, 'A', 0xf0205, 1, 400000, 1e10, 400000},
        {kModelPulse, "P4", 5, 5.1e-7, 5.1e-7, 'A', 0x201, 0, 5.1e-7, 0, 5.1e-7},
        {kModelSine, "RS", 4, 0.001, 0.001, 'G', 0x1, 0, 0.001, 0, 0.001},
        {kModelTline, "NL", 3, 0.25, 0.25, 'A', 0x205, 0, 0.25, 0, 0.25},
        {kModelTline, "R", 4, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelOpamp, "LEVEL", 0, 1, 1, 'L', 0x1201, 0, 3, 0, 3},
        {kModelOpamp, "TYPE", 1, 1, 1, 'L', 0x2201, 0, 1, 0, 1},
        {kModelOpamp, "VEE", 11, -15, -15, 'A', 0x1, 0, -15, 0, -15},
        {kModelEkvN, "LEVEL", 0, 44, 44, 'A', 0x161f, 0, 44, 0, 44},
        {kModelEkvP, "TNOM", 1, 27, 27, 'A', 0x5, 0, 27, 0, 27},
        {kModelEkvN, "SATLIM", 22, 54.59815, 54.59815, 'A', 0x5, 0, 54.5981, 0, 54.5981},
        {kModelEkvP, "IS", 25, 1e-14, 1e-14, 'G', 0x5, 0, 1e-14, 0, 1e-14},
        {kModelEkvN, "T_MEASURED", 55, NOT_GIVEN, NOT_GIVEN, 'A', 0x205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelEkvN, "T_REL_LOCAL", 58, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelEkvP, "NLEV", 76, NOT_GIVEN, NOT_GIVEN, '3', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelEkvN, "GDSNOI", 77, 1, 1, 'G', 0x205, 0, 1, 0, 1},
        {kModelEkvP, "W", 84, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelIgbt, "AGD", 0, 5e-6, 5e-6, '+', 0xf, 0, 5e-6, 0, 5e-6},
        {kModelIgbt, "AREA", 1, 1e-5, 1e-5, '+', 0xf000f, 1e-5, 1e-5, 2e-4, 1e-5},
        {kModelIgbt, "KF", 7, 1, 1, '+', 0xf000f, 0.1, 1, 10, 1},
        {kModelIgbt, "KP", 8, 0.38, 0.38, '+', 0xf000f, 0.1, 0.38, 10, 0.38},
        {kModelIgbt, "NB", 11, 2e14, 2e14, 'A', 0xf, 0, 2e14, 0, 2e14},
        {kModelIgbt, "VT", 14, 4.7, 4.7, 'A', 0xf000f, 0.1, 4.7, 10, 4.7},
        {kModelIgbt, "WB", 16, 9e-5, 9e-5, '+', 0xf000f, 1e-5, 9e-5, 3e-4, 9e-5},
        {kModelParkerSkellern, "LEVEL", 0, 4, 4, '4', 0x1215, 0, 4, 0, 4},
        {kModelParkerSkellern, "VTO", 1, -2.5, -2.5, 'A', 0x105, 0, -2.5, 0, -2.5},
        {kModelParkerSkellern, "FC", 12, 0.5, 0.5, '+', 0x205, 0, 0.5, 0, 0.5},
        {kModelParkerSkellern, "LAMBDA", 35, 0, 0, 'G', 0x5, 0, 0, 0, 0},
        {kModelParkerSkellern, "P", 41, 2, 2, 'A', 0x205, 0, 0, 0, 0},
        {kModelParkerSkellern, "Q", 42, 2, 2, 'A', 0x205, 0, 0, 0, 0},
        {kModelParkerSkellern, "VBD", 45, 1, 1, 'A', 0x205, 0, 0, 0, 0},
        {kModelParkerSkellern, "XI", 48, 1000, 1000, 'A', 0x205, 0, 0, 0, 0},
        {kModelParkerSkellern, "Z", 49, 0.5, 0.5, 'A', 0x205, 0, 0.5, 0, 0.5},
        {kModelBsim1N, "LEVEL", 0, 4, 4, 'A', 0x161f, 0, 4, 0, 4},
        {kModelBsim1P, "W", 2, 5e-6, 5e-6, 'G', 0x105, 0, 5e-6, 0, 5e-6},
        {kModelBsim1N, "TOX", 34, 1e-7, 1e-7, '+', 0x5, 0, 1e-7, 0, 1e-7},
        {kModelBsim1N, "PHI", 38, NOT_GIVEN, NOT_GIVEN, '+', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim1P, "MUS", 60, 1082, 1082, '+', 0x5, 0, 1082, 0, 1082},
        {kModelBsim1N, "XPART", 94, 0, 0, 'A', 0x205, 0, 0, 0, 0},
        {kModelBsim1N, "DELL", 95, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim2N, "LEVEL", 0, 5, 5, 'A', 0x161f, 0, 5, 0, 5},
        {kModelBsim2P, "L", 1, 0, 0, 'G', 0x105, 0, 0, 0, 0},
        {kModelBsim2N, "RSH", 8, 0, 0, 'G', 0x2f, 0, 0, 0, 0},
        {kModelBsim2P, "T_REL_LOCAL", 31, NOT_GIVEN, NOT_GIVEN, 'A', 0x205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim2N, "TOX", 34, 0.03, 0.03, 'A', 0x5, 0, 0.03, 0, 0.03},
        {kModelBsim2N, "PHI", 38, 0.75, 0.75, '+', 0x5, 0, 0.75, 0, 0.75},
        {kModelBsim2P, "VGLOW", 144, -0.15, -0.15, 'A', 0x5, 0, -0.15, 0, -0.15},
        {kModelBsim2N, "VBB", 149, 5, 5, 'A', 0x5, 0, 5, 0, 5},
        {kModelBsim2P, "NLEV", 152, NOT_GIVEN, NOT_GIVEN, '3', 0x205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3N, "LEVEL", 0, 8, 8, 'A', 0x961f, 0, 8, 0, 8},
        {kModelBsim3P, "RSH", 8, 0, 0, 'G', 0x2f, 0, 0, 0, 0},
        {kModelBsim3N, "JS", 9, 0.0001, 0.0001, 'G', 0xf, 0, 0.0001, 0, 0.0001},
        {kModelBsim3N, "PBSWG", 17, NOT_GIVEN, NOT_GIVEN, 'G', 0x9, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3P, "CJSWG", 25, NOT_GIVEN, NOT_GIVEN, 'G', 0x209, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3N, "TT", 30, 0, 0, 'G', 0x8205, 0, 0, 0, 0},
        {kModelBsim3N, "T_ABS", 37, NOT_GIVEN, NOT_GIVEN, 'A', 0x8205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3P, "WMAX", 43, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3N, "NQSMOD", 47, 0, 0, 'A', 0x8205, 0, 0, 0, 0},
        {kModelBsim3N, "VERSION", 50, 3.3, 3.3, 'G', 0x209, 0, 3.3, 0, 3.3},
        {kModelBsim3N, "VTH0", 51, 0.7, -0.7, 'A', 0xf0005, 0, 0.7, 10, -0.7},
        {kModelBsim3P, "PVTH0", 54, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim3N, "U0", 103, 0.067, 0.025, 'A', 0x5, 0, 0.067, 0, 0.025},
        {kModelBsim3N, "PWR", 166, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim3N, "WINT", 167, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim3N, "DWG", 169, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim3P, "PSCBE1", 233, 424000000, 424000000, 'A', 0x5, 0, 424000000, 0, 424000000},
        {kModelBsim3N, "IJTH", 261, 0.1, 0.1, 'A', 0x5, 0, 0.1, 0, 0.1},
        {kModelBsim3N, "BETA0", 262, 30, 30, 'A', 0x5, 0, 30, 0, 30},
        {kModelBsim3N, "XPART", 266, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim3N, "DLC", 291, NOT_GIVEN, NOT_GIVEN, 'A', 0x45, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3N, "VFBCV", 299, -1, -1, 'A', 0x9, 0, -1, 0, -1},
        {kModelBsim3P, "PVFBCV", 302, 0, 0, 'A', 0x49, 0, 0, 0, 0},
        {kModelBsim3N, "WLN", 324, 1, 1, 'A', 0x45, 0, 1, 0, 1},
        {kModelBsim3N, "TNOM", 333, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3N, "UB1", 354, -7.61e-18, -7.61e-18, 'A', 0x5, 0, -7.61e-18, 0, -7.61e-18},
        {kModelBsim3N, "NOIA", 370, 1e20, 9.9e18, 'A', 0x5, 0, 1e20, 0, 9.9e18},
        {kModelBsim3P, "NOIC", 372, -1.4e-12, 1.4e-12, 'A', 0x5, 0, -1.4e-12, 0, 1.4e-12},
        {kModelBsim3N, "TOXM", 376, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3N, "XJ", 377, 1.5e-7, 1.5e-7, 'A', 0x5, 0, 1.5e-7, 0, 1.5e-7},
        {kModelBsim3N, "NCH", 389, 1.7e17, 1.7e17, 'A', 0x5, 0, 1.7e17, 0, 1.7e17},
        {kModelBsim3N, "NLEV", 409, NOT_GIVEN, NOT_GIVEN, '3', 0x8205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3P, "GDSNOI", 410, 1, 1, 'G', 0x8205, 0, 1, 0, 1},
        {kModelBsim3N, "VFB", 411, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim3N, "PVFB", 413, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim3N, "LREF", 415, NOT_GIVEN, NOT_GIVEN, '+', 0x8045, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim3P, "VTH0M", 418, 0, 0, 'A', 0x8045, 0, 0, 0, 0},
        {kModelBsim3N, "LINTNOI", 419, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim4N, "LEVEL", 0, 14, 14, 'A', 0x961f, 0, 14, 0, 14},
        {kModelBsim4P, "T_MEASURED", 1, NOT_GIVEN, NOT_GIVEN, 'A', 0x8205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "T_REL_LOCAL", 4, NOT_GIVEN, NOT_GIVEN, 'A', 0x8005, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "NLEV", 5, NOT_GIVEN, NOT_GIVEN, '3', 0x8205, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4P, "GDSNOI", 6, 1, 1, 'G', 0x8205, 0, 1, 0, 1},
        {kModelBsim4N, "EM", 7, 4.1e7, 4.1e7, 'A', 0x5, 0, 4.1e7, 0, 4.1e7},
        {kModelBsim4N, "CAPMOD", 11, 2, 2, 'A', 0x5, 0, 2, 0, 2},
        {kModelBsim4N, "PARAMCHK", 26, 1, 1, 'A', 0x5, 0, 1, 0, 1},
        {kModelBsim4N, "VDDEOT", 29, 1.5, -1.5, 'A', 0x5, 0, 1.5, 0, -1.5},
        {kModelBsim4P, "TEMPEOT", 30, 300.15, 300.15, 'A', 0x5, 0, 300.15, 0, 300.15},
        {kModelBsim4N, "TOXP", 36, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "NI0SUB", 57, 1.45e10, 1.45e10, 'A', 0x5, 0, 1.45e10, 0, 1.45e10},
        {kModelBsim4N, "VTH0", 91, 0.7, -0.7, 'A', 0xf0005, 0, 0.7, 10, -0.7},
        {kModelBsim4N, "EU", 92, 1.67, 1, 'A', 0x5, 0, 1.67, 0, 1},
        {kModelBsim4P, "U0", 100, 0.067, 0.025, 'A', 0x5, 0, 0.067, 0, 0.025},
        {kModelBsim4N, "UCSTE", 102, -0.004775, -0.004775, 'A', 0x5, 0, -0.004775, 0, -0.004775},
        {kModelBsim4N, "AIGC", 147, 0.0136, 0.0098, 'A', 0x5, 0, 0.0136, 0, 0.0098},
        {kModelBsim4P, "BIGSD", 151, 0.00171, 7.59e-4, 'A', 0x5, 0, 0.00171, 0, 7.59e-4},
        {kModelBsim4N, "NGCON", 225, 1, 1, 'A', 0x5, 0, 1, 0, 1},
        {kModelBsim4N, "LCDSC", 226, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "LVTH0", 269, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "LAGISL", 316, NOT_GIVEN, NOT_GIVEN, 'A', 0x45, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "LMOIN", 358, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4P, "WCDSC", 359, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "WVTH0", 402, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "PCDSC", 492, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4P, "PVTH0", 535, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "PMOIN", 624, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "TNOM", 625, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "XTID", 660, NOT_GIVEN, NOT_GIVEN, 'A', 0x5, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "LINT", 661, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4P, "WMAX", 682, NOT_GIVEN, NOT_GIVEN, 'A', 0x45, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "NOIA", 683, 6.25e41, 6.188e40, 'A', 0x5, 0, 6.25e41, 0, 6.188e40},
        {kModelBsim4N, "NOIC", 685, 8.75e9, 8.75e9, 'A', 0x5, 0, 8.75e9, 0, 8.75e9},
        {kModelBsim4N, "LREF", 686, NOT_GIVEN, NOT_GIVEN, '+', 0x8045, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4P, "VTH0M", 689, 0, 0, 'A', 0x8045, 0, 0, 0, 0},
        {kModelBsim4N, "TEMPMOD", 690, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim4N, "PLAMBDA", 697, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "LC", 706, 5e-9, 5e-9, 'A', 0x5, 0, 5e-9, 0, 5e-9},
        {kModelBsim4N, "PKU0", 714, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "LLODKU0", 716, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {kModelBsim4P, "LP", 766, 1e-8, 1e-8, 'A', 0x5, 0, 1e-8, 0, 1e-8},
        {kModelBsim4N, "LLP", 772, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "RBDBY0", 822, 100, 100, 'A', 0x5, 0, 100, 0, 100},
        {kModelBsim4N, "RGIDL", 838, 1, 1, 'A', 0x5, 0, 1, 0, 1},
        {kModelBsim4P, "PRGISL", 877, NOT_GIVEN, NOT_GIVEN, 'A', 0x45, 0, NOT_GIVEN, 0, NOT_GIVEN},
        {kModelBsim4N, "PKGIDL", 875, 0, 0, 'A', 0x45, 0, 0, 0, 0},
        {kModelBsim4N, "RNOIC", 884, 0.395, 0.395, 'A', 0x5, 0, 0.395, 0, 0.395},
        // The digital records keep middle values of 0.
        {18, "CLOAD", 1, 0, 0, 'A', 0x205, 0, 0, 0, 0},
        {18, "TIMESCALE", 2, 1, 1, 'A', 0x5, 0, 0, 0, 0},
        {18, "S0VHI", 5, 0.8, 0.8, 'A', 0x5, 0, 0, 0, 0},
        {18, "S1VHI", 8, 10, 10, 'A', 0x5, 0, 0, 0, 0},
        {18, "S19VLO", 61, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {19, "CHI", 1, 0, 0, 'A', 0x205, 0, 0, 0, 0},
        {19, "S0RHI", 5, 389, 389, 'A', 0x5, 0, 0, 0, 0},
        {19, "S1TSW", 7, 5.5e-9, 5.5e-9, 'A', 0x5, 0, 0, 0, 0},
        {19, "S19TSW", 79, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {20, "TPSDTY", 4, 1e-8, 1e-8, 'A', 0x205, 0, 0, 0, 0},
        {21, "TSWMX", 2, 1e-8, 1e-8, 'A', 0x205, 0, 0, 0, 0},
        {22, "TPHLTY", 4, 0, 0, 'A', 0x205, 0, 0, 0, 0},
        {26, "DLYTY", 1, 0, 0, 'A', 0x5, 0, 0, 0, 0},
        {27, "TPHLMX", 5, -1, -1, 'A', 0x205, 0, 0, 0, 0},
        {27, "COMPOFFSET", 7, 1, 1, 'G', 0x205, 0, 0, 0, 0},
        {29, "TSUDEWMN", 18, 0, 0, 'A', 0x205, 0, 0, 0, 0},
        {kModelUio, "DRVL", 3, 50, 50, 'A', 0x205, 0, 0, 0, 0},
        {kModelUio, "DIGPOWER", 20, 0, 0, 'A', 0x205, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of type " + std::to_string(c.type));
        // An ASSERT, because the index is used to address the records in the next statement.
        ASSERT_EQ(FindModelParameterExact(c.type, c.name), c.index);
        const ModelParamRecord& record = ModelParams(c.type)[static_cast<size_t>(c.index)];
        // EXPECT_EQ on doubles is exact, with no tolerance. That keeps close values apart: SATLIM
        // has the default 54.59815 but the middle value 54.5981.
        EXPECT_EQ(record.defaultN, c.defaultN);
        EXPECT_EQ(record.defaultP, c.defaultP);
        EXPECT_EQ(record.checkClass, c.check);
        // Masking the one bit out lets the rows state the remaining bits exactly.
        EXPECT_EQ(record.flags & ~kParamGivenMatters, c.flags);   // the mark is checked apart
        EXPECT_EQ(record.lowN, c.low);
        EXPECT_EQ(record.middleN, c.middle);
        EXPECT_EQ(record.highN, c.high);
        EXPECT_EQ(record.middleP, c.middleP);
    }
    // The quotation marks belong to the help text and must come through the string literals
    // unchanged. Record 0 of kModelVSwitch is RON.
    EXPECT_STREQ(ModelParams(kModelDiode)[5].help, "High-injection \"knee\" current");
    EXPECT_STREQ(ModelParams(kModelVSwitch)[0].help, "\"On\" resistance");
    EXPECT_STREQ(ModelParams(kModelNmos)[0].help,
                 "To view all the available mosfet models click the '...' button to the right of the level parameter");
}

// The groups the tables are made of: exactly the named records of a type carry the flag bit, or (for
// the dialect bits) lack it.
TEST(ModelParamTables, FlagGroupsHoldExactlyTheirRecords)
{
    const std::set<std::string> tempRefs = {"T_MEASURED", "T_ABS", "T_REL_GLOBAL", "T_REL_LOCAL"};
    // Takes the first set by value, so it can be extended and returned while the shared tempRefs
    // stays as it is for the next group.
    auto with = [](std::set<std::string> names, const std::set<std::string>& more) {
        names.insert(more.begin(), more.end());
        return names;
    };
    // A group checks each record of its type, both the named ones and the rest. A new parameter
    // therefore fails here until it is added to the groups of its type to which its flags assign
    // it.
    const struct {
        int type;
        // May combine several bits. With carried true and no names, as for kModelCapacitor, no
        // record may have either bit of the mask; with carried false and no names, as for
        // kModelTline and kParamPSpice, every record must have the bit.
        uint32_t bit;
        bool carried;  // the named records carry the bit and no other does; else only they lack it
        std::set<std::string> names;
    } groups[] = {
        {kModelDiode, kParamDiodeLevel2, true,
         {"ISR", "NR", "IKF", "NBV", "IBVL", "NBVL", "TIKF", "TBV1", "TBV2", "TRS1", "TRS2"}},
        {kModelDiode, kParamSpice2G, false,
         with({"ISR", "NR", "IKF", "NBV", "IBVL", "NBVL", "TIKF", "TBV1", "TBV2", "TRS1", "TRS2", "RL", "LEVEL"},
              tempRefs)},
        {kModelDiode, kParamMainDC, true, {"IS", "N", "RS"}},
        {kModelNpn, kParamMainDC, true,
         {"IS", "BF", "NF", "VAF", "IKF", "ISE", "NE", "BR", "NR", "VAR", "IKR", "ISC", "NC", "RE", "RB", "RC"}},
        {kModelNpn, kParamSpice2G, false,
         with({"NK", "ISS", "NS", "TRE1", "TRE2", "TRB1", "TRB2", "TRM1", "TRM2", "TRC1", "TRC2", "RCO", "QCO",
               "GAMMA", "VO", "QUASIMOD", "VG"},
              tempRefs)},
        {kModelNjf, kParamSpice2G, false,
         with({"ISR", "NR", "N", "ALPHA", "VK", "M", "VTOTC", "BETATCE", "XTI"}, tempRefs)},
        {kModelNmos, kParamMainDC, true, {"KP", "L", "W", "RD", "RS", "IS", "RB"}},
        {kModelNmos, kParamSpice2G, false,
         with({"L", "W", "WD", "RG", "RB", "RDS", "JSW", "N", "PBSW", "TT", "NLEV", "GDSNOI"}, tempRefs)},
        {kModelGaAsFet, kParamMainDC, true, {"VTO", "ALPHA", "BETA", "B", "RD", "RS"}},
        {kModelGaAsFet, kParamSpice2G | kParamSpice3, true, {}},
        {kModelResistor, kParamSpice2G, true, {"R", "TC1", "TC2", "TCE"}},
        {kModelResistor, kParamPSpice, false, {"NM", "CP", "LS"}},
        {kModelCapacitor, kParamSpice2G | kParamSpice3, true, {}},
        {kModelInductor, kParamSpice2G, true, {"CP", "RS"}},
        {kModelPulse, kParamSpice2G | kParamPSpice | kParamSpice3, true, {}},
        {kModelSine, kParamSpice2G | kParamPSpice | kParamSpice3, true, {}},
        {kModelTline, kParamSpice2G | kParamSpice3, true, {}},
        {kModelTline, kParamPSpice, false, {}},
        {kModelOpamp, kParamSpice2G | kParamPSpice | kParamSpice3, true, {}},
        {kModelOpamp, kParamMainDC, true, {"A", "ROUTDC"}},
        {kModelOpamp, kParamNoTolerance, true, {"TYPE"}},
        {kModelOpamp, kParamNoSensitivity, true, with({"LEVEL", "TYPE", "C", "SRP", "SRN"}, tempRefs)},
    };
    for (const auto& g : groups) {
        for (const ModelParamRecord& record : ModelParams(g.type)) {
            const bool named = g.names.count(record.name) != 0;
            // With a combined mask one bit is enough to count as carrying it.
            const bool carries = (record.flags & g.bit) != 0;
            // Equality covers both readings of a group. For kModelResistor with kParamPSpice,
            // carried is false: NM is named, true == false gives false, so it must lack the bit; R
            // is not named, false == false gives true, so it must have it.
            EXPECT_EQ(carries, named == g.carried)
                << "type " << g.type << " bit 0x" << std::hex << g.bit << " record " << record.name;
        }
    }
}

// The lookup by name: exact names in any case, the exchange of '0' and 'O', then the alternative
// names of the entry's family.
TEST(ModelParamTables, NamesResolveToTheirParameters)
{
    // The expected result is a record index, or -1 for no match. The same text can differ by
    // family: "VA" is record 4 for the bipolar types but unknown to the diode, and "N" is record
    // 11 for kModelBsim3N but -1 for kModelBsim4N. An empty name, a null name, and the types -1
    // and kModelTypeCount must also give -1 and not reach the table.
    const struct {
        int type;
        const char* name;
        int index;
    } cases[] = {
        {kModelNpn, "VAF", 4},   {kModelNpn, "vaf", 4},   {kModelNpn, "VA", 4},    {kModelNpn, "IK", 5},
        {kModelNpn, "C2", 6},    {kModelNpn, "VB", 10},   {kModelNpn, "C4", 12},   {kModelNpn, "PE", 23},
        {kModelNpn, "ME", 24},   {kModelNpn, "PC", 26},   {kModelNpn, "MC", 27},   {kModelNpn, "CCS", 29},
        {kModelNpn, "PS", 30},   {kModelNpn, "MS", 31},   {kModelNpn, "pt", 41},   {kModelPnp, "VA", 4},
        {kModelLpnp, "PT", 41},  {kModelLpnp, "MC", 27},  {kModelNpn, "V0", 59},   // "VO" after the exchange
        {kModelNmos, "JSSW", 48}, {kModelPmos, "jssw", 48}, {kModelNmos, "JSW", 48},
        {kModelNmos, "U0", 31},  {kModelNmos, "UO", 31},
        {kModelTline, "Z0", 0},  {kModelTline, "z0", 0},  {kModelTline, "ZO", 0},
        {kModelDiode, "VA", -1}, {kModelNjf, "JSSW", -1}, {kModelNmos, "VA", -1},
        {kModelNpn, "VAFX", -1}, {kModelNpn, "", -1},     {kModelNpn, nullptr, -1},
        {kModelEkvN, "EO", 54},  {kModelEkvP, "QO", 52},  {kModelEkvN, "E0", 54},  {kModelEkvN, "U0", 63},
        {kModelEkvP, "uo", 63},  {kModelEkvN, "JSSW", -1}, {kModelNmos, "EO", -1},
        {kModelBsim3N, "VTH0", 51}, {kModelPwl, "X", -1},
        {kModelBsim3P, "vtho", 51}, {kModelBsim3N, "PVTHO", 54}, {kModelBsim3N, "N", 11},  {kModelBsim3P, "n", 11},
        {kModelBsim3N, "JSSW", 10}, {kModelBsim3N, "NJ", 11}, {kModelBsim3N, "WVFB", 414}, {kModelBsim3N, "ZO", -1},
        {kModelBsim4N, "VTHO", 91}, {kModelBsim4P, "pvtho", 535}, {kModelBsim4N, "LVTHO", 269},
        {kModelBsim4N, "N", -1},    {105, "IS", -1},        {104, "IS", -1},         {44, "is", 6},
        {46, "RTH", 80},           {46, "MULT", 83},       {44, "MULT", 80},        {49, "ATH", 63},
        {68, "DLSIL", 101},        {68, "L", 102},         {68, "XGW", 106},        {68, "MULT", 107},
        {106, "EF", 80},           {106, "SWNQS", 81},     {106, "MUNQS", 82},      {98, "EF", 80},
        {98, "RG", 81},            {108, "MUNQSO", 171},   {110, "MUNQSO", 223},    {99, "MULT", 189},
        {100, "NF", 312},          {102, "MULT", 363},     {103, "XGW", 366},       {98, "NF", -1},
        {61, "RTH", 56}, {61, "MULT", 59}, {58, "POBET", 20}, {71, "PLWTETACS", 197}, {kModelBsim4N, "JSSW", -1},
        {kModelBsim4N, "PVFB", 577}, {-1, "IS", -1}, {kModelTypeCount, "IS", -1},
        // An alternative name with the digit 0 is found as written (the O exchange finds nothing).
        {kModelBsim2N, "LETA0", 48}, {kModelBsim2P, "weta0", 49}, {kModelBsim2N, "LETA", 48},
    };
    // The message replaces a null name by a text, because streaming a null char pointer is
    // undefined.
    for (const auto& c : cases)
        EXPECT_EQ(FindModelParameter(c.type, c.name), c.index) << c.type << " " << (c.name ? c.name : "(null)");

    // The exact lookup knows no exchange and no alternative names.
    EXPECT_EQ(FindModelParameterExact(kModelNpn, "vaf"), 4);
    // These three names resolve above through FindModelParameter: VA as an alternative name of
    // record 4, and Z0 and U0 by exchanging '0' and 'O'. The exact lookup drops those two steps
    // but still ignores case, as "vaf" shows.
    EXPECT_EQ(FindModelParameterExact(kModelNpn, "VA"), -1);
    EXPECT_EQ(FindModelParameterExact(kModelTline, "Z0"), -1);
    EXPECT_EQ(FindModelParameterExact(kModelNmos, "U0"), -1);

    // 29 characters may name a parameter; 30 or more never do.
    ModelParamRecord longNames[] = {
        RealParam("ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 0, 'A', 0x1, "29 characters"),
        RealParam("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 0, 'A', 0x1, "30 characters"),
    };
    // Declared after the array, so it is destroyed first and the entry stops pointing at longNames
    // before that array goes away.
    ScopedRecords scoped({kModelCore}, longNames);
    // The 26 letters and three digits make 29 characters, and the lower-case spelling still
    // matches record 0.
    EXPECT_EQ(FindModelParameter(kModelCore, "abcdefghijklmnopqrstuvwxyz012"), 0);
    // The name is there, as record 1, so -1 can come only from its length: 26 letters and four
    // digits make 30.
    EXPECT_EQ(FindModelParameter(kModelCore, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), -1);
    EXPECT_EQ(FindModelParameterExact(kModelCore, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), -1);
}

// A new model receives every default of its polarity; the slots of the device family stay 0.
TEST(ModelParamTables, SetModelDefaultsFillsEveryDefault)
{
    for (const TableRow& row : kTables) {
        SCOPED_TRACE(row.type);
        const ModelTypeEntry& entry = ModelTypeTable[row.type];
        const std::span<const ModelParamRecord> records = ModelParams(row.type);
        // Both settings are run for each type, because the flag makes a difference just for
        // entries with unsetDefaults; the other entries must give the real defaults either way.
        for (const bool wantDefaults : {false, true}) {
            CModel model;
            model.modelType = row.type;
            SetModelDefaults(model, row.type, wantDefaults);
            // The size comes from valueCount, not from the number of records. It may be larger,
            // and the slots past the records are checked at the end of this loop.
            ASSERT_EQ(model.values.size(), static_cast<size_t>(entry.valueCount));
            // Text parameters keep their text beside the values; types that start unset hold -1.
            const bool unset = entry.unsetDefaults != 0 && !wantDefaults;
            for (size_t i = 0; i < records.size(); ++i) {
                // texts uses the same index as values, so a text parameter has a slot in both. Its
                // numeric slot stays 0 even in a type that starts at -1, and a record with a null
                // defaultText gives an empty string.
                if (records[i].kind == kParamText) {
                    ASSERT_GT(model.texts.size(), i);
                    EXPECT_EQ(model.texts[i], records[i].defaultText ? records[i].defaultText : "");
                    EXPECT_EQ(model.values[i], 0.0);
                    // Leaves out the numeric comparison, which would expect -1 or the default
                    // instead of 0.
                    continue;
                }
                // A nonzero polarity marks a P entry and selects the P column. The array is the
                // same for both, so the choice rests on the entry alone.
                const double expected = entry.polarity ? records[i].defaultP : records[i].defaultN;
                EXPECT_EQ(model.values[i], unset ? -1.0 : expected) << records[i].name;
            }
            // Slots past the last record have no default. They must be 0, also when the type
            // starts its parameters at -1.
            for (size_t i = records.size(); i < model.values.size(); ++i)
                EXPECT_EQ(model.values[i], 0.0);
        }
    }

    // The polarities read their own columns; these arrays give both the same defaults.
    CModel npn, pnp, njf, pjf;
    SetModelDefaults(npn, kModelNpn, false);
    SetModelDefaults(pnp, kModelPnp, false);
    SetModelDefaults(njf, kModelNjf, false);
    SetModelDefaults(pjf, kModelPjf, false);
    EXPECT_EQ(npn.values, pnp.values);
    // The P entry takes the default as its column holds it, with no change of sign: -2, although
    // the middle value of that column is 2.
    EXPECT_EQ(pjf.values[0], -2.0);
    EXPECT_EQ(njf.values, pjf.values);

    // BSIM3 gives the two polarities different thresholds, mobilities and noise parameters.
    CModel nmos, pmos;
    SetModelDefaults(nmos, kModelBsim3N, false);
    SetModelDefaults(pmos, kModelBsim3P, false);
    // LEVEL and K3 are here as controls that must come out equal in both polarities.
    const struct {
        const char* name;
        double n, p;
    } polar[] = {{"VTH0", 0.7, -0.7},  {"U0", 0.067, 0.025}, {"NOIA", 1e20, 9.9e18},
                 {"NOIB", 50000, 2400}, {"NOIC", -1.4e-12, 1.4e-12}, {"LEVEL", 8, 8}, {"K3", 80, 80}};
    for (const auto& p : polar) {
        // One index serves both models, because the two polarities keep their parameters at the
        // same positions.
        const size_t index = static_cast<size_t>(FindModelParameterExact(kModelBsim3N, p.name));
        EXPECT_EQ(nmos.values[index], p.n) << p.name;
        EXPECT_EQ(pmos.values[index], p.p) << p.name;
    }
    // Counts the slots that differ, so a difference in a parameter not listed above is noticed
    // too. A comparison adds 0 or 1.
    size_t differing = 0;
    for (size_t i = 0; i < ModelParams(kModelBsim3N).size(); ++i)
        differing += nmos.values[i] != pmos.values[i];
    // The five are VTH0, U0, NOIA, NOIB and NOIC. Giving another BSIM3 parameter its own P default
    // raises this number.
    EXPECT_EQ(differing, 5u);

    // Defaults of a model that already has values replace every slot that has a record.
    CModel diode;
    // A length of 37 leaves six slots beyond the 31 diode records, and 9.0 is none of the defaults
    // looked for below.
    diode.values.assign(37, 9.0);
    SetModelDefaults(diode, kModelDiode, false);
    EXPECT_EQ(diode.values[1], 1e-14);
    // The diode's last record, at index 30, is T_REL_LOCAL, so the block of references starts at
    // 27. Its default NOT_GIVEN is written over the 9.0 like any other.
    EXPECT_EQ(diode.values[27], NOT_GIVEN);
    // Index 31 is the first slot without a record. It keeps its old value here, whereas in a new
    // model it would be 0.
    EXPECT_EQ(diode.values[31], 9.0);
}

// Types whose parameters start unset receive -1 unless the caller wants the real defaults; text
// parameters receive their default text either way.
TEST(ModelParamTables, UnsetTypesStartAtMinusOne)
{
    // One record of each kind, real, text and character, so that the treatment of unset parameters
    // is seen for all three in a single entry.
    ModelParamRecord timing[] = {
        RealParam("TPLH", 1e-9, 'G', 0x1, "Delay"),
        TextParam("NAME", "Default", 'A', 0x1, "A text"),
        CharParam("STATE", 49.0, 'D', 0x1, "A state"),
    };
    ScopedRecords scoped({22}, timing);
    // Checks the premise of the test: ScopedRecords leaves this field alone, so type 22 still
    // starts unset although its records are replaced.
    ASSERT_EQ(ModelTypeTable[22].unsetDefaults, 1);

    CModel unset;
    SetModelDefaults(unset, 22, false);
    // The default 1e-9 must not show through while the parameter is unset. The character parameter
    // at index 2 is treated the same way.
    EXPECT_EQ(unset.values[0], -1.0);
    EXPECT_EQ(unset.values[2], -1.0);
    // There is a slot per parameter, not per text parameter, so the text of record 1 is found at
    // index 1.
    ASSERT_EQ(unset.texts.size(), 3u);
    EXPECT_EQ(unset.texts[1], "Default");

    CModel real;
    // With true the same entry hands out 1e-9, while the text does not change.
    SetModelDefaults(real, 22, true);
    EXPECT_EQ(real.values[0], 1e-9);
    EXPECT_EQ(real.texts[1], "Default");
}

namespace {

// Googletest builds a new fixture for each test, so boxes do not carry over between tests. Within
// one test Check clears them on each call.
class CheckParameterTest : public ::testing::Test {
protected:
    // The status of the check, and the text of the box it showed ("" for none).
    struct Outcome {
        // kStatusOk when the value is accepted, kStatusAlreadyReported when it is refused.
        int status;
        std::string text;
    };
    // Runs a whole check by name: it forgets earlier boxes, resolves the name, calls
    // CheckModelParameter with no text from the caller, and returns the status with the last box.
    // A skip of -1 keeps the LEVEL rules on; passing 0, the index of the LEVEL record, turns them
    // off.
    Outcome Check(int type, const char* name, double value, LevelCheck levelCheck = LevelCheck::kReading,
                  int skip = -1)
    {
        // Without this an accepted value would return the text of the refusal before it.
        env_.presenter.boxes.clear();
        const int index = FindModelParameter(type, name);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns an Outcome.
        EXPECT_GE(index, 0) << name;
        // The null sixth argument makes the message use the parameter's own name;
        // MessagesNameTheCallersTextAndNeedATarget passes a text instead.
        const int status = CheckModelParameter(&view_, nullptr, index, type, value, nullptr, skip, levelCheck);
        // back() on an empty list is undefined, so no box is turned into "" first.
        const std::string text = env_.presenter.boxes.empty() ? "" : env_.presenter.boxes.back().text;
        return {status, text};
    }

    MessageEnvironment env_;
    // Comes before view_, which is given its address: members are constructed in the order of
    // declaration and destroyed in reverse.
    FakeDocument doc_{"", 0};
    FakeView view_{&doc_, 0};
};

} // namespace

// Each check class at and beyond its limits, with the message that names the parameter and value.
TEST_F(CheckParameterTest, CheckClassesRefuseValuesOutsideTheirRange)
{
    // Comparisons with NaN are false, so a check written as value <= 0 would let it through. The
    // row with N shows that it has to be refused like a value that is not greater than zero.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows sit on the limits and just beyond them. For '+', 0 is refused and 1e-300 accepted;
    // for 'G', 0 is accepted and -1 refused. The ranges are continuous, so TYPE 0.5 fails the
    // limit of 1 while a GaAsFET LEVEL of 2.5 passes.
    const struct {
        int type;
        const char* name;
        double value;
        const char* message;  // "" when the value is accepted
    } cases[] = {
        // '+' greater than zero
        {kModelDiode, "N", 0, "N=0 Value must be greater than zero."},
        {kModelDiode, "N", 1e-300, ""},
        {kModelOpamp, "A", -5, "A=-5 Value must be greater than zero."},
        {kModelNjf, "PB", 0, "PB=0 Value must be greater than zero."},
        {kModelDiode, "N", nan, "N=nan Value must be greater than zero."},
        // 'G' zero or more
        {kModelDiode, "BV", 0, ""},
        {kModelDiode, "BV", -1, "BV=-1 Value must be greater than or equal to zero."},
        {kModelPulse, "P1", -1e-9, "P1=-1e-09 Value must be greater than or equal to zero."},
        {kModelPulse, "P2", -1e-9, ""},
        // '1' 0 to 1
        {kModelNpn, "XCJC", 0, ""},
        {kModelNpn, "XCJC", 1, ""},
        {kModelNpn, "XCJC", 1.5, "XCJC=1.5 Value must be >=0 and <=1."},
        {kModelPnp, "XCJC", -0.1, "XCJC=-0.1 Value must be >=0 and <=1."},
        // '3' 0 to 3
        {kModelNmos, "NLEV", 0, ""},
        {kModelNmos, "NLEV", 3, ""},
        {kModelNmos, "NLEV", 4, "NLEV=4 Value must be >=0 and <=3."},
        {kModelPmos, "NLEV", -1, "NLEV=-1 Value must be >=0 and <=3."},
        // 'L' 1 to 3
        {kModelOpamp, "LEVEL", 1, ""},
        {kModelOpamp, "LEVEL", 4, "LEVEL=4 Value must be >=1 and <=3."},
        {kModelOpamp, "TYPE", 3, ""},
        {kModelOpamp, "TYPE", 0.5, "TYPE=0.5 Value must be >=1 and <=3."},
        // '4' 1 to 4: the GaAsFET LEVEL has no further LEVEL rule
        {kModelGaAsFet, "LEVEL", 4, ""},
        {kModelGaAsFet, "LEVEL", 2.5, ""},
        {kModelGaAsFet, "LEVEL", 5, "LEVEL=5 Value must be >=1 and <=4."},
        {kModelGaAsFet, "LEVEL", 0, "LEVEL=0 Value must be >=1 and <=4."},
        // 'A' accepts anything; a value that was not given is never checked
        {kModelNpn, "RC", -1e30, ""},
        {kModelDiode, "N", NOT_GIVEN, ""},
        {kModelNmos, "KP", NOT_GIVEN, ""},
        {kModelEkvN, "IS", -1, "IS=-1 Value must be greater than or equal to zero."},
        {kModelEkvP, "NLEV", 4, "NLEV=4 Value must be >=0 and <=3."},
        {kModelEkvN, "VTO", -1e30, ""},
        {kModelIgbt, "AREA", 0, "AREA=0 Value must be greater than zero."},
        {kModelIgbt, "NB", -1, ""},
        {kModelIgbt, "TAU", -1, ""},
        {kModelIgbt, "THETA", -1, ""},
        {kModelIgbt, "VT", -1, ""},
        {kModelIgbt, "VTD", -1, ""},
        {kModelParkerSkellern, "VBI", 0, "VBI=0 Value must be greater than zero."},
        {kModelParkerSkellern, "RD", -1, "RD=-1 Value must be greater than or equal to zero."},
        {kModelBsim1N, "MUZ", 0, "MUZ=0 Value must be greater than zero."},
        {kModelBsim2N, "MU0", 0, ""},
        {kModelBsim1P, "RD", -1, "RD=-1 Value must be greater than or equal to zero."},
        {kModelBsim2P, "RD", -1, "RD=-1 Value must be greater than or equal to zero."},
        {kModelBsim2N, "TOX", -1, ""},
        {kModelBsim1N, "NLEV", 3.5, "NLEV=3.5 Value must be >=0 and <=3."},
        {kModelBsim3N, "NLEV", 4, "NLEV=4 Value must be >=0 and <=3."},
        {kModelBsim3P, "LREF", 0, "LREF=0 Value must be greater than zero."},
        {kModelBsim3N, "WREF", 1e-6, ""},
        {kModelBsim3N, "VERSION", -3.3, "VERSION=-3.3 Value must be greater than or equal to zero."},
        {kModelBsim4N, "NLEV", 4, "NLEV=4 Value must be >=0 and <=3."},
        {kModelBsim4P, "GDSNOI", -1, "GDSNOI=-1 Value must be greater than or equal to zero."},
        {kModelBsim4N, "LREF", 0, "LREF=0 Value must be greater than zero."},
        {kModelBsim4P, "WREF", -1e-6, "WREF=-1e-06 Value must be greater than zero."},
        {kModelBsim4N, "RSH", -1, ""},
        {44, "IS", -1, "IS=-1 Value must be greater than or equal to zero."},
        {47, "IS", -1, "IS=-1 Value must be greater than or equal to zero."},
        {48, "IS", -1, "IS=-1 Value must be greater than or equal to zero."},
        {44, "BF", -1, ""},
        {104, "TYPE", -1, ""},
        {27, "OFFSET", -1, "OFFSET=-1 Value must be greater than or equal to zero."},
        {27, "OUTSCALE", 0, ""},
        {27, "TPLHMN", -1, ""},
    };
    for (const auto& c : cases) {
        // std::to_string prints six decimals, so 1e-300 reads 0.000000 in this trace. The message
        // in the box uses another format and shows -1e-9 as -1e-09.
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
        const Outcome outcome = Check(c.type, c.name, c.value);
        // The expected status follows from the text: a refusal goes with a message, and an
        // accepted value must leave no box at all.
        EXPECT_EQ(outcome.status, c.message[0] ? kStatusAlreadyReported : kStatusOk);
        EXPECT_EQ(outcome.text, c.message);
    }
}

// The name shown is the caller's text when it gives one; without a target nothing is shown but the
// refusal stands.
TEST_F(CheckParameterTest, MessagesNameTheCallersTextAndNeedATarget)
{
    EXPECT_EQ(CheckModelParameter(&view_, nullptr, 2, kModelDiode, 0.0, "n", -1), kStatusAlreadyReported);
    // Stops here if no box was shown, since the next line reads element 0.
    ASSERT_EQ(env_.presenter.boxes.size(), 1u);
    EXPECT_EQ(env_.presenter.boxes[0].text, "n=0 Value must be greater than zero.");

    // The target is null, so the count of boxes checked next stays at 1. The status is the same as
    // with a view, and a caller can reject the value without one.
    EXPECT_EQ(CheckModelParameter(nullptr, nullptr, 2, kModelDiode, 0.0, nullptr, -1), kStatusAlreadyReported);
    EXPECT_EQ(env_.presenter.boxes.size(), 1u);

    // Indices without a record have nothing to check.
    EXPECT_EQ(CheckModelParameter(&view_, nullptr, 31, kModelDiode, -1.0, nullptr, -1), kStatusOk);
    // For kModelPwl even index 0 has no record. The value -1 must pass here because there is no
    // check class to hold it against.
    EXPECT_EQ(CheckModelParameter(&view_, nullptr, 0, kModelPwl, -1.0, nullptr, -1), kStatusOk);
    EXPECT_EQ(env_.presenter.boxes.size(), 1u);
}

// The digital state characters of a character parameter.
TEST_F(CheckParameterTest, StateCharactersAreChecked)
{
    const struct {
        int type;
        const char* name;
    } states[] = {{18, "S0NAME"}, {18, "S2NAME"}, {18, "SXNAME"}, {19, "S0NAME"}, {19, "S19NAME"}};
    for (const auto& state : states) {
        SCOPED_TRACE(std::to_string(state.type) + " " + state.name);
        // '\0' stands for the empty state, shown as "" in the message below, and is as valid as
        // the six printable ones.
        for (const char c : {'\0', '0', '1', 'F', 'R', 'X', 'Z'})
            EXPECT_EQ(Check(state.type, state.name, MakeCharParamValue(c)).status, kStatusOk) << c;
        // The lower-case 'z' shows that states are compared with regard to case, unlike parameter
        // names. '2' shows that not every digit is a state.
        for (const char c : {'Q', 'z', '2'}) {
            const Outcome refused = Check(state.type, state.name, MakeCharParamValue(c));
            EXPECT_EQ(refused.status, kStatusAlreadyReported);
            // The message shows the state as a character, for example "S0NAME=Q", and not the
            // number that carries it in the value.
            EXPECT_EQ(refused.text, std::string(state.name) + "=" + c +
                                        " Value must be \"0\",\"1\",\"R\",\"F\",\"X\",\"Z\",\"\".");
        }
    }
    // The voltage and drive records beside them take any value.
    EXPECT_EQ(Check(18, "S2VLO", -5).status, kStatusOk);
    // These names lack the "NAME" ending and hold plain numbers, so a negative value passes.
    EXPECT_EQ(Check(19, "S1RHI", -5).status, kStatusOk);
}

// The LEVEL rules of the diode, MOSFET level 1 to 3 and bipolar entries.
TEST_F(CheckParameterTest, LevelRulesOfTheBaseEntries)
{
    // Two kinds of refusal are kept apart. LEVEL 7 selects nothing for kModelNpn and gets the list
    // of valid values, while LEVEL 2 is on that list but belongs to another entry and gets "Level
    // must be 1".
    const struct {
        int type;
        // A double, so that fractions such as 2.5 can be passed: they lie between valid values and
        // must be refused.
        double level;
        LevelCheck levelCheck;
        // 0 names the LEVEL record and switches its rules off. kModelParkerSkellern with LEVEL 5
        // shows the order: with the rules on, "Level must be 4" is reported; with them off, the
        // class '4' refuses the value with its own message. The rules therefore speak before the
        // class.
        int skip;
        std::string message;
    } cases[] = {
        {kModelDiode, 1, LevelCheck::kReading, -1, ""},
        {kModelDiode, 2, LevelCheck::kEditor, -1, ""},
        {kModelDiode, 3, LevelCheck::kReading, -1, "LEVEL must be 1 or 2"},
        {kModelDiode, 4, LevelCheck::kReading, -1, "LEVEL must be 1 or 2"},
        {kModelNmos, 1, LevelCheck::kReading, -1, ""},
        {kModelPmos, 3, LevelCheck::kEditor, -1, ""},
        {kModelNmos, 8, LevelCheck::kReading, -1, "LEVEL must be 1,2 or 3"},
        {kModelPmos, 2.5, LevelCheck::kReading, -1, "LEVEL must be 1,2 or 3"},
        {kModelNpn, 1, LevelCheck::kReading, -1, ""},
        {kModelLpnp, 1, LevelCheck::kEditor, -1, ""},
        {kModelNpn, 7, LevelCheck::kReading, -1, "LEVEL must be 1, 2, 21, 500 or 501"},
        {kModelPnp, 1.5, LevelCheck::kReading, -1, "LEVEL must be 1, 2, 21, 500 or 501"},
        // A LEVEL that selects another entry of the base is refused in both uses.
        {kModelNpn, 2, LevelCheck::kReading, -1, "Level must be 1"},
        {kModelNpn, 500, LevelCheck::kEditor, -1, "Level must be 1"},
        // The caller may skip the LEVEL rules; the check class still applies.
        {kModelNpn, 7, LevelCheck::kReading, 0, ""},
        {kModelNmos, 8, LevelCheck::kEditor, 0, ""},
        {kModelParkerSkellern, 3, LevelCheck::kEditor, 0, ""},
        {kModelParkerSkellern, 5, LevelCheck::kEditor, 0, "LEVEL=5 Value must be >=1 and <=4."},
        {kModelParkerSkellern, 5, LevelCheck::kEditor, -1, "Level must be 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " LEVEL " + std::to_string(c.level));
        const Outcome outcome = Check(c.type, "LEVEL", c.level, c.levelCheck, c.skip);
        EXPECT_EQ(outcome.status, c.message.empty() ? kStatusOk : kStatusAlreadyReported);
        EXPECT_EQ(outcome.text, c.message);
    }
}

// Library models with LEVEL 7, 49 or 53 (BSIM3) or 54 (BSIM4) are read; only the model editors
// demand the LEVEL of the entry's record.
TEST_F(CheckParameterTest, EveryLevelThatSelectsAnEntryIsReadButEditorsDemandItsOwn)
{

    // Built with the function under test elsewhere, so the list itself is pinned in one place, the
    // MosfetLevelList test.
    const std::string listed = "LEVEL must be " + MosfetLevelListText(kMsgMosfetLevelList);
    // The levels 7, 49 and 53 are further values that bind to BSIM3, and 54 does so for BSIM4.
    // Each is fine when reading, while an editor wants the default of the LEVEL record, 8 or 14.
    const struct {
        int keywordBase;
        int level;
        int type;  // the entry the LEVEL binds the model to
        std::string reading;
        std::string editor;
    } cases[] = {
        {kModelNmos, 8, kModelBsim3N, "", ""},
        {kModelNmos, 7, kModelBsim3N, "", "Level must be 8"},
        {kModelNmos, 49, kModelBsim3N, "", "Level must be 8"},
        {kModelPmos, 53, kModelBsim3P, "", "Level must be 8"},
        {kModelNmos, 14, kModelBsim4N, "", ""},
        {kModelNmos, 54, kModelBsim4N, "", "Level must be 14"},
        {kModelPmos, 54, kModelBsim4P, "", "Level must be 14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Confirms the binding first; the two checks below mean something only if this LEVEL
        // really selects the entry they run against.
        ASSERT_EQ(GetModelTypeForLevel(c.keywordBase, c.level, false), c.type);
        const Outcome reading = Check(c.type, "LEVEL", c.level, LevelCheck::kReading);
        EXPECT_EQ(reading.status, c.reading.empty() ? kStatusOk : kStatusAlreadyReported);
        EXPECT_EQ(reading.text, c.reading);
        const Outcome editor = Check(c.type, "LEVEL", c.level, LevelCheck::kEditor);
        EXPECT_EQ(editor.status, c.editor.empty() ? kStatusOk : kStatusAlreadyReported);
        EXPECT_EQ(editor.text, c.editor);
    }

    // Reading still refuses a LEVEL of another entry, and one that selects no MOSFET entry at all.
    EXPECT_EQ(Check(kModelBsim3N, "LEVEL", 14).text, "Level must be 8");
    // LEVEL 49 is valid but belongs to BSIM3, so the BSIM4 entry names its own LEVEL instead of
    // giving the list.
    EXPECT_EQ(Check(kModelBsim4P, "LEVEL", 49).text, "Level must be 14");
    // Neither 6 nor 0 selects a MOSFET entry, so while reading the whole list is shown.
    EXPECT_EQ(Check(kModelBsim3N, "LEVEL", 6).text, listed);
    EXPECT_EQ(Check(kModelBsim3N, "LEVEL", 0).text, listed);
    // Editors report the entry's own LEVEL before the list.
    EXPECT_EQ(Check(kModelBsim3N, "LEVEL", 6, LevelCheck::kEditor).text, "Level must be 8");
}

// Once a model is bound to an entry, the model editors accept only the LEVEL of the entry's record;
// a LEVEL that binds another entry of the base is refused while reading as well.
TEST_F(CheckParameterTest, EditorsDemandTheLevelOfEachEntry)
{
    const struct {
        // Entry number and LEVEL are separate numberings that overlap: entry 44 has LEVEL 2, while
        // LEVEL 44 belongs to kModelEkvN.
        int type;
        // The LEVEL in the entry's own record, accepted in both uses and named in the refusal.
        int own;
        int other;  // a LEVEL of another entry of the same base
    } cases[] = {
        {kModelEkvN, 44, 8},
        {kModelEkvP, 44, 14},
        {kModelParkerSkellern, 4, 1},
        {kModelBsim1N, 4, 5},
        {kModelBsim1P, 4, 8},
        {kModelBsim2N, 5, 4},
        {kModelBsim2P, 5, 44},
        {kModelBsim3N, 8, 44},
        {kModelBsim3P, 8, 5},
        {kModelBsim4N, 14, 8},
        {kModelBsim4P, 14, 49},
        {44, 2, 21},
        {45, 2, 1},
        {46, 21, 2},
        {104, 4, 200},
        {105, 200, 1},
        {50, 11001, 11002},
        {59, 11013, 11016},
        {60, 11014, 11011},
        {77, 11026, 11023},
        {78, 20011, 20012},
        {89, 20022, 20021},
        {92, 31004, 31001},
        {94, 40001, 40004},
        {97, 40004, 40001},
        {98, 102, 1027},
        {102, 1021, 1020},
        {103, 1021, 10219},
        {106, 1027, 102},
        {111, 10219, 1021},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string refusal = "Level must be " + std::to_string(c.own);
        EXPECT_EQ(Check(c.type, "LEVEL", c.own, LevelCheck::kEditor).status, kStatusOk);
        EXPECT_EQ(Check(c.type, "LEVEL", c.own, LevelCheck::kReading).status, kStatusOk);
        EXPECT_EQ(Check(c.type, "LEVEL", c.other, LevelCheck::kEditor).text, refusal);
        EXPECT_EQ(Check(c.type, "LEVEL", c.other, LevelCheck::kReading).text, refusal);
        // A check that cut the value to an integer first would take 2.5 for entry 44 as its own
        // LEVEL 2. The fraction has to be refused with the same text as a foreign LEVEL.
        EXPECT_EQ(Check(c.type, "LEVEL", c.own + 0.5, LevelCheck::kEditor).text, refusal);
    }
}

// The list of MOSFET LEVEL values: table order, each value once, a line break after 100 characters.
TEST(MosfetLevelList, ListsTheValuesOfEachKind)
{
    EXPECT_EQ(MosfetLevelListText(kMsgMosfetLevelList),
              "1,2,3,4,5,8,14,44,11001,11002,11011,11012,11013,11014,11015,11016,11021,11022,11023,11024,\n"
              "11025,11026,20011,20012,20014,20015,20021,20022,31001,31004,40001,40004,102,1020,1021,1027,10208,"
              " or 10219.");
    // The thermal and the non-thermal list divide the full one: 10 and 28 values make its 38. The
    // further values 7, 49, 53 and 54, which reading accepts, appear in none of the three.
    EXPECT_EQ(MosfetLevelListText(kMsgThermalLevelList),
              "11014,11015,11016,11024,11025,11026,20014,20015,31004, or 40004.");
    EXPECT_EQ(MosfetLevelListText(kMsgNonThermalLevelList),
              "1,2,3,4,5,8,14,44,11001,11002,11011,11012,11013,11021,11022,11023,20011,20012,20021,20022,\n"
              "31001,40001,102,1020,1021,1027,10208, or 10219.");

    // This is a plain TEST without the fixture, so it sets up its own environment, document and
    // view before a box can be captured.
    MessageEnvironment env;
    FakeDocument doc("", 0);
    FakeView view(&doc, 0);
    // CheckModelLevel gets no LEVEL to test; it reports the list chosen by the message number and
    // returns the refusal. For the thermal list a second sentence follows the values.
    EXPECT_EQ(CheckModelLevel(&view, nullptr, kMsgThermalLevelList), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text,
              "LEVEL must be 11014,11015,11016,11024,11025,11026,20014,20015,31004, or 40004.\n"
              "Thermal definitions must use a Thermal model.");
}

// The start-up completion: longest names and search expressions; the display order, made when it
// is first asked for; a second sort changes nothing.
TEST(ModelTablesStartUp, CompletesTheTablesOnce)
{
    // The order is made on request, so it has to be asked for before displayOrder is read.
    PrepareDisplayOrder();

    for (const TableRow& row : kTables) {
        SCOPED_TRACE(row.type);
        const std::span<const ModelParamRecord> records = ModelParams(row.type);
        // In range and without repeats together mean that the values are a permutation: n distinct
        // numbers from 0 to n - 1 leave no record out.
        std::set<int32_t> seen;
        for (const ModelParamRecord& record : records) {
            // ASSERTs, because displayOrder is used as an array index further down.
            ASSERT_GE(record.displayOrder, 0);
            ASSERT_LT(record.displayOrder, static_cast<int32_t>(records.size()));
            EXPECT_TRUE(seen.insert(record.displayOrder).second);
        }
        // LEVEL first, then the names in case-blind alphabetical order.
        const bool hasLevel = (records[0].flags & kParamLevel) != 0;
        // Position 0 is reserved for LEVEL, which stays record 0 in the display too, although
        // names such as AF sort before it.
        if (hasLevel) {
            EXPECT_EQ(records[0].displayOrder, 0);
        }
        // displayOrder of record k is the index of the record shown at position k, not the rank of
        // record k. Starting at 2 when there is a LEVEL compares positions 1 and 2 first and
        // leaves LEVEL out of the alphabet. Requiring strictly less also rules out two names that
        // differ only in case.
        for (size_t k = hasLevel ? 2 : 1; k < records.size(); ++k)
            EXPECT_LT(strcasecmp(records[static_cast<size_t>(records[k - 1].displayOrder)].name,
                                 records[static_cast<size_t>(records[k].displayOrder)].name),
                      0);
    }
    // Without a LEVEL record the order is purely alphabetical.
    const std::span<const ModelParamRecord> jfet = ModelParams(kModelNjf);
    // Element 0 gives the record for the first position and element 24 the one for the last, since
    // the array has 25 records.
    EXPECT_STREQ(jfet[static_cast<size_t>(jfet[0].displayOrder)].name, "AF");
    EXPECT_STREQ(jfet[static_cast<size_t>(jfet[1].displayOrder)].name, "ALPHA");
    EXPECT_STREQ(jfet[static_cast<size_t>(jfet[24].displayOrder)].name, "XTI");
    const std::span<const ModelParamRecord> diode = ModelParams(kModelDiode);
    // Position 0 belongs to LEVEL here, so the alphabet starts at position 1.
    EXPECT_STREQ(diode[static_cast<size_t>(diode[1].displayOrder)].name, "AF");
    EXPECT_STREQ(diode[static_cast<size_t>(diode[2].displayOrder)].name, "BV");

    // A length of 12 fits entries with temperature references, as "T_REL_GLOBAL" has 12
    // characters; kModelUio has 8 from "DIGPOWER". Type 30 gives 0. The search expression belongs
    // to the entry and not to the shared array: kModelNpn has "BF>100" and kModelPnp "BF>50".
    const struct {
        int type;
        int longest;  // -1 where the records are not part of this check
        const char* search;
    } entries[] = {
        {kModelOpamp, 12, "GBW>1e6"}, {kModelDiode, 12, "RS<1"},    {kModelNpn, 12, "BF>100"},
        {kModelPnp, 12, "BF>50"},     {kModelLpnp, 12, ""},         {kModelNmos, 12, "VTO>3"},
        {kModelPmos, 12, "VTO<3"},    {kModelNjf, 12, "BETA>.1"},   {kModelPjf, 12, "BETA>.1"},
        {kModelCore, 4, "MS>400K"},   {kModelGaAsFet, 12, "VTO<-2"}, {kModelPulse, 5, ""},
        {kModelTline, 3, ""},         {kModelVSwitch, 4, ""},       {kModelIgbt, 12, "MUN>1000"},
        {kModelBsim3N, 12, ""},       {kModelEkvN, 12, ""},         {kModelEkvP, 12, ""},
        {kModelParkerSkellern, 12, ""}, {kModelBsim1N, 12, ""},       {kModelBsim2P, 12, ""},
        {18, 9, ""},                  {19, 7, ""},                  {24, 11, ""},
        {30, 0, ""},                  {kModelUio, 8, ""},           {kModelBsim4N, 13, ""},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.type);
        if (e.longest >= 0) {
            EXPECT_EQ(ModelTypeTable[e.type].maxNameLength, e.longest);
        }
        EXPECT_EQ(ModelTypeTable[e.type].searchExpression, e.search);
    }

    // Copied out by value, because the sort writes to the same records.
    std::vector<int32_t> before;
    for (const ModelParamRecord& record : ModelParams(kModelNpn))
        before.push_back(record.displayOrder);
    // Sorting is expected to be repeatable: with the order already made, the second run must give
    // the same positions.
    SortModelParameters();
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(ModelParams(kModelNpn)[k].displayOrder, before[k]);
}

// The start-up completion turns the state defaults of the digital input and output models into
// their characters, once, and gives the interface names of the I/O model and the BSIM4 version their
// default texts.
TEST(ModelTablesStartUp, CharacterAndTextDefaultsAreCompleted)
{
    // The checks below run after this call, so they would notice a default that had been converted
    // twice.
    InitModelTables();  // a second call converts nothing again

    const struct {
        int type;
        const char* name;
        // '\0' is the empty state, the default of the states other than "0" and "1" listed here.
        char state;
    } states[] = {
        {18, "S0NAME", '0'}, {18, "S1NAME", '1'}, {18, "S2NAME", '\0'}, {18, "S19NAME", '\0'}, {18, "SXNAME", '\0'},
        {19, "S0NAME", '0'}, {19, "S1NAME", '1'}, {19, "S5NAME", '\0'}, {19, "S19NAME", '\0'},
    };
    for (const auto& st : states) {
        SCOPED_TRACE(std::to_string(st.type) + " " + st.name);
        const int index = FindModelParameterExact(st.type, st.name);
        ASSERT_GE(index, 0);
        const ModelParamRecord& record = ModelParams(st.type)[static_cast<size_t>(index)];
        // Compared in both directions: the stored number must be the one MakeCharParamValue
        // builds, and CharParamValue must read the character back from either column.
        EXPECT_EQ(record.defaultN, MakeCharParamValue(st.state));
        EXPECT_EQ(CharParamValue(record.defaultN), st.state);
        EXPECT_EQ(CharParamValue(record.defaultP), st.state);
        CModel model;
        // Passing false is enough to receive the state, so these two types are not among those
        // that start at -1.
        SetModelDefaults(model, st.type, false);
        EXPECT_EQ(CharParamValue(model.values[static_cast<size_t>(index)]), st.state);
    }
    // The real records next to them are left alone.
    EXPECT_EQ(ModelParams(18)[5].defaultN, 0.8);
    // A real record from the type 19 table, which also holds state records. The conversion must go
    // by the kind of the record, or this number would be changed as well.
    EXPECT_EQ(ModelParams(19)[4].defaultN, 7.13);

    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"ATOD1", "AtoDDefault"}, {"ATOD2", "AtoDDefault"}, {"ATOD3", "AtoDDefault"}, {"ATOD4", "AtoDDefault"},
        {"DTOA1", "DtoADefault"}, {"DTOA2", "DtoADefault"}, {"DTOA3", "DtoADefault"}, {"DTOA4", "DtoADefault"},
        {"DIGPOWER", "DIGIFPWR"},
    };
    // Both polarities are checked for the completed version text, in the record and in a new
    // model.
    for (const int type : {kModelBsim4N, kModelBsim4P}) {
        CModel bsim4;
        SetModelDefaults(bsim4, type, false);
        // 885 is the parameter count of the type: the vector has a slot for each parameter, though
        // VERSION at index 27 is the text one.
        ASSERT_EQ(bsim4.texts.size(), 885u);
        EXPECT_EQ(bsim4.texts[27], "4.6.5");
        EXPECT_STREQ(ModelParams(type)[27].defaultText, "4.6.5");
        // Index 0 is LEVEL and index 11 CAPMOD. Their numbers must arrive unchanged beside the
        // text.
        EXPECT_EQ(bsim4.values[0], 14.0);
        EXPECT_EQ(bsim4.values[11], 2.0);
    }

    CModel uio;
    SetModelDefaults(uio, kModelUio, false);
    ASSERT_EQ(uio.texts.size(), 21u);
    for (const auto& t : texts) {
        // The name gives one index that is used twice, for the record's default text and for the
        // copy in the model. A difference between the two would mean that SetModelDefaults did not
        // use the completed record.
        const int index = FindModelParameterExact(kModelUio, t.name);
        ASSERT_GE(index, 0) << t.name;
        EXPECT_STREQ(ModelParams(kModelUio)[static_cast<size_t>(index)].defaultText, t.text);
        EXPECT_EQ(uio.texts[static_cast<size_t>(index)], t.text);
    }
}
