/*
 * Turns the U line of a logic array into the fused input terms of each output. The pin counts are
 * checked first, then an UPLD model is looked up, and the fuse map comes from a JEDEC file or,
 * when no file is named, from the DATA text. The source of the map also decides the layout, and
 * map and layout together give the terms. Faults of a map go through one reporting function, whose
 * status is passed up unchanged.
 */
#include "digital/pla_setup.h"

#include "digital/data_file.h"
#include "netlist/digital_primitives.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "netlist/subckt_lookup.h"
#include "platform/file_names.h"
#include "platform/path_resolve.h"
#include "support/message_text.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <iterator>
#include <new>
#include <string>

namespace digital {

namespace {

// Attribute ids of U lines (netlist/digital_lines.cpp).
constexpr int kAttrTimingModel = 6;
constexpr int kAttrData = 18;

// The UPLD values that place the fuses of a JEDEC map.
constexpr size_t kUPldOffset = 6;
constexpr size_t kUPldCompOffset = 7;
constexpr size_t kUPldInScale = 8;
constexpr size_t kUPldOutScale = 9;

// Trims blanks and tabs at both ends, then takes off one pair of double quotes, so blanks inside
// the quotes stay. A text of blanks alone gives an empty string, which ReadPlaArray takes as no
// file named.
std::string Unquoted(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// A fault of the map, reported against the array; with the JEDEC file and the field's line.
int ReportFuseError(CThread& run, CCirRecord& element, const CFuseError& error, const std::string& file)
{
    // An empty name marks a map from DATA text, so neither a file nor a line is reported.
    if (file.empty())
        WaitDialog(&run, 0, "dNE", nullptr, &element, error.message, error.argument);
    else if (error.line > 0)
        WaitDialog(&run, 0, "dNMME", nullptr, &element, "JEDEC file:", file.c_str(), "JEDEC line:",
                   std::to_string(error.line).c_str(), error.message, error.argument);
    else
        WaitDialog(&run, 0, "dNME", nullptr, &element, "JEDEC file:", file.c_str(), error.message, error.argument);
    return kStatusAlreadyReported;
}

// Finds and reads the JEDEC file; 0, or 15055 after the message.
int ReadJedecFile(CThread& run, CCirRecord& element, const std::string& name, CFuseMap& map, std::string& path)
{
    std::string text;
    if (const int status = ReadPartDataFile(run, element, name, "JEDEC file:", path, text))
        return status;
    CFuseError error;
    if (ReadJedecText(text, map, error))
        return ReportFuseError(run, element, error, path);
    // Set only after the text was read without a fault; a later fault of the terms is reported
    // with this path.
    map.path = path;
    return kStatusOk;
}

} // namespace

int ReadPlaArray(CThread& run, CCirRecord& element, const CDigitalDef& definition, const CPlaKind& kind,
                 CPlaArray& array)
{
    try {
        array = CPlaArray{};
        array.kind = &kind;
        array.inputs = definition.params.size() > 0 ? definition.params[0] : 0;
        array.outputs = definition.params.size() > 1 ? definition.params[1] : 0;
        // A missing parameter counts as 0 and is refused here too. The sum is made in size_t, so
        // two large counts cannot overflow an int; 3 inputs and 2 outputs need exactly 5 pins.
        if (array.inputs < 1 || array.outputs < 1 ||
            element.pins.size() != static_cast<size_t>(array.inputs) + static_cast<size_t>(array.outputs))
            return ReportElementError(&run, &element, kMsgIllegalPinCount, "");
        // The UPLD model: its delays are read with the outputs; here only where a JEDEC map lies.
        int status = kStatusOk;
        const CModel* model = nullptr;
        const int index = run.FindComponentModel(&element, CirAttr(kAttrTimingModel), kModelUPld, &status);
        if (status)
            return status;
        // A negative index with a zero status is no fault: model stays null and the JEDEC layout
        // falls back on its defaults.
        if (index >= 0) {
            model = run.ResolveModelDefault(&element, kModelUPld, index, &status);
            if (!model)
                return status ? status : kStatusAlreadyReported;
        }
        std::string file, data;
        if (const int failed = DigitalAttrText(run, element, kAttrFile, file))
            return failed;
        if (const int failed = DigitalAttrText(run, element, kAttrData, data))
            return failed;
        file = Unquoted(file);
        CFuseLayout layout;
        if (!file.empty()) {
            std::string path;
            if (const int failed = ReadJedecFile(run, element, file, array.map, path))
                return failed;
            const auto value = [&](size_t at, double otherwise) {
                return model && at < model->values.size() ? model->values[at] : otherwise;
            };
            // The defaults give the layout of a DATA map: offsets 0 and 1, and scales of 0, which
            // keep its steps. With 3 complemented inputs S is 2 and W is 6, so output 1 reads
            // input 2 at 6 + 4 = 10 and its complement at 11.
            layout = JedecFuseLayout(array.inputs, kind.complemented, value(kUPldOffset, 0.0),
                                     value(kUPldCompOffset, 1.0), value(kUPldInScale, 0.0), value(kUPldOutScale, 0.0));
        } else {
            const size_t count = DefinitionFuseCount(array.inputs, array.outputs, kind.complemented);
            CFuseError error;
            if (ReadFuseData(data, count, array.map, error))
                return ReportFuseError(run, element, error, "");
            layout = DataFuseLayout(array.inputs, kind.complemented);
        }
        array.terms.resize(static_cast<size_t>(array.outputs));
        for (int k = 0; k < array.outputs; ++k)
            if (const int failed = PlaOutputTerms(array.map, layout, array.inputs, k, kind.complemented,
                                                  array.terms[static_cast<size_t>(k)])) {
                // The line stays 0 because the fault belongs to an output and not to a field; for
                // a DATA map the path is empty as well.
                CFuseError error;
                error.message = failed;
                return ReportFuseError(run, element, error, array.map.path);
            }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

} // namespace digital
