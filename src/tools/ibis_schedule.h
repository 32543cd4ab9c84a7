// [Driver Schedule] of a model: the other models that switch on and off with their delays after
// the input of the scheduling model changes (multi-stage buffers). Each row is checked as it is
// read, the schedule when its keyword ends, and the models it names after the file was read.
#pragma once

#include <string>

struct MODEL;

// Rise_on_dly, Rise_off_dly, Fall_on_dly, Fall_off_dly; each state 0 not given, 1 a number, 2 NA.
struct DLY {
    double values[4] = {};
    int states[4] = {};
};
enum IbisDelay : int { kRiseOnDly, kRiseOffDly, kFallOnDly, kFallOffDly };

struct DRVSHROW {
    DRVSHROW* next = nullptr;
    std::string model;  // up to 20 characters
    DLY* delays = nullptr;
};

// The schedule of one model: its rows, newest first.
struct DRVSH {
    DRVSHROW* rows = nullptr;

    DRVSH() = default;
    DRVSH(const DRVSH&) = delete;
    DRVSH& operator=(const DRVSH&) = delete;
    ~DRVSH();
};

// Starts an empty schedule in the slot (an earlier one is reported and freed); 1, or 0.
int DRVSH_Begin(const char* rest, DRVSH*& slot);
// One row, put at the head of the schedule.
void DRVSH_AddRow(const std::string& line, DRVSH& schedule, const std::string& model);
// The end of the keyword: a schedule needs two rows or more.
void DRVSH_Finish(const DRVSH& schedule, const std::string& model);
// After reading: every scheduled model exists, drives, and has no schedule of its own.
void DRVSH_CheckAll(MODEL* models);
void DRVSH_Free(DRVSH* schedule);
// The delays after a row's model name: 1 when they are acceptable, else 0.
int DLY_Parse(const char* text, const std::string& model, DLY** made);
