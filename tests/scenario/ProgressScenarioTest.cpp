// The player's place kept across runs, played through the real game on a list of five small
// stages: wins open the next stage for good, start-up goes on at the furthest, the map shows
// what each stage gave, a tap on the map plays that stage, stars pay once, and saves from
// before (or beyond a shorter list) start where they should.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ScriptHooks.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/board/CoinElement.h"
#include "game/board/LevelBuilder.h"
#include "game/agent/AStarAI.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/LevelMapView.h"
#include "support/GameHarness.h"
#include "tests/support/TempFolder.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;
using Vantrel::Testing::TempFolder;
using Vantrel::Scripts::UI::LevelMapView;

class ProgressScenario : public ::testing::Test {
 protected:
  // A run of the game on the fixture's stage list and this test's data folder.
  void Run(const std::string& saveText = {}, const char* content = VANTREL_TEST_DIR "/scenario/fixtures/progress-stages.json") {
    h.reset();  // the earlier run quits first
    GameHarness::Options o;
    o.scene.contentFile = content;
    o.dataFolder = folder.path();
    o.saveText = saveText;
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->built()) << h->buildError;
  }
  // The game goes to the background and the run ends: what it had is saved.
  void Quit() {
    h->Background();
    h.reset();
  }

  void TapWidget(const std::string& name) { ASSERT_TRUE(h->TapWidget(name)) << name << " is not on screen"; }
  // As a play script's tapcell: the tile's (or the block's) point on the screen.
  void TapCell(int x, int y) {
    const auto world = Vantrel::App::GetCellToWorld()({x, y});
    ASSERT_TRUE(world.has_value());
    h->TouchWorld(*world);
  }
  std::string LevelName() {
    auto* level = h->gameData().currentLevelElement.Get();
    auto* source = level ? level->gameObject().GetComponent<Vantrel::Board::LevelSource>() : nullptr;
    return source ? source->name : "";
  }
  void StartPlaying() {
    ASSERT_TRUE(h->RunUntil([&] { return h->Shows("TapToStartButton"); }, 6.0f));
    TapWidget("TapToStartButton");
  }
  // Plays the stage in hand through its known solution (the character's moves) and waits
  // for the level-complete screen.
  void WinWith(const std::vector<Eng::Vec2i>& taps) {
    h->ClearRecord();
    for (const Eng::Vec2i& c : taps) {
      TapCell(c.x, c.y);
      quiet_ = 0;
      ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::TargetComplete) || Settled(); }, 8.0f));
    }
    ASSERT_TRUE(h->RunUntil([&] { return h->Shows("NextButton"); }, 8.0f));
  }
  // Input open, the character standing and every block at rest, for half a second.
  bool Settled() {
    auto* level = h->gameData().currentLevelElement.Get();
    bool still = h->gameData().canMove && level && level->aStarAI && !level->aStarAI->IsWalking();
    if (level)
      for (const auto& b : level->obstacles) still = still && !(b && b->isMoving);
    quiet_ = still ? quiet_ + 1 : 0;
    return quiet_ >= 30;
  }
  int quiet_ = 0;
  LevelMapView& Map() {
    auto* map = h->scene().FindObjectOfType<LevelMapView>(true);
    EXPECT_NE(map, nullptr);
    return *map;
  }
  const LevelMapView::StageTile& Tile(int stage) { return Map().tiles.at(static_cast<size_t>(stage)); }
  bool Shown(const Eng::Ref<Eng::SceneObject>& o) { return o && o->activeInHierarchy(); }

  TempFolder folder;
  std::unique_ptr<GameHarness> h;
};

const std::vector<Eng::Vec2i> kWalkInOne = {{4, 2}};          // past the star to the target
const std::vector<Eng::Vec2i> kWalkInTwo = {{2, 1}, {4, 2}};  // the same, stopping half-way
const std::vector<Eng::Vec2i> kBridge = {{1, 0}, {4, 0}};     // the block into its gap, the walk

