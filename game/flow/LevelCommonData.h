#pragma once
#include <cstdint>
#include <string>

#include "framework/data/CommonData.h"
#include "game/flow/SaveGame.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

// The saved progress and settings with the designer's defaults. Game code writes the
// record only through the properties: every write marks the data changed and sends
// DataChanged, which is what gets it saved when the application goes to the background.
class LevelCommonData : public CommonData {
 public:
  LevelCommonData() { type = DataType::LevelData; }

  SaveGame game;
  bool isDataChanged = false;

  // Designer values (content/game.json).
  int32_t currentLevelDefault = 0;
  bool isSfxOnDefault = false;
  bool isMusicOnDefault = false;
  bool isVibrationOnDefault = false;
  int32_t coinsDefault = 0;
  int32_t totalMoneyDefault = 0;
  int32_t currentMoneyDefault = 0;
  bool isTutorialOverDefault = false;
  bool isIntroVideoOverDefault = false;
  float currentMultiplierDefault = 0.0f;
  bool isTutorialOn = false;
  int32_t levelOverCoins = 0;
  // What a hint costs, in coins (content/game.json).
  int32_t hintPrice = 3;
  // What the first win of a stage in par moves or fewer pays, in coins (content/game.json;
  // a content file that does not say pays none).
  int32_t parCoins = 0;
  int32_t multiplier = 0;
  int32_t fallBackLevel = 0;  // the level index that follows the last level
  int32_t firstAdLevel = 0;
  int32_t adAfterEachLevel = 0;
  bool turnOnMusic = false;
  bool turnOnSfx = false;
  bool isVideoRewarded = false;
  bool videoFromLevelOver = false;
  bool videoFromMainMenu = false;
  bool alreadyRewarded = false;
  int32_t rewardAmount = 0;
  bool isFromDoubleEarnings = false;
  int32_t bannerRequestLevel = 0;
  int32_t coins1 = 0, coins2 = 0, coins3 = 0, coins4 = 0, coins5 = 0, coins6 = 0;
  int32_t coinAdd = 0;
  int32_t maxTutorialLevels = 0;  // the tutorial step at which CurrentTutorial ends it

  // Properties: the getter reads the record, the setter writes it and calls DataChanged().
  int32_t CurrentLevel() const { return game.currentLevel; }
  void CurrentLevel(int32_t v) { game.currentLevel = v; DataChanged(); }
  int32_t NextLevel() const { return game.nextLevel; }
  void NextLevel(int32_t v) { game.nextLevel = v; DataChanged(); }
  int32_t CurrentLevelActual() const { return game.currentLevelActual; }
  void CurrentLevelActual(int32_t v) { game.currentLevelActual = v; DataChanged(); }
  bool AreLevelsExhausted() const { return game.areLevelsExhausted; }
  void AreLevelsExhausted(bool v) { game.areLevelsExhausted = v; DataChanged(); }
  int32_t CurrentTutorial() const { return game.currentTutorialValue; }
  // Reaching maxTutorialLevels also ends the tutorial (and sends a second DataChanged).
  void CurrentTutorial(int32_t v);
  int32_t Coins() const { return game.coins; }
  void Coins(int32_t v) { game.coins = v; DataChanged(); }
  bool IsTutorialOver() const { return game.isTutorialOver; }
  void IsTutorialOver(bool v) { game.isTutorialOver = v; DataChanged(); }
  bool IsMusicOn() const { return game.isMusicOn; }
  void IsMusicOn(bool v) { game.isMusicOn = v; DataChanged(); }
  bool IsSfxOn() const { return game.isSfxOn; }
  void IsSfxOn(bool v) { game.isSfxOn = v; DataChanged(); }
  bool IsVibrationOn() const { return game.isVibrationOn; }
  void IsVibrationOn(bool v) { game.isVibrationOn = v; DataChanged(); }
  bool IsReduceMotionOn() const { return game.isReduceMotionOn; }
  void IsReduceMotionOn(bool v) { game.isReduceMotionOn = v; DataChanged(); }
  int32_t AdLastLevel() const { return game.lastAdLevel; }
  void AdLastLevel(int32_t v) { game.lastAdLevel = v; DataChanged(); }
  int32_t CoinsOnLevel() const { return game.coinsOnLevel; }
  void CoinsOnLevel(int32_t v) { game.coinsOnLevel = v; DataChanged(); }
  // The results of the stage kept under `stage` (all 0 for one never played).
  StageResult StageResultOf(const std::string& stage) const {
    auto it = game.stageResults.find(stage);
    return it == game.stageResults.end() ? StageResult{} : it->second;
  }
  void StageResultOf(const std::string& stage, const StageResult& r) { game.stageResults[stage] = r; DataChanged(); }

  // Marks the data changed and sends DataChanged straight to the centre.
  void DataChanged();
  // A fresh record with the designer's defaults, through the properties.
  void SetDefault();
  // The record SetDefault() makes, without touching `game` or sending anything: what a
  // save member that is missing or unusable falls back to.
  SaveGame DefaultRecord() const;

  // None of these marks the data changed.
  std::string GetDataInString() const { return game.ToJson(); }
  // False, and the record unchanged, when the text is not a valid save.
  bool SetData(const std::string& dataInString) { return SaveGame::FromJson(dataInString, game, DefaultRecord()); }
  const SaveGame& GetCurrentData() const { return game; }
  void LoadData(const SaveGame& saveGame) { game = saveGame; }
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
