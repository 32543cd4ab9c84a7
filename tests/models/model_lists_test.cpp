#include "models/model_lists.h"

#include "../common/library_folders.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "models/model_params.h"
#include "models/model_types.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace testdoubles;

namespace {

// A run with an empty library setting: only the folders a test names are searched, and index files go
// to the test's own folder.
class ModelListsTest : public ::testing::Test {
protected:
    void TearDown() override { SetLibraryDefinitionSink(nullptr); }

    int Add(const char* statement, int level = 1, int* index = nullptr)
    {
        CModelOrigin origin;
        origin.level = level;
        origin.line = 7;
        return run_->AddModelStatement(0, statement, origin, 0, index);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const RecordedBox& box : env_.presenter.boxes)
            texts.push_back(box.text);
        return texts;
    }
    const CModel* Resolve(int index)
    {
        int status = -1;
        const CModel* model = run_->ResolveModel(0, index, &status);
        EXPECT_EQ(model ? kStatusOk : kStatusAlreadyReported, status);
        return model;
    }
    double Value(const CModel* model, const char* name)
    {
        const int index = FindModelParameter(model->modelType, name);
        EXPECT_GE(index, 0) << name;
        return model->values[static_cast<size_t>(index)];
    }

    MessageEnvironment env_;
    TempDir dir_;
    CTestLibraryFolder folders_{dir_.Path()};
    std::unique_ptr<CThread> run_ = std::make_unique<CThread>();
};

// ---- .MODEL statements ----

TEST_F(ModelListsTest, StatementsEnterTheSectionListWithTypeNameAndOrigin)
{
    int index = -1;
    ASSERT_EQ(kStatusOk, Add(".model q2 npn (bf=120\n+ vaf=50)", 3, &index));
    ASSERT_EQ(0, index);
    const CModel& model = *run_->ModelLists(0).models[0];
    EXPECT_EQ("Q2", model.name);
    EXPECT_EQ(kModelNpn, model.modelType);
    EXPECT_EQ(3, model.origin.level);
    EXPECT_EQ(7, model.origin.line);
    EXPECT_EQ(".model q2 npn (bf=120  vaf=50)", model.statement);
    EXPECT_FALSE(model.used);

    // LEVEL selects the entry of the keyword's type.
    const struct {
        const char* statement;
        int type;
    } levels[] = {
        {".MODEL N7 NMOS (LEVEL=7)", kModelBsim3N},   {".MODEL N8 NMOS (LEVEL=8 TOX=4N)", kModelBsim3N},
        {".MODEL P49 PMOS (LEVEL=49)", kModelBsim3P}, {".MODEL N53 NMOS (LEVEL=53)", kModelBsim3N},
        {".MODEL P54 PMOS (LEVEL=54)", kModelBsim4P}, {".MODEL N2 NMOS (LEVEL=2)", kModelNmos},
    };
    for (const auto& l : levels) {
        ASSERT_EQ(kStatusOk, Add(l.statement, 1, &index)) << l.statement;
        EXPECT_EQ(l.type, run_->ModelLists(0).models[static_cast<size_t>(index)]->modelType) << l.statement;
    }
    EXPECT_TRUE(env_.presenter.boxes.empty());
}

