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
// - The list is replaced as a whole: subscribe/unsubscribe build a new list and swap it in, so
//   a handler that (un)subscribes during a raise does not change that raise, which calls the
//   list as it was when it began. A handler removed during a raise is therefore still called
//   by that raise: its object must outlive the raise.
// - Main thread only: the list pointer itself is not guarded.
//
// A handler method must take exactly Args... (an Event<const std::string&> wants methods taking
// const std::string&).

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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
    std::shared_ptr<const List> snapshot = handlers_;
    if (!snapshot) return;
    for (const Handler& h : *snapshot) h.invoke(h, args...);
  }

  bool hasHandlers() const { return handlerCount() > 0; }
  std::size_t handlerCount() const { return handlers_ ? handlers_->size() : 0; }
  void clear() { handlers_.reset(); }

 private:
  // Room for the largest member function pointer of the common ABIs (two words on Itanium,
  // up to three words plus an int on MSVC).
  static constexpr std::size_t kCallableBytes = 4 * sizeof(void*);

  struct Handler {
    void (*invoke)(const Handler&, Args...) = nullptr;
    const void* typeTag = nullptr;  // which kind of pointer sits in `bytes`, and of which class
    void* object = nullptr;         // the subscribed object, or the key
    unsigned char bytes[kCallableBytes] = {};  // copy of the member or free function pointer
    std::function<void(Args...)> callable;     // keyed handlers only

    bool sameAs(const Handler& o) const {
      return typeTag == o.typeTag && object == o.object &&
             std::memcmp(bytes, o.bytes, kCallableBytes) == 0;
    }
  };
  using List = std::vector<Handler>;

  // One distinct address per pointer type: member pointers of different classes (or different
  // signatures) never compare equal even if their bytes happen to match.
  // Not const, so the compiler may never merge them into one constant.
  template <class P>
  static inline char kTypeTag = 0;
  static inline char kKeyedTag = 0;

  template <class P>
  static void storePointer(Handler& h, P pointer) {
    static_assert(sizeof(P) <= kCallableBytes, "function pointer larger than the handler buffer");
    std::memcpy(h.bytes, &pointer, sizeof(P));
    h.typeTag = &kTypeTag<P>;
  }
  template <class P>
  static P loadPointer(const Handler& h) {
    P pointer;
    std::memcpy(&pointer, h.bytes, sizeof(P));
    return pointer;
  }

  template <class C>
  static Handler memberHandler(C* object, void (C::*method)(Args...)) {
    Handler h;
    storePointer(h, method);
    h.object = object;
    h.invoke = [](const Handler& self, Args... args) {
      auto m = loadPointer<void (C::*)(Args...)>(self);
      (static_cast<C*>(self.object)->*m)(args...);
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
    h.typeTag = &kKeyedTag;
    h.object = const_cast<void*>(key);
    h.invoke = [](const Handler& self, Args... args) { self.callable(args...); };
    return h;
  }

  void add(Handler h) {
    auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
    next->push_back(std::move(h));
    handlers_ = std::move(next);
  }

  void removeLast(const Handler& h) {
    if (!handlers_) return;
    for (std::size_t i = handlers_->size(); i-- > 0;) {
      if (!(*handlers_)[i].sameAs(h)) continue;
      auto next = std::make_shared<List>(*handlers_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      handlers_ = std::move(next);
      return;
    }
  }

  std::shared_ptr<const List> handlers_;
};

}  // namespace engine
