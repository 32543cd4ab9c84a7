#include "models/model_record.h"

#include "models/model_params.h"
#include "models/model_types.h"
#include "support/allocation.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class ModelRecordTest : public ::testing::Test {
protected:
    void SetUp() override { InitModelTables(); }
    void TearDown() override { AllocationFailureInjector = nullptr; }
};

// A type without value slots (and without records).
int EmptyType()
{
    for (int type = 0; type < kSearchableModelTypes; ++type)
        if (ModelTypeTable[type].valueCount == 0)
            return type;
    return -1;
}

TEST_F(ModelRecordTest, NewModelIsEmptyWithItsTypeWords)
{
    const int types[] = {-1, kModelOpamp, kModelDiode, kModelNpn, kModelBsim4P, kModelPwl};
    for (const int type : types) {
        SCOPED_TRACE(type);
        const CModel model(type);
        EXPECT_EQ(model.modelType, type);
        EXPECT_EQ(model.typeWord, type + 100);
        EXPECT_EQ(model.modelIndex, -1);
        EXPECT_EQ(model.valuesIndex, -1);
        EXPECT_TRUE(model.name.empty());
        EXPECT_TRUE(model.secondName.empty());
        EXPECT_TRUE(model.values.empty());
        EXPECT_TRUE(model.texts.empty());
        EXPECT_TRUE(model.given.empty());
    }
}

