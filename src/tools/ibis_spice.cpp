// The SPICE text of a translated buffer: the library's header comments and summary, a table as
// point text, the four V-I table subcircuits of a model and corner, the die load and fixture of a
// waveform, and the buffer subcircuit of one pin.
//
// The buffer is behavioural: G1 (pull-down) and G2 (pull-up) drive the V-I table currents, read as
// voltages on IPD and IPU, scaled by the switching coefficients of the edge in progress and by the
// enable; comparators with hysteresis make the logic nodes TRIG and EN1; the clamps, the die
// capacitance and the package are passive.
#include "tools/ibis_translate.h"

#include "support/text_file.h"
#include "tools/ibis_component.h"
#include "tools/ibis_model.h"
#include "tools/ibis_package.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_vi.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Meant for short formats with a single number: the result is cut at 63 characters.
std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Any corner other than min or max reads typ. A missing range or a cell without a number gives 0,
// so callers cannot tell these from a true 0.
double CornerValue(const RNG* range, int corner)
{
    if (!range)
        return 0.0;
    const IbisValue& cell = corner == kCornerMin ? range->min : corner == kCornerMax ? range->max : range->typ;
    return cell.IsNumber() ? cell.value : 0.0;
}

// The R of a table subcircuit that has no table: the first waveform's R_fixture, else R_load.
double FallbackResistance(const WVFRM* first, const MODEL& model)
{
    // A zero resistance is passed over here and below, because the result is used as a divisor in
    // the subcircuit text.
    if (first && first->fixtures[kRFixture].value && *first->fixtures[kRFixture].value != 0.0)
        return *first->fixtures[kRFixture].value;
    if (model.ramp && model.ramp->rLoadGiven && model.ramp->rLoad != 0.0)
        return model.ramp->rLoad;
    return 50.0;
}

// Empty when the fixture value was not given, so the caller tests for the value before it writes
// an element.
std::string Fixture(const WVFRM& waveform, int fixture)
{
    return waveform.fixtures[fixture].value ? Format("%g", *waveform.fixtures[fixture].value) : std::string();
}

// A comparator's resistor of 1E12 ohm while the condition holds, else 1 ohm: resistors here take
// no node voltages, so it is the current it lets through, beside a fixed 1E12 ohm that keeps the
// node's DC path:
//   <name> a b 1E12
//   G<name> a b VALUE = {V(a,b)/((<condition><threshold>)*1E12+1)}
void WriteSwitchedResistor(CTextFile& out, const char* name, const char* a, const char* b, const char* condition,
                           double threshold)
{
    // The fixed resistor also limits the open state. With the condition true the source carries
    // V/(1E12+1), with it false V/1, so the pair acts as an open or a closed switch.
    out.Printf("%s %s %s 1E12\n", name, a, b);
    out.Printf("G%s %s %s VALUE = {V(%s,%s)/((%s%g)*1E12+1)}\n", name, a, b, a, b, condition, threshold);
}

} // namespace

// Keeps the leading digit: 0.0347 has exponent -2, so 3.47 rounds to 3 and gives 0.03. A value can
// also move up a decade, as 0.96 gives 1. Zero has no logarithm, so it gets a fixed small exponent
// and comes out as 0.
double RoundToOneDigit(double x)
{
    const int exponent = x == 0.0 ? -50 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    const double m = std::pow(10.0, exponent);
    return std::round(x / m) * m;
}

// Both the table subcircuits and the buffer's calls to them use this prefix, so a change here
// keeps the two in step.
std::string CIBISDlg::Prefix(const MODEL& model) const
{
    return model.name + "_" + CornerName(currentCorner) + "_";
}

// In golden mode the name leaves out the pin and tells the variant by its fixture voltage. An open
// model has the suffix only for variant 1, and there it is _HIGHVFIX, while for other models
// variant 1 is _LOWVFIX and anything else _HIGHVFIX.
std::string CIBISDlg::SubcircuitName(const MODEL& model, const std::string& pin, int variant) const
{
    std::string name;
    if (golden) {
        name = model.name + "_" + CornerName(currentCorner);
        if (!model.translation.open)
            name += variant == 1 ? "_LOWVFIX" : "_HIGHVFIX";
        else if (variant == 1)
            name += "_HIGHVFIX";
    } else {
        name = model.name + "_" + pin + "_" + CornerName(currentCorner);
    }
    if (noSupplyPins)
        name += "_NOSP";
    return name;
}

