// One declaration per model parameter of a device family: the row binds the parameter's index (its
// enum value), its record (name, defaults, reference values, check class, flags, help; see
// model_params.h) and the field of the family's parameter struct it fills. Everything else is
// derived from the rows:
//   the record table of the model type       RecordsOf(rows)
//   the defaults of the parameter struct     FillDefaults(params, rows)
//   the struct read from a model's values    ParamsFrom(rows, model)
// and RowsAreSound(rows, count) checks at compile time that row k carries index k, that the rows
// cover the enum up to its count and that no field is bound twice; the alternative names of the
// type come from the rows as well (AliasesOf).
//
// A family declares:
//   enum FooParam : int { kFooLevel = 0, kFooIs, ..., kFooParamCount };           (equations header)
//   struct CFooParams { double is, ...; CFooParams(); };                            (equations header)
//   constexpr CParamRow<CFooParams> kFooRows[] = {
//       {kFooLevel, RealParam("LEVEL", ...)},                 // no field: read where it is used
//       {kFooIs, RealParam("IS", 1e-14, ...), &CFooParams::is, "I0"}, ...};       (model_table_foo.cpp)
//   static_assert(RowsAreSound(kFooRows, kFooParamCount));
//   constinit std::array<ModelParamRecord, kFooParamCount> FooRecords = RecordsOf(kFooRows);
//   CFooParams::CFooParams() { FillDefaults(*this, kFooRows); }
//   CFooParams FooParamsOf(const CModelValues& model) { return ParamsFrom(kFooRows, model); }
// A family whose code reads the values by index declares rows of CIndexedParams and derives only the
// records and aliases; TEMP_REF_ROWS(kFooTMeasured, flags) stands for the four temperature references.
#pragma once
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/row_tables.h"

#include <array>
#include <cstddef>

// The parameter struct of a family that reads every value by its index: its rows bind no field, and
// the records and aliases are all that is derived from them.
struct CIndexedParams {};

template <class Params>
struct CParamRow {
    int index;                         // the family's enum value of the parameter
    ModelParamRecord record;
    double Params::*field = nullptr;   // null: the family reads the value where it uses it (LEVEL, T_*)
    const char* alias = nullptr;       // the name another dialect gives the parameter, if any
    double unset = 0.0;                // the field of a parameter whose record says "not given" by default
};

// The rows of the four temperature references (TempRef 0 to 3) at indices first to first + 3.
#define TEMP_REF_ROWS(first, flags)                                                              \
    {first, TempRef(0, flags)}, {first + 1, TempRef(1, flags)}, {first + 2, TempRef(2, flags)}, \
        {first + 3, TempRef(3, flags)}

template <class Params, size_t N>
constexpr std::array<ModelParamRecord, N> RecordsOf(const CParamRow<Params> (&rows)[N])
{
    std::array<ModelParamRecord, N> records{};
    for (size_t i = 0; i < N; ++i)
        records[i] = rows[i].record;
    return records;
}

// The alternative names of the rows, in index order (ModelParamAliases hands them out).
template <class Params, size_t N>
constexpr size_t AliasCount(const CParamRow<Params> (&rows)[N])
{
    return CountRows(rows, [](const CParamRow<Params>& row) { return row.alias != nullptr; });
}
template <size_t Count, class Params, size_t N>
constexpr std::array<ModelParamAlias, Count> AliasesOf(const CParamRow<Params> (&rows)[N])
{
    return CollectRows<ModelParamAlias, Count>(
        rows, [](const CParamRow<Params>& row) { return row.alias != nullptr; },
        [](const CParamRow<Params>& row) { return ModelParamAlias{row.alias, row.index}; });
}

// The number of rows that fill a field of the struct.
template <class Params, size_t N>
constexpr size_t BoundRowCount(const CParamRow<Params> (&rows)[N])
{
    return CountRows(rows, [](const CParamRow<Params>& row) { return row.field != nullptr; });
}

template <class Params, size_t N>
constexpr bool RowsAreSound(const CParamRow<Params> (&rows)[N], int count)
{
    if (static_cast<int>(N) != count)
        return false;
    for (size_t i = 0; i < N; ++i) {
        if (rows[i].index != static_cast<int>(i))
            return false;
        if (rows[i].field)
            for (size_t j = 0; j < i; ++j)
                if (rows[i].field == rows[j].field)
                    return false;
    }
    return true;
}

// The N-type default of every bound row (the families with a row of this kind have one default
// for both polarities), or the row's unset value where the record's default is NOT_GIVEN.
template <class Params, size_t N>
void FillDefaults(Params& params, const CParamRow<Params> (&rows)[N])
{
    for (const CParamRow<Params>& row : rows)
        if (row.field)
            params.*row.field = row.record.defaultN == NOT_GIVEN ? row.unset : row.record.defaultN;
}

// Whether the model gives the parameter: it has the slot and the slot does not hold NOT_GIVEN.
inline bool ParamGiven(const CModelValues& model, int index)
{
    return static_cast<size_t>(index) < model.values.size() &&
           model.values[static_cast<size_t>(index)] != NOT_GIVEN;
}

// The bound fields from the model's value slots; a parameter the model does not give keeps the field.
template <class Params, size_t N>
void ReadParams(Params& params, const CParamRow<Params> (&rows)[N], const CModelValues& model)
{
    for (const CParamRow<Params>& row : rows)
        if (row.field && ParamGiven(model, row.index))
            params.*row.field = model.values[static_cast<size_t>(row.index)];
}

// The struct read from a model: the defaults, then every parameter the model gives.
template <class Params, size_t N>
Params ParamsFrom(const CParamRow<Params> (&rows)[N], const CModelValues& model)
{
    Params params;
    ReadParams(params, rows, model);
    return params;
}
