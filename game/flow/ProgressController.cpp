/*
 * Records what a stage has paid and how well it was won, under the stage's name in the saved data.
 * PlayGame notes which stars had already paid, StarCollected marks and pays a new one, MoveUndone
 * puts the noted marks back, and LevelComplete merges the win into the best result and pays the
 * par bonus. Results are read as a copy, changed and written back through the property, which
 * marks the save changed.
 */
#include "game/flow/ProgressController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/core/ApplicationGame.h"
#include "framework/data/GameData.h"
#include "framework/data/StageData.h"
#include "game/board/CoinElement.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/flow/GameAccess.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

namespace {
using Vantrel::Scripts::Game::Data;
}  // namespace

// Results are keyed by name, not by index, so they follow a stage that moves within the list. An
// index outside the list gives an empty name, which the callers take as no record to read or
// write.
std::string ProgressController::CurrentStageName() {
  ApplicationGame* app = App();
  auto* stages = app ? app->GetStageData() : nullptr;
  auto* progress = app ? app->GetLevelData() : nullptr;
  if (!stages || !progress) return {};
  const int32_t index = progress->CurrentLevel();
  if (index < 0 || index >= static_cast<int32_t>(stages->stages.size())) return {};
  return stages->stages[static_cast<size_t>(index)].name;
}

void ProgressController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  switch (notification) {
    case Notification::LevelComplete: RecordWin(); break;
    case Notification::StarCollected: PayStar(param); break;
    case Notification::PlayGame: paidAtStart_ = PaidNow(); break;
    case Notification::MoveUndone:
      // Undo takes the coins of the attempt's stars back and plays the moves kept again:
      // the stars they take pay again, as they did the first time.
      if (auto* progress = App() ? App()->GetLevelData() : nullptr; progress && !CurrentStageName().empty()) {
        // Say star 0 had paid before the attempt (mask 1) and star 2 was taken in it (mask 5):
        // undo writes 1 back, so star 2 can pay again. An unchanged mask is not written, which
        // spares a DataChanged.
        ProjectUtility::Engine::Editable::DataRelated::StageResult r = progress->StageResultOf(CurrentStageName());
        if (r.paidStars != paidAtStart_) {
          r.paidStars = paidAtStart_;
          progress->StageResultOf(CurrentStageName(), r);
        }
      }
      break;
    default: break;
  }
}

// The result is a bit mask, one bit per star index, not a count of stars.
int32_t ProgressController::PaidNow() {
  ApplicationGame* app = App();
  auto* progress = app ? app->GetLevelData() : nullptr;
  const std::string name = CurrentStageName();
  return progress && !name.empty() ? progress->StageResultOf(name).paidStars : 0;
}

void ProgressController::RecordWin() {
  ApplicationGame* app = App();
  auto* progress = app ? app->GetLevelData() : nullptr;
  GameData* gd = Data();
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  const std::string name = CurrentStageName();
  if (!progress || !gd || !level || name.empty()) return;
  // A star counts as taken when its object exists but is switched off.
  int32_t taken = 0;
  for (Elements::GridTile* tile : level->gameObject().GetComponentsInChildren<Elements::GridTile>(true))
    if (Eng::SceneObject* star = tile->starObj.Get(); star && !star->activeSelf()) ++taken;
  ProjectUtility::Engine::Editable::DataRelated::StageResult r = progress->StageResultOf(name);
  r.stars = std::max(r.stars, taken);
  // A win always counts at least one move: a level is never won by standing still.
  const int32_t moves = std::max(gd->levelMoves, 1);
  const auto* source = level->gameObject().GetComponent<Board::LevelSource>();
  const int32_t par = source ? source->par : 0;
  // The stage's best win says whether its par has paid already: it pays once, like a star.
  const bool paidBefore = r.won() && par > 0 && r.moves <= par;
  // This must follow paidBefore, which needs the earlier best. With par 8 and a best of 10, a win
  // in 7 pays and becomes the best; a later win in 6 finds 7 kept and pays nothing. A kept value
  // of 0 means no win yet, so min would wrongly hold on to it.
  r.moves = r.moves > 0 ? std::min(r.moves, moves) : moves;
  progress->StageResultOf(name, r);
  // Zeroed before the early return, so a win without a bonus doesn't show the amount of an earlier
  // one.
  gd->parCoinsWon = 0;
  if (par <= 0 || moves > par || paidBefore || progress->parCoins <= 0) return;
  gd->parCoinsWon = progress->parCoins;
  // The sum is made in 64 bits and capped: 2147483640 + 20 gives 2147483647 instead of
  // overflowing.
  auto plus = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::max()));
  };
  if (auto* coins = gd->coinElement.Get()) coins->Coins(plus(coins->Coins(), gd->parCoinsWon));
  else progress->Coins(plus(progress->Coins(), gd->parCoinsWon));
  progress->CoinsOnLevel(plus(progress->CoinsOnLevel(), gd->parCoinsWon));
}

void ProgressController::PayStar(NotificationParam* param) {
  if (!param || !param->intData || param->intData->empty()) return;
  const int32_t index = param->intData->front();
  ApplicationGame* app = App();
  auto* progress = app ? app->GetLevelData() : nullptr;
  GameData* gd = Data();
  const std::string name = CurrentStageName();
  if (!progress || !gd) return;
  // Index 30 is the highest whose bit leaves an int32_t positive; the save reader refuses a
  // negative mask. Index 2 gives bit 4, turning mask 1 into 5.
  if (!name.empty() && index >= 0 && index < 31) {
    ProjectUtility::Engine::Editable::DataRelated::StageResult r = progress->StageResultOf(name);
    const int32_t bit = int32_t{1} << index;
    if (r.paidStars & bit) return;  // this star has paid on an earlier play
    r.paidStars |= bit;
    progress->StageResultOf(name, r);
  }
  Eng::Vec3 screen{0.0f};
  if (param->vector3Data && !param->vector3Data->empty()) screen = param->vector3Data->front();
  if (auto* coins = gd->coinElement.Get()) coins->AddCoins(screen, 1);
}

}  // namespace Vantrel::Scripts::ControllerRelated
