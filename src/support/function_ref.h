// A non-owning reference to something callable, for parameters that are called while the routine runs
// and never kept: a function pointer and the callable's address, so passing a lambda allocates
// nothing and the header needs no <functional> (which costs every includer about 7,500 preprocessed
// lines). The callable must outlive the call it is passed to. A reference made from
// nullptr, or default-made, is empty and tests false.
#pragma once
#include <type_traits>

template <class Signature>
class CFunctionRef;

template <class Result, class... Args>
class CFunctionRef<Result(Args...)> {
public:
    CFunctionRef() = default;
    CFunctionRef(decltype(nullptr)) {}
    template <class Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, CFunctionRef>)
    CFunctionRef(Callable&& callable)
        : object_(const_cast<void*>(static_cast<const void*>(&callable))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(object))(static_cast<Args&&>(args)...);
          })
    {
    }

    explicit operator bool() const { return call_ != nullptr; }
    Result operator()(Args... args) const { return call_(object_, static_cast<Args&&>(args)...); }

private:
    void* object_ = nullptr;
    Result (*call_)(void*, Args...) = nullptr;
};