// Turns the rows into continuation lines "+x,y" for a SPICE TABLE or similar list. An empty result
// means that there is nothing to drive, and WriteTableSubckts then writes a plain source in place
// of a table.
void CIBISDlg::BuildPwlText(std::string& text, const RNGP* first, int corner, const double* extensionLimit,
                            bool zeroSubstitution)
{
    text.clear();
    std::string extra;
    bool extraLast = false;
    if (extensionLimit) {
        // Finds the largest x and whether x increases anywhere, since tables may be stored in
        // either direction.
        double largest = 0.0;
        bool any = false;
        bool rises = false;
        for (const RNGP* row = first; row; row = row->next) {
            const double x = FirstColumnCell(*row, corner).value;
            if (!any || x > largest)
                largest = x;
            any = true;
            if (row->next && FirstColumnCell(*row->next, corner).value > x)
                rises = true;
        }
        // Adds a nearly zero point beyond the data when the table stops short of the limit. With x
        // up to 5 and a limit of 7, the added line is "+14,1p". A table that already reaches the
        // limit is left alone.
        if (*extensionLimit > largest) {
            extra = Format("\n+%g,1p ;added", 2.0 * *extensionLimit);
            extraLast = rises;
        }
    }
    // The added x is the largest, so it goes first in a falling table and last in a rising one,
    // which keeps the points in order.
    if (!extraLast)
        text += extra;
    bool allZero = true;
    char buffer[80];
    for (const RNGP* row = first; row; row = row->next) {
        double y = CornerCell(*row, corner).value;
        // Tested on the value as read, before the substitution below; otherwise a table of zeros
        // would no longer be recognised and cleared.
        if (y != 0.0)
            allZero = false;
        // The tiny value stands in for zero only in the text; the rows themselves are not changed.
        if (zeroSubstitution && y == 0.0)
            y = 1e-15;
        std::snprintf(buffer, sizeof buffer, "\n+%g,%g", FirstColumnCell(*row, corner).value, y);
        text += buffer;
    }
    if (extraLast)
        text += extra;
    // Also clears the added point, and covers a table without rows, since allZero starts out true.
    if (allZero)
        text.clear();
}

// The format needs a single %s, with its colon before it. Each line of the value gets its own
// comment line, so text from the IBIS file cannot end up outside the comment.
void CIBISDlg::WriteCommentField(CTextFile& out, const char* format, const std::string& value)
{
    if (value.find('\n') == std::string::npos) {
        out.Printf(format, value.c_str());
        return;
    }
    // Blanks out the label up to the colon but keeps the leading "*", so "* Notes:        %s"
    // becomes a "*" with spaces of the same width and the text lines up.
    std::string continuation = format;
    const size_t colon = continuation.find(':');
    if (colon != std::string::npos)
        for (size_t i = 1; i <= colon; ++i)
            continuation[i] = ' ';
    size_t begin = 0;
    bool firstLine = true;
    // The <= matters: a value that ends in a line break still gets a last, empty comment line.
    while (begin <= value.size()) {
        size_t end = value.find('\n', begin);
        if (end == std::string::npos)
            end = value.size();
        out.Printf(firstLine ? format : continuation.c_str(), value.substr(begin, end - begin).c_str());
        firstLine = false;
        begin = end + 1;
    }
}

void CIBISDlg::WriteHeader(CTextFile& out)
{
    out.Write("*\n");
    if (const HDR* header = root ? root->headers : nullptr) {
        // Pairs each label with its field, so the order here is the order in the output. Empty
        // fields are left out.
        const std::pair<const char*, const std::string*> fields[] = {
            {"* Ver:          %s\n", &header->ibisVersion}, {"* Name:         %s\n", &header->fileName},
            {"* Rev:          %s\n", &header->fileRevision}, {"* Date:         %s\n", &header->date},
            {"* Source:       %s\n", &header->source},      {"* Notes:        %s\n", &header->notes},
            {"* Disclaimer:   %s\n", &header->disclaimer},  {"* Copyright:    %s\n", &header->copyright},
        };
        for (const auto& [format, text] : fields)
            if (!text->empty())
                WriteCommentField(out, format, *text);
    }
    out.Write("*\n");
    if (component) {
        WriteCommentField(out, "* Component:    %s\n", component->name);
        WriteCommentField(out, "* Manufacturer: %s\n", component->manufacturer);
    }
    WriteCommentField(out, "* Output file:  %s\n", outputPath);
    out.Write("*\n");
    WriteSummary(out);
}