TEST_F(ProgressScenario, ThreeWinsAreKeptAcrossARestartAndTheMapShowsThem) {
  Run();
  StartPlaying();
  WinWith(kWalkInOne);
  EXPECT_EQ(h->WidgetText("MovesAgainstPar"), "MOVES 1 / PAR 1  IN PAR!");
  TapWidget("NextButton");
  StartPlaying();
  WinWith(kBridge);
  EXPECT_EQ(h->WidgetText("MovesAgainstPar"), "MOVES 2 / PAR 2  IN PAR!");
  TapWidget("NextButton");
  StartPlaying();
  WinWith(kWalkInTwo);
  EXPECT_EQ(h->WidgetText("MovesAgainstPar"), "MOVES 2 / PAR 1") << "over par: no mark";
  TapWidget("NextButton");
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::StageSetComplete); }, 2.0f));
  Quit();

  Run();
  h->Frames(2);
  EXPECT_EQ(h->progress().CurrentLevel(), 3) << "play resumes at the fourth stage";
  EXPECT_EQ(LevelName(), "Progress walk 3");
  StartPlaying();
  TapWidget("MapButton");
  ASSERT_TRUE(Map().IsOpen());
  struct Want {
    bool open, won, parMark;
    const char* stars;  // "" when the stars do not show
  } want[] = {
      {true, true, true, "1/1"},    // the walk, in par
      {true, true, true, ""},       // the bridge has no star
      {true, true, false, "1/1"},   // won in more moves than par
      {true, false, false, "0/1"},  // open, the one in play
      {false, false, false, ""},    // locked
  };
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s + 1));
    const auto& t = Tile(s);
    EXPECT_EQ(t.button->interactable, want[s].open);
    EXPECT_EQ(Shown(t.lock), !want[s].open);
    EXPECT_EQ(Shown(t.parMark), want[s].parMark);
    EXPECT_EQ(Shown(t.starRow), *want[s].stars != '\0');
    if (*want[s].stars) EXPECT_EQ(t.stars->text, want[s].stars);
    EXPECT_EQ(Shown(t.current), s == 3);
  }
  // A tap on the locked stage does nothing; one on the second stage plays it.
  TapWidget("Stage 5");
  EXPECT_TRUE(Map().IsOpen());
  h->ClearRecord();
  TapWidget("Stage 2");
  EXPECT_FALSE(Map().IsOpen());
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::StageSetComplete); }, 2.0f));
  EXPECT_EQ(h->progress().CurrentLevel(), 1);
  EXPECT_EQ(LevelName(), "Progress bridge");
  StartPlaying();  // a stage chosen on the map is a first play: it has its intro
  Quit();

  Run();
  h->Frames(2);
  EXPECT_EQ(h->progress().CurrentLevel(), 3) << "the furthest stage, not the one replayed last";
}

TEST_F(ProgressScenario, AStarPaysItsCoinOnceWhateverTheReplays) {
  Run();
  StartPlaying();
  WinWith(kWalkInOne);
  auto* coins = h->gameData().coinElement.Get();
  ASSERT_NE(coins, nullptr);
  ASSERT_TRUE(h->RunUntil([&] { return coins->Coins() == 1; }, 3.0f));
  // Replayed (at once, as a retry) and the star taken again: nothing more.
  h->ClearRecord();
  TapWidget("ReplayButton");
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PlayGame); }, 1.0f));
  EXPECT_FALSE(h->Shows("TapToStartButton"));
  WinWith(kWalkInOne);
  EXPECT_TRUE(h->Saw(Notification::StarCollected));
  h->Seconds(2.0f);
  EXPECT_EQ(coins->Coins(), 1);
  EXPECT_EQ(h->progress().Coins(), 1);
  // The same level file under another stage is another stage: its star pays.
  TapWidget("NextButton");
  StartPlaying();
  WinWith(kBridge);
  TapWidget("NextButton");
  StartPlaying();
  WinWith(kWalkInOne);
  ASSERT_TRUE(h->RunUntil([&] { return coins->Coins() == 2; }, 3.0f));
  Quit();
  // Nor does a new run pay for a star already paid.
  Run();
  h->Frames(2);
  EXPECT_EQ(h->progress().Coins(), 2);
  h->progress().CurrentLevel(0);
  h->Send(Notification::ReplaySameLevel);
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PlayGame); }, 3.0f));
  WinWith(kWalkInOne);
  h->Seconds(2.0f);
  EXPECT_EQ(h->progress().Coins(), 2);
}

