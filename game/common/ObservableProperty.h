#pragma once
// A value that announces its changes. Subscribing and unsubscribing swap an
// immutable subscriber list atomically, so they may run on any thread without
// a lock; setting the value and raising stay on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A no-argument event whose subscriber list is replaced copy-on-write.
class ConcurrentEvent {
public:
    using Handler = std::function<void()>;
    using Token = std::uint64_t;

    ConcurrentEvent() : list_(std::make_shared<const List>()) {}
    ConcurrentEvent(const ConcurrentEvent&) = delete;
    ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;

    // Adds a handler from any thread; the token removes it again.
    Token Subscribe(Handler handler) {
        const Token token = nextToken_.fetch_add(1, std::memory_order_relaxed);
        auto entry = std::make_shared<const Entry>(Entry{token, std::move(handler)});
        Update([&](List& list) { list.push_back(entry); });
        return token;
    }

    // Removes a handler from any thread; unknown tokens are ignored.
    void Unsubscribe(Token token) {
        Update([&](List& list) {
            std::erase_if(list, [token](const auto& e) { return e->token == token; });
        });
    }

    std::size_t Count() const { return list_.load()->size(); }

    // Calls the handlers present when the raise began, in subscription order.
    void Invoke() const {
        const std::shared_ptr<const List> snapshot = list_.load();
        for (const auto& entry : *snapshot) entry->handler();
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;

    template <class Edit>
    void Update(Edit edit) {
        std::shared_ptr<const List> current = list_.load();
        while (true) {
            auto next = std::make_shared<List>(*current);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Token> nextToken_{1};
};

template <class T>
class ObservableProperty {
public:
    // Stores the initial value; raises nothing.
    explicit ObservableProperty(T initial = T{}) : value(std::move(initial)) {}

    const T& Value() const { return value; }

    // Stores v and raises OnValueChanged, unless v equals the stored value.
    void SetValue(T v) {
        if (value == v) return;
        value = std::move(v);
        if (OnValueChanged.Count() > 0) OnValueChanged.Invoke();
    }

    // Raised after the value changed; handlers read Value() for the new one.
    ConcurrentEvent OnValueChanged;

private:
    T value;
};
