#pragma once
// The two things almost every board piece and view does with the application root: read the
// running game state and send a notification. Both are no-ops without a root (a bare test
// scene), so callers test the data for empty as they would any reference.
#include "framework/Framework.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::Game {

inline GameData* Data() {
  ApplicationGame* app = GameElement::App();
  return app ? app->GetGameData() : nullptr;
}

// The player's "reduce motion" setting: a still camera, cuts instead of turns, no shakes, a
// small celebration.
inline bool ReduceMotion() {
  ApplicationGame* app = GameElement::App();
  const auto* progress = app ? app->GetLevelData() : nullptr;
  return progress && progress->IsReduceMotionOn();
}

inline void Send(Notification n, NotificationParam* param = nullptr) {
  if (ApplicationGame* app = GameElement::App()) app->Notify(n, param);
}

}  // namespace Vantrel::Scripts::Game
