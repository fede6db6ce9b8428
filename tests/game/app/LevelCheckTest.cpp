// The one check of level content that the game runs at start-up and `vantrel-level check`
// prints: every fault named by file and line, for the content file and each of its levels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/LevelCheck.h"
#include "support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using Vantrel::App::LevelCheck;

const char* kGood =
    "map\n  S . T\nend\nboat\n  at 3.2 0\n  to 9 0\nend\nfinalPos 3.2 0 0.25\ncamera\n  default 1 -5 8\nend\n";

// A sound level of two rows (12 lines) with `extra` after it; `boat` ends its boat section
// from line 7.
std::string Roomy(const std::string& extra, const std::string& boat = "  to 9 0\n") {
  return "map\n  . . . .\n  S . . T\nend\nboat\n  at 4.2 0\n" + boat +
         "end\nfinalPos 4.2 0 0.25\ncamera\n  default 1 -5 8\nend\n" + extra;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Each test gets its own folder, and the files written there stay for the rest of that test unless
// a later write replaces them.
class LevelCheckTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a check can read the file. Writing the same name again replaces the old text.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // A content file whose stage list names `levels` (file, tutorial flag), one a line.
  std::string Content(const std::vector<std::pair<std::string, bool>>& levels, const std::string& extra = "") {
    std::string text = "{\n  \"stages\": [\n";
    // The comma follows every stage but the last, since JSON allows no trailing comma.
    for (size_t i = 0; i < levels.size(); ++i)
      text += std::string("    { \"level\": \"") + levels[i].first + "\", \"tutorial\": " +
              (levels[i].second ? "true" : "false") + " }" + (i + 1 < levels.size() ? "," : "") + "\n";
    text += "  ]" + extra + "\n}\n";
    // Every call writes the same game.json, so a list lasts only until the next call in the same
    // test.
    return Write("game.json", text);
  }
  Vantrel::Testing::TempFolder folder{"vantrel-levelcheck"};
  // Members are initialised in the order they are declared, so folder has to stay above dir, which
  // reads its path.
  fs::path dir{folder.path()};
};

TEST_F(LevelCheckTest, SoundContentHasNoFault) {
  Write("a.level", kGood);
  Write("b.level", kGood);
  // Sound content gives an empty list of faults, both through the content file and for a level
  // checked alone.
  EXPECT_TRUE(LevelCheck::CheckContent(Content({{"a.level", false}, {"b.level", false}})).empty());
  EXPECT_TRUE(LevelCheck::CheckLevel((dir / "a.level").string()).empty());
}

