#pragma once

#include <memory>

namespace Fenmoor {

// Owner of an object of the graphics library, which is destroyed through its own `release`
// instead of `delete`. Released once, when the owner resets or goes.
template <typename T> struct CReleaseDeleter {
    void operator()(T* object) const {
        if (object != nullptr) {
            object->release();
        }
    }
};

template <typename T> using CReleasedPtr = std::unique_ptr<T, CReleaseDeleter<T>>;

} // namespace Fenmoor
