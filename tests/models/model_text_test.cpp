#include "models/model_text.h"

#include "models/model_params.h"
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

class ModelTextTest : public ::testing::Test {
protected:
    void SetUp() override { InitModelTables(); }
};

CModel DefaultModel(int type, const char* name)
{
    CModel model(type);
    model.name = name;
    EXPECT_EQ(model.Allocate(0, type), 0);
    SetModelDefaults(model, type, true);
    return model;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Every model type with records: the defaults written with every parameter read back to the same
// type and the very same value slots and texts.
TEST_F(ModelTextTest, DefaultsOfEveryTypeReadBackExactly)
{
    int checked = 0;
    for (int type = 0; type < kSearchableModelTypes; ++type) {
        const std::span<const ModelParamRecord> records = ModelParams(type);
        if (records.empty())
            continue;
        SCOPED_TRACE("type " + std::to_string(type) + " " + ModelTypeTable[type].keyword);
        const CModel written = DefaultModel(type, "M_1");
        const std::string text = WriteModelParameters(written, {.writeAll = true});

        CModel read;
        const ModelTextResult result = ParseModelStatement(text, read);
        ASSERT_TRUE(result.ok()) << result.message << "\n" << text;
        EXPECT_EQ(read.modelType, type) << text;
        EXPECT_EQ(read.name, "M_1");
        ASSERT_GE(read.values.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(records[i].name);
            if (records[i].kind == kParamText)
                EXPECT_EQ(read.texts[i], written.texts[i]);
            else
                EXPECT_TRUE(SameBits(read.values[i], written.values[i]))
                    << read.values[i] << " != " << written.values[i];
        }
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Changed values, including ones that need all 17 digits, survive the round trip and are marked given.
TEST_F(ModelTextTest, GivenValuesReadBackWithTheirGivenFlags)
{
    CModel model = DefaultModel(kModelDiode, "D1");
    const int is = FindModelParameter(kModelDiode, "IS");
    const int rs = FindModelParameter(kModelDiode, "RS");
    ASSERT_GE(is, 0);
    ASSERT_GE(rs, 0);
    model.values[static_cast<size_t>(is)] = 0.1 + 0.2;
    model.values[static_cast<size_t>(rs)] = -1.0 / 3.0;

    const std::string text = WriteModelParameters(model);
    EXPECT_EQ(text.rfind(".MODEL D1 D (", 0), 0u) << text;
    EXPECT_NE(text.find("IS="), std::string::npos) << text;

    CModel read;
    ASSERT_TRUE(ParseModelStatement(text, read).ok()) << text;
    EXPECT_EQ(read.values[static_cast<size_t>(is)], 0.1 + 0.2);
    EXPECT_EQ(read.values[static_cast<size_t>(rs)], -1.0 / 3.0);
    EXPECT_TRUE(read.given[static_cast<size_t>(is)]);
    EXPECT_TRUE(read.given[static_cast<size_t>(rs)]);
}

// Which parameters the plain writer leaves out: defaults without the always-written flag, and for
// the transmission line the form that is not in use.
TEST_F(ModelTextTest, WriterLeavesOutDefaultsAndTheUnusedLineForm)
{
    const CModel diode = DefaultModel(kModelDiode, "D1");
    EXPECT_EQ(WriteModelParameters(diode).find("IS="), std::string::npos);

    CModel line = DefaultModel(kModelTline, "T1");
    line.values[0] = 50.0;  // ZO
    line.values[1] = 1e-9;  // TD
    std::string text = WriteModelParameters(line);
    EXPECT_NE(text.find("ZO=50"), std::string::npos) << text;
    EXPECT_EQ(text.find("LEN="), std::string::npos) << text;

    line.values[4] = 0.5;  // R: the lossy form wins
    line.values[8] = 2.0;  // LEN
    text = WriteModelParameters(line, {.writeAll = true});
    EXPECT_NE(text.find("R=0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("LEN=2"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZO="), std::string::npos) << text;
    EXPECT_EQ(text.find("NL="), std::string::npos) << text;
}

// The reader: LEVEL selects the entry, continuation lines, aliases and optional parentheses.
TEST_F(ModelTextTest, ReaderChoosesTheTypeByKeywordAndLevel)
{
    struct Case {
        const char* text;
        int type;
    };
    const Case cases[] = {
        {".model q1 npn (bf=150)", kModelNpn},
        {".MODEL M1 NMOS LEVEL=8 TOX=4n", kModelBsim3N},
        {".MODEL M2 PMOS (LEVEL=14\n+ VTH0=-0.4)", kModelBsim4P},
        {".MODEL R1 RES", kModelResistor},
        {".MODEL T1 TRN (Z0=75)", kModelTline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CModel model;
        const ModelTextResult result = ParseModelStatement(c.text, model);
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(model.modelType, c.type);
    }
    CModel line;
    ASSERT_TRUE(ParseModelStatement(".MODEL T1 TRN (Z0=75)", line).ok());
    EXPECT_EQ(line.values[0], 75.0);
}

TEST_F(ModelTextTest, ReaderFaultsNameTheParameter)
{
    struct Case {
        const char* text;
        ModelTextFault fault;
        const char* parameter;
    };
    const Case cases[] = {
        {"MODEL D1 D", ModelTextFault::kNotModelStatement, ""},
        {".MODEL", ModelTextFault::kMissingName, ""},
        {".MODEL D1 NOSUCH (IS=1)", ModelTextFault::kUnknownType, "NOSUCH"},
        {".MODEL D1 D (IS=abc)", ModelTextFault::kBadValue, "IS"},
        {".MODEL D1 D (IS=\"1\")", ModelTextFault::kBadValue, "IS"},
        {".MODEL D1 D (IS 1)", ModelTextFault::kSyntax, "IS"},
        {".MODEL D1 D (IS=)", ModelTextFault::kSyntax, "IS"},
        {".MODEL D1 D (IS=1", ModelTextFault::kSyntax, ""},
        {".MODEL D1 D IS=1) RS=2", ModelTextFault::kSyntax, ""},
        {".MODEL M1 NMOS (LEVEL=6)", ModelTextFault::kBadLevel, "LEVEL"},
        {".MODEL M1 NMOS (LEVEL=1.5)", ModelTextFault::kBadLevel, "LEVEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CModel model;
        const ModelTextResult result = ParseModelStatement(c.text, model);
        EXPECT_EQ(result.fault, c.fault) << result.message;
        EXPECT_EQ(result.parameter, c.parameter);
        EXPECT_FALSE(result.message.empty());
        if (*c.parameter) {
            EXPECT_NE(result.message.find(c.parameter), std::string::npos) << result.message;
        }
        EXPECT_TRUE(model.values.empty());
    }
}

// Makers' cards carry parameters of their own (VCEO, MFG ...) and close the list before continuation
// lines: every parameter the type has is read, the others are named once each, and a close before
// the last item is a warning.
TEST_F(ModelTextTest, MakersCardsAreReadWhole)
{
    CModel model;
    const ModelTextResult read =
        ParseModelStatement(".MODEL QP PNP (BF=20 IS=1.0E-14 VCEO=40 mfg=ACME)\n+ VAF=50 BR=2 VCEO=45)", model);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.unknown, (std::vector<std::string>{"VCEO", "MFG"}));
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0], "the items after ')' are read as well.");
    for (const auto& [name, value] : {std::pair{"BF", 20.0}, {"IS", 1e-14}, {"VAF", 50.0}, {"BR", 2.0}}) {
        const int index = FindModelParameter(model.modelType, name);
        ASSERT_GE(index, 0) << name;
        EXPECT_DOUBLE_EQ(model.values[static_cast<size_t>(index)], value) << name;
    }
    // Without a second close too.
    ASSERT_TRUE(ParseModelStatement(".MODEL D1 D (IS=1) RS=2", model).ok());
    EXPECT_DOUBLE_EQ(model.values[static_cast<size_t>(FindModelParameter(kModelDiode, "RS"))], 2.0);

    CModel bsim4;
    ASSERT_TRUE(ParseModelStatement(".MODEL N1 NMOS (LEVEL=54)", bsim4).ok());
    const ModelTextResult more = ApplyModelParameterText("(VTH0=0.3 NOPE=1)", bsim4);
    ASSERT_TRUE(more.ok()) << more.message;
    EXPECT_EQ(more.unknown, (std::vector<std::string>{"NOPE"}));
    EXPECT_DOUBLE_EQ(bsim4.values[static_cast<size_t>(FindModelParameter(kModelBsim4N, "VTH0"))], 0.3);
}

// In display order the LEVEL comes first and the other names follow alphabetically; the text still
// reads back to the same values.
// The parameters of an AKO model go on top of values it already has; a fault leaves them all.
TEST_F(ModelTextTest, ParameterTextSetsItemsOnAModelOfItsType)
{
    CModel model;
    ASSERT_TRUE(ParseModelStatement(".MODEL N1 NMOS (LEVEL=54 TOXE=3N)", model).ok());
    ASSERT_EQ(kModelBsim4N, model.modelType);
    const size_t toxe = static_cast<size_t>(FindModelParameter(kModelBsim4N, "TOXE"));
    const size_t vth0 = static_cast<size_t>(FindModelParameter(kModelBsim4N, "VTH0"));

    ASSERT_TRUE(ApplyModelParameterText("(VTH0=0.45 LEVEL=54)", model).ok());
    EXPECT_DOUBLE_EQ(0.45, model.values[vth0]);
    EXPECT_DOUBLE_EQ(3e-9, model.values[toxe]);
    EXPECT_TRUE(model.given[vth0]);
    ASSERT_TRUE(ApplyModelParameterText(" VTH0=0.5", model).ok());
    EXPECT_DOUBLE_EQ(0.5, model.values[vth0]);

    const struct {
        const char* items;
        ModelTextFault fault;
    } faults[] = {
        {"(VTH0=0.3 LEVEL=8)", ModelTextFault::kBadLevel},   // another entry of the keyword's type
        {"(VTH0=0.3", ModelTextFault::kSyntax},
    };
    for (const auto& f : faults) {
        EXPECT_EQ(f.fault, ApplyModelParameterText(f.items, model).fault) << f.items;
        EXPECT_DOUBLE_EQ(0.5, model.values[vth0]) << f.items;
    }
    CModel empty;
    EXPECT_FALSE(ApplyModelParameterText("(IS=1)", empty).ok());
}

TEST_F(ModelTextTest, DisplayOrderSortsTheNames)
{
    const CModel diode = DefaultModel(kModelDiode, "D1");
    const std::string text = WriteModelParameters(diode, {.displayOrder = true, .writeAll = true});
    std::vector<std::string> names;
    for (size_t at = text.find('('); (at = text.find_first_not_of(" (", at)) != std::string::npos;) {
        const size_t eq = text.find('=', at);
        if (eq == std::string::npos)
            break;
        std::string name = text.substr(at, eq - at);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
        at = text.find(' ', eq);
    }
    ASSERT_GT(names.size(), 2u) << text;
    EXPECT_EQ(names.front(), "level");
    EXPECT_TRUE(std::is_sorted(names.begin() + 1, names.end())) << text;

    CModel read;
    ASSERT_TRUE(ParseModelStatement(text, read).ok()) << text;
    EXPECT_EQ(read.values, diode.values);
}

// LOT and DEV items after a parameter's value belong to that parameter: its record holds the
// absolute tolerances (a percentage of the value), they are no unknown parameters, and a statement
// written from the model carries them again. A tolerance on a value that is no number is a fault.
TEST_F(ModelTextTest, ToleranceItemsBelongToTheParameterBeforeThem)
{
    CModel model;
    const ModelTextResult result =
        ParseModelStatement(".MODEL RM RES (R=2 LOT/3/GAUSS=5% DEV=0.01 TC1=1m)", model);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_TRUE(result.unknown.empty());
    EXPECT_EQ(model.values[0], 2.0);
    const CModel::CParamTolerance* r = model.ParamTolerance(0);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->tolerance.lot, 0.1);
    EXPECT_EQ(r->tolerance.lotNumber, 3);
    EXPECT_EQ(r->tolerance.lotDistribution, kDistributionGauss);
    EXPECT_DOUBLE_EQ(r->tolerance.dev, 0.01);
    EXPECT_EQ(r->text, "LOT/3/GAUSS=5% DEV=0.01");
    EXPECT_EQ(model.ParamTolerance(1), nullptr);
    EXPECT_EQ(WriteModelParameters(model), ".MODEL RM RES (R=2 LOT/3/GAUSS=5% DEV=0.01 TC1=0.001)");

    for (const char* text : {".MODEL RM RES (R={2} LOT=5%)", ".MODEL RM RES (R=1 LOT=5%%)", ".MODEL RM RES (R=1 DEV/120=1)"}) {
        SCOPED_TRACE(text);
        CModel bad;
        const ModelTextResult refused = ParseModelStatement(text, bad);
        EXPECT_EQ(refused.fault, ModelTextFault::kBadValue) << refused.message;
        EXPECT_EQ(refused.parameter, "R");
    }
}
