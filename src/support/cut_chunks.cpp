/*
 * Cuts small blocks one after another from shared chunks and frees a chunk when its last user lets
 * go. CutFromChunk adds one to the chunk's live count for each block, on top of the 1 that stands
 * for the owner. LetGoOfChunk gives back the owner's count and ReleaseCut a block's, in whichever
 * order, and the call that reaches 0 frees the chunk.
 */
#include "support/cut_chunks.h"

#include "support/allocation.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ONDRIX_POISONS_CUTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDRIX_POISONS_CUTS 1
#endif
#endif
#if defined(ONDRIX_POISONS_CUTS)
#include <sanitizer/asan_interface.h>
#endif

// A chunk: this head, then the blocks one after another.
struct CCutChunk {
    uint32_t live;   // blocks cut from it and not released, and 1 while its owner cuts it
    uint32_t used;   // bytes cut, the head's among them
    uint32_t size;   // bytes of the chunk
};

namespace {

// The head rounded up to the cut alignment, so that the first block is aligned: 12 bytes of fields
// take 16.
constexpr uint32_t kChunkHead = (sizeof(CCutChunk) + kCutAlignment - 1) / kCutAlignment * kCutAlignment;
constexpr uint32_t kFirstChunkBytes = 4096;
constexpr uint32_t kLargestChunkBytes = 65536;
static_assert(kLargestCut <= kFirstChunkBytes - kChunkHead && alignof(std::max_align_t) % kCutAlignment == 0);

void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes)
{
#if defined(ONDRIX_POISONS_CUTS)
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}

void Poison([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes)
{
#if defined(ONDRIX_POISONS_CUTS)
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
}

void Drop(CCutChunk* chunk)
{
    if (--chunk->live == 0)
        MyFree(chunk);
}

} // namespace

void* CutFromChunk(CCutChunk*& current, size_t bytes)
{
    if (CutShouldFail(bytes))
        return nullptr;
    // 0 bytes count as 1, so each block has its own address: 0 gives 8, 13 gives 16.
    const auto cut = static_cast<uint32_t>((std::max<size_t>(bytes, 1) + kCutAlignment - 1) / kCutAlignment * kCutAlignment);
    // Only the owner's hold is left, so cutting again from behind the head overwrites no block in
    // use.
    if (current && current->live == 1)
        current->used = kChunkHead;
    if (!current || current->size - current->used < cut) {
        const uint32_t size = current ? std::min(current->size * 2, kLargestChunkBytes) : kFirstChunkBytes;
        auto* fresh = static_cast<CCutChunk*>(MyMalloc(size));
        if (!fresh)
            return nullptr;
        *fresh = CCutChunk{1, kChunkHead, size};
        // Comes after the allocation succeeded, so a failure leaves current usable; blocks still
        // out keep the old chunk alive.
        LetGoOfChunk(current);
        current = fresh;
    }
    char* block = reinterpret_cast<char*>(current) + current->used;
    Unpoison(block, cut);
    current->used += cut;
    ++current->live;
    return block;
}

void LetGoOfChunk(CCutChunk*& current)
{
    if (current)
        Drop(current);
    current = nullptr;
}

void ReleaseCut(CCutChunk* chunk, void* block, size_t poisonBytes)
{
    // Poisoned first, because Drop may free the chunk the block lies in.
    Poison(block, poisonBytes);
    Drop(chunk);
}