TEST_F(ModelListsTest, DuplicatesAndBadStatementsAreReportedWithTheirMessages)
{
    ASSERT_EQ(kStatusOk, Add(".MODEL D1 D (IS=1E-15)"));
    ASSERT_EQ(kStatusOk, Add(".MODEL Q1 NPN"));
    const struct {
        const char* statement;
        int level;
        const char* message;  // "" when the statement is accepted
    } cases[] = {
        {".model d1 D (IS=2E-15)", 1, "Model 'D1' is defined more than once."},
        // The polarity pair counts as the same model.
        {".MODEL Q1 PNP", 1, "Model 'Q1' is defined more than once."},
        // The same name at another level, or of another type group, is another model.
        {".MODEL D1 D (IS=3E-15)", 2, ""},
        {".MODEL D1 NPN", 1, ""},
        {".MODEL Q1 XYZ (BF=100)", 1, "Unknown model type 'XYZ'."},
        // A parameter the type does not have is a warning of the run's numeric output.
        {".MODEL Q3 NPN (BFF=100)", 1, ""},
        {".MODEL Q4 NPN (BF=abc)", 1, "Error in .MODEL 'Q4': BF=abc: the value is not a number."},
        {".MODEL M1 NMOS (LEVEL=6)", 1, "Error in .MODEL 'M1': LEVEL=6 is not a level of model type NMOS."},
        // A release with two dots is read as a number only for VERSION, and only when it is all digits.
        {".MODEL M2 NMOS (LEVEL=8 VERSION=3.3.x)", 1, "Error in .MODEL 'M2': VERSION=3.3.x: the value is not a number."},
        {".MODEL M3 NMOS (LEVEL=8 VERSION=3..3)", 1, "Error in .MODEL 'M3': VERSION=3..3: the value is not a number."},
        {".MODEL M4 NMOS (LEVEL=8 TOX=9.0.0)", 1, "Error in .MODEL 'M4': TOX=9.0.0: the value is not a number."},
        {".MODEL ONLYNAME", 1, "Error in .MODEL 'ONLYNAME': The statement needs a model name and a model type."},
        {".MODEL X1 AKO: (BF=1)", 1, "Error in .MODEL 'X1': The statement needs a model name and a model type."},
    };
    for (const auto& c : cases) {
        env_.presenter.boxes.clear();
        const int status = Add(c.statement, c.level);
        if (*c.message == '\0') {
            EXPECT_EQ(kStatusOk, status) << c.statement;
            EXPECT_TRUE(env_.presenter.boxes.empty()) << c.statement;
            continue;
        }
        EXPECT_EQ(kStatusAlreadyReported, status) << c.statement;
        ASSERT_EQ(1u, env_.presenter.boxes.size()) << c.statement;
        EXPECT_EQ(c.message, env_.presenter.boxes[0].text);
        EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find(c.statement)) << c.statement;
        EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find("Line:\t7")) << c.statement;
    }
    // D1, Q1, the other level's D1, D1 of NPN and Q3.
    EXPECT_EQ(5u, run_->ModelLists(0).models.size());
}

TEST_F(ModelListsTest, AReleaseWithTwoDotsIsItsMajorAndMinorNumber)
{
    int index = -1;
    ASSERT_EQ(kStatusOk, Add(".MODEL N1 NMOS (LEVEL=8 VERSION=3.2.4 TOX=9E-9)", 1, &index));
    const CModel* model = Resolve(index);
    ASSERT_NE(nullptr, model);
    EXPECT_DOUBLE_EQ(3.2, Value(model, "VERSION"));
    EXPECT_DOUBLE_EQ(9e-9, Value(model, "TOX"));
    EXPECT_TRUE(env_.presenter.boxes.empty());
}

// ---- AKO models ----

TEST_F(ModelListsTest, AkoModelTakesEveryParentValueButTheTemperatureReferences)
{
    ASSERT_EQ(kStatusOk, Add(".MODEL DPARENT D (IS=2E-14 N=1.5 RS=7 T_MEASURED=50 T_ABS=80)"));
    int child = -1;
    ASSERT_EQ(kStatusOk, Add(".MODEL DCHILD AKO:DPARENT D (RS=3 BV=12)", 1, &child));
    const CModel* model = Resolve(child);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(kModelDiode, model->modelType);
    EXPECT_EQ("DCHILD", model->name);
    EXPECT_DOUBLE_EQ(2e-14, Value(model, "IS"));
    EXPECT_DOUBLE_EQ(1.5, Value(model, "N"));
    EXPECT_DOUBLE_EQ(3, Value(model, "RS"));
    EXPECT_DOUBLE_EQ(12, Value(model, "BV"));

    // The four temperature references keep the type's defaults and are not given.
    CModel defaults(kModelDiode);
    ASSERT_EQ(kStatusOk, defaults.Allocate(0, kModelDiode));
    SetModelDefaults(defaults, kModelDiode, true);
    const int temp = ModelTypeTable[kModelDiode].tempParamIndex;
    ASSERT_GT(temp, 0);
    for (int i = temp; i < temp + 4; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(defaults.values[k], model->values[k]) << ModelParams(kModelDiode)[k].name;
        EXPECT_EQ(0, model->given[k]) << ModelParams(kModelDiode)[k].name;
    }
    EXPECT_TRUE(model->given[static_cast<size_t>(FindModelParameter(kModelDiode, "IS"))]);

    // The parent is complete too, and asking again gives the same model.
    EXPECT_TRUE(run_->ModelLists(0).models[0]->used);
    EXPECT_EQ(model, Resolve(child));
    EXPECT_EQ(2u, run_->modelLists[kModelDiode].size());
    EXPECT_TRUE(env_.presenter.boxes.empty());
}

