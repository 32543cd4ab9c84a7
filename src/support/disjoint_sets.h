// Disjoint sets over the numbers 0 .. Size() - 1 (union-find with path halving): nets of joined
// points, nodes joined by the elements between them.
#pragma once
#include <cstddef>
#include <numeric>
#include <vector>

class CDisjointSets {
public:
    explicit CDisjointSets(size_t size = 0) : parent_(size) { std::iota(parent_.begin(), parent_.end(), 0); }

    // A new set of its own; its number.
    int Add()
    {
        parent_.push_back(static_cast<int>(parent_.size()));
        return parent_.back();
    }
    size_t Size() const { return parent_.size(); }

    // The root of the set that holds `item`.
    int Find(int item)
    {
        while (parent_[static_cast<size_t>(item)] != item) {
            int& up = parent_[static_cast<size_t>(item)];
            up = parent_[static_cast<size_t>(up)];
            item = up;
        }
        return item;
    }
    // Joins the two sets, the root of b's set becoming the root of both; false when they were one.
    bool Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return false;
        parent_[static_cast<size_t>(a)] = b;
        return true;
    }

private:
    std::vector<int> parent_;
};
