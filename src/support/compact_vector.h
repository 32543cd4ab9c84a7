// A vector that takes one pointer in its owner: for the lists every record of a large netlist holds
// (an element's attributes and pins) and those most records leave empty (its schematic geometry).
// The count and the room stand in front of the items in one heap block, or in room the owner lends
// in its own block (support/lent_room.h), which the list never frees; an empty list holds no block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

template <class T>
class CCompactVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CCompactVector() = default;
    CCompactVector(std::initializer_list<T> items) { Append(items.begin(), items.size()); }
    CCompactVector(const std::vector<T>& items) { Append(items.data(), items.size()); }
    CCompactVector(const CCompactVector& other) { Append(other.data(), other.size()); }
    CCompactVector(CCompactVector&& other) : block_(other.block_ && other.block_->lent ? nullptr : std::exchange(other.block_, nullptr))
    {
        Append(other.data(), other.size());   // from lent room: the items, never the room
        other.clear();
    }
    ~CCompactVector() { clear(); }
    CCompactVector& operator=(CCompactVector other) noexcept
    {
        std::swap(block_, other.block_);
        return *this;
    }
    CCompactVector& operator=(const std::vector<T>& items) { return *this = CCompactVector(items); }
    CCompactVector& operator=(std::initializer_list<T> items) { return *this = CCompactVector(items); }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }
    size_t size() const { return block_ ? block_->size : 0; }
    size_t capacity() const { return block_ ? block_->capacity : 0; }
    bool empty() const { return size() == 0; }
    T* data() { return block_ ? Items() : nullptr; }
    const T* data() const { return block_ ? const_cast<CCompactVector*>(this)->Items() : nullptr; }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    T& operator[](size_t index) { return data()[index]; }
    const T& operator[](size_t index) const { return data()[index]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }
    void reserve(size_t count)
    {
        if (count > capacity())
            Regrow(count);
    }
    // Room for the items only.
    void shrink_to_fit()
    {
        if (empty())
            clear();
        else if (capacity() > size() && !block_->lent)
            Regrow(size());
    }
    void clear() noexcept
    {
        if (!block_)
            return;
        for (T& item : *this)
            item.~T();
        if (!block_->lent)
            ::operator delete(static_cast<void*>(block_));
        block_ = nullptr;
    }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        // Made in its place while there is room, else before the list grows (the arguments may name one of its items).
        if (size() == capacity())
            return GrowAndPlace(T(std::forward<Args>(args)...));
        T* item = ::new (static_cast<void*>(end())) T(std::forward<Args>(args)...);
        ++block_->size;
        return *item;
    }
    void push_back(T item) { emplace_back(std::move(item)); }
    void resize(size_t count)
    {
        erase(begin() + (count < size() ? count : size()), end());
        for (reserve(count); size() < count; ++block_->size)
            ::new (static_cast<void*>(end())) T();
    }
    void assign(size_t count, const T& item)
    {
        CCompactVector made;
        for (made.reserve(count); made.size() < count; ++made.block_->size)
            ::new (static_cast<void*>(made.end())) T(item);
        *this = std::move(made);
    }
    // Removes the items of [first, last), the later ones keeping their order; returns the next item.
    T* erase(const T* first, const T* last)
    {
        T* target = const_cast<T*>(first);
        T* stop = target;
        for (T* from = const_cast<T*>(last); from != end(); ++from)
            *stop++ = std::move(*from);
        while (end() != stop) {
            back().~T();
            --block_->size;
        }
        return target;
    }
    T* erase(const T* position) { return erase(position, position + 1); }
    // Puts the item before position; returns where it stands.
    T* insert(const T* position, T item)
    {
        const size_t index = static_cast<size_t>(position - begin());
        emplace_back(std::move(item));
        for (size_t at = size() - 1; at > index; --at)
            std::swap(data()[at], data()[at - 1]);
        return begin() + index;
    }
    // Removes the items the predicate holds for; returns how many went.
    template <class Pred>
    friend size_t erase_if(CCompactVector& items, Pred pred)
    {
        T* stop = items.begin();
        for (T& item : items)
            if (!pred(item)) {
                if (&item != stop)
                    *stop = std::move(item);
                ++stop;
            }
        const size_t removed = static_cast<size_t>(items.end() - stop);
        items.erase(stop, items.end());
        return removed;
    }
    friend bool operator==(const CCompactVector& a, const std::vector<T>& b) { return a == CCompactVector(b); }
    friend bool operator==(const CCompactVector& a, const CCompactVector& b)
    {
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        return i == a.size() && i == b.size();
    }
private:
    template <class> friend struct CLentRoom;
    struct alignas(alignof(T) > 4 ? alignof(T) : 4) Block {
        uint32_t size;
        uint32_t capacity : 31, lent : 1;   // lent: the owner's room, never freed here
    };
    T& GrowAndPlace(T made) { return Regrow(size() == 0 ? 1 : 2 * size()), emplace_back(std::move(made)); }
    T* Items() { return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(block_) + sizeof(Block))); }
    // Moves the items into a block of exactly count places (at least the size).
    void Regrow(size_t count)
    {
        auto* block = static_cast<Block*>(::operator new(sizeof(Block) + count * sizeof(T)));
        *block = Block{0, static_cast<uint32_t>(count), 0};
        CCompactVector moved;
        moved.block_ = block;
        for (T& item : *this) {
            ::new (static_cast<void*>(moved.end())) T(std::move_if_noexcept(item));
            ++block->size;
        }
        std::swap(block_, moved.block_);
    }
    void Append(const T* items, size_t count)
    {
        for (reserve(size() + count); count-- > 0; ++block_->size)
            ::new (static_cast<void*>(end())) T(*items++);
    }

    Block* block_ = nullptr;
};
