#pragma once
// List, array, text and number helpers the framework brings along. Lists and arrays are
// both std::vector here; "empty" results are std::nullopt.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace ProjectUtility::Engine::Core::Utility {

template <class T>
int FindIndexOf(const std::vector<T>& list, const T& t) {
  auto it = std::find(list.begin(), list.end(), t);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <class T>
void RemoveFirst(std::vector<T>& list, const T& t) {
  auto it = std::find(list.begin(), list.end(), t);
  if (it != list.end()) list.erase(it);
}

// Removes and returns the element after the first `t`; nothing when there is none.
template <class T>
std::optional<T> RemoveNext(std::vector<T>& list, const T& t) {
  const int i = FindIndexOf(list, t);
  if (i < 0 || i + 1 >= static_cast<int>(list.size())) return std::nullopt;
  T next = list[static_cast<size_t>(i + 1)];
  list.erase(list.begin() + i + 1);
  return next;
}

// Removes and returns the element before the first `t`; nothing when there is none.
template <class T>
std::optional<T> RemovePrevious(std::vector<T>& list, const T& t) {
  const int i = FindIndexOf(list, t);
  if (i <= 0) return std::nullopt;
  T previous = list[static_cast<size_t>(i - 1)];
  list.erase(list.begin() + i - 1);
  return previous;
}

// Appends only to a list that already holds something (the same guard as RemoveList).
template <class T>
void AddList(std::vector<T>& list, const std::vector<T>& addList) {
  if (list.empty()) return;
  list.insert(list.end(), addList.begin(), addList.end());
}

template <class T>
void RemoveList(std::vector<T>& list, const std::vector<T>& removeList) {
  if (list.empty()) return;
  for (const T& t : removeList) RemoveFirst(list, t);
}

template <class T>
std::vector<T> ReverseList(const std::vector<T>& list) {
  return std::vector<T>(list.rbegin(), list.rend());
}
template <class T>
std::vector<T> Reverse(const std::vector<T>& array) {
  return ReverseList(array);
}

// Fisher-Yates on the game's seeded random source.
template <class T>
void Shuffle(std::vector<T>& list) {
  int n = static_cast<int>(list.size());
  while (n > 1) {
    const int j = Eng::Random::Range(0, n);
    --n;
    std::swap(list[static_cast<size_t>(j)], list[static_cast<size_t>(n)]);
  }
}

template <class T>
std::vector<T> ToArray(const std::vector<T>& list) {
  return list;
}
template <class T>
std::vector<T> ToList(const std::vector<T>& array) {
  return array;
}

template <class T>
std::string ToText(const T& value) {
  if constexpr (std::is_convertible_v<T, std::string>) {
    return std::string(value);
  } else {
    std::ostringstream s;
    s << value;
    return s.str();
  }
}

// "1, 2, 3"; an empty list gives "".
template <class T>
std::string ToString(const std::vector<T>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += ToText(list[i]);
  }
  return out;
}

// array1 followed by array2; `self` (the array it is called on) takes no part.
template <class T>
std::vector<T> Add(const std::vector<T>& self, const std::vector<T>& array1, const std::vector<T>& array2) {
  (void)self;
  std::vector<T> out(array1);
  out.insert(out.end(), array2.begin(), array2.end());
  return out;
}

template <class Seq, class F>
void Each(const Seq& sequence, F&& action) {
  if constexpr (std::is_invocable_v<F, decltype(*std::begin(sequence)), int>) {
    int i = 0;
    for (const auto& e : sequence) action(e, i++);
  } else {
    for (const auto& e : sequence) action(e);
  }
}

// Strictly between the two bounds, which may come in either order.
inline bool Between(float f, float fLower, float fHigher) {
  const float lo = std::min(fLower, fHigher);
  const float hi = std::max(fLower, fHigher);
  return f > lo && f < hi;
}

inline float Remap(float value, float from1, float to1, float from2, float to2) {
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

inline std::string Reverse(const std::string& word) { return std::string(word.rbegin(), word.rend()); }

// Indices in `word` of every character of each occurrence of `subWord` found by a single
// left-to-right scan (an occurrence starting inside a failed partial match can be missed).
// Logs each comparison. `subWord` must not be empty; an empty one gives no indices.
std::vector<int> GetSubWordIndices(const std::string& word, const std::string& subWord);

enum class LetterGetType : int32_t { Capital = 0, Small = 1, Either = 2 };

struct GetRandomAlphabets {
  static constexpr const char* _capitalletters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr const char* _smallLetters = "abcdefghijklmnopqrstuvwxyz";
};
// Any other type gives "" / ' '.
std::string GetRandomLetterAsString(LetterGetType type);
char GetRandomLetterAsCharacter(LetterGetType type);

// A stack whose top is the list's last element.
template <class T>
class StackPellin {
 public:
  std::vector<T> stack;

  void Push(const T& t) { stack.push_back(t); }
  std::optional<T> Pop() {
    if (stack.empty()) return std::nullopt;
    T top = std::move(stack.back());
    stack.pop_back();
    return top;
  }
  std::optional<T> Peek() const {
    if (stack.empty()) return std::nullopt;
    return stack.back();
  }
  bool IsStackEmpty() const { return stack.empty(); }
  void ClearStack() { stack.clear(); }
  bool Contains(const T& t) const { return std::find(stack.begin(), stack.end(), t) != stack.end(); }
};

}  // namespace ProjectUtility::Engine::Core::Utility