TEST_F(ModelListsTest, AkoModelWithoutKeywordTakesItsParentsTypeAndLevel)
{
    ASSERT_EQ(kStatusOk, Add(".MODEL NBASE NMOS (LEVEL=8 TOX=5N VTH0=0.6)"));
    int child = -1;
    ASSERT_EQ(kStatusOk, Add(".MODEL NFAST AKO:NBASE (VTH0=0.4)", 2, &child));
    const CModel* model = Resolve(child);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(kModelBsim3N, model->modelType);
    EXPECT_DOUBLE_EQ(5e-9, Value(model, "TOX"));
    EXPECT_DOUBLE_EQ(0.4, Value(model, "VTH0"));
    // The child is found by its parent's type, seen from its own level.
    int status = -1;
    EXPECT_EQ(child, run_->FindModel(kModelPmos, 2, "nfast", &status));
    EXPECT_EQ(kStatusOk, status);
    EXPECT_EQ(-1, run_->FindModel(kModelNpn, 2, "NFAST", &status));
}

TEST_F(ModelListsTest, AkoFaultsAreReported)
{
    int missing = -1;
    int loopA = -1;
    int wrongType = -1;
    int badParameter = -1;
    ASSERT_EQ(kStatusOk, Add(".MODEL ORPHAN AKO:NOBODY D (RS=1)", 1, &missing));
    ASSERT_EQ(kStatusOk, Add(".MODEL LA AKO:LB D", 1, &loopA));
    ASSERT_EQ(kStatusOk, Add(".MODEL LB AKO:LA D"));
    ASSERT_EQ(kStatusOk, Add(".MODEL QP NPN (BF=50)"));
    ASSERT_EQ(kStatusOk, Add(".MODEL QX AKO:QP D", 1, &wrongType));
    ASSERT_EQ(kStatusOk, Add(".MODEL QY AKO:QP (BF=X1)", 1, &badParameter));

    const struct {
        int index;
        const char* message;
    } cases[] = {
        {missing, "Can't find the AKO model 'NOBODY' of 'ORPHAN'."},
        {loopA, "The AKO models of 'LA' refer to each other."},
        {wrongType, "The AKO model 'QP' is not of type D."},
        {badParameter, "Error in .MODEL 'QY': BF=X1: the value is not a number."},
    };
    for (const auto& c : cases) {
        env_.presenter.boxes.clear();
        EXPECT_EQ(nullptr, Resolve(c.index)) << c.message;
        ASSERT_EQ(1u, env_.presenter.boxes.size()) << c.message;
        EXPECT_EQ(c.message, env_.presenter.boxes[0].text);
    }
}

// ---- Finding models ----

TEST_F(ModelListsTest, FindModelTriesThePolarityPairBothWays)
{
    ASSERT_EQ(kStatusOk, Add(".MODEL Q2N3906 PNP (BF=180)"));
    ASSERT_EQ(kStatusOk, Add(".MODEL QLAT LPNP"));
    ASSERT_EQ(kStatusOk, Add(".MODEL PCH PMOS (LEVEL=8)"));
    ASSERT_EQ(kStatusOk, Add(".MODEL JN NJF"));
    ASSERT_EQ(kStatusOk, Add(".MODEL DX D"));
    const struct {
        int type;
        const char* name;
        int index;
    } cases[] = {
        {kModelNpn, "q2n3906", 0}, {kModelPnp, "Q2N3906", 0}, {kModelLpnp, "Q2N3906", 0},
        {kModelNpn, "QLAT", 1},    {kModelPnp, "QLAT", 1},    {kModelNmos, "PCH", 2},
        {kModelPmos, "PCH", 2},    {kModelBsim3N, "PCH", 2},  {kModelPjf, "JN", 3},
        {kModelNmos, "Q2N3906", -1}, {kModelNpn, "JN", -1},   {kModelDiode, "DX", 4},
        {kModelNpn, "DX", -1},     {kModelDiode, "NONE", -1},
    };
    for (const auto& c : cases) {
        int status = -1;
        EXPECT_EQ(c.index, run_->FindModel(c.type, 1, c.name, &status)) << c.type << " " << c.name;
        EXPECT_EQ(kStatusOk, status);
    }
    EXPECT_TRUE(env_.presenter.boxes.empty());

    // The exact type wins over its pair at the same level.
    ASSERT_EQ(kStatusOk, Add(".MODEL QBOTH NPN", 2));
    ASSERT_EQ(kStatusOk, Add(".MODEL QBOTHP PNP", 2));
    EXPECT_EQ(6, run_->FindModel(kModelPnp, 2, "QBOTHP", nullptr));

    // Asked to, a lookup reports the missing model.
    int status = 0;
    EXPECT_EQ(-1, run_->FindModel(kModelDiode, 1, "dnone", &status, true));
    EXPECT_EQ(kStatusAlreadyReported, status);
    ASSERT_EQ(1u, env_.presenter.boxes.size());
    EXPECT_EQ("Missing model statement 'dnone'.", env_.presenter.boxes[0].text);
}

