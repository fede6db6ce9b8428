#pragma once
// The debug-log facade: every call accepts its message and drops it, so chatty traces cost
// nothing in play. Lines the player or a tool must see go to Eng::Log directly.
#include <exception>

namespace ProjectUtility::Engine::Core::Utility {

class D {
 public:
  template <class M>
  static void Log(const M&) {}
  template <class M, class C>
  static void Log(const M&, const C&) {}
  template <class M>
  static void LogError(const M&) {}
  template <class M, class C>
  static void LogError(const M&, const C&) {}
  static void LogException(const std::exception&) {}
  template <class C>
  static void LogException(const std::exception&, const C&) {}
  template <class M>
  static void LogWarning(const M&) {}
  template <class M, class C>
  static void LogWarning(const M&, const C&) {}
  template <class M>
  static void LogAssertion(const M&) {}
  template <class M, class C>
  static void LogAssertion(const M&, const C&) {}
};

}  // namespace ProjectUtility::Engine::Core::Utility
