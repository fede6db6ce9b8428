// Every level of the stage list played by taps at several window shapes; on every frame from
// the level's start to its end the board's tile corners, the target, the character, the
// guards and the boat are projected through the main camera and must all lie inside the
// viewport. Also: a start tap during the intro ends in the same frame as waiting, the level's
// camera anchor sets the direction of view but not the distance, and a window that changes
// shape is refitted at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/agent/AStarAI.h"
#include "game/agent/FieldOfView.h"
#include "game/board/BoatElement.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "support/GameHarness.h"

namespace camerascenario {
namespace {

using Vantrel::Notification;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;
using Vantrel::Testing::GameHarness;

struct Shape {
  const char* name;
  int width, height;
};
const Shape kTall{"tall_9x21", 1080, 2520};
const Shape kPhone{"phone_9x19_5", 1080, 2340};
const Shape kClassic{"classic_9x16", 1080, 1920};
const Shape kTablet{"tablet_3x4", 1536, 2048};
const Shape kDesktop{"landscape_16x9", 1920, 1080};

// The stage list as the game reads it, so that a level added to it is covered here too.
std::vector<std::string> StageLevels() {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/content/game.json");
  const nlohmann::json content = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> levels;
  if (content.is_discarded() || !content.contains("stages")) return levels;
  for (const auto& stage : content["stages"]) levels.push_back(stage.value("level", std::string()));
  return levels;
}

struct LevelRun {
  std::string level;  // relative to content/, or a whole path
  Shape shape;
};
void PrintTo(const LevelRun& r, std::ostream* os) { *os << r.level << " at " << r.shape.name; }

std::vector<LevelRun> AllRuns() {
  std::vector<LevelRun> runs;
  std::vector<std::string> levels = StageLevels();
  // And the largest board a level may have, until the stage list has one.
  levels.push_back(std::string(VANTREL_TEST_DIR) + "/scenario/CameraLevels/wide.level");
  for (const std::string& level : levels)
    for (const Shape& shape : {kTall, kPhone, kClassic, kTablet, kDesktop}) runs.push_back({level, shape});
  return runs;
}

class Framing : public ::testing::Test {
 protected:
  void TearDown() override {
    game.reset();
    Eng::Screen::width = saved_.width;
    Eng::Screen::height = saved_.height;
  }
  void Boot(const std::string& level, const Shape& shape) {
    Eng::Screen::width = shape.width;
    Eng::Screen::height = shape.height;
    GameHarness::Options o;
    o.scene.levelFile = level.front() == '/' ? level : std::string(VANTREL_SOURCE_DIR) + "/content/" + level;
    game.reset();
    game = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(game->built()) << game->buildError;
    where_ = level + " at " + shape.name;
  }

  LevelElement* Level() { return game->gameData().currentLevelElement.Get(); }
  Eng::Camera& Camera() { return *Eng::Camera::main(game->scene()); }
  bool Over() {
    return game->Saw(Notification::TargetComplete) || game->Saw(Notification::DieForLOS) ||
           game->Saw(Notification::DieForNoPath) || game->Saw(Notification::GameOver);
  }

