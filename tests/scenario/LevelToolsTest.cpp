// The designer's side of levels, through the real programs: a broken level stops the game
// before it starts (exit code 1, the fault by file and line), `vantrel-level check` says
// the same, `vantrel-level solve` finds the par and reports what is unfair, its script wins
// in the game, and `--watch` rebuilds a level whose file changed.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/LevelWatcher.h"
#include "game/board/GridElements.h"
#include "game/board/LevelElement.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using Vantrel::Notification;
using Vantrel::Testing::GameHarness;

const char* kWalk =
    "map\n  S . T\nend\nboat\n  at 3.2 0\n  to 9 0\nend\nfinalPos 3.2 0 0.25\ncamera\n  default 1 -5 8\nend\n";

struct Outcome {
  int code = -1;
  std::string out;  // standard output and error together
};

class LevelTools : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  Outcome Shell(const std::string& command) {
    const fs::path out = dir / "out.txt";
    const int status = std::system((command + " > " + out.string() + " 2>&1").c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::ostringstream s;
    s << in.rdbuf();
    r.out = s.str();
    return r;
  }
  std::string Game() const { return std::string(VANTREL_BINARY) + " --headless --data-dir " + (dir / "data").string(); }
  Vantrel::Testing::TempFolder folder{"vantrel-leveltools"};
  fs::path dir{folder.path()};
};

TEST_F(LevelTools, ABrokenLevelStopsTheGameBeforeItStarts) {
  const std::string broken = Write("broken.level", std::string(kWalk) + "sped 4\n");
  const std::string good = Write("good.level", kWalk);
  Outcome refused = Shell(Game() + " --frames 5 --level " + broken);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find(broken + ":12: unknown key \"sped\""), std::string::npos) << refused.out;
  Outcome played = Shell(Game() + " --frames 5 --level " + good);
  EXPECT_EQ(played.code, 0) << played.out;
}

#ifdef VANTREL_LEVEL_TOOL
TEST_F(LevelTools, CheckNamesEveryFaultAndExitsNonZero) {
  const std::string broken = Write("broken.level", std::string(kWalk) + "sped 4\n");
  const std::string good = Write("good.level", kWalk);
  Outcome bad = Shell(std::string(VANTREL_LEVEL_TOOL) + " check " + good + " " + broken);
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find(broken + ":12: unknown key \"sped\""), std::string::npos) << bad.out;
  EXPECT_EQ(Shell(std::string(VANTREL_LEVEL_TOOL) + " check " + good).code, 0);
  EXPECT_EQ(Shell(std::string(VANTREL_LEVEL_TOOL) + " check " VANTREL_SOURCE_DIR "/content/game.json").code, 0);
}

// The par in moves (the choice of the block is none), the measures and a script the game
// itself wins, at a later start too.
TEST_F(LevelTools, SolveWritesAScriptTheGameWins) {
  const std::string level = VANTREL_SOURCE_DIR "/content/levels/13-corner.level";
  Outcome solved = Shell(std::string(VANTREL_LEVEL_TOOL) + " solve --strict --jobs 2 " + level);
  ASSERT_EQ(solved.code, 0) << solved.out;
  EXPECT_NE(solved.out.find("# par 5\n"), std::string::npos) << solved.out;
  EXPECT_NE(solved.out.find("# states 3\n"), std::string::npos);
  EXPECT_NE(solved.out.find("# configurations 3\n"), std::string::npos);
  EXPECT_NE(solved.out.find("# board-changing moves 2\n"), std::string::npos);
  EXPECT_NE(solved.out.find("# fairness: clean"), std::string::npos);
  for (int offset : {0, 13}) {
    std::string script = solved.out;
    script.replace(script.find("send PlayGame\n"), 14, "send PlayGame\nframes " + std::to_string(offset) + "\n");
    const std::string file = Write("solution.script", script);
    Outcome played = Shell(Game() + " --level " + level + " --script - < " + file);
    EXPECT_EQ(played.code, 0) << "offset " << offset << "\n" << played.out.substr(played.out.size() > 2000 ? played.out.size() - 2000 : 0);
  }
}

