// Node numbering of small hand-built schematics: which points connect, ground, jumpers, ties and
// node-name texts, the order of the numbers and the node records.
#include "netlist/node_numbering.h"

#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/schematic_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NodeNumbering : public ::testing::Test {
protected:
    void SetUp() override
    {
        section.pages.resize(2);
        section.pages[0].kind = kPageSchematic;
        section.pages[1].kind = kPageSchematic;
    }

    // A component of the kind whose pins lie on the grid cells given (in grid units).
    CCirRecord* Part(int compKind, std::vector<CPixelPoint> cells, const char* name = "", int page = 0)
    {
        CCirRecord* part = run.CreateObjectOfSize(kObjComponent);
        part->compKind = compKind;
        part->page = page;
        part->SetAttrValue(CirAttr(kAttrPart), name);
        for (CPixelPoint& cell : cells)
            part->EditPinPoints().push_back({cell.x * kG, cell.y * kG});
        return part;
    }
    CCirRecord* Wire(CPixelPoint from, CPixelPoint to, int page = 0)
    {
        CCirRecord* wire = run.CreateObjectOfSize(kObjWire);
        wire->page = page;
        wire->EditPinPoints() = {{from.x * kG, from.y * kG}, {to.x * kG, to.y * kG}};
        return wire;
    }
    // A node-name text at the cell, a few pixels off as texts are placed.
    CCirText* Name(const char* text, CPixelPoint cell, int page = 0)
    {
        CCirText* label = run.CreateText();
        label->text = text;
        label->flags = kTextNamesNode;
        label->page = page;
        label->x = cell.x * kG - 2;
        label->y = cell.y * kG + 3;
        return label;
    }

    int Number() { return NumberSectionNodes(run.Circuit().objectList, run.Circuit().gridTextList, section, 0, 1); }

    CThread run;
    CCirSection section;
};

TEST_F(NodeNumbering, NumbersFollowTheObjectOrderAndOnlyCommonCellsConnect)
{
    CCirRecord* r1 = Part(kResistor, {{0, 0}, {4, 0}});
    CCirRecord* r2 = Part(kResistor, {{10, 0}, {10, 4}});
    CCirRecord* r3 = Part(kResistor, {{7, -2}, {7, 2}});   // its pins lie on the middle of wires
    Wire({4, 0}, {10, 0});       // joins r1's second pin with r2's first
    Wire({7, -3}, {7, 3});       // crosses the first wire without a common end
    CCirRecord* lone = Wire({20, 20}, {24, 20});
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(r1->NodeArray(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(r2->NodeArray(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(r3->NodeArray(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(lone->NodeArray(), (std::vector<int32_t>{-1}));   // a wire no pin reaches
    EXPECT_EQ(section.pinDefinedNodes, 5);

    // One record per net, defined by the first pin that met it.
    ASSERT_EQ(section.nodeRecords.size(), 6u);
    EXPECT_EQ(section.nodeRecords[0].kind, 86);
    const CNodeRecord& second = section.nodeRecords[2];
    EXPECT_EQ(second.kind, 0);
    EXPECT_EQ(second.order, 2);
    EXPECT_EQ(second.node, 2);
    EXPECT_EQ(second.x, 4 * kG);
    EXPECT_EQ(second.y, 0);
}

TEST_F(NodeNumbering, GroundWinsOverANetItIsJoinedTo)
{
    CCirRecord* r1 = Part(kResistor, {{0, 0}, {4, 0}});
    CCirRecord* r2 = Part(kResistor, {{4, 0}, {8, 0}});
    Part(kCompKindGround, {{12, 0}});
    Wire({8, 0}, {12, 0});
    CCirRecord* jumper = Part(kCompKindJumper, {{0, 0}, {0, 10}});
    Part(kCompKindGround, {{0, 10}}, "", 0);
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(r1->NodeArray(), (std::vector<int32_t>{0, 1}));   // the jumper takes pin 1 to ground
    EXPECT_EQ(r2->NodeArray(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(jumper->NodeArray(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(section.pinDefinedNodes, 1);
}

TEST_F(NodeNumbering, TiesAndNodeNamesJoinNetsByName)
{
    CCirRecord* a = Part(kResistor, {{0, 0}, {4, 0}});
    CCirRecord* b = Part(kResistor, {{0, 0}, {4, 0}}, "", 1);
    CCirRecord* c = Part(kResistor, {{20, 0}, {24, 0}});
    CCirRecord* d = Part(kResistor, {{20, 0}, {24, 0}}, "", 1);
    // Ties named GND on two pages are one net.
    Part(kCompKindTie, {{4, 0}}, "GND");
    Part(kCompKindTie, {{4, 0}}, "gnd", 1);
    // Node names "out" and "OUT" on two pages join their nets; a name on no net joins nothing.
    CCirText* first = Name("out", {24, 0});
    CCirText* second = Name("OUT", {24, 0}, 1);
    CCirText* loose = Name("OUT", {50, 50});
    // A tie and a node name of the same name are not joined.
    Name("GND", {20, 0});
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(a->NodeArray()[1], b->NodeArray()[1]);
    EXPECT_EQ(c->NodeArray()[1], d->NodeArray()[1]);
    EXPECT_NE(a->NodeArray()[0], b->NodeArray()[0]);
    EXPECT_NE(c->NodeArray()[0], a->NodeArray()[1]);
    EXPECT_TRUE(first->connected);
    EXPECT_TRUE(second->connected);
    EXPECT_FALSE(loose->connected);
    EXPECT_EQ(first->nodeNumber, c->NodeArray()[1]);
    EXPECT_EQ(loose->nodeNumber, -1);
    EXPECT_TRUE(section.nodeRecords[static_cast<size_t>(c->NodeArray()[1])].flags & kNodeNamedByText);
    EXPECT_FALSE(section.nodeRecords[static_cast<size_t>(a->NodeArray()[0])].flags & kNodeNamedByText);
}

TEST_F(NodeNumbering, InactiveObjectsAndSwitchedOffPagesTakeNoPart)
{
    CCirRecord* r1 = Part(kResistor, {{0, 0}, {4, 0}});
    CCirRecord* hidden = Part(kCompKindJumper, {{0, 0}, {4, 0}});
    hidden->disabled = 1;
    CCirRecord* off = Part(kResistor, {{0, 0}, {4, 0}}, "", 1);
    section.pages[1].switchedOff = true;
    CCirRecord* inactiveWire = Wire({0, 0}, {4, 0});
    inactiveWire->disabled = 1;
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(r1->NodeArray(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(off->NodeArray().empty());
    EXPECT_EQ(inactiveWire->NodeArray(), (std::vector<int32_t>{-1}));
}

} // namespace
