// One family's history record of the state-variables file (engine/state_variables_file.h): the
// doubles its devices keep of their past beside the solution and the state arrays, of a length the
// devices' histories decide (integers and flags are stored as doubles too). The family writes its
// devices' records in list order, each device's own count of entries first where its length varies,
// and reads them back in the same order.
//
// Times in a record count from the run's present time (the writer subtracts the writing run's
// time, the reader adds the reading run's start), so that a run reading the file goes on from the
// state the writing run ended in at its own time.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

// A record that does not fit the run's devices: the file is another circuit's, or an obsolete one
// (the status of the message "Obsolete state variables file.").
constexpr int kHistoryRecordMismatch = 13659;

class CHistoryRecordWriter {
public:
    explicit CHistoryRecordWriter(double time) : time_(time) {}
    void Put(double value) { values_.push_back(value); }
    void PutFlag(bool value) { values_.push_back(value ? 1.0 : 0.0); }
    // A time of the writing run, stored relative to its present time.
    void PutTime(double t) { values_.push_back(t - time_); }
    const std::vector<double>& Values() const { return values_; }

private:
    double time_;
    std::vector<double> values_;
};

// Reads a record back. Every read past the record's end, or of a value that is not finite, marks
// the record as broken (a value of 0 is given then); the family checks Broken() before it takes
// anything into its devices, so that a broken record changes nothing.
class CHistoryRecordReader {
public:
    CHistoryRecordReader(const double* values, size_t count, double time)
        : values_(values), count_(count), time_(time)
    {
    }
    double Take()
    {
        if (at_ >= count_ || !std::isfinite(values_[at_])) {
            broken_ = true;
            at_ = count_;
            return 0.0;
        }
        return values_[at_++];
    }
    bool TakeFlag()
    {
        const double value = Take();
        if (value != 0.0 && value != 1.0)
            broken_ = true;
        return value == 1.0;
    }
    // A count of entries that follow, each of entrySize doubles: a whole number that the rest of the
    // record can hold.
    size_t TakeCount(size_t entrySize)
    {
        const double value = Take();
        const size_t left = count_ - at_;
        if (!(value >= 0.0) || value != std::floor(value) || value * static_cast<double>(entrySize) > static_cast<double>(left)) {
            broken_ = true;
            return 0;
        }
        return static_cast<size_t>(value);
    }
    // A time stored relative to the writing run's end, as a time of the reading run.
    double TakeTime() { return Take() + time_; }
    // The reading run's present time, which the record's relative times count from.
    double Time() const { return time_; }
    void MarkBroken() { broken_ = true; }
    bool Broken() const { return broken_; }
    // Every entry was read, and none was broken.
    bool Complete() const { return !broken_ && at_ == count_; }

private:
    const double* values_;
    size_t count_;
    size_t at_ = 0;
    double time_;
    bool broken_ = false;
};
