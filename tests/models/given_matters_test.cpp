// Parameters whose given state the device code consults carry kParamGivenMatters: a statement that
// fills in defaults leaves them out while they are not given. The BSIM3 and BSIM4 model updates are
// probed parameter by parameter: a parameter that changes the model's working values when only its
// given flag is set (its value stays the default) must carry the mark.
#include "models/bsim3_equations.h"
#include "models/bsim4_equations.h"
#include "models/model_param_tables.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_text.h"
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

CModel ParsedCard(const std::string& text)
{
    CModel model;
    const ModelTextResult result = ParseModelStatement(text, model);
    EXPECT_TRUE(result.ok()) << result.message << " in " << text;
    return model;
}

bool SameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

using ModelReading = std::function<std::vector<double>(const CModel&)>;

// The names of the parameters that are not marked although giving them at their default changes
// the working values.
std::string UnmarkedButConsulted(const std::string& card, const ModelReading& update, size_t* probed)
{
    CModel model = ParsedCard(card);
    const std::vector<double> baseline = update(model);
    const std::span<ModelParamRecord> records = ModelParams(model.modelType);
    std::string names;
    for (size_t i = 0; i < records.size() && i < model.given.size(); ++i) {
        if (model.given[i] || records[i].kind != kParamReal || model.values[i] == NOT_GIVEN ||
            (records[i].flags & kParamGivenMatters))
            continue;
        ++*probed;
        model.given[i] = 1;
        if (!SameValues(update(model), baseline))
            names += std::string(records[i].name) + " ";
        model.given[i] = 0;
    }
    return names;
}

// A few records of each family: those whose default follows another parameter or whose not-given
// state the device code consults are marked, plain defaults are not.
TEST(GivenMatters, TheFamiliesMarkTheParametersTheirDeviceCodeAsksAbout)
{
    struct Case {
        int type;
        const char* name;
        bool marked;
    };
    const Case cases[] = {
        {kModelNpn, "RBM", true},     {kModelNpn, "RB", false},     {kModelNpn, "BR", false},
        {kModelDiode, "NBV", true},   {kModelDiode, "N", false},    {kModelDiode, "VJ", false},
        {kModelNmos, "VTO", false},   {kModelNjf, "BETA", false},   {kModelNjf, "VTO", false},
        {kModelBsim3N, "TOX", true},  {kModelBsim3N, "NCH", true},  {kModelBsim3N, "XJ", false},
        {kModelBsim4N, "TOXE", true}, {kModelBsim4N, "CGDO", true}, {kModelBsim4N, "EM", false},
        {kModelBsim1N, "TOX", true},  {kModelBsim1N, "IS", true},   {kModelBsim1N, "VFB", false},
        {kModelEkvN, "VTO", true},    {kModelEkvN, "KP", true},     {kModelTline, "NL", true},
        {kModelTline, "ZO", false},   {kModelResistor, "R", true},  {kModelResistor, "TC1", false},
    };
    for (const Case& c : cases) {
        const int index = FindModelParameterExact(c.type, c.name);
        ASSERT_GE(index, 0) << c.name;
        const ModelParamRecord& record = ModelParams(c.type)[static_cast<size_t>(index)];
        EXPECT_EQ((record.flags & kParamGivenMatters) != 0, c.marked) << c.type << " " << c.name;
    }
}

// A full statement and one with every parameter leave out a marked parameter that is not given and
// keep it when it is given; read back, the model holds the same values and given flags.
TEST(GivenMatters, TheWriterLeavesOutAMarkedParameterThatIsNotGiven)
{
    for (const char* card :
         {".MODEL Q NPN (IS=1E-15 RB=200)", ".MODEL Q NPN (IS=1E-15 RB=200 RBM=20)"}) {
        SCOPED_TRACE(card);
        const CModel model = ParsedCard(card);
        const bool rbmGiven = std::string(card).find("RBM") != std::string::npos;
        for (const ModelWriteOptions options : {ModelWriteOptions{.withDefaults = true},
                                                ModelWriteOptions{.writeAll = true}}) {
            const std::string text = WriteModelParameters(model, options);
            EXPECT_EQ(text.find(" RBM=") != std::string::npos, rbmGiven) << text;
            EXPECT_NE(text.find(" BR=1 "), std::string::npos) << text;
            const CModel back = ParsedCard(text);
            const int rbm = FindModelParameterExact(kModelNpn, "RBM");
            EXPECT_EQ(back.given[static_cast<size_t>(rbm)], model.given[static_cast<size_t>(rbm)]);
            EXPECT_TRUE(SameValues(back.values, model.values)) << text;
        }
    }
}

TEST(GivenMatters, EveryBsim3ParameterTheModelUpdateConsultsIsMarked)
{
    const ModelReading update = [](const CModel& model) {
        const double type = ModelTypeTable[model.modelType].polarity == 1 ? -1.0 : 1.0;
        return Bsim3ModelUpdate(model, type, CBsim3Conditions{}).model->values;
    };
    for (const char* card : {".MODEL N NMOS (LEVEL=8)", ".MODEL P PMOS (LEVEL=8)"}) {
        size_t probed = 0;
        EXPECT_EQ(UnmarkedButConsulted(card, update, &probed), "") << card;
        EXPECT_GT(probed, 300u) << card;
    }
}

TEST(GivenMatters, EveryBsim4ParameterTheModelUpdateConsultsIsMarked)
{
    const ModelReading update = [](const CModel& model) {
        const double type = ModelTypeTable[model.modelType].polarity == 1 ? -1.0 : 1.0;
        return Bsim4ModelUpdate(model, type, CBsim4Conditions{}).model->values;
    };
    for (const char* card : {".MODEL N NMOS (LEVEL=14)", ".MODEL P PMOS (LEVEL=14)"}) {
        size_t probed = 0;
        EXPECT_EQ(UnmarkedButConsulted(card, update, &probed), "") << card;
        EXPECT_GT(probed, 700u) << card;
    }
}

} // namespace
