#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/operation_binding.h"

namespace platform {

// A widget event (a click, a new slider value): content bindings, then listeners added in code.
// It carries no value or one value of type A... (float, int or std::string).
template <class... A>
class UiEvent {
    static_assert(sizeof...(A) <= 1, "a widget event carries at most one value");

public:
    void addListener(std::function<void(A...)> listener) { listeners.push_back(std::move(listener)); }
    // Code listeners only; the bindings from content stay.
    void removeAllListeners() { listeners.clear(); }
    std::size_t listenerCount() const { return listeners.size(); }

    const std::vector<OperationBinding>& bindings() const { return bound; }
    void addBinding(OperationBinding b) { bound.push_back(std::move(b)); }
    void setBindings(std::vector<OperationBinding> b) { bound = std::move(b); }

    // Bindings in file order, then listeners in the order they were added. Works on copies, so a
    // handler may add listeners or destroy the widget.
    void invoke(ServiceDirectory& services, A... args) const {
        auto bindingsNow = bound;
        auto listenersNow = listeners;
        if constexpr (sizeof...(A) == 1) {
            Value v(args...);
            for (const auto& b : bindingsNow) b.invoke(services, &v);
        } else {
            for (const auto& b : bindingsNow) b.invoke(services, nullptr);
        }
        for (const auto& l : listenersNow) l(args...);
    }

private:
    std::vector<OperationBinding> bound;
    std::vector<std::function<void(A...)>> listeners;
};

}  // namespace platform