TEST_F(ModelListsTest, ModelsAreSeenFromEnclosedLevelsOnly)
{
    // Level 3 lies inside level 2; level 4 inside the circuit.
    run_->enclosingLevels = {-1, 0, 1, 2, 1};
    ASSERT_EQ(kStatusOk, Add(".MODEL DINNER D", 2));
    ASSERT_EQ(kStatusOk, Add(".MODEL DTOP D", 1));
    EXPECT_EQ(0, run_->FindModel(kModelDiode, 3, "DINNER", nullptr));
    EXPECT_EQ(0, run_->FindModel(kModelDiode, 2, "DINNER", nullptr));
    EXPECT_EQ(-1, run_->FindModel(kModelDiode, 4, "DINNER", nullptr));
    EXPECT_EQ(-1, run_->FindModel(kModelDiode, 1, "DINNER", nullptr));
    EXPECT_EQ(1, run_->FindModel(kModelDiode, 4, "DTOP", nullptr));
    EXPECT_EQ(0, FindModelAnyType(run_.get(), 0, 3, "dinner"));
    EXPECT_EQ(-1, FindModelAnyType(run_.get(), 0, 4, "DINNER"));
    EXPECT_EQ(-1, FindModelAnyType(run_.get(), 1, 3, "DINNER"));
}

TEST_F(ModelListsTest, ComponentModelIsNamedByItsAttribute)
{
    ASSERT_EQ(kStatusOk, Add(".MODEL Q2N2222 NPN (BF=200)"));
    ASSERT_EQ(kStatusOk, Add(".MODEL IO_STD UIO"));
    FakePart part("Q1", 1);
    part.named["MODEL"] = "{Q2N2222}";
    part.named["I/O MODEL"] = " (io_std) ";
    int status = -1;
    EXPECT_EQ(0, run_->FindComponentModel(&part, CirAttr("MODEL"), kModelPnp, &status));
    EXPECT_EQ(kStatusOk, status);
    // "I/O MODEL" always names a UIO model, whatever the part's own type.
    EXPECT_EQ(1, run_->FindComponentModel(&part, CirAttr("I/O MODEL"), kModelNpn, &status));
    EXPECT_EQ(-1, run_->FindComponentModel(&part, CirAttr("TIMING MODEL"), kModelNpn, &status));
    EXPECT_EQ(kStatusOk, status);
    EXPECT_TRUE(env_.presenter.boxes.empty());

    part.named["MODEL"] = "QNONE";
    EXPECT_EQ(-1, run_->FindComponentModel(&part, CirAttr("MODEL"), kModelNpn, &status));
    EXPECT_EQ(kStatusAlreadyReported, status);
    ASSERT_EQ(1u, env_.presenter.boxes.size());
    EXPECT_EQ("Missing model statement 'QNONE'.\nPart:\tQ1", env_.presenter.boxes[0].text);
}

TEST_F(ModelListsTest, ResolveModelDefaultGivesTheTypesDefaultsOrTheResolvedModel)
{
    int status = -1;
    CModel* model = run_->ResolveModelDefault(nullptr, kModelNpn, -1, &status);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(kStatusOk, status);
    EXPECT_EQ(kModelNpn, model->modelType);
    EXPECT_DOUBLE_EQ(ModelParams(kModelNpn)[static_cast<size_t>(FindModelParameter(kModelNpn, "BF"))].defaultN,
                     Value(model, "BF"));
    ASSERT_EQ(1u, run_->modelLists[kModelNpn].size());

    int index = -1;
    ASSERT_EQ(kStatusOk, Add(".MODEL QQ NPN (BF=77)", 1, &index));
    model = run_->ResolveModelDefault(nullptr, kModelNpn, index, &status);
    ASSERT_NE(nullptr, model);
    EXPECT_DOUBLE_EQ(77, Value(model, "BF"));

    // Freeing the section's lists takes its complete models with them.
    run_->ClearModelLists(0);
    EXPECT_TRUE(run_->ModelLists(0).models.empty());
    EXPECT_EQ(1u, run_->modelLists[kModelNpn].size());
}

// ---- Libraries ----

