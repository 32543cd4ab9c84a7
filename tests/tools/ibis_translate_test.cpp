// The IBIS translator's window-free steps on small files written here after the published IBIS
// format, read by the checker:
//  - table preparation: NA cells interpolated between numbers (a trailing NA stays), currents that
//    turn back repaired against the majority direction only when asked (never with a voltage
//    column that turns back), the model kinds, the waveforms built from a [Ramp];
//  - the text routines: rounding to one digit, point texts with the clamp extension and the zero
//    substitution, the golden waveform check;
//  - the switching coefficients with a stand-in for the fixture run: the fixture circuit's end time,
//    the sampling step and the coefficient subcircuits by curve mode.
#include "../common/temp_dir.h"

#include "support/text_file.h"
#include "tools/ibis_check_run.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_translate.h"
#include "tools/ibis_vi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ibis_translate_test {

constexpr const char* kHeader = "[IBIS Ver] 3.2\n[File Name] t.ibs\n[File Rev] 1\n[Component] C1\n"
                                "[Manufacturer] M\n[Package]\nR_pkg 1m NA NA\nL_pkg 1n NA NA\nC_pkg 1p NA NA\n"
                                "[Pin] signal_name model_name\n1 OUT M1\n2 IN M2\n";

class IbisTranslate : public ::testing::Test {
protected:
    void TearDown() override { IBIS_FreeCurrent(); }

    // Reads the models (after the header) and hands the root to the translator.
    MODEL* Read(const std::string& models)
    {
        IBIS_FreeCurrent();
        LOG_SetWarningsOff(1);
        WriteBytes(dir / "t.ibs", std::string(kHeader) + models + "[End]\n");
        EXPECT_EQ(IBIS_RunCheck(dir / "t.ibs", dir / "report.txt"), 0);
        IBIS* root = nullptr;
        EXPECT_EQ(IBIS_GetCurrent(&root), 1);
        translator.root = root;
        return root ? root->models : nullptr;
    }

    TempDir dir;
    CIBISDlg translator;
};

// Two straight 10 ohm tables and a [Ramp]; the model name and type are the test's.
std::string Driver(const char* name, const char* type, const std::string& extra = "")
{
    return std::string("[Model] ") + name + "\nModel_type " + type + "\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n" +
           "[Pulldown]\n-3.3 -0.33 NA NA\n0 0 NA NA\n3.3 0.33 NA NA\n" +
           "[Pullup]\n-3.3 0.33 NA NA\n0 0 NA NA\n3.3 -0.33 NA NA\n" + extra;
}

const MODEL* Named(const MODEL* models, const std::string& name)
{
    while (models && models->name != name)
        models = models->next;
    return models;
}

const RNGP* Row(const RNGP* first, int index)
{
    while (first && index-- > 0)
        first = first->next;
    return first;
}

TEST_F(IbisTranslate, NaCellsAreInterpolatedBetweenNumbersAndTrailingOnesStay)
{
    MODEL* model = Read("[Model] M1\nModel_type Input\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n"
                        "[GND Clamp]\n-1.0 -5m NA NA\n0.5 1m NA NA\n1.0 NA 2m 3m\n1.5 2m 4m 5m\n2.0 NA 5m 6m\n");
    ASSERT_TRUE(model);
    translator.PrepareTables();
    const RNGP* rows = model->tables[2]->rows;
    EXPECT_EQ(Row(rows, 2)->typ.state, kIbisValueNumber);
    EXPECT_NEAR(Row(rows, 2)->typ.value, 1.5e-3, 1e-15);
    // The corner's first column is the file's voltage.
    EXPECT_EQ(Row(rows, 2)->firstMin.value, 1.0);
    EXPECT_EQ(Row(rows, 4)->firstMax.value, 2.0);
    EXPECT_EQ(Row(rows, 4)->typ.state, kIbisValueNA);
}

