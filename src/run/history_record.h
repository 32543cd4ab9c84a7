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

// A record as it is written (constructed with the writing run's present time) or read back
// (constructed with the record's doubles and the reading run's present time). Every read past the
// record's end, or of a value that is not finite, marks the record as broken (a value of 0 is
// given then); a family checks Broken() before it takes anything into its devices, so that a
// broken record changes nothing.
//
// The family header's TakeHistoryRecords (run/device_header.h) without commit only checks the
// record: 0 when it fits the run's devices, else kHistoryRecordMismatch; with commit the devices
// take it and enter what the run needs of it (breakpoints): 0 or the status of that.
class CHistoryRecord {
public:
    explicit CHistoryRecord(double time) : time_(time) {}
    CHistoryRecord(const double* values, size_t count, double time) : values_(values, values + count), time_(time) {}

    void Put(double value) { values_.push_back(value); }
    void PutFlag(bool value) { values_.push_back(value ? 1.0 : 0.0); }
    // A time of the writing run, stored relative to its present time.
    void PutTime(double t) { values_.push_back(t - time_); }
    const std::vector<double>& Values() const { return values_; }

    double Take()
    {
        if (at_ >= values_.size() || !std::isfinite(values_[at_])) {
            broken_ = true;
            at_ = values_.size();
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
        const double left = static_cast<double>(values_.size() - at_);
        if (!(value >= 0.0) || value != std::floor(value) || value * static_cast<double>(entrySize) > left) {
            broken_ = true;
            return 0;
        }
        return static_cast<size_t>(value);
    }
    // A time stored relative to the writing run's end, as a time of the reading run.
    double TakeTime() { return Take() + time_; }
    // The present time of the run (writing or reading) the record's times count from.
    double Time() const { return time_; }
    void MarkBroken() { broken_ = true; }
    bool Broken() const { return broken_; }
    // Every entry was read, and none was broken.
    bool Complete() const { return !broken_ && at_ == values_.size(); }

private:
    std::vector<double> values_;
    size_t at_ = 0;
    double time_;
    bool broken_ = false;
};
