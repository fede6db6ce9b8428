/*
 * Scans a word for a sub-word and picks random letters; the string form of the letter picker wraps
 * the character form, and both advance the shared random source.
 */
#include "framework/utility/Utility.h"

#include "engine/core/Log.h"

namespace ProjectUtility::Engine::Core::Utility {

std::vector<int> GetSubWordIndices(const std::string& word, const std::string& subWord) {
  std::vector<int> result;
  if (subWord.empty()) return result;
  size_t k = 0;
  std::string matched;
  std::vector<int> indices;
  for (size_t i = 0; i < word.size(); ++i) {
    Eng::Log::Info(std::string("word = ") + word[i]);
    Eng::Log::Info(std::string("subword = ") + subWord[k]);
    if (word[i] == subWord[k]) {
      matched += word[i];
      indices.push_back(static_cast<int>(i));
      ++k;
    } else if (word[i] == subWord[0]) {
      matched.assign(1, word[i]);
      indices.assign(1, static_cast<int>(i));
      // The mismatching letter may itself begin an occurrence, so the match restarts at length
      // one. Looking for "aab" in "aaab", the third 'a' restarts it, the 'b' then fails against
      // the second 'a', and the result is empty.
      k = 1;
    } else {
      matched.clear();
      indices.clear();
      k = 0;
    }
    if (k == subWord.size()) {
      if (matched == subWord) result.insert(result.end(), indices.begin(), indices.end());
      matched.clear();
      indices.clear();
      k = 0;
    }
  }
  return result;
}

std::string GetRandomLetterAsString(LetterGetType type) {
  const char c = GetRandomLetterAsCharacter(type);
  return c == ' ' ? std::string() : std::string(1, c);
}

char GetRandomLetterAsCharacter(LetterGetType type) {
  // Drawn before the type is looked at, so an unknown type still uses up one number of the seeded
  // sequence.
  const int a = Eng::Random::Range(0, 26);
  switch (type) {
    case LetterGetType::Capital: return GetRandomAlphabets::_capitalletters[a];
    case LetterGetType::Small: return GetRandomAlphabets::_smallLetters[a];
    case LetterGetType::Either:
      return Eng::Random::Range(0, 2) == 1 ? GetRandomAlphabets::_capitalletters[a] : GetRandomAlphabets::_smallLetters[a];
    default: return ' ';
  }
}

}  // namespace ProjectUtility::Engine::Core::Utility
