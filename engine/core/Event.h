#pragma once
// Multicast event. Raising is synchronous; a handler may subscribe or
// unsubscribe (itself or others) while the event is being raised: handlers
// removed during a raise are not called afterwards, handlers added during a
// raise are first called by the next raise.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // Adds a handler; the token removes it again.
    Token Subscribe(Handler handler) { return Add(nullptr, nullptr, std::move(handler)); }

    // Adds a member function of `owner`; Unsubscribe(owner, method) removes it,
    // so a component can pair the two calls in OnEnable/OnDisable.
    template <class T>
    Token Subscribe(T* owner, void (T::*method)(Args...)) {
        return Add(owner, MethodKey(method),
                   [owner, method](Args... args) { (owner->*method)(args...); });
    }

    // Removes the handler with this token; unknown tokens are ignored.
    void Unsubscribe(Token token) {
        for (auto& e : entries_)
            if (e.token == token) e.handler = nullptr;
        Compact();
    }

    // Removes one subscription of owner's method (the most recent one).
    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        const void* key = MethodKey(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->owner == owner && it->method == key && it->handler) {
                it->handler = nullptr;
                break;
            }
        }
        Compact();
    }

    // Removes every handler that `owner` added.
    void UnsubscribeAll(const void* owner) {
        for (auto& e : entries_)
            if (e.owner == owner) e.handler = nullptr;
        Compact();
    }

    // Calls every live handler in subscription order.
    void Invoke(Args... args) {
        ++raising_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= entries_.size()) break;
            if (!entries_[i].handler) continue;
            Handler h = entries_[i].handler;  // survives the handler removing itself
            h(args...);
        }
        --raising_;
        Compact();
    }

    void Clear() {
        for (auto& e : entries_) e.handler = nullptr;
        Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : entries_)
            if (e.handler) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Entry {
        Token token;
        const void* owner;
        const void* method;
        Handler handler;
    };

    template <class M>
    static const void* MethodKey(M method) {
        // A stable address per distinct member function pointer (deque keeps
        // addresses stable as it grows).
        static std::deque<std::pair<M, int>> table;
        for (auto& [m, id] : table)
            if (m == method) return &id;
        table.emplace_back(method, int(table.size()));
        return &table.back().second;
    }

    Token Add(const void* owner, const void* method, Handler handler) {
        Token t = nextToken_++;
        entries_.push_back({t, owner, method, std::move(handler)});
        return t;
    }

    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }

    std::vector<Entry> entries_;
    Token nextToken_ = 1;
    int raising_ = 0;
};

}  // namespace engine
