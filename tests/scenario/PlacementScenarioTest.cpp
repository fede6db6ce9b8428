// Where the pieces stand, played through the real game headless: the character stays
// upright on steps and hops from a raised target down onto the deck, and a guard set near
// a tile's edge stands neither over the water nor in the character's way.
#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/agent/AStarAI.h"
#include "game/agent/FieldOfView.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "scenario/PiecesScenarioFixture.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Scripts::Elements::GridTile;

namespace {

using piecesscenario::StarterLevel;

class PlacementScenario : public ::testing::Test {
 protected:
  void Boot(const char* level) {
    GameHarness::Options o;
    o.scene.levelFile = StarterLevel(level);
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->built()) << h->buildError;
    ASSERT_TRUE(h->RunUntil([&] { return Eng::FindWidget(h->scene(), "TapToStartButton") != nullptr; }, 8.0f));
    Eng::SceneObject* start = Eng::FindWidget(h->scene(), "TapToStartButton");
    TapAt(Eng::WidgetCenter(*start));
  }
  void TapAt(const Eng::Vec2& p) { h->Touch(p); }
  Scripts::Elements::LevelElement& Level() { return *h->gameData().currentLevelElement.Get(); }
  GridTile* Tile(int x, int y) { return Level().gridElements->GetGrid(x, y); }
  void TapCell(int x, int y) {
    h->TouchWorld(Tile(x, y)->transform().position());
  }

  std::unique_ptr<GameHarness> h;
};

// The terraces (04): the way to the target climbs steps; the target stands 2 units above
// the water, and the boat's deck lies just above the water.
TEST_F(PlacementScenario, TheCharacterStaysUprightOnStepsAndHopsDownOntoTheDeck) {
  Boot("04-terraces.level");
  Eng::Transform& character = Level().aStarAI->transform();
  const Eng::Vec3 target = Tile(7, 6)->transform().position();
  const Eng::Vec3 deck = Level().finalPos->transform().position();
  ASSERT_GT(target.y - deck.y, 1.0f) << "the level no longer tests a drop to the deck";
  TapCell(7, 6);
  float lowestUp = 1.0f;
  bool hopped = false, arrived = false;
  for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
    h->Frames(1);
    lowestUp = std::min(lowestUp, character.up().y);
    const Eng::Vec3 p = character.position();
    // Between the target and the deck: above the straight line joining them.
    const float across = glm::length(Eng::Vec2(deck.x - target.x, deck.z - target.z));
    const float gone = glm::length(Eng::Vec2(p.x - target.x, p.z - target.z));
    if (across > 0.0f && gone > across * 0.4f && gone < across * 0.6f) {
      const float line = target.y + (deck.y - target.y) * (gone / across);
      if (p.y > line + 0.1f) hopped = true;
    }
    arrived = h->Saw(Notification::TargetComplete);
  }
  ASSERT_TRUE(arrived);
  EXPECT_GT(lowestUp, 0.999f) << "the character tipped over";
  EXPECT_TRUE(hopped) << "the character glides down a straight line from the target to the deck";
  EXPECT_NEAR(character.position().y, deck.y, 0.01f);
}

// The watchman (09) is set 0.4 of a cell beyond the middle of the top row's tile (4, 3),
// which the way round behind him crosses.
TEST_F(PlacementScenario, AGuardNearATilesEdgeStandsOffTheWalkAndNotOverTheWater) {
  Boot("09-watch.level");
  auto* fov = Level().gameObject().GetComponentInChildren<LineOfSight::FieldOfView>(true);
  ASSERT_NE(fov, nullptr);
  Eng::SceneObject* body = fov->guardEnemey.Get();
  ASSERT_NE(body, nullptr);
  const Eng::Vec3 at = body->transform().position();
  constexpr float kBodies = 0.22f + 0.22f;  // the guard's and the character's radius
  bool onTile = false;
  for (GridTile* tile : Level().gameObject().GetComponentsInChildren<GridTile>(true)) {
    const Eng::Vec3 t = tile->transform().position();
    const Eng::Vec2 d(at.x - t.x, at.z - t.z);
    if (tile->gridType != Scripts::EnumRelated::GridType::Empty) {  // an unusable tile is never walked
      EXPECT_GE(glm::length(d), kBodies) << "the character walking over " << tile->gameObject().name
                                         << " passes through the guard";
    }
    onTile |= std::max(std::fabs(d.x), std::fabs(d.y)) + 0.22f <= 0.5f;
  }
  bool post = false;
  for (Eng::Transform* c : body->transform().children()) post |= c->gameObject().name == "Post";
  EXPECT_TRUE(onTile || post) << "the guard stands over the water";
}

// The bridge (07): the dark marker of the gap must stand clear of the water's waves, which
// rise up to 0.14 above the water's rest height, or passing crests cover it.
TEST_F(PlacementScenario, TheGapMarkerStandsAboveTheWaveCrests) {
  Boot("07-bridge.level");
  Eng::SceneObject* water = nullptr;
  std::vector<Eng::SceneObject*> holes;
  std::function<void(Eng::Transform&)> walk = [&](Eng::Transform& t) {
    if (t.gameObject().name == "Water") water = &t.gameObject();
    if (t.gameObject().name == "GapHole") holes.push_back(&t.gameObject());
    for (Eng::Transform* c : t.children()) walk(*c);
  };
  walk(Level().transform());
  ASSERT_NE(water, nullptr);
  ASSERT_FALSE(holes.empty());
  constexpr float kCrest = 0.14f;
  for (Eng::SceneObject* hole : holes) {
    const auto bounds = hole->GetComponent<Eng::MeshRenderer>()->worldBounds();
    EXPECT_GT(bounds.max().y, water->transform().position().y + kCrest + 0.02f);
    EXPECT_LT(bounds.max().y, Tile(1, 1)->transform().position().y) << "the marker rises above the floor";
  }
}

}  // namespace