TEST_F(IbisTranslate, CurrentsThatTurnBackAreRepairedOnlyWhenAsked)
{
    const std::string pullup = "[Model] M1\nModel_type Output\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n"
                               "[Pulldown]\n0 0 NA NA\n1 1m NA NA\n[Pullup]\n0 -1 NA NA\n1 -2 NA NA\n2 -3 NA NA\n"
                               "3 -2.5 NA NA\n4 -4 NA NA\n[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n";
    for (const bool repair : {false, true}) {
        MODEL* model = Read(pullup);
        ASSERT_TRUE(model);
        translator.repairNonMonotonic = repair;
        translator.PrepareTables();
        EXPECT_TRUE(translator.repairBoxEnabled);
        EXPECT_DOUBLE_EQ(Row(model->tables[1]->rows, 3)->typ.value, repair ? -3.5 : -2.5) << repair;
        EXPECT_DOUBLE_EQ(Row(model->tables[1]->rows, 4)->typ.value, -4.0);
    }
    // A voltage column that turns back is never repaired and offers no repair.
    MODEL* model = Read("[Model] M1\nModel_type Input\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n"
                        "[GND Clamp]\n-2 -3 NA NA\n-1 -2 NA NA\n-1.5 -2.5 NA NA\n0 0 NA NA\n");
    ASSERT_TRUE(model);
    translator.repairNonMonotonic = true;
    translator.PrepareTables();
    EXPECT_FALSE(translator.repairBoxEnabled);
    EXPECT_DOUBLE_EQ(Row(model->tables[2]->rows, 2)->typ.value, -2.5);
}

TEST_F(IbisTranslate, ModelKindsAndWaveformsFromTheRamp)
{
    MODEL* model = Read(Driver("M1", "Output", "[Ramp]\ndV/dt_r 1.8/0.6n NA NA\ndV/dt_f 1.8/0.6n NA NA\n") +
                        Driver("M2", "Open_drain", "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\n") +
                        "[Model] M3\nModel_type Input_ECL\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n" +
                        Driver("M4", "Output",
                               "[Rising Waveform]\nR_fixture = 50\n0 0 NA NA\n1n 1 NA NA\n") +
                        Driver("M5", "3-state"));
    ASSERT_TRUE(model);
    translator.ClassifyModels();
    const MODEL* m1 = Named(model, "M1");
    const MODEL* m2 = Named(model, "M2");
    const MODEL* m3 = Named(model, "M3");
    const MODEL* m4 = Named(model, "M4");
    const MODEL* m5 = Named(model, "M5");
    ASSERT_TRUE(m1 && m2 && m3 && m4 && m5);
    EXPECT_TRUE(m1->translation.drives && !m1->translation.open && m1->translation.waveformsFromRamp);
    EXPECT_TRUE(m2->translation.drives && m2->translation.open && m2->translation.noPullup);
    EXPECT_FALSE(m2->translation.noPulldown);
    EXPECT_FALSE(m3->translation.drives || m3->translation.open);
    EXPECT_FALSE(m4->translation.waveformsFromRamp);
    EXPECT_EQ(m4->fallingWaveforms, nullptr);
    EXPECT_TRUE(m5->translation.incomplete && m5->translation.missingRamp);
    // 1.8 V in 0.6 ns for 20 to 80 %: the whole edge is 3 V in 1 ns, in 100 rows from 0.2 V.
    const RNGP* rising = m1->risingWaveforms->rows;
    EXPECT_DOUBLE_EQ(rising->typ.value, 0.2);
    EXPECT_NEAR(Row(rising, 1)->typ.value - rising->typ.value, 0.03, 1e-12);
    EXPECT_NEAR(Row(rising, 99)->typ.value, 0.2 + 2.97, 1e-12);
    EXPECT_NEAR(Row(rising, 99)->first.value, 0.99e-9, 1e-21);
    EXPECT_EQ(Row(rising, 100), nullptr);
    // The falling edge starts where the rising one would go on and loses a step before each row.
    EXPECT_NEAR(m1->fallingWaveforms->rows->typ.value, 0.2 + 3.0 - 0.03, 1e-12);
    EXPECT_EQ(*m1->risingWaveforms->fixtures[kRFixture].value, 50.0);
}

