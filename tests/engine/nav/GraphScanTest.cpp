#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavTestBoard.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"

using namespace Eng;
using namespace NavTest;

namespace {

constexpr int kTileLayer = 8;
constexpr int kBlockLayer = 6;

// A board of real colliders: tiles 0.2 thick whose tops sit at the given heights, and
// unit blocks standing on some of them.
class GraphScanTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }

  BoxCollider& Box(const std::string& name, Vec3 centre, Vec3 size, int layer) {
    SceneObject& o = scene.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(centre);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  void Tile(int x, int z, float top) { Box("tile", Vec3(x, top - 0.1f, z), Vec3(1.0f, 0.2f, 1.0f), kTileLayer); }
  BoxCollider& Block(int x, int z, float floorTop) {
    return Box("block", Vec3(x, floorTop + 0.5f, z), Vec3(0.9f, 1.0f, 0.9f), kBlockLayer);
  }

  GridGraphSettings Settings(int width, int depth) const {
    GridGraphSettings s;
    s.width = width;
    s.depth = depth;
    s.center = Vec3((width - 1) * 0.5f, 0.0f, (depth - 1) * 0.5f);
    s.groundMask = Layers::Mask(kTileLayer);
    s.obstacleMask = Layers::Mask(kBlockLayer);
    s.maxClimb = 0.5f;
    return s;
  }

  Scene scene;
  Pathfinder& nav = scene.Service<Pathfinder>();
};

TEST_F(GraphScanTest, ScanTakesHeightsFromGroundAndWallsFromObstacles) {
  // z = 1:  0.0  0.4  (water)
  // z = 0:  0.0  block  1.2
  Tile(0, 0, 0.0f);
  Tile(1, 0, 0.0f);
  Block(1, 0, 0.0f);
  Tile(2, 0, 1.2f);
  Tile(0, 1, 0.0f);
  Tile(1, 1, 0.4f);
  // A trigger on the obstacle layer (a switch plate's sensor) blocks nothing.
  Box("sensor", Vec3(0.0f, 0.5f, 1.0f), Vec3(0.5f), kBlockLayer).isTrigger = true;

  nav.Scan(Settings(3, 2));
  const GridGraph& g = nav.graph();
  struct Expect {
    int x, z;
    bool walkable;
    float y;
  } cells[] = {
      {0, 0, true, 0.0f}, {1, 0, false, 0.0f}, {2, 0, true, 1.2f},
      {0, 1, true, 0.0f}, {1, 1, true, 0.4f},  {2, 1, false, 0.0f},  // water: cell centre
  };
  for (const Expect& e : cells) {
    const GridNode* n = g.GetNode(e.x, e.z);
    EXPECT_EQ(n->walkable, e.walkable) << e.x << "," << e.z;
    EXPECT_NEAR(n->position.y, e.y, 1e-4f) << e.x << "," << e.z;
    EXPECT_NEAR(n->position.x, e.x, 1e-4f);
    EXPECT_NEAR(n->position.z, e.z, 1e-4f);
  }
  // The 1.2 step is over the climb limit: that tile is its own island.
  Path path;
  nav.FindPathNow(Cell(0, 0), Cell(2, 0), path);
  EXPECT_TRUE(path.error);
  nav.FindPathNow(Cell(0, 0), Cell(1, 1), path);
  ExpectWalkablePath(g, path);
  EXPECT_NEAR(path.vectorPath.back().y, 0.4f, 1e-4f);
}

TEST_F(GraphScanTest, AreaRefreshReadsTheSceneAgain) {
  for (int z = 0; z < 3; ++z) {
    for (int x = 0; x < 3; ++x) Tile(x, z, 0.0f);
  }
  BoxCollider& stone = Block(1, 1, 0.0f);
  nav.Scan(Settings(3, 3));
  ASSERT_FALSE(nav.GetNearest(Cell(1, 1))->walkable);

  // The stone is lifted off the board and a new one lands on (1, 0): refresh both areas.
  const Bounds oldArea = stone.bounds();
  stone.gameObject().SetActive(false);
  BoxCollider& landed = Block(1, 0, 0.0f);
  nav.UpdateGraphs(oldArea);
  nav.UpdateGraphs(landed.bounds());
  Path path;
  nav.FindPathNow(Cell(0, 0), Cell(2, 0), path);
  ExpectWalkablePath(nav.graph(), path);
  EXPECT_TRUE(nav.GetNearest(Cell(1, 1))->walkable);
  EXPECT_FALSE(nav.GetNearest(Cell(1, 0))->walkable);
  EXPECT_EQ(path.vectorPath.size(), 5u);  // over the freed middle instead of straight
  for (int i : path.nodes) EXPECT_NE(nav.graph().nodes()[i].index, nav.GetNearest(Cell(1, 0))->index);
}

}  // namespace
