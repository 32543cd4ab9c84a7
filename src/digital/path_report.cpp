/*
 * Turns a request naming up to two parts into a path list or its printed text, and shows the
 * message itself when that fails. BuildRunPathReport goes through BuildRunPathList, which resolves
 * each name to device indexes of the run's simulator and then picks one of the list's three
 * builders. Every failure comes back as kStatusAlreadyReported after a message, so a caller has
 * nothing more to show.
 */
#include "digital/path_report.h"

#include "digital/digital_side.h"
#include "digital/path_delay.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace {

using namespace digital;

// The devices of the part: its own, or the outputs "name[k]" of a programmable array.
std::vector<int32_t> PartDevices(const CDigitalSimulator& sim, const std::string& part)
{
    std::vector<int32_t> devices;
    for (int32_t d = 0; d < sim.DeviceCount(); ++d) {
        const std::string& name = sim.Device(d).name;
        // For the part "U1" this takes "U1[3]" but not "U10", since the character after the prefix
        // must be '['. The size test comes first and keeps that index inside the name.
        const bool array = name.size() > part.size() && name[part.size()] == '[' &&
                           strncasecmp(name.c_str(), part.c_str(), part.size()) == 0;
        if (strcasecmp(name.c_str(), part.c_str()) == 0 || array)
            devices.push_back(d);
    }
    return devices;
}

// Looks through the circuit's objects, not the simulator's devices, so that NamedDevices can tell
// a part that is not digital from a name that does not exist.
bool CircuitHasPart(CThread& run, const std::string& part)
{
    for (CLinkNode* link = run.Circuit().objectList.head; link; link = link->next) {
        CCirRecord* element = ObjectOfNode(link);
        if (!element || element->kind != kObjComponent)
            continue;
        char* scoped = run.GetScopedPartName(element);
        const bool same = scoped && strcasecmp(scoped, part.c_str()) == 0;
        // The comparison is done before this because the name is released here. EmptyString is
        // shared and must not be freed.
        if (scoped && scoped != EmptyString)
            str_free(&scoped);
        if (same)
            return true;
    }
    return false;
}

// The devices of a named part; empty after the message when it has none.
std::vector<int32_t> NamedDevices(CThread& run, const CDigitalSimulator* sim, const std::string& part,
                                  const char* word)
{
    std::vector<int32_t> devices = sim ? PartDevices(*sim, part) : std::vector<int32_t>{};
    if (devices.empty())
        WaitDialog(&run, 0, "E", CircuitHasPart(run, part) ? kMsgPathPartNotDigital : kMsgPathPartUnknown,
                   part.c_str(), word);
    return devices;
}

} // namespace

int BuildRunPathList(CThread& run, const std::string& from, const std::string& to,
                     std::unique_ptr<CPathDelayList>* list)
{
    const CDigitalSimulator* sim = PathAnalysisSimulator(run);
    std::vector<int32_t> first, second;
    if (!from.empty() && (first = NamedDevices(run, sim, from, "FROM")).empty())
        return kStatusAlreadyReported;
    if (!to.empty() && (second = NamedDevices(run, sim, to, "TO")).empty())
        return kStatusAlreadyReported;
    // Tested only after the names, so a named part gets its own message even without a simulator;
    // a null one gets this far only when both names are empty.
    if (!sim) {
        WaitDialog(&run, 0, "E", kMsgNoDigitalPaths);
        return kStatusAlreadyReported;
    }
    auto built = std::make_unique<CPathDelayList>(*sim, kPathDelayTimeUnit);
    int status = kStatusOk;
    if (!second.empty()) {
        status = built->BuildPathsBetween(first, second);
    } else if (!first.empty()) {
        for (size_t i = 0; i < first.size() && status == kStatusOk; ++i)
            status = built->BuildPathsFrom(first[i]);
    } else {
        status = built->BuildAllPaths();
    }
    if (status != kStatusOk) {
        WaitDialog(&run, 0, "E", status, "");   // a C library's text takes an argument
        return kStatusAlreadyReported;
    }
    // A list without paths counts as a failure. *list is assigned only after this test, so a
    // failing call leaves the caller's pointer as it was.
    if (built->Paths().empty()) {
        if (!second.empty())
            WaitDialog(&run, 0, "E", kMsgNoPathBetween, from.c_str(), to.c_str());
        else
            WaitDialog(&run, 0, "E", kMsgNoDigitalPaths);
        return kStatusAlreadyReported;
    }
    *list = std::move(built);
    return kStatusOk;
}

int BuildRunPathReport(CThread& run, const std::string& from, const std::string& to, const CNumFormat& format,
                       const std::string& title, std::string* text)
{
    std::unique_ptr<CPathDelayList> list;
    if (const int status = BuildRunPathList(run, from, to, &list); status != kStatusOk)
        return status;
    *text = PathReportText(*list, format, title);
    return kStatusOk;
}
