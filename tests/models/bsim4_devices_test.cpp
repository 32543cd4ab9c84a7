// The BSIM4 family's frame: the internal nodes each selector makes, the reserved elements of each
// selector combination, the device values by name, and the element line's keywords.
#include "spice_circuit.h"

#include "models/bsim4_devices.h"
#include "models/device_output_names.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const char* const kCard = ".MODEL N1 NMOS (LEVEL=14 VERSION=4.8 TOXE=1.8N VTH0=0.35 RSHG=10 RSH=8 %s)\n";

class Bsim4Frame : public testcircuits::SpiceCircuit {
protected:
    // A device M1 D G 0 0 with the line's items on a model with the given selectors, at its
    // operating point.
    CBsim4Device* Solve(const std::string& items, const std::string& selectors)
    {
        char card[512];
        std::snprintf(card, sizeof card, kCard, selectors.c_str());
        SetText("BSIM4 frame\nVD D 0 1.0\nVG G 0 1.0\nM1 D G 0 0 N1 L=0.1U W=1U " + items + "\n" + card + ".END\n");
        EXPECT_EQ(GenerateAndSolve(), 0);
        return Find<CBsim4Device>(run->deviceFamilies.bsim4, "M1");
    }
};

// The nodes every selector makes: own nodes for the internal roles, the terminals' otherwise.
TEST_F(Bsim4Frame, SelectorsMakeTheirInternalNodes)
{
    struct Case {
        const char* items;
        const char* selectors;
        bool drain, gate, midGate, body, charge;
    } cases[] = {
        {"", "", false, false, false, false, false},
        {"NRD=2 NRS=2", "", true, false, false, false, false},
        {"", "RDSMOD=1", true, false, false, false, false},
        {"", "RGATEMOD=1", false, true, false, false, false},
        {"", "RGATEMOD=3", false, true, true, false, false},
        {"RBODYMOD=1", "", false, false, false, true, false},
        {"TRNQSMOD=1", "", false, false, false, false, true},
        {"RGATEMOD=2", "RGATEMOD=3", false, true, false, false, false},   // the line's value wins
        {"RGATEMOD=7", "RGATEMOD=1", false, true, false, false, false},   // out of its set: the model's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " | " + c.selectors);
        const CBsim4Device* d = Solve(c.items, c.selectors);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->drainPrime != d->drain, c.drain);
        EXPECT_EQ(d->sourcePrime != d->source, c.drain);
        EXPECT_EQ(d->gatePrime != d->gate, c.gate);
        EXPECT_EQ(d->midGate != d->gate, c.midGate);
        EXPECT_EQ(d->bulkPrime != d->bulk, c.body);
        EXPECT_EQ(d->drainBody != d->bulk, c.body);
        EXPECT_EQ(d->sourceBody != d->bulk, c.body);
        EXPECT_EQ(d->charge != 0, c.charge);
    }
}

// The reserved elements: 38 at the least, 82 with every network (the published load's counts),
// and every role pair of the stamps reserved.
TEST(Bsim4StampList, CountsOfTheSelectorCombinations)
{
    EXPECT_EQ(Bsim4StampList(0, 0, 0, 0).count, 38);
    EXPECT_EQ(Bsim4StampList(1, 0, 0, 0).count, 41);
    EXPECT_EQ(Bsim4StampList(2, 0, 0, 0).count, 44);
    EXPECT_EQ(Bsim4StampList(3, 0, 0, 0).count, 50);
    EXPECT_EQ(Bsim4StampList(0, 1, 0, 0).count, 44);
    EXPECT_EQ(Bsim4StampList(0, 0, 1, 0).count, 56);
    EXPECT_EQ(Bsim4StampList(0, 0, 0, 1).count, 46);
    EXPECT_EQ(Bsim4StampList(3, 1, 1, 1).count, 82);
}

// Every name of the family's device-variable lists reads a value of the device.
TEST_F(Bsim4Frame, EveryListedDeviceVariableReadsAValue)
{
    CBsim4Device* d = Solve("NF=2", "");
    ASSERT_NE(d, nullptr);
    std::set<std::string> missing;
    for (const char* name : Bsim4OutputNames())
        if (!d->OutputValue(name))
            missing.insert(name);
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string list;
        for (const auto& name : missing)
            list += name + std::string(" ");
        return list;
    }();
    // A few by their values: the threshold and the drain current of the operating point.
    EXPECT_GT(*d->OutputValue("VON"), 0.2);
    EXPECT_LT(*d->OutputValue("VON"), 0.6);
    EXPECT_GT(*d->OutputValue("CD"), 0.0);
    EXPECT_DOUBLE_EQ(*d->OutputValue("NF"), 2.0);
}

// The element line: an unknown keyword and a keyword without a value are refused at the element.
TEST_F(Bsim4Frame, ElementLineRefusesUnknownItems)
{
    for (const char* items : {"M=2", "NF=", "XYZ=1"}) {
        SCOPED_TRACE(items);
        char card[512];
        std::snprintf(card, sizeof card, kCard, "");
        SetText(std::string("BSIM4 frame\nVD D 0 1.0\nM1 D D 0 0 N1 ") + items + "\n" + card + ".END\n");
        EXPECT_NE(GenerateAt(27.0), 0);
    }
}

}  // namespace
