#pragma once

#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// A handle that reads null once its object is destroyed. It never keeps the object alive.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { assign(object); }
    WeakRef(const WeakRef& other) : object_(other.object_), control_(other.control_) {
        if (control_) {
            control_->retain();
        }
    }
    WeakRef& operator=(const WeakRef& other) {
        if (this != &other) {
            WeakRef copy(other);
            swap(copy);
        }
        return *this;
    }
    WeakRef& operator=(T* object) {
        reset();
        assign(object);
        return *this;
    }
    ~WeakRef() { reset(); }

    T* get() const { return control_ && control_->object() ? object_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        if (control_) {
            control_->release();
        }
        control_ = nullptr;
        object_ = nullptr;
    }

private:
    void assign(T* object) {
        if (object) {
            object_ = object;
            control_ = static_cast<Ref*>(object)->weakControl();
            control_->retain();
        }
    }
    void swap(WeakRef& other) {
        std::swap(object_, other.object_);
        std::swap(control_, other.control_);
    }

    T* object_ = nullptr;             // valid only while control_ still names the object
    WeakControl* control_ = nullptr;  // holds one count on the shared block
};

}  // namespace engine
