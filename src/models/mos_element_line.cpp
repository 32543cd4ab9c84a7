/*
 * Turns the value text of a MOSFET line into numbers and makes the internal nodes its series
 * resistances need. One table of keywords drives both the parsing and the defaults: the general
 * reader evaluates each NAME=value into its target and sets a bit in the given word. Those bits
 * then decide which geometry is scaled and which fields take an option's value. Node creation
 * reads the finished squares, so the line has to be read before the nodes are made.
 */
#include "models/mos_element_line.h"

#include "models/device_support.h"
#include "models/model_record.h"
#include "models/mos_devices.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// An item with a null option keeps whatever the field held before when the line does not give it.
struct MosValueItem {
    const char* name;
    MosLineItem item;
    double CMosElementValues::*field;
    double CRunOptions::*option;   // the .OPTIONS default of an item the line does not give
    bool bsim3Only;
};
// OFF and IC are absent because ReadKeywordItems handles them itself. NRD and NRS have no option
// here because their default depends on the dialect and comes from LineSquares.
constexpr MosValueItem kMosValueItems[] = {
    {"L", kMosLineL, &CMosElementValues::l, nullptr, false},
    {"W", kMosLineW, &CMosElementValues::w, nullptr, false},
    {"AD", kMosLineAd, &CMosElementValues::ad, &CRunOptions::defad, false},
    {"AS", kMosLineAs, &CMosElementValues::as, &CRunOptions::defas, false},
    {"PD", kMosLinePd, &CMosElementValues::pd, &CRunOptions::defpd, false},
    {"PS", kMosLinePs, &CMosElementValues::ps, &CRunOptions::defps, false},
    {"NRD", kMosLineNrd, &CMosElementValues::nrd, nullptr, false},
    {"NRS", kMosLineNrs, &CMosElementValues::nrs, nullptr, false},
    {"NRB", kMosLineNrb, &CMosElementValues::nrb, nullptr, false},
    {"NRG", kMosLineNrg, &CMosElementValues::nrg, nullptr, false},
    {"M", kMosLineM, &CMosElementValues::m, nullptr, false},
    {"TEMP", kMosLineTemp, &CMosElementValues::celsius, nullptr, false},
    {"NQSMOD", kMosLineNqsMod, &CMosElementValues::nqsMod, nullptr, true},
    {"ACNQSMOD", kMosLineAcnqsMod, &CMosElementValues::acnqsMod, nullptr, true},
};

// The squares of a drain or source that a MOSFET line does not give, by the dialect of the text it
// was read from: in a SPICE3 text one square (or what .OPTIONS gives), elsewhere DEFNRD or DEFNRS.
// unlikeSpice3, when not null, tells whether a text of unknown dialect takes other squares than a
// SPICE3 text would.
double LineSquares(const CThread& run, const CCirRecord* element, bool drain, bool* unlikeSpice3 = nullptr)
{
    // With DEFNRD=2 and one SPICE3 square, a SPICE3 text gets 1, while an ambiguous text gets 2
    // and sets unlikeSpice3. A null element counts as dialect 0.
    const double option = drain ? run.options.defnrd : run.options.defnrs;
    const double spice3 = drain ? run.spice3DrainSquares : run.spice3SourceSquares;
    const int dialect = element ? element->spiceDialect : 0;
    if (unlikeSpice3)
        *unlikeSpice3 = dialect == kDialectAmbiguous && option != spice3;
    return dialect == kDialectSpice3 ? spice3 : option;
}

} // namespace

// A single pass over the text that stops at the first error; items read before it keep their
// values and bits.
int ReadKeywordItems(CThread& run, CCirRecord* element, const char* text, std::span<const CLineKeyword> keywords,
                     double* ic, int icBit, uint64_t& given, int32_t& off)
{
    const char* p = text ? text : "";
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        // Kept so that an error message can quote the text from the beginning of the item.
        const char* start = p;
        std::string name;
        // Names are folded to upper case, so the keyword tables must be written in upper case. A
        // digit ends the name.
        while (std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        const char* afterName = p;
        while (*p == ' ' || *p == '\t')
            ++p;
        // Tested on the character right after the name, so "OFF L=1u" sets the flag while "OFF=1"
        // goes on to the keyword lookup.
        if (name == "OFF" && (IsBlank(*afterName) || !*afterName)) {
            off = 1;
            p = afterName;
            continue;
        }
        if (name.empty() || *p != '=')
            return ReportElementError(&run, element, kMsgExtraText, start);
        ++p;
        while (*p == ' ' || *p == '\t')
            ++p;
        // Values not written keep what the caller put in ic: IC=1,0.5 changes ic[0] and ic[1]
        // only.
        if (name == "IC" && ic) {
            for (int i = 0; i < 3; ++i) {
                const std::string value = ReadItemText(p, true);
                if (value.empty()) {
                    // Only the first value is required; an empty later one ends the list without
                    // an error.
                    if (i == 0)
                        return ReportElementError(&run, element, kMsgBadOptionValue, "IC");
                    break;
                }
                if (const int rc = EvaluateElementItem(run, element, name.c_str(), value, &ic[i]))
                    return rc;
                if (*p != ',')
                    break;
                ++p;
            }
            // One bit stands for the whole list, however many of the three values were written.
            given |= uint64_t{1} << icBit;
            continue;
        }
        const CLineKeyword* item = nullptr;
        for (const CLineKeyword& candidate : keywords)
            if (name == candidate.name)
                item = &candidate;
        if (!item)
            return ReportElementError(&run, element, kMsgExtraText, start);
        const std::string value = ReadItemText(p, true);
        if (value.empty())
            return ReportElementError(&run, element, kMsgBadOptionValue, name.c_str());
        if (const int rc = EvaluateElementItem(run, element, name.c_str(), value, item->target))
            return rc;
        // The 64-bit one lets callers use bits above 31.
        given |= uint64_t{1} << item->bit;
    }
    return kStatusOk;
}