TEST_F(LevelCheckTest, EachFaultIsNamedByFileAndLine) {
  Write("good.level", kGood);
  Write("typo.level", std::string(kGood) + "sped 4\n");
  Write("lesson.level", kGood);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> stages;
    std::string extra;
    std::string expected;  // the one fault, with the content folder written as DIR
    std::string level = "";  // written as case.level, when given
  } cases[] = {
      {"a stage's level has a typo", {{"good.level", false}, {"typo.level", false}}, "",
       "DIR/typo.level:12: unknown key \"sped\""},
      {"a stage names a file that is not there", {{"good.level", false}, {"gone.level", false}}, "",
       "DIR/game.json:4: stage 2 names DIR/gone.level, which cannot be read"},
      {"a tutorial stage without tutorial markers", {{"good.level", false}, {"lesson.level", true}}, "",
       "DIR/lesson.level:1: the stage list shows tutorial hints here, but the level has no tutorial section"},
      {"the content file itself is wrong", {{"good.level", false}}, ",\n  \"timerData\": { \"waitAfterLevel\": 1 }",
       "DIR/game.json:5: timerData.waitAfterLevel: unknown field"},
      {"a stage leaves the content folder", {{"good.level", false}, {"../outside.level", false}}, "",
       "DIR/game.json:4: stages[1].level: must name a file inside the content folder, not \"../outside.level\""},
      {"a stage names a file by its absolute path", {{"/etc/hostname", false}}, "",
       "DIR/game.json:3: stages[0].level: must name a file inside the content folder, not \"/etc/hostname\""},
      // With a caught character waiting this long, Game Over would never come.
      {"a delay beyond any wait", {{"good.level", false}}, ",\n  \"timerData\": { \"deathSkullFXDelay\": 1e39 }",
       "DIR/game.json:5: timerData.deathSkullFXDelay: out of range (0 to 60 seconds)"},
      {"a negative delay", {{"good.level", false}}, ",\n  \"timerData\": { \"playerDieDelay\": -1 }",
       "DIR/game.json:5: timerData.playerDieDelay: out of range (0 to 60 seconds)"},
      {"a new save that starts past the stage list", {{"good.level", false}},
       ",\n  \"levelCommonData\": { \"currentLevelDefault\": 3 }",
       "DIR/game.json:5: levelCommonData.currentLevelDefault: must be the index of a stage (0..0)"},
      {"a new save in debt", {{"good.level", false}}, ",\n  \"levelCommonData\": { \"coinsDefault\": -5 }",
       "DIR/game.json:5: levelCommonData.coinsDefault: out of range (0 to 1000000000)"},
      {"a win in par that takes coins", {{"good.level", false}}, ",\n  \"levelCommonData\": { \"parCoins\": -3 }",
       "DIR/game.json:5: levelCommonData.parCoins: out of range (0 to 1000000000)"},
      // Numbers of a level beyond what a frame, or a wait, can afford.
      {"a walk that would take a day", {{"case.level", false}}, "",
       "DIR/case.level:14: \"speed\" in \"player\" must be from 1 to 50 world units per second",
       Roomy("player\n speed 0.001\nend\n")},
      {"a board too large for the camera to frame", {{"case.level", false}}, "",
       "DIR/case.level:13: \"tileSize\" must be above 0 and at most 4 world units", Roomy("tileSize 100000\n")},
      {"tiles a world apart", {{"case.level", false}}, "",
       "DIR/case.level:13: \"tileGap\" must be from 0 to 4 world units", Roomy("tileGap 5000\n")},
      {"a camera turn that never ends", {{"case.level", false}}, "",
       "DIR/case.level:16: \"duration\" in \"cameraTurn\" must be from 0 to 10 seconds",
       Roomy("cameraTurn\n at 1 0\n angles 0 90 0\n duration 100000\nend\n")},
      {"a boat that crawls", {{"case.level", false}}, "",
       "DIR/case.level:8: \"speed\" in \"boat\" must be from 1 to 50 world units per second",
       Roomy("", "  to 9 0\n  speed 0.0001\n")},
      {"a boat sailing off to the horizon", {{"case.level", false}}, "",
       "DIR/case.level:7: \"to\" lies too far from the board: X, Y and HEIGHT must each be from -256 to 256",
       Roomy("", "  to 900000 0\n")},
      {"a gate that takes a day", {{"case.level", false}}, "",
       "DIR/case.level:16: \"duration\" in \"spikes\" must be above 0 and at most 30 seconds",
       Roomy("spikes\n at 1 0\n guard 2 1\n duration 86400\nend\n")},
      {"a jetty turned a hundred times", {{"case.level", false}}, "",
       "DIR/case.level:16: value 2 of \"angles\" in \"turnSwitch\" must be from -360 to 360 degrees",
       Roomy("turnSwitch\n at 1 0\n part 2 1\n angles 0 36000 0\nend\n")},
      {"a plate that shakes the camera off the board", {{"case.level", false}}, "",
       "DIR/case.level:17: value 2 of \"shake\" in \"moveSwitch\" must be from 0 to 2 world units",
       Roomy("moveSwitch\n at 1 0\n part 2 1\n to 2 2\n shake 0.3 1000\nend\n")},
      {"a wall to the sky", {{"case.level", false}}, "",
       "DIR/case.level:15: \"height\" in \"wall\" must be above 0 and at most 8 world units",
       Roomy("wall\n at 2 1\n height 100000\nend\n")},
      {"a guard looking for a layer there is not", {{"case.level", false}}, "",
       "DIR/case.level:15: value 2 of \"obstacleLayers\" in \"guard\" must be a whole number from 0 to 31",
       Roomy("guard\n at 2 5\n obstacleLayers 0 40\nend\n")},
      {"a colour brighter than white", {{"case.level", false}}, "",
       "DIR/case.level:14: \"waterColor\" has a colour value that is not from 0 to 1",
       Roomy("look\n waterColor 0 0 9\nend\n")},
      {"a tutorial marker out of sight", {{"case.level", false}}, "",
       "DIR/case.level:14: value 1 of \"heights\" in \"tutorial\" must be from 0 to 16 world units",
       Roomy("tutorial\n heights 500 1 1\nend\n")},
      {"a tutorial path longer than any board", {{"case.level", false}}, "",
       "DIR/case.level:14: \"path\" in \"tutorial\" takes at most 256 numbers (128 cells)",
       Roomy("tutorial\n path" + Repeat(" 0 0 1 0", 65) + "\nend\n")},
      {"two tutorial sections", {{"case.level", false}}, "",
       "DIR/case.level:15: a level holds at most one tutorial section", Roomy("tutorial\nend\ntutorial\nend\n")},
      {"more guards than a frame can watch for", {{"case.level", false}}, "",
       "DIR/case.level:53: a level holds at most 8 guards",
       Roomy(Repeat("guard\n at 2 5\n facing 0\n radius 1\nend\n", 9))},
  };
  for (const Case& c : cases) {
    // Cases without level text name other files in their stage list, so a case.level left by an
    // earlier case is not looked at.
    if (!c.level.empty()) Write("case.level", c.level);
    const std::vector<std::string> faults = LevelCheck::CheckContent(Content(c.stages, c.extra));
    // A copy, because the case is const and the placeholder has to be replaced by this run's
    // folder.
    std::string expected = c.expected;
    for (size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, dir.string());
    // Exactly one fault is wanted, so a follow-on fault from the same mistake fails the case too.
    // The assertion must stop the test here, as faults[0] would be out of range on an empty list.
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0], expected) << c.what;
  }
}