// Must run before the counts are used: it clears both lists and then makes a pass that only
// collects names, in which WriteBufferSubckt stores the name and returns without writing.
void CIBISDlg::WriteSummary(CTextFile& out)
{
    outputNames.clear();
    inputNames.clear();
    ProcessModels(out, false);
    out.Write("*\n");
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"* Output Buffer Models:\n", &outputNames}, {"* Input Buffer Models:\n", &inputNames}};
    for (const auto& [title, names] : lists) {
        // An empty list gets no title, though the total below is still printed, even as 0.
        if (names->empty())
            continue;
        out.Write(title);
        for (const std::string& name : *names)
            out.Printf("*    %s\n", name.c_str());
        out.Write("*\n");
    }
    out.Printf("* Total: %d Pin Models Created\n", static_cast<int>(outputNames.size() + inputNames.size()));
    out.Write("*\n");
    if (golden && outputNames.empty())
        out.Write("* Warning no outputs specified\n*\n");
}

// Writes up to four subcircuits with the same pins: 1 and 2 carry the result, 3 and 4 are the
// control voltage. Only whether nameBase is null matters here; its text is not used. When it is
// given, the names get the model and corner prefix and are also added to generatedNames.
void CIBISDlg::WriteTableSubckts(CTextFile& out, const std::string& pullup, const std::string& pulldown,
                                 const std::string& powerClamp, const std::string& gndClamp, const char* nameBase,
                                 const MODEL& model)
{
    const std::string prefix = nameBase ? Prefix(model) : std::string();
    const auto name = [&](const char* word) { return prefix + word; };
    const ModelTranslation& kind = model.translation;
    const auto written = [&](const char* word) {
        if (generatedNames && nameBase)
            generatedNames->push_back(name(word));
    };
    // The 1 ohm resistor turns the table current into a voltage across pins 1 and 2: 0.02 A reads
    // as 0.02 V. That is how the buffer can multiply it by the switching coefficients.
    const auto driveTable = [&](const char* lead, const char* word, const std::string& text, const WVFRM* first) {
        out.Printf("%s.SUBCKT %s 1 2 3 4\n", lead, name(word).c_str());
        out.Write("R1 1 2 1\n");
        if (!text.empty())
            out.Printf("G1 %s TABLE {V(3,4)} = %s\n", "2 1", text.c_str());
        else
            out.Printf("G1 %s VALUE {V(3,4)/%g}\n", "2 1", FallbackResistance(first, model));
        out.Printf(".ENDS %s\n", name(word).c_str());
        out.Write(Lead());
        written(word);
    };
    if (kind.drives && !kind.noPullup)
        driveTable(Lead(), "PULLUP", pullup, model.risingWaveforms);
    if (kind.drives && !kind.noPulldown)
        driveTable("", "PULLDOWN", pulldown, model.fallingWaveforms);
    // The clamps are written for input models as well, since each buffer calls both.
    for (const auto& [word, text] : {std::pair<const char*, const std::string*>{"POWER_CLAMP", &powerClamp},
                                     {"GND_CLAMP", &gndClamp}}) {
        out.Printf(".SUBCKT %s 1 2 3 4\n", name(word).c_str());
        // With prefixed names the clamp has no resistor, because the buffer connects pins 1 and 2
        // straight to the die and a supply, where 1 ohm would load the output.
        if (!nameBase)
            out.Write("R1 1 2 1\n");
        if (!text->empty())
            out.Printf("G1 1 2 TABLE {V(3,4)} = %s\n", text->c_str());
        else
            out.Write("G1 1 2 VALUE = {0}\n");
        out.Printf(".ENDS %s\n", name(word).c_str());
        out.Write(Lead());
        written(word);
    }
}

