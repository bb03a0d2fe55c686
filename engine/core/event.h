#pragma once
// Event<Args...>: an ordered list of handlers, the way the game's static `e_...` events work.
//
//   static engine::Event<int> e_coinTaken;
//   e_coinTaken.subscribe(this, &CoinCounter::onCoinTaken);
//   e_coinTaken.raise(5);
//   e_coinTaken.unsubscribe(this, &CoinCounter::onCoinTaken);
//
// - subscribe appends; raise calls the handlers in subscription order.
// - unsubscribe removes the LAST equal handler (same object and same method, or the same free
//   function, or the same key); unsubscribing something not subscribed does nothing.
// - A raise calls the list as it was when the raise began: a handler that (un)subscribes
//   during a raise does not change that raise. A handler removed during a raise is therefore
//   still called by that raise: its object must outlive the raise.
// - subscribe and unsubscribe take constant time (amortised), however many handlers there
//   are: a removed handler leaves a mark that later compactions clear, and each handler's
//   last copy is found through an index by identity.
// - Main thread only.
//
// A handler method must take exactly Args... (an Event<const std::string&> wants methods taking
// const std::string&).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace engine {

template <class... Args>
class Event {
 public:
  // Object + member function. The method may be declared on a base class of T.
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  void subscribe(T* object, void (C::*method)(Args...)) {
    add(memberHandler<C>(static_cast<C*>(object), method));
  }
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  void unsubscribe(T* object, void (C::*method)(Args...)) {
    removeLast(memberHandler<C>(static_cast<C*>(object), method));
  }

  // Free (or static member) function; identified by its address.
  void subscribe(void (*function)(Args...)) { add(freeHandler(function)); }
  void unsubscribe(void (*function)(Args...)) { removeLast(freeHandler(function)); }

  // Any callable (a lambda), identified by a key the caller chooses (usually `this`).
  // unsubscribe(key) removes the last handler subscribed with that key.
  void subscribe(const void* key, std::function<void(Args...)> callable) {
    Handler h = keyedHandler(key);
    h.callable = std::move(callable);
    add(std::move(h));
  }
  void unsubscribe(const void* key) { removeLast(keyedHandler(key)); }

  // Calls every handler subscribed when the raise begins, in order. Arguments are passed to
  // each handler as lvalues, so a by-value argument is copied, never moved from.
  void raise(Args... args) const {
    ++raises_;
    if (live_ == 0) return;
    const std::uint64_t at = version_;
    const std::size_t n = slots_.size();
    ++raising_;
    struct Done {
      const Event* e;
      ~Done() {
        if (--e->raising_ == 0 && e->removed_ > 16 && e->removed_ > e->live_) e->compact();
      }
    } done{this};
    for (std::size_t i = 0; i < n; ++i) {
      const Slot& slot = slots_[i];
      if (slot.addedAt <= at && (slot.removedAt == 0 || slot.removedAt > at)) slot.handler.invoke(slot.handler, args...);
    }
  }

  bool hasHandlers() const { return live_ > 0; }
  // How many times it has been raised, listened to or not: a listener that leaves for a while
  // can tell on its return whether it missed any.
  std::uint64_t raiseCount() const { return raises_; }
  std::size_t handlerCount() const { return live_; }
  void clear() {
    ++version_;
    for (Slot& slot : slots_)
      if (slot.removedAt == 0) slot.removedAt = version_;
    last_.clear();
    removed_ += live_;
    live_ = 0;
    compact();
  }

