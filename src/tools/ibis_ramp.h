// The switching speed of a buffer model: its [Ramp] (the rising and falling dV/dt of each corner
// and the load they were measured into) and its [Rising Waveform] and [Falling Waveform] tables
// (time rows measured into a test fixture). The model reader makes the records at their keywords
// and hands each data line here; the end checks run when the next keyword closes the block.
#pragma once

#include "tools/ibis_values.h"

#include <optional>
#include <string>

// One dV/dt sub-parameter: each corner's voltage step, its time and its value state (0 not given
// or bad, 1 both numbers read, 2 NA), in the order typical, minimum, maximum.
struct RAMPRATE {
    double dV[3] = {};
    double dT[3] = {};
    int state[3] = {};
};

struct RAMP {
    RAMPRATE* rising = nullptr;
    RAMPRATE* falling = nullptr;
    double rLoad = 0.0;
    bool rLoadGiven = false;

    RAMP() = default;
    RAMP(const RAMP&) = delete;
    RAMP& operator=(const RAMP&) = delete;
    ~RAMP();
};

struct WVFRM {
    WVFRM* next = nullptr;
    // R_fixture, V_fixture, V_fixture_min, V_fixture_max, C_fixture, L_fixture, R_dut, L_dut, C_dut.
    struct Fixture {
        bool given = false;
        std::optional<double> value;
    } fixtures[9];
    RNGP* rows = nullptr;  // first column "Time"

    WVFRM() = default;
    WVFRM(const WVFRM&) = delete;
    WVFRM& operator=(const WVFRM&) = delete;
    ~WVFRM();
};
enum IbisFixture : int { kRFixture, kVFixture, kVFixtureMin, kVFixtureMax, kCFixture, kLFixture, kRDut, kLDut, kCDut };

// [Ramp]: a new empty ramp in the slot (an earlier one is reported and freed).
void RAMP_New(const std::string& keywordLine, RAMP*& slot);
// One data line of the ramp.
void RAMP_ParseLine(const std::string& line, RAMP& ramp, const char* modelName);
// The end of the [Ramp] block.
void RAMP_Check(const RAMP& ramp);

// [Rising Waveform] or [Falling Waveform]: a new table at the end of the list, made current.
void WVFRM_New(const std::string& keywordLine, WVFRM*& list, const char* tableName);
// One data line of the current table: a fixture sub-parameter or a time row.
void WVFRM_ParseLine(const std::string& line, const char* tableName);
// The end of the current table ("Rising" or "Falling", or "GND Pulse Table" or "POWER Pulse Table"
// for the pulse tables of a submodel); no table is current after it.
void WVFRM_Check(const char* name, bool waveform = true);
void WVFRM_FreeList(WVFRM* head);
// Forgets the current table: the start of a file.
void WVFRM_StartFile();
