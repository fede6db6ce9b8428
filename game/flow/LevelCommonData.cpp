/*
 * Changes to the save record end in DataChanged, which raises the dirty flag and notifies.
 * SetDefault goes through the setters and so notifies nine times, while DefaultRecord builds the
 * same values silently; a default changed in one must be changed in the other.
 */
#include "game/flow/LevelCommonData.h"

#include "framework/core/ApplicationGame.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

void LevelCommonData::CurrentTutorial(int32_t v) {
  game.currentTutorialValue = v;
  // With a maximum of 3, step 2 leaves the flag alone and step 3 sets it; a later lower step does
  // not clear it.
  if (v >= maxTutorialLevels) {
    game.isTutorialOver = true;
    DataChanged();
  }
  DataChanged();
}

void LevelCommonData::DataChanged() {
  // Set before the lookup, so the change stays marked even without an application or centre.
  isDataChanged = true;
  if (auto* app = App())
    if (auto* centre = app->GetNotificationCenter())
      centre->Notify(NotificationRelated::Notification::DataChanged);
}

void LevelCommonData::SetDefault() {
  game = SaveGame{};
  CurrentLevel(currentLevelDefault);
  CurrentLevelActual(currentLevelDefault);
  IsTutorialOver(isTutorialOverDefault);
  IsSfxOn(isSfxOnDefault);
  IsMusicOn(isMusicOnDefault);
  IsVibrationOn(isVibrationOnDefault);
  Coins(coinsDefault);
  AreLevelsExhausted(false);
  AdLastLevel(firstAdLevel);
}

SaveGame LevelCommonData::DefaultRecord() const {
  SaveGame g;
  g.currentLevel = currentLevelDefault;
  g.currentLevelActual = currentLevelDefault;
  g.isTutorialOver = isTutorialOverDefault;
  g.isSfxOn = isSfxOnDefault;
  g.isMusicOn = isMusicOnDefault;
  g.isVibrationOn = isVibrationOnDefault;
  g.coins = coinsDefault;
  g.areLevelsExhausted = false;
  g.lastAdLevel = firstAdLevel;
  return g;
}

}  // namespace ProjectUtility::Engine::Editable::DataRelated