TEST_F(ModelRecordTest, AllocateSizesZeroedArraysByTheType)
{
    const int emptyType = EmptyType();
    ASSERT_GE(emptyType, 0);
    const struct {
        int type;
        int index;
    } cases[] = {
        {kModelDiode, 0}, {kModelNpn, 7}, {kModelBsim3N, 2}, {kModelPwl, 1}, {emptyType, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t count = static_cast<size_t>(ModelTypeTable[c.type].valueCount);
        CModel model(kModelResistor);
        model.texts = {"kept"};
        ASSERT_EQ(model.Allocate(c.index, c.type), kStatusOk);
        EXPECT_EQ(model.values, std::vector<double>(count, 0.0));
        EXPECT_EQ(model.given, std::vector<uint8_t>(count, 0));
        EXPECT_EQ(model.valuesIndex, c.index);
        EXPECT_EQ(model.modelType, c.type);
        EXPECT_EQ(model.typeWord, kModelResistor + 100);   // only the constructor sets it
        EXPECT_EQ(model.texts, std::vector<std::string>{"kept"});
    }
    EXPECT_EQ(ModelTypeTable[emptyType].valueCount, 0);
}

TEST_F(ModelRecordTest, AllocateReplacesEarlierArrays)
{
    CModel model(kModelDiode);
    ASSERT_EQ(model.Allocate(0, kModelDiode), kStatusOk);
    SetModelDefaults(model, kModelDiode, false);
    model.given[3] = 1;
    ASSERT_EQ(model.values[1], 1e-14);

    ASSERT_EQ(model.Allocate(4, kModelNpn), kStatusOk);
    EXPECT_EQ(model.values, std::vector<double>(static_cast<size_t>(ModelTypeTable[kModelNpn].valueCount), 0.0));
    EXPECT_EQ(model.given, std::vector<uint8_t>(static_cast<size_t>(ModelTypeTable[kModelNpn].valueCount), 0));
    EXPECT_EQ(model.valuesIndex, 4);
    EXPECT_EQ(model.modelType, kModelNpn);
}

TEST_F(ModelRecordTest, AllocateFailures)
{
    // A type outside the table changes nothing.
    CModel model(kModelDiode);
    ASSERT_EQ(model.Allocate(2, kModelDiode), kStatusOk);
    model.values[0] = 3.0;
    for (const int type : {-1, kModelTypeCount}) {
        EXPECT_EQ(model.Allocate(9, type), kStatusInvalidArgument);
        EXPECT_EQ(model.values.size(), 37u);
        EXPECT_EQ(model.values[0], 3.0);
        EXPECT_EQ(model.valuesIndex, 2);
        EXPECT_EQ(model.modelType, kModelDiode);
    }

    // Out of memory: the earlier arrays are gone, the index and the type stay.
    AllocationFailureInjector = [](size_t) { return true; };
    EXPECT_EQ(model.Allocate(9, kModelNpn), kStatusOutOfMemory);
    EXPECT_TRUE(model.values.empty());
    EXPECT_TRUE(model.given.empty());
    EXPECT_EQ(model.valuesIndex, 2);
    EXPECT_EQ(model.modelType, kModelDiode);
    // Nothing needs memory for a type without value slots.
    EXPECT_EQ(model.Allocate(9, EmptyType()), kStatusOk);
    AllocationFailureInjector = nullptr;
}

TEST_F(ModelRecordTest, FreeEmptiesTheModel)
{
    auto model = std::make_unique<CModel>(kModelNpn);
    model->name = "Q2N2222 with a name longer than the small-string buffer";
    model->secondName = "a second text that also lives on the heap, not inline";
    ASSERT_EQ(model->Allocate(1, kModelNpn), kStatusOk);
    model->texts.assign(10, std::string(40, 'x'));
    model->Free();
    EXPECT_TRUE(model->values.empty());
    EXPECT_TRUE(model->texts.empty());
    EXPECT_TRUE(model->given.empty());
    EXPECT_TRUE(model->name.empty());
    EXPECT_TRUE(model->secondName.empty());
    EXPECT_EQ(model->values.capacity(), 0u);

    // Destroying a filled model leaves nothing behind (the sanitizer checks for leaks).
    ASSERT_EQ(model->Allocate(1, kModelNpn), kStatusOk);
    model->texts.assign(10, std::string(40, 'y'));
    model->name = std::string(64, 'n');
    model.reset();
}

TEST_F(ModelRecordTest, DiodeBecomesLevel2WhenALevel2ParameterIsGiven)
{
    const int isr = FindModelParameter(kModelDiode, "ISR");
    const int is = FindModelParameter(kModelDiode, "IS");
    const int tbv1 = FindModelParameter(kModelDiode, "TBV1");
    const int level = FindModelParameter(kModelDiode, "LEVEL");
    ASSERT_EQ(level, 0);
    ASSERT_TRUE(ModelParams(kModelDiode)[static_cast<size_t>(isr)].flags & kParamDiodeLevel2);
    ASSERT_TRUE(ModelParams(kModelDiode)[static_cast<size_t>(tbv1)].flags & kParamDiodeLevel2);
    ASSERT_FALSE(ModelParams(kModelDiode)[static_cast<size_t>(is)].flags & kParamDiodeLevel2);

    const struct {
        const char* what;
        std::vector<int> given;
        bool keepsTexts;
        bool withFlags;
        double level;
        const char* levelText;
    } cases[] = {
        {"a level-2 parameter", {isr}, true, true, 2.0, "2"},
        {"a later level-2 parameter", {is, tbv1}, true, true, 2.0, "2"},
        {"without value texts", {isr}, false, true, 2.0, nullptr},
        {"only level-1 parameters", {is}, true, true, 1.0, "1"},
        {"LEVEL=1 given", {level, isr}, true, true, 1.0, "1"},
        {"no given flags", {}, true, false, 1.0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModel model(kModelDiode);
        if (c.withFlags) {
            ASSERT_EQ(model.Allocate(0, kModelDiode), kStatusOk);
        }
        SetModelDefaults(model, kModelDiode, false);
        ASSERT_EQ(model.values[0], 1.0);
        if (c.keepsTexts)
            model.texts.assign(model.values.size(), "1");
        for (const int index : c.given)
            model.given[static_cast<size_t>(index)] = 1;

        EXPECT_EQ(ApplyDiodeLevel2(model), 0);
        EXPECT_EQ(model.values[0], c.level);
        if (c.levelText)
            EXPECT_EQ(model.texts[0], c.levelText);
        else
            EXPECT_TRUE(model.texts.empty());
        // The rule changes the value, not what was given.
        if (c.withFlags) {
            const bool levelGiven = std::find(c.given.begin(), c.given.end(), level) != c.given.end();
            EXPECT_EQ(model.given[0], levelGiven ? 1 : 0);
        }
    }
}

TEST(ParamSlot, NewSlotHoldsNoParameter)
{
    const CParamSlot slot;
    EXPECT_EQ(slot.value, 0.0);
    EXPECT_EQ(slot.secondValue, -1.0);
    EXPECT_EQ(slot.index, 0xFFFF);
    EXPECT_EQ(slot.index, CParamSlot::kNoIndex);
    EXPECT_EQ(slot.flag, 0);
}

} // namespace
