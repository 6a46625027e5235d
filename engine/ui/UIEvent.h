#pragma once
// The listener list of a button, slider or scroll view: listeners are added
// and removed one by one (by token) or all at once. A listener removed while
// the event is being raised is not called afterwards; one added while it is
// being raised is first called by the next raise.
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Event.h"

namespace engine::ui {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using Token = typename Event<Args...>::Token;

    // Adds a listener; the token removes it again.
    Token AddListener(Listener listener) { return event_.Subscribe(std::move(listener)); }
    // Removes one listener; unknown tokens are ignored.
    void RemoveListener(Token token) { event_.Unsubscribe(token); }
    void RemoveAllListeners() { event_.Clear(); }
    // Calls every listener in the order they were added.
    void Invoke(Args... args) { event_.Invoke(args...); }
    std::size_t listenerCount() const { return event_.Count(); }

  private:
    Event<Args...> event_;
};

}  // namespace engine::ui
