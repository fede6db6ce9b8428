/*
 * Feeds small level texts to the loader and checks either the level that comes back or the
 * one-line error. Most texts come from Level(), which wraps a map in the other parts a level
 * needs, so a test states just the line it adds or changes. Faults sit in a table of BrokenCase
 * rows, run one by one through a parameterised test that compares the whole message, line number
 * included. Later tests register their own piece kinds, load the shipped levels from the source
 * tree, and compare the ranges in the designers' document with those the loader reports.
 */
#include "game/board/LevelFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/board/LevelRanges.h"

using namespace Vantrel::Levels;
using Vantrel::Scripts::EnumRelated::GridType;
using Vantrel::Scripts::EnumRelated::TutorialType;

namespace {

// The smallest complete level; tests add or change one thing.
const char* kBoat = "boat\n at 4 1\n to 8 1\nend\n";
// Kept apart from kBoat so that a broken case can leave out one of the two and still hold the
// other.
const char* kCamera = "camera\n default 1.5 -4 9\nend\n";

std::string Level(const std::string& map, const std::string& extra = "") {
  return "name \"Test\"\nmap\n" + map + "end\n" + kBoat + kCamera + "finalPos 4 2\n" + extra;
}

// The lower text row is y = 0, so S is (0, 0) and T is (3, 1), with water at (0, 1) and (2, 0).
// The coordinates in the tests and in the error table rest on this layout, so changing a symbol
// here changes many expected messages.
const std::string kMap =
    "  ~ . . T\n"
    "  S . ~ .\n";

}  // namespace

TEST(LevelFile, ReadsTheMapWithTheTopLineFarthest) {
  LevelLoad load = LevelFile::Parse(Level(kMap), "test.level");
  // An ASSERT rather than an EXPECT, since the next line dereferences load.level, and a failed
  // load should show its message instead.
  ASSERT_TRUE(load) << load.error;
  const LevelDesc& d = *load.level;
  EXPECT_EQ(d.name, "Test");
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.start, Eng::Vec2i(0, 0));
  EXPECT_EQ(d.target, Eng::Vec2i(3, 1));
  EXPECT_EQ(d.cell(3, 1).kind, GridType::Target);
  EXPECT_FALSE(d.cell(0, 1).hasTile);  // water, top left
  EXPECT_FALSE(d.cell(2, 0).hasTile);
  EXPECT_TRUE(d.cell(3, 0).hasTile);
  // Defaults a designer does not give.
  EXPECT_FLOAT_EQ(d.player.speed, 5.0f);
  EXPECT_FLOAT_EQ(d.player.rotationSpeed, 5.0f);
  EXPECT_FLOAT_EQ(d.boat.speed, 5.0f);
  EXPECT_FLOAT_EQ(d.tileSize, 1.0f);
  // The camera section gives just "default", so the win anchor falls back to it. The mid anchor
  // instead falls back to the middle of the board in cell units: (4 - 1) / 2 = 1.5 and (2 - 1) / 2
  // = 0.5.
  EXPECT_EQ(d.camera.win.cell, d.camera.levelDefault.cell);
  EXPECT_EQ(d.camera.mid.cell, Eng::Vec2(1.5f, 0.5f));
}

