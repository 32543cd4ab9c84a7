// The linear N-port whose behaviour is a table of parameters over frequency read from a Touchstone
// data file ("NPort" family, component kind 136 N_PORT; pins 1P 1M 2P 2M ...: port i, counted from
// 0, between pin 2i (plus) and pin 2i+1 (minus)).
//
// Netlist text:
//     Xname 1P 1M 2P 2M ... N_PORT FILE=<data file> [NUMBER_OF_DATAPOINTS=<n>]
// (S_PORT names the same kind). The port count comes from the file's extension: the number after
// its first letter (pi.s2p: two ports, rc.y1p: one); the element must have two pins per port.
//
// At a frequency f every entry k = i·n + j of the parameter matrix is interpolated between the two
// data points around f (InterpolateParameter): the magnitude in dB linear in log10 f, the phase in
// degrees linear in f (a pair of phases on both sides of ±180 degrees is unwrapped first); below
// the first point the first point's matrix, above the last the last point's (no extrapolation).
// The matrix is then converted to admittance form (nport_matrices.h) and every entry Y(i, j)
// stamps a current Y(i, j)·V(port j) into the plus terminal of port i (out of its minus terminal).
//
// DC (the operating point and a DC sweep) takes the parameters at frequency 0: the first data
// point's matrix in admittance form, its real part.
//
// The power the ports take in counts in the circuit's totals as generated power with its sign
// turned (PGT), in DC, transient and AC alike; expressions do not name an N-port's own powers or
// currents (the kind carries no device variables).
//
// In a transient every entry Y(i, j) becomes a time response (models/freq_convolution.h), sampled
// at k·df (k = 0 .. N/2) with the transform the run gives the frequency-domain devices, its value
// at 0 the DC admittance. The port voltages are kept at every output point; each load stamps the
// current of port i as the sum over j of gain(i, j)·V(port j) + offset(i, j) from the convolution
// with port j's history (until a history exists, the DC admittance). The capacitive part an entry
// keeps up to the transform's highest frequency, jωC∞, is stamped as C∞·dV/dt over the step
// instead of being transformed.
#pragma once
#include "models/device_parts.h"
#include "models/freq_convolution.h"
#include "models/nport_matrices.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <string>
#include <vector>

class CCirRecord;
class CThread;

struct CNPortDevice : CDeviceInstance {
    std::string DataFileName() const override { return filePath; }

    // The parameters' kind as the conversions read it.
    NPortKind Kind() const { return {ports, z0, letter}; }
    // Entry k interpolated at frequency f between points j − 1 and j (1 <= j < point count; j is
    // clamped); a single point is taken as it stands.
    CComplex InterpolateParameter(int j, int k, double f) const;
    // The point j that InterpolateParameter uses for f: the first from 1 on whose frequency is not
    // below f, at most the last.
    int PointIndexFor(double f) const;
    // The admittance matrix at frequency f into workY (through work); 0 or the status of a singular
    // conversion.
    int AdmittanceAt(double f);
    // The DC admittance (dcY) and the port-current records, once the points are read; 0 or the
    // status of a singular conversion (not reported).
    int PrepareDc();

    std::vector<int> plusNodes;    // per port
    std::vector<int> minusNodes;
    std::string filePath;          // the data file as found
    std::string searchReport;      // the folders looked in when it was not found
    int ports = 0;
    double frequencyUnit = 1e9;
    double z0 = 50.0;
    int dataFormat = 0;            // 0 MA, 1 DB, 4 RI
    char letter = 0;
    std::vector<NPortPoint> points;
    int dataPoints = 0;            // NUMBER_OF_DATAPOINTS: the transform size it asks for (0: the run's)
    NPortPoint work;               // the parameters at the present frequency
    NPortPoint workY;              // the same in admittance form
    std::vector<double> dcY;       // the real admittance matrix of DC
    std::vector<CCurrentRecord> portCurrents;

    // The transform of the present transient: its size (at least NUMBER_OF_DATAPOINTS), the
    // frequency step and the time-step limit 1/(size·step) that follows.
    int transformSize = 8192;
    double frequencyStep = 0.0;
    double stepLimit = 0.0;
    std::vector<CTimeResponse> responses;      // per entry, built at the first transient load
    std::vector<double> highCapacitance;       // per entry, the capacitive part stamped directly
    int builtSize = 0;
    double builtStep = 0.0;
    std::vector<CInputHistory> portVoltages;   // per port, at the output points
    std::vector<CConvolutionCache> caches;     // per entry
    std::vector<CConvolutionTerm> terms;       // per entry, of the last load
};

inline constexpr int kNPortFormatMA = 0;
inline constexpr int kNPortFormatDB = 1;
inline constexpr int kNPortFormatRI = 4;

inline constexpr CFamilyTraits kNPortTraits{.family = kFamilyNPort, .setUpRank = 80,
                                            .acRank = 410, .acPowerRank = 300, .stateFileRank = 190,
                                            .historyRecordVersion = 1};

class CNPortHeader : public CDeviceHeader, public CFrequencyDomainFamily {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    void LimitMaximumStep(const CThread& run, double* step, bool caseStart) const override;
    void RejectPoint(CThread& run) override;
    void StoreOutputPoint(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    void ResetHistories(CThread& run) override;
    void FreeHistories(CThread& run) override;
    // The stamps of the admittance matrix at the run's frequency; the port currents and the power.
    int ACLoad(CThread& run, int flag) override;
    double SetUpTransform(int size, double frequencyStep) override;
    // The history record: per device its port count, then per port the count of the kept points
    // of its voltage and each point's time and value. A device that takes the record has its
    // transform grown (at the same time step) until the carried points lie within the lags its time
    // responses hold up to the run's end.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;

private:
    void ClearHistories(bool release);
};

// Builds the device's time responses for its transform when they are not built for it; 0, or the
// status after the message of a response that is not finite or a singular admittance.
int BuildNPortResponses(CThread& run, CNPortDevice& device);

// Binds the element to the record: the data file from FILE (looked up beside the circuit and in the
// data folders), the port count from its extension; "Wrong number of ports" when the element's pins
// are not two per port. 0 or the status of the message.
int ReadPortCount(CThread& run, CNPortDevice& device, CCirRecord& element);

// The component expander of kind 136 and the family's installer (the expander and the N_PORT form
// of the X line).
int ExpandNPort(CThread& run, CCirRecord& element);
void InstallNPortExpanders();
