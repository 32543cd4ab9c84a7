// A test that runs the built program on one circuit of a fixture folder (tests/app/data/<folder>) in
// a scratch folder, and reads its batch report and numeric output.
#pragma once
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

class ProgramBatchTest : public ::testing::Test {
protected:
    explicit ProgramBatchTest(std::string folder) : folder_(std::move(folder)) {}

    // Runs the fixture (or a text written as name) with one batch line ("/T" unless another
    // analysis is named); the program's exit code.
    int RunFixture(const std::string& name, const std::string& analysis = "/T")
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/" + folder_ + "/" + name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
        return RunFile(name, analysis);
    }
    int RunText(const std::string& name, const std::string& text, const std::string& analysis = "/T")
    {
        WriteBytes(dir / name, text);
        return RunFile(name, analysis);
    }
    int RunFile(const std::string& name, const std::string& analysis = "/T")
    {
        circuit = std::filesystem::path(name).stem().string();
        WriteBytes(dir / "runs.bat", name + " " + analysis + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    // The numeric output of a transient run.
    std::string Output() const { return Text(circuit + ".TNO"); }
    std::string Report() const { return Text("runs.DOC"); }
    std::string Everything() const { return Report() + "\n--- numeric output ---\n" + Output() + Text("stderr.txt"); }
    bool ReportHas(const std::string& text) const { return Report().find(text) != std::string::npos; }
    bool OutputHas(const std::string& text) const { return Output().find(text) != std::string::npos; }

    TempDir dir;
    std::string circuit;

private:
    std::string folder_;
};
