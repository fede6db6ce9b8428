/*
 * Checks AStarElement against a real 4 by 3 grid graph in a bare scene: push directions between
 * two points, lookups of neighbouring nodes at the grid's corners, and the graph refresh after a
 * move. Each test makes its own Keeper, so nodes closed in one test are open again in the next.
 */
#include "game/agent/AStarElement.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"

using Vantrel::Scripts::A_Star::AStarElement;
using Vantrel::Scripts::EnumRelated::Direction;

namespace {
struct Keeper {
  Eng::Scene scene;
  AStarElement* keeper = &scene.CreateObject("Keeper").AddComponent<AStarElement>();
  Keeper() {
    Eng::GridGraphSettings s;
    s.width = 4;
    s.depth = 3;
    s.nodeSize = 1.0f;
    // Four cells of size 1 centred on 1.5 cover x = 0 to 3 and three centred on 1 cover z = 0 to
    // 2, so a test can write cell numbers as positions.
    s.center = {1.5f, 0.0f, 1.0f};  // cell (x, z) at (x, 0, z)
    scene.Service<Eng::Pathfinder>().graph().Build(s);
    scene.Step(1.0f / 60.0f);
  }
  Eng::GridGraph& graph() { return scene.Service<Eng::Pathfinder>().graph(); }
};
}  // namespace

TEST(AStarElement, PushDirectionNeedsTheBlockInLineWithinHalfACell) {
  Keeper k;
  struct Case {
    Eng::Vec3 block, character;
    Direction expected;
  } cases[] = {
      {{0.4f, 0, 1}, {0, 0, 0}, Direction::Up},  {{-0.4f, 0, -1}, {0, 0, 0}, Direction::Down},
      {{0.5f, 0, 1}, {0, 0, 0}, Direction::None}, {{0, 0, 0}, {0, 0, 0}, Direction::None},
      {{1, 0, 0.3f}, {0, 0, 0}, Direction::Right}, {{-1, 3, 0}, {0, 0, 0}, Direction::Left},
  };
  for (const Case& c : cases)
    EXPECT_EQ(k.keeper->GetDirection(c.block, c.character, true), c.expected) << c.block.x << "," << c.block.z;
  // With the last argument false no alignment is asked for: the diagonal gets a direction, and the
  // tie between x and z goes to z.
  EXPECT_EQ(k.keeper->GetDirection({1, 0, 1}, {0, 0, 0}, false), Direction::Up);
  // In floats 1.8f - 1.0f is about 0.79999995, a hair under 0.8f, yet the pair must count as
  // apart. A plain less-than on that difference would let it in.
  EXPECT_FALSE(AStarElement::IsApproximately(1.0f, 1.8f, 0.8f));
  EXPECT_TRUE(AStarElement::IsApproximately(1.0f, 1.79f, 0.8f));
}

TEST(AStarElement, NeighboursOffTheGridAreNoneOrTheZeroVector) {
  Keeper k;
  Eng::Vec3 corner{0, 0, 0};
  EXPECT_EQ(k.keeper->FindLeftNode(corner), nullptr);
  EXPECT_EQ(k.keeper->FindBackwardNode(corner), nullptr);
  // A position lookup has no null to return. The zero vector it gives instead is also the true
  // position of cell (0, 0), so the value alone does not tell the two apart.
  EXPECT_EQ(k.keeper->FindLeftNodePos(corner), Eng::Vec3(0.0f));
  EXPECT_EQ(k.keeper->FindBackwardNodePos(corner), Eng::Vec3(0.0f));
  Eng::Vec3 far{3, 0, 2};
  EXPECT_EQ(k.keeper->FindRightNode(far), nullptr);
  EXPECT_EQ(k.keeper->FindForwardNodePos(far), Eng::Vec3(0.0f));
  ASSERT_NE(k.keeper->FindRightNode(corner), nullptr);
  EXPECT_EQ(k.keeper->FindRightNode(corner)->x, 1);
  EXPECT_EQ(k.keeper->FindForwardNodePos(corner), Eng::Vec3(0, 0, 1));
  EXPECT_EQ(k.keeper->GetNodePos({2.2f, 5.0f, 0.9f}), Eng::Vec3(2, 0, 1));
}

TEST(AStarElement, UpgradeAfterMoveRefreshesConnectivityButNoFlag) {
  Keeper k;
  // A wall down column 1 splits the board.
  for (int z = 0; z < 3; ++z) k.graph().GetNode(1, z)->walkable = false;
  std::vector<bool> before;
  for (auto& n : k.graph().nodes()) before.push_back(n.walkable);
  k.keeper->UpgradeGridAfterMove({0, 0, 0}, {3, 0, 0});
  k.scene.Service<Eng::Pathfinder>().FlushGraphUpdates();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(k.graph().nodes()[i].walkable, before[i]);
  // With column 1 closed, x = 0 is cut off from x = 3, while (2, 0) and (3, 2) stay joined through
  // open cells.
  EXPECT_NE(k.graph().GetNode(0, 0)->area, k.graph().GetNode(3, 0)->area);
  EXPECT_EQ(k.graph().GetNode(2, 0)->area, k.graph().GetNode(3, 2)->area);
}
