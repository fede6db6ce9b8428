#pragma once
// The saved progress and settings. The field order is the key order of the save file
// "gameData.pel", which other builds of the game read: keys, order and value forms stay.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ProjectUtility::Engine::Editable::DataRelated {

// What one stage has given the player so far.
struct StageResult {
  int32_t stars = 0;      // the most stars taken in one win
  int32_t moves = 0;      // the fewest moves of a win; 0 while the stage was never won
  int32_t paidStars = 0;  // bit i: the level's star i (in board order) has paid its coin
  bool won() const { return moves > 0; }
  friend bool operator==(const StageResult&, const StageResult&) = default;
};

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
  // By the level's name in the stage list ("levels/01-pond.level"), so a stage keeps its
  // results wherever the list puts it. Saves written before it lack the member.
  std::map<std::string, StageResult> stageResults;
  // A still camera and a small celebration. Saves written before it lack the member.
  bool isReduceMotionOn = false;

  // One compact JSON object, members in field order.
  std::string ToJson() const;
  // Members are matched by key and unknown ones are ignored. A member that is missing
  // takes its value from `defaults` and its key is added to `missing` (a save written
  // before the member existed). One that is unusable (a text, null, a fraction, a number
  // beyond 32 bits, a number for a flag) takes its value from `defaults` too, and its key
  // is added to `defaulted`; the rest is kept. Of the stage results only the unusable
  // entries are dropped (the member is then named in `defaulted`). A whole number written
  // with a fraction part (123.0) is that number. False, with `out` untouched, when the text
  // is not a JSON object at all.
  static bool FromJson(const std::string& text, SaveGame& out, const SaveGame& defaults,
                       std::vector<std::string>* defaulted = nullptr, std::vector<std::string>* missing = nullptr);
  // The same over a fresh record (every number 0, every flag false).
  static bool FromJson(const std::string& text, SaveGame& out);

  friend bool operator==(const SaveGame&, const SaveGame&) = default;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
