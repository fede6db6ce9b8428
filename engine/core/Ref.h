#pragma once
// Weak handles. Everything the scene owns carries a life token; a Ref reads as empty
// from the moment its target is destroyed, so code that keeps references into a level
// that has been torn down sees nothing instead of freed memory.
#include <memory>

namespace Eng {

class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  bool IsAlive() const { return token_ != nullptr; }
  std::weak_ptr<void> LifeToken() const { return token_; }

 protected:
  // Called once by the owner when the thing is destroyed; every Ref to it empties.
  void EndLife() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = target->LifeToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

// A Ref of the dynamic type U, empty if `from` is empty or not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& from) {
  return Ref<U>(dynamic_cast<U*>(from.Get()));
}

}  // namespace Eng
