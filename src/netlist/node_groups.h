// The working lists of the renumbering of the nodes within their classes (CThread::RemapNodeClasses,
// netlist/node_classes.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CThread;

// For every node number, the node-table entries that carry it: the lists of all numbers one after
// another in one array (a hierarchy has a number for every node of its devices, each a list of a few).
class CNodeGroups {
public:
    // The highest node number of the run's node table plus one.
    static int CountNumbers(const CThread& run);
    // 1 on success, 0 when memory runs out.
    int Build(const CThread& run);
    // The count of node numbers (CountNumbers when built).
    size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The entries that carry a number, in table order.
    struct CList {
        const int32_t* first;
        const int32_t* last;
        const int32_t* begin() const { return first; }
        const int32_t* end() const { return last; }
        size_t size() const { return static_cast<size_t>(last - first); }
    };
    CList Of(size_t number) const   // number below Count()
    {
        return {entries_.data() + starts_[number], entries_.data() + starts_[number + 1]};
    }

private:
    std::vector<int32_t> starts_;    // by number: where its list begins in entries_; one more at the end
    std::vector<int32_t> entries_;   // the entries of every number with one, grouped by number
};