  // What the player must see: the top corners of every tile above the water, the target,
  // the character from feet to head, every guard's eyes and the boat from its keel to the
  // top of its mast.
  std::vector<Eng::Vec3> Needed() {
    std::vector<Eng::Vec3> points;
    LevelElement* level = Level();
    if (!level) return points;
    const float half = level->gridElements->tileSize * 0.5f;
    for (const auto& tile : level->gridElements->allGrids) {
      if (!tile || !tile->gameObject().activeInHierarchy() || tile->transform().position().y < -0.5f) continue;
      for (float x : {-half, half})
        for (float z : {-half, half}) points.push_back(tile->transform().TransformPoint({x, 0.0f, z}));
    }
    if (level->endTarget) points.push_back(level->endTarget->transform().position());
    if (level->aStarAI) {
      const Eng::Vec3 feet = level->aStarAI->transform().position();
      points.push_back(feet);
      points.push_back(feet + Eng::Vec3(0.0f, 1.0f, 0.0f));
    }
    for (auto* guard : level->gameObject().GetComponentsInChildren<Vantrel::LineOfSight::FieldOfView>())
      points.push_back(guard->transform().position());
    if (level->boatElement) {
      const Eng::Vec3 boat = level->boatElement->transform().position();
      points.push_back(boat);
      points.push_back(boat + Eng::Vec3(0.0f, 1.5f, 0.0f));
    }
    return points;
  }
  // Every needed point inside the viewport, in front of the camera.
  void ExpectInView(const char* when) {
    Eng::Camera& cam = Camera();
    int outside = 0;
    Eng::Vec3 first{0.0f};
    for (const Eng::Vec3& p : Needed()) {
      const Eng::Vec3 v = cam.WorldToViewportPoint(p);
      if (v.z <= cam.nearClipPlane || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) {
        if (outside++ == 0) first = v;
      }
    }
    if (outside > 0 && ++failures_ <= 3)
      ADD_FAILURE() << where_ << ", " << when << " at t=" << Eng::Time::time << ": " << outside
                    << " points out of view, the first at viewport (" << first.x << ", " << first.y << ", " << first.z
                    << ")";
  }
  // Not merely in view but framed: the board fills most of the part of the window left to
  // it (clear of the buttons and of a teaching bubble) across or up.
  void ExpectFramed(const char* when) {
    const Eng::Vec4 area = game->gameData().boardArea;
    float left = 1.0f, right = 0.0f, bottom = 1.0f, top = 0.0f;
    for (const Eng::Vec3& p : Needed()) {
      const Eng::Vec3 v = Camera().WorldToViewportPoint(p);
      left = std::min(left, v.x), right = std::max(right, v.x);
      bottom = std::min(bottom, v.y), top = std::max(top, v.y);
    }
    EXPECT_TRUE(right - left > 0.7f * (area.z - area.x) || top - bottom > 0.6f * (area.w - area.y))
        << where_ << ", " << when << ": the board covers only " << right - left << " across and " << top - bottom
        << " up of an area " << area.z - area.x << " across and " << area.w - area.y << " up";
  }
  void Frame() {
    game->Frames(1);
    if (checking_) ExpectInView("during play");
  }
  void FramesChecked(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f) && !Over(); ++i) Frame();
  }
  template <class F>
  bool UntilChecked(F&& done, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f + 0.5f); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void TapAt(const Eng::Vec3& world) {
    const Eng::Vec3 s = Camera().WorldToScreenPoint(world);
    auto& input = game->scene().Service<Eng::Input>();
    input.FeedPointerDown(0, {s.x, s.y}, true);
    Frame();
    input.FeedPointerUp(0, {s.x, s.y});
    Frame();
  }
  bool Still() {
    LevelElement* level = Level();
    if (!level || !level->aStarAI || level->aStarAI->IsWalking() || !game->gameData().canMove) return false;
    for (const auto& b : level->obstacles)
      if (b && b->isMoving) return false;
    return true;
  }
  // Walks (and pushes) until the character stands again, checking every frame.
  void Settle() {
    FramesChecked(0.2f);
    UntilChecked([&] { return Over() || Still(); }, 4.0f);
  }
  // Up to the tap on TAP TO START `secondsAfterIntro` after it shows, checking from the first
  // frame the level is on the board.
  void StartLevel(float secondsAfterIntro) {
    ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::StageSetComplete); }, 4.0f));
    game->Frames(1);
    checking_ = true;
    auto button = [&] { return Eng::FindWidget(game->scene(), "TapToStartButton"); };
    ASSERT_TRUE(UntilChecked([&] { return button() != nullptr; }, 6.0f));
    FramesChecked(secondsAfterIntro);
    ASSERT_NE(button(), nullptr);
    const Eng::Vec2 p = Eng::WidgetCenter(*button());
    auto& input = game->scene().Service<Eng::Input>();
    input.FeedPointerDown(1, p, false);
    Frame();
    input.FeedPointerUp(1, p);
    Frame();
    ASSERT_TRUE(game->Saw(Notification::PlayGame)) << where_;
  }

  std::unique_ptr<GameHarness> game;
  std::string where_;
  bool checking_ = false;
  int failures_ = 0;

 private:
  Shape saved_{"saved", Eng::Screen::width, Eng::Screen::height};
};

