// The case circuits of a circuit that is open in the program: made of the circuit as it stands, its
// unsaved edits included, through a scratch copy beside it that goes again; the open document and
// its file stay as they were.
#include "analysis/monte_carlo_case_files.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "cirdata/circuit_records.h"
#include "support/cir_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace monte_carlo_case_files_test {

// The component of the circuit whose PART is the name; null when none.
CCirRecord* Part(CCTDoc& doc, const char* name)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object->kind == kObjComponent && strcasecmp(object->GetAttrValue(CirAttr(kAttrPart)).c_str(), name) == 0)
            return object;
    }
    return nullptr;
}

// The value of the attribute text that follows "V=" after the part's "V=<part>" line.
std::string PartValue(const std::string& circuit, const std::string& part)
{
    const size_t name = circuit.find("V=" + part + "\r\n");
    const size_t value = name == std::string::npos ? name : circuit.find("V=", name + 1);
    return value == std::string::npos ? "" : circuit.substr(value + 2, circuit.find('\r', value) - value - 2);
}

TEST(MonteCarloCaseCircuits, AnOpenCircuitGivesItsCasesItsUnsavedEdits)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    // The fixture of the batch tests: tests/app/data beside this folder's data.
    const std::filesystem::path tests = std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path();
    const std::string original = ReadBytes((tests / "app/data/monte_carlo/divider.cir").string());
    ASSERT_FALSE(original.empty());
    const std::string circuit = dir / "divider.cir";
    WriteBytes(circuit, original);
    const std::string cases = "*** Case=4 ***\n1 occurred for the following parameters:\ncomponent for:R1=990\n";
    WriteBytes(dir / "divider.TNO", cases);

    int status = -1;
    std::unique_ptr<CCTDoc> open(OpenCircuitFile(circuit.c_str(), 0, &status));
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->documentKind, kDocSchematic);
    CCirRecord* r2 = Part(*open, "R2");
    ASSERT_NE(r2, nullptr);
    open->circuit.SetObjectAttr(r2, CirAttr(kAttrResistance), "2K LOT=1%", false);
    open->MarkChanged();

    std::vector<std::string> written;
    ASSERT_EQ(WriteMonteCarloCaseCircuits(dir / "divider.TNO", {"Case=4"}, written), kStatusOk);
    ASSERT_EQ(written, std::vector<std::string>{dir / "divider1.CIR"});
    const std::string text = ReadBytes(written[0]);
    EXPECT_EQ(PartValue(text, "R1"), "990") << text;
    EXPECT_EQ(PartValue(text, "R2"), "2K LOT=1%") << text;

    EXPECT_EQ(ReadBytes(circuit), original);
    EXPECT_FALSE(std::filesystem::exists(dir / "T$$$$$$T.CIR"));
    EXPECT_TRUE(open->changed);
    EXPECT_EQ(Part(*open, "R1")->GetAttrValue(CirAttr(kAttrResistance)), "1K LOT=1%");
    EXPECT_EQ(ReadBytes(dir / "divider.TNO"), cases);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

} // namespace monte_carlo_case_files_test
