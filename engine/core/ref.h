#pragma once
// Weak references between objects. A Ref reads as empty once its target is destroyed, so a
// stale reference (e.g. a singleton left over from an unloaded scene) can never dangle.
// Test it (or get() it) before reaching through it: -> and * on an empty Ref are a mistake,
// stopped in debug builds.

#include <memory>

#include "engine/core/assert.h"

namespace engine {

// Anything that can be referenced weakly carries a lifetime token that dies with it. The token
// is made the first time it is asked for: most objects and components of a large course are
// never referenced, and each token is an allocation. Not to be asked for after end() (the
// owner's destruction).
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<const void> token() const {
    if (!token_) token_ = std::make_shared<char>(0);
    return token_;
  }
  // The token if it has been asked for already, else an empty one (asking makes none): what
  // watches this lifetime has been handed it.
  std::weak_ptr<const void> tokenIfMade() const { return token_; }
  void end() { token_.reset(); }

 private:
  mutable std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = target->lifetime();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return target(); }
  T& operator*() const { return *target(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* target() const {
    T* t = get();
    UPDRAFT_ASSERT(t, "reached through a Ref whose target is gone or was never set; test the Ref first");
    return t;
  }

  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
