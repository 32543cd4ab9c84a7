// Time-domain forms of the independent SPICE sources: PULSE, SIN, EXP, SFFM and PWL (with REPEAT).
//
//   PULSE(V1 V2 TD TR TF PW PER)  V1 before TD; then per period: rise over TR, V2 for PW, fall
//                                 over TF, V1 for the rest of PER
//   SIN(VO VA FREQ TD THETA PHASE) VO + VA·sin(2π·PHASE/360) before TD; then
//                                 VO + VA·e^(−(t−TD)·THETA)·sin(2π·(FREQ·(t−TD) + PHASE/360))
//   EXP(V1 V2 TD1 TAU1 TD2 TAU2)  V1 before TD1; rises towards V2 with TAU1 from TD1; from TD2 the
//                                 rise is taken back towards V1 with TAU2
//   SFFM(VO VA FC MDI FS)         VO + VA·sin(2π·FC·t + MDI·sin(2π·FS·t))
//   PWL pairs ...                 linear between the points, the first value before the first
//                                 point, the last value after the last
//
// Omitted (or zero) timing parameters take the run's time grid: TR, TF, TAU1, TAU2 the print step
// TSTEP; PW and PER the end time TSTOP; FREQ, FC and FS 1/TSTOP; TD2 = TD1 + TSTEP.
//
// PWL REPEAT FOR n / REPEAT FOREVER ... ENDREPEAT (nestable): the body's times count from the
// last point before the block (0 when there is none); every pass starts where the previous one
// ended, so a pass lasts as long as the body's last time. The repeats push the points after
// ENDREPEAT later by the length of all their passes (the passes are inserted in place).
// TIME_SCALE_FACTOR multiplies the times, VALUE_SCALE_FACTOR the values.
//
// FILE name (quoted or a plain token): a regular file, found beside the circuit file (a relative
// name is looked up in the circuit document's folder, then in the folder of the file the element
// was read from), whose text holds further time-value pairs; its points stand where FILE is written.
//
// TRIGGER expr (a brace group or one token): the waveform's times count from the last accepted
// point at which the expression turned non-zero (it is evaluated at every accepted point, false
// before the first); until it first does, the source holds its value at time 0. Each new turn to
// non-zero starts the waveform again; its corners from then on are breakpoints (unless NOBRKPNTS).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class CCirRecord;
class CThread;
struct CSourceValue;

// Entries of a PWL text in the order written.
enum : int {
    kPwlRepeat = 1,      // count: n, or −1 for FOREVER
    kPwlEndRepeat = 2,
    kPwlPoint = 3,
};

// A token of a source's value text and where it starts. Blanks, commas, '=' and parentheses
// separate tokens; a brace group is one token.
struct CSourceToken {
    std::string text;
    size_t offset;
};
std::vector<CSourceToken> SourceTextTokens(const std::string& text);

struct CPwlEntry {
    int kind = kPwlPoint;
    double time = 0.0;   // a point's time as written (before the time scale)
    double value = 0.0;  // a point's value as written (before the value scale)
    int count = 0;       // a REPEAT's count
};

struct CPwlPoint {
    double time;
    double value;
};

// A PWL waveform: the entries as read, and the points they give up to a time horizon.
struct CPwlWave {
    std::vector<CPwlEntry> entries;
    double timeScale = 1.0;
    double valueScale = 1.0;
    bool noBreakpoints = false;          // NOBRKPNTS: the corners enter no breakpoints
    std::vector<CPwlPoint> points;       // ascending times (equal times: a jump)
    std::string triggerText;             // TRIGGER's expression without its braces; empty: none
    double expandedTo = -1.0;            // the horizon of points; < 0 before the first expansion
};

// The run's time grid as the omitted parameters read it.
struct CSourceTimeDefaults {
    double tstep = 0.0;   // the print step
    double tstop = 0.0;   // the end time
};

// Points beyond this make ExpandPwl fail with 15002: a REPEAT whose passes cannot be held.
constexpr size_t kPwlPointLimit = 10000000;

// Reads the text after the PWL keyword. section and level look up its symbols; the element (may be
// null) is named in the messages. 0, or 15055 after the message: 10621 "%EMissing vn value in
// PWL.", 10624 "%EMissing FOR value in PWL.", 10625 "%EExpecting FOR or FOREVER in PWL.", 10626
// "%EENDREPEAT before REPEAT in PWL", 10627 "%EMissing ENDREPEAT in PWL.", 10629 "%WMissing Value
// after TIME_SCALE_FACTOR.", 10630 "%EMissing Value after VALUE_SCALE_FACTOR.", 10632 "%EEmpty
// REPEAT ENDREPEAT block in PWL.", 10633 "%ETIME_SCALE_FACTOR can not be zero.", 10635 "%EIllegal
// value '%.1000s'.", 11901 "%EExpecting '%s' to follow '%s'." (TRIGGER without its expression),
// 11903 "%EExtra text '%.200s' found.", and for the times of the points: 10946 "%ETime values must be
// >= 0.", 10944 "%ETime values must be in increasing order." (within a block; equal times pass),
// 10622 "%ENeed at least two values for '%s'." (no point at all). FILE: 15038 "%EMust specify filename." without a name,
// 15022 "%EFile not found '%s'.", 15010 "%EInvalid File name. '%s'" for what is not a regular
// file, the C library's text with the path when it cannot be read; a bad pair inside the file
// (10635, 10621) names the file and its line.
int ParsePwlText(CThread& run, CCirRecord* element, const std::string& text, int section, int level,
                 CPwlWave& wave);

// Makes the points of the wave up to horizon (the passes of a FOREVER repeat stop at the first
// that starts beyond it). 0, or 15002 beyond kPwlPointLimit points.
int ExpandPwl(CPwlWave& wave, double horizon);

// The value of PULSE, SIN, EXP, SFFM or PWL (its points already expanded) at time t, before the
// source factor; any other function gives the DC value.
double SourceWaveValue(const CSourceValue& value, double t, const CSourceTimeDefaults& defaults);

// The PULSE timing with its defaults: [0] V1, [1] V2 and the corners of the first period from time
// 0 in [2] TD, [3] TD + TR, [4] TD + TR + PW, [5] TD + TR + PW + TF, then [6] PER.
void PulseTiming(const CSourceValue& value, const CSourceTimeDefaults& defaults, double timing[7]);

// The times where an EXP or SIN form changes course (EXP: TD1 and TD2 in ascending order; SIN: TD),
// which the time loop takes as breakpoints so that the corners are computed, not stepped over; the
// count (0 for the other forms).
int SourceWaveCorners(const CSourceValue& value, const CSourceTimeDefaults& defaults, double corners[2]);

// The largest step that resolves the source's waveform: a tenth of the period of SIN, and of SFFM
// at its highest instantaneous frequency FC + MDI·FS; 0 when the source sets no limit.
double SourceStepLimit(const CSourceValue& value, const CSourceTimeDefaults& defaults);