TEST_F(IbisTranslate, RoundingToOneDigit)
{
    const double cases[][2] = {{3.7e-9, 4e-9}, {0.36, 0.4}, {0.0, 0.0}, {-0.25, -0.3}, {18.5e-9, 2e-8}, {1.49, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(RoundToOneDigit(c[0]), c[1], 1e-12 * std::fabs(c[1])) << c[0];
}

TEST_F(IbisTranslate, PointTextsExtendClampsAndSubstituteZeros)
{
    MODEL* model = Read("[Model] M1\nModel_type Input\nC_comp 1p NA NA\n[Voltage Range] 3.3 NA NA\n"
                        "[GND Clamp]\n-5 -1 NA NA\n0 0 NA NA\n[POWER Clamp]\n0 0 NA NA\n-5 1 NA NA\n");
    ASSERT_TRUE(model);
    translator.PrepareTables();
    const double limit = 3.3;
    std::string text;
    CIBISDlg::BuildPwlText(text, model->tables[2]->rows, kCornerTyp, &limit, false);
    EXPECT_EQ(text, "\n+-5,-1\n+0,0\n+6.6,1p ;added");
    CIBISDlg::BuildPwlText(text, model->tables[3]->rows, kCornerTyp, &limit, true);
    EXPECT_EQ(text, "\n+6.6,1p ;added\n+0,1e-15\n+-5,1");
    const double low = -6.0;
    CIBISDlg::BuildPwlText(text, model->tables[2]->rows, kCornerTyp, &low, false);
    EXPECT_EQ(text, "\n+-5,-1\n+0,0");
    // A corner whose currents are all 0 gives no text.
    CIBISDlg::BuildPwlText(text, model->tables[2]->rows, kCornerMin, nullptr, true);
    EXPECT_EQ(text, "");
}

TEST_F(IbisTranslate, GoldenCheckReplaysBothEdgesAroundTheSwitchLevel)
{
    std::string out;
    CTextFile file;
    ASSERT_EQ(file.OpenString(&out), 0);
    translator.vinh = 2.0;
    translator.WriteGoldenCheck(file, "M1_TYP_LOWVFIX", "\n+0,0", "\n+0,1");
    file.Close();
    EXPECT_EQ(out, "*\n.SUBCKT PWL_M1_TYP_LOWVFIX TRIG IN OUT;Golden waveform check\n"
                   "V1 RISE 0 DC  0 AC 1 0 PWL NOBRKPNTS TRIGGER={V(TRIG)>=1} \n+0,0\n"
                   "V2 FALL 0 DC  0 AC 1 0 PWL NOBRKPNTS TRIGGER={V(TRIG)<1} \n+0,1\n"
                   "G1 0 OUT  VALUE = {V(RISE)*(V(TRIG)>=1)+V(FALL)*(V(TRIG)<1)}\nR1 0 OUT 1\n"
                   ".ENDS PWL_M1_TYP_LOWVFIX\n*\n");
}

TEST_F(IbisTranslate, CoefficientsAreSampledAtADecadeStepOfTheFixtureRun)
{
    // One rising and one falling waveform of 3.7 ns: curve mode 1, T = 2e-8; 400 points give a
    // step of 2e-8/399, which becomes 1e-10: 201 points, five to a line.
    MODEL* model = Read(Driver("M1", "Output",
                               "[Rising Waveform]\nR_fixture = 50\n0 0 NA NA\n3.7n 1.65 NA NA\n"
                               "[Falling Waveform]\nR_fixture = 50\n0 1.65 NA NA\n3.7n 0 NA NA\n"));
    ASSERT_TRUE(model);
    translator.PrepareTables();
    translator.ClassifyModels();
    translator.fixturePath = dir / "$IBIS2$.TMP";
    int runs = 0;
    translator.simulate = [&](const std::string&) {
        ++runs;
        FixtureRun run;
        run.ran = true;
        for (int p = 0; p < 4; ++p)
            run.plots.push_back([p](double t) { return p + t * 1e9; });
        return run;
    };
    std::string out;
    CTextFile library;
    ASSERT_EQ(library.OpenString(&out), 0);
    translator.currentCorner = kCornerTyp;
    translator.ExtractCoefficients(library, *model);
    library.Close();
    EXPECT_EQ(runs, 1);
    const std::string fixture = ReadBytes(dir / "$IBIS2$.TMP");
    EXPECT_NE(fixture.find(".TRAN 1e-10 2e-08 0 1e-10"), std::string::npos) << fixture;
    EXPECT_NE(fixture.find("+ ((I(VIOR1)+I(XGPCR1.G1)+I(XGCR1.G1)+I(XGPDR1.G1))/(I(XGPDR1.G1)-I(XGPUR1.G1)))"),
              std::string::npos);
    for (const char* name : {"VKUR TRIG 10", "VKDR TRIG 14", "VKUF TRIG 11", "VKDF TRIG 15"})
        EXPECT_NE(out.find(std::string(".SUBCKT M1_TYP_") + name + " IN EN\n"), std::string::npos) << name;
    EXPECT_NE(out.find("VKUR 10 0 PWL NOBRKPNTS TRIGGER={(V(TRIG)>=1)*(V(EN)>=1)}\n+ (0,0) (1e-10,0.1) (2e-10,0.2)"
                       " (3e-10,0.3) (4e-10,0.4)\n+ (5e-10,0.5)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("VKDF 15 0 PWL NOBRKPNTS TRIGGER={((V(TRIG)>=1)*(V(EN)>=1))==0}\n+ (0,3)"), std::string::npos);
    EXPECT_NE(out.find("(1.99e-08,19.9)\n+ (2e-08,20)\n.ENDS M1_TYP_VKUR\n*\n"), std::string::npos) << out;
    // Different numbers of rising and falling curves: simulated, no coefficients.
    MODEL* uneven = Read(Driver("M1", "Output",
                                "[Rising Waveform]\nR_fixture = 50\n0 0 NA NA\n1n 1.65 NA NA\n"
                                "[Rising Waveform]\nR_fixture = 50\nV_fixture = 3.3\n0 1.65 NA NA\n1n 3.3 NA NA\n"
                                "[Falling Waveform]\nR_fixture = 50\n0 1.65 NA NA\n1n 0 NA NA\n"));
    ASSERT_TRUE(uneven);
    translator.PrepareTables();
    translator.ClassifyModels();
    out.clear();
    ASSERT_EQ(library.OpenString(&out), 0);
    translator.ExtractCoefficients(library, *uneven);
    library.Close();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(out.find("VKUR"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "$IBIS2$.TMP").find(".PLOT"), std::string::npos);
}

TEST_F(IbisTranslate, OpenDrainRampFixturePullsUpToTheFixtureCircuitsSupply)
{
    // An open drain's waveforms made from its [Ramp] end their R_load at the supply node the
    // circuit has, VCC: the pull-down curve 2 and the pull-down plots only.
    MODEL* model = Read(Driver("M1", "Open_drain", "[Ramp]\ndV/dt_r 1/1n NA NA\ndV/dt_f 1/1n NA NA\nR_load = 75\n"));
    ASSERT_TRUE(model);
    translator.PrepareTables();
    translator.ClassifyModels();
    translator.fixturePath = dir / "$IBIS2$.TMP";
    translator.simulate = [](const std::string&) { return FixtureRun{}; };
    std::string out;
    CTextFile library;
    ASSERT_EQ(library.OpenString(&out), 0);
    translator.currentCorner = kCornerTyp;
    translator.ExtractCoefficients(library, *model);
    library.Close();
    const std::string fixture = ReadBytes(dir / "$IBIS2$.TMP");
    for (const char* line : {"R_FIXTURE2 OUTA4 VCC 75\r\n", "R_FIXTURE4 OUTA8 VCC 75\r\n", "V47 VCC 0 3.3\r\n",
                             ".PLOT TRAN ((-I(VIOR2)-I(XGPCR2.G1)-I(XGCR2.G1))/I(XGPDR2.G1))\r\n"})
        EXPECT_NE(fixture.find(line), std::string::npos) << line << fixture;
    EXPECT_EQ(fixture.find("XGPUR2"), std::string::npos);
    EXPECT_EQ(fixture.find("RISING CURVE 1"), std::string::npos);
}

TEST_F(IbisTranslate, InputBufferAndCommentFields)
{
    // An input model's buffer: supplies but no comparators or drivers, the package from the die
    // node DIE to the pin node IN; a three-line text keeps its lines under the first one's text.
    MODEL* model = Read("[Model] M2\nModel_type Input\nC_comp 3p NA NA\n[Voltage Range] 3.3 NA NA\n"
                        "[GND Clamp]\n-1 -0.1 NA NA\n0 0 NA NA\n");
    ASSERT_TRUE(model);
    translator.ClassifyModels();
    translator.component = translator.root->components;
    translator.FillRows("2");
    ASSERT_EQ(translator.rows.size(), 1u);
    translator.currentCorner = kCornerTyp;
    translator.cComp = 3e-12;
    std::string out;
    CTextFile file;
    ASSERT_EQ(file.OpenString(&out), 0);
    translator.WriteBufferSubckt(file, *translator.rows[0].record, *model, true, 0);
    CIBISDlg::WriteCommentField(file, "* Notes:        %s\n", "one\ntwo\nthree");
    file.Close();
    EXPECT_EQ(translator.bufferName, "M2_2_TYP");
    EXPECT_EQ(out, "*\n.SUBCKT M2_2_TYP IN VCC VEE\n* Component:    C1\n* Manufacturer: M\n* Model:        M2\n"
                   "* Pin:          2\nC_COMP DIE VEE 3e-12\nR_COMP DIE VEE 1e+11\n"
                   "L_PIN DIE 12 1e-09\nR_PIN IN 12 0.001\nC_PIN 0 IN 1e-12\n*** COMMON TO ALL PINS IN THE PACKAGE\n"
                   "XGC DIE VEE DIE VEE M2_TYP_GND_CLAMP\nXPC DIE VCC VCC DIE M2_TYP_POWER_CLAMP\n.ENDS M2_2_TYP\n*\n"
                   "* Notes:        one\n*               two\n*               three\n");
}

}  // namespace ibis_translate_test

namespace ibis_translate_test {

// The Model Creator's run for one row at one corner, by pin layout: without supply pins the buffer
// builds its supplies in (name "_NOSP", its header without VCC VEE, the VC and VE sources); with
// them it says what it needs. The texts come back apart (header with its summary; the shared
// subcircuits of the corner alone, each name in the caller's list; the buffer), no test circuit
// follows, and subcircuits begin and end with a plain line break.
struct CreatorCase {
    const char* pin;
    bool noSupplyPins;
    int corner;
    const char* name;
    const char* head;   // the buffer's first lines
    std::vector<std::string> shared;
};

TEST_F(IbisTranslate, TheModelCreatorHandsBackTheTextsOfOneCornerByPinLayout)
{
    const CreatorCase cases[] = {
        {"1", true, kCornerMin, "M1_1_MIN_NOSP",
         ".SUBCKT M1_1_MIN_NOSP IN EN OUT\n* Component:    C1\n* Manufacturer: M\n* Model:        M1\n"
         "* Pin:          1\nVC VCC 0 3.3\nVE VEE 0 0\nC1T TRIG 0 .1P\n",
         {"M1_MIN_PULLUP", "M1_MIN_PULLDOWN", "M1_MIN_POWER_CLAMP", "M1_MIN_GND_CLAMP", "M1_MIN_VKUR", "M1_MIN_VKDR",
          "M1_MIN_VKUF", "M1_MIN_VKDF"}},
        {"1", false, kCornerTyp, "M1_1_TYP",
         ".SUBCKT M1_1_TYP IN EN OUT VCC VEE\n* Component:    C1\n* Manufacturer: M\n* Model:        M1\n"
         "* Pin:          1\n* Requires external VCC= 3.3\n* Requires external VEE= 0\nC1T TRIG 0 .1P\n",
         {"M1_TYP_PULLUP", "M1_TYP_PULLDOWN", "M1_TYP_POWER_CLAMP", "M1_TYP_GND_CLAMP", "M1_TYP_VKUR", "M1_TYP_VKDR",
          "M1_TYP_VKUF", "M1_TYP_VKDF"}},
        {"2", true, kCornerMax, "M2_2_MAX_NOSP",
         ".SUBCKT M2_2_MAX_NOSP IN\n* Component:    C1\n* Manufacturer: M\n* Model:        M2\n"
         "* Pin:          2\nVC VCC 0 3.3\nVE VEE 0 0\nC_COMP DIE VEE 3e-12\n",
         {"M2_MAX_POWER_CLAMP", "M2_MAX_GND_CLAMP"}},
        {"2", false, kCornerTyp, "M2_2_TYP",
         ".SUBCKT M2_2_TYP IN VCC VEE\n* Component:    C1\n* Manufacturer: M\n* Model:        M2\n"
         "* Pin:          2\n* Requires external VCC= 3.3\n* Requires external VEE= 0\nC_COMP DIE VEE 3e-12\n",
         {"M2_TYP_POWER_CLAMP", "M2_TYP_GND_CLAMP"}},
    };
    for (const CreatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Read(Driver("M1", "Output",
                                "[Rising Waveform]\nR_fixture = 50\n0 0 0 0\n1n 1.65 1.65 1.65\n"
                                "[Falling Waveform]\nR_fixture = 50\n0 1.65 1.65 1.65\n1n 0 0 0\n") +
                         "[Model] M2\nModel_type Input\nC_comp 3p 3p 3p\n[Voltage Range] 3.3 NA NA\n"
                         "[GND Clamp]\n-1 -0.1 NA NA\n0 0 NA NA\n"));
        translator.PrepareTables();
        translator.ClassifyModels();
        translator.component = translator.root->components;
        translator.fixturePath = dir / "$IBIS2$.TMP";
        translator.simulate = [](const std::string&) {
            FixtureRun run;
            run.ran = true;
            for (int p = 0; p < 4; ++p)
                run.plots.push_back([](double) { return 0.5; });
            return run;
        };
        translator.FillRows(c.pin);
        std::vector<std::string> names;
        translator.modelCreator = true;
        translator.noSupplyPins = c.noSupplyPins;
        translator.cornerToAdd = c.corner;
        translator.generatedNames = &names;
        ASSERT_EQ(translator.CreateModel(), 0);
        EXPECT_EQ(translator.bufferName, c.name);
        EXPECT_EQ(translator.bufferText.rfind(c.head, 0), 0u) << translator.bufferText;
        EXPECT_EQ(translator.bufferText.substr(translator.bufferText.size() - std::string(c.name).size() - 9),
                  std::string("\n.ENDS ") + c.name + "\n\n");
        EXPECT_EQ(names, c.shared);
        for (const std::string& name : names)
            EXPECT_NE(translator.sharedText.find(".SUBCKT " + name + " "), std::string::npos) << name;
        // Only the corner chosen, no comment leads, no test circuit.
        for (const char* corner : {"_TYP_", "_MIN_", "_MAX_"})
            if (std::string("_") + CornerName(c.corner) + "_" != corner) {
                EXPECT_EQ(translator.sharedText.find(corner), std::string::npos) << corner;
            }
        EXPECT_EQ(translator.sharedText.find("*\n.SUBCKT"), std::string::npos);
        EXPECT_EQ((translator.headerText + translator.sharedText + translator.bufferText).find("TEST CIRCUIT"),
                  std::string::npos);
        EXPECT_EQ(translator.headerText.rfind("*\n* Ver:          3.2\n* Name:         t.ibs\n", 0), 0u)
            << translator.headerText;
        EXPECT_NE(translator.headerText.find(std::string("*    ") + c.name + "\n*\n* Total: 1 Pin Models Created\n"),
                  std::string::npos)
            << translator.headerText;
        translator = CIBISDlg{};
    }
}

}  // namespace ibis_translate_test
