/*
 * Drives a Pathfinder through whole frames on a 5 by 3 text board and checks when path answers,
 * graph refreshes and work items take effect. A request made with StartPath is queued and its
 * handler runs in a Step, while graph edits queued before that are applied ahead of the search.
 * Handlers store the frame number and path in arrivals, which the tests then inspect. The sampler
 * and the fixture share one board, so a test can change the text and ask for a refresh to bring
 * the graph in line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NavTestBoard.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/Seeker.h"

using namespace Eng;
using namespace NavTest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Keeps the frame beside the path because much of what is tested here is when a handler ran, not
// just what it received.
struct Arrival {
  int64_t frame;
  PathPtr path;
};

// Asks for a path from its Update on a chosen frame, the way the game's agent does.
struct Asker : Component {
  int64_t askOnFrame = 1;
  // Stays -1 until the request is made, which lets a test confirm that the asking frame really
  // came.
  int64_t askedOnFrame = -1;
  Vec3 from{0.0f}, to{0.0f};
  std::vector<Arrival>* arrivals = nullptr;
  void Update() override {
    // Frames count up from 1, so an exact match asks once, and an askOnFrame of -1 never asks.
    if (Time::frameCount != askOnFrame) return;
    askedOnFrame = Time::frameCount;
    // The handler captures this copied pointer and not the component, so it does not depend on the
    // Asker's fields when it runs in a later frame.
    auto* out = arrivals;
    scene().Service<Pathfinder>().StartPath(
        from, to, [out](const PathPtr& p) { out->push_back({Time::frameCount, p}); }, this);
  }
};

// Runs a step from its Update on one frame.
struct Script : Component {
  int64_t onFrame = 1;
  std::function<void()> run;
  void Update() override {
    // Calling an empty std::function throws, so a Script with no step set does nothing.
    if (Time::frameCount == onFrame && run) run();
  }
};

class PathfinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    board = std::make_shared<TextBoard>(std::vector<std::string>{
        ".....",
        ".....",
        ".....",
    });
    // The pathfinder keeps reading this same board, so a later board->Set shows up in the graph
    // once the area is refreshed.
    nav.SetSampler(board);
    nav.graph().Scan(board->Settings(), *board);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kFrame);
  }
  // Gives null for no arrival and also for more than one, so a single ASSERT_NE catches both a
  // lost and a repeated answer.
  Arrival* Only() { return arrivals.size() == 1 ? &arrivals[0] : nullptr; }
  Pathfinder::PathCallback Record() {
    return [this](const PathPtr& p) { arrivals.push_back({Time::frameCount, p}); };
  }
  // Reaches half a node to each side of the centre: cell (1, 1) gives x and z from 0.5 to 1.5,
  // which holds no other cell's centre.
  static Bounds CellBounds(int x, int z) {
    return Bounds{Vec3(x - 0.5f, -0.1f, z - 0.5f), Vec3(x + 0.5f, 0.1f, z + 0.5f)};
  }

  Scene scene;
  // Initialised from scene, so scene must stay declared above it.
  Pathfinder& nav = scene.Service<Pathfinder>();
  std::shared_ptr<TextBoard> board;
  std::vector<Arrival> arrivals;
};

TEST_F(PathfinderTest, ResultArrivesInALaterFrameThanTheRequest) {
  Asker& asker = scene.CreateObject("agent").AddComponent<Asker>();
  asker.askOnFrame = 3;
  asker.from = Cell(0, 0);
  asker.to = Cell(4, 2);
  asker.arrivals = &arrivals;
  // Ends right after the asking frame, so an answer given inside that frame would already be in
  // arrivals.
  Frames(3);
  ASSERT_EQ(asker.askedOnFrame, 3);
  EXPECT_TRUE(arrivals.empty()) << "the handler ran inside the requesting frame";
  Frames(1);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->frame, 4);
  ExpectWalkablePath(nav.graph(), *Only()->path);
  EXPECT_EQ(Only()->path->vectorPath.front(), nav.graph().GetNode(0, 0)->position);
  EXPECT_EQ(Only()->path->vectorPath.back(), nav.graph().GetNode(4, 2)->position);
  // Four steps in x and two in z make six steps, hence seven waypoints counting the start.
  EXPECT_EQ(Only()->path->vectorPath.size(), 7u);
  Frames(3);
  EXPECT_EQ(arrivals.size(), 1u) << "a handler runs once";
}

TEST_F(PathfinderTest, RequestFromAHandlerWaitsForTheNextFrame) {
  nav.StartPath(Cell(0, 0), Cell(2, 0), [this](const PathPtr& p) {
    arrivals.push_back({Time::frameCount, p});
    // Asked while frame 1 is delivering its answers. Were it served in the same pass, a handler
    // that always asks again could keep the frame from ending.
    nav.StartPath(Cell(2, 0), Cell(4, 0), Record());
  });
  Frames(1);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].frame, 1);
  Frames(1);
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[1].frame, 2);
  EXPECT_EQ(arrivals[1].path->vectorPath.front(), nav.graph().GetNode(2, 0)->position);
}

// A level rebuilt while one of its parts was moving: the cell shut for the part is asked
// before the scan and must not shut the board read afresh; a refresh asked after it holds.
TEST_F(PathfinderTest, ARefreshAskedBeforeAScanDoesNotReachTheNewGraph) {
  nav.UpdateGraphs(GraphUpdate::SetWalkable(CellBounds(1, 1), false));
  // Discards the queued change as well as reading the board; had it survived, the next frame would
  // close (1, 1) again.
  nav.Scan(board->Settings());
  Frames(1);
  EXPECT_TRUE(nav.graph().GetNode(1, 1)->walkable);
  nav.UpdateGraphs(GraphUpdate::SetWalkable(CellBounds(3, 1), false));
  Frames(1);
  EXPECT_FALSE(nav.graph().GetNode(3, 1)->walkable);
}

TEST_F(PathfinderTest, UnreachableEndArrivesAsAnError) {
  // Water down the whole of column 2 splits the board, leaving no way round from column 0 to
  // column 4.
  for (int z = 0; z < 3; ++z) board->Set(2, z, '~');
  nav.graph().Scan(board->Settings(), *board);
  // A failed search must still call its handler, with the error set and no waypoints, so the asker
  // learns of it.
  nav.StartPath(Cell(0, 0), Cell(4, 1), Record());
  Frames(1);
  ASSERT_NE(Only(), nullptr);
  EXPECT_TRUE(Only()->path->error);
  EXPECT_TRUE(Only()->path->vectorPath.empty());
}

TEST_F(PathfinderTest, HandlersOfADestroyedOwnerAreDroppedQuietly) {
  SceneObject& level = scene.CreateObject("level");
  Asker& owner = level.AddComponent<Asker>();
  owner.askOnFrame = -1;  // only stands for a component of the level
  Seeker& seeker = scene.CreateObject("agent", &level.transform()).AddComponent<Seeker>();
  Seeker& survivor = scene.CreateObject("other").AddComponent<Seeker>();
  bool ownerCalled = false, seekerCalled = false, seekerOwnerCalled = false;
  // In one frame, as when a tap and a reset arrive together: paths are asked for, then the
  // level is destroyed (at the end of the frame, before the answers are due).
  Script& frame2 = scene.CreateObject("controller").AddComponent<Script>();
  frame2.onFrame = 2;
  frame2.run = [&] {
    // Three ways to lose a handler: an owner inside the level, a seeker that is itself inside it,
    // and a surviving seeker whose given owner is inside it.
    nav.StartPath(Cell(0, 0), Cell(4, 0), [&](const PathPtr&) { ownerCalled = true; }, &owner);
    seeker.StartPath(Cell(0, 0), Cell(4, 0), [&](const PathPtr&) { seekerCalled = true; });
    survivor.StartPath(Cell(0, 0), Cell(4, 0), [&](const PathPtr&) { seekerOwnerCalled = true; }, &owner);
    scene.Destroy(level);
  };
  // Runs past frame 3, when the answers would have been due, so a handler that was merely late
  // would be caught.
  Frames(4);
  EXPECT_FALSE(ownerCalled);
  EXPECT_FALSE(seekerCalled);
  EXPECT_FALSE(seekerOwnerCalled);
  EXPECT_EQ(nav.pendingPathCount(), 0u);
  // The survivor's handler was dropped but its request is over; if it still counted as busy, code
  // waiting for IsDone would never go on.
  EXPECT_TRUE(survivor.IsDone());
}

TEST_F(PathfinderTest, SeekerDeliversWithItsTagsAndCanCancel) {
  Seeker& seeker = scene.CreateObject("agent").AddComponent<Seeker>();
  for (int x = 1; x <= 3; ++x) nav.graph().GetNode(x, 0)->tag = 1;
  // The mask holds one bit per tag, so clearing bit 1 bars the three cells tagged above and forces
  // the path through another row.
  seeker.traversableTags = kAllTags & ~(1u << 1);
  seeker.StartPath(Cell(0, 0), Cell(4, 0), Record());
  EXPECT_FALSE(seeker.IsDone());
  Frames(1);
  EXPECT_TRUE(seeker.IsDone());
  ASSERT_NE(Only(), nullptr);
  ExpectWalkablePath(nav.graph(), *Only()->path);
  for (int i : Only()->path->nodes) EXPECT_NE(nav.graph().nodes()[i].tag, 1u);

  seeker.StartPath(Cell(0, 0), Cell(4, 2), Record());
  seeker.CancelCurrentPathRequest();
  EXPECT_TRUE(seeker.IsDone());
  // Gives a cancelled answer two frames to turn up; the count must stay at the one arrival from
  // before.
  Frames(2);
  EXPECT_EQ(arrivals.size(), 1u);
}

TEST_F(PathfinderTest, CancelFromAnEarlierHandlerInTheSameBatch) {
  // Declared ahead of the first request because that handler captures it by reference; the id is
  // filled in below, before any frame runs the handler.
  Pathfinder::RequestId second = 0;
  nav.StartPath(Cell(0, 0), Cell(1, 0), [&](const PathPtr& p) {
    arrivals.push_back({Time::frameCount, p});
    EXPECT_TRUE(nav.CancelPath(second));
  });
  second = nav.StartPath(Cell(0, 0), Cell(2, 0), Record());
  Frames(2);
  EXPECT_EQ(arrivals.size(), 1u);
  // The request is already gone, so cancelling it again reports false.
  EXPECT_FALSE(nav.CancelPath(second));
}

TEST_F(PathfinderTest, AHeldResultIsNotReusedForTheNextRequest) {
  nav.StartPath(Cell(0, 0), Cell(4, 0), Record());
  Frames(1);
  ASSERT_EQ(arrivals.size(), 1u);
  // Copies the waypoints, since comparing through the held pointer alone could not show that the
  // second search had overwritten them.
  const std::vector<Vec3> first = arrivals[0].path->vectorPath;
  nav.StartPath(Cell(0, 2), Cell(1, 2), Record());
  Frames(1);
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_NE(arrivals[0].path, arrivals[1].path);
  EXPECT_EQ(arrivals[0].path->vectorPath, first);
  EXPECT_EQ(arrivals[1].path->vectorPath.size(), 2u);
}

TEST_F(PathfinderTest, RefreshAfterAWallAppearsChangesTheNextPath) {
  nav.StartPath(Cell(0, 1), Cell(4, 1), Record());
  Frames(1);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].path->vectorPath.size(), 5u);  // straight along the middle row

  // Changes the text alone; the graph still holds the old walkable flag until the refresh is
  // applied.
  board->Set(2, 1, '#');  // a block comes to rest in the middle
  nav.UpdateGraphs(CellBounds(2, 1));
  EXPECT_TRUE(nav.GetNearest(Cell(2, 1))->walkable) << "a refresh is queued, not applied at once";
  nav.StartPath(Cell(0, 1), Cell(4, 1), Record());
  Frames(1);
  ASSERT_EQ(arrivals.size(), 2u);
  ExpectWalkablePath(nav.graph(), *arrivals[1].path);
  // Leaving the middle row and returning to it costs two extra steps: 5 + 2 = 7 waypoints.
  EXPECT_EQ(arrivals[1].path->vectorPath.size(), 7u);
  EXPECT_FALSE(nav.GetNearest(Cell(2, 1))->walkable);
}

TEST_F(PathfinderTest, EditsAndRefreshesInOneFrameAreAllSeenByTheNextSearch) {
  // The game's graph edit: set the node at once, then queue a refresh over the collider.
  // The refresh re-reads the scene, so what decides is what the scene now holds.
  for (int z = 0; z < 3; ++z) board->Set(2, z, '#');
  nav.GetNearest(Cell(2, 0))->walkable = false;
  // Covers column 2 in all three rows. The direct edit closed just (2, 0), so without this refresh
  // the middle row would still reach the goal.
  nav.UpdateGraphs(Bounds{Vec3(1.5f, -1.0f, -0.5f), Vec3(2.5f, 1.0f, 2.5f)});
  nav.StartPath(Cell(0, 1), Cell(4, 1), Record());
  Frames(1);
  ASSERT_NE(Only(), nullptr);
  EXPECT_TRUE(Only()->path->error);
}

TEST_F(PathfinderTest, TagsPaintedOverBoundsApplyBeforeTheNextSearch) {
  nav.UpdateGraphs(GraphUpdate::PaintTag(Bounds{Vec3(0.5f, -1.0f, -0.5f), Vec3(3.5f, 1.0f, 0.5f)}, 1));
  // The paint is still queued here; FindPathNow below has to apply it first, with no frame in
  // between.
  EXPECT_EQ(nav.graph().GetNode(2, 0)->tag, 0u);
  Path path;
  nav.FindPathNow(Cell(0, 0), Cell(4, 0), path, kAllTags & ~(1u << 1));
  ExpectWalkablePath(nav.graph(), path);
  EXPECT_EQ(path.vectorPath.size(), 7u);
  // Goes over the whole board, so paint that spills past the bounds or alters walkability is
  // caught.
  for (const GridNode& n : nav.graph().nodes()) {
    EXPECT_EQ(n.tag, (n.z == 0 && n.x >= 1 && n.x <= 3) ? 1u : 0u) << n.x << "," << n.z;
    EXPECT_TRUE(n.walkable);
  }
}

TEST_F(PathfinderTest, WorkItemsRunOnceInOrderWithRefreshesBeforeTheNextSearch) {
  std::vector<std::string> order;
  nav.UpdateGraphs(GraphUpdate::PaintTag(CellBounds(1, 1), 4));
  // Placed between two paints of the same cell: reading tag 4 here and 5 in the second item shows
  // that refreshes and work items share one order.
  nav.AddWorkItem([&] {
    order.push_back("work1 tag=" + std::to_string(nav.graph().GetNode(1, 1)->tag));
    nav.graph().GetNode(2, 1)->walkable = false;  // e.g. a part of the board moved away
    // Added while the queue is being worked through, so it goes behind the second item but still
    // runs before the path search.
    nav.AddWorkItem([&] { order.push_back("queued by work1"); });
  });
  nav.UpdateGraphs(GraphUpdate::PaintTag(CellBounds(1, 1), 5));
  nav.AddWorkItem([&] {
    order.push_back("work2 tag=" + std::to_string(nav.graph().GetNode(1, 1)->tag));
    nav.FloodFill();
  });
  EXPECT_TRUE(order.empty());
  nav.StartPath(Cell(0, 1), Cell(4, 1), [&](const PathPtr& p) {
    order.push_back("path");
    arrivals.push_back({Time::frameCount, p});
  });
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"work1 tag=4", "work2 tag=5", "queued by work1", "path"}));
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].path->vectorPath.size(), 7u);  // around the cell work1 closed
  // Further frames must add nothing to order, which shows that finished items are not run again.
  Frames(2);
  EXPECT_EQ(order.size(), 4u);
  EXPECT_EQ(nav.pendingGraphUpdateCount(), 0u);
}

}  // namespace
