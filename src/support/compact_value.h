// A value that takes one pointer in its owner while it holds its defaults: for fields that most
// records never set (what only drawn schematics and circuit files give an attribute). Reading an
// unset value gives the defaults; the first edit makes the value its own. Copies are deep.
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
