#pragma once
// A type-erased weak reference for payload lists that carry "any object": tiles, blocks,
// navigation nodes. The receiver knows what kind the catalogue puts there and asks for it
// with As<T>(); a wrong kind or a target that has gone reads as null, never as a bad cast.
//
//   ObjectRef::Of(tile)          a scene component or object: weak through its life token,
//                                As<Base>() works for any base or derived class (dynamic_cast)
//   ObjectRef::Of(sharedNode)    a shared_ptr: weak, reads empty once the last owner lets go
//   ObjectRef::Unchecked(&plain) any other pointer: exact type only, lifetime is the caller's
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Ref.h"

namespace ProjectUtility::Engine::Core::NotificationRelated {

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}

  template <class T>
  static ObjectRef Of(T* target) {
    ObjectRef r;
    if (!target) return r;
    r.ptr_ = const_cast<void*>(static_cast<const void*>(target));
    r.type_ = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Eng::Lifetime, T>) {
      r.lifetime_ = const_cast<Eng::Lifetime*>(static_cast<const Eng::Lifetime*>(target));
      r.life_ = target->LifeToken();
      r.tracked_ = true;
    } else {
    }
    return r;
  }
  template <class T>
  static ObjectRef Of(const std::shared_ptr<T>& target) {
    ObjectRef r;
    if (!target) return r;
    r.ptr_ = const_cast<void*>(static_cast<const void*>(target.get()));
    r.type_ = std::type_index(typeid(T));
    r.life_ = std::weak_ptr<const void>(target);
    r.tracked_ = true;
    if constexpr (std::is_base_of_v<Eng::Lifetime, T>)
      r.lifetime_ = const_cast<Eng::Lifetime*>(static_cast<const Eng::Lifetime*>(target.get()));
    return r;
  }
  template <class T>
  static ObjectRef Of(const Eng::Ref<T>& target) {
    return Of(target.Get());
  }
  // A pointer with no way to tell when it dies; only for targets that outlive the delivery.
  template <class T>
  static ObjectRef Unchecked(T* target) {
    ObjectRef r;
    if (!target) return r;
    r.ptr_ = const_cast<void*>(static_cast<const void*>(target));
    r.type_ = std::type_index(typeid(T));
    return r;
  }

  // The target as a T, or null when empty, gone or of another kind.
  template <class T>
  T* As() const {
    if (!ptr_ || (tracked_ && life_.expired())) return nullptr;
    if constexpr (std::is_polymorphic_v<T> && std::is_base_of_v<Eng::Lifetime, T>) {
      if (lifetime_) return dynamic_cast<T*>(lifetime_);
    }
    if (type_ == std::type_index(typeid(T))) return static_cast<T*>(ptr_);
    return nullptr;
  }
  template <class T>
  bool Is() const {
    return As<T>() != nullptr;
  }

  bool IsEmpty() const { return !ptr_ || (tracked_ && life_.expired()); }
  explicit operator bool() const { return !IsEmpty(); }
  // The address of the target (for identity checks), null when empty.
  const void* address() const { return IsEmpty() ? nullptr : ptr_; }
  std::type_index type() const { return type_; }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.address() == b.address(); }

 private:
  void* ptr_ = nullptr;
  Eng::Lifetime* lifetime_ = nullptr;
  std::weak_ptr<const void> life_;
  std::type_index type_ = std::type_index(typeid(void));
  bool tracked_ = false;
};

}  // namespace ProjectUtility::Engine::Core::NotificationRelated
