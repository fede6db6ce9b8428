#pragma once
// The real main scene on one level file, past the camera's intro and the tap to start, with
// taps on board cells and blocks sent as pointer presses at their screen points.
#include <fstream>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/agent/AStarAI.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "support/GameHarness.h"

namespace piecesscenario {

using Vantrel::Notification;
using Vantrel::Scripts::A_Star::AStarAI;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;
using Vantrel::Scripts::Elements::Obstacle;
using Vantrel::Testing::GameHarness;

inline std::string TestLevel(const std::string& name) {
  return std::string(VANTREL_TEST_DIR) + "/scenario/PiecesLevels/" + name + ".level";
}
// The first levels the game shipped with, kept as they were: each shows one mechanic.
// The game's first levels as they were when these tests were written: those since reworked
// for the stage list are kept in tests/scenario/starters, each showing one mechanic.
inline std::string StarterLevel(const std::string& file) {
  const std::string kept = std::string(VANTREL_TEST_DIR) + "/scenario/starters/" + file;
  if (std::ifstream(kept).good()) return kept;
  return std::string(VANTREL_SOURCE_DIR) + "/content/levels/" + file;
}

class PiecesScenarioBase : public ::testing::Test {
 protected:
  // Boots the game on the level file at `path` and opens input.
  void StartFile(const std::string& path) {
    GameHarness::Options o;
    o.scene.levelFile = path;
    game.reset();  // one scene at a time
    game = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(game->built()) << game->buildError;
    ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::LevelStartCamComplete); }, 6.0f));
    game->Seconds(1.2f);
    game->Send(Notification::PlayGame);
    game->Frames(2);
    ASSERT_TRUE(game->gameData().canMove);
  }
  void Start(const std::string& name) { StartFile(TestLevel(name)); }

  LevelElement* level() { return game->gameData().currentLevelElement.Get(); }
  AStarAI* agent() { return level() ? level()->aStarAI.Get() : nullptr; }
  GridTile* tile(int x, int y) { return level()->gridElements->GetGrid(x, y); }
  Obstacle* block(size_t i = 0) { return level()->obstacles.size() <= i ? nullptr : level()->obstacles[i].Get(); }

  void TapAt(const Eng::Vec3& world) {
    Eng::Vec3 s = Eng::Camera::main()->WorldToScreenPoint(world);
    auto& input = game->scene().Service<Eng::Input>();
    input.FeedPointerDown(0, {s.x, s.y}, true);
    game->Frames(1);
    input.FeedPointerUp(0, {s.x, s.y});
    game->Frames(1);
  }
  void TapWidget(const std::string& name) { ASSERT_TRUE(game->TapWidget(name)) << name << " is not on screen"; }
  void TapTile(GridTile* t) { TapAt(t->transform().position()); }
  void TapCell(int x, int y) { TapTile(tile(x, y)); }
  // The block's top face, which stands in front of the tile under it.
  void TapBlock(size_t i = 0) { TapAt(block(i)->transform().position() + Eng::Vec3(0.0f, 0.8f, 0.0f)); }

  // The character's distance to a board cell's centre, seen from above (a tapped tile
  // shakes, so its own position is no guide).
  float DistanceTo(int x, int y) {
    Eng::Vec3 d = agent()->transform().position() - level()->gridElements->CoordToPosition(x, y);
    return glm::length(Eng::Vec2(d.x, d.z));
  }
  bool BlockMoving() {
    for (const auto& b : level()->obstacles)
      if (b && b->isMoving) return true;
    return false;
  }
  // Until the character stands still with input open and no block travels.
  bool Settle(float maxSeconds = 8.0f) {
    return game->RunUntil(
        [&] { return game->gameData().canMove && agent() && !agent()->IsWalking() && !BlockMoving(); }, maxSeconds);
  }

  std::unique_ptr<GameHarness> game;
};

}  // namespace piecesscenario
