// The component library with 10,000 generated definitions (names of the forms of part numbers,
// every kind of a few rows, in 10 groups): reading the library text, writing it, the lookup of a
// definition by name over the loaded list (the sorted index and its first-character table), and
// the searches of the Find Component dialog with and without wildcards. Reports the time of one
// operation (a lookup: one name; a search: one pass over all definitions).
#include "components/comp_kind_table.h"
#include "components/comp_libraries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kDefinitions = 10000;

struct CGeneratedLibrary {
    std::string path;
    std::string text;
    std::vector<std::string> names;
};

// The local static is built by the first caller and then shared, so the benchmarks work on the
// same definitions, and the reference and the names stay valid until the program ends.
const CGeneratedLibrary& Generated()
{
    static const CGeneratedLibrary library = [] {
        CGeneratedLibrary made;
        static const char* const kinds[] = {"Resistor", "Capacitor", "NPN", "NMOS", "Diode", "Opamp", "AND", "Subckt"};
        static const char* const stems[] = {"RC", "CAP", "2N", "IRF", "1N", "OP", "74HC", "LM"};
        CCompLibFile file;
        for (int g = 0; g < 10; ++g)
            file.root.AddChild("Group " + std::to_string(g), g + 1);
        for (int i = 0; i < kDefinitions; ++i) {
            CCompDef& d = file.AppendDefinition();
            // An even i gives an even k and an odd groupId, so each group holds four of the eight
            // kinds, not all of them.
            const int k = i % 8;
            // The number stays within 1000 to 9999: i = 2 gives 15838 % 9000 = 6838 and the name
            // "2N7838_2". The numbers repeat after 9000 definitions, so the suffix with i is what
            // keeps the names unique.
            d.name = std::string(stems[k]) + std::to_string(1000 + i * 7919 % 9000) + "_" + std::to_string(i);
            d.compKind = FindCompKindByName(kinds[k]);
            d.data1 = k == 6 ? 2 : 0;
            d.shapeName = kinds[k];
            d.memo = "generated part " + std::to_string(i);
            // Matches the numbers 1 to 10 given to the groups above: i = 9999 goes to 10, which is
            // "Group 9".
            d.groupId = 1 + i % 10;
            if (k == 7) {
                d.SetPinCount(3);
                for (int p = 0; p < 3; ++p)
                    d.SetPin(p, 'a', "P" + std::to_string(p), "");
            } else {
                d.SetPinCount(d.GetTotalPinCount());
                d.NamePinsByKind();
            }
            made.names.push_back(d.name);
        }
        made.text = ComponentLibraryText(file);
        // The process number keeps two runs at the same time from writing the same file.
        made.path = (std::filesystem::temp_directory_path() / ("ondrix-complib-bench-" + std::to_string(getpid()) + ".cmp")).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a caller can read it.
        std::ofstream(made.path, std::ios::binary) << made.text;
        return made;
    }();
    return library;
}

// Called ahead of the timed loops, so that loading the list does not count as lookup or search
// time.
void LoadGenerated()
{
    SetComponentLibraryPaths({Generated().path});
    EnsureComponentLibraries();
}

void BM_ReadLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        CCompLibFile file;
        CCompLibFault fault;
        benchmark::DoNotOptimize(ReadComponentFile(file, Generated().path, &fault));
        // The index is rebuilt inside the loop, so its cost is part of the reported read time.
        file.RebuildIndex();
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond);

// The library is read once before the loop; the timed part forms the text in memory and writes no
// file.
void BM_WriteLibraryText(benchmark::State& state)
{
    CCompLibFile file;
    CCompLibFault fault;
    ReadComponentFile(file, Generated().path, &fault);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComponentLibraryText(file));
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_WriteLibraryText)->Unit(benchmark::kMillisecond);

void BM_LookupByName(benchmark::State& state)
{
    LoadGenerated();
    const std::vector<std::string>& names = Generated().names;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindCompDef(names[next].c_str()));
        // 7919 shares no factor with 10,000, so the steps 0, 7919, 5838, 3757 and so on reach
        // every name once before one repeats, and neighbours in the list are not looked up in
        // turn.
        next = (next + 7919) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupByName);

// Generated names end in a number, so "_none" matches none of them, though the name starts like
// those of the NPN parts.
void BM_LookupMissingName(benchmark::State& state)
{
    LoadGenerated();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindCompDef("2N9999_none"));   // the index misses, then both walks
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupMissingName);

void BM_WildcardSearch(benchmark::State& state)
{
    LoadGenerated();
    // "2N1030_5370" is one match: the ? takes the 0 and the * takes "0_5370".
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchComponents("2N1?3*", CCompSearchField::Name, true));
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_WildcardSearch)->Unit(benchmark::kMicrosecond);

void BM_ContainsSearchAllFields(benchmark::State& state)
{
    LoadGenerated();
    // The words occur only in the memos, those of i = 99, 990 to 999 and 9900 to 9999: 111
    // definitions.
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchComponents("part 99", CCompSearchField::All, false));
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_ContainsSearchAllFields)->Unit(benchmark::kMicrosecond);

} // namespace
