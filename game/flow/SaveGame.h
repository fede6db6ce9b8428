#pragma once
// The saved progress and settings. The field order is the key order of the save file
// "gameData.pel", which other builds of the game read: keys, order and value forms stay.
#include <cstdint>
#include <string>
#include <vector>

namespace ProjectUtility::Engine::Editable::DataRelated {

struct SaveGame {
  int32_t currentLevel = 0;
  int32_t currentLevelActual = 0;
  bool areLevelsExhausted = false;
  int32_t nextLevel = 0;
  int32_t currentTutorialValue = 0;
  bool isTutorialOver = false;
  int32_t coins = 0;
  bool isMusicOn = false;
  bool isSfxOn = false;
  bool isVibrationOn = false;
  int32_t lastAdLevel = 0;
  int32_t coinsOnLevel = 0;

  // One compact JSON object, members in field order.
  std::string ToJson() const;
  // Members are matched by key and unknown ones are ignored. A member that is missing or
  // unusable (a text, null, a fraction, a number beyond 32 bits, a number for a flag)
  // takes its value from `defaults` alone, and its key is added to `defaulted`; the rest
  // is kept. A whole number written with a fraction part (123.0) is that number.
  // False, with `out` untouched, when the text is not a JSON object at all.
  static bool FromJson(const std::string& text, SaveGame& out, const SaveGame& defaults,
                       std::vector<std::string>* defaulted = nullptr);
  // The same over a fresh record (every number 0, every flag false).
  static bool FromJson(const std::string& text, SaveGame& out);

  friend bool operator==(const SaveGame&, const SaveGame&) = default;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