class EveryLevel : public Framing, public ::testing::WithParamInterface<LevelRun> {};

// The script: every tile of the board in a back-and-forth order, the target last, with a tap
// on any block that stands beside the character before each walk, so blocks get pushed,
// switches pressed and camera-turn tiles crossed wherever the board allows.
TEST_P(EveryLevel, KeepsTheBoardTheTargetAndTheCharacterInView) {
  const LevelRun& run = GetParam();
  Boot(run.level, run.shape);
  StartLevel(0.3f);  // the start tap comes while the intro still glides
  FramesChecked(1.5f);
  ExpectFramed("after the intro");
  LevelElement* level = Level();
  ASSERT_NE(level, nullptr);
  auto* grid = level->gridElements.Get();
  std::vector<GridTile*> order;
  int w = 0, h = 0;
  for (const auto& t : grid->allGrids)
    if (t) {
      const Eng::Vec2i c = grid->PositionToCoord(t->transform().position());
      w = std::max(w, c.x + 1), h = std::max(h, c.y + 1);
    }
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w; ++i) {
      GridTile* t = grid->GetGrid(y % 2 == 0 ? i : w - 1 - i, y);
      if (t && t->transform().position() != level->endTarget->transform().position()) order.push_back(t);
    }
  if (GridTile* target = grid->GetGridTileFromWorldPosition(level->endTarget->transform().position()))
    order.push_back(target);
  for (GridTile* tile : order) {
    if (Over() || game->Saw(Notification::ResetStageData)) break;
    if (!tile->gameObject().activeInHierarchy()) continue;
    const Eng::Vec3 me = level->aStarAI->transform().position();
    for (const auto& block : level->obstacles) {
      if (!block || !block->gameObject().activeInHierarchy()) continue;
      const Eng::Vec3 d = block->transform().position() - me;
      if (glm::length(Eng::Vec2(d.x, d.z)) < 1.3f * (grid->tileSize + 0.1f)) {
        TapAt(block->transform().position() + Eng::Vec3(0.0f, 0.8f, 0.0f));
        break;
      }
    }
    if (Over()) break;
    TapAt(tile->transform().position());
    Settle();
    if (!Over()) ExpectFramed("after a walk");
  }
  FramesChecked(1.0f);
  EXPECT_TRUE(game->Saw(Notification::StartMove)) << where_ << ": the character never walked";
}

