/*
 * Answers a request for a hint by reading the board, looking its state up in the level's table
 * and, once the price is paid, hanging the hand over the piece to tap. StageSetComplete loads the
 * table and PlayGame opens asking, so both must have come before a hint can be sold. The hint then
 * stays in shown_ until a move, an undo, a reset or the end of the level clears it. For a push,
 * BoardTapped reads it to carry the hand on from the block to its destination.
 */
#include "game/flow/HintController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/board/BoardState.h"
#include "game/board/CoinElement.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "game/flow/GameAccess.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/Views.h"

namespace Vantrel::Scripts::ControllerRelated {

using Elements::Hint;
using Vantrel::Scripts::Game::Data;

namespace {
// The hand hangs over the top of the piece it points at.
constexpr float kHandLift = 1.0f;
}  // namespace

// A negative designer value counts as 0, so paying for a hint can't add coins.
int HintController::Price() const {
  ApplicationGame* app = App();
  auto* saved = app ? app->GetLevelData() : nullptr;
  return saved ? std::max(0, saved->hintPrice) : 0;
}

// The old table is dropped first: if any check below returns early, loaded_ is false and the last
// level's table can't answer for this one.
void HintController::Load() {
  loaded_ = false;
  table_ = Elements::HintTable{};
  ApplicationGame* app = App();
  StageData* stages = app ? app->GetStageData() : nullptr;
  auto* saved = app ? app->GetLevelData() : nullptr;
  if (!stages || !saved) return;
  const int index = saved->CurrentLevel();
  if (index < 0 || index >= static_cast<int>(stages->stages.size())) return;
  const std::string& level = stages->stages[static_cast<size_t>(index)].levelFile;
  if (level.empty()) return;
  tableFile_ = Elements::HintTable::PathFor(level);
  std::string error;
  loaded_ = table_.Load(tableFile_, error);
  if (!loaded_) Eng::Log::Warning("hint: no table for " + level + ": " + error);
}

std::optional<Hint> HintController::Peek() const {
  GameData* gd = Data();
  if (!loaded_ || !gd) return std::nullopt;
  const Elements::BoardState state = Elements::BoardState::Read(*gd);
  if (!state.valid) return std::nullopt;
  return table_.Find(state);
}

void HintController::Tell(const std::string& text) {
  if (UI::GameplayView* view = gameplayView.Get()) view->ShowHintMessage(text);
}

std::optional<Hint> HintController::Ask() {
  GameData* gd = Data();
  // Outside play, or while the character may not move, the request ends silently: no message and
  // no charge.
  if (!playing_ || !gd || !gd->canMove) return std::nullopt;
  if (!loaded_) {
    Eng::Log::Warning("hint: the level has no hint table (" + tableFile_ + ")");
    Tell(kNoHint);
    return std::nullopt;
  }
  const Elements::BoardState state = Elements::BoardState::Read(*gd);
  std::optional<Hint> hint = state.valid ? table_.Find(state) : std::nullopt;
  if (!hint) {
    Eng::Log::Warning("hint: the state " + state.KeyText() + " is not in " + tableFile_ +
                      ": the board is not the one the table was made for (remake it with vantrel-level solve --graph)");
    Tell(kNoHint);
    return std::nullopt;
  }
  // This comes before the price is looked at, which is what makes the answer free. shown_ is not
  // set, as there is no move to point at.
  if (hint->kind == Hint::Kind::NoWin) {
    Tell(kNoWay);
    if (UI::GameplayView* view = gameplayView.Get()) view->PointAtUndo();
    return hint;
  }
  const int price = Price();
  Elements::CoinElement* coins = gd->coinElement.Get();
  const int have = coins ? coins->Coins() : 0;
  // With a price of 3 and 2 coins, more is 1 and the text is "1 more coin needed"; with no coins
  // it is "3 more coins needed". Without a coin element the balance counts as 0, so only a free
  // hint gets past here.
  if (have < price) {
    const int more = price - have;
    Tell(std::to_string(more) + (more == 1 ? " more coin needed" : " more coins needed"));
    return std::nullopt;
  }
  if (coins && price > 0) coins->Coins(have - price);
  // Clear has to run before shown_ is set, since it empties shown_ and blockTapped_; the other way
  // round it would wipe the new hint.
  Clear();
  shown_ = hint;
  switch (hint->kind) {
    case Hint::Kind::Walk: Point(hint->cell); break;
    case Hint::Kind::Push: Point(hint->block); break;
    default: Tell("Wait for the board to settle"); break;
  }
  return hint;
}

// Finds the scene object on the cell by comparing each block's position, turned into a cell, with
// the one asked for. Floor pieces and blocks dropped in water are passed over, so the tile under
// them is used instead.
void HintController::Point(const Eng::Vec2i& cell) {
  GameData* gd = Data();
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  Elements::GridElements* grid = level ? level->gridElements.Get() : nullptr;
  UI::TutorialView* hand = tutorialView.Get();
  if (!grid || !hand) return;
  Eng::SceneObject* target = nullptr;
  // A block standing on the cell is what the finger meets there.
  for (const auto& ref : level->obstacles)
    if (Elements::Obstacle* b = ref.Get())
      if (!b->isFloor() && !b->isDropInWater && grid->PositionToCoord(b->transform().position()) == cell)
        target = &b->gameObject();
  if (!target)
    if (Elements::GridTile* tile = grid->GetGrid(cell.x, cell.y)) target = &tile->gameObject();
  if (target) hand->ShowTapHandOver(*target, kHandLift);
}

void HintController::Clear() {
  shown_.reset();
  blockTapped_ = false;
  if (UI::TutorialView* hand = tutorialView.Get()) hand->HideTapHandOver();
}

void HintController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  switch (notification) {
    case Notification::StageSetComplete:
      Load();
      Clear();
      if (UI::GameplayView* view = gameplayView.Get()) view->SetHintPrice(Price());
      break;
    case Notification::PlayGame: playing_ = true; break;
    case Notification::HintAsked: Ask(); break;
    case Notification::BoardTapped: {
      // The block of a push hinted is chosen: the hand goes on to where it goes.
      if (!shown_ || shown_->kind != Hint::Kind::Push || blockTapped_) break;
      Eng::SceneObject* piece =
          param && param->gameObjectData && !param->gameObjectData->empty() ? param->gameObjectData->front().Get() : nullptr;
      GameData* gd = Data();
      Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
      // A tap on something that is not a block, such as a bare tile, leaves the hand where it is.
      if (!piece || !level || !level->gridElements || !piece->GetComponent<Elements::Obstacle>()) break;
      // The tapped block is known by the cell it stands on; choosing another block does not move
      // the hand on.
      if (level->gridElements->PositionToCoord(piece->transform().position()) != shown_->block) break;
      blockTapped_ = true;
      Point(shown_->destination);
      break;
    }
    case Notification::MoveMade:
      Clear();
      break;
    case Notification::MoveUndone:
    case Notification::ResetStageData:
      Clear();
      break;
    // Ask refuses from here until the next PlayGame.
    case Notification::LevelCompleteAnim:
    case Notification::TargetComplete:
      playing_ = false;
      Clear();
      break;
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
