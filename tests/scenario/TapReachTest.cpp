// A press a little outside the board reaches the nearest tile; one farther out, or on open
// water, reaches none and sends a ripple across the water instead. Pressed through the real
// input path at screen points projected from just beyond a tile's edge, on the first level.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Testing::GameHarness;

class TapReach : public ::testing::Test {
 protected:
  void SetUp() override {
    GameHarness::Options o;
    o.scene.levelFile = std::string(VANTREL_SOURCE_DIR) + "/content/levels/01-pond.level";
    game = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(game->built()) << game->buildError;
    ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::LevelStartCamComplete); }, 8.0f));
    game->Send(Notification::PlayGame);
    game->Seconds(1.5f);
  }
  GridTile* Tile(int x, int y) { return game->gameData().currentLevelElement->gridElements->GetGrid(x, y); }
  Eng::Vec2 OnScreen(const Eng::Vec3& world) {
    const Eng::Vec3 s = Eng::Camera::main(game->scene())->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Whether a press there lands on a collider of its own (then it needs no reach).
  bool OnSomething(const Eng::Vec2& screen) {
    Eng::RaycastHit hit;
    const Eng::Ray ray = Eng::Camera::main(game->scene())->ScreenPointToRay(screen);
    return game->scene().Service<Eng::PhysicsWorld>().Raycast(ray, hit, 1000.0f);
  }
  // A point `beyond` tiles past the edge of the tile at (x, y), on the side away from every
  // other tile, whose press lands on no collider.
  std::optional<Eng::Vec2> BesideTile(int x, int y, float beyond) {
    GridTile* t = Tile(x, y);
    for (const Eng::Vec3 d : {Eng::Vec3(-1, 0, 0), Eng::Vec3(1, 0, 0), Eng::Vec3(0, 0, -1), Eng::Vec3(0, 0, 1)}) {
      if (Tile(x + static_cast<int>(d.x), y + static_cast<int>(d.z))) continue;
      const Eng::Vec2 p = OnScreen(t->transform().position() + d * (0.5f + beyond));
      if (!OnSomething(p)) return p;
    }
    return std::nullopt;
  }
  void Tap(const Eng::Vec2& p) { game->Touch(p); }
  Eng::SceneObject* Ripple() {
    auto* level = game->gameData().currentLevelElement.Get();
    for (Eng::Transform* c : level->transform().children())
      if (c->gameObject().name == "Ripple") return &c->gameObject();
    return nullptr;
  }
  bool Rippling() {
    Eng::SceneObject* r = Ripple();
    auto* ps = r ? r->GetComponent<Eng::ParticleSystem>() : nullptr;
    return r && r->activeInHierarchy() && ps && ps->isPlaying();
  }

  std::unique_ptr<GameHarness> game;
};

TEST_F(TapReach, APressJustOutsideATileReachesItAndOneFartherOutRipplesTheWater) {
  struct Case {
    const char* what;
    int x, y;      // a corner tile away from the character, so that reaching it starts a walk
    float beyond;  // tiles past the edge
    bool reaches;
  };
  for (const Case c : {Case{"a fifth of a tile out", 4, 0, 0.2f, true}, Case{"three tenths out", 0, 0, 0.3f, true},
                       Case{"half a tile out", 4, 0, 0.5f, false}}) {
    SCOPED_TRACE(c.what);
    const std::optional<Eng::Vec2> p = BesideTile(c.x, c.y, c.beyond);
    ASSERT_TRUE(p) << "no side of the tile has open water in view";
    game->ClearRecord();
    Tap(*p);
    EXPECT_EQ(game->Saw(Notification::GridTileHit), c.reaches);
    if (c.reaches) EXPECT_EQ(game->gameData().nextTile.Get(), Tile(c.x, c.y));
    EXPECT_EQ(Rippling(), !c.reaches);
    game->Seconds(4.0f);  // the walk ends, the ripple dies away
  }
}

TEST_F(TapReach, APressOnThePondReachesNoTileAndRipplesWhereItLanded) {
  ASSERT_EQ(Tile(2, 1), nullptr) << "the pond's cells are water";
  // The middle of the pond, a tile from every tile round it, on the water's surface.
  Eng::Vec3 pond = 0.5f * (Tile(2, 0)->transform().position() + Tile(2, 3)->transform().position());
  pond.y = game->gameData().currentLevelElement->transform().Find("Water")->position().y;
  const Eng::Vec2 p = OnScreen(pond);
  ASSERT_FALSE(OnSomething(p));
  game->ClearRecord();
  Tap(p);
  EXPECT_FALSE(game->Saw(Notification::GridTileHit));
  ASSERT_TRUE(Rippling());
  const Eng::Vec3 at = Ripple()->transform().position();
  EXPECT_LT(glm::distance(Eng::Vec2(at.x, at.z), Eng::Vec2(pond.x, pond.z)), 0.05f);
}

}  // namespace
