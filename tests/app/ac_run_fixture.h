// A circuit written into a scratch folder and run by the built program with a "/A" batch line (AC
// and noise analyses); the numeric output (<circuit>.ANO), the report and its one table.
#pragma once
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testdoubles {

class AcRunFixture : public ::testing::Test {
protected:
    // Writes the circuit, runs it with a "/A" batch line; the exit code.
    int RunText(const std::string& text, const std::string& name = "circuit")
    {
        circuit = name;
        WriteBytes(dir / (name + ".cir"), text);
        WriteBytes(dir / "runs.bat", name + ".cir /A\n");
        return RunBatchFile(dir, "runs.bat");
    }
    // Writes the circuit, runs it with another batch option (/T, /D, /A); the exit code.
    int RunWith(const std::string& text, const std::string& option)
    {
        circuit = "circuit";
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir " + option + "\n");
        return RunBatchFile(dir, "runs.bat");
    }
    // The one table of the output file with this extension (TNO, DNO, ANO).
    valuetable::ValueTable TableOf(const std::string& extension) const
    {
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text(circuit + "." + extension));
        EXPECT_EQ(tables.size(), 1u) << Text(circuit + "." + extension) << Report();
        return tables.empty() ? valuetable::ValueTable{} : tables[0];
    }
    std::string Text(const std::string& name) const { return ReadText(dir, name); }
    std::string Output() const { return Text(circuit + ".ANO"); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The one table of the numeric output.
    valuetable::ValueTable Table() const
    {
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Output());
        EXPECT_EQ(tables.size(), 1u) << Output() << Report();
        return tables.empty() ? valuetable::ValueTable{} : tables[0];
    }

    TempDir dir;
    std::string circuit;
};

} // namespace testdoubles
