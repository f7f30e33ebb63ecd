#pragma once

namespace engine {

class WeakControl;

// Intrusive reference count shared by nodes, actions and cached assets. A new object holds one
// reference, which its creator hands to RefPtr::adopt.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++count_; }
    // Deletes the object when the last reference goes. Inline: every snapshot of a node's
    // children and every running action's step takes and drops references.
    void release() {
        if (--count_ == 0) {
            delete this;
        }
    }
    int referenceCount() const { return count_; }

    // The block that weak handles share; made on first use, cleared when this object dies.
    WeakControl* weakControl();

private:
    int count_ = 1;
    WeakControl* weak_ = nullptr;  // shared with the WeakRefs; each holds one count on it
};

// What WeakRef points at: it outlives the object and tells whether it is still alive.
class WeakControl {
public:
    explicit WeakControl(Ref* object) : object_(object) {}
    Ref* object() const { return object_; }
    void clear() { object_ = nullptr; }
    void retain() { ++count_; }
    void release() {
        if (--count_ == 0) {
            delete this;
        }
    }

private:
    Ref* object_;
    int count_ = 1;
};

}  // namespace engine
