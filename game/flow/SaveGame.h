#pragma once
// The saved progress and settings. The field order is the key order of the save file
// "gameData.pel", which other builds of the game read: keys, order and value forms stay.
#include <cstdint>
#include <string>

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
  // Members are matched by key; a missing one keeps the fresh value (0 or false) and
  // unknown ones are ignored. False, with `out` untouched, when the text is not a JSON
  // object or a known member has the wrong kind of value (a broken save).
  static bool FromJson(const std::string& text, SaveGame& out);

  friend bool operator==(const SaveGame&, const SaveGame&) = default;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
