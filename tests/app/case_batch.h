// A test of Monte Carlo runs through the built program: it writes circuit.cir into a scratch
// folder, runs it with one batch line and reads the report and the files of the cases
// (circuit.TNO1, circuit.TNO2 ...).
#pragma once
#include "measure_sections.h"
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CaseBatchTest : public ::testing::Test {
protected:
    // Writes the circuit and runs it with the batch option; the exit code.
    int Run(const std::string& text, const std::string& option = "/T")
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir " + option + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The measure of every case file circuit.<extension>1 .. <extension><cases>, in case order.
    std::vector<double> CaseMeasures(const std::string& extension, int cases, const std::string& name) const
    {
        return measuresections::CaseMeasures([this](const std::string& file) { return Text(file); },
                                             "circuit." + extension, cases, name);
    }
    // The standard deviation of the values; their mean into mean.
    static double Deviation(const std::vector<double>& values, double* mean)
    {
        const measuresections::CaseMoments moments = measuresections::MomentsOf(values);
        *mean = moments.mean;
        return moments.deviation;
    }

    TempDir dir;
};
