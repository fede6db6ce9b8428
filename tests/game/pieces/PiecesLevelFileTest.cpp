// The loader's refusals for the puzzle pieces' sections: one line naming the file, the
// line and the fault.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/board/LevelFile.h"

namespace {

using namespace Vantrel::Levels;

// Lines: 1 name, 2 map, 3-4 rows, 5 end, 6-9 boat, 10-12 camera, 13 finalPos, 14+ pieces.
std::string Level(const std::string& pieces) {
  return "name t\n"
         "map\n"
         "  ~ . . T\n"
         "  S . ~ .\n"
         "end\n"
         "boat\n"
         " at 4.2 0\n"
         " to 9 0\n"
         "end\n"
         "camera\n"
         " default 1 -5 9\n"
         "end\n"
         "finalPos 4.2 0\n" +
         pieces;
}

// One faulty level: the text that breaks it and the message it must give.
struct Broken {
  // Becomes the test's name once spaces and punctuation turn into underscores, so two rows must
  // still differ after that change.
  const char* what;
  // Whole sections, each line ended by a newline, appended after the fixed level. The rest of the
  // level is valid, so the fault has to come from here.
  std::string pieces;
  std::string expected;  // after "FILE:"
};

class PiecesLevelFileErrors : public ::testing::TestWithParam<Broken> {};

// The whole message is compared, so a row pins the line number and the wording together. A change
// to either in the loader has to be made in the table as well.
TEST_P(PiecesLevelFileErrors, NameTheLineAndTheFault) {
  const Broken& c = GetParam();
  LevelLoad load = LevelFile::Parse(Level(c.pieces), "levels/pieces.level");
  // Stops here if the level loads after all, since there would be no refusal to compare.
  ASSERT_FALSE(load);
  EXPECT_EQ(load.error, "levels/pieces.level:" + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PiecesLevelFileErrors,
    ::testing::Values(
        Broken{"block on water", "block\n at 2 0\nend\n", "15: a block at (2, 0) has no tile under it"},
        Broken{"block on the start", "block\n at 0 0\nend\n", "15: a block cannot stand on the start or the target"},
        Broken{"block without at", "block\n speed 3\nend\n", "14: \"block\" has no \"at\""},
        Broken{"two blocks on a cell", "block\n at 1 0\nend\nblock\n at 1 0\nend\n",
               "17: a block at (1, 0) clashes with a block (line 14) there"},
        Broken{"block too slow", "block\n at 1 0\n speed 0\nend\n", "16: \"speed\" in \"block\" must be from 1 to 50 world units per second"},
        Broken{"moving switch without a target", "moveSwitch\n at 1 0\n part 2 1\nend\n",
               "14: \"moveSwitch\" has no \"to\""},
        Broken{"turning switch without angles", "turnSwitch\n at 1 0\n part 2 1\nend\n",
               "14: \"turnSwitch\" has no \"angles\""},
        Broken{"switch on the start", "spikes\n at 0 0\n guard 1 0\nend\n",
               "15: a switch cannot lie on the start or the target"},
        Broken{"switch on water", "moveSwitch\n at 2 0\n part 2 1\n to 2 0\nend\n",
               "15: a switch at (2, 0) has no tile under it"},
        Broken{"switch moving its own tile", "moveSwitch\n at 1 0\n part 1 0\n to 2 0\nend\n",
               "16: a switch cannot move its own tile"},
        Broken{"switch flag neither yes nor no", "moveSwitch\n at 1 0\n part 2 1\n to 2 0\n used maybe\nend\n",
               "18: \"used\" takes yes or no"},
        Broken{"gap off the board", "gap\n at 5 0\nend\n", "15: the coordinate (5, 0) is off the map (4 x 2)"},
        Broken{"gap on a tile", "gap\n at 1 0\nend\n", "15: a gap lies on water, not on a tile"},
        Broken{"spikes guarding the start", "spikes\n at 1 0\n guard 0 0\nend\n",
               "16: spikes cannot guard the start, the target or their own switch"},
        Broken{"spikes without a cell", "spikes\n at 1 0\nend\n", "14: \"spikes\" has no \"guard\""},
        Broken{"block on an unusable tile", "tile\n at 1 0\n kind Empty\nend\nblock\n at 1 0\nend\n",
               "19: a block cannot stand on the unusable tile (1 0)"},
        Broken{"block on a tile made unusable further down", "block\n at 1 0\nend\ntile\n at 1 0\n kind Empty\nend\n",
               "15: a block cannot stand on the unusable tile (1 0)"},
        Broken{"block starting on a switch", "spikes\n at 1 0\n guard 1 1\nend\nblock\n at 1 0\nend\n",
               "19: a block cannot start on a switch (1 0): push it there"},
        Broken{"wall on the start", "wall\n at 0 0\nend\n", "15: a wall cannot stand on the start or the target (0 0)"},
        Broken{"wall on the target", "wall\n at 3 1\nend\n", "15: a wall cannot stand on the start or the target (3 1)"},
        Broken{"wall on a star", "wall\n at 1 1\nend\nstar 1 1\n", "15: a wall would hide the star at (1 1)"},
        Broken{"guard that sees the start", "guard\n at 1 0\n facing 270\nend\n",
               "14: the guard sees the start tile (0 0): the character would be caught before the first tap"},
        Broken{"guard blind to the character", "guard\n at 3 1\n facing 0\n targetLayers 9\nend\n",
               "17: \"targetLayers\" leave out the character's layer (2): the guard would see nobody"},
        Broken{"gap with a coordinate of its own", "gap\n at 2 0\n index 5 5\nend\n", "16: unknown key \"index\" in \"gap\""},
        Broken{"guard with no ray step", "guard\n at 1 1\n angle 1\n resolution 0.5\nend\n",
               "14: \"angle\" x \"resolution\" must give at least one ray step"},
        // Numbers that would make each frame cast more rays than it can afford.
        Broken{"guard with a million rays a degree", "guard\n at 3 1\n facing 180\n resolution 1000000\nend\n",
               "17: \"resolution\" in \"guard\" must be above 0 and at most 4 rays per degree"},
        Broken{"guard that halves its edges for ever", "guard\n at 3 1\n facing 180\n iterations 100000\nend\n",
               "17: \"iterations\" in \"guard\" must be a whole number from 0 to 8"},
        Broken{"guard that sees across the world", "guard\n at 3 1\n facing 180\n radius 100000\nend\n",
               "17: \"radius\" in \"guard\" must be above 0 and at most 64 world units"},
        Broken{"guard turned a thousand times", "guard\n at 3 1\n facing 36000\nend\n",
               "16: \"facing\" in \"guard\" must be from -360 to 360 degrees"},
        Broken{"guard wider than a circle", "guard\n at 3 1\n facing 180\n angle 361\nend\n",
               "17: \"angle\" in \"guard\" must be above 0 and at most 360 degrees"}),
    [](const ::testing::TestParamInfo<Broken>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "block on water"
      // becomes "block_on_water".
      std::string name;
      // The cast matters because isalnum is undefined for a negative char, which a byte outside
      // ASCII can be.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The start out of a guard's sight: turned away, out of reach, or behind a wall or a block.
TEST(PiecesLevelFile, AGuardThatCannotSeeTheStartLoads) {
  // Facing 270 looks along the row towards x = 0, and 90 looks the other way. The first guard is
  // next to the start but turned from it; the second is three cells off with a radius of 2. The
  // last two face the start from (3, 0) with the default radius, and only the piece at (1, 0)
  // blocks the view. That piece is listed after the guard, so the sight check has to know of
  // pieces further down the file.
  for (const char* pieces : {"guard\n at 1 0\n facing 90\nend\n", "guard\n at 3 0\n facing 270\n radius 2\nend\n",
                             "guard\n at 3 0\n facing 270\nend\nwall\n at 1 0\nend\n",
                             "guard\n at 3 0\n facing 270\nend\nblock\n at 1 0\nend\n"}) {
    // Each text goes through the same base level as the refusals, so only the guard's surroundings
    // differ from the case that is refused.
    LevelLoad load = LevelFile::Parse(Level(pieces), "levels/pieces.level");
    // A failure here lets the remaining texts run, and the message prints the text along with the
    // loader's reason.
    EXPECT_TRUE(load) << pieces << load.error;
  }
}

// The pieces are placed to pass the refusals above: the gap is on water, the block starts away
// from the switches, and the guard at (0, 1) looks along its row rather than down at the start.
// Pieces may share a cell where no rule forbids it: the switch moves tile (2, 1) onto (2, 0),
// where the gap lies, and the spikes guard (2, 1) too.
TEST(PiecesLevelFile, EachPieceKindLoadsWithItsSectionKept) {
  LevelLoad load = LevelFile::Parse(Level("block\n at 1 1\nend\n"
                                          "gap\n at 2 0\nend\n"
                                          "moveSwitch\n at 1 0\n part 2 1\n to 2 0\nend\n"
                                          "spikes\n at 3 0\n guard 2 1\nend\n"
                                          "guard\n at 0 1\n facing 90\nend\n"),
                                    "levels/pieces.level");
  ASSERT_TRUE(load) << load.error;
  // Must stop on a wrong count, because the next check indexes the list.
  ASSERT_EQ(load.level->pieces.size(), 5u);
  // Index 2 is the third section written, so the pieces keep the order of the file.
  EXPECT_EQ(load.level->pieces[2].kind, "moveSwitch");
}

}  // namespace