// Each finding of the fairness report on a level made to show it.
TEST_F(LevelTools, SolveReportsWhatIsUnfair) {
  const std::string kept = VANTREL_TEST_DIR "/scenario/starters/";
  const std::string water = Write("water.level",
                                  "map\n  S ~ T\nend\nboat\n  at 3.2 0\n  to 9 0\nend\nfinalPos 3.2 0 0.25\n"
                                  "camera\n  default 1 -5 8\nend\n");
  struct Case {
    std::string level;
    int code;
    const char* finding;
  } cases[] = {
      // The old watchman: the recommended way passes the tip of the cone.
      {kept + "09-watch.level", 3, "end differently depending on the frame they are made on"},
      // The old bridge: the block pushed up onto the far row can never come back. With undo
      // a dead end is no longer unfair: it is reported, and the level passes.
      {kept + "07-bridge.level", 0, "# dead ends: 2 state(s) from which the level cannot be won, the nearest 2"},
      {water, 1, "# unwinnable"},
  };
  for (const Case& c : cases) {
    Outcome r = Shell(std::string(VANTREL_LEVEL_TOOL) + " solve --strict --jobs 2 " + c.level);
    EXPECT_EQ(r.code, c.code) << c.level << "\n" << r.out;
    EXPECT_NE(r.out.find(c.finding), std::string::npos) << c.level << "\n" << r.out;
  }
}
// A gate that takes half a minute to open is waited for: the move that starts it ends once
// the board is at rest again, and the route wins in the game.
TEST_F(LevelTools, SolveWaitsForASlowGate) {
  const std::string level = VANTREL_TEST_DIR "/scenario/starters/slowgate.level";
  Outcome solved = Shell(std::string(VANTREL_LEVEL_TOOL) + " solve --strict --jobs 2 " + level);
  ASSERT_EQ(solved.code, 0) << solved.out;
  EXPECT_NE(solved.out.find("# par 2\n"), std::string::npos) << solved.out;
  const std::string file = Write("slow.script", solved.out);
  Outcome played = Shell(Game() + " --level " + level + " --script - < " + file);
  EXPECT_EQ(played.code, 0) << played.out.substr(played.out.size() > 2000 ? played.out.size() - 2000 : 0);
}

// A walk into another part of the board that takes a star on its way is one move wherever
// it ends, the block's side included: the par counts the walk there, the push and the walk
// to the boat.
TEST_F(LevelTools, AWalkThatTakesAStarOnItsWayMayEndBesideTheBlock) {
  const std::string level = VANTREL_TEST_DIR "/scenario/starters/starway.level";
  Outcome solved = Shell(std::string(VANTREL_LEVEL_TOOL) + " solve --strict --jobs 2 " + level);
  ASSERT_EQ(solved.code, 0) << solved.out;
  EXPECT_NE(solved.out.find("# par 3\n"), std::string::npos) << solved.out;
  const std::string file = Write("starway.script", solved.out);
  Outcome played = Shell(Game() + " --level " + level + " --script - < " + file);
  EXPECT_EQ(played.code, 0) << played.out.substr(played.out.size() > 2000 ? played.out.size() - 2000 : 0);
}

