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

class LevelCheckTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // A content file whose stage list names `levels` (file, tutorial flag), one a line.
  std::string Content(const std::vector<std::pair<std::string, bool>>& levels, const std::string& extra = "") {
    std::string text = "{\n  \"stages\": [\n";
    for (size_t i = 0; i < levels.size(); ++i)
      text += std::string("    { \"level\": \"") + levels[i].first + "\", \"tutorial\": " +
              (levels[i].second ? "true" : "false") + " }" + (i + 1 < levels.size() ? "," : "") + "\n";
    text += "  ]" + extra + "\n}\n";
    return Write("game.json", text);
  }
  Vantrel::Testing::TempFolder folder{"vantrel-levelcheck"};
  fs::path dir{folder.path()};
};

TEST_F(LevelCheckTest, SoundContentHasNoFault) {
  Write("a.level", kGood);
  Write("b.level", kGood);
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
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = LevelCheck::CheckContent(Content(c.stages, c.extra));
    std::string expected = c.expected;
    for (size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, dir.string());
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0], expected) << c.what;
  }
}

// Opening a FIFO to read it would wait for ever.
TEST_F(LevelCheckTest, AStageNamingAFifoIsRefusedWithoutWaitingOnIt) {
  Write("good.level", kGood);
  ASSERT_EQ(::mkfifo((dir / "fifo.level").c_str(), 0600), 0);
  const auto faults = LevelCheck::CheckContent(Content({{"good.level", false}, {"fifo.level", false}}));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], (dir / "game.json").string() + ":4: stage 2 names " + (dir / "fifo.level").string() +
                           ", which cannot be read (it is a FIFO, not a regular file)");
}

TEST_F(LevelCheckTest, AContentFileThatNeverEndsIsRefusedWithoutReadingIt) {
  fs::create_symlink("/dev/zero", dir / "endless.json");
  const auto faults = LevelCheck::CheckContent((dir / "endless.json").string());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("cannot be read (it is a device, not a regular file)"), std::string::npos) << faults[0];
}

TEST_F(LevelCheckTest, EveryBrokenLevelOfTheListIsNamedNotOnlyTheFirst) {
  Write("one.level", std::string(kGood) + "sped 4\n");
  Write("two.level", "map\n  S . .\nend\n");
  const auto faults = LevelCheck::CheckContent(Content({{"one.level", false}, {"two.level", false}}));
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("one.level:12:"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("two.level:"), std::string::npos) << faults[1];
}

TEST(LevelCheckShipped, TheShippedStageListIsSound) {
  const auto faults = LevelCheck::CheckContent(VANTREL_SOURCE_DIR "/content/game.json");
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
