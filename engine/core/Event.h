#pragma once
// Multicast event. Raising is synchronous; a handler may subscribe or
// unsubscribe (itself or others) while the event is being raised: handlers
// removed during a raise are not called afterwards, handlers added during a
// raise are first called by the next raise.
#include <algorithm>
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
        for (Slots* s : {&main_, &added_})
            for (std::size_t i = 0; i < s->meta.size(); ++i)
                if (s->meta[i].token == token) Kill(*s, i);
        Compact();
    }

    // Removes one subscription of owner's method (the most recent one).
    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        const void* key = MethodKey(method);
        for (Slots* s : {&added_, &main_}) {
            for (std::size_t i = s->meta.size(); i-- > 0;) {
                if (s->live[i] && s->meta[i].owner == owner && s->meta[i].method == key) {
                    Kill(*s, i);
                    Compact();
                    return;
                }
            }
        }
    }

    // Removes every handler that `owner` added.
    void UnsubscribeAll(const void* owner) {
        for (Slots* s : {&main_, &added_})
            for (std::size_t i = 0; i < s->meta.size(); ++i)
                if (s->meta[i].owner == owner) Kill(*s, i);
        Compact();
    }

    // Calls every live handler in subscription order.
    void Invoke(Args... args) {
        // Handlers added while raising wait in added_, so main_ neither grows
        // nor moves under the loop and a handler runs in place; removal only
        // clears its live flag until the outermost raise ends.
        ++raising_;
        const std::size_t n = main_.fn.size();
        const std::size_t m = added_.fn.size();
        Handler* const fn = main_.fn.data();
        const std::uint8_t* const live = main_.live.data();
        for (std::size_t i = 0; i < n; ++i)
            if (live[i]) fn[i](args...);
        // Those added by an outer raise's handlers are met by a nested raise;
        // added_ may grow meanwhile, so each runs from a copy.
        for (std::size_t i = 0; i < m; ++i) {
            if (!added_.live[i]) continue;
            Handler h = added_.fn[i];
            h(args...);
        }
        --raising_;
        Compact();
    }

    void Clear() {
        for (Slots* s : {&main_, &added_})
            for (std::size_t i = 0; i < s->live.size(); ++i) Kill(*s, i);
        Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Slots* s : {&main_, &added_})
            for (std::uint8_t l : s->live) n += l;
        return n;
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Meta {
        Token token;
        const void* owner;
        const void* method;
    };
    // Parallel arrays: the raise loop reads only the handlers and their flags.
    struct Slots {
        std::vector<Handler> fn;
        std::vector<std::uint8_t> live;
        std::vector<Meta> meta;
        void Push(Meta m, Handler h) {
            fn.push_back(std::move(h));
            live.push_back(1);
            meta.push_back(m);
        }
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
        (raising_ > 0 ? added_ : main_).Push({t, owner, method}, std::move(handler));
        return t;
    }

    // Marks a handler removed; outside a raise it is released at once (no
    // handler can be running), during one when the outermost raise ends.
    void Kill(Slots& s, std::size_t i) {
        if (!s.live[i]) return;
        s.live[i] = 0;
        if (&s == &main_) ++deadMain_;
        if (raising_ == 0)
            s.fn[i] = nullptr;
        else
            killedWhileRaising_ = true;
    }

    void Compact() {
        if (raising_ > 0) return;
        if (killedWhileRaising_) {
            killedWhileRaising_ = false;
            for (std::size_t i = 0; i < main_.fn.size(); ++i)
                if (!main_.live[i]) main_.fn[i] = nullptr;
        }
        // Holes are closed in one pass once they are many, so removing
        // thousands of handlers one by one stays linear.
        if (!added_.fn.empty() || (deadMain_ > 0 && deadMain_ * 2 >= main_.fn.size())) {
            deadMain_ = 0;
            std::size_t w = 0;
            for (std::size_t i = 0; i < main_.fn.size(); ++i) {
                if (!main_.live[i]) continue;
                if (w != i) {
                    main_.fn[w] = std::move(main_.fn[i]);
                    main_.meta[w] = main_.meta[i];
                    main_.live[w] = 1;
                }
                ++w;
            }
            main_.fn.resize(w);
            main_.live.resize(w);
            main_.meta.resize(w);
            for (std::size_t i = 0; i < added_.fn.size(); ++i)
                if (added_.live[i]) main_.Push(added_.meta[i], std::move(added_.fn[i]));
            added_.fn.clear();
            added_.live.clear();
            added_.meta.clear();
        }
    }

    Slots main_;
    Slots added_;
    std::size_t deadMain_ = 0;  // removed entries still in main_
    bool killedWhileRaising_ = false;
    Token nextToken_ = 1;
    int raising_ = 0;
};

}  // namespace engine
