// Node numbering of buses, .TIE statements and hidden instance pins, and the label offsets that
// numbering carries over from the previous node records.
#include "netlist/node_numbering.h"

#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/schematic_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kDiode = 5;
constexpr int kMacro = 22;

class SchematicConnectivity : public ::testing::Test {
protected:
    void SetUp() override { section.pages.resize(1); }

    CCirRecord* Part(int compKind, std::vector<CPixelPoint> cells, const char* name = "")
    {
        CCirRecord* part = run.CreateObjectOfSize(kObjComponent);
        part->compKind = compKind;
        part->SetAttrValue(CirAttr(kAttrPart), name);
        for (const CPixelPoint& cell : cells)
            part->EditPinPoints().push_back({cell.x * kG, cell.y * kG});
        return part;
    }
    CCirRecord* Wire(CPixelPoint from, CPixelPoint to)
    {
        CCirRecord* wire = run.CreateObjectOfSize(kObjWire);
        wire->EditPinPoints() = {{from.x * kG, from.y * kG}, {to.x * kG, to.y * kG}};
        return wire;
    }
    // A bus anchored at the cell with named members on the cells given.
    CCirRecord* Bus(CPixelPoint anchor, std::vector<std::pair<const char*, CPixelPoint>> members)
    {
        CCirRecord* bus = run.CreateObjectOfSize(kObjBus);
        bus->EditBusData().anchor = {anchor.x * kG, anchor.y * kG};
        for (const auto& [name, cell] : members) {
            bus->EditBusData().members.push_back(name);
            bus->EditPinPoints().push_back({cell.x * kG, cell.y * kG});
        }
        return bus;
    }
    CCirText* Text(const char* text, CPixelPoint cell = {-1, -1})
    {
        CCirText* grid = run.CreateText();
        grid->text = text;
        if (cell.x >= 0) {
            grid->flags = kTextNamesNode;
            grid->x = cell.x * kG;
            grid->y = cell.y * kG;
        }
        return grid;
    }

    int Number() { return NumberSectionNodes(run.Circuit().objectList, run.Circuit().gridTextList, section, 0, 1); }

    CThread run;
    CCirSection section;
};

TEST_F(SchematicConnectivity, MembersOfEqualNameOfOneBusGroupAreOneNet)
{
    // Two buses joined by a bus wire from anchor to anchor; a third bus stands apart.
    CCirRecord* left = Bus({0, 0}, {{"D0", {0, 2}}, {"D1", {0, 4}}});
    CCirRecord* right = Bus({20, 0}, {{"d1", {20, 2}}, {"D0", {20, 4}}});
    CCirRecord* apart = Bus({40, 0}, {{"D0", {40, 2}}});
    CCirRecord* busWire = Wire({0, 0}, {20, 0});
    CCirRecord* r0 = Part(kResistor, {{0, 2}, {20, 4}});     // D0 to D0: one net
    CCirRecord* r1 = Part(kResistor, {{0, 4}, {20, 2}});     // D1 to d1
    CCirRecord* r2 = Part(kResistor, {{40, 2}, {50, 2}});    // the D0 of another group
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(left->BusData().number, right->BusData().number);
    EXPECT_NE(apart->BusData().number, left->BusData().number);
    EXPECT_EQ(busWire->BusData().number, left->BusData().number);
    EXPECT_EQ(busWire->NodeArray(), (std::vector<int32_t>{-1}));   // a bus wire carries no net
    EXPECT_EQ(r0->NodeArray()[0], r0->NodeArray()[1]);
    EXPECT_EQ(r1->NodeArray()[0], r1->NodeArray()[1]);
    EXPECT_NE(r0->NodeArray()[0], r1->NodeArray()[0]);
    EXPECT_NE(r2->NodeArray()[0], r0->NodeArray()[0]);
    // Members take the nodes of their nets.
    EXPECT_EQ(left->NodeArray(), (std::vector<int32_t>{r0->NodeArray()[0], r1->NodeArray()[0]}));
    EXPECT_EQ(right->NodeArray(), (std::vector<int32_t>{r1->NodeArray()[0], r0->NodeArray()[0]}));
}

TEST_F(SchematicConnectivity, TieStatementsJoinAPinOfTheListedParts)
{
    struct Case {
        const char* name;
        const char* statement;
        bool d1d2;   // the cathodes of D1 and D2 joined
        bool d1d3;   // the cathodes of D1 and D3 joined
    };
    const Case cases[] = {
        {"listed parts", ".tie Diode Cathode D1 D3", false, true},
        {"every part of the kind", ".TIE DIODE CATHODE", true, true},
        {"no pin word", ".TIE Diode", false, false},
        {"unknown pin", ".TIE Diode Gate D1 D2", false, false},
        {"unknown kind", ".TIE Nothing Cathode D1 D2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.Circuit().FreeCircuitRecords();
        CCirRecord* d1 = Part(kDiode, {{0, 0}, {0, 4}}, "D1");
        CCirRecord* d2 = Part(kDiode, {{10, 0}, {10, 4}}, "D2");
        CCirRecord* d3 = Part(kDiode, {{20, 0}, {20, 4}}, "D3");
        Text(c.statement);
        ASSERT_EQ(Number(), kStatusOk);
        EXPECT_EQ(d1->NodeArray()[1] == d2->NodeArray()[1], c.d1d2);
        EXPECT_EQ(d1->NodeArray()[1] == d3->NodeArray()[1], c.d1d3);
        EXPECT_NE(d1->NodeArray()[0], d2->NodeArray()[0]);   // the anodes stay apart
    }
}

TEST_F(SchematicConnectivity, HiddenPinsJoinTheNetOfTheirNodeNameText)
{
    CCompDef definition;
    definition.compKind = kMacro;
    definition.pins = {{"IN", ""}, {"VDD", "VCC"}};
    CCirRecord* supply = Part(kResistor, {{0, 0}, {0, 4}});
    Text("VCC", {0, 0});
    CCirRecord* x1 = Part(kMacro, {{10, 0}, {10, 4}}, "X1");
    x1->compDef = &definition;
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(x1->NodeArray()[1], supply->NodeArray()[0]);
    EXPECT_TRUE(section.missingHiddenNode.empty());

    // Without the text the pin is grounded and the name is kept for the report.
    run.Circuit().FreeCircuitRecords();
    Part(kResistor, {{0, 0}, {0, 4}});
    CCirRecord* x2 = Part(kMacro, {{10, 0}, {10, 4}}, "X2");
    x2->compDef = &definition;
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(x2->NodeArray()[1], 0);
    EXPECT_EQ(section.missingHiddenNode, "VCC");
    EXPECT_EQ(section.missingHiddenElement, x2);
}

TEST_F(SchematicConnectivity, LabelOffsetsStayWithTheirNets)
{
    Part(kResistor, {{0, 0}, {4, 0}});
    Part(kResistor, {{4, 0}, {8, 0}});
    ASSERT_EQ(Number(), kStatusOk);
    ASSERT_EQ(section.nodeRecords.size(), 4u);
    section.nodeRecords[2].labelOffsetX = 5;
    section.nodeRecords[2].labelOffsetY = -3;
    // Numbering again keeps the offset with the net of the same position, page and number.
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(section.nodeRecords[2].labelOffsetX, 5);
    EXPECT_EQ(section.nodeRecords[2].labelOffsetY, -3);
    EXPECT_EQ(section.nodeRecords[1].labelOffsetX, 0);
    EXPECT_EQ(section.nodeRecords[3].labelOffsetX, 0);
}

} // namespace