// Gives nearly every optional setting a value unlike its default, so a value that is read but not
// stored shows up. The text has no "name" line, which is accepted too.
TEST(LevelFile, ReadsPiecesHeightsAndDesignerValues) {
  std::string text =
      "tileSize 2\ntileGap 0.2\nheightStep 0.25\n"
      "map\n ~ a * T\n S . # b\nend\n"
      "heights\n . 2 1 4\n 0 0 0 9\nend\n"
      "player\n speed 3\n rotationSpeed 7\n arrowHighlight #ff8000\nend\n"
      "boat\n at 4 1 -0.5\n to 9 1\n speed 2.5\nend\n"
      "camera\n default 1 -3 8\n mid 1 1 0\nend\n"
      "cameraTurn\n at a\n angles 30 -90 0\n duration 0.7\nend\n"
      "tile\n at b\n tutorial SELECT_TARGET\n highlightColor 0.1 0.2 0.3\nend\n"
      "look\n waterColor #102030c0\nend\n"
      "finalPos 4.5 1 0.2\n"
      "par 12\n";
  LevelLoad load = LevelFile::Parse(text, "full.level");
  ASSERT_TRUE(load) << load.error;
  const LevelDesc& d = *load.level;
  // Pitch is tile size plus gap, 2 + 0.2 = 2.2, and the single tileGap number serves both
  // directions.
  EXPECT_FLOAT_EQ(d.pitchX(), 2.2f);
  EXPECT_FLOAT_EQ(d.pitchY(), 2.2f);
  // Heights are written in steps and laid out like the map, top row farthest. Cell (1, 1) has 2
  // steps of 0.25, giving 0.5, and (3, 0) has 9, giving 2.25. The "." in the heights stands over
  // the water cell.
  EXPECT_FLOAT_EQ(d.CellHeight(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(d.CellHeight(3, 0), 2.25f);
  EXPECT_EQ(d.cell(2, 0).kind, GridType::Empty);
  EXPECT_TRUE(d.cell(2, 1).star);
  EXPECT_FLOAT_EQ(d.player.speed, 3.0f);
  EXPECT_FLOAT_EQ(d.player.rotationSpeed, 7.0f);
  // Hexadecimal colour pairs are divided by 255: the green 80 is 128 and, further down, the fourth
  // pair c0 is an alpha of 192.
  EXPECT_NEAR(d.player.arrowHighlight.g, 128.0f / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(d.boat.speed, 2.5f);
  EXPECT_FLOAT_EQ(d.boat.at.height, -0.5f);
  ASSERT_EQ(d.cameraTurns.size(), 1u);
  // The letter a stands at the second place of the top row, so "at a" resolves to (1, 1). In the
  // same way b resolves to (3, 0).
  EXPECT_EQ(d.cameraTurns[0].cell, Eng::Vec2i(1, 1));
  EXPECT_EQ(d.cameraTurns[0].angles, Eng::Vec3(30, -90, 0));
  EXPECT_FLOAT_EQ(d.cameraTurns[0].duration, 0.7f);
  ASSERT_EQ(d.tiles.size(), 1u);
  EXPECT_EQ(d.tiles[0].cell, Eng::Vec2i(3, 0));
  EXPECT_EQ(d.tiles[0].tutorial, TutorialType::SELECT_TARGET);
  EXPECT_NEAR(d.look.waterColor.a, 192.0f / 255.0f, 1e-6);
  EXPECT_EQ(d.finalPos.cell, Eng::Vec2(4.5f, 1.0f));
  EXPECT_EQ(d.par, 12);
  // A level without a "par" line reads as 0. That cannot be mistaken for a designer's value,
  // because the table below has "par 0" refused.
  EXPECT_EQ(LevelFile::Parse(Level(kMap), "nopar.level").level->par, 0);
}

// Cell (0, 0) holds the start, while (1, 0) is a plain tile, so the two texts differ only in what
// lies under the star.
TEST(LevelFile, StarOnStartIsRejectedButStarLinesWork) {
  LevelLoad bad = LevelFile::Parse(Level(kMap, "star 0 0\n"), "s.level");
  EXPECT_FALSE(bad);
  LevelLoad good = LevelFile::Parse(Level(kMap, "star 1 0\n"), "s.level");
  ASSERT_TRUE(good) << good.error;
  EXPECT_TRUE(good.level->cell(1, 0).star);
}

// Each broken level stops with one line naming the file, the line and the fault.
struct BrokenCase {
  // Serves as the failure message and, with other characters turned into underscores, as the
  // test's name. Two rows must therefore not end up with the same name.
  const char* what;
  std::string text;
  std::string expected;  // the whole message after "FILE:"
};

class LevelFileErrors : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LevelFileErrors, NamesFileLineAndFault) {
  const BrokenCase& c = GetParam();
  LevelLoad load = LevelFile::Parse(c.text, "levels/broken.level");
  ASSERT_FALSE(load) << c.what;
  // Compares the full message, so rewording an error in the loader means changing its row in the
  // table.
  EXPECT_EQ(load.error, "levels/broken.level:" + c.expected) << c.what;
  EXPECT_EQ(load.error.find('\n'), std::string::npos);
}

// Lines: 1 name, 2 map, 3-4 rows, 5 end, 6-9 boat, 10-12 camera, 13 finalPos, 14+ extra.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelFileErrors,
    ::testing::Values(
        BrokenCase{"unknown top key", Level(kMap, "tilesize 2\n"), "14: unknown key \"tilesize\""},
        BrokenCase{"unknown key in a section", Level(kMap, "player\n sped 4\nend\n"),
                   "15: unknown key \"sped\" in \"player\""},
        BrokenCase{"key given twice", Level(kMap, "player\n speed 4\n speed 5\nend\n"),
                   "16: \"speed\" is given twice in \"player\""},
        BrokenCase{"no start", Level("  ~ . . T\n  . . ~ .\n"), "2: the map has no start \"S\""},
        BrokenCase{"no target", Level("  ~ . . .\n  S . ~ .\n"), "2: the map has no target \"T\""},
        BrokenCase{"two starts", Level("  ~ S . T\n  S . ~ .\n"), "4: a second start \"S\" at (0, 0)"},
        BrokenCase{"no boat", "map\n S T\nend\n" + std::string(kCamera) + "finalPos 1 1\n",
                   "7: the level has no boat"},
        BrokenCase{"no final position", "map\n S T\nend\n" + std::string(kBoat) + kCamera,
                   "10: the level has no \"finalPos\""},
        BrokenCase{"no camera anchor", "map\n S T\nend\n" + std::string(kBoat) + "finalPos 1 1\n",
                   "8: the level has no camera anchor (section \"camera\")"},
        BrokenCase{"camera without default",
                   "map\n S T\nend\n" + std::string(kBoat) + "camera\n win 1 1 1\nend\nfinalPos 1 1\n",
                   "8: the camera has no \"default\" anchor"},
        BrokenCase{"camera heading not a choice",
                   "map\n S T\nend\n" + std::string(kBoat) + "camera\n default 1 -5 9\n heading left\nend\nfinalPos 1 1\n",
                   "10: \"heading\" takes best or fixed"},
        BrokenCase{"teaching line too long", Level(kMap, "teach \"" + std::string(65, 'a') + "\"\n"),
                   "14: \"teach\" takes a line of 1 to 64 characters"},
        BrokenCase{"teaching line empty", Level(kMap, "teach \"\"\n"),
                   "14: \"teach\" takes a line of 1 to 64 characters"},
        BrokenCase{"no map", std::string(kBoat) + kCamera + "finalPos 1 1\n", "1: the level has no map"},
        BrokenCase{"ragged map", Level("  ~ . . T\n  S . ~\n"), "4: this map row has 3 cells, the first has 4"},
        BrokenCase{"unknown symbol", Level("  ~ . ? T\n  S . ~ .\n"), "3: unknown map symbol '?' at (2, 1)"},
        BrokenCase{"unknown letter", Level(kMap, "cameraTurn\n at q\n angles 0 0 0\nend\n"),
                   "15: no map cell carries the letter 'q'"},
        BrokenCase{"unused letter", Level("  ~ . k T\n  S . ~ .\n"),
                   "2: map letter 'k' marks (2, 1) but no piece names it"},
        BrokenCase{"coordinate off the map", Level(kMap, "star 4 0\n"),
                   "14: the coordinate (4, 0) is off the map (4 x 2)"},
        BrokenCase{"negative coordinate", Level(kMap, "star -1 0\n"),
                   "14: the coordinate (-1, 0) is off the map (4 x 2)"},
        BrokenCase{"star on water", Level(kMap, "star 2 0\n"), "14: a star at (2, 0) has no tile under it"},
        BrokenCase{"two stars on a cell", Level("  ~ . * T\n  S . ~ .\n", "star 2 1\n"),
                   "14: a star at (2, 1) clashes with a star (line 2) there"},
        BrokenCase{"two camera turns on a cell",
                   Level(kMap, "cameraTurn\n at 1 1\n angles 0 1 0\nend\ncameraTurn\n at 1 1\n angles 0 2 0\nend\n"),
                   "19: a camera turn at (1, 1) clashes with a camera turn (line 15) there"},
        BrokenCase{"boat on a tile", "map\n S T\nend\nboat\n at 1 0\n to 5 0\nend\n" + std::string(kCamera) +
                                         "finalPos 1 1\n",
                   "5: the boat at (1, 0) stands on a tile, not on water"},
        BrokenCase{"bad number", Level(kMap, "tileSize big\n"), "14: \"tileSize\" needs a number as value 1"},
        BrokenCase{"uneven gap", Level(kMap, "tileGap 0.1 0.2\n"), "14: \"tileGap\" must be the same along x and z"},
        BrokenCase{"zero tile size", Level(kMap, "tileSize 0\n"), "14: \"tileSize\" must be above 0 and at most 4 world units"},
        // The board finds a cell's tile within 0.5 of its centre: neighbours must stay out of reach.
        BrokenCase{"tiles touching", Level(kMap, "tileGap 0\n"),
                   "14: tiles this close let a neighbouring tile reach within 0.5 of a cell's centre: tileSize / 2 + "
                   "tileGap must be above 0.5 (it is 0.5)"},
        BrokenCase{"tiles too small for their gap", Level(kMap, "tileSize 0.6\n"),
                   "14: tiles this close let a neighbouring tile reach within 0.5 of a cell's centre: tileSize / 2 + "
                   "tileGap must be above 0.5 (it is 0.4)"},
        BrokenCase{"hexadecimal number", Level(kMap, "player\n speed 0x1\nend\n"),
                   "15: \"speed\" needs a number as value 1"},
        BrokenCase{"number with an exponent", Level(kMap, "player\n speed 1e1\nend\n"),
                   "15: \"speed\" needs a number as value 1"},
        BrokenCase{"not a finite number", Level(kMap, "player\n speed inf\nend\n"),
                   "15: \"speed\" needs a number as value 1"},
        BrokenCase{"bad colour", Level(kMap, "look\n tileColor #12345g\nend\n"),
                   "15: \"tileColor\" has a colour that is not hexadecimal"},
        BrokenCase{"unknown tutorial step", Level(kMap, "tile\n at 1 1\n tutorial WAVE\nend\n"),
                   "16: unknown tutorial step \"WAVE\""},
        BrokenCase{"height on water", Level(kMap, "heights\n 1 0 0 0\n 0 0 0 0\nend\n"),
                   "15: a height on water at (0, 1)"},
        BrokenCase{"heights of another shape", Level(kMap, "heights\n 0 0 0 0\nend\n"),
                   "14: the heights have 1 rows, the map has 2"},
        BrokenCase{"section without end", Level(kMap, "player\n speed 4\n"), "14: section \"player\" has no \"end\""},
        BrokenCase{"stray end", Level(kMap, "end\n"), "14: \"end\" without a section to close"},
        BrokenCase{"open quote", Level(kMap, "name \"Half\n"), "14: a quote is not closed"},
        BrokenCase{"second boat", Level(kMap, kBoat), "14: a second \"boat\" section"},
        BrokenCase{"par of a fraction", Level(kMap, "par 2.5\n"), "14: \"par\" must be a whole number from 1 to 999"},
        BrokenCase{"par of nought", Level(kMap, "par 0\n"), "14: \"par\" must be a whole number from 1 to 999"},
        BrokenCase{"par of two numbers", Level(kMap, "par 3 4\n"), "14: \"par\" takes one whole number"},
        BrokenCase{"par inside a section", Level(kMap, "player\n par 3\nend\n"),
                   "15: unknown key \"par\" in \"player\""}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "no start"
      // becomes "no_start". The cast matters because isalnum is undefined for a negative char.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(LevelFile, CommentsAndBlankLinesAreIgnored) {
  // The text from Level() is cut from "map" onwards to drop its own name line, which would
  // otherwise give the level a second name. The name here holds two slashes inside quotes and a
  // real comment after them, so cutting at the first pair of slashes would fail.
  std::string text = "// a comment line\n\nname \"Pond // not a comment\"  // but this is\n" +
                     Level(kMap).substr(Level(kMap).find("map"));
  LevelLoad load = LevelFile::Parse(text, "c.level");
  ASSERT_TRUE(load) << load.error;
  EXPECT_EQ(load.level->name, "Pond // not a comment");
}

TEST(LevelFile, AMissingFileIsAnErrorLine) {
  LevelLoad load = LevelFile::Load("/nonexistent/dir/nothing.level");
  ASSERT_FALSE(load);
  EXPECT_EQ(load.error, "/nonexistent/dir/nothing.level:0: cannot open the level file");
}

TEST(LevelFile, OversizedMapIsRefused) {
  // One cell more than the limit. The symbols stand without spaces, each still counting as a cell,
  // and S and T are put in so that a missing start or target cannot be the fault reported.
  std::string row(LevelFile::kMaxMapSide + 1, '.');
  row[0] = 'S';
  row[1] = 'T';
  LevelLoad load = LevelFile::Parse(Level(row + "\n"), "wide.level");
  ASSERT_FALSE(load);
  EXPECT_NE(load.error.find("wider than 64"), std::string::npos) << load.error;
}

// "tileGap" is a top-level key and "boat" a section of the format itself. Registering either
// leaves no piece kind behind, and the last lines check that tileGap still reads as the plain
// setting.
TEST(LevelFile, APieceKindCannotTakeANameTheFormatUses) {
  PieceKind k;
  k.keys = {"at"};
  LevelFile::RegisterPiece("tileGap", k);
  LevelFile::RegisterPiece("boat", k);
  EXPECT_EQ(LevelFile::FindPiece("tileGap"), nullptr);
  EXPECT_EQ(LevelFile::FindPiece("boat"), nullptr);
  LevelLoad load = LevelFile::Parse(Level(kMap, "tileGap 0.2\n"), "g.level");
  ASSERT_TRUE(load) << load.error;
  EXPECT_FLOAT_EQ(load.level->gap.x, 0.2f);
}

// Shows the order a new piece kind can count on: known keys and required keys are tested by the
// loader, then the kind's own check runs. The test does not take "lamp" out again, so avoid
// reusing that name for a different kind in another test.
TEST(LevelFile, RegisteredPieceKindsAreCheckedAndKept) {
  PieceKind lamp;
  lamp.keys = {"at", "colour"};
  lamp.required = {"at"};
  lamp.check = [](const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
    std::vector<Eng::Vec2i> cells;
    // The result of Find is dereferenced without a test because "at" is listed as required, so a
    // section lacking it is refused before this check runs. Cells turns the value, coordinates or
    // a map letter, into cells.
    if (!checks.Cells(*s.Find("at"), cells)) return false;
    // Claiming each cell is what makes two lamps on one cell an error. The section's opening line
    // is passed along, so a later clash can name the line of the earlier lamp.
    for (auto& c : cells)
      if (!checks.Claim(c, "lamp", s.line, "a lamp")) return false;
    return true;
  };
  LevelFile::RegisterPiece("lamp", lamp);

  // The letter l marks (2, 1) and the lamp names it, so it is not reported as unused. The word
  // after the kind, "one", becomes the piece's name.
  LevelLoad ok = LevelFile::Parse(Level("  ~ . l T\n  S . ~ .\n", "lamp one\n at l\nend\n"), "lamp.level");
  ASSERT_TRUE(ok) << ok.error;
  ASSERT_EQ(ok.level->pieces.size(), 1u);
  EXPECT_EQ(ok.level->pieces[0].name, "one");

  LevelLoad missing = LevelFile::Parse(Level(kMap, "lamp\n colour #ffffff\nend\n"), "lamp.level");
  EXPECT_EQ(missing.error, "lamp.level:14: \"lamp\" has no \"at\"");
  LevelLoad unknown = LevelFile::Parse(Level(kMap, "lamp\n at 1 1\n glow 3\nend\n"), "lamp.level");
  EXPECT_EQ(unknown.error, "lamp.level:16: unknown key \"glow\" in \"lamp\"");
  LevelLoad clash =
      LevelFile::Parse(Level(kMap, "lamp\n at 1 1\nend\nlamp\n at 1 1\nend\n"), "lamp.level");
  EXPECT_EQ(clash.error, "lamp.level:17: a lamp at (1, 1) clashes with a lamp (line 14) there");
}

TEST(LevelFile, StarterLevelsLoad) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(VANTREL_SOURCE_DIR) / "content" / "levels";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".level") continue;
    LevelLoad load = LevelFile::Load(entry.path().string());
    // An EXPECT, so one run lists every level that fails to load rather than stopping at the
    // first.
    EXPECT_TRUE(load) << load.error;
    ++count;
  }
  // Without a lower bound, a folder holding no level files would pass, as the loop would have
  // nothing to check.
  EXPECT_GE(count, 4);
}

