#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Tavrin::System {

// An ordered list of shared pointers. Elements keep their insertion order and the list shares
// ownership of each element with anyone else holding the same pointer.
template <typename T> class shared_vector_ptr : public std::vector<std::shared_ptr<T>> {
    using base = std::vector<std::shared_ptr<T>>;

public:
    using base::base;
    using base::insert;

    shared_vector_ptr() = default;
    shared_vector_ptr(const shared_vector_ptr&) = default;
    shared_vector_ptr(shared_vector_ptr&&) noexcept = default;
    shared_vector_ptr& operator=(const shared_vector_ptr&) = default;
    shared_vector_ptr& operator=(shared_vector_ptr&&) noexcept = default;
    virtual ~shared_vector_ptr() = default;

    // Inserts before position index; index == size() appends. Returns false and changes
    // nothing when index lies beyond the end.
    bool insert(std::size_t index, std::shared_ptr<T> p) {
        if (index > this->size()) {
            return false;
        }
        base::insert(this->begin() + static_cast<std::ptrdiff_t>(index), std::move(p));
        return true;
    }

    // Removes every entry that holds the given object; returns how many were removed.
    std::size_t remove(const T* p) {
        return std::erase_if(*this, [p](const std::shared_ptr<T>& e) { return e.get() == p; });
    }
    std::size_t remove(const std::shared_ptr<T>& p) { return remove(p.get()); }

    // Removes the entry at index; false when index is out of range.
    bool removeAt(std::size_t index) {
        if (index >= this->size()) {
            return false;
        }
        this->erase(this->begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    // Calls the member function fn with the given arguments on every element in order.
    // Empty entries are skipped. Iterates over a copy of the pointers, so a call may change
    // the list without invalidating the walk.
    template <typename F, typename... Args> void forEach(F fn, Args&&... args) {
        const base snapshot(*this);
        for (const auto& e : snapshot) {
            if (e) {
                std::invoke(fn, *e, args...);
            }
        }
    }
};

} // namespace Tavrin::System