// Opening a FIFO to read it would wait for ever.
TEST_F(LevelCheckTest, AStageNamingAFifoIsRefusedWithoutWaitingOnIt) {
  Write("good.level", kGood);
  // Asserted, because without the FIFO the check would only meet a missing file and the test would
  // prove nothing about waiting.
  ASSERT_EQ(::mkfifo((dir / "fifo.level").c_str(), 0600), 0);
  const auto faults = LevelCheck::CheckContent(Content({{"good.level", false}, {"fifo.level", false}}));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], (dir / "game.json").string() + ":4: stage 2 names " + (dir / "fifo.level").string() +
                           ", which cannot be read (it is a FIFO, not a regular file)");
}

TEST_F(LevelCheckTest, AContentFileThatNeverEndsIsRefusedWithoutReadingIt) {
  // Reading /dev/zero yields bytes without end, so the kind of file has to be found out before any
  // read. The link has a plain .json name, so the check must look at the link's target. The bad
  // file is the content file itself, which is why this test does not use Content.
  fs::create_symlink("/dev/zero", dir / "endless.json");
  const auto faults = LevelCheck::CheckContent((dir / "endless.json").string());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("cannot be read (it is a device, not a regular file)"), std::string::npos) << faults[0];
}

TEST_F(LevelCheckTest, EveryBrokenLevelOfTheListIsNamedNotOnlyTheFirst) {
  Write("one.level", std::string(kGood) + "sped 4\n");
  Write("two.level", "map\n  S . .\nend\n");
  const auto faults = LevelCheck::CheckContent(Content({{"one.level", false}, {"two.level", false}}));
  // The second level lacks more than one section, yet it must add just one fault to the list. The
  // faults come in the order of the stages.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("one.level:12:"), std::string::npos) << faults[0];
  // Only the file is required here, so the choice of which missing part to report, and at which
  // line, stays open.
  EXPECT_NE(faults[1].find("two.level:"), std::string::npos) << faults[1];
}

// This reads the real content from the source tree and needs no temporary folder, so it does not
// use the fixture. A mistake in a shipped level or in the stage list fails here.
TEST(LevelCheckShipped, TheShippedStageListIsSound) {
  const auto faults = LevelCheck::CheckContent(VANTREL_SOURCE_DIR "/content/game.json");
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
