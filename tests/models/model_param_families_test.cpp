// The record arrays of the model families, checked whole: the flags word and check class of every
// record, the alternative names of each family, and the structures the families are built of.
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using NameSet = std::set<std::string>;

// Every record of the type has flags word `others` except the named groups, which carry their own.
struct FlagPlan {
    int type;
    uint32_t others;
    std::vector<std::pair<uint32_t, NameSet>> groups;
};

// Every record of the type has check class 'A' except the named ones.
struct CheckPlan {
    int type;
    std::vector<std::pair<char, NameSet>> classes;
};

struct AliasRow {
    const char* name;
    int index;
    const char* target;  // the record the name stands for
};
struct AliasPlan {
    std::vector<int> types;
    std::vector<AliasRow> aliases;
};

const NameSet kTempRefs = {"T_MEASURED", "T_ABS", "T_REL_GLOBAL", "T_REL_LOCAL"};

// The group a record belongs to in a plan, or none.
template <typename Value>
const Value* GroupOf(const std::vector<std::pair<Value, NameSet>>& groups, const std::string& name)
{
    const Value* found = nullptr;
    for (const auto& [value, names] : groups)
        if (names.count(name)) {
            EXPECT_EQ(found, nullptr) << name << " is named by two groups";
            found = &value;
        }
    return found;
}

// Every name a plan gives must be a record of the type.
template <typename Value>
void ExpectNamesExist(int type, const std::vector<std::pair<Value, NameSet>>& groups)
{
    for (const auto& group : groups)
        for (const std::string& name : group.second)
            EXPECT_GE(FindModelParameterExact(type, name.c_str()), 0) << "type " << type << ": " << name;
}

} // namespace

TEST(ModelParamFamilies, FlagWordsOfWholeArrays)
{
    const FlagPlan plans[] = {
        {kModelEkvN, 0x5, {{0x161f, {"LEVEL"}}, {0x205, {"T_MEASURED", "GDSNOI"}}}},
        {kModelIgbt, 0xf, {{0xf000f, {"AREA", "KF", "KP", "VT", "WB"}}, {0x205, kTempRefs}}},
        {kModelParkerSkellern, 0x205,
         {{0x1215, {"LEVEL"}}, {0x105, {"VTO", "BETA"}}, {0x25, {"RG"}}, {0x125, {"RD", "RS"}},
          {0x5, {"IS", "N", "VBI", "EG", "DELTA", "LAMBDA"}}}},
    };
    for (const FlagPlan& plan : plans) {
        ExpectNamesExist(plan.type, plan.groups);
        for (const ModelParamRecord& record : ModelParams(plan.type)) {
            const uint32_t* group = GroupOf(plan.groups, record.name);
            EXPECT_EQ(record.flags, group ? *group : plan.others)
                << "type " << plan.type << " record " << record.name;
        }
    }
}

TEST(ModelParamFamilies, CheckClassesOfWholeArrays)
{
    const CheckPlan plans[] = {
        {kModelEkvP, {{'G', {"IS", "GDSNOI"}}, {'3', {"NLEV"}}}},
        {kModelIgbt,
         {{'+', {"AGD", "AREA", "BVF", "BVN", "CGS", "COXD", "JSNE", "KF", "KP", "MUN", "MUP", "WB"}}}},
        {kModelParkerSkellern,
         {{'4', {"LEVEL"}},
          {'+', {"BETA", "VBI", "FC"}},
          {'G', {"RG", "RD", "RS", "IS", "CGD", "CGS", "CDS", "KF", "AF", "LAMBDA"}}}},
    };
    for (const CheckPlan& plan : plans) {
        ExpectNamesExist(plan.type, plan.classes);
        for (const ModelParamRecord& record : ModelParams(plan.type)) {
            const char* group = GroupOf(plan.classes, record.name);
            EXPECT_EQ(record.checkClass, group ? *group : 'A') << "type " << plan.type << " record " << record.name;
        }
    }
}

// Each family accepts exactly its own alternative names, each standing for its record.
TEST(ModelParamFamilies, AlternativeNamesAreTheFamilysOwn)
{
    const AliasPlan plans[] = {
        {{kModelEkvN, kModelEkvP}, {{"EO", 54, "E0"}, {"QO", 52, "Q0"}}},
        {{kModelIgbt, kModelParkerSkellern}, {}},
    };
    for (const AliasPlan& plan : plans) {
        for (const int type : plan.types) {
            SCOPED_TRACE(type);
            const std::span<const ModelParamAlias> aliases = ModelParamAliases(type);
            ASSERT_EQ(aliases.size(), plan.aliases.size());
            for (size_t i = 0; i < aliases.size(); ++i) {
                const AliasRow& row = plan.aliases[i];
                EXPECT_STREQ(aliases[i].name, row.name);
                EXPECT_EQ(aliases[i].index, row.index);
                EXPECT_STREQ(ModelParams(type)[static_cast<size_t>(row.index)].name, row.target);
                EXPECT_EQ(FindModelParameter(type, row.name), row.index) << row.name;
                EXPECT_EQ(FindModelParameterExact(type, row.name), -1) << row.name;
            }
        }
    }
}

// A new model holds its family's defaults for the polarity of its entry.
TEST(ModelParamFamilies, NewModelsStartWithTheirFamilysDefaults)
{
    const struct {
        int type;
        const char* name;
        double value;
    } cases[] = {
        {kModelEkvN, "TNOM", 27},          {kModelEkvP, "LAMBDA", 0.5},     {kModelEkvN, "SATLIM", 54.59815},
        {kModelEkvP, "EKVDYN", 1},         {kModelEkvN, "GDSNOI", 1},       {kModelEkvP, "VTO", NOT_GIVEN},
        {kModelEkvN, "KP", NOT_GIVEN},     {kModelEkvP, "GAMMA", NOT_GIVEN}, {kModelEkvN, "PHI", NOT_GIVEN},
        {kModelEkvP, "COX", NOT_GIVEN},    {kModelEkvN, "UCRIT", NOT_GIVEN}, {kModelEkvP, "L", NOT_GIVEN},
        {kModelEkvN, "W", NOT_GIVEN},
        {kModelIgbt, "AREA", 1e-5},        {kModelIgbt, "KP", 0.38},        {kModelIgbt, "VT", 4.7},
        {kModelIgbt, "WB", 9e-5},          {kModelIgbt, "T_ABS", NOT_GIVEN},
        {kModelParkerSkellern, "LEVEL", 4}, {kModelParkerSkellern, "VTO", -2.5}, {kModelParkerSkellern, "BETA", 0.1},
        {kModelParkerSkellern, "P", 2},    {kModelParkerSkellern, "Q", 2},  {kModelParkerSkellern, "VBD", 1},
        {kModelParkerSkellern, "XI", 1000}, {kModelParkerSkellern, "Z", 0.5},
    };
    for (const auto& c : cases) {
        CModel model;
        SetModelDefaults(model, c.type, false);
        const int index = FindModelParameterExact(c.type, c.name);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(model.values[static_cast<size_t>(index)], c.value) << "type " << c.type << " " << c.name;
    }
}
