/*
 * Builds small boards from level text and compares what the board scan, the tile links, the world
 * lookups and the walking graph report with what the text says. BuiltLevel parses the text,
 * builds, instantiates and prepares the level, so a test starts with desc as the expected side and
 * level, grid and nav() as the results. A test that changes the board must let the change arrive
 * before reading it: by a scene step for tile links and new colliders, by UpdateGraphs and
 * FlushGraphUpdates for walkable cells. The last test puts the level files under content/levels
 * through the same steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BoardTestLevel.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/Physics.h"
#include "game/agent/AStarAI.h"
#include "game/board/BoardLayers.h"
#include "game/board/BoatElement.h"

using namespace BoardTest;
using Vantrel::Scripts::EnumRelated::GridType;

namespace {
// Row y = 1 holds tiles at x = 0, 1, 2 and 4; (3, 1) and (1, 0) are water; (2, 0) unusable.
const char* kMap =
    "  . . ~ . T\n"
    "  . . . ~ .\n"
    "  S ~ # . .\n";
}  // namespace

// Two sources stand against the scan here: the parsed cells in desc, and the tile objects that
// built() looks up by name. The first map line is the far row, so S is cell (0, 0) and T is cell
// (4, 2).
TEST(BoardBuild, TheScanGivesEveryTileItsCellAndTheLevelItsParts) {
  BuiltLevel b(LevelText(kMap));
  // BuiltLevel returns early with grid and level still null when the text does not parse. tile()
  // goes through grid, so the test has to stop here in that case.
  ASSERT_NE(b.grid, nullptr);
  EXPECT_EQ(b.grid->mapWidth, 5);
  EXPECT_EQ(b.grid->mapHeight, 3);
  int tiles = 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 3; ++y) {
      GridTile* t = b.built(x, y);
      EXPECT_EQ(t != nullptr, b.desc.cell(x, y).hasTile) << x << "," << y;
      // Water cells end here, once both sides agree that they have no tile.
      if (!t) continue;
      ++tiles;
      EXPECT_EQ(t->currentGridIndex, Eng::Vec2i(x, y));
      // tile() asks GetGrid while built() goes by name, so equal pointers show that the scan filed
      // this very object under its own coordinates.
      EXPECT_EQ(b.tile(x, y), t);
      EXPECT_EQ(t->levelElement.Get(), b.level);
      // An unusable tile is no ground to the walking graph.
      EXPECT_EQ(t->gameObject().layer(), t->gridType == GridType::Empty ? Vantrel::Board::kUnusableTileLayer
                                                                         : Vantrel::Board::kGroundLayer);
      ASSERT_NE(t->GetCollider(), nullptr);
      // Two material slots; the second is the tile's own colour, restored after a blink.
      ASSERT_NE(t->_renderer.Get(), nullptr);
      EXPECT_EQ(t->_renderer->materialCount(), 2);
      EXPECT_EQ(t->actualColor, t->_renderer->sharedMaterial(1)->color);
    }
  // kMap has 15 cells, 3 of them water, which leaves 12 tiles. The unusable tile at (2, 0) counts
  // too, and a tile listed twice would show up here.
  EXPECT_EQ(static_cast<int>(b.grid->allGrids.size()), tiles);
  EXPECT_EQ(b.tile(4, 2)->gridType, GridType::Target);
  EXPECT_EQ(b.tile(2, 0)->gridType, GridType::Empty);
  EXPECT_EQ(b.level->playerTile.Get(), b.tile(0, 0));
  EXPECT_EQ(b.level->endTarget.Get(), &b.tile(4, 2)->gameObject());
  ASSERT_NE(b.level->aStarAI.Get(), nullptr);
  EXPECT_EQ(b.level->aStarAI->gameObject().tag, "Player");
  EXPECT_EQ(b.level->aStarAI->transform().position(), b.tile(0, 0)->transform().position());
  ASSERT_NE(b.level->boatElement.Get(), nullptr);
  EXPECT_NE(b.level->boatElement->boatEndPos.Get(), nullptr);
  EXPECT_NE(b.level->finalPos.Get(), nullptr);
  EXPECT_NE(b.level->levelDefaulCamPos.Get(), nullptr);
  EXPECT_TRUE(b.level->tutorialElement.IsEmpty());
}

TEST(BoardBuild, LookupsAnswerNoneOffTheBoardAndOnWater) {
  BuiltLevel b(LevelText(kMap));
  struct Case {
    int x, y;
  } none[] = {{-1, 0}, {5, 0}, {0, 3}, {0, -1}, {3, 1}, {1, 0}};
  // The first four cells lie one past each edge of the board, the last two are water inside it.
  // Both kinds give the same null, so GetGrid alone does not tell a caller which it was.
  for (const Case& c : none) EXPECT_EQ(b.grid->GetGrid(c.x, c.y), nullptr) << c.x << "," << c.y;

  // Runs along row 1: tiles at 0, 1, 2 and 4.
  auto right = b.grid->AllRightTiles(0, 1);
  ASSERT_TRUE(right);
  // The run starts beside the given cell and ends at the first gap: x = 1 and 2 are taken, x = 3
  // is water, so the tile at x = 4 is not reached.
  ASSERT_EQ(right->size(), 2u);
  EXPECT_EQ((*right)[0], b.tile(1, 1));
  EXPECT_EQ((*right)[1], b.tile(2, 1));
  ASSERT_TRUE(b.grid->AllLeftTiles(0, 1));
  EXPECT_TRUE(b.grid->AllLeftTiles(0, 1)->empty());
  // A start off the board gives no run at all, while an edge cell gives a run that is present but
  // empty. Callers must test for the run before they read it.
  EXPECT_FALSE(b.grid->AllLeftTiles(-1, 1));
  ASSERT_TRUE(b.grid->AllForwardTiles(0, 2));
  EXPECT_TRUE(b.grid->AllForwardTiles(0, 2)->empty());
  EXPECT_EQ(b.grid->AllBackwardTiles(0, 2)->size(), 2u);

  // Neighbour links, through the grid and stored by the authoring step.
  GridTile* t = b.tile(1, 1);
  EXPECT_EQ(t->leftTile.Get(), b.tile(0, 1));
  EXPECT_EQ(t->rightTile.Get(), b.tile(2, 1));
  EXPECT_EQ(t->forwardTile.Get(), b.tile(1, 2));
  EXPECT_EQ(t->backwardTile.Get(), nullptr);  // water
  EXPECT_EQ(b.tile(0, 1)->GetNeighbourLeft(), nullptr);
  EXPECT_EQ(b.tile(4, 1)->GetNeighbourRight(), nullptr);
  EXPECT_EQ(b.tile(4, 2)->GetNeighbourTop(), nullptr);
}

// The arrow starts hidden and is one object per tile that ShowDirection turns and shows. It lies
// flat through the fixed pitch of -90, and the direction changes the yaw alone.
TEST(BoardBuild, DirectionArrowsTurnFlatOnTheirTile) {
  BuiltLevel b(LevelText(kMap));
  GridTile* t = b.tile(1, 1);
  Eng::SceneObject* arrow = t->DirectionObj();
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->activeSelf());
  struct Case {
    Vantrel::Scripts::EnumRelated::Direction d;
    float yaw;
  } cases[] = {{Vantrel::Scripts::EnumRelated::Direction::Left, 180},
               {Vantrel::Scripts::EnumRelated::Direction::Right, 0},
               {Vantrel::Scripts::EnumRelated::Direction::Up, -90},
               {Vantrel::Scripts::EnumRelated::Direction::Down, 90}};
  for (const Case& c : cases) {
    t->ShowDirection(c.d);
    // The angle between the rotations is compared, not their components, because a quaternion and
    // its negation are the same rotation.
    EXPECT_LT(Eng::Math::Angle(arrow->transform().rotation(), Eng::Math::Euler(-90, c.yaw, 0)), 0.01f) << c.yaw;
    EXPECT_TRUE(arrow->activeSelf());
  }
  t->HideDirection();
  EXPECT_FALSE(arrow->activeSelf());
  Eng::Quat kept = arrow->transform().rotation();
  // None shows the arrow but does not turn it, so it keeps the yaw of 90 from Down, the last case
  // of the loop.
  t->ShowDirection(Vantrel::Scripts::EnumRelated::Direction::None);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_LT(Eng::Math::Angle(arrow->transform().rotation(), kept), 0.01f);
}

TEST(BoardBuild, TileAtAWorldPosition) {
  BuiltLevel b(LevelText(kMap));
  // CoordToPosition works from the coordinates alone and answers for water too, which gives a
  // place on the board without a tile.
  Eng::Vec3 water = b.grid->CoordToPosition(3, 1);
  std::vector<Eng::Vec3> points = {b.tile(0, 0)->GetCurrentPosition(), water, b.tile(2, 1)->GetCurrentPosition(),
                                   b.grid->CoordToPosition(1, 0), b.tile(4, 2)->GetCurrentPosition()};
  EXPECT_EQ(b.grid->GetGridTileFromWorldPosition(points[0]), b.tile(0, 0));
  EXPECT_EQ(b.grid->GetGridTileFromWorldPosition(water), nullptr);
  auto found = b.grid->GetAllTilesFromWorldPos(points);
  // Five points go in, two of them over water. Misses are dropped instead of being returned as
  // null, and the rest keep their order, so an index into the result is not an index into the
  // points.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], b.tile(0, 0));
  EXPECT_EQ(found[1], b.tile(2, 1));
  EXPECT_EQ(found[2], b.tile(4, 2));

  // A second collider on the searched layers within reach (a block on the tile): none.
  Eng::SceneObject& block = b.scene->CreateObject("Block");
  block.SetLayer(Vantrel::Board::kBlockLayer);
  // The box is 0.9 high and centred 0.5 above the tile's position, so its underside is 0.05 above
  // it. The lookup then meets two colliders and answers none instead of picking one.
  block.transform().SetPosition(b.tile(0, 0)->GetCurrentPosition() + Eng::Vec3(0, 0.5f, 0));
  block.AddComponent<Eng::BoxCollider>().size = Eng::Vec3(0.9f);
  b.scene->Step(1.0f / 60.0f);
  EXPECT_EQ(b.grid->GetGridTileFromWorldPosition(points[0]), nullptr);
}

TEST(BoardBuild, AddingATileTwiceAppendsItOnceAndRelinksAtTheFrameEnd) {
  BuiltLevel b(LevelText(kMap));
  GridTile* t = b.tile(1, 1);
  // Take the tile off the board as if it were a block about to become floor.
  auto& list = b.grid->allGrids;
  // This removes the list entry alone; the tile object stays in the scene, so t remains valid for
  // adding it again.
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.Get() == t; }), list.end());
  // The left neighbour's link is cleared by hand, otherwise the old link would hide whether
  // relinking took place.
  b.tile(0, 1)->rightTile.Reset();
  size_t before = list.size();
  b.grid->AddGridAfterModification(t);
  b.grid->AddGridAfterModification(t);
  EXPECT_EQ(list.size(), before + 1);
  EXPECT_EQ(b.tile(0, 1)->rightTile.Get(), nullptr);  // not yet: at the end of the frame
  b.scene->Step(1.0f / 60.0f);
  EXPECT_EQ(b.tile(0, 1)->rightTile.Get(), t);
}

TEST(BoardBuild, TheWalkingGraphFollowsTheBoard) {
  // Heights count in steps of 0.5. The column x = 2 rises 0, 1, 2 from near to far, so it can be
  // climbed one step at a time, and so can the right-hand side through (4, 0) and (4, 1).
  std::string text = LevelText(
      "  . . . . T\n"
      "  . ~ . ~ .\n"
      "  S . . . .\n",
      "heights\n 0 0 2 2 2\n 0 . 1 . 2\n 0 0 0 0 1\nend\n");
  BuiltLevel b(text);
  Eng::GridGraph& g = b.nav().graph();
  // The board and a ring of water round it: node (x + 1, y + 1) is cell (x, y).
  ASSERT_EQ(g.width(), 7);
  ASSERT_EQ(g.depth(), 5);
  for (int x = -1; x <= 5; ++x)
    for (int y = -1; y <= 3; ++y) {
      const Eng::GridNode* n = g.GetNode(x + 1, y + 1);
      ASSERT_NE(n, nullptr);
      const bool onBoard = x >= 0 && x < 5 && y >= 0 && y < 3;
      EXPECT_EQ(n->walkable, onBoard && b.desc.cell(x, y).hasTile) << x << "," << y;
      if (!n->walkable) continue;
      // Nodes sit on the tiles' tops, so waypoints are where the character stands.
      EXPECT_NEAR(glm::length(n->position - b.tile(x, y)->GetCurrentPosition()), 0.0f, 1e-3f) << x << "," << y;
    }
  // Takes board coordinates and adds the 1 that the ring of water shifts the nodes by.
  auto node = [&](int x, int y) -> const Eng::GridNode& { return *g.GetNode(x + 1, y + 1); };
  // One step (0.5) is climbed, two are not: (1, 2) at 0 does not join (2, 2) at 1.0.
  EXPECT_TRUE(g.CanStep(node(0, 0), node(0, 1), Eng::kAllTags));
  EXPECT_TRUE(g.CanStep(node(2, 0), node(2, 1), Eng::kAllTags));
  EXPECT_FALSE(g.CanStep(node(1, 2), node(2, 2), Eng::kAllTags));
  Eng::Path path;
  b.nav().FindPathNow(b.tile(0, 0)->GetCurrentPosition(), b.tile(4, 2)->GetCurrentPosition(), path);
  ASSERT_FALSE(path.error) << path.errorLog;
  // Each waypoint must lie over a tile, so a path that cuts across water or leaves the board fails
  // here.
  for (const Eng::Vec3& p : path.vectorPath) EXPECT_NE(b.grid->GetGridTileFromWorldPosition(p), nullptr);
}

TEST(BoardBuild, LayersDecideWhatShutsACell) {
  BuiltLevel b(LevelText(
      "  . . . . T\n"
      "  S . . . .\n"));
  GridTile* t = b.tile(2, 0);
  Eng::SceneObject& piece = b.scene->CreateObject("Piece");
  // Half of the 0.9 box is 0.45, so it stands with its underside at the tile's position.
  piece.transform().SetPosition(t->GetCurrentPosition() + Eng::Vec3(0, 0.45f, 0));
  auto& col = piece.AddComponent<Eng::BoxCollider>();
  col.size = Eng::Vec3(0.9f);
  b.scene->Step(1.0f / 60.0f);
  struct Case {
    const char* what;
    int layer;
    bool enabled;
    bool walkable;
  } cases[] = {
      {"a block at rest", Vantrel::Board::kBlockLayer, true, false},
      {"a selected block (collider off)", Vantrel::Board::kSelectedBlockLayer, false, true},
      {"raised spikes", Vantrel::Board::kDefaultLayer, true, false},
  };
  for (const Case& c : cases) {
    piece.SetLayer(c.layer);
    col.SetEnabled(c.enabled);
    // The same piece serves each case, so the graph must be updated over the tile's bounds and
    // flushed before the node is read. Otherwise the check could see the case before.
    b.nav().UpdateGraphs(t->GetCollider()->bounds());
    b.nav().FlushGraphUpdates();
    EXPECT_EQ(b.nav().GetNearest(t->GetCurrentPosition())->walkable, c.walkable) << c.what;
  }
  // Lowered spikes: a flat plate on the floor layer for selected blocks and lowered spikes.
  piece.SetLayer(Vantrel::Board::kSelectedBlockLayer);
  col.SetEnabled(true);
  // Centred at 0.02 and 0.05 high, the plate reaches from 0.005 below the tile's position to 0.045
  // above it. Its collider is on, unlike that of the selected block in the table.
  col.size = Eng::Vec3(0.9f, 0.05f, 0.9f);
  piece.transform().SetPosition(t->GetCurrentPosition() + Eng::Vec3(0, 0.02f, 0));
  b.nav().UpdateGraphs(t->GetCollider()->bounds());
  b.nav().FlushGraphUpdates();
  EXPECT_TRUE(b.nav().GetNearest(t->GetCurrentPosition())->walkable) << "lowered spikes";
}

TEST(BoardBuild, EveryStarterLevelBuildsAndTheWalkingLevelsReachTheirTarget) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(VANTREL_SOURCE_DIR) / "content" / "levels")) {
    if (entry.path().extension() != ".level") continue;
    std::ifstream in(entry.path());
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function named text.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BuiltLevel b(text);
    // A level that does not parse leaves level null. ASSERT ends the whole test, so the files
    // after the failing one are not looked at.
    ASSERT_NE(b.level, nullptr) << entry.path();
    ASSERT_NE(b.level->playerTile.Get(), nullptr) << entry.path();
    ASSERT_NE(b.level->endTarget.Get(), nullptr) << entry.path();
    EXPECT_EQ(b.level->playerTile->currentGridIndex, b.desc.start) << entry.path();
    EXPECT_EQ(b.level->endTarget->GetComponent<GridTile>()->currentGridIndex, b.desc.target) << entry.path();
    if (!b.desc.pieces.empty()) continue;  // puzzles open their way as they are played
    Eng::Path path;
    b.nav().FindPathNow(b.level->playerTile->GetCurrentPosition(), b.level->endTarget->transform().position(), path);
    ASSERT_FALSE(path.error) << entry.path();
    ASSERT_FALSE(path.vectorPath.empty()) << entry.path();
    // The path has to end on the target itself; a path to the nearest reachable cell would not do.
    EXPECT_NEAR(glm::length(path.vectorPath.back() - b.level->endTarget->transform().position()), 0.0f, 1e-3f)
        << entry.path();
  }
}