INSTANTIATE_TEST_SUITE_P(Stages, EveryLevel, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                           std::string name;
                           const std::string& l = info.param.level;
                           const std::string file = l.substr(l.find_last_of('/') + 1);
                           for (char c : file + "_" + info.param.shape.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The smallest tile on screen once a level has settled after its start: the on-screen length
// of a tile's width laid across the view through the tile's top centre, for the tile that
// shows smallest (the farthest). Printed as a table of every stage at the four common window
// shapes, so a change of the camera or of a board shows what it does to the tap targets.
float SmallestTilePixels(LevelElement& level, Eng::Camera& cam) {
  const float half = level.gridElements->tileSize * 0.5f;
  const Eng::Vec3 across = Eng::Math::Right(cam.transform().rotation());
  const Eng::Vec3 flat = glm::normalize(Eng::Vec3(across.x, 0.0f, across.z)) * half;
  float smallest = 1e9f;
  for (const auto& tile : level.gridElements->allGrids) {
    if (!tile || !tile->gameObject().activeInHierarchy() || tile->transform().position().y < -0.5f) continue;
    const Eng::Vec3 c = tile->transform().position();
    const Eng::Vec3 a = cam.WorldToScreenPoint(c - flat), b = cam.WorldToScreenPoint(c + flat);
    smallest = std::min(smallest, glm::length(Eng::Vec2(a.x - b.x, a.y - b.y)));
  }
  return smallest;
}

TEST_F(Framing, ReportsTheSmallestTileOnScreenForEveryStage) {
  const Shape shapes[] = {kClassic, kPhone, kTablet, kDesktop};
  std::ostringstream table;
  table << "| level | 9:16 1080x1920 | 9:19.5 1080x2340 | 3:4 1536x2048 | 16:9 1920x1080 |\n|---|---|---|---|---|\n";
  for (const std::string& level : StageLevels()) {
    table << "| " << level.substr(level.find_last_of('/') + 1, level.size() - level.find_last_of('/') - 7);
    for (const Shape& shape : shapes) {
      Boot(level, shape);
      StartLevel(1.5f);
      FramesChecked(1.5f);
      ASSERT_NE(Level(), nullptr);
      const float px = SmallestTilePixels(*Level(), Camera());
      EXPECT_GT(px, 0.0f) << where_;
      // In CSS pixels of a phone as wide as the shape's shorter side at 360.
      const float css = px * 360.0f / static_cast<float>(std::min(shape.width, shape.height));
      table << " | " << static_cast<int>(px + 0.5f) << " (" << static_cast<int>(css + 0.5f) << ")";
    }
    table << " |\n";
  }
  std::cout << "smallest tile on screen, pixels (CSS pixels on a 360-wide phone):\n" << table.str();
  RecordProperty("smallest_tiles", table.str());
}

// The teaching line of a level file ("" for none), as written on its `teach` line.
std::string TeachLineOf(const std::string& level) {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/content/" + level);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("teach \"", 0) == 0) return line.substr(7, line.find_last_of('"') - 7);
  return "";
}

// Every stage with a teaching line shows it in a bubble that covers no tile of the board, at
// every window shape, from the start of play and while the character walks to the target.
TEST_F(Framing, TheTeachingBubbleCoversNoTileAtAnyShape) {
  int teaching = 0;
  for (const std::string& level : StageLevels()) {
    const std::string line = TeachLineOf(level);
    if (line.empty()) continue;
    ++teaching;
    for (const Shape& shape : {kTall, kPhone, kClassic, kTablet, kDesktop}) {
      Boot(level, shape);
      StartLevel(0.5f);
      FramesChecked(1.5f);
      auto covered = [&](const char* when) {
        Eng::SceneObject* bubble = Eng::FindWidget(game->scene(), "TeachBubble");
        Eng::SceneObject* words = Eng::FindWidget(game->scene(), "TeachLine");
        if (!bubble || !words) {
          ADD_FAILURE() << where_ << ", " << when << ": the teaching line does not show";
          return true;
        }
        EXPECT_EQ(words->GetComponent<Eng::Text>()->text, line) << where_;
        const Eng::Rect box = bubble->GetComponent<Eng::RectTransform>()->ScreenBounds();
        const Eng::Vec2 screen(static_cast<float>(shape.width), static_cast<float>(shape.height));
        EXPECT_TRUE(box.min.x >= 0.0f && box.min.y >= 0.0f && box.max().x <= screen.x && box.max().y <= screen.y)
            << where_ << ": the bubble runs off the screen";
        const float half = Level()->gridElements->tileSize * 0.5f;
        for (const auto& tile : Level()->gridElements->allGrids) {
          if (!tile || !tile->gameObject().activeInHierarchy() || tile->transform().position().y < -0.5f) continue;
          Eng::Vec2 lo(1e9f), hi(-1e9f);
          for (float x : {-half, half})
            for (float z : {-half, half}) {
              const Eng::Vec3 p = Camera().WorldToScreenPoint(tile->transform().TransformPoint({x, 0.0f, z}));
              lo = glm::min(lo, Eng::Vec2(p)), hi = glm::max(hi, Eng::Vec2(p));
            }
          if (lo.x < box.max().x && hi.x > box.min.x && lo.y < box.max().y && hi.y > box.min.y) {
            ADD_FAILURE() << where_ << ", " << when << ": the bubble covers the tile " << tile->gameObject().name;
            return true;
          }
        }
        return false;
      };
      if (covered("after the start")) continue;
      TapAt(Level()->endTarget->transform().position());
      for (int frame = 0; frame < 120 && !Over(); ++frame) {
        Frame();
        if (Over() || game->Saw(Notification::LevelCompleteAnim)) break;  // the line goes with the level
        if (frame % 10 == 0 && covered("during a walk")) break;
      }
    }
  }
  EXPECT_GT(teaching, 0) << "no stage has a teaching line: the test shows nothing";
}