// The ladder rules over a stage list, each broken rule naming its stage or chapter; the
// chapter table with a row per stage.
TEST_F(LevelTools, LadderNamesTheStageThatBreaksARule) {
  const std::string levels = VANTREL_SOURCE_DIR "/content/levels/";
  const std::string content = Write("game.json", "{ \"stages\": [\n"
                                                 "  { \"level\": \"" + levels + "01-pond.level\" },\n"
                                                 "  { \"level\": \"" + levels + "07-bridge.level\" },\n"
                                                 "  { \"level\": \"" + levels + "13-corner.level\" } ],\n"
                                                 "  \"chapters\": [ { \"name\": \"Walks\", \"first\": 0 },\n"
                                                 "                { \"name\": \"Blocks\", \"first\": 1 } ] }\n");
  Outcome r = Shell(std::string(VANTREL_LEVEL_TOOL) + " ladder --jobs 2 " + content);
  EXPECT_EQ(r.code, 1) << r.out;
  for (const char* fault : {
           "FAIL stage 2 (" VANTREL_SOURCE_DIR "/content/levels/07-bridge.level): par 2 after the first chapter (at least 3)",
           "FAIL chapter 2 \"Blocks\": 0 stage(s) with a wrong move at 3 or more steps (at least 2)",
           "FAIL stage 3 (" VANTREL_SOURCE_DIR "/content/levels/13-corner.level): 3 board configurations in the last third",
           "FAIL stages 3 to 3 (the last third): median par 5 (at least 10)"})
    EXPECT_NE(r.out.find(fault), std::string::npos) << fault << "\n" << r.out;
  // The stage 1 walk is in the first chapter: no rule of par for it.
  EXPECT_EQ(r.out.find("stage 1 "), std::string::npos) << r.out;
  Outcome table = Shell(std::string(VANTREL_LEVEL_TOOL) + " ladder --table --jobs 2 " + content);
  EXPECT_EQ(table.code, 0) << table.out;
  const std::string corner = "| 3 |  | 13-corner | The corner plank | 5x4 | block, gap | 5 | - | 3 | 3 | 2 | 0 | 0 | 4.8 |";
  EXPECT_NE(table.out.find(corner), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("| 2 | Blocks | 07-bridge |"), std::string::npos) << table.out;

  // The levels document must hold the table as it stands: a stale figure names its row.
  const std::string doc = Write("levels.md", "# Levels\n\n" + table.out + "\nMore text.\n");
  std::string staleTable = table.out;
  staleTable.replace(staleTable.find(corner), corner.size(), "| 3 |  | 13-corner | The corner plank | 5x4 | block, gap | 6 | - | 3 | 3 | 2 | 0 | 0 | 4.8 |");
  const std::string stale = Write("stale.md", "# Levels\n\n" + staleTable);
  Outcome holds = Shell(std::string(VANTREL_LEVEL_TOOL) + " ladder --jobs 2 --docs " + doc + " " + content);
  EXPECT_EQ(holds.out.find("FAIL " + doc), std::string::npos) << holds.out;
  Outcome differs = Shell(std::string(VANTREL_LEVEL_TOOL) + " ladder --jobs 2 --docs " + stale + " " + content);
  EXPECT_EQ(differs.code, 1);
  EXPECT_NE(differs.out.find("FAIL " + stale + ": its chapter table differs from the stage list's at the row\n  " + corner),
            std::string::npos)
      << differs.out;
}

#endif

// A designer saves the file: the board on screen is the new one within a second; a save
// with a fault leaves the board as it was.
TEST_F(LevelTools, WatchRebuildsTheLevelWhenItsFileChanges) {
  const std::string file = Write("watched.level", kWalk);
  GameHarness::Options o;
  o.scene.levelFile = file;
  GameHarness game(o);
  ASSERT_TRUE(game.built()) << game.buildError;
  Vantrel::App::LevelWatcher watcher(file, game.app());
  auto width = [&] {
    auto* level = game.gameData().currentLevelElement.Get();
    auto* grid = level ? level->gridElements.Get() : nullptr;
    return grid ? grid->mapWidth : -1;
  };
  auto poll = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      game.Frames(1);
      watcher.Poll(Eng::Time::time);
    }
  };
  poll(1.0f);
  ASSERT_EQ(width(), 3);

  auto save = [&](const std::string& text) {
    std::ofstream(file) << text;
    // File times may be coarse: make sure the save reads as a change.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(watcher.rebuilds() + 2));
  };
  save("map\n  S . . . T\nend\nboat\n  at 5.2 0\n  to 9 0\nend\nfinalPos 5.2 0 0.25\ncamera\n  default 2 -5 8\nend\n");
  poll(1.0f);
  EXPECT_EQ(watcher.rebuilds(), 1);
  EXPECT_EQ(width(), 5) << "the board is not the saved one a second after the save";

  save(std::string(kWalk) + "sped 4\n");
  poll(1.0f);
  EXPECT_EQ(watcher.rebuilds(), 1);
  EXPECT_EQ(width(), 5) << "a broken save changed the board";
  EXPECT_TRUE(game.Logged("watched.level:12: unknown key \"sped\""));
}

}  // namespace