// Outside designers write levels from docs/levels.md alone: the ranges it lists must be the
// ones the loader holds, row for row.
TEST(LevelRanges, TheDesignersTablesAreTheLoaders) {
  // The path is joined by placing two string literals side by side, so VANTREL_SOURCE_DIR must be
  // defined as a quoted string.
  std::ifstream in(VANTREL_SOURCE_DIR "/docs/levels.md");
  ASSERT_TRUE(in);
  std::set<std::string> documented;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Each second-level heading switches collecting on or off, so only tables under "Number
    // ranges" count. A "###" heading does not match the prefix and leaves the state as it was.
    if (line.rfind("## ", 0) == 0) inside = line == "## Number ranges";
    // Table rows start with a bar and a space. The column titles are skipped by name, and a
    // divider written as "|---" fails the prefix test.
    if (inside && line.rfind("| ", 0) == 0 && line.rfind("| section |", 0) != 0) documented.insert(line);
  }
  // Rows are rebuilt as the exact text of the document, backquotes and spacing included, so a
  // stray space there counts as a difference. Being sets, the two sides may list their rows in any
  // order.
  std::set<std::string> held;
  // An empty section prints as "(top level)". A negative value index stands for every number on
  // the line and prints as "each"; otherwise it counts from 0 and is shown from 1, so index 0
  // reads "value 1", as in the loader's own errors.
  for (const NumberRange& r : LevelRanges::Numbers())
    held.insert("| " + (*r.section ? "`" + std::string(r.section) + "`" : std::string("(top level)")) + " | `" + r.key +
                "` | " + (r.value < 0 ? std::string("each") : "value " + std::to_string(r.value + 1)) + " | " +
                r.Describe() + " |");
  // Points and colours follow one range wherever they appear, so each gets a single row written
  // out here instead of one for each section.
  held.insert("| every section | a point (`at`, `to`, `finalPos`, `default`, `pivot`...) | each of X, Y and HEIGHT | " +
              LevelRanges::Point().Describe() + " |");
  held.insert("| every section | a colour given as numbers | each | " + LevelRanges::Colour().Describe() + " |");
  // A count with an empty key limits how many such sections a level may have; with a key, it
  // limits the numbers on that key's line.
  for (const CountLimit& c : LevelRanges::Counts())
    held.insert("| `" + std::string(c.section) + "` | " +
                (*c.key ? "numbers on one `" + std::string(c.key) + "` line" : std::string("sections in a level")) +
                " | " + c.Describe() + " |");
  // Checked in both directions: first for ranges the document lacks, then for documented rows the
  // loader does not hold. Changing a range therefore means changing its row in docs/levels.md as
  // well.
  for (const std::string& row : held) EXPECT_TRUE(documented.count(row)) << "docs/levels.md lacks\n" << row;
  for (const std::string& row : documented) EXPECT_TRUE(held.count(row)) << "the loader holds no\n" << row;
}
