// Compile-time work on the constant tables of a device family: how many rows a test picks, and the
// picked rows turned into another table (the alternative names of the parameters, the listed
// outputs). The counts size the derived arrays, so both run in constant evaluation.
#pragma once
#include <array>
#include <cstddef>

template <class Row, size_t N, class Pick>
constexpr size_t CountRows(const Row (&rows)[N], Pick pick)
{
    size_t count = 0;
    for (const Row& row : rows)
        count += pick(row) ? 1 : 0;
    return count;
}

// make(row) for every row pick(row) accepts, in table order; Count is CountRows(rows, pick).
template <class Out, size_t Count, class Row, size_t N, class Pick, class Make>
constexpr std::array<Out, Count> CollectRows(const Row (&rows)[N], Pick pick, Make make)
{
    std::array<Out, Count> out{};
    size_t k = 0;
    for (const Row& row : rows)
        if (pick(row))
            out[k++] = make(row);
    return out;
}
