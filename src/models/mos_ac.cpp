// The small-signal stamps of MOSFET levels 1 to 3: the conductances the load left at the operating
// point, the Meyer capacitances (twice the stored half-values) with the overlaps, the junction
// capacitances, and the series conductances of all four terminals, which are stamped (as zeros)
// also when a device has none, so that every device keeps one sequence of adds; and their noise
// sources (models/mos_small_signal.h).
#include "models/mos_devices.h"

#include "models/mos_small_signal.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "models/device_support.h"
#include "support/status_codes.h"

namespace {

CMosSmallSignal SmallSignalOf(const CMosfetDevice& d)
{
    CMosSmallSignal s = MosSmallSignalNodes(d);
    s.series = {d.gateConductance, d.drainConductance, d.sourceConductance, d.bulkConductance};
    s.g = {d.gm, d.gds, d.gmbs, d.gbd, d.gbs};
    s.c = {2 * d.meyer.gs + d.cgso, 2 * d.meyer.gd + d.cgdo, 2 * d.meyer.gb + d.cgbo, d.capbd, d.capbs};
    s.normal = d.mode > 0;
    return s;
}

} // namespace

int CMosfetHeader::StampNoise(CThread& run)
{
    constexpr int kDefaultSelector = 2;
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CMosfetDevice&>(*item);
        ac.noise.Owner(item);
        const double kelvin = d.atTemperature ? d.atTemperature->kelvin : run.temperature + kKelvinOffset;
        // NLEV 3: the charge-based channel noise of β·(Vgs' − Vth), Vgs' the gate voltage of the
        // source side of the channel.
        const CMosNoise n{.selector = static_cast<int>(ModelValueOr(d.model, kMosNlev, kDefaultSelector)),
                          .kf = ModelValueOr(d.model, kMosKf, 0.0),
                          .af = ModelValueOr(d.model, kMosAf, 1.0),
                          .gdsnoi = ModelValueOr(d.model, kMosGdsnoi, 1.0),
                          .oxideCap = d.params ? d.params->oxideCapFactor : 0.0,
                          .gm = d.gm,
                          .id = d.cd,
                          .leff = d.geometry.leff,
                          .weff = d.geometry.weff,
                          .chargeBased = true,
                          .overdriveCurrent = d.geometry.beta * ((d.mode > 0 ? d.vgs : d.vgs - d.vds) - d.von),
                          .vds = d.vds,
                          .vdsat = d.vdsat};
        AddMosNoiseSources(ac.noise, SmallSignalOf(d), kelvin, MosChannelNoise(n, kelvin, ac.frequency));
    }
    return kStatusOk;
}

int CMosfetHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and capacitances: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CMosfetDevice&>(*item);
        if (flag == kAcPower) {
            CCurrentRecord* const terminals[4] = {&device.terminalCurrents[0], &device.terminalCurrents[1],
                                                  &device.terminalCurrents[2], &device.terminalCurrents[3]};
            MosSmallSignalPower(ac, SmallSignalOf(device), *device.power, terminals);
            continue;
        }
        if (const int status = StampMosSmallSignal(ac, SmallSignalOf(device)))
            return status;
    }
    return kStatusOk;
}
