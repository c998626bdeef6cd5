// A value held on the heap that copies with its owner: the state a run
// carries only when it needs it (made once, at start-up), and that a copy of
// the run copies whole.
#pragma once

#include <memory>

template <class T>
class OwnedCopy {
public:
    OwnedCopy() = default;
    OwnedCopy(const OwnedCopy& other)
        : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr)
    {
    }
    OwnedCopy(OwnedCopy&&) noexcept = default;
    OwnedCopy& operator=(const OwnedCopy& other)
    {
        if (this != &other)
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    OwnedCopy& operator=(OwnedCopy&&) noexcept = default;
    ~OwnedCopy() = default;

    // Makes the value (default-constructed) unless there is one already.
    T& make()
    {
        if (!value_)
            value_ = std::make_unique<T>();
        return *value_;
    }

    explicit operator bool() const { return value_ != nullptr; }
    T& operator*() const { return *value_; }
    T* operator->() const { return value_.get(); }

private:
    std::unique_ptr<T> value_;
};