// The camera once the character has walked to (x, y) and stood a while.
struct Pose {
  Eng::Vec3 position;
  Eng::Quat rotation;
};

TEST_F(Framing, AStartTapDuringTheIntroEndsInTheSameFrameAsWaiting) {
  const std::string level = StageLevels().empty() ? "levels/01-pond.level" : StageLevels().front();
  struct Case {
    const char* what;
    float secondsAfterIntro;
  };
  std::vector<Pose> poses;
  for (const Case c : {Case{"waited", 2.0f}, Case{"tapped at once", 0.0f}, Case{"tapped mid-glide", 0.4f}}) {
    Boot(level, kPhone);
    StartLevel(c.secondsAfterIntro);
    // Straight away a walk to the tile farthest from the start.
    LevelElement* lv = Level();
    GridTile* far = nullptr;
    float farthest = -1.0f;
    const Eng::Vec3 start = lv->aStarAI->transform().position();
    for (const auto& t : lv->gridElements->allGrids)
      if (t && t->transform().position() != lv->endTarget->transform().position()) {
        const float d = glm::distance(t->transform().position(), start);
        if (d > farthest) farthest = d, far = t.Get();
      }
    ASSERT_NE(far, nullptr);
    TapAt(far->transform().position());
    Settle();
    FramesChecked(3.0f);
    ASSERT_FALSE(Over()) << c.what;
    const Eng::Transform& cam = Camera().transform();
    poses.push_back({cam.position(), cam.rotation()});
  }
  for (size_t i = 1; i < poses.size(); ++i) {
    EXPECT_LT(glm::distance(poses[i].position, poses[0].position), 1e-3f) << i;
    EXPECT_LT(Eng::Math::Angle(poses[i].rotation, poses[0].rotation), 0.01f) << i;
  }
}

