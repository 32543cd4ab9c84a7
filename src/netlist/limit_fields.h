// The analysis limits as typed data. Each analysis kind (transient .. stability) has a table of its
// range fields in the order of its Analysis Limits window; a field's id is its place in that table.
// A row gives the field's circuit-file key, its default text, the kind of value it holds, the label
// the window shows and its help text. CLimitsRecord holds the texts of one analysis document's
// fields by id: the circuit file, the analysis statements of a SPICE text and the run read and write
// them there.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

constexpr int kLimitKindCount = 6;    // transient .. stability
constexpr int kLimitFieldMax = 14;    // the most fields a kind has (intermodulation distortion)

// What a field's text holds.
enum class CLimitValue {
    Number,        // one value
    Range,         // values separated by commas: high[,low[,step]], or a list
    Count,         // a number of points, runs, cycles or harmonics
    Temperature,   // the temperatures of the runs: To[,From[,Step]] or a list
    Part,          // the name of a part of the circuit (renamed with the part)
    Nodes,         // node[,reference] (renamed with the part that names them)
    OptionalPart,  // "None" or the name of a part (a rename leaves it)
    Choice,        // one word of a fixed set
};

struct CLimitField {
    int id;
    const char* key;           // in the circuit file's limits section
    const char* defaultText;
    CLimitValue value;
    const char* name;          // the label of the Analysis Limits window
    const char* help;
};

// The fields of the kind; empty for a kind outside 0..5.
std::span<const CLimitField> LimitFieldsOf(int kind);
// The field of the kind with the id; null when the kind has none.
const CLimitField* FindLimitField(int kind, int id);
// The id of the kind's field whose key is key (compared without case); -1 when none.
int FindLimitFieldByKey(int kind, std::string_view key);
// The kind's field of the value kind that comes first; -1 when the kind has none.
int FirstLimitFieldOf(int kind, CLimitValue value);

// The texts of an analysis document's range fields, by field id.
class CLimitsRecord {
public:
    // The field's text; "" for an id outside 0..kLimitFieldMax-1.
    const std::string& Text(int id) const;
    // The field's text to change; the id must be one of 0..kLimitFieldMax-1.
    std::string& Field(int id);
    void SetText(int id, std::string text) { Field(id) = std::move(text); }
    // Every text empty.
    void Clear();
    // The texts in id order.
    auto begin() const { return texts_.begin(); }
    auto end() const { return texts_.end(); }

private:
    std::array<std::string, kLimitFieldMax> texts_;
};
