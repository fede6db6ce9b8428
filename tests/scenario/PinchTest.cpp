// Two fingers pinch and pan the view of a large board, played through the real game headless
// with synthesized touches: the tiles grow, the board never leaves the screen however far
// the fingers go, no finger of the pinch walks or chooses a block, one finger still taps, and
// a double tap or the next start of the level frames the board whole again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/agent/AStarAI.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;

class Pinch : public ::testing::Test {
 protected:
  void SetUp() override {
    GameHarness::Options o;
    o.scene.levelFile = std::string(VANTREL_SOURCE_DIR) + "/content/levels/23-citadel.level";
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->built()) << h->buildError;
    ASSERT_TRUE(h->RunUntil([&] { return h->Widget("TapToStartButton") != nullptr; }, 8.0f));
    ASSERT_TRUE(h->TapWidget("TapToStartButton"));
    h->Seconds(1.5f);
  }
  Vantrel::Scripts::Elements::LevelElement& Level() { return *h->gameData().currentLevelElement.Get(); }
  Eng::Camera& Camera() { return *Eng::Camera::main(h->scene()); }
  Eng::Input& Input() { return h->scene().Service<Eng::Input>(); }
  // The on-screen width of the tile nearest the board's middle, pixels.
  float TilePixels() {
    auto* grid = Level().gridElements.Get();
    const float half = grid->tileSize * 0.5f;
    Eng::Vec3 middle{0.0f};
    int n = 0;
    for (const auto& t : grid->allGrids)
      if (t) middle += t->transform().position(), ++n;
    middle /= static_cast<float>(std::max(n, 1));
    const Eng::Vec3 across = Eng::Math::Right(Camera().transform().rotation());
    const Eng::Vec3 a = Camera().WorldToScreenPoint(middle - across * half);
    const Eng::Vec3 b = Camera().WorldToScreenPoint(middle + across * half);
    return glm::length(Eng::Vec2(a.x - b.x, a.y - b.y));
  }
  // Tile centres inside the window.
  int TilesOnScreen() {
    int seen = 0;
    for (const auto& t : Level().gridElements->allGrids) {
      if (!t) continue;
      const Eng::Vec3 v = Camera().WorldToViewportPoint(t->transform().position());
      seen += v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    }
    return seen;
  }
  // Two fingers from a to b (each), in `steps` frames, left down.
  void Spread(Eng::Vec2 a0, Eng::Vec2 b0, Eng::Vec2 a1, Eng::Vec2 b1, int steps) {
    for (int i = 1; i <= steps; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(steps);
      Input().FeedPointerMove(1, a0 + (a1 - a0) * k);
      Input().FeedPointerMove(2, b0 + (b1 - b0) * k);
      h->Frames(1);
    }
  }
  void DoubleTapAt(const Eng::Vec2& p) {
    for (int i = 0; i < 2; ++i) {
      Input().FeedPointerDown(1, p, false);
      h->Frames(1);
      Input().FeedPointerUp(1, p);
      h->Frames(3);
    }
  }

  std::unique_ptr<GameHarness> h;
};

TEST_F(Pinch, TwoFingersZoomAndPanWithinTheBoardAndADoubleTapFramesItWholeAgain) {
  const float whole = TilePixels();
  const int all = TilesOnScreen();
  const Eng::Vec2 centre(540.0f, 960.0f);
  h->ClearRecord();
  Input().FeedPointerDown(1, centre + Eng::Vec2(-100.0f, -60.0f), false);
  Input().FeedPointerDown(2, centre + Eng::Vec2(100.0f, 60.0f), false);
  h->Frames(1);
  Spread(centre + Eng::Vec2(-100.0f, -60.0f), centre + Eng::Vec2(100.0f, 60.0f), centre + Eng::Vec2(-300.0f, -180.0f),
         centre + Eng::Vec2(300.0f, 180.0f), 12);
  h->Frames(20);
  const float zoomed = TilePixels();
  EXPECT_GT(zoomed, 2.0f * whole) << "the pinch did not bring the board nearer";
  EXPECT_LE(zoomed, 2.8f * whole) << "the pinch zooms without a limit";

  // However far the fingers pan, some of the board stays on screen.
  struct Way {
    const char* name;
    Eng::Vec2 by;
  };
  Eng::Vec2 a = centre + Eng::Vec2(-300.0f, -180.0f), b = centre + Eng::Vec2(300.0f, 180.0f);
  for (const Way& way : {Way{"right", {3000.0f, 0.0f}}, Way{"down", {0.0f, -4000.0f}}, Way{"left", {-6000.0f, 0.0f}},
                         Way{"up", {0.0f, 8000.0f}}}) {
    Spread(a, b, a + way.by, b + way.by, 10);
    a += way.by, b += way.by;
    h->Frames(20);
    EXPECT_GT(TilesOnScreen(), 0) << "panned " << way.name << ", the board left the screen";
    EXPECT_LT(TilesOnScreen(), all) << "panned " << way.name << ": the view is the whole board";
  }
  Input().FeedPointerUp(1, a);
  Input().FeedPointerUp(2, b);
  h->Frames(5);
  EXPECT_FALSE(h->Saw(Notification::StartMove)) << "a finger of the pinch walked";
  EXPECT_FALSE(h->Saw(Notification::HitObstacle)) << "a finger of the pinch pushed a block";
  EXPECT_FALSE(h->Saw(Notification::BoardTapped)) << "a finger of the pinch tapped the board";

  // One finger taps as ever: the tile beside the character, wherever the view now is.
  auto* me = Level().aStarAI.Get();
  auto* grid = Level().gridElements.Get();
  const Eng::Vec2i at = grid->PositionToCoord(me->transform().position());
  Vantrel::Scripts::Elements::GridTile* next = nullptr;
  for (const Eng::Vec2i d : {Eng::Vec2i(1, 0), Eng::Vec2i(-1, 0), Eng::Vec2i(0, 1), Eng::Vec2i(0, -1)})
    if (auto* t = grid->GetGrid(at.x + d.x, at.y + d.y); t && !next) next = t;
  ASSERT_NE(next, nullptr);
  DoubleTapAt(centre);  // back to the whole board first, so the tile is surely on screen
  h->Seconds(1.0f);
  EXPECT_NEAR(TilePixels(), whole, 0.03f * whole) << "a double tap does not frame the whole board again";
  h->ClearRecord();
  h->TouchWorld(next->transform().position());
  h->Frames(3);
  EXPECT_TRUE(h->Saw(Notification::BoardTapped)) << "one finger no longer taps after a pinch";
}

TEST_F(Pinch, TheNextStartOfTheLevelIsFramedWhole) {
  const float whole = TilePixels();
  const Eng::Vec2 centre(540.0f, 960.0f);
  Input().FeedPointerDown(1, centre - Eng::Vec2(80.0f), false);
  Input().FeedPointerDown(2, centre + Eng::Vec2(80.0f), false);
  h->Frames(1);
  Spread(centre - Eng::Vec2(80.0f), centre + Eng::Vec2(80.0f), centre - Eng::Vec2(200.0f), centre + Eng::Vec2(200.0f),
         8);
  Input().FeedPointerUp(1, centre - Eng::Vec2(200.0f));
  Input().FeedPointerUp(2, centre + Eng::Vec2(200.0f));
  h->Frames(20);
  ASSERT_GT(TilePixels(), 1.5f * whole);
  h->ClearRecord();
  h->Send(Notification::ReplaySameLevel);
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PlayGame); }, 4.0f));
  h->Seconds(1.5f);
  EXPECT_NEAR(TilePixels(), whole, 0.03f * whole);
}

}  // namespace
