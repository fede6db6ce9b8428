// A level that cannot be built while playing (its file changed or went since start-up): the
// player is told so on the screen and offered the next level, rather than left on an empty
// sea with the error only in the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/LevelCommonData.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;

namespace {
namespace fs = std::filesystem;

class BrokenLevelScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("vantrel-broken-" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path levels = fs::path(VANTREL_SOURCE_DIR) / "content" / "levels";
    fs::copy_file(levels / "01-pond.level", dir / "first.level");
    std::ifstream in(fs::path(VANTREL_SOURCE_DIR) / "content" / "game.json");
    nlohmann::json content = nlohmann::json::parse(in);
    content["stages"] = nlohmann::json::array({
        {{"level", "first.level"}, {"tutorial", false}},
        {{"level", (levels / "02-stars.level").string()}, {"tutorial", false}},
    });
    content["levelCommonData"]["fallBackLevel"] = 0;
    content.erase("chapters");  // those of the shipped list, which is longer
    std::ofstream(dir / "game.json") << content.dump(2);
  }
  void TearDown() override {
    h.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Eng::SceneObject* Widget(const std::string& name) { return h->Widget(name); }
  void TapWidget(const std::string& name) { ASSERT_TRUE(h->TapWidget(name)) << name << " is not on screen"; }

  fs::path dir;
  std::unique_ptr<GameHarness> h;
};

TEST_F(BrokenLevelScenario, TheScreenSaysTheLevelIsBrokenAndNextLevelPlaysTheNextOne) {
  GameHarness::Options o;
  o.scene.contentFile = (dir / "game.json").string();
  h = std::make_unique<GameHarness>(o);
  ASSERT_TRUE(h->built()) << h->buildError;
  // Broken after start-up, before the game builds it.
  std::ofstream(dir / "first.level") << "map\n  S . ?\nend\n";

  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::LevelLoadFailed); }, 2.0f));
  h->Frames(1);
  ASSERT_NE(Widget("LevelError"), nullptr) << "the player is not told";
  Eng::SceneObject* detail = Widget("Detail");
  ASSERT_NE(detail, nullptr);
  const std::string said = detail->GetComponent<Eng::Text>()->text;
  EXPECT_NE(said.find("first.level:2"), std::string::npos) << said;  // the file and the line
  EXPECT_TRUE(h->Logged("first.level:2"));
  h->Seconds(3.0f);
  EXPECT_EQ(Widget("TapToStartButton"), nullptr) << "a level with nothing on the board is offered";

  // Cleared so that the StageSetComplete awaited below comes from the tap, not from earlier play.
  h->ClearRecord();
  TapWidget("NextLevelButton");
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::StageSetComplete); }, 2.0f));
  // Stages count from 0, so 1 is the second entry, 02-stars.
  EXPECT_EQ(h->progress().CurrentLevel(), 1);
  EXPECT_EQ(Widget("LevelError"), nullptr);
  EXPECT_TRUE(h->RunUntil([&] { return Widget("TapToStartButton") != nullptr; }, 6.0f));
}

}  // namespace