 private:
  // Room for the largest member function pointer of the common ABIs (two words on Itanium,
  // up to three words plus an int on MSVC).
  static constexpr std::size_t kCallableBytes = 4 * sizeof(void*);
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Who a handler is: equal identities are the same handler for unsubscribe.
  struct Identity {
    const void* typeTag = nullptr;  // which kind of pointer sits in `bytes`, and of which class
    void* object = nullptr;         // the subscribed object, or the key
    unsigned char bytes[kCallableBytes] = {};  // copy of the member or free function pointer
    bool operator==(const Identity& o) const {
      return typeTag == o.typeTag && object == o.object && std::memcmp(bytes, o.bytes, kCallableBytes) == 0;
    }
  };
  struct IdentityHash {
    // Objects of one kind sit at evenly spaced addresses: every word is mixed well, so that
    // thousands of them spread over the buckets.
    static std::uint64_t mix(std::uint64_t x) {
      x += 0x9e3779b97f4a7c15ull;
      x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
      x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
      return x ^ (x >> 31);
    }
    std::size_t operator()(const Identity& id) const {
      std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(id.typeTag)) ^ mix(reinterpret_cast<std::uintptr_t>(id.object));
      for (std::size_t i = 0; i < kCallableBytes; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, id.bytes + i, sizeof word);
        h = mix(h ^ word);
      }
      return static_cast<std::size_t>(h);
    }
  };

  struct Handler {
    void (*invoke)(const Handler&, Args...) = nullptr;
    Identity id;
    std::function<void(Args...)> callable;  // keyed handlers only
  };
  // A handler in subscription order, with the changes that bracket its life: a raise that
  // began at version v calls it when it was added at or before v and not removed by then.
  struct Slot {
    Handler handler;
    std::uint64_t addedAt = 0;
    std::uint64_t removedAt = 0;  // 0 while subscribed
    std::size_t earlierSame = kNone;  // the previous subscribed slot of the same identity
  };

  // One distinct address per pointer type: member pointers of different classes (or different
  // signatures) never compare equal even if their bytes happen to match.
  // Not const, so the compiler may never merge them into one constant.
  template <class P>
  static inline char kTypeTag = 0;
  static inline char kKeyedTag = 0;

  template <class P>
  static void storePointer(Handler& h, P pointer) {
    static_assert(sizeof(P) <= kCallableBytes, "function pointer larger than the handler buffer");
    std::memcpy(h.id.bytes, &pointer, sizeof(P));
    h.id.typeTag = &kTypeTag<P>;
  }
  template <class P>
  static P loadPointer(const Handler& h) {
    P pointer;
    std::memcpy(&pointer, h.id.bytes, sizeof(P));
    return pointer;
  }

  template <class C>
  static Handler memberHandler(C* object, void (C::*method)(Args...)) {
    Handler h;
    storePointer(h, method);
    h.id.object = object;
    h.invoke = [](const Handler& self, Args... args) {
      auto m = loadPointer<void (C::*)(Args...)>(self);
      (static_cast<C*>(self.id.object)->*m)(args...);
    };
    return h;
  }

  static Handler freeHandler(void (*function)(Args...)) {
    Handler h;
    storePointer(h, function);
    h.invoke = [](const Handler& self, Args... args) {
      loadPointer<void (*)(Args...)>(self)(args...);
    };
    return h;
  }

  static Handler keyedHandler(const void* key) {
    Handler h;
    h.id.typeTag = &kKeyedTag;
    h.id.object = const_cast<void*>(key);
    h.invoke = [](const Handler& self, Args... args) { self.callable(args...); };
    return h;
  }

  void add(Handler h) {
    Slot slot;
    slot.addedAt = ++version_;
    auto [it, fresh] = last_.try_emplace(h.id, slots_.size());
    if (!fresh) {
      slot.earlierSame = it->second;
      it->second = slots_.size();
    }
    slot.handler = std::move(h);
    slots_.push_back(std::move(slot));  // a deque: handlers being called stay where they are
    ++live_;
    if (removed_ > 16 && removed_ > live_) compact();
  }

  void removeLast(const Handler& h) {
    auto it = last_.find(h.id);
    if (it == last_.end()) return;
    Slot& slot = slots_[it->second];
    slot.removedAt = ++version_;
    if (slot.earlierSame == kNone)
      last_.erase(it);
    else
      it->second = slot.earlierSame;
    --live_;
    ++removed_;
    if (removed_ > 16 && removed_ > live_) compact();
  }

  // Drops removed slots once no raise is walking them; renumbers the index. Each compaction
  // follows at least as many removals as there are handlers left, so its cost is spread thin.
  // It changes nothing a caller can see, so a raise may run it at its end.
  void compact() const {
    if (raising_ > 0) return;
    std::deque<Slot> kept;
    last_.clear();
    for (Slot& slot : slots_) {
      if (slot.removedAt != 0) continue;
      auto [it, fresh] = last_.try_emplace(slot.handler.id, kept.size());
      slot.earlierSame = fresh ? kNone : it->second;
      if (!fresh) it->second = kept.size();
      kept.push_back(std::move(slot));
    }
    slots_.swap(kept);
    removed_ = 0;
  }

  mutable std::deque<Slot> slots_;
  mutable std::unordered_map<Identity, std::size_t, IdentityHash> last_;  // identity -> its last slot
  std::uint64_t version_ = 0;
  std::size_t live_ = 0;
  mutable std::size_t removed_ = 0;
  mutable int raising_ = 0;  // raises under way (a handler may raise the event again)
  mutable std::uint64_t raises_ = 0;
};

}  // namespace engine
