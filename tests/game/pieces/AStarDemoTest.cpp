// The tile-grid finder's demonstration scene: registered for --scene, a click sends the
// mover round the walls, keys take over, guards see it and look again after a sighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/MainScene.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/agent/FieldOfView.h"
#include "game/agent/astar/Grid.h"
#include "game/agent/astar/Node.h"
#include "game/agent/astar/Unit.h"
#include "game/demo/AStarDemo.h"

namespace {

using namespace Vantrel;
using Demo::DemoCell;

class AStarDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    Eng::Log::SetQuiet(true);
    scene = std::make_unique<Eng::Scene>();
    demo = Demo::BuildAStarDemo(*scene);
    Frames(1);
  }
  void TearDown() override {
    scene.reset();
    Eng::Log::SetQuiet(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60.0f);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  Eng::Input& input() { return scene->Service<Eng::Input>(); }
  void Click(int x, int y) {
    Eng::Vec3 s = Eng::Camera::main(*scene)->WorldToScreenPoint(DemoCell(x, y));
    input().FeedPointerDown(0, {s.x, s.y}, true);
    Frames(1);
    input().FeedPointerUp(0, {s.x, s.y});
    Frames(1);
  }
  Scripts::A_Star::Node* NodeAt(const Eng::Vec3& p) { return demo.grid->GetNodeFromWorldPosition(p); }
  Eng::Vec3 MoverAt() { return demo.mover->transform().position(); }

  std::unique_ptr<Eng::Scene> scene;
  Demo::AStarDemo demo;
};

TEST(AStarDemoScenes, TheCommandLineKnowsTheGameAndBothDemonstrations) {
  std::vector<std::string> names = App::KnownScenes();
  for (const char* name : {"main", "astar-demo", "render-demo"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_NE(App::FindScene(name), nullptr) << name;
  }
  EXPECT_EQ(App::FindScene("astar"), nullptr);

  Eng::Log::SetQuiet(true);
  Eng::Scene scene;
  App::MainScene out;
  std::string error;
  ASSERT_TRUE(App::FindScene("astar-demo")->build(scene, {}, out, error)) << error;
  EXPECT_EQ(out.app, nullptr) << "a demonstration has no application root";
  scene.Step(1.0f / 60.0f);
  EXPECT_NE(Eng::Camera::main(scene), nullptr);
  Eng::Log::SetQuiet(false);
}

TEST_F(AStarDemoTest, AClickSendsTheMoverRoundTheWallsToTheCell) {
  ASSERT_EQ(demo.guards.size(), 3u);
  // From (1, 1) to (5, 4), past the L of walls at (3, 3..5) and (4, 3) without entering it.
  Click(5, 4);
  bool enteredWall = false;
  for (int i = 0; i < 6 * 60; ++i) {
    Frames(1);
    Scripts::A_Star::Node* n = NodeAt(MoverAt());
    if (n && !n->Walkable) enteredWall = true;
  }
  EXPECT_LT(glm::length(MoverAt() - DemoCell(5, 4)), 1e-3f);
  EXPECT_FALSE(enteredWall);
  EXPECT_FALSE(demo.unit->IsFollowing());

  // A wall's cell is not a destination.
  Click(3, 4);
  Seconds(1.0f);
  EXPECT_LT(glm::length(MoverAt() - DemoCell(5, 4)), 1e-3f);
}

// A quick click (press and release within one frame, as a mouse often gives) sends the
// mover as a held one does, and the mover stays upright wherever the mouse is.
TEST_F(AStarDemoTest, AQuickClickSendsTheMoverAndItNeverTipsOver) {
  const struct {
    const char* name;
    int framesHeld;
  } clicks[] = {{"press and release in one frame", 0}, {"held 150 ms", 9}};
  int x = 5;
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.name);
    const Eng::Vec3 s = Eng::Camera::main(*scene)->WorldToScreenPoint(DemoCell(x, 1));
    input().FeedPointerDown(0, {s.x, s.y}, true);
    Frames(c.framesHeld);
    input().FeedPointerUp(0, {s.x, s.y});
    float lowestUp = 1.0f;
    for (int i = 0; i < 150; ++i) {
      Frames(1);
      lowestUp = std::min(lowestUp, demo.mover->transform().up().y);
    }
    EXPECT_NEAR(MoverAt().x, DemoCell(x, 1).x, 0.01f);
    EXPECT_NEAR(MoverAt().z, DemoCell(x, 1).z, 0.01f);
    EXPECT_GT(lowestUp, 0.999f) << "the mover tipped over";
    x += 2;
  }
  // The mouse far off over the top of the board: the mover turns to it, still upright.
  input().FeedPointerMove(0, {10.0f, static_cast<float>(Eng::Screen::height) - 10.0f});
  Frames(5);
  EXPECT_GT(demo.mover->transform().up().y, 0.999f);
}

