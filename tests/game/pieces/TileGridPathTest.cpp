/*
 * Checks grid path finding from its parts up to a unit that walks the result. The heap, the step
 * costs and the path clean-up run on loose nodes; the other search tests put boxes into the
 * physics world first, then create a grid that reads them, and search it directly or through the
 * request manager. Waypoints are turned back into cells for comparison. The same search also runs
 * over the board controller's cells, and the last test drives a body by keyboard without any
 * search.
 */
#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "game/agent/astar/Grid.h"
#include "game/agent/astar/GridControllerNodes.h"
#include "game/agent/astar/Heap.h"
#include "game/agent/astar/PathFinding.h"
#include "game/agent/astar/PathRequestManager.h"
#include "game/agent/astar/PlayerController.h"
#include "game/agent/astar/Unit.h"
#include "tests/game/pieces/PiecesFixture.h"

namespace piecestest {
namespace {

using namespace Vantrel::Scripts::A_Star;

// Both the wall boxes and the grid's unwalkable mask use this layer; if they differed, the grid
// would see no walls.
constexpr int kWallLayer = 3;

// Covers the order of removal, a cost lowered while the node is queued, and the slot that each
// node remembers.
TEST(TileGridHeap, HighestRankLeavesFirstAndSlotsStayConsistent) {
  // (G, H): order by lower F, then lower H.
  struct Costs {
    int g, h;
  } costs[] = {{30, 10}, {10, 30}, {20, 5}, {0, 50}, {14, 20}, {5, 30}, {40, 0}};
  // Sized once up front, because the heap keeps pointers into this vector and a reallocation would
  // leave them dangling.
  std::vector<Node> nodes(std::size(costs));
  Heap<Node> heap(static_cast<int>(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].GCost = costs[i].g;
    nodes[i].HCost = costs[i].h;
    // GridX serves only as the node's number here, so that the order of removal can be read back.
    nodes[i].GridX = static_cast<int>(i);
    heap.Add(&nodes[i]);
  }
  for (Node& n : nodes) EXPECT_TRUE(heap.Contains(&n));
  // Lower the cost of the worst node while it is in the heap: it moves to the front.
  nodes[3].GCost = 0;
  // Node 3 had the highest F, 50, and now has F = 0 + 1 = 1. The heap cannot notice a changed cost
  // by itself, so UpdateItem has to follow.
  nodes[3].HCost = 1;
  heap.UpdateItem(&nodes[3]);
  std::vector<int> order;
  while (heap.Count() > 0) {
    Node* n = heap.RemoveFirstItem();
    EXPECT_FALSE(heap.Contains(n));
    // After each removal, every remaining node must know its own position in the array, since a
    // wrong index would mislead later lookups and updates.
    for (int i = 0; i < heap.Count(); ++i) EXPECT_EQ(heap.items[i]->HeapIndex(), i);
    order.push_back(n->GridX);
  }
  // F: 3->1, 2->25, 4->34, 5->35, 6->40 (H 0), 0->40 (H 10), 1->40 (H 30).
  EXPECT_EQ(order, (std::vector<int>{3, 2, 4, 5, 6, 0, 1}));
  // An empty heap answers with null instead of reading a slot that is not there.
  EXPECT_EQ(heap.RemoveFirstItem(), nullptr);
}

TEST(TileGridHeap, StaleSlotFromAnotherHeapIsNotContained) {
  Node a, b;
  // Slot 5 lies within the capacity of 8 but past the single item held, so Contains cannot go by
  // the stored index being in range of the array.
  a.heapIndex = 5;  // left over from an earlier, larger search
  Heap<Node> heap(8);
  heap.Add(&b);
  EXPECT_FALSE(heap.Contains(&a));
  EXPECT_TRUE(heap.Contains(&b));
}

TEST(TileGridCosts, StraightTenDiagonalFourteen) {
  struct Case {
    int ax, ay, bx, by, cost;
  } cases[] = {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 10}, {0, 0, 1, 1, 14}, {0, 0, 3, 1, 34},
               {2, 5, 0, 0, 58}, {-1, 4, 4, -1, 70}, {0, 0, 0, 7, 70}};
  // The cost is 14 for each diagonal step plus 10 for each straight one left over. From (0, 0) to
  // (3, 1) that is one diagonal and two straight steps, 14 + 20 = 34; from (2, 5) to (0, 0) it is
  // 28 + 30 = 58. Swapping the ends must not change it.
  for (const Case& c : cases) {
    Node a(true, {}, c.ax, c.ay), b(true, {}, c.bx, c.by);
    EXPECT_EQ(PathFinding::GetDistance(a, b), c.cost);
    EXPECT_EQ(PathFinding::GetDistance(b, a), c.cost);
  }
}

TEST(TileGridSimplify, KeepsEveryDistinctCellAndDropsRepeats) {
  Node n0(true, {0, 0, 0}, 0, 0), n1(true, {1, 0, 0}, 1, 0), n2(true, {2, 0, 0}, 2, 0);
  Node n1again(true, {9, 9, 9}, 1, 0);  // same cell as n1
  EXPECT_TRUE(PathFinding::SimplifyPath({}).empty());
  // The three cells lie in one line and all of them stay: points are not merged into longer
  // straight legs, and the order given is kept.
  EXPECT_EQ(PathFinding::SimplifyPath({&n2, &n1, &n0}),
            (std::vector<Eng::Vec3>{{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
  // Where two nodes in a row name the same cell, the later one's position survives, so (9, 9, 9)
  // appears and (1, 0, 0) does not.
  EXPECT_EQ(PathFinding::SimplifyPath({&n2, &n1, &n1again, &n0}),
            (std::vector<Eng::Vec3>{{2, 0, 0}, {9, 9, 9}, {0, 0, 0}}));
  EXPECT_EQ(PathFinding::SimplifyPath({&n0}), (std::vector<Eng::Vec3>{{0, 0, 0}}));
}

class TileGridTest : public PiecesTest {
 protected:
  // A 10 x 10 grid of unit cells centred on the origin: cell (x, y) at (x - 4.5, 0, y - 4.5).
  Grid& MakeGrid(const std::vector<Eng::Vec2i>& walls, bool diagonal = false) {
    // The walls go in before the grid exists, because it reads them from physics. At 0.9 wide, a
    // box stops 0.05 short of each side of its unit cell and does not shut the neighbours.
    for (const Eng::Vec2i& w : walls) Box("Wall", Cell(w.x, w.y), Eng::Vec3(0.9f), kWallLayer);
    Eng::SceneObject& o = scene->CreateObject("Finder");
    // The batch lets the grid's fields be set before its components come to life, so it is built
    // with this size, radius and mask rather than with the defaults.
    scene->BeginBatch();
    manager = &o.AddComponent<PathRequestManager>();
    finder = &o.AddComponent<PathFinding>();
    Grid& g = o.AddComponent<Grid>();
    g.GridWorldSize = {10.0f, 10.0f};
    // Half a cell: a cell is 1 wide, which divides the 10 x 10 area into 10 cells each way.
    g.NodeRadius = 0.5f;
    g.UnwalkableLayer = Eng::Layers::Mask(kWallLayer);
    g.AllowDiagonalMovement = diagonal;
    scene->EndBatch();
    grid = &g;
    return g;
  }
  static Eng::Vec3 Cell(int x, int y) { return {x - 4.5f, 0.0f, y - 4.5f}; }
  // Translates waypoints into cells so that the tests can compare whole numbers. A position
  // without a node becomes (-1, -1), which matches no real cell.
  std::vector<Eng::Vec2i> Cells(const std::vector<Eng::Vec3>& points) {
    std::vector<Eng::Vec2i> out;
    for (const Eng::Vec3& p : points) {
      Node* n = grid->GetNodeFromWorldPosition(p);
      out.push_back(n ? Eng::Vec2i(n->GridX, n->GridY) : Eng::Vec2i(-1));
    }
    return out;
  }

  PathRequestManager* manager = nullptr;
  PathFinding* finder = nullptr;
  Grid* grid = nullptr;
};

TEST_F(TileGridTest, GridReadsWallsFromPhysicsAndMapsPositions) {
  Grid& g = MakeGrid({{3, 4}, {0, 0}});
  EXPECT_EQ(g.GridSize(), Eng::Vec2i(10, 10));
  EXPECT_EQ(g.MaxSize(), 100);
  EXPECT_FALSE(g._Grid()(3, 4).Walkable);
  EXPECT_FALSE(g._Grid()(0, 0).Walkable);
  EXPECT_TRUE(g._Grid()(4, 4).Walkable);
  EXPECT_EQ(g._Grid()(3, 4).WorldPoint, Cell(3, 4));
  // Off the grid clamps to the edge.
  EXPECT_EQ(Cells({Cell(7, 2), {-40.0f, 0.0f, 40.0f}}), (std::vector<Eng::Vec2i>{{7, 2}, {0, 9}}));
  // Neighbour order: dx outer, dy inner.
  auto around = [&](bool diagonal, int x, int y) {
    // The flag is read when neighbours are asked for, so one grid can serve both modes without
    // being rebuilt.
    g.AllowDiagonalMovement = diagonal;
    std::vector<Eng::Vec2i> out;
    for (Node* n : g.GetNeighbours(g._Grid()(x, y))) out.emplace_back(n->GridX, n->GridY);
    return out;
  };
  // A corner cell has just two neighbours; the positions outside the grid are left out, not
  // clamped.
  EXPECT_EQ(around(false, 0, 0), (std::vector<Eng::Vec2i>{{0, 1}, {1, 0}}));
  // This order also decides which cell replaces a blocked end, as the breadth-first test below
  // relies on it.
  EXPECT_EQ(around(false, 5, 5), (std::vector<Eng::Vec2i>{{4, 5}, {5, 4}, {5, 6}, {6, 5}}));
  EXPECT_EQ(around(true, 5, 5),
            (std::vector<Eng::Vec2i>{{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}));
}

TEST_F(TileGridTest, SearchAroundAWallStepsStraightWithoutDiagonals) {
  // A wall across column 5 from row 0 to row 7: the way goes round its top end.
  std::vector<Eng::Vec2i> walls;
  for (int y = 0; y <= 7; ++y) walls.push_back({5, y});
  MakeGrid(walls);
  std::vector<Eng::Vec3> path;
  ASSERT_TRUE(finder->Search(Cell(2, 2), Cell(8, 2), path));
  std::vector<Eng::Vec2i> cells = Cells(path);
  EXPECT_EQ(cells.back(), Eng::Vec2i(8, 2));
  EXPECT_NE(cells.front(), Eng::Vec2i(2, 2));  // the start's own cell is not a waypoint
  // The path leaves out the start's cell, so the first step has to be measured from there.
  Eng::Vec2i prev(2, 2);
  for (const Eng::Vec2i& c : cells) {
    // The sum of both offsets is 1 only for a straight step to an adjacent cell; a diagonal gives
    // 2 and a repeated cell 0.
    EXPECT_EQ(std::abs(c.x - prev.x) + std::abs(c.y - prev.y), 1) << c.x << "," << c.y;
    EXPECT_FALSE(c.x == 5 && c.y <= 7) << "through the wall at row " << c.y;
    prev = c;
  }
  // Round the wall's end: 6 up to row 8, 6 across, 6 down: 18 steps.
  EXPECT_EQ(cells.size(), 18u);
  // The grid keeps the last path found, with as many nodes as the waypoints returned.
  EXPECT_EQ(grid->Path.size(), 18u);
}

TEST_F(TileGridTest, DiagonalStepsCostFourteen) {
  MakeGrid({}, true);
  std::vector<Eng::Vec3> path;
  ASSERT_TRUE(finder->Search(Cell(0, 0), Cell(3, 3), path));
  EXPECT_EQ(Cells(path), (std::vector<Eng::Vec2i>{{1, 1}, {2, 2}, {3, 3}}));
  // Three diagonal steps at 14 each make 42; with straight steps alone the same end would cost 60.
  EXPECT_EQ(grid->_Grid()(3, 3).GCost, 42);
}

TEST_F(TileGridTest, BlockedEndTakesTheFirstWalkableNodeBreadthFirst) {
  struct Case {
    const char* what;
    std::vector<Eng::Vec2i> walls;
    Eng::Vec2i end;
    Eng::Vec2i reached;
  } cases[] = {
      // Neighbours of (5,5): (4,5) first.
      {"first neighbour", {{5, 5}}, {5, 5}, {4, 5}},
      {"second neighbour", {{5, 5}, {4, 5}}, {5, 5}, {5, 4}},
      // All four neighbours shut: the walk goes on from (4,5)'s neighbours: (3,5).
      {"next ring", {{5, 5}, {4, 5}, {5, 4}, {5, 6}, {6, 5}}, {5, 5}, {3, 5}},
  };
  for (const Case& c : cases) {
    // Starts each case in a new scene. Otherwise the walls of the case before would still stand
    // and shut more cells than its row lists.
    SetUp();
    MakeGrid(c.walls);
    std::vector<Eng::Vec3> path;
    // The search succeeds although its end is shut: it goes to the replacement cell, which is then
    // the last waypoint.
    ASSERT_TRUE(finder->Search(Cell(0, 5), Cell(c.end.x, c.end.y), path)) << c.what;
    EXPECT_EQ(Cells(path).back(), c.reached) << c.what;
  }
}

TEST_F(TileGridTest, NoWayAndNoWalkableNodeFailWithoutLooping) {
  // A board with every cell shut: the nearest-node walk ends and the search fails.
  std::vector<Eng::Vec2i> all;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) all.push_back({x, y});
  MakeGrid(all);
  std::vector<Eng::Vec3> path;
  // With nothing walkable, the walk must visit each cell once and then give up with null; without
  // a record of visited cells it would go round forever.
  EXPECT_EQ(finder->FindNearestNode(&grid->_Grid()(5, 5)), nullptr);
  EXPECT_FALSE(finder->Search(Cell(1, 1), Cell(5, 5), path));
  EXPECT_TRUE(path.empty());
}

TEST_F(TileGridTest, BlockedStartOrWalledOffEndFails) {
  // Column 5 fully walled: the right half cannot be reached.
  std::vector<Eng::Vec2i> walls;
  for (int y = 0; y < 10; ++y) walls.push_back({5, y});
  walls.push_back({0, 0});
  MakeGrid(walls);
  std::vector<Eng::Vec3> path;
  // The end itself is walkable here, so no replacement is looked for, and the search fails once it
  // has used up the left half.
  EXPECT_FALSE(finder->Search(Cell(2, 2), Cell(8, 2), path));
  EXPECT_TRUE(path.empty());
  // A shut start is not replaced by a neighbour the way a shut end is.
  EXPECT_FALSE(finder->Search(Cell(0, 0), Cell(2, 2), path));
  EXPECT_TRUE(path.empty());
}

TEST_F(TileGridTest, SameCellGivesThatCellAsTheOneWaypoint) {
  MakeGrid({});
  std::vector<Eng::Vec3> path;
  // An offset of 0.2 stays within the half width of 0.5, so both positions fall into cell (3, 3).
  // The one waypoint is the cell's centre, which gives a walker something to reach instead of an
  // empty path.
  ASSERT_TRUE(finder->Search(Cell(3, 3) + Eng::Vec3(0.2f, 0, 0), Cell(3, 3), path));
  EXPECT_EQ(path, (std::vector<Eng::Vec3>{Cell(3, 3)}));
}

TEST_F(TileGridTest, RequestsAreAnsweredInOrderOneSearchAtATime) {
  MakeGrid({{9, 9}});
  struct Answer {
    char who;
    bool ok;
    size_t length;
    int64_t frame;
  };
  std::vector<Answer> answers;
  // Builds a callback that notes who was answered and in which frame. It copies the letter but
  // refers to the list, so the list must outlive the requests.
  auto record = [&](char who) {
    return [&answers, who](const std::vector<Eng::Vec3>& p, bool ok) {
      answers.push_back({who, ok, p.size(), Eng::Time::frameCount});
    };
  };
  manager->RequestPath(Cell(0, 0), Cell(0, 3), record('a'));
  // The first request is taken up at once and leaves the queue, so only the two later ones are
  // counted as waiting below.
  EXPECT_TRUE(manager->isProcessingPath);
  manager->RequestPath(Cell(0, 0), Cell(9, 9), record('b'));  // blocked end: nearest node
  manager->RequestPath(Cell(0, 0), Cell(2, 0), record('c'));
  EXPECT_EQ(manager->PathRequestQueue.size(), 2u);
  // No callback may run inside RequestPath; a caller can finish its own set-up before the answer
  // comes.
  EXPECT_TRUE(answers.empty());
  Frames(4);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].who, 'a');
  EXPECT_EQ(answers[1].who, 'b');
  EXPECT_EQ(answers[2].who, 'c');
  EXPECT_EQ(answers[0].length, 3u);
  EXPECT_EQ(answers[2].length, 2u);
  for (const Answer& a : answers) EXPECT_TRUE(a.ok);
  // One answer per frame: each search waits one frame before it delivers.
  EXPECT_EQ(answers[1].frame, answers[0].frame + 1);
  EXPECT_EQ(answers[2].frame, answers[1].frame + 1);
  EXPECT_FALSE(manager->isProcessingPath);
}

TEST_F(TileGridTest, UnitWalksThePathAndReportsItsCell) {
  // The wall stands across the direct line from (0, 2) to (4, 2). The way round is 8 steps: 2
  // aside, 4 along and 2 back.
  MakeGrid({{2, 1}, {2, 2}, {2, 3}});
  Eng::SceneObject& walker = scene->CreateObject("Walker");
  walker.transform().SetPosition(Cell(0, 2));
  Unit& unit = walker.AddComponent<Unit>();
  unit.TargetPosition = Cell(4, 2);
  // The completion report carries this coordinate, so it is set along with the world position.
  unit.targetCoord = {4, 2};
  unit.Speed = 10.0f;
  unit.FindPath();
  Seconds(2.0f);
  EXPECT_EQ(walker.transform().position(), Cell(4, 2));
  auto done = recorder->Of(Notification::PathComplete);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].cells, (std::vector<Eng::Vec2i>{{4, 2}}));

  // A failed search leaves the unit where it is.
  unit.TargetPosition = Cell(2, 2);
  // The failure is handed over directly, because a real search for the shut cell (2, 2) would
  // settle on a walkable neighbour and succeed.
  unit.OnPathFound({}, false);
  Seconds(0.5f);
  EXPECT_EQ(walker.transform().position(), Cell(4, 2));
  EXPECT_EQ(recorder->Of(Notification::PathComplete).size(), 1u);
}

TEST_F(TileGridTest, SearchesTheBoardGridControllersCells) {
  // A 4 x 3 board of unit tiles on layer 7 without a tile at (1, 1).
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y)
      if (!(x == 1 && y == 1)) Box("Tile", {x * 1.0f, 0.0f, y * 1.0f}, {1.0f, 0.2f, 1.0f}, 7);
  Eng::SceneObject& o = scene->CreateObject("Controller");
  Eng::SceneObject& corner = scene->CreateObject("LeftBottom");
  auto& controller = o.AddComponent<Vantrel::Scripts::ControllerRelated::GridController>();
  controller.mapWidth = 4;
  controller.mapHeight = 3;
  controller.leftBottom = &corner;
  // This mask has the opposite sense to the grid's above: a cell is walkable where it finds a
  // tile, so the hole at (1, 1) is shut.
  controller.walkableLayer = Eng::Layers::Mask(7);
  controller.NodeRadius = 0.3f;
  // Supplies the nodes in place of a Grid, built from the controller's size and mask, which
  // therefore have to be set first.
  auto& nodes = o.AddComponent<GridControllerNodes>();
  auto& search = o.AddComponent<PathFinding>();
  std::vector<Eng::Vec3> path;
  // The straight way from (0, 1) to (2, 1) crosses the hole, so the path goes through a
  // neighbouring row and takes 4 steps instead of 2.
  ASSERT_TRUE(search.Search({0, 0, 1}, {2, 0, 1}, path));
  EXPECT_EQ(nodes.MaxSize(), 12);
  EXPECT_FALSE(nodes.grid(1, 1).Walkable);
  EXPECT_EQ(nodes.grid(3, 2).WorldPoint, Eng::Vec3(3, 0, 2));
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path.back(), Eng::Vec3(2, 0, 1));
  for (const Eng::Vec3& p : path) EXPECT_NE(p, Eng::Vec3(1, 0, 1));
  // Off the board there is no node and so no path.
  EXPECT_FALSE(search.Search({0, 0, 1}, {9, 0, 9}, path));
}