TEST_F(ModelListsTest, LibraryNamedByLibIsIndexedAndItsModelsFound)
{
    WriteBytes(dir_ / "parts.lib",
               "* parts\r\n"
               ".MODEL LPARENT NPN (BF=222 VAF=90\r\n"
               "+ T_ABS=80) ; a comment\r\n"
               ".SUBCKT AMP IN OUT\r\n"
               ".MODEL INNER D\r\n"
               "R1 IN OUT 1K\r\n"
               ".ENDS\r\n"
               ".LIB \"more.lib\"\r\n");
    WriteBytes(dir_ / "more.lib", ".MODEL LPNPQ PNP (BF=33)\n");

    ASSERT_EQ(kStatusOk, run_->FindLibrary("parts.lib"));
    ASSERT_EQ(2, run_->librarySearch.Count());
    EXPECT_EQ(dir_ / "more.lib", run_->librarySearch.entries[1].path);
    EXPECT_TRUE(std::filesystem::exists(LibraryIndexPath(dir_ / "parts.lib")));
    EXPECT_TRUE(std::filesystem::exists(LibraryIndexPath(dir_ / "more.lib")));

    // An AKO model of the circuit whose parent stands in the library.
    int child = -1;
    ASSERT_EQ(kStatusOk, Add(".MODEL LCHILD AKO:LPARENT (VAF=50)", 1, &child));
    const CModel* model = Resolve(child);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(kModelNpn, model->modelType);
    EXPECT_DOUBLE_EQ(222, Value(model, "BF"));
    EXPECT_DOUBLE_EQ(50, Value(model, "VAF"));
    EXPECT_FALSE(model->given[static_cast<size_t>(FindModelParameter(kModelNpn, "T_ABS"))]);

    // The parent entered the section's lists at the global level, with its library origin.
    const int parent = run_->FindModel(kModelNpn, 1, "LPARENT", nullptr);
    ASSERT_GE(parent, 0);
    const CModel& entry = *run_->ModelLists(0).models[static_cast<size_t>(parent)];
    EXPECT_EQ(0, entry.origin.level);
    EXPECT_EQ(2, entry.origin.line);
    EXPECT_TRUE(entry.fromInclude);

    // A model of a nested library, found through its polarity pair; models inside a subcircuit are
    // not library models.
    EXPECT_GE(run_->FindModel(kModelNpn, 1, "LPNPQ", nullptr), 0);
    EXPECT_EQ(-1, run_->FindModel(kModelDiode, 1, "INNER", nullptr));

    CLibraryHit hit;
    int status = -1;
    ASSERT_EQ(0, run_->FindInLibraries("amp", kLibraryFindSubckt, -1, 0, &hit, &status));
    EXPECT_EQ(dir_ / "parts.lib", hit.path);
    EXPECT_EQ(4, hit.line);
    EXPECT_EQ(".SUBCKT AMP IN OUT\r\n.MODEL INNER D\r\nR1 IN OUT 1K\r\n.ENDS\r\n", hit.text);
    hit.path = dir_ / "more.lib";
    EXPECT_EQ(-1, run_->FindInLibraries("AMP", kLibraryFindSubcktIn, -1, 0, &hit, &status));
    EXPECT_EQ(0, run_->FindInLibraries("more.lib", kLibraryIsReached, -1, 0, nullptr, &status));
    EXPECT_EQ(-1, run_->FindInLibraries("other.lib", kLibraryIsReached, -1, 0, nullptr, &status));
    EXPECT_TRUE(env_.presenter.boxes.empty());
}

TEST_F(ModelListsTest, IndexFileServesUntilItsLibraryChanges)
{
    const std::string path = dir_ / "idx.lib";
    WriteBytes(path, ".MODEL AAA D\n.MODEL BBB D\n");
    std::shared_ptr<const CLibraryIndex> index;
    ASSERT_EQ(kStatusOk, LoadLibraryIndex(path, index));
    ASSERT_EQ(2u, index->items.size());

    // An index file that fits its library answers: it is not written again.
    const std::string indexPath = LibraryIndexPath(path);
    const auto old = std::filesystem::last_write_time(indexPath) - std::chrono::hours(1);
    std::filesystem::last_write_time(indexPath, old);
    ClearLibraryIndexCache();
    ASSERT_EQ(kStatusOk, LoadLibraryIndex(path, index));
    ASSERT_EQ(2u, index->items.size());
    EXPECT_EQ("AAA", index->items[0].name);
    EXPECT_EQ(old, std::filesystem::last_write_time(indexPath));

    // Same size and time, other names: the index file does not fit the text and is rebuilt.
    const auto stamp = std::filesystem::last_write_time(path);
    WriteBytes(path, ".MODEL XXX D\n.MODEL YYY D\n");
    std::filesystem::last_write_time(path, stamp);
    ClearLibraryIndexCache();
    ASSERT_EQ(kStatusOk, LoadLibraryIndex(path, index));
    ASSERT_EQ(2u, index->items.size());
    EXPECT_EQ("XXX", index->items[0].name);
    EXPECT_NE(old, std::filesystem::last_write_time(indexPath));

    // A library that changed is read again, and its index file rewritten.
    WriteBytes(path, ".MODEL XXX D\n.MODEL YYY D\n.MODEL ZZZ D\n");
    ClearLibraryIndexCache();
    ASSERT_EQ(kStatusOk, LoadLibraryIndex(path, index));
    ASSERT_EQ(3u, index->items.size());
    EXPECT_EQ("ZZZ", index->items[2].name);

    // A damaged index file is rebuilt too.
    WriteBytes(LibraryIndexPath(path), "INX\0garbage");
    ClearLibraryIndexCache();
    ASSERT_EQ(kStatusOk, LoadLibraryIndex(path, index));
    EXPECT_EQ(3u, index->items.size());
}

