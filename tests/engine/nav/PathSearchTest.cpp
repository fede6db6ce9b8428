#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "NavTestBoard.h"
#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"

using namespace Eng;
using namespace NavTest;

namespace {

using Cells = std::vector<std::pair<int, int>>;

struct SearchCase {
  const char* name;
  // Drawn with the highest z first: in AroundAWall the start (0, 0) is the bottom left character
  // and the end (0, 2) the top left one.
  std::vector<std::string> rows;
  NeighbourMode mode;
  Vec3 start;
  Vec3 end;
  Cells expected;  // empty: the request fails
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class PathSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PathSearchTest, FindsTheShortestWalkablePathOrFails) {
  const SearchCase& c = GetParam();
  Scene scene;
  Pathfinder& nav = scene.Service<Pathfinder>();
  auto board = std::make_shared<TextBoard>(c.rows);
  nav.SetSampler(board);
  nav.graph().Scan(board->Settings(c.mode), *board);

  Path path;
  nav.FindPathNow(c.start, c.end, path);
  // Failures must leave before ExpectWalkablePath, which asserts that there is no error.
  if (c.expected.empty()) {
    EXPECT_TRUE(path.error);
    EXPECT_FALSE(path.errorLog.empty());
    EXPECT_TRUE(path.vectorPath.empty());
    return;
  }
  ExpectWalkablePath(nav.graph(), path);
  Cells got;
  for (int i : path.nodes) got.emplace_back(nav.graph().nodes()[i].x, nav.graph().nodes()[i].z);
  // The comparison is cell by cell, so a board with a route needs exactly one shortest route. With
  // two of equal length the result would hang on how the search breaks ties.
  EXPECT_EQ(got, c.expected);
}

// The digit boards turn on maxClimb = 0.5: "01234" rises 0.5 per cell, exactly the limit, and
// passes, while "0124" ends with a rise from 1.0 to 2.0 and fails. "420" drops 1.0 per cell, so
// the limit holds downwards too. The lambda turns names into test names, which must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Boards, PathSearchTest,
    ::testing::Values(
        SearchCase{"AroundAWall",
                   {".....",
                    "####.",
                    "....."},
                   NeighbourMode::Four, Cell(0, 0), Cell(0, 2),
                   {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}},
        // Diagonals may not squeeze past the wall's corner, so the way is as long as above.
        SearchCase{"EightNeighboursDoNotCutCorners",
                   {".....",
                    "####.",
                    "....."},
                   NeighbourMode::Eight, Cell(0, 0), Cell(0, 2),
                   {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}},
        SearchCase{"EightNeighboursGoDiagonallyInTheOpen",
                   {"...",
                    "...",
                    "..."},
                   NeighbourMode::Eight, Cell(0, 0), Cell(2, 2), {{0, 0}, {1, 1}, {2, 2}}},
        SearchCase{"StartEqualsEnd", {"..."}, NeighbourMode::Four, Cell(1, 0), Cell(1, 0), {{1, 0}}},
        // The tap is on a blocked cell: the path ends on the walkable cell nearest to it.
        SearchCase{"BlockedEndSnapsToNearestWalkable",
                   {"###",
                    "#.#",
                    "..."},
                   NeighbourMode::Four, Cell(0, 0), Cell(1, 2), {{0, 0}, {1, 0}, {1, 1}}},
        SearchCase{"StartOffTheGridSnapsToTheEdge", {"...."}, NeighbourMode::Four, Vec3(-3.0f, 0.0f, 0.2f),
                   Cell(2, 0), {{0, 0}, {1, 0}, {2, 0}}},
        SearchCase{"EndAcrossWaterIsAnError",
                   {"..~..",
                    "..~..",
                    "..~.."},
                   NeighbourMode::Eight, Cell(0, 0), Cell(4, 2), {}},
        // The nearest walkable cell to the tapped water is across it: still unreachable.
        SearchCase{"SnappedEndThatCannotBeReachedIsAnError",
                   {".~~.."}, NeighbourMode::Four, Cell(0, 0), Cell(2, 0), {}},
        SearchCase{"NoWalkableNodeAtAll", {"##", "~~"}, NeighbourMode::Four, Cell(0, 0), Cell(1, 1), {}},
        SearchCase{"ClimbWithinTheLimit", {"01234"}, NeighbourMode::Four, Cell(0, 0), Cell(4, 0),
                   {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        SearchCase{"StepTooHighIsAWall", {"0124"}, NeighbourMode::Four, Cell(0, 0), Cell(3, 0), {}},
        SearchCase{"DropTooDeepIsAWall", {"420"}, NeighbourMode::Four, Cell(0, 0), Cell(2, 0), {}},
        SearchCase{"DetourAroundASteepStep",
                   {"0000",
                    "0240"},
                   NeighbourMode::Four, Cell(0, 0), Cell(3, 0),
                   {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(PathSearchTagTest, TraversableTagsDecideWhichCellsAWalkerMayUse) {
  Scene scene;
  Pathfinder& nav = scene.Service<Pathfinder>();
  TextBoard board({
      ".....",
      ".....",
  });
  nav.graph().Scan(board.Settings(), board);
  for (int x = 1; x <= 3; ++x) nav.graph().GetNode(x, 0)->tag = 1;

  Path straight;
  nav.FindPathNow(Cell(0, 0), Cell(4, 0), straight);
  ExpectWalkablePath(nav.graph(), straight);
  EXPECT_EQ(straight.vectorPath.size(), 5u);

  Path around;
  // Bit n of the mask stands for tag n, so clearing bit 1 shuts out the three cells tagged 1.
  nav.FindPathNow(Cell(0, 0), Cell(4, 0), around, kAllTags & ~(1u << 1));
  ExpectWalkablePath(nav.graph(), around);
  // One step up, four across and one down make 6 steps, hence 7 nodes.
  EXPECT_EQ(around.vectorPath.size(), 7u);
  for (int i : around.nodes) EXPECT_NE(nav.graph().nodes()[i].tag, 1u);

  // A tapped cell with a forbidden tag snaps like a blocked one.
  Path snapped;
  // Cells (1, 0) and (3, 0) are forbidden as well, so the nearest cell left is (2, 1), one unit
  // away; (0, 0) and (4, 0) are two away.
  nav.FindPathNow(Cell(0, 0), Cell(2, 0), snapped, kAllTags & ~(1u << 1));
  ExpectWalkablePath(nav.graph(), snapped);
  EXPECT_EQ(snapped.vectorPath.back(), nav.graph().GetNode(2, 1)->position);
}

TEST(PathSearchAvoidTest, KeepsOffAvoidedStepsByAnyDetourAndFallsBackToTheShortest) {
  Scene scene;
  Pathfinder& nav = scene.Service<Pathfinder>();
  TextBoard board({
      ".....",
      ".#.#.",
      ".#.#.",
      ".....",
  });
  nav.graph().Scan(board.Settings(), board);
  const GridGraph& g = nav.graph();
  auto cellOf = [&](int i) { return std::make_pair(g.nodes()[i].x, g.nodes()[i].z); };
  // Entering (2, 0) or (2, 1) is kept off: the short way along row 0 and the way up the
  // middle column both pass there.
  StepFilter watched = [](const GridNode&, const GridNode& to) { return to.x == 2 && to.z <= 1; };

  Path around;
  nav.FindPathNow(Cell(0, 0), Cell(4, 0), around, kAllTags, watched);
  ASSERT_FALSE(around.error);
  EXPECT_FALSE(around.takesAvoidedStep);
  ExpectWalkablePath(g, around);
  EXPECT_EQ(around.nodes.size(), 11u);  // up column 0, along row 3, down column 4
  for (int i : around.nodes) EXPECT_FALSE(cellOf(i).first == 2 && cellOf(i).second <= 1);

  // Without the filter the same request takes the straight five cells.
  Path straight;
  nav.FindPathNow(Cell(0, 0), Cell(4, 0), straight);
  EXPECT_EQ(straight.nodes.size(), 5u);

  // The goal itself is watched: every route takes an avoided step, so the shortest is taken.
  Path into;
  nav.FindPathNow(Cell(0, 0), Cell(2, 1), into, kAllTags, watched);
  ASSERT_FALSE(into.error);
  EXPECT_TRUE(into.takesAvoidedStep);
  EXPECT_EQ(into.nodes.size(), 4u);

  // An unreachable goal stays an error, with or without the filter.
  TextBoard cut({"..#.."});
  nav.graph().Scan(cut.Settings(), cut);
  Path none;
  nav.FindPathNow(Cell(0, 0), Cell(4, 0), none, kAllTags, watched);
  EXPECT_TRUE(none.error);
  EXPECT_FALSE(none.takesAvoidedStep);
}

}  // namespace
