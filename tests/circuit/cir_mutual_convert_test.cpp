// Coupling texts of release IV files: each ".MUTUAL" grid text becomes a K part (PART K and the next
// free number, INDUCTORS the inductor names, COUPLING the factor with the defines it names put in
// and the '@' marks gone, MODEL a core model after it, empty without one), placed at x = 40, 120, ... along y = 40 in
// text order, and the text is commented out; an inductor renamed on opening is renamed in the
// coupling text too. The batch fixture (tests/app/data/cirfile/mutual/coupled_400.cir) and small
// variants of it.
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

std::string Fixture()
{
    return std::string(ONDRIX_TEST_DATA) + "/../../app/data/cirfile/mutual/coupled_400.cir";
}

// The K parts: "PART=.. INDUCTORS=.. ... @x,y" each.
std::vector<std::string> Couplings(CCTDoc& doc)
{
    std::vector<std::string> out;
    for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* part = ObjectOfNode(node);
        if (part->kind != kObjComponent || part->compKind != 123)
            continue;
        std::string line;
        for (const CCirAttrValue& attr : part->attributes)
            line += attr.Name() + "=" + attr.value + " ";
        if (part->FileData())
            line += "@" + std::to_string(part->FileData()->x) + "," + std::to_string(part->FileData()->y);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Texts(CCTDoc& doc)
{
    std::vector<std::string> out;
    for (CLinkNode* node = doc.GetThread()->Circuit().gridTextList.head; node; node = node->next)
        out.push_back(GridTextOfNode(node)->text);
    return out;
}

TEST(MutualTextConversion, ACouplingTextBecomesAKPart)
{
    MessageEnvironment env;
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, Fixture(), kReadQuiet), kStatusOk);
    EXPECT_EQ(Couplings(doc), (std::vector<std::string>{"PART=K1 INDUCTORS=L1 L2 COUPLING=0.9 MODEL= @40,40"}));
    // The define only the coupling used is commented out as well.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"IN", "OUT", "*DEFINE KC 0.9", "*MUTUAL L1 L2 @KC"}));
}

TEST(MutualTextConversion, EveryCouplingTextGetsItsOwnPart)
{
    MessageEnvironment env;
    TempDir dir;
    std::string file = ReadBytes(Fixture());
    const std::string texts = "4\r\n10,10,-1,0,";
    const size_t at = file.find(texts);
    ASSERT_NE(at, std::string::npos);
    file.replace(at, 1, "7");
    const std::string mutual = ".MUTUAL L1 SEC @KC\r\n";
    const size_t end = file.find(mutual);
    ASSERT_NE(end, std::string::npos);
    // A coupling given by a define of a define, one in braces with a core model, and one in
    // parentheses.
    file.insert(end + mutual.size(),
                "10,40,-1,0,\r\n12\r\n.DEFINE KD @KC\r\n"
                "10,44,-1,0,\r\n12\r\n.mutual L1 {KD*1} CORE1\r\n"
                "10,48,-1,0,\r\n12\r\n.MUTUAL SEC,L1,(0.5)\r\n");
    WriteBytes(dir / "three.cir", file);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "three.cir", kReadQuiet), kStatusOk);
    EXPECT_EQ(Couplings(doc), (std::vector<std::string>{
                                  "PART=K1 INDUCTORS=L1 L2 COUPLING=0.9 MODEL= @40,40",
                                  "PART=K2 INDUCTORS=L1 COUPLING={0.9*1} MODEL=CORE1 @120,40",
                                  "PART=K3 INDUCTORS=L2 L1 COUPLING=(0.5) MODEL= @200,40",
                              }));
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"IN", "OUT", "*DEFINE KC 0.9", "*MUTUAL L1 L2 @KC",
                                                    "*DEFINE KD @KC", "*mutual L1 {KD*1} CORE1",
                                                    "*MUTUAL L2,L1,(0.5)"}));
}

// The K part takes the number after the highest K name read, whatever kind carried it: here a
// resistor of the file named K5, which is itself renamed (R2, the next resistor).
TEST(MutualTextConversion, TheCouplingPartCountsTheKNamesRead)
{
    MessageEnvironment env;
    TempDir dir;
    std::string file = ReadBytes(Fixture());
    const std::string second = "\r\nR2 1K\r\n";
    ASSERT_NE(file.find(second), std::string::npos);
    file.replace(file.find(second), second.size(), "\r\nK5 1K\r\n");
    WriteBytes(dir / "k5.cir", file);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "k5.cir", kReadQuiet), kStatusOk);
    EXPECT_EQ(Couplings(doc), (std::vector<std::string>{"PART=K6 INDUCTORS=L1 L2 COUPLING=0.9 MODEL= @40,40"}));
    std::vector<std::string> resistors;
    for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next)
        if (ObjectOfNode(node)->compKind == 2)
            resistors.push_back(ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)));
    EXPECT_EQ(resistors, (std::vector<std::string>{"R1", "R2"}));
}

} // namespace