TEST_F(ModelListsTest, EmptyLibraryNameMeansNomLib)
{
    WriteBytes(dir_ / "NOM.LIB", ".MODEL DNOM D (IS=1E-13)\n");
    std::string path;
    EXPECT_EQ(kStatusOk, GetLibraryPath(path, ""));
    EXPECT_EQ(dir_ / "NOM.LIB", path);
    EXPECT_EQ(kStatusOk, GetLibraryPath(path, "  "));
    EXPECT_EQ(dir_ / "NOM.LIB", path);
    // Case and '\\' as written in circuit files.
    EXPECT_EQ(kStatusOk, GetLibraryPath(path, "nom.lib"));
    EXPECT_EQ(dir_ / "NOM.LIB", path);

    ASSERT_EQ(kStatusOk, run_->FindLibrary(""));
    ASSERT_EQ(1, run_->librarySearch.Count());
    EXPECT_EQ(dir_ / "NOM.LIB", run_->librarySearch.entries[0].path);
    // Naming it again adds nothing.
    ASSERT_EQ(kStatusOk, run_->FindLibrary("NOM.LIB"));
    EXPECT_EQ(1, run_->librarySearch.Count());
    EXPECT_GE(run_->FindModel(kModelDiode, 1, "DNOM", nullptr), 0);
}

TEST_F(ModelListsTest, LibrariesThatCannotBeReadAreReportedWithTheirPaths)
{
    std::filesystem::create_directory(dir_ / "folder.lib");
    WriteBytes(dir_ / "protected.lib", std::string("CRP\0\0\0\0\0Ondrix\0\0\0\0\0\0\0\0\0\0\0\0text", 28));
    WriteBytes(dir_ / "binary.lib", std::string("LBR\0\0\0\0\0Ondrix\0\0\0\0\0\0\0\0\0\0\0\0data", 28));
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"missing.lib", "File not found '" + (dir_ / "missing.lib") + "'."},
        {"folder.lib", "Cannot access '" + (dir_ / "folder.lib") + "'."},
        {"protected.lib", "The protected file '" + (dir_ / "protected.lib") + "' cannot be read."},
        {"binary.lib", "The binary model library '" + (dir_ / "binary.lib") + "' cannot be read."},
    };
    for (const auto& c : cases) {
        env_.presenter.boxes.clear();
        EXPECT_EQ(kStatusAlreadyReported, run_->FindLibrary(c.name)) << c.name;
        ASSERT_EQ(1u, env_.presenter.boxes.size()) << c.name;
        EXPECT_EQ(c.message, env_.presenter.boxes[0].text);
        // Quiet, the same failure shows nothing.
        env_.presenter.boxes.clear();
        EXPECT_EQ(kStatusAlreadyReported, run_->FindLibrary(c.name, nullptr, 1)) << c.name;
        EXPECT_TRUE(env_.presenter.boxes.empty()) << c.name;
    }
    EXPECT_EQ(0, run_->librarySearch.Count());

    // A library named by another one is reported with the including file and line; the rest of
    // the including library still loads.
    WriteBytes(dir_ / "outer.lib", ".MODEL DOUT D\n\n.INC gone.lib\n");
    env_.presenter.boxes.clear();
    EXPECT_EQ(kStatusAlreadyReported, run_->FindLibrary("outer.lib"));
    ASSERT_EQ(1u, env_.presenter.boxes.size());
    EXPECT_EQ("File not found '" + (dir_ / "gone.lib") + "'.", env_.presenter.boxes[0].text);
    EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find("File:\t" + (dir_ / "outer.lib")));
    EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find("Line:\t3"));
    EXPECT_GE(run_->FindModel(kModelDiode, 1, "DOUT", nullptr), 0);
}

TEST_F(ModelListsTest, AFaultyLibraryModelIsReportedAtItsLibraryLine)
{
    std::filesystem::create_directory(dir_ / "sub");
    WriteBytes(dir_ / "sub/Faulty.lib", "* first\n.MODEL DGOOD D\n.MODEL DBAD D (IS=1E-14\n+ RS=ABC)\n");
    ASSERT_EQ(kStatusOk, run_->FindLibrary("SUB\\faulty.lib"));
    EXPECT_GE(run_->FindModel(kModelDiode, 1, "DGOOD", nullptr), 0);
    int status = 0;
    EXPECT_EQ(-1, run_->FindModel(kModelDiode, 1, "DBAD", &status));
    EXPECT_EQ(kStatusAlreadyReported, status);
    ASSERT_EQ(1u, env_.presenter.boxes.size());
    EXPECT_EQ("Error in .MODEL 'DBAD': RS=ABC: the value is not a number.", env_.presenter.boxes[0].text);
    EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find("Line:\t3"));
    EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find("Text:\t.MODEL DBAD D (IS=1E-14   RS=ABC)")) << env_.presenter.boxes[0].infoText;
    EXPECT_NE(std::string::npos, env_.presenter.boxes[0].infoText.find("File:\t" + (dir_ / "sub/Faulty.lib")));
}

