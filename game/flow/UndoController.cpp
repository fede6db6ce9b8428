#include "game/flow/UndoController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/agent/FieldOfView.h"
#include "game/board/CoinElement.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/flow/GameAccess.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

using Elements::GridTile;
using Elements::LevelElement;
using Vantrel::Scripts::Game::Data;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The guards look at fixed steps from the level's start: a tap caught up earlier than it
// came keeps its place among their looks, so that a walk past a cone goes as it went.
const int kLookFrames = static_cast<int>(std::lround(LineOfSight::FieldOfView::kSearchInterval / kFrame));

std::vector<GridTile*> Pieces(LevelElement& level) { return level.gameObject().GetComponentsInChildren<GridTile>(true); }

int Frames(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

}  // namespace

double UndoController::Now() const { return Eng::Time::time - levelStart_; }

int UndoController::LastMove() const {
  for (int i = static_cast<int>(taps_.size()) - 1; i >= 0; --i)
    if (taps_[static_cast<size_t>(i)].move) return i;
  return -1;
}

bool UndoController::CanUndo() const { return playing_ && !replaying_ && LastMove() >= 0; }

int UndoController::MovesMade() const {
  return static_cast<int>(std::count_if(taps_.begin(), taps_.end(), [](const Tap& t) { return t.move; }));
}

bool UndoController::Undo() {
  if (!CanUndo()) {
    Eng::Log::Info(playing_ ? "undo: no move to take back" : "undo: no level in play");
    return false;
  }
  if (pending_) return true;
  pending_ = true;
  Eng::Ref<UndoController> self(this);
  // The level is rebuilt and stepped outside the frame that asked (a button's click runs
  // inside the scene's own input pass).
  scene().AfterThisFrame([self] {
    if (UndoController* me = self.Get()) me->TakeBack();
  });
  return true;
}

void UndoController::TakeBack() {
  pending_ = false;
  const int last = LastMove();
  if (!playing_ || last < 0) return;
  const double until = taps_[static_cast<size_t>(last)].at;
  std::vector<Tap> kept(taps_.begin(), taps_.begin() + last);
  taps_.clear();

  // The coins of the level's stars come back with the stars: those counted go from the
  // balance, those still flying are not counted; the stars taken again pay again.
  ApplicationGame* app = App();
  GameData* gd = Data();
  auto* saved = app ? app->GetLevelData() : nullptr;
  if (gd && gd->coinElement && saved) {
    gd->coinElement->EndFlights(false);
    gd->coinElement->Coins(std::max(0, gd->coinElement->Coins() - saved->CoinsOnLevel()));
    saved->CoinsOnLevel(0);
  }

  int moves = 0;
  for (const Tap& t : kept) moves += t.move;
  NotificationParam undone;
  undone.intData->push_back(moves);
  replaying_ = true;
  const bool wasUnseen = Eng::Time::unseen;
  Eng::Time::unseen = true;
  // Everything that follows the level's rebuild (the camera, the screens) hears this first.
  if (app) app->Notify(Notification::MoveUndone, &undone);
  levelStart_ = Eng::Time::time;
  rest_.Reset();
  Replay(kept, until);
  if (gd && gd->coinElement) gd->coinElement->EndFlights(true);
  Eng::Time::unseen = wasUnseen;
  replaying_ = false;
  taps_ = std::move(kept);
  Eng::Log::Info("undo: back to move " + std::to_string(moves));
}

void UndoController::Replay(std::vector<Tap>& kept, double until) {
  GameData* gd = Data();
  auto level = [gd]() { return gd ? gd->currentLevelElement.Get() : nullptr; };
  auto& input = scene().Service<Eng::Input>();
  const int limit = Frames(kLongestCatchUp);
  int frames = 0;  // frames stepped since the build
  int saved = 0;   // frames of waiting at rest left out so far
  auto atRest = [&] { return gd && rest_.AtRest(gd->canMove, scene().delayedCalls().Count()); };
  // A tap was taken in the input pass of the frame it names: it goes in with the next frame
  // when that is the one. It comes earlier when the board rests before it (the wait goes by
  // unseen), at the same place among the guards' looks.
  auto due = [&](double at) {
    const int left = Frames(at) - saved - (frames + 1);
    if (left <= 0) return true;
    if (!atRest() || left % kLookFrames != 0) return false;
    saved += left;
    return true;
  };
  auto step = [&] {
    scene().StepUnseen(kFrame);
    ++frames;
  };
  for (size_t i = 0; i < kept.size() && level() && frames < limit;) {
    if (!due(kept[i].at)) {
      step();
      continue;
    }
    // Every tap of that frame, in the order they came.
    const int frame = Frames(kept[i].at);
    for (; i < kept.size() && Frames(kept[i].at) == frame; ++i) {
      Tap& tap = kept[i];
      tap.at = (frames + 1) * static_cast<double>(kFrame);  // the moment it holds in this build's play
      Eng::Ref<UndoController> self(this);
      input.FeedTask([self, tap] {
        UndoController* me = self.Get();
        if (!me) return;
        me->Apply(tap);
        // The tap's walk may not have started yet (its path comes a frame later): the board
        // is at rest again only once it has been still for a while after it.
        me->rest_.Reset();
      });
    }
    step();
  }
  // Then the board goes on as it did until the undone move came, or until it rests.
  while (!due(until) && level() && frames < limit) step();
}

void UndoController::Apply(const Tap& tap) {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return;
  std::vector<GridTile*> pieces = Pieces(*level);
  if (tap.piece < 0 || tap.piece >= static_cast<int>(pieces.size())) return;
  pieces[static_cast<size_t>(tap.piece)]->OnTap();
}

void UndoController::LateUpdate() {
  GameData* gd = Data();
  rest_.Frame(gd ? gd->currentLevelElement.Get() : nullptr, gd && gd->canMove);
}

void UndoController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  switch (notification) {
    case Notification::StageSetComplete:
      levelStart_ = Eng::Time::time;
      break;
    case Notification::PlayGame:
      taps_.clear();
      playing_ = true;
      break;
    case Notification::BoardTapped: {
      if (replaying_ || !playing_ || !param || !param->gameObjectData || param->gameObjectData->empty()) break;
      Eng::SceneObject* piece = param->gameObjectData->front().Get();
      GameData* gd = Data();
      LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
      GridTile* tile = piece ? piece->GetComponent<GridTile>() : nullptr;
      if (!level || !tile) break;
      std::vector<GridTile*> pieces = Pieces(*level);
      auto at = std::find(pieces.begin(), pieces.end(), tile);
      if (at == pieces.end()) break;
      const int number = param->intData && !param->intData->empty() ? param->intData->front() : 0;
      taps_.push_back({static_cast<int>(at - pieces.begin()), Now(), number, false});
      break;
    }
    case Notification::MoveMade: {
      // The move is the tap's that asked for its way, which need not be the last one taken:
      // a second tap can come before the first one's walk starts, and is a move of its own.
      if (replaying_ || !param || !param->intData || param->intData->size() < 2) break;
      const int number = (*param->intData)[1];
      for (auto t = taps_.rbegin(); t != taps_.rend(); ++t)
        if (t->number == number) {
          t->move = true;
          break;
        }
      break;
    }
    case Notification::UndoMove:
      Undo();
      break;
    case Notification::LevelCompleteAnim:
    case Notification::TargetComplete:
    case Notification::ResetStageData:
    case Notification::CreateGameStage:
      playing_ = false;
      taps_.clear();
      break;
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
