// Chunks that an owner's many small blocks are cut from, one after another, instead of a heap block
// each: blocks made together (a netlist's element records, its levels' scope texts) are made and
// freed without the allocator's work for each.
//
// An owner cuts from its current chunk, which it holds besides the blocks cut from it; a chunk goes
// with the last of its blocks and the owner's hold, whoever holds the blocks by then. A chunk whose
// blocks have all gone while its owner still cuts it is cut again from its start. Chunks double from
// 4 KiB to 64 KiB, so that an owner of few blocks takes little.
#pragma once
#include <cstddef>

struct CCutChunk;

// The largest block cut from a chunk; a larger one takes a heap block of its own.
constexpr size_t kLargestCut = 1024;
// The offset of every block cut from a chunk is a multiple of this, below 64 KiB.
constexpr size_t kCutAlignment = 8;

// Cuts bytes (1 to kLargestCut, rounded up to kCutAlignment) from current, which becomes a fresh
// chunk when it has no room; null when memory runs out (current unchanged). The block's chunk is
// current after the cut. A block to the allocation-failure injector (support/allocation.h).
void* CutFromChunk(CCutChunk*& current, size_t bytes);
// The owner stops cutting current (null afterwards).
void LetGoOfChunk(CCutChunk*& current);
// A block cut from chunk has gone; its first poisonBytes are unreadable until cut again (a block
// freed twice, or read after it went, stops a sanitized run).
void ReleaseCut(CCutChunk* chunk, void* block, size_t poisonBytes);