// Multiplies in place, so it must run once per reading. With SCALE=1e-6, L=2 becomes 2e-6 and AD=4
// becomes 4e-12.
void ApplyLineScale(const CThread& run, uint64_t given, std::span<const CLineGeometry> items)
{
    const double scale = run.options.scale;
    for (const CLineGeometry& item : items)
        if ((given >> item.bit) & 1u)
            *item.value *= item.power == 2 ? scale * scale : scale;
}

int ReadMosElementLine(CThread& run, CCirRecord* element, const char* text, MosLineDialect dialect,
                       CMosElementValues& line, int32_t& off)
{
    // Sized for the whole table; only the first count entries are passed on, so NQSMOD and
    // ACNQSMOD are unknown keywords outside BSIM3.
    CLineKeyword keywords[std::size(kMosValueItems)];
    size_t count = 0;
    for (const MosValueItem& item : kMosValueItems)
        if (!item.bsim3Only || dialect == MosLineDialect::kBsim3)
            keywords[count++] = {item.name, &(line.*(item.field)), item.item};
    double ic[3] = {line.icVds, line.icVgs, line.icVbs};
    // Bits already set in the line count as given, both for scaling and for defaults, so a fresh
    // line should start at 0.
    uint64_t given = line.given;
    const int rc = ReadKeywordItems(run, element, text, std::span<const CLineKeyword>(keywords, count), ic, kMosLineIc,
                                    given, off);
    line.icVds = ic[0];
    line.icVgs = ic[1];
    line.icVbs = ic[2];
    // Narrowing loses nothing: the highest item bit is 14.
    line.given = static_cast<uint32_t>(given);
    if (rc)
        return rc;
    const CLineGeometry geometry[] = {{kMosLineL, &line.l, 1},  {kMosLineW, &line.w, 1},   {kMosLineAd, &line.ad, 2},
                                      {kMosLineAs, &line.as, 2}, {kMosLinePd, &line.pd, 1}, {kMosLinePs, &line.ps, 1}};
    // Runs before the defaults are filled in, so DEFAD, DEFPD and their like are taken as they
    // stand, without SCALE.
    ApplyLineScale(run, line.given, geometry);
    // Areas, perimeters and squares the line does not give take the .OPTIONS defaults (the squares
    // by the dialect of the text).
    for (const MosValueItem& item : kMosValueItems)
        if (!line.Given(item.item) && item.option)
            line.*(item.field) = run.options.*(item.option);
    if (!line.Given(kMosLineNrd))
        line.nrd = LineSquares(run, element, true);
    if (!line.Given(kMosLineNrs))
        line.nrs = LineSquares(run, element, false);
    return kStatusOk;
}

int MakeMosInternalNodes(CThread& run, CCirRecord& element, const CMosSeriesResistances& r,
                         const CMosElementValues& line, CMosDevice& device)
{
    // Each row points at the device field it fills, and the row order is the order in which nodes
    // are created.
    const struct {
        double resistance;
        double squares;
        const char* suffix;
        int32_t external;
        int32_t* node;
    } terminals[] = {
        {r.rg, line.nrg, "_GATE_INT", device.gate, &device.gatePrime},
        {r.rd, line.nrd, "_DRAIN_INT", device.drain, &device.drainPrime},
        {r.rs, line.nrs, "_SOURCE_INT", device.source, &device.sourcePrime},
        {r.rb, line.nrb, "_BODY_INT", device.bulk, &device.bulkPrime},
    };
    // A text of unknown dialect whose drain or source takes RSH times squares the line does not
    // give is told, once per model, that SPICE3 would take one square where the options give others.
    bool drainUnlike = false, sourceUnlike = false;
    // Called only for the flags; the returned squares are not needed here.
    LineSquares(run, &element, true, &drainUnlike);
    LineSquares(run, &element, false, &sourceUnlike);
    // Without a sheet resistance the squares have no effect, so nothing is told.
    if (r.rsh != 0.0 && device.model && !device.model->squaresNoted &&
        ((drainUnlike && !line.Given(kMosLineNrd)) || (sourceUnlike && !line.Given(kMosLineNrs)))) {
        // The flag lives in the model, so other devices sharing it stay silent.
        device.model->squaresNoted = true;
        char text[400];
        std::snprintf(text, sizeof text,
                      "%%WMOSFET %s (model %s) gives no NRD or NRS: its drain and source take DEFNRD=%g and "
                      "DEFNRS=%g squares of RSH, where SPICE3 takes 1. Give NRD and NRS on the line, or mark a "
                      "SPICE3 text with ;$SpiceType=SPICE3.",
                      element.GetAttrValue(CirAttr(kAttrPart)).c_str(), device.model->name.c_str(), run.options.defnrd,
                      run.options.defnrs);
        // The finished text goes through "%s" so that percent signs in it are not read as formats.
        WaitDialog(&run, 0, "dNF", nullptr, static_cast<CCirObject*>(&element), "%s", text);
    }
    for (const auto& terminal : terminals) {
        *terminal.node = terminal.external;
        // With rd=0, RSH=50 and NRD=1 the product is 50 and the drain gets a node; with NRD=0 it
        // stays on the external one.
        if (terminal.resistance == 0 && terminal.squares * r.rsh == 0)
            continue;
        int status = kStatusOk;
        const int node = NewInternalNode(run, &element, terminal.suffix, &status);
        // On failure this terminal remains on its external node, earlier ones keep their new nodes
        // and later ones are not yet set.
        if (node < 0)
            return status;
        *terminal.node = node;
    }
    return kStatusOk;
}
