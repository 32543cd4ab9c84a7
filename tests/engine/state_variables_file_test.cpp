// The state-variables file on a run object without a circuit: what is written is read back into a
// run of the same sizes (solution vectors, the charge and current levels of the states, the step
// history), and every file that does not fit is refused with its message and leaves the run as it
// was: a missing file, another kind of file, another version, another circuit's sizes, a short
// file. The layout follows the file's description byte for byte.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "engine/state_variables_file.h"
#include "netlist/run_object.h"
#include "support/bin_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUnknowns = 3;  // two nodes and an inductor current
constexpr int kStates = 2;

// A run of the given sizes with every value distinct, as after a transient case.
void Fill(CThread& run, int unknowns, int states, double seed)
{
    ASSERT_EQ(run.AllocSolutionVectors(unknowns, 0), kStatusOk);
    CMatrixSetUpState& state = run.engine.setUp;
    state.matrixSize = unknowns;
    state.previousSolution.assign(static_cast<size_t>(unknowns) + 1, 0.0);
    state.savedSolutions[0].assign(static_cast<size_t>(unknowns) + 1, 0.0);
    for (int i = 1; i <= unknowns; ++i) {
        run.realSolution[i] = seed + i;
        state.previousSolution[static_cast<size_t>(i)] = seed + 10 + i;
        state.savedSolutions[0][static_cast<size_t>(i)] = seed + 20 + i;
    }
    CIntegrationState& integration = run.engine.integration;
    integration.SetStateCount(states);
    for (size_t i = 0; i < integration.charges.size(); ++i) {
        integration.charges[i] = seed * 1e-6 + static_cast<double>(i);
        integration.currents[i] = -seed * 1e-3 - static_cast<double>(i);
    }
    integration.delta = 2e-6 * seed;
    integration.order = 2;
    for (int i = 0; i < kStepHistorySize; ++i)
        integration.previousSteps[i] = 1e-6 * (seed + i);
    integration.maxStep = 1e-5;
    run.time = 1e-3;
    run.breakpointTimeUnit = 1e-12;
}

// The whole visible state of the run, for comparisons.
std::vector<double> Snapshot(const CThread& run)
{
    std::vector<double> values;
    const CMatrixSetUpState& state = run.engine.setUp;
    for (int i = 1; i <= state.matrixSize; ++i) {
        values.push_back(run.realSolution[i]);
        values.push_back(state.previousSolution[static_cast<size_t>(i)]);
        values.push_back(state.savedSolutions[0][static_cast<size_t>(i)]);
    }
    const CIntegrationState& integration = run.engine.integration;
    values.insert(values.end(), integration.charges.begin(), integration.charges.end());
    values.insert(values.end(), integration.currents.begin(), integration.currents.end());
    values.push_back(integration.delta);
    values.push_back(integration.order);
    values.insert(values.end(), std::begin(integration.previousSteps), std::end(integration.previousSteps));
    return values;
}

class StateVariablesFile : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir / name; }
    // The messages the runs showed since the test began.
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        for (const auto& entry : env.presenter.errors)
            text += entry.text + "\n";
        return text;
    }
    void ClearMessages()
    {
        env.presenter.boxes.clear();
        env.presenter.errors.clear();
    }

    TempDir dir;
    testdoubles::MessageEnvironment env;
};

TEST_F(StateVariablesFile, WhatIsWrittenIsReadBackIntoARunOfTheSameCircuit)
{
    CThread writer;
    Fill(writer, kUnknowns, kStates, 1.0);
    const std::string path = Path("rc.TOP");
    ASSERT_EQ(SaveLoadStateVariables(writer, true, path), kStatusOk) << Messages();

    CThread reader;
    Fill(reader, kUnknowns, kStates, 50.0);
    ASSERT_EQ(SaveLoadStateVariables(reader, false, path), kStatusOk) << Messages();
    EXPECT_EQ(Snapshot(reader), Snapshot(writer));
    // The reading run keeps its own time: the file's start is the reader's present time.
    EXPECT_EQ(reader.time, 1e-3);
}

TEST_F(StateVariablesFile, TheFileIsLaidOutSectionBySection)
{
    CThread run;
    Fill(run, kUnknowns, kStates, 1.0);
    const std::string path = Path("layout.TOP");
    ASSERT_EQ(SaveLoadStateVariables(run, true, path), kStatusOk) << Messages();
    const std::string text = ReadBytes(path);
    const std::vector<unsigned char> bytes(text.begin(), text.end());

    // Header: "TOP", version 4, the program's name; then N and the block.
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 3), "TOP");
    EXPECT_EQ(bytes[3], 0);
    uint32_t version = 0;
    std::memcpy(&version, bytes.data() + 4, 4);
    EXPECT_EQ(version, 4u);
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + 24, 4);
    const size_t c = 8 * (kUnknowns + 1);
    // P, three vectors in slots of c + 8, no cores, two state arrays of 32 bytes per state, no
    // family records, five 16-bit arrays of one entry, the first step, 64 bytes, no events, the
    // time unit and time.
    const size_t expected = 4 + 3 * (c + 8) + 2 * 32 * kStates + 5 * 2 + 8 + 64 + 16;
    EXPECT_EQ(static_cast<size_t>(n), expected);
    EXPECT_EQ(bytes.size(), 28 + expected);
    EXPECT_EQ(StateBlockLayoutOf(run, 0).Total(), expected);
    EXPECT_EQ(StateBlockLayoutOf(run, 2).Total(), expected + 2 * 18);

    // The present solution opens the first slot (entry 0, ground, then node 1), the slot's last
    // 8 bytes are zero.
    double value = 0.0;
    std::memcpy(&value, bytes.data() + 28 + 4 + 8, 8);
    EXPECT_EQ(value, run.realSolution[1]);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[28 + 4 + c + i], 0) << i;
    // The present time closes the block.
    std::memcpy(&value, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(value, 1e-3);
}

