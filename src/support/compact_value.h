// A value that takes one pointer in its owner while it holds its defaults: for fields that most
// records never set (what only drawn schematics and circuit files give an attribute). Reading an
// unset value gives the defaults; the first edit makes the value its own. Copies are deep.
// CCompactShared: a shared pointer of one pointer (itself in a block of its own while it is set).
#pragma once

#include <memory>

template <class T>
class CCompactValue {
public:
    CCompactValue() = default;
    CCompactValue(const CCompactValue& other) { *this = other; }
    CCompactValue(CCompactValue&&) noexcept = default;
    CCompactValue& operator=(const CCompactValue& other)
    {
        if (this != &other)
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    CCompactValue& operator=(CCompactValue&&) noexcept = default;

    const T& Get() const { return value_ ? *value_ : Defaults(); }
    T& Edit()
    {
        if (!value_)
            value_ = std::make_unique<T>();
        return *value_;
    }

private:
    static const T& Defaults()
    {
        static const T defaults{};
        return defaults;
    }
    std::unique_ptr<T> value_;
};

template <class T>
class CCompactShared {
public:
    using Shared = std::shared_ptr<const T>;
    CCompactShared() = default;
    CCompactShared(const CCompactShared& other) { *this = other.Get(); }
    CCompactShared& operator=(const CCompactShared& other) { return *this = other.Get(); }
    CCompactShared& operator=(Shared value)
    {
        shared_ = value ? std::make_unique<Shared>(std::move(value)) : nullptr;
        return *this;
    }
    const Shared& Get() const { return shared_ ? *shared_ : Empty(); }   // an empty one when none is kept
    operator const Shared&() const { return Get(); }
    const T* get() const { return Get().get(); }
    const T& operator*() const { return *get(); }
    const T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const CCompactShared& a, const CCompactShared& b) { return a.get() == b.get(); }
    friend bool operator==(const CCompactShared& a, std::nullptr_t) { return !a; }

private:
    static const Shared& Empty() { static const Shared empty; return empty; }
    std::unique_ptr<Shared> shared_;
};
