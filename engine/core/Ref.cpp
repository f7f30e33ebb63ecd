/*
 * Lets weak handles outlive their object and read null.
 */
#include "engine/core/Ref.h"

namespace engine {

Ref::~Ref() {
    if (weak_) {
        weak_->clear();
        // Drops only the object's own count; surviving WeakRefs keep the block.
        weak_->release();
    }
}

WeakControl* Ref::weakControl() {
    if (!weak_) {
        weak_ = new WeakControl(this);
    }
    return weak_;
}

}  // namespace engine
