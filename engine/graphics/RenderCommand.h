#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Tavrin::Graphics {

// One queued drawing call: any callable taking nothing, kept inside the command itself when
// its captures fit (a sprite's animation handle, the renderer and a position do), so queuing a
// frame's draws allocates nothing. Larger callables are kept in an allocation of their own.
// Move-only; an empty command does nothing and reads false.
class TvRenderCommand {
public:
    static constexpr size_t kInlineSize = 48;

    TvRenderCommand() = default;

    template <typename F, typename Stored = std::decay_t<F>>
    requires(!std::is_same_v<Stored, TvRenderCommand> && std::is_invocable_v<Stored&>)
        TvRenderCommand(F&& function) {
        if constexpr (fitsInline<Stored>()) {
            ::new (static_cast<void*>(m_storage)) Stored(std::forward<F>(function));
            m_ops = &kInlineOps<Stored>;
        } else {
            ::new (static_cast<void*>(m_storage)) Stored*(new Stored(std::forward<F>(function)));
            m_ops = &kHeapOps<Stored>;
        }
    }

    TvRenderCommand(TvRenderCommand&& other) noexcept { takeFrom(other); }
    TvRenderCommand& operator=(TvRenderCommand&& other) noexcept {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    TvRenderCommand(const TvRenderCommand&) = delete;
    TvRenderCommand& operator=(const TvRenderCommand&) = delete;
    ~TvRenderCommand() { reset(); }

    explicit operator bool() const { return m_ops != nullptr; }
    void operator()() { m_ops->call(m_storage); }

    // Whether a callable of this type is kept without an allocation.
    template <typename F> static constexpr bool fitsInline() {
        return sizeof(F) <= kInlineSize && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

private:
    struct Ops {
        void (*call)(void* storage);
        // Move-constructs into `to` and destroys the moved-from callable in `from`.
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <typename F>
    static constexpr Ops kInlineOps{[](void* storage) { (*static_cast<F*>(storage))(); },
                                    [](void* from, void* to) noexcept {
                                        ::new (to) F(std::move(*static_cast<F*>(from)));
                                        static_cast<F*>(from)->~F();
                                    },
                                    [](void* storage) noexcept { static_cast<F*>(storage)->~F(); }};

    template <typename F>
    static constexpr Ops kHeapOps{
        [](void* storage) { (**static_cast<F**>(storage))(); },
        [](void* from, void* to) noexcept { ::new (to) F*(*static_cast<F**>(from)); },
        [](void* storage) noexcept { delete *static_cast<F**>(storage); }};

    void takeFrom(TvRenderCommand& other) noexcept {
        if (other.m_ops != nullptr) {
            other.m_ops->relocate(other.m_storage, m_storage);
            m_ops = std::exchange(other.m_ops, nullptr);
        }
    }
    void reset() noexcept {
        if (m_ops != nullptr) {
            std::exchange(m_ops, nullptr)->destroy(m_storage);
        }
    }

    alignas(std::max_align_t) std::byte m_storage[kInlineSize];
    const Ops* m_ops = nullptr;
};

} // namespace Tavrin::Graphics