// A file the reader refuses: how it is made from a good one, and the message it gives.
struct RefusedFile {
    const char* name;
    void (*spoil)(std::vector<unsigned char>& bytes);
    const char* message;
};

TEST_F(StateVariablesFile, FilesThatDoNotFitAreRefusedAndChangeNothing)
{
    const RefusedFile cases[] = {
        {"another kind", [](std::vector<unsigned char>& b) { b[0] = 'W'; }, "This File is not a recognizable format."},
        {"version 2", [](std::vector<unsigned char>& b) { b[4] = 2; }, "Obsolete state variables file."},
        {"version 3", [](std::vector<unsigned char>& b) { b[4] = 3; }, nullptr},
        {"a larger block", [](std::vector<unsigned char>& b) { b[24] += 8; }, "Obsolete state variables file."},
        {"short block", [](std::vector<unsigned char>& b) { b.resize(b.size() - 9); }, "Error in loading file"},
        {"header only", [](std::vector<unsigned char>& b) { b.resize(24); }, "Error in loading file"},
        {"half a header", [](std::vector<unsigned char>& b) { b.resize(10); }, "This File is not a recognizable format."},
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, "This File is not a recognizable format."},
    };
    CThread writer;
    Fill(writer, kUnknowns, kStates, 1.0);
    const std::string good = Path("good.TOP");
    ASSERT_EQ(SaveLoadStateVariables(writer, true, good), kStatusOk) << Messages();
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = ReadBytes(good);
        std::vector<unsigned char> bytes(text.begin(), text.end());
        c.spoil(bytes);
        const std::string path = Path("spoilt.TOP");
        WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        ClearMessages();
        CThread reader;
        Fill(reader, kUnknowns, kStates, 50.0);
        const std::vector<double> before = Snapshot(reader);
        const int status = SaveLoadStateVariables(reader, false, path);
        if (!c.message) {
            EXPECT_EQ(status, kStatusOk) << Messages();
            continue;
        }
        EXPECT_EQ(status, kStatusAlreadyReported);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
        EXPECT_NE(Messages().find(path), std::string::npos) << Messages();
        EXPECT_EQ(Snapshot(reader), before);
    }
}

TEST_F(StateVariablesFile, AFileOfAnotherCircuitIsObsolete)
{
    CThread writer;
    Fill(writer, kUnknowns, kStates, 1.0);
    const std::string path = Path("other.TOP");
    ASSERT_EQ(SaveLoadStateVariables(writer, true, path), kStatusOk) << Messages();
    struct Sizes {
        int unknowns;
        int states;
    };
    for (const Sizes sizes : {Sizes{kUnknowns + 1, kStates}, Sizes{kUnknowns, kStates + 1}, Sizes{kUnknowns - 1, kStates}}) {
        SCOPED_TRACE(sizes.unknowns * 10 + sizes.states);
        ClearMessages();
        CThread reader;
        Fill(reader, sizes.unknowns, sizes.states, 50.0);
        const std::vector<double> before = Snapshot(reader);
        EXPECT_EQ(SaveLoadStateVariables(reader, false, path), kStatusAlreadyReported);
        EXPECT_NE(Messages().find("Obsolete state variables file."), std::string::npos) << Messages();
        EXPECT_EQ(Snapshot(reader), before);
    }
}

TEST_F(StateVariablesFile, AMissingFileAndAFileThatCannotBeWrittenAreNamed)
{
    CThread run;
    Fill(run, kUnknowns, kStates, 1.0);
    const std::string missing = Path("missing.TOP");
    EXPECT_EQ(SaveLoadStateVariables(run, false, missing), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("missing.TOP"), std::string::npos) << Messages();

    ClearMessages();
    const std::string unwritable = Path("no_such_folder/x.TOP");
    EXPECT_EQ(SaveLoadStateVariables(run, true, unwritable), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("no_such_folder"), std::string::npos) << Messages();
}

TEST_F(StateVariablesFile, ARunWithoutACircuitFileHasNoDefaultFile)
{
    CThread run;
    Fill(run, kUnknowns, kStates, 1.0);
    EXPECT_EQ(DefaultStateVariablesPath(run), "");
    EXPECT_EQ(SaveLoadStateVariables(run, true), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("not available yet"), std::string::npos) << Messages();
}

TEST_F(StateVariablesFile, ZeroStepsOfTheHistoryTakeTheLastStep)
{
    CThread writer;
    Fill(writer, kUnknowns, kStates, 1.0);
    CIntegrationState& integration = writer.engine.integration;
    integration.previousSteps[3] = 0.0;
    integration.previousSteps[6] = 0.0;
    const std::string path = Path("steps.TOP");
    ASSERT_EQ(SaveLoadStateVariables(writer, true, path), kStatusOk) << Messages();
    // Both directions mend the history: the writer's own, and what the reader takes.
    EXPECT_EQ(integration.previousSteps[3], integration.delta);
    CThread reader;
    Fill(reader, kUnknowns, kStates, 50.0);
    ASSERT_EQ(SaveLoadStateVariables(reader, false, path), kStatusOk) << Messages();
    EXPECT_EQ(reader.engine.integration.previousSteps[6], 2e-6);
}

} // namespace
