// C++ records kept in the nodes of an intrusive list (support/link_list.h).
//
// A record's list node is a block of the record's size (and the room asked for); a record class is
// constructed in place right after the node's links, and the list's destructor callback runs the
// record's destructor before the block is freed. Each record's size decides its node's size, so a
// list may hold records of several sizes, and a record class with a virtual destructor may be
// destroyed through its base (DestroyListRecord<Base>).
#pragma once
#include "support/allocation.h"
#include "support/link_list.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Where a record begins inside its node: right after the links, at pointer alignment (records
// need no more; a large netlist keeps hundreds of thousands of them).
constexpr size_t kListRecordAlignment = alignof(CLinkNode);
constexpr size_t kListRecordOffset =
    (sizeof(CLinkNode) + kListRecordAlignment - 1) / kListRecordAlignment * kListRecordAlignment;

// The node size that holds a record of class T.
template <class T>
constexpr int32_t ListRecordSize()
{
    static_assert(alignof(T) <= kListRecordAlignment);
    return static_cast<int32_t>(kListRecordOffset + sizeof(T));
}

// The record of a node (null for a null node). T must be the class constructed there or a base
// that starts at the same address (a single, non-virtual base chain).
template <class T>
T* ListRecord(CLinkNode* node)
{
    return node ? std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(node) + kListRecordOffset)) : nullptr;
}

// The node that holds a record.
template <class T>
CLinkNode* ListNodeOf(T* record)
{
    return record ? reinterpret_cast<CLinkNode*>(reinterpret_cast<char*>(record) - kListRecordOffset) : nullptr;
}

// A list destructor callback that destroys the record of class T (virtually, when T's destructor is).
template <class T>
void DestroyListRecord(CLinkNode* node)
{
    ListRecord<T>(node)->~T();
}

// Where the room of a record made with room begins (AddListRecordWithRoom): after the record, at
// pointer alignment.
constexpr size_t kListRecordRoomAlignment = kListRecordAlignment;
template <class T>
constexpr size_t ListRecordRoomOffset()
{
    return (sizeof(T) + kListRecordRoomAlignment - 1) / kListRecordRoomAlignment * kListRecordRoomAlignment;
}
template <class T>
char* ListRecordRoom(T* record)
{
    return reinterpret_cast<char*>(record) + ListRecordRoomOffset<T>();
}
template <class T>
const char* ListRecordRoom(const T* record)
{
    return reinterpret_cast<const char*>(record) + ListRecordRoomOffset<T>();
}

// Appends a node of the record's size and room bytes more and constructs a T in it; null when memory
// runs out (or the node would pass 2 GB), with nothing linked. Only the node's links are cleared
// before: a record made without arguments is value-initialized (a record class whose default
// constructor is not user-provided, as every record class of the lists is, is zeroed first), and
// the room is left for the lists that construct their items there (support/lent_room.h); it is
// freed with the node. The node is the list's (CLinkList::NewRecordNode: cut from a chunk in a list
// that cuts them).
template <class T, class... Args>
T* AddListRecordWithRoom(CLinkList& list, size_t room, Args&&... args)
{
    const size_t nodeBytes = room == 0 ? static_cast<size_t>(ListRecordSize<T>())
                                       : kListRecordOffset + ListRecordRoomOffset<T>() + room;
    if (nodeBytes > static_cast<size_t>(INT32_MAX))
        return nullptr;
    CLinkNode* node = list.NewRecordNode(nodeBytes);
    if (!node)
        return nullptr;
    T* record = nullptr;
    try {
        record = ::new (static_cast<void*>(reinterpret_cast<char*>(node) + kListRecordOffset))
            T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        list.DiscardNode(node);
        return nullptr;
    }
    list.ListAddItem(node);
    return record;
}

// Appends a node of the record's size and constructs a T in it; null when memory runs out.
template <class T, class... Args>
T* AddListRecord(CLinkList& list, Args&&... args)
{
    return AddListRecordWithRoom<T>(list, 0, std::forward<Args>(args)...);
}