// The level's camera anchor gives the direction of view only: an anchor twice as far along
// the same line ends in the same frame, one from another side (its side fixed) in another view
// that is framed just as well.
TEST_F(Framing, TheAnchorGivesTheDirectionAndTheFramingTheDistance) {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/content/levels/01-pond.level");
  const std::string pond((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string anchor = "default 2 -5 9";  // the map's centre is (2, 1.5)
  ASSERT_NE(pond.find(anchor), std::string::npos);
  std::random_device rd;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-framing-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* what;
    const char* line;
  };
  std::vector<Pose> poses;
  for (const Case c : {Case{"as shipped", "default 2 -5 9"}, Case{"twice as far", "default 2 -11.5 18"},
                       Case{"from the left, its side fixed", "default -6 1.5 9\n  heading fixed"}}) {
    std::string text = pond;
    text.replace(text.find(anchor), anchor.size(), c.line);
    const std::string file = (dir / (std::string(c.what) + ".level")).string();
    std::ofstream(file) << text;
    Boot(file, kPhone);
    where_ = c.what;
    StartLevel(1.5f);
    FramesChecked(2.0f);
    ExpectFramed("standing at the start");
    const Eng::Transform& cam = Camera().transform();
    poses.push_back({cam.position(), cam.rotation()});
  }
  std::filesystem::remove_all(dir);
  EXPECT_LT(glm::distance(poses[1].position, poses[0].position), 1e-3f);
  EXPECT_LT(Eng::Math::Angle(poses[1].rotation, poses[0].rotation), 0.01f);
  // From the left the view has turned a quarter round to look along +x.
  EXPECT_GT(Eng::Math::Forward(poses[2].rotation).x, 0.5f);
}

// A long strip of a board seen from its long side: a tall window turns the view a quarter
// round so the strip runs up the screen, and its tiles show larger than from the anchor's
// side; a wide window keeps the anchor's side; a level that fixes its side keeps it in any
// window; and a window that turns from wide to tall turns the view with it.
TEST_F(Framing, ALongBoardRunsUpATallWindowAndAcrossAWideOne) {
  const std::string strip =
      "name \"Strip\"\nmap\n  S . . . . . . . T\n  . . . . . . . . .\nend\n"
      "boat\n  at 8 3\n  to 8 10\nend\nfinalPos 8 3 0.25\ncamera\n  default 4 -5 9\n";
  std::random_device rd;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vantrel-strip-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  const std::string best = (dir / "best.level").string(), fixed = (dir / "fixed.level").string();
  std::ofstream(best) << strip << "end\n";
  std::ofstream(fixed) << strip << "  heading fixed\nend\n";
  struct Case {
    const char* what;
    const std::string& file;
    Shape shape;
    bool turned;  // looks along the strip (x) rather than across it (z)
  };
  float fixedTall = 0.0f, bestTall = 0.0f;
  for (const Case& c : {Case{"tall", best, kClassic, true}, Case{"wide", best, kDesktop, false},
                        Case{"tall, side fixed", fixed, kClassic, false}}) {
    Boot(c.file, c.shape);
    where_ = c.what;
    StartLevel(1.5f);
    FramesChecked(1.5f);
    ExpectFramed("standing at the start");
    const Eng::Vec3 f = Eng::Math::Forward(Camera().transform().rotation());
    EXPECT_EQ(std::abs(f.x) > std::abs(f.z), c.turned) << c.what << ": looks along (" << f.x << ", " << f.z << ")";
    if (c.shape.height > c.shape.width) (c.turned ? bestTall : fixedTall) = SmallestTilePixels(*Level(), Camera());
  }
  EXPECT_GT(bestTall, 1.3f * fixedTall) << "turning the strip up the screen should show its tiles much larger";

  Boot(best, kDesktop);
  StartLevel(1.5f);
  FramesChecked(1.0f);
  Eng::Screen::width = kClassic.width;
  Eng::Screen::height = kClassic.height;
  where_ = "wide turned tall";
  FramesChecked(2.0f);  // every frame of the turn keeps the board in view
  const Eng::Vec3 f = Eng::Math::Forward(Camera().transform().rotation());
  EXPECT_GT(std::abs(f.x), 0.9f * std::sqrt(f.x * f.x + f.z * f.z)) << "the view did not turn with the window";
  ExpectFramed("after turning");
  game.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(Framing, AWindowThatChangesShapeIsRefittedOnTheNextFrame) {
  const std::string level = StageLevels().empty() ? "levels/01-pond.level" : StageLevels().front();
  struct Case {
    Shape from, to;
  };
  for (const Case c : {Case{kClassic, kDesktop}, Case{kDesktop, kTall}, Case{kTablet, kPhone}}) {
    Boot(level, c.from);
    StartLevel(1.5f);
    FramesChecked(1.0f);
    Eng::Screen::width = c.to.width;
    Eng::Screen::height = c.to.height;
    where_ = level + " from " + c.from.name + " to " + c.to.name;
    Frame();  // in view at once (checked), filling the new shape a moment later
    FramesChecked(1.0f);
    ExpectFramed("a second after the change");
  }
}

}  // namespace
}  // namespace camerascenario