TEST_F(TileGridTest, DemoMoverGoesAtItsSpeedStraightAndDiagonally) {
  struct Case {
    std::vector<const char*> keys;
    Eng::Vec3 direction;
  } cases[] = {{{"d"}, {1, 0, 0}}, {{"w", "right"}, {1, 0, 1}}, {{"a", "s"}, {-1, 0, -1}}};
  for (const Case& c : cases) {
    Eng::SceneObject& mover = scene->CreateObject("Mover");
    auto& body = mover.AddComponent<Eng::Rigidbody>();
    // Kinematic and without gravity, the body moves only as the controller tells it, so the
    // distance measured is the controller's own.
    body.isKinematic = true;
    body.useGravity = false;
    auto& pc = mover.AddComponent<PlayerController>();
    Eng::Input& input = scene->Service<Eng::Input>();
    for (const char* k : c.keys) input.FeedKey(k, true);
    // One frame lets the held keys take effect before the starting position is read.
    Frames(1);
    const Eng::Vec3 from = mover.transform().position();
    Seconds(1.0f);
    const Eng::Vec3 moved = mover.transform().position() - from;
    // The same distance is expected for one key and for two: without normalising the direction, a
    // diagonal would be about 1.41 times as fast.
    EXPECT_NEAR(glm::length(moved), pc.moveSpeed, 0.15f);
    EXPECT_NEAR(glm::dot(glm::normalize(moved), glm::normalize(c.direction)), 1.0f, 1e-4f);
    // The cases share the scene's input, so a key left down would steer the next mover as well.
    for (const char* k : c.keys) input.FeedKey(k, false);
    Frames(1);
    scene->DestroyImmediate(mover);
  }
}

}  // namespace
}  // namespace piecestest