// --script drives the demonstration: taps on its cells, waits and log expectations work;
// what needs the game's notifications is refused, naming the line.
TEST_F(AStarDemoTest, AScriptTapsACellAndTheMoverWalksThere) {
  std::vector<App::ScriptRunner::Command> commands;
  std::string error;
  ASSERT_TRUE(App::ScriptRunner::Parse("tapcell 6 3\nwait 3\nexpect-log \"path length\"\n", "demo.script", commands,
                                       error))
      << error;
  EXPECT_EQ(App::ScriptRunner::UsesBus(commands), nullptr);
  App::ScriptRunner script("demo.script", commands, *scene);
  for (int i = 0; i < 600 && script.AfterFrame(*scene); ++i) Frames(1);
  EXPECT_TRUE(script.finished());
  EXPECT_FALSE(script.failed()) << script.failure();
  EXPECT_NEAR(MoverAt().x, DemoCell(6, 3).x, 0.01f);
  EXPECT_NEAR(MoverAt().z, DemoCell(6, 3).z, 0.01f);

  std::vector<App::ScriptRunner::Command> busy;
  ASSERT_TRUE(App::ScriptRunner::Parse("wait 1\nexpect PathComplete within 2\n", "bus.script", busy, error));
  const App::ScriptRunner::Command* needs = App::ScriptRunner::UsesBus(busy);
  ASSERT_NE(needs, nullptr);
  EXPECT_EQ(needs->line, 2);
}

TEST_F(AStarDemoTest, KeysTakeOverFromThePathAndWallsHoldTheMoverBack) {
  Click(10, 5);
  Seconds(0.5f);
  ASSERT_TRUE(demo.unit->IsFollowing());
  input().FeedKey("up", true);
  Frames(2);
  EXPECT_FALSE(demo.unit->IsFollowing());
  // Up from column 3 of row 1 for three seconds: the wall at (3, 3) stops it on row 2.
  Seconds(3.0f);
  input().FeedKey("up", false);
  Frames(1);
  Scripts::A_Star::Node* n = NodeAt(MoverAt());
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->Walkable);
  EXPECT_LT(MoverAt().z, DemoCell(0, 3).z);
  EXPECT_GT(MoverAt().z, DemoCell(0, 1).z + 0.5f);
}

TEST_F(AStarDemoTest, AGuardSeesTheMoverAndWatchesAgainAfterTheRedCone) {
  Eng::SceneObject& guard = demo.guards[0]->gameObject();
  auto* sweep = guard.GetComponent<Demo::DemoGuardSweep>();
  ASSERT_NE(sweep, nullptr);
  sweep->amplitude = 0.0f;  // keep it looking one way
  Frames(1);
  // Two units straight ahead of the guard.
  demo.mover->transform().SetPosition(guard.transform().position() + guard.transform().forward() * 2.0f -
                                      Eng::Vec3(0.0f, 0.5f, 0.0f));
  Seconds(0.5f);
  EXPECT_EQ(sweep->sightings, 1);
  EXPECT_EQ(sweep->coneMaterial->color, sweep->caughtColour);
  Seconds(sweep->caughtHold + 0.5f);
  EXPECT_EQ(sweep->sightings, 2) << "it looks again once the cone is calm";

  // Out of its reach: the cone calms down and stays calm.
  demo.mover->transform().SetPosition(DemoCell(1, 1));
  Seconds(sweep->caughtHold + 1.0f);
  EXPECT_EQ(sweep->sightings, 2);
  EXPECT_EQ(sweep->coneMaterial->color, sweep->calmColour);
  // The other guards never saw it where it started.
  for (size_t i = 1; i < demo.guards.size(); ++i)
    EXPECT_EQ(demo.guards[i]->gameObject().GetComponent<Demo::DemoGuardSweep>()->sightings, 0) << i;
}

}  // namespace
