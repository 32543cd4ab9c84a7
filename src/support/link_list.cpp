#include "support/link_list.h"

#include "support/allocation.h"
#include "support/cut_chunks.h"

#include <algorithm>
#include <new>

// A list that cuts its record nodes (chunkedNodes) takes them from chunks of its own
// (support/cut_chunks.h) instead of a heap block each: a large netlist's records are made and freed
// without the allocator's work for each. Such a node's value word names its chunk; a node of a
// block of its own has the value word 0. A chunked list holds record nodes only (none of AddNew or
// NewNode) and shares them only with lists that cut theirs too.
namespace {

void FreeNode(bool chunked, CLinkNode* node)
{
    auto* chunk = chunked ? reinterpret_cast<CCutChunk*>(node->value) : nullptr;
    node->value = -1;
    if (chunk)
        ReleaseCut(chunk, node, sizeof(CLinkNode));
    else
        MyFree(node);
}

} // namespace

void CLinkList::Init()
{
    head = nullptr;
    tail = nullptr;
    nodeSize = 0;
    count = 0;
    insertMode = 2;
    destructor = nullptr;
    LetGoOfChunk(chunk_);
    chunkedNodes = false;
}

void CLinkList::LinkFront(CLinkNode* node)
{
    node->next = head;
    node->prev = nullptr;
    if (head)
        head->prev = node;
    else
        tail = node;
    head = node;
    ++count;
}

void CLinkList::LinkBack(CLinkNode* node)
{
    node->prev = tail;
    node->next = nullptr;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    ++count;
}

void CLinkList::ListAddItem(CLinkNode* node)
{
    if (!node)
        return;
    if (insertMode == 1)
        LinkFront(node);
    else
        LinkBack(node);
}

void CLinkList::AddTail(CLinkNode* node)
{
    if (node)
        LinkBack(node);
}

CLinkNode* CLinkList::NewNode(intptr_t value)
{
    // A node always has room for its links, whatever size the owner set.
    const size_t size = nodeSize > static_cast<int32_t>(sizeof(CLinkNode)) ? static_cast<size_t>(nodeSize)
                                                                            : sizeof(CLinkNode);
    auto* node = static_cast<CLinkNode*>(MyCalloc(size));
    if (node)
        node->value = value;
    return node;
}

CLinkNode* CLinkList::NewRecordNode(size_t bytes)
{
    bytes = std::max(bytes, sizeof(CLinkNode));
    const bool cut = chunkedNodes && bytes <= kLargestCut;
    void* block = cut ? CutFromChunk(chunk_, bytes) : MyMalloc(bytes);
    if (!block)
        return nullptr;
    return ::new (block) CLinkNode{nullptr, nullptr, cut ? reinterpret_cast<intptr_t>(chunk_) : 0};
}

void CLinkList::DiscardNode(CLinkNode* node)
{
    if (node)
        FreeNode(chunkedNodes, node);
}

CLinkNode* CLinkList::AddNew(intptr_t value)
{
    CLinkNode* node = NewNode(value);
    ListAddItem(node);
    return node;
}

void CLinkList::InsertAfter(CLinkNode* position, CLinkNode* node)
{
    if (!node)
        return;
    if (!position) {
        LinkBack(node);
        return;
    }
    node->prev = position;
    node->next = position->next;
    if (position->next)
        position->next->prev = node;
    else
        tail = node;
    position->next = node;
    ++count;
}

void CLinkList::InsertBefore(CLinkNode* position, CLinkNode* node)
{
    if (!node)
        return;
    if (!position) {
        LinkFront(node);
        return;
    }
    node->next = position;
    node->prev = position->prev;
    if (position->prev)
        position->prev->next = node;
    else
        head = node;
    position->prev = node;
    ++count;
}

CLinkNode* CLinkList::Unlink(CLinkNode* node)
{
    if (!node)
        return nullptr;
    CLinkNode* next = node->next;
    if (node->prev)
        node->prev->next = next;
    else
        head = next;
    if (next)
        next->prev = node->prev;
    else
        tail = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    --count;
    return next;
}

void CLinkList::Destroy(CLinkNode* node)
{
    if (destructor)
        destructor(node);
    FreeNode(chunkedNodes, node);
}

CLinkNode* CLinkList::Delete(CLinkNode* node)
{
    if (!node)
        return nullptr;
    CLinkNode* next = node->next;
    // Unlink keeps the count until the block is gone, as the callback may read it.
    if (node->prev)
        node->prev->next = next;
    else
        head = next;
    if (next)
        next->prev = node->prev;
    else
        tail = node->prev;
    Destroy(node);
    --count;
    return next;
}

void CLinkList::DeleteFrom(CLinkNode* node)
{
    if (!node)
        return;
    tail = node->prev;
    if (tail)
        tail->next = nullptr;
    else
        head = nullptr;
    while (node) {
        CLinkNode* next = node->next;
        Destroy(node);
        --count;
        node = next;
    }
}

void CLinkList::RemoveAll()
{
    // Each node is read and freed once: the list's head follows the walk, but the node after the one
    // freed is not relinked on the way (a list of a large netlist's records is freed in one pass).
    CLinkNode* node = head;
    while (node) {
        CLinkNode* next = node->next;
        head = next;
        Destroy(node);
        --count;
        node = next;
    }
    tail = nullptr;
    count = 0;
    LetGoOfChunk(chunk_);
}
