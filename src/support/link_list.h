// Intrusive doubly linked lists.
//
// A node is a zeroed block of the list's node size from the checked allocator. It begins with a
// CLinkNode (next link, previous link, value word); the owner's fields follow. A node belongs to at
// most one list, and the list owns its nodes: deleting a node calls the list's destructor callback,
// sets the value word to -1 and frees the block, or gives it back to its chunk (support/cut_chunks.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct CLinkNode {
    CLinkNode* next;
    CLinkNode* prev;
    intptr_t value;
};

class CLinkList {
public:
    CLinkNode* head = nullptr;
    CLinkNode* tail = nullptr;
    int32_t nodeSize = 0;           // byte size of the nodes made by AddNew and NewNode
    int32_t count = 0;
    int32_t insertMode = 2;         // 1: ListAddItem links at the front; other values: at the back
    bool chunkedNodes = false;      // record nodes are cut from chunks (link_list.cpp); set before the first
    void (*destructor)(CLinkNode* node) = nullptr;  // called before a node is freed

    CLinkList() = default;
    CLinkList(const CLinkList&) = delete;
    CLinkList& operator=(const CLinkList&) = delete;
    ~CLinkList() { RemoveAll(); }

    // Empty list, node size 0, insertion at the back, no callback. Does not free linked nodes.
    void Init();
    // Links node at the front (mode 1) or the back (other modes); null does nothing.
    void ListAddItem(CLinkNode* node);
    void AddTail(CLinkNode* node);
    // A zeroed node with its value word set, linked by ListAddItem; null when out of memory.
    CLinkNode* AddNew(intptr_t value);
    // The same node, not linked.
    CLinkNode* NewNode(intptr_t value);
    // A record's node of bytes bytes, unlinked, its links cleared; null when out of memory.
    CLinkNode* NewRecordNode(size_t bytes);
    void DiscardNode(CLinkNode* node);   // frees a NewRecordNode never linked, without the callback
    void InsertAfter(CLinkNode* position, CLinkNode* node);    // a null position appends at the back
    void InsertBefore(CLinkNode* position, CLinkNode* node);   // a null position links at the front
    // Takes node out without freeing it; returns the node that followed it (null for a null node).
    CLinkNode* Unlink(CLinkNode* node);
    // Unlinks, calls the callback, marks the value word -1 and frees node; returns its follower.
    CLinkNode* Delete(CLinkNode* node);
    // Cuts the list before node, then deletes node and every node after it.
    void DeleteFrom(CLinkNode* node);
    // Deletes every node; the settings (node size, mode, callback) stay.
    void RemoveAll();

private:
    void LinkFront(CLinkNode* node);
    void LinkBack(CLinkNode* node);
    void Destroy(CLinkNode* node);
    struct CCutChunk* chunk_ = nullptr;   // the chunk being cut, held by the list besides its nodes
};
