#pragma once
// A value that announces its changes. Subscribing and unsubscribing are
// lock-free and may run on any thread; setting the value and raising stay on
// the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A no-argument event with lock-free subscribe and unsubscribe.
//
// Subscriptions are nodes pushed onto the head of a list with one CAS;
// unsubscribing only clears a node's flag. Dead nodes are unlinked and freed
// by the raising (main) thread, and only while no other thread is walking the
// list, so no walker ever reads a freed node. The raising thread never waits:
// when a walker is active, freeing is simply put off to a later raise.
class ConcurrentEvent {
  public:
    using Handler = std::function<void()>;
    using Token = std::uint64_t;

    ConcurrentEvent() = default;
    ConcurrentEvent(const ConcurrentEvent&) = delete;
    ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;
    ~ConcurrentEvent() {
        for (Node* n = head_.load(); n;) {
            Node* next = n->next.load();
            delete n;
            n = next;
        }
        FreeChain(retired_);
    }

    // Adds a handler from any thread; the token removes it again.
    Token Subscribe(Handler handler) {
        Node* node = new Node;
        node->token = nextToken_.fetch_add(1);
        node->handler = std::move(handler);
        Node* head = head_.load();
        do {
            node->next.store(head);
        } while (!head_.compare_exchange_weak(head, node));
        return node->token;
    }

    // Removes a handler from any thread; unknown or used tokens are ignored.
    void Unsubscribe(Token token) {
        Walk([token](Node* n) {
            if (n->token == token) n->alive.store(false);
        });
    }

    // Live handlers (any thread).
    std::size_t Count() const {
        std::size_t count = 0;
        Walk([&count](Node* n) {
            if (n->alive.load()) ++count;
        });
        return count;
    }

    // Main thread. Calls the handlers live when the raise began, in
    // subscription order; one removed during the raise is not called after.
    void Invoke() {
        if (raising_ == 0) Reclaim();
        ++raising_;
        std::vector<Node*> snapshot;
        for (Node* n = head_.load(); n; n = n->next.load())
            if (n->alive.load()) snapshot.push_back(n);
        // The list is newest first.
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if ((*it)->alive.load()) (*it)->handler();
        --raising_;
    }

  private:
    struct Node {
        Token token = 0;
        Handler handler;
        std::atomic<bool> alive{true};
        std::atomic<Node*> next{nullptr};
        Node* retiredNext = nullptr;  // main thread only
    };

    // Visits every node while registered as a walker, so no node is freed under it.
    template <class Visit>
    void Walk(Visit visit) const {
        walkers_.fetch_add(1);
        for (Node* n = head_.load(); n; n = n->next.load()) visit(n);
        walkers_.fetch_sub(1);
    }

    // Main thread, outside a raise. Unlinks dead nodes behind the head (only
    // subscribers touch the head), then frees what was unlinked earlier once
    // no walker can still hold it.
    void Reclaim() {
        if (retired_ && walkers_.load() == 0) {
            FreeChain(retired_);
            retired_ = nullptr;
        }
        Node* prev = head_.load();
        if (!prev) return;
        Node* n = prev->next.load();
        bool unlinked = false;
        while (n) {
            Node* next = n->next.load();
            if (!n->alive.load()) {
                prev->next.store(next);
                // A walker may still stand on n and read its next: leave it.
                n->retiredNext = retired_;
                retired_ = n;
                unlinked = true;
            } else {
                prev = n;
            }
            n = next;
        }
        // Walkers that began after the unlink cannot reach the retired nodes;
        // every atomic here is sequentially consistent, which orders the two.
        if (unlinked && walkers_.load() == 0) {
            FreeChain(retired_);
            retired_ = nullptr;
        }
    }

    static void FreeChain(Node* n) {
        while (n) {
            Node* next = n->retiredNext;
            delete n;
            n = next;
        }
    }

    std::atomic<Node*> head_{nullptr};
    std::atomic<Token> nextToken_{1};
    mutable std::atomic<int> walkers_{0};
    Node* retired_ = nullptr;  // main thread only
    int raising_ = 0;          // main thread only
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