// Writes the test load of a waveform, leaving out elements with no value or a zero L or C. The
// suffix keeps element names apart when several loads are in one circuit.
void CIBISDlg::WriteFixture(CTextFile& out, const WVFRM& waveform, const std::string& suffix,
                            const std::string& nodeA, const std::string& nodeB, const std::string& fixtureNode,
                            const MODEL& model, const std::string& supply)
{
    const auto& lFixture = waveform.fixtures[kLFixture].value;
    // The resistor and capacitor attach to nodeB only when an inductor joins it to nodeA. Without
    // the inductor nodeB would float, so they go on nodeA directly.
    std::string nodeB2 = nodeA;
    if (lFixture && *lFixture != 0.0) {
        nodeB2 = nodeB;
        out.Printf("L_FIXTURE%s %s %s %g\n", suffix.c_str(), nodeA.c_str(), nodeB.c_str(), *lFixture);
    }
    double voltage = WaveformFixtureVoltage(waveform, currentCorner);
    std::string farEnd;
    // With no pull-up and waveforms made from the ramp, the resistor goes to the supply and does
    // the pulling up. The voltage is set to 0 so that no V_FIXTURE is written for a node that is
    // not used.
    if (model.translation.noPullup && model.translation.waveformsFromRamp) {
        farEnd = "VCC" + supply;
        voltage = 0.0;
    } else {
        // A fixture voltage of 0 needs no source: the resistor ends on ground itself.
        farEnd = voltage == 0.0 ? std::string("0") : fixtureNode;
    }
    if (waveform.fixtures[kRFixture].value)
        out.Printf("R_FIXTURE%s %s %s %s\n", suffix.c_str(), nodeB2.c_str(), farEnd.c_str(),
                   Fixture(waveform, kRFixture).c_str());
    if (voltage != 0.0)
        out.Printf("V_FIXTURE%s %s 0 %g\n", suffix.c_str(), fixtureNode.c_str(), voltage);
    const auto& cFixture = waveform.fixtures[kCFixture].value;
    if (cFixture && *cFixture != 0.0)
        out.Printf("C_FIXTURE%s 0 %s %g\n", suffix.c_str(), nodeB2.c_str(), *cFixture);
}

// With package set, the load hangs on the buffer's own OUT node and c1 and c2 are not used; C_COMP
// is left out because WriteBufferSubckt has written it. Otherwise c1 marks the elements and c2 the
// nodes, so '1' and '2' give C_COMP1 on OUTA2.
void CIBISDlg::WriteDieLoad(CTextFile& out, const WVFRM& waveform, char c1, char c2, const MODEL& model,
                            bool package)
{
    // The supply of the subcircuit and of the fixture circuit is the node VCC itself (only the
    // test circuit's harnesses number theirs).
    if (package) {
        WriteFixture(out, waveform, "", "OUT", "OUTB", "V_FIX", model, "");
        return;
    }
    const std::string nodeA = std::string("OUTA") + c2;
    out.Printf("C_COMP%c 0 %s %g\n", c1, nodeA.c_str(), cComp);
    // A very large leak that gives the die a DC path to ground: a gmin of 1e-12 makes it 1e11 ohm.
    out.Printf("R_COMP%c 0 %s %g\n", c1, nodeA.c_str(), 0.1 / gmin);
    WriteFixture(out, waveform, std::string(1, c1), nodeA, std::string("OUTB") + c2, std::string("V_FIX") + c2,
                 model, "");
}

