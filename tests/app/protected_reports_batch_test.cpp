// The numeric output of a transient ("/T" batch line) of a circuit that calls a subcircuit whose
// body is a protected section: every listing of it leaves the body out (its nodes, digital nodes,
// parts and their values) and keeps the circuit's own, where the plain twin of the body lists both:
// the operating point's voltages and digital states, the .SENS rows and the digital warnings (a
// flip-flop of the body whose data changes 2 ns before its clock's edge, setup 5 ns, is named by
// the call only, without its times).
#include "ac_run_fixture.h"
#include "exit_codes.h"
#include "../common/protected_text_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProtectedReportsBatch : public testdoubles::AcRunFixture {
protected:
    // The circuit with the body protected or plain; its numeric output.
    std::string Run(bool protectedBody)
    {
        const std::string body =
            "RSECRET1 IN NSECRETA 500\nRSECRET5 NSECRETA MID 500\nRSECRET2 MID 0 3K\n"
            "USECRET3 STIM(2,11) $G_DPWR $G_DGND NSECRETD NSECRETC IO_SECRET 0NS 00 28NS 10 30NS 11\n"
            "USECRET4 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI NSECRETC NSECRETD NSECRETQ NSECRETQB DSECRETFF IO_SECRET\n"
            ".MODEL DSECRETFF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS TSUDCLKTY=5NS THDCLKTY=3NS)\n"
            ".MODEL IO_SECRET UIO\n";
        const std::string text = "* a call of a protected definition\nV1 IN 0 DC 4\nRLOAD M1 0 1K\n"
                                 "XCALL IN M1 PSEC\n"
                                 "U1 STIM(1,1) $G_DPWR $G_DGND DTOP IO_STD 0NS 1\n"
                                 "U2 INV $G_DPWR $G_DGND DTOP DTOPB D0 IO_STD\n"
                                 ".MODEL D0 UGATE\n.MODEL IO_STD UIO\n"
                                 ".SUBCKT PSEC IN MID\n" +
                                 (protectedBody ? protected_text_writer::ProtectedSection(body) : body) +
                                 ".ENDS\n.OP\n.SENS V(M1)\n.TRAN 1NS 40NS\n.PRINT TRAN V(M1) D(DTOPB)\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        return Text("circuit.TNO");
    }
};

// The text of a listing: from its title to the next empty line (the warnings: to the next title).
std::string Listing(const std::string& output, const std::string& title)
{
    const size_t start = output.find(title);
    if (start == std::string::npos)
        return {};
    const size_t end = output.find("\n\n", start + title.size() + 1);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST_F(ProtectedReportsBatch, EveryListingLeavesTheProtectedBodyOut)
{
    const struct {
        const char* title;
        const char* own;      // what the listing shows of the circuit itself
        const char* inner;    // what the plain twin's listing shows of the body
        const char* call;     // what the protected listing says in its place ("" nothing)
    } listings[] = {
        {"DC Operating Point Voltages\n", "M1 ", "XCALL.NSECRETA", ""},
        {"DC Operating Point Digital States\n", "DTOPB", "XCALL.NSECRETQ", ""},
        {"Sensitivity\n===", "RLOAD", "RSECRET1", ""},
        {"\nDigital Warning\n", "Digital Warning", "Device XCALL.USECRET4\n",
         "Timing violation at t=3e-08\nDevice XCALL (the protected subcircuit 'PSEC')"},
    };
    const std::string plain = Run(false);
    const std::string hidden = Run(true);
    for (const auto& listing : listings) {
        SCOPED_TRACE(listing.title);
        const std::string twin = Listing(plain, listing.title);
        const std::string shown = Listing(hidden, listing.title);
        EXPECT_NE(twin.find(listing.own), std::string::npos) << twin;
        EXPECT_NE(twin.find(listing.inner), std::string::npos) << twin;
        EXPECT_NE(shown.find(listing.own), std::string::npos) << hidden;
        EXPECT_EQ(shown.find("XCALL."), std::string::npos) << shown;
        EXPECT_EQ(shown.find("SECRET"), std::string::npos) << shown;
        if (*listing.call) {
            EXPECT_NE(shown.find(listing.call), std::string::npos) << shown;
        }
    }
    // The body runs as its twin: the same divider voltage at the call's pin.
    EXPECT_NE(plain.find("Output Value =1"), std::string::npos) << Listing(plain, "Sensitivity\n===");
    EXPECT_EQ(Listing(plain, "Sensitivity\n===").substr(0, 60), Listing(hidden, "Sensitivity\n===").substr(0, 60));
    // Nothing of the body anywhere in the output.
    EXPECT_EQ(hidden.find("SECRET"), std::string::npos) << hidden;
    EXPECT_NE(plain.find("SECRET"), std::string::npos) << plain;
}


// An A/D interface of the body whose input ramps through the gap between its "0" and "1" ranges:
// each hazard names the call, without the inner node and its voltage; the plain twin names both.
TEST_F(ProtectedReportsBatch, AnInterfaceHazardInsideTheBodyNamesTheCallOnly)
{
    const std::string body = "RSECRET1 IN NSECRETIN 1\nUSECRET2 BUF $G_DPWR $G_DGND NSECRETIN NSECRETY D0 IO_STD\n";
    for (const bool protectedBody : {false, true}) {
        SCOPED_TRACE(protectedBody);
        const std::string text =
            "hazard\nV1 IN 0 PWL(0 0 100N 3 200N 0)\nR1 IN 0 1K\nXH IN PHAZ\n.SUBCKT PHAZ IN\n" +
            (protectedBody ? protected_text_writer::ProtectedSection(body) : body) + ".ENDS\n"
            ".SUBCKT DIGIFPWR AGND\nVP $G_DPWR AGND 5\nVG $G_DGND AGND 0\n.ENDS\n"
            ".SUBCKT ATOD A D DPWR DGND\nO1 A DGND DOUT DGTLNET=D IO_STD\n.ENDS\n"
            ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=0.8 S1NAME=1 S1VLO=2 S1VHI=10)\n"
            ".MODEL IO_STD UIO (ATOD1=ATOD ATOD2=ATOD ATOD3=ATOD ATOD4=ATOD)\n"
            ".MODEL D0 UGATE\n.TRAN 1NS 200NS\n.PRINT TRAN V(IN)\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO");
        const std::string first = Listing(output, "\nDigital Warning\n");
        if (protectedBody) {
            EXPECT_EQ(first.rfind("\nDigital Warning\nInput voltage hazard on ATOD interface device XH (the protected "
                                  "subcircuit 'PHAZ').\nAt T=",
                                  0),
                      0u)
                << output;
            EXPECT_EQ(output.find("SECRET"), std::string::npos) << output;
            EXPECT_EQ(output.find("volts"), std::string::npos) << output;
        } else {
            EXPECT_NE(first.find("Input voltage hazard on ATOD interface device XH."), std::string::npos)
                << output;
            EXPECT_NE(first.find("Analog input node XH.NSECRETIN is at "), std::string::npos) << output;
        }
    }
}

} // namespace
