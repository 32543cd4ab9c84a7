// A vector that takes one pointer in its owner: for records of which most never hold an item (the
// schematic geometry of a netlist's elements). The items live in a std::vector made on the first
// insertion and dropped when the vector is cleared.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class CCompactVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CCompactVector() = default;
    CCompactVector(std::initializer_list<T> items) { *this = items; }
    CCompactVector(const CCompactVector& other) { *this = other; }
    CCompactVector(CCompactVector&&) noexcept = default;
    CCompactVector& operator=(const CCompactVector& other)
    {
        if (this != &other)
            items_ = other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.items_);
        return *this;
    }
    CCompactVector& operator=(CCompactVector&&) noexcept = default;
    CCompactVector& operator=(std::vector<T> items)
    {
        items_ = items.empty() ? nullptr : std::make_unique<std::vector<T>>(std::move(items));
        return *this;
    }
    CCompactVector& operator=(std::initializer_list<T> items) { return *this = std::vector<T>(items); }

    size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return items_ ? items_->data() : nullptr; }
    T* end() { return begin() + size(); }
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    T& operator[](size_t index) { return (*items_)[index]; }
    const T& operator[](size_t index) const { return (*items_)[index]; }

    void push_back(T item) { Items().push_back(std::move(item)); }
    void assign(size_t count, const T& item)
    {
        if (count == 0)
            clear();
        else
            Items().assign(count, item);
    }
    void clear() { items_.reset(); }

    friend bool operator==(const CCompactVector& a, const std::vector<T>& b)
    {
        return a.size() == b.size() && (a.empty() || *a.items_ == b);
    }

private:
    std::vector<T>& Items()
    {
        if (!items_)
            items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }

    std::unique_ptr<std::vector<T>> items_;
};
