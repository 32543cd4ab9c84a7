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
#pragma once
#include "models/device_parts.h"
#include "models/nport_matrices.h"
#include "netlist/device_header.h"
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
};

inline constexpr int kNPortFormatMA = 0;
inline constexpr int kNPortFormatDB = 1;
inline constexpr int kNPortFormatRI = 4;

inline constexpr CFamilyTraits kNPortTraits{.family = kFamilyNPort, .setUpRank = 80};

class CNPortHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    // The stamps of the admittance matrix at the run's frequency; the port currents and the power.
    int ACLoad(CThread& run, int flag) override;
};

// Binds the element to the record: the data file from FILE (looked up beside the circuit and in the
// data folders), the port count from its extension; "Wrong number of ports" when the element's pins
// are not two per port. 0 or the status of the message.
int ReadPortCount(CThread& run, CNPortDevice& device, CCirRecord& element);

// The component expander of kind 136 and the family's installer (the expander and the N_PORT form
// of the X line).
int ExpandNPort(CThread& run, CCirRecord& element);
void InstallNPortExpanders();
