// Room that an owner made in bulk lends the compact lists it holds (support/compact_vector.h): the
// list keeps its first items there and never frees it; it outgrows it, or is moved from, into a heap
// block of its own. The owner frees the room after the list's end (a record's room goes with its
// list node, support/list_records.h).
#pragma once
#include "support/compact_vector.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <class T>
struct CLentRoom {
    using CList = CCompactVector<T>;
    using CBlock = typename CList::Block;
    // The alignment and the bytes of room for count items.
    static constexpr size_t kAlignment = alignof(CBlock);
    static constexpr size_t Bytes(size_t count) { return sizeof(CBlock) + count * sizeof(T); }

    // An empty list takes room for count items in Bytes(count) bytes at kAlignment; a list with items
    // keeps its own block, and no room or no count lends nothing.
    static void Lend(CList& list, void* room, size_t count)
    {
        if (!list.block_ && room && count > 0)
            list.block_ = ::new (room) CBlock{0, static_cast<uint32_t>(count), 1};
    }
    // Whether the list's items stand in lent room.
    static bool Holds(const CList& list) { return list.block_ && list.block_->lent; }
};