TEST_F(ModelListsTest, LibrariesThatNameEachOtherLoadOnce)
{
    WriteBytes(dir_ / "a.lib", ".LIB b.lib\n.MODEL DA D\n");
    WriteBytes(dir_ / "b.lib", ".LIB a.lib\n.MODEL DB D\n");
    ASSERT_EQ(kStatusOk, run_->FindLibrary("a.lib"));
    EXPECT_EQ(2, run_->librarySearch.Count());
    EXPECT_GE(run_->FindModel(kModelDiode, 1, "DB", nullptr), 0);
}

TEST_F(ModelListsTest, ShippedNomLibLoadsWithoutErrors)
{
    const std::string shipped =
        (std::filesystem::path(ONDRIX_TEST_DATA) / ".." / ".." / ".." / "data" / "library").lexically_normal();
    SetLibraryFolders({shipped});
    ASSERT_EQ(kStatusOk, run_->FindLibrary(""));
    ASSERT_EQ(1, run_->librarySearch.Count());
    const CLibraryIndex& index = *run_->librarySearch.entries[0].index;

    std::vector<int> types;
    std::set<std::string> subcircuits;
    for (const CLibraryItem& item : index.items) {
        // Beside the models, the interface subcircuits of digital parts on analog nodes.
        if (item.kind == LibraryItemKind::kSubckt) {
            std::string name = item.name;
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            subcircuits.insert(name);
            continue;
        }
        ASSERT_EQ(LibraryItemKind::kModel, item.kind) << item.name;
        int status = -1;
        const int found = run_->FindModel(-1, 1, item.name.c_str(), &status);
        ASSERT_GE(found, 0) << item.name;
        const CModel* model = Resolve(found);
        ASSERT_NE(nullptr, model) << item.name;
        types.push_back(GetBaseModelType(model->modelType));
        // Every value passes the checks of its type.
        for (size_t i = 0; i < static_cast<size_t>(ModelTypeTable[model->modelType].paramCount); ++i)
            EXPECT_EQ(0, CheckModelParameter(nullptr, nullptr, static_cast<int>(i), model->modelType,
                                             model->values[i], nullptr, -1))
                << item.name << " " << ModelParams(model->modelType)[i].name;
    }
    for (const int type : {kModelDiode, kModelNpn, kModelPnp, kModelNmos, kModelPmos, kModelOpamp, kModelUio})
        EXPECT_NE(types.end(), std::find(types.begin(), types.end(), type)) << type;
    EXPECT_EQ(subcircuits, (std::set<std::string>{"ATODDEFAULT", "DIGIFPWR", "DTOADEFAULT"}));
    EXPECT_TRUE(env_.presenter.boxes.empty()) << Texts().front();
}

// What the define table would have received from the libraries.
struct SunkDefinition {
    int section;
    int level;
    std::string statement;
    int line;
};
std::vector<SunkDefinition> g_sunk;

int RecordDefinition(CThread*, int section, int level, const char* statement, const CModelOrigin& origin)
{
    g_sunk.push_back({section, level, statement, origin.line});
    return kStatusOk;
}