// With write false it only files the name under outputs or inputs, which WriteSummary counts. With
// write true it writes the subcircuit, whose calls rely on the tables named by Prefix for the same
// model and corner.
void CIBISDlg::WriteBufferSubckt(CTextFile& out, const PIN& pin, const MODEL& model, bool write, int variant)
{
    const ModelTranslation& kind = model.translation;
    const bool hasPackage = component && component->package;
    // A golden driver gets its load from the rising waveform of this variant; without one, no
    // subcircuit is written.
    if (write && golden && kind.drives && hasPackage && !FindRisingWaveform(model, variant, currentCorner))
        return;
    bufferName = SubcircuitName(model, pin.pin, variant);
    if (!write) {
        (kind.drives ? outputNames : inputNames).push_back(bufferName);
        return;
    }
    if (modelCreator) {
        // The returned text is the last buffer subcircuit's.
        out.Close();
        bufferText.clear();
        // Reopening on the cleared string makes the text start at this subcircuit.
        out.OpenString(&bufferText);
    } else {
        out.Write(Lead());
    }
    const char* name = bufferName.c_str();
    if (noSupplyPins)
        out.Printf(kind.drives ? ".SUBCKT %s IN EN OUT\n" : ".SUBCKT %s IN\n", name);
    else if (kind.drives)
        out.Printf(golden ? ".SUBCKT %s TRIG IN EN OUT VCC VEE\n" : ".SUBCKT %s IN EN OUT VCC VEE\n", name);
    else
        out.Printf(golden ? ".SUBCKT %s TRIG IN VCC VEE\n" : ".SUBCKT %s IN VCC VEE\n", name);
    if (component) {
        WriteCommentField(out, "* Component:    %s\n", component->name);
        WriteCommentField(out, "* Manufacturer: %s\n", component->manufacturer);
    }
    WriteCommentField(out, "* Model:        %s\n", model.name);
    WriteCommentField(out, "* Pin:          %s\n", pin.pin);
    // Without supply pins the subcircuit gets its own VCC and VEE sources from the model's
    // reference voltages; with them, the same values are written as comments for the user.
    if (modelCreator) {
        const IbisReferences references = VI_GetReferences(model, currentCorner);
        out.Printf(noSupplyPins ? "VC VCC 0 %g\n" : "* Requires external VCC= %g\n", references.pullup);
        out.Printf(noSupplyPins ? "VE VEE 0 %g\n" : "* Requires external VEE= %g\n", references.pulldown);
    }
    // A golden driver has the fixture in place of the pin parasitics, so its die is the OUT node
    // itself. Otherwise DIE is separate and the package elements lead from it to the pin.
    const std::string dieNode = golden && kind.drives ? "OUT" : "DIE";
    const std::string pinNode = kind.drives ? "OUT" : "IN";
    // The logic nodes swing between 0 and 1.1 * vinh, so half of vinh parts the two states: with
    // vinh 2 they reach 2.2 and the level is 1.
    const double level = 0.5 * vinh;
    if (kind.drives) {
        out.Write("C1T TRIG 0 .1P\n");
        if (model.polarity == kPolarityNonInverting) {
            out.Write("* Polarity = Non-Inverting\n");
            // A switch is open while its condition holds. R1T closes at V(IN) >= vinh and pulls
            // TRIG up; R2T closes below vinl and pulls it down. Between the two both are open and
            // C1T holds the last state, which gives the hysteresis. vinl must therefore be below
            // vinh, or both would conduct at once.
            WriteSwitchedResistor(out, "R1T", "VTPWR", "TRIG", "V(IN)<", vinh);
            WriteSwitchedResistor(out, "R2T", "TRIG", "0", "V(IN)>=", vinl);
        } else {
            out.Write("* Polarity = Inverting\n");
            // The same pair with the inputs swapped: TRIG rises when IN falls below vinl and drops
            // when IN reaches vinh.
            WriteSwitchedResistor(out, "R1T", "VTPWR", "TRIG", "V(IN)>=", vinl);
            WriteSwitchedResistor(out, "R2T", "TRIG", "0", "V(IN)<", vinh);
        }
        out.Printf("V2T VTPWR 0 %g\n", 1.1 * vinh);
    }
    out.Printf("C_COMP %s VEE %g\n", dieNode.c_str(), cComp);
    out.Printf("R_COMP %s VEE %g\n", dieNode.c_str(), 0.1 / gmin);
    if (kind.drives) {
        out.Write("C1TE EN1 VEE .1P\n");
        // Whatever the enable polarity, EN1 ends up high when the buffer is enabled, so G1 and G2
        // need only one test for it.
        if (model.enable == kEnableActiveHigh) {
            out.Write("* Enable = ACTIVE-HIGH\n");
            WriteSwitchedResistor(out, "R1TE", "VTPWR", "EN1", "V(EN)<", vinh);
            WriteSwitchedResistor(out, "R2TE", "EN1", "0", "V(EN)>=", vinl);
        } else {
            out.Write("* Enable = ACTIVE-LOW\n");
            WriteSwitchedResistor(out, "R1TE", "VTPWR", "EN1", "V(EN)>=", vinl);
            WriteSwitchedResistor(out, "R2TE", "EN1", "0", "V(EN)<", vinh);
        }
        // The comparisons count as 1 or 0, so they pick a coefficient: the rising one while TRIG
        // is high, the falling one while it is low. The last factor makes the current zero when
        // the buffer is disabled. The tests for a missing table must match those around the calls
        // below, since the expressions name their nodes and instances.
        if (!kind.noPulldown)
            out.Printf("G1 %s VEE VALUE = {(V(IPD)*(V(XVKDR.VKDR)*(V(TRIG)>=%g)+V(XVKDF.VKDF)*(V(TRIG)<%g)))"
                       "*(V(EN1)>=%g)}\n",
                       dieNode.c_str(), level, level, level);
        if (!kind.noPullup)
            out.Printf("G2 %s VCC VALUE = {(V(IPU)*(V(XVKUR.VKUR)*(V(TRIG)>=%g)+V(XVKUF.VKUF)*(V(TRIG)<%g)))"
                       "*(V(EN1)>=%g)}\n",
                       dieNode.c_str(), level, level, level);
    }
    if (hasPackage) {
        if (golden && kind.drives) {
            if (const WVFRM* waveform = FindRisingWaveform(model, variant, currentCorner))
                WriteDieLoad(out, *waveform, 0, 0, model, true);
        } else {
            const PKG& package = *component->package;
            // A number given for the pin wins over the package value of the corner; when both are
            // missing the result is 0.
            const auto value = [&](const IbisValue& own, const std::unique_ptr<RNG>& shared) {
                return own.IsNumber() ? own.value : CornerValue(shared.get(), currentCorner);
            };
            // The inductor and resistor are in series through the inner node 12, and the capacitor
            // sits on the pin side.
            out.Printf("L_PIN %s 12 %g\n", dieNode.c_str(), value(pin.lPin, package.lPkg));
            out.Printf("R_PIN %s 12 %g\n", pinNode.c_str(), value(pin.rPin, package.rPkg));
            out.Printf("C_PIN 0 %s %g\n", pinNode.c_str(), value(pin.cPin, package.cPkg));
        }
    }
    out.Write("*** COMMON TO ALL PINS IN THE PACKAGE\n");
    const std::string prefix = Prefix(model);
    const char* die = dieNode.c_str();
    if (kind.drives) {
        // Pins 3 and 4 set the controlling voltage: the pull-up table is read at VCC minus the die
        // voltage, the pull-down table at the die voltage minus VEE. Their results appear on IPU
        // and IPD against ground.
        if (!kind.noPullup)
            out.Printf("XE4 IPU 0 VCC %s %sPULLUP\n", die, prefix.c_str());
        if (!kind.noPulldown)
            out.Printf("XE5 IPD 0 %s VEE %sPULLDOWN\n", die, prefix.c_str());
    }
    // The clamps act on the die directly and do not depend on TRIG or EN1, so they also work for
    // inputs and for a disabled driver.
    out.Printf("XGC %s VEE %s VEE %sGND_CLAMP\n", die, die, prefix.c_str());
    out.Printf("XPC %s VCC VCC %s %sPOWER_CLAMP\n", die, die, prefix.c_str());
    if (kind.drives) {
        out.Write("*** PWLs\n");
        // These instance names are part of the G1 and G2 expressions, which read for example
        // V(XVKUR.VKUR), a node inside the instance. Renaming one means changing both places.
        if (!kind.noPullup)
            out.Printf("XVKUR TRIG 10 IN EN1 %sVKUR\n", prefix.c_str());
        if (!kind.noPulldown)
            out.Printf("XVKDR TRIG 14 IN EN1 %sVKDR\n", prefix.c_str());
        if (!kind.noPullup)
            out.Printf("XVKUF TRIG 11 IN EN1 %sVKUF\n", prefix.c_str());
        if (!kind.noPulldown)
            out.Printf("XVKDF TRIG 15 IN EN1 %sVKDF\n", prefix.c_str());
    }
    out.Printf(".ENDS %s\n%s", name, Lead());
}
