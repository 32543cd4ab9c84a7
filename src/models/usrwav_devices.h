// The user-file source (component kind 16, family "User Source") and the WAV-file source (kind
// 154, family "WAV File Source"): voltage sources between two pins whose value is a curve read
// from a data file (models/usrwav_files.h), linearly interpolated between its points.
//
// Element lines (a V line whose value begins with USER or WAV):
//     Vname n+ n- USER FILE=<file> [EXPRESSION=<waveform>] [REPEAT=<n>] [ENABLE_EXPR=<expression>]
//     Vname n+ n- WAV  FILE=<file> [CHANNEL=<n>] [SCALE=<s>] [REPEAT=<n>] [ENABLE_EXPR=<expression>]
// FILE is looked for beside the file the line was read from (the circuit file, or the file it
// includes), then in the data folders (.PATH DATA and the program's); a user file without an
// extension gets ".USR". A file that is not found stops the generation with its name. EXPRESSION names the waveform (a .USR waveform's Name, a CSV
// column heading); empty: the file's first. CHANNEL (0 the first) and REPEAT are rounded half away
// from zero; a SCALE of 0 or below is 1. An empty ENABLE_EXPR is always true.
//
// Time: the source plays its curve on a clock of its own that runs while the enable expression is
// true (it is evaluated at every accepted time point and holds until the next one) and stands
// still while it is false, so a disabled source holds its last value. The curve is played REPEAT
// times (0 or less: for ever), each play lasting from the curve's first x to its last; after the
// last play the last value holds. Every data point of a play is a breakpoint.
// DC (operating points, DC sweeps): a time curve gives its value at clock 0; a curve over
// frequency gives 0; a DC sweep of the source gives the swept value.
// AC: a user curve over frequency gives its complex value at the analysis frequency (a time curve:
// the unit excitation 1 + j0); a WAV source gives the real value of its curve at the frequency
// taken as its x. Both are 0 in the stability analysis.
#pragma once
#include "components/comp_kind_rows.h"
#include "models/device_parts.h"
#include "models/swept_dc_value.h"
#include "models/usrwav_files.h"
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <memory>
#include <string>

class CCirRecord;
class CRPNHeader;
class CThread;

struct CWaveUserSource : CDeviceInstance, CBranchUnknowns {
    CWaveUserSource();
    ~CWaveUserSource() override;
    int BranchUnknownCount() const override { return 1; }
    int TerminalNode(char pin) const override { return pin == '+' ? plus : pin == '-' ? minus : -1; }
    CCurrentRecord* TerminalCurrent(const char* name) override
    {
        return name && name[0] == 'I' && name[1] == 0 ? &currentRecord : nullptr;
    }
    std::string DataFileName() const override { return path; }
    std::string DataFileDescription() const override;

    bool IsWav() const { return family == kFamilyWavFileSource; }
    // The curve's value at the source's clock time (with the repeats).
    double ValueAtClock(double clock);
    // The clock at run time t, from the last accepted point.
    double ClockAt(double t) const { return enabled ? clockAtAccept + (t - timeAtAccept) : clockAtAccept; }
    // Back to the start of a run: clock 0, enabled.
    void ClearRunningValues();

    int32_t plus = 0;
    int32_t minus = 0;
    CCirRecord* element = nullptr;   // not owned
    std::string fileText;            // FILE as written
    std::string path;                // the file found
    std::string expressionText;      // EXPRESSION: the waveform's name (user sources)
    int channel = 0;                 // WAV sources
    double scale = 1.0;              // WAV sources
    int repeat = 1;
    std::string enableText;          // "1" when not given
    std::unique_ptr<CRPNHeader> enable;   // compiled unless the text is "1"

    bool loaded = false;
    CSourceCurve curve;
    CWavFormat wavFormat;
    bool unitAc = false;             // a user time curve: AC excitation 1

    // Running values.
    double clockAtAccept = 0.0;
    double timeAtAccept = 0.0;
    bool enabled = true;
    size_t hint = 0;
    bool timeValueActive = false;
    double timeValue = 0.0;

    CSweptDcValue swept;             // a DC sweep's value in place of the curve's at clock 0
    double presentValue = 0.0;       // the value of the last load (the real part in AC)
    double current = 0.0;
    CCurrentRecord currentRecord;
};

inline constexpr CFamilyTraits kUserSourceTraits{.family = kFamilyUserSource, .setUpRank = 360, .branchRank = 40,
                                                 .acRank = 330, .acPowerRank = 260, .stateFileRank = 150,
                                                 .historyRecordVersion = 1, .reportRank = 340};
inline constexpr CFamilyTraits kWavFileSourceTraits{.family = kFamilyWavFileSource, .setUpRank = 370,
                                                    .branchRank = 50,
                                                    .acRank = 340, .acPowerRank = 270, .stateFileRank = 160,
                                                    .historyRecordVersion = 1, .reportRank = 350};

// The header of both families (the devices say which they are by their family).
class CUserSourceHeader : public CDeviceHeader {
public:
    int AddNodePairs(CNodePairs& pairs) override;
    int SetupDevices() override;
    int LoadDevices() override;
    int UpdateSources(CThread& run, int flag) override;
    int EnterBreakpoints(CThread& run, int flag) override;
    // Advances each source's clock to the accepted time and evaluates its enable expression.
    int AcceptPoint(CThread& run) override;
    // The files are read and the running values cleared (transient, DC sweep and AC runs).
    int PrepareRun(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    void ResetHistories(CThread& run) override;
    // The history record: per source its place in its curve (the clock at the run's present time)
    // and whether the clock runs. A continued run plays on from there, and its data points enter
    // as breakpoints from there on.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;
    int ACLoad(CThread& run, int flag) override;
};

class CWavSourceHeader : public CUserSourceHeader {};

// Reads the data files of the run's user-file (WAV-file) sources that are not read yet; 0 or the
// status of the message (naming the file) of the first that cannot be read.
int LoadUserSources(CThread& run);
int LoadWavSources(CThread& run);

// The complex value of a user source at the present AC frequency, and the real value of a WAV
// source there.
CCurveValue UserSourceACValue(CThread& run, CWaveUserSource& source);
double WavSourceACValue(CThread& run, CWaveUserSource& source);

// The expanders of kinds 16 and 154 and the compilers of the enable expressions.
int ExpandUserSource(CThread& run, CCirRecord& element);
int ExpandWavSource(CThread& run, CCirRecord& element);
void InstallUserSourceExpanders();
void InstallWavSourceExpanders();