// The designer's par coins (4 on this list, whose one stage has a star and par 1): the
// first win in par pays them and the screen says so; a win over par, or in par again on a
// replay or in a later run, pays nothing more.
TEST_F(ProgressScenario, AWinInParPaysTheParCoinsOncePerStage) {
  Run({}, VANTREL_TEST_DIR "/scenario/fixtures/par-coins-stages.json");
  StartPlaying();
  auto* coins = h->gameData().coinElement.Get();
  ASSERT_NE(coins, nullptr);
  struct Play {
    const char* what;
    const std::vector<Eng::Vec2i>& taps;
    int32_t coins;        // the balance after it (the star pays 1, once)
    const char* line;     // the moves line of the result screen
    const char* wonHere;  // the coins it shows as won on the level
  };
  const Play plays[] = {
      {"over par", kWalkInTwo, 1, "MOVES 2 / PAR 1", "+1"},
      {"in par, the first time", kWalkInOne, 5, "MOVES 1 / PAR 1  IN PAR: +4", "+4"},
      {"in par again", kWalkInOne, 5, "MOVES 1 / PAR 1  IN PAR!", "+0"},
  };
  for (const Play& p : plays) {
    SCOPED_TRACE(p.what);
    WinWith(p.taps);
    h->Seconds(2.0f);  // the star's coin lands
    EXPECT_EQ(h->progress().Coins(), p.coins);
    EXPECT_EQ(coins->Coins(), p.coins);
    EXPECT_EQ(h->WidgetText("MovesAgainstPar"), p.line);
    EXPECT_EQ(h->WidgetText("CoinsWon"), p.wonHere);
    h->ClearRecord();
    TapWidget("ReplayButton");
    ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PlayGame); }, 1.0f));
  }
  Quit();
  Run({}, VANTREL_TEST_DIR "/scenario/fixtures/par-coins-stages.json");
  StartPlaying();
  WinWith(kWalkInOne);
  h->Seconds(2.0f);
  EXPECT_EQ(h->progress().Coins(), 5) << "a new run knows the par has paid";
}

TEST_F(ProgressScenario, SavesFromBeforeAndBeyondTheListStartWhereTheyShould) {
  struct Case {
    const char* what;
    const char* save;
    int level;
    int coins;
    bool music;
  } cases[] = {
      // Written before the furthest stage and the results were kept: no new members.
      {"an older save", R"({"currentLevel":2,"currentLevelActual":0,"areLevelsExhausted":false,"nextLevel":2,)"
                        R"("currentTutorialValue":0,"isTutorialOver":true,"coins":17,"isMusicOn":false,"isSfxOn":true,)"
                        R"("isVibrationOn":true,"lastAdLevel":3,"coinsOnLevel":0})",
       2, 17, false},
      {"a stage beyond a shorter list", R"({"currentLevel":12,"currentLevelActual":14,"coins":3})", 4, 3, true},
      {"a furthest stage beyond the one in play", R"({"currentLevel":1,"currentLevelActual":3})", 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.save);
    h->Frames(3);
    EXPECT_EQ(h->progress().CurrentLevel(), c.level);
    EXPECT_EQ(h->progress().Coins(), c.coins);
    EXPECT_EQ(h->progress().IsMusicOn(), c.music);
    EXPECT_TRUE(h->gameData().currentLevelElement) << "a stage on the board, never an empty sea";
    EXPECT_FALSE(Eng::Storage::Exists(h->SavePath() + ".corrupt")) << "nothing in it is damaged";
    h.reset();
  }
  // A save beyond the list keeps what it holds, should the list grow again.
  Run(R"({"currentLevel":12,"currentLevelActual":14})");
  h->Frames(3);
  EXPECT_EQ(h->progress().CurrentLevelActual(), 14);
  EXPECT_EQ(LevelMapView::OpenStages(), 5);
}

}  // namespace