TEST_F(ModelListsTest, LibraryDefinitionsGoToTheDefinitionSink)
{
    WriteBytes(dir_ / "first.lib",
               ".PARAM A=1, B={A*2} C = 3\n"
               ".MODEL DF D\n"
               ".DEFINE {LOT=5%} RNOM 10K\n");
    WriteBytes(dir_ / "second.lib", ".FUNC TWICE(X) X*2\n.param d=4\n");
    ASSERT_EQ(kStatusOk, run_->FindLibrary("first.lib"));
    ASSERT_EQ(kStatusOk, run_->FindLibrary("second.lib"));
    g_sunk.clear();
    int status = -1;

    // Without a sink nothing is entered.
    EXPECT_EQ(0, run_->FindInLibraries("", kLibraryAllDefinitions, 0, 0, nullptr, &status));
    EXPECT_TRUE(g_sunk.empty());

    SetLibraryDefinitionSink(RecordDefinition);
    EXPECT_EQ(4, run_->FindInLibraries("", kLibraryAllDefinitions, 0, 2, nullptr, &status));
    EXPECT_EQ(kStatusOk, status);
    ASSERT_EQ(4u, g_sunk.size());
    EXPECT_EQ(".PARAM A=1, B={A*2} C = 3", g_sunk[0].statement);
    EXPECT_EQ(2, g_sunk[0].section);
    EXPECT_EQ(0, g_sunk[0].level);
    EXPECT_EQ(3, g_sunk[1].line);
    EXPECT_EQ(".FUNC TWICE(X) X*2", g_sunk[2].statement);

    // Only the library added last, on a given level; with a name, only what defines it.
    g_sunk.clear();
    EXPECT_EQ(2, run_->FindInLibraries("", kLibraryLastDefinitions, 4, 0, nullptr, &status));
    ASSERT_EQ(2u, g_sunk.size());
    EXPECT_EQ(4, g_sunk[0].level);
    g_sunk.clear();
    for (const char* name : {"c", "RNOM", "TWICE", "D"})
        EXPECT_EQ(1, run_->FindInLibraries(name, kLibraryAllDefinitions, 0, 0, nullptr, &status)) << name;
    EXPECT_EQ(0, run_->FindInLibraries("X", kLibraryAllDefinitions, 0, 0, nullptr, &status));
    EXPECT_EQ(0, run_->FindInLibraries("LOT", kLibraryAllDefinitions, 0, 0, nullptr, &status));
}

// ---- Library text ----

TEST(LibraryTextTest, ScanFindsTopLevelItemsWithTheirPlaces)
{
    const std::string text =
        "* comment\n"
        ".model D1 d(is=1e-14)\n"
        "+ rs=1\n"
        "* between\n"
        "+ n=2\n"
        ".SUBCKT OUTER A B\n"
        ".SUBCKT NESTED A\n"
        ".ENDS NESTED\n"
        ".MODEL HIDDEN D\n"
        ".ENDS\n"
        ".MODEL K1 AKO: D1 D (RS=2)\n"
        ".macro MAC file.mac\n"
        ".PARAM X=1\n"
        ".include 'not quoted.inc'\n"
        ".LIB \"sub dir/x.lib\"\n";
    const std::vector<CLibraryItem> items = ScanLibraryText(text);
    ASSERT_EQ(7u, items.size());
    const struct {
        LibraryItemKind kind;
        const char* name;
        const char* keyword;
        int line;
    } expected[] = {
        {LibraryItemKind::kModel, "D1", "D", 2},
        {LibraryItemKind::kSubckt, "OUTER", "", 6},
        {LibraryItemKind::kModel, "K1", "AKO:D1", 11},
        {LibraryItemKind::kMacro, "MAC", "", 12},
        {LibraryItemKind::kDefinition, ".PARAM", "X", 13},
        {LibraryItemKind::kLibrary, "'not quoted.inc'", "", 14},
        {LibraryItemKind::kLibrary, "sub dir/x.lib", "", 15},
    };
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(expected[i].kind, items[i].kind) << i;
        EXPECT_EQ(expected[i].name, items[i].name) << i;
        EXPECT_EQ(expected[i].keyword, items[i].keyword) << i;
        EXPECT_EQ(expected[i].line, items[i].line) << i;
    }
    // A model runs over its continuation lines; a subcircuit to the end of its .ENDS line.
    EXPECT_EQ(".model D1 d(is=1e-14)\n+ rs=1\n* between\n+ n=2\n",
              text.substr(static_cast<size_t>(items[0].offset), static_cast<size_t>(items[0].length)));
    EXPECT_EQ(".SUBCKT OUTER A B\n.SUBCKT NESTED A\n.ENDS NESTED\n.MODEL HIDDEN D\n.ENDS\n",
              text.substr(static_cast<size_t>(items[1].offset), static_cast<size_t>(items[1].length)));
    EXPECT_EQ(".model D1 d(is=1e-14)  rs=1  n=2", JoinStatementLines(text.substr(10, 45)));
}

TEST(LibraryTextTest, SubcircuitWithoutEndsRunsToTheEndOfTheFile)
{
    const std::string text = ".SUBCKT OPEN A\nR1 A 0 1\n";
    const std::vector<CLibraryItem> items = ScanLibraryText(text);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(static_cast<int64_t>(text.size()), items[0].length);
}

TEST(KeepQuotedTextTest, KeepsTheQuotedPartsTrimmed)
{
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"  plain name.txt ", "plain name.txt"},
        {"FILE \" a b.txt \" rest", "a b.txt"},
        {"\"one\" and \"two\"", "onetwo"},
        {"x \"open to end ", "open to end"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, KeepQuotedText(c.text)) << (c.text ? c.text : "(null)");
}

} // namespace
