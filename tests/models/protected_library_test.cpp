// Models of a protected library: the run reads them through the decoder and solves with them just
// as with the same models of a plain library; their entries are marked protected, their library is
// never written to an index file, and a damaged protected library is reported with its path.
#include "../common/library_folders.h"
#include "../common/protected_text_writer.h"
#include "../common/spice_run.h"
#include "models/library_index.h"
#include "models/model_types.h"
#include "support/source_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using protected_text_writer::ProtectedBytes;

namespace {

const char* const kModelParams = "(BF=80 IS=2E-15 BR=2 RB=10 CJE=1P)";

class ProtectedLibraryRun : public spicerun::SpiceRun {
protected:
    void SetUp() override
    {
        SpiceRun::SetUp();
        folders_ = std::make_unique<CTestLibraryFolder>(dir.Path());
        WriteBytes(dir / "prot.lib", ProtectedBytes(std::string("* protected\n.MODEL QPROT NPN ") + kModelParams + "\n"));
        WriteBytes(dir / "plain.lib", std::string("* plain\n.MODEL QTWIN NPN ") + kModelParams + "\n");
    }
    void TearDown() override
    {
        folders_.reset();
        SpiceRun::TearDown();
    }
    const CModel* Entry(const char* name)
    {
        const int index = run->FindModel(kModelNpn, 1, name, nullptr);
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? run->ModelLists(0).models[static_cast<size_t>(index)].get() : nullptr;
    }
    std::unique_ptr<CTestLibraryFolder> folders_;
};

// The stage on the protected model and then on its plain twin: the same node voltages to the last
// bit, and the collector as the hand value BF * IB over RC gives it.
TEST_F(ProtectedLibraryRun, TheProtectedModelSolvesAsItsPlainTwinAndIsMarkedProtected)
{
    const auto stage = [](const char* model) {
        return std::string("* a stage\nVCC VCC 0 DC 10\nRB1 VCC B1 1MEG\nRC1 VCC C1 10K\nQ1 C1 B1 0 ") + model +
               "\n.LIB \"prot.lib\"\n.LIB \"plain.lib\"\n.END\n";
    };
    SetText(stage("QTWIN"));
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    const double twinC = V("C1"), twinB = V("B1");
    const CModel* twin = Entry("QTWIN");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(SourceFileProtected(twin->origin.sourceIndex), 0);

    SetText(stage("QPROT"));
    ASSERT_EQ(GenerateAndSolve(27.0), kStatusOk) << Messages();
    EXPECT_EQ(V("C1"), twinC);
    EXPECT_EQ(V("B1"), twinB);
    // IB = (10 - VBE) / 1M, IC = 80 IB (no Early effect), VC = 10 - 10k IC.
    const double ib = (10.0 - V("B1")) / 1e6;
    EXPECT_NEAR(V("C1"), 10.0 - 1e4 * 80.0 * ib, 0.01);
    EXPECT_GT(V("B1"), 0.5);
    EXPECT_LT(V("B1"), 0.8);

    const CModel* prot = Entry("QPROT");
    ASSERT_NE(prot, nullptr);
    EXPECT_EQ(SourceFileName(prot->origin.sourceIndex), dir / "prot.lib");
    EXPECT_EQ(SourceFileProtected(prot->origin.sourceIndex), 1);
    // The plain library's index file is written, the protected one's never.
    EXPECT_TRUE(std::filesystem::exists(LibraryIndexPath(dir / "plain.lib")));
    EXPECT_FALSE(std::filesystem::exists(LibraryIndexPath(dir / "prot.lib")));
    EXPECT_EQ(Messages(), "");
}

// A protected library whose bytes were changed is refused with its path; the run does not solve.
TEST_F(ProtectedLibraryRun, ADamagedProtectedLibraryIsReportedWithItsPath)
{
    std::string bytes = ProtectedBytes(std::string(".MODEL QPROT NPN ") + kModelParams + "\n");
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
    WriteBytes(dir / "prot.lib", bytes);
    SetText("* damaged\nVCC VCC 0 DC 10\nRB1 VCC B1 1MEG\nRC1 VCC C1 10K\nQ1 C1 B1 0 QPROT\n"
            ".LIB \"prot.lib\"\n.END\n");
    EXPECT_NE(GenerateAndSolve(27.0), kStatusOk);
    EXPECT_NE(Messages().find("The protected file '" + (dir / "prot.lib") + "' cannot be read."), std::string::npos)
        << Messages();
}

} // namespace