namespace {

// The shipped stage list, more stages than fit: the map scrolls, in every window shape.
class LevelMapShapes : public ::testing::TestWithParam<Eng::Vec2i> {
 protected:
  void SetUp() override {
    saved_ = {Eng::Screen::width, Eng::Screen::height};
    Eng::Screen::width = GetParam().x;
    Eng::Screen::height = GetParam().y;
  }
  void TearDown() override {
    h.reset();
    Eng::Screen::width = saved_.x;
    Eng::Screen::height = saved_.y;
  }
  Eng::Vec2i saved_{0};
  std::unique_ptr<GameHarness> h;
};

bool OnScreen(const Eng::SceneObject& o) {
  const Eng::Rect r = o.GetComponent<Eng::RectTransform>()->ScreenBounds();
  return r.min.x >= 0.0f && r.min.y >= 0.0f && r.max().x <= static_cast<float>(Eng::Screen::width) &&
         r.max().y <= static_cast<float>(Eng::Screen::height);
}

TEST_P(LevelMapShapes, OpensOnTheStageInPlayAndScrollsByDragAndWheel) {
  GameHarness::Options o;
  const int count = 32;
  o.saveText = R"({"currentLevel":29,"currentLevelActual":29})";
  h = std::make_unique<GameHarness>(o);
  ASSERT_TRUE(h->built()) << h->buildError;
  h->Frames(2);
  auto* map = h->scene().FindObjectOfType<LevelMapView>(true);
  ASSERT_NE(map, nullptr);
  ASSERT_GE(map->tiles.size(), static_cast<size_t>(count)) << "the shipped list";
  map->Open();
  h->Frames(1);
  const int now = h->progress().CurrentLevel();
  ASSERT_EQ(now, 29);
  EXPECT_TRUE(OnScreen(map->tiles[static_cast<size_t>(now)].button->gameObject())) << "the stage in play is in view";
  ASSERT_GT(map->MaxScroll(), 0.0f) << "more stages than fit";
  EXPECT_FALSE(OnScreen(map->tiles[0].button->gameObject()));

  // A finger dragged down from a stage brings the first stages into view, and chooses none.
  auto& input = h->scene().Service<Eng::Input>();
  const Eng::Vec2 from = map->tiles[static_cast<size_t>(now)].button->gameObject().GetComponent<Eng::RectTransform>()->ScreenCenter();
  input.FeedPointerDown(1, from, false);
  h->Frames(1);
  for (int i = 1; i <= 30; ++i) {
    input.FeedPointerMove(1, from - Eng::Vec2(0.0f, 80.0f * static_cast<float>(i)));
    h->Frames(1);
  }
  input.FeedPointerUp(1, from - Eng::Vec2(0.0f, 2400.0f));
  h->Frames(2);
  EXPECT_TRUE(map->IsOpen()) << "a drag is no tap";
  EXPECT_FALSE(h->Saw(Notification::PlayStage));
  EXPECT_FLOAT_EQ(map->scroll, 0.0f);
  EXPECT_TRUE(OnScreen(map->tiles[0].button->gameObject()));
  // The wheel takes it back down, no further than the last stage.
  for (int i = 0; i < 60; ++i) {
    input.FeedWheel(-1.0f);
    h->Frames(1);
  }
  EXPECT_FLOAT_EQ(map->scroll, map->MaxScroll());
  EXPECT_TRUE(OnScreen(map->tiles.back().button->gameObject()));
  // And a plain tap on an open stage plays it.
  h->ClearRecord();
  const Eng::Vec2 at = map->tiles[28].button->gameObject().GetComponent<Eng::RectTransform>()->ScreenCenter();
  input.FeedPointerDown(1, at, false);
  h->Frames(1);
  input.FeedPointerUp(1, at);
  h->Frames(2);
  EXPECT_TRUE(h->Saw(Notification::PlayStage));
  EXPECT_EQ(h->progress().CurrentLevel(), 28);

  // The header ends under its title and close button; the notice, when it shows, has a band
  // of its own under them, and the stages start under the header either way.
  auto bounds = [](const Eng::SceneObject& o) { return o.GetComponent<Eng::RectTransform>()->ScreenBounds(); };
  const float unit = static_cast<float>(Eng::Screen::height) / map->canvas->rootRect().size.y;
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "with the notice" : "without the notice");
    map->Open(finished);
    h->Frames(1);
    const Eng::Rect header = bounds(map->header->gameObject());
    const Eng::Rect close = bounds(*h->Widget("MapCloseButton"));
    const Eng::Rect stages = bounds(map->stagesView->gameObject());
    EXPECT_NEAR(stages.max().y, header.min.y, 1.0f) << "the stages start under the header";
    if (finished) {
      const Eng::Rect notice = bounds(*map->notice);
      EXPECT_GE(notice.min.y, header.min.y - 0.5f) << "the notice lies in the header";
      EXPECT_LE(notice.max().y, close.min.y + 0.5f) << "under the close button";
    } else {
      EXPECT_LT(close.min.y - header.min.y, 60.0f * unit) << "an empty band under the close button";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelMapShapes,
                         ::testing::Values(Eng::Vec2i(1080, 1920), Eng::Vec2i(1080, 2400), Eng::Vec2i(1920, 1080),
                                           Eng::Vec2i(1536, 2048), Eng::Vec2i(720, 1280)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
