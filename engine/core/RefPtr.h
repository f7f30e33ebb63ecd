#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// Owning pointer to a Ref: copies retain, destruction releases.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Shares ownership of an object someone else already holds.
    explicit RefPtr(T* object) : ptr_(object) {
        if (ptr_) {
            ptr_->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : ptr_(other.leak()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    // Takes over the reference a fresh object was born with.
    static RefPtr adopt(T* object) {
        RefPtr result;
        result.ptr_ = object;
        return result;
    }

    void reset() {
        if (ptr_) {
            T* old = ptr_;
            ptr_ = nullptr;
            old->release();
        }
    }
    // Gives up ownership without releasing; the caller now holds the reference.
    T* leak() {
        T* object = ptr_;
        ptr_ = nullptr;
        return object;
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.ptr_ == nullptr; }

private:
    T* ptr_ = nullptr;  // owns one reference
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// Shares ownership of an object given by plain pointer (the common case for `this`).
template <class T>
RefPtr<T> retainRef(T* object) {
    return RefPtr<T>(object);
}

}  // namespace engine
