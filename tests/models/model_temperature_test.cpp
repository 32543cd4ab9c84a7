/*
 * Checks which temperature a device runs at and which nominal temperature its model uses, given
 * the model's temperature slots, its AKO ancestors and the run's options. The tests add models to
 * the fixture's own run, write single slots and then ask for the result. Parents are looked up by
 * name through the run, so a parent must be in its model lists before the child is evaluated.
 * Results compare exactly because the small whole numbers used have no rounding in a double.
 */
#include "models/model_temperature.h"

#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// GoogleTest builds a new fixture for each test, so models and options set in one test never reach
// the next.
class ModelTemperatureTest : public ::testing::Test {
protected:
    ModelTemperatureTest()
    {
        run.ApplyOptionDefaults(false);
    }

    // A resistor model of the run with its defaults, named and optionally an AKO child of parent.
    CModel& AddModel(const std::string& name, const std::string& parent = "", int type = kModelResistor)
    {
        auto model = std::make_unique<CModel>(type);
        EXPECT_EQ(model->Allocate(0, type), 0);
        SetModelDefaults(*model, type, true);
        model->name = name;
        model->akoName = parent;
        // The reference is taken before the move empties the pointer. The list holds the model by
        // pointer, so the reference stays valid when later models make the list grow.
        CModel& made = *model;
        run.modelLists[static_cast<size_t>(type)].push_back(std::move(model));
        return made;
    }
    // Needs a model whose values are allocated, as AddModel leaves it; the slot is not range
    // checked.
    static void Set(CModel& model, int slot, double value) { model.values[static_cast<size_t>(slot)] = value; }

    CThread run;
    const CTempRefSlots slots = ModelTempRefSlots(kModelResistor);
};

TEST_F(ModelTemperatureTest, PassiveTypesKeepTheirReferencesAtSlotsFiveToEight)
{
    for (const int type : {kModelResistor, kModelCapacitor, kModelInductor}) {
        const CTempRefSlots refs = ModelTempRefSlots(type);
        EXPECT_EQ(refs.measured, 5);
        EXPECT_EQ(refs.absolute, 6);
        EXPECT_EQ(refs.relGlobal, 7);
        EXPECT_EQ(refs.relLocal, 8);
    }
    // A type without temperature slots, then the codes just below and just past the table, which
    // must also report no slots.
    EXPECT_FALSE(ModelTempRefSlots(kModelCore).Present());
    EXPECT_FALSE(ModelTempRefSlots(-1).Present());
    EXPECT_FALSE(ModelTempRefSlots(kModelTypeCount).Present());
}

TEST_F(ModelTemperatureTest, DeviceTemperatureRulesInOrder)
{
    CModel& plain = AddModel("PLAIN");
    EXPECT_EQ(ModelDeviceTemperature(run, &plain, 27.0), 27.0);
    EXPECT_EQ(ModelDeviceTemperature(run, nullptr, 40.0), 40.0);

    CModel& global = AddModel("GLOBAL");
    Set(global, slots.relGlobal, 10.0);
    // 27 + 10 = 37, and below -5 + 10 = 5: the offset counts from the temperature passed in, not
    // from a fixed nominal one.
    EXPECT_EQ(ModelDeviceTemperature(run, &global, 27.0), 37.0);
    EXPECT_EQ(ModelDeviceTemperature(run, &global, -5.0), 5.0);

    // T_ABS wins over T_REL_GLOBAL and the run temperature.
    CModel& absolute = AddModel("ABS");
    Set(absolute, slots.absolute, 100.0);
    Set(absolute, slots.relGlobal, 10.0);
    EXPECT_EQ(ModelDeviceTemperature(run, &absolute, 27.0), 100.0);

    // A type without references keeps the run temperature.
    CModel& core = AddModel("CORE1", "", kModelCore);
    EXPECT_EQ(ModelDeviceTemperature(run, &core, 55.0), 55.0);
}

TEST_F(ModelTemperatureTest, RelativeLocalWalksTheAkoChainToTheFirstAbsoluteTemperature)
{
    CModel& root = AddModel("ROOT");
    Set(root, slots.absolute, 50.0);
    CModel& middle = AddModel("MIDDLE", "root");   // parent names match without regard to case
    CModel& leaf = AddModel("LEAF", "MIDDLE");
    Set(leaf, slots.relLocal, 5.0);
    EXPECT_EQ(FindAkoParent(run, leaf), &middle);
    EXPECT_EQ(FindAkoParent(run, middle), &root);
    EXPECT_EQ(FindAkoParent(run, root), nullptr);
    // MIDDLE gives no absolute temperature yet, so the walk goes on to ROOT: 50 + 5 = 55, without
    // the run's 27.
    EXPECT_EQ(ModelDeviceTemperature(run, &leaf, 27.0), 55.0);

    // The nearest ancestor with T_ABS decides.
    Set(middle, slots.absolute, -10.0);
    EXPECT_EQ(ModelDeviceTemperature(run, &leaf, 27.0), -5.0);

    // T_REL_GLOBAL of the model itself comes before T_REL_LOCAL.
    Set(leaf, slots.relGlobal, 1.0);
    // 27 + 1 = 28; the chain would have given -10 + 5 = -5.
    EXPECT_EQ(ModelDeviceTemperature(run, &leaf, 27.0), 28.0);
}

TEST_F(ModelTemperatureTest, RelativeLocalWithoutAbsoluteAncestorLeavesTheTemperature)
{
    CModel& orphan = AddModel("ORPHAN", "MISSING");
    Set(orphan, slots.relLocal, 5.0);
    EXPECT_EQ(ModelDeviceTemperature(run, &orphan, 27.0), 27.0);

    CModel& parent = AddModel("PARENT");
    CModel& child = AddModel("CHILD", "PARENT");
    Set(child, slots.relLocal, 5.0);
    double celsius = 33.0;
    run.AKORelativeTemperature(child, slots.absolute, celsius, slots.relLocal);
    EXPECT_EQ(celsius, 33.0);
    // Without T_REL_LOCAL nothing changes even when the parent gives T_ABS.
    Set(parent, slots.absolute, 80.0);
    // NOT_GIVEN makes the slot count as unset again, which a 0 would not express.
    Set(child, slots.relLocal, NOT_GIVEN);
    run.AKORelativeTemperature(child, slots.absolute, celsius, slots.relLocal);
    EXPECT_EQ(celsius, 33.0);

    // A loop in the chain ends the walk instead of hanging.
    CModel& a = AddModel("LOOPA", "LOOPB");
    AddModel("LOOPB", "LOOPA");
    Set(a, slots.relLocal, 1.0);
    EXPECT_EQ(ModelDeviceTemperature(run, &a, 27.0), 27.0);
}

TEST_F(ModelTemperatureTest, NominalTemperatureIsMeasuredElseTnomOption)
{
    CModel& model = AddModel("NOMINAL");
    EXPECT_EQ(ModelNominalTemperature(run, &model), 27.0);
    run.options.tnom = 30.0;
    EXPECT_EQ(ModelNominalTemperature(run, &model), 30.0);
    EXPECT_EQ(ModelNominalTemperature(run, nullptr), 30.0);
    // With tnom still at 30, the measured temperature of 45 has to win.
    Set(model, slots.measured, 45.0);
    EXPECT_EQ(ModelNominalTemperature(run, &model), 45.0);
}

}  // namespace
