/*
 * Checks the gameplay and game-over views and the tutorial markers by driving them and reading
 * back sprites, texts, colours, scales and active flags. Both fixtures build small object trees in
 * the scene and connect the pointers by hand. Most view tests send notifications that reach the
 * views through the UI controller, whereas the tutorial tests call the tutorial element directly.
 * Animations move only when a test advances time with Frames or Seconds, so each check belongs to
 * a definite moment. Tests that look for particular notifications read them from the recorder and
 * may clear it first.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/GridTile.h"
#include "game/ui/ScreenTestFixture.h"
#include "game/ui/TutorialElement.h"
#include "game/ui/UIController.h"
#include "game/ui/UiArt.h"
#include "game/ui/Views.h"

namespace screenstest {
namespace {

using N = Notification;
using Vantrel::Scripts::ControllerRelated::UIController;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::EnumRelated::Direction;
using Vantrel::Scripts::EnumRelated::DropPlace;
using Vantrel::Scripts::EnumRelated::TutorialType;
using Vantrel::Scripts::UI::GameOverView;
using Vantrel::Scripts::UI::GameplayView;
using Vantrel::Scripts::UI::TapHereElement;
using Vantrel::Scripts::UI::TutorialElement;

// A sprite with nothing but a name. The tests tell sprites apart by that name, so no picture is
// needed.
Eng::Sprite Named(const std::string& name) {
  Eng::Sprite s;
  s.name = name;
  return s;
}

class ViewsTest : public ScreensTest {
 protected:
  // Builds an overlay with the reaction image as its child and gives the view to the UI
  // controller; without that link the notifications sent by the tests would not reach the view.
  void SetUp() override {
    ScreensTest::SetUp();
    Eng::SceneObject& o = scene->CreateObject("Overlay");
    gameplay = &o.AddComponent<GameplayView>();
    Eng::SceneObject& e = scene->CreateObject("Emoji", &o.transform());
    gameplay->emojiImg = &e.AddComponent<Eng::Image>();
    gameplay->emojiList = {Named("happy0"), Named("happy1"), Named("happy2")};
    gameplay->sadEmoji = Named("sad");
    ui = &AddController<UIController>("UI");
    ui->gameplayView = gameplay;
    Listen();
  }
  GameplayView* gameplay = nullptr;
  UIController* ui = nullptr;
};

TEST_F(ViewsTest, TheReactionFollowsWhereTheBlockLanded) {
  EXPECT_EQ(gameplay->EmojiFor(DropPlace::PROPER).name, "happy0");
  EXPECT_EQ(gameplay->EmojiFor(DropPlace::NOT_PROPER).name, "sad");
  std::set<std::string> seen;
  // NONE may give any of the happy sprites. If each is equally likely, the chance that 200 draws
  // miss one of the three is about 2 in 10^35, so the comparison below does not fail by bad luck.
  for (int i = 0; i < 200; ++i) seen.insert(gameplay->EmojiFor(DropPlace::NONE).name);
  EXPECT_EQ(seen, (std::set<std::string>{"happy0", "happy1", "happy2"}));
}

TEST_F(ViewsTest, AReactionPopsThenFadesAndHides) {
  // The mode is given at construction so that the integer list exists before the drop place is
  // pushed into it.
  NotificationParam p(Mode::intData);
  p.intData->push_back(static_cast<int32_t>(DropPlace::NOT_PROPER));
  Send(N::ShowEmoji, &p);
  Eng::Image& img = *gameplay->emojiImg;
  EXPECT_EQ(img.sprite.name, "sad");
  EXPECT_TRUE(img.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(img.color.a, 1.0f);
  // The times add up from the notification: about 1.3 times the size at 1 s, small and nearly
  // clear at 1.45 s, and hidden by 1.95 s.
  Seconds(1.0f);
  EXPECT_NEAR(img.transform().localScale().x, 1.3f, 0.05f);
  Seconds(0.45f);  // 1.45 s: shrunk to 0.9 and faded
  EXPECT_NEAR(img.transform().localScale().x, 0.9f, 0.01f);
  EXPECT_LT(img.color.a, 0.05f);
  // Still active although it can hardly be seen: hiding the object is a separate last step after
  // the fade.
  EXPECT_TRUE(img.gameObject().activeSelf());
  Seconds(0.5f);
  EXPECT_FALSE(img.gameObject().activeSelf());
}

TEST_F(ViewsTest, LevelNumbersCountFromOne) {
  gameplay->currentLevel = &scene->CreateObject("Current").AddComponent<Eng::Text>();
  gameplay->nextLevel = &scene->CreateObject("Next").AddComponent<Eng::Text>();
  // The stored level counts from zero, so a fresh game shows 1 and 2, and a stored 6 shows 7 and
  // 8. The second send shows that the labels are read anew for each stage.
  Send(N::CreateGameStage);
  EXPECT_EQ(gameplay->currentLevel->text, "1");
  EXPECT_EQ(gameplay->nextLevel->text, "2");
  progress->game.currentLevel = 6;
  Send(N::CreateGameStage);
  EXPECT_EQ(gameplay->currentLevel->text, "7");
  EXPECT_EQ(gameplay->nextLevel->text, "8");
}

TEST_F(ViewsTest, ADeadEndStampsTheEndBeforeGameOverAndAGuardStampsItAtOnce) {
  auto& over = scene->CreateObject("GameOver").AddComponent<GameOverView>();
  over.sprites = {Named("a"), Named("b")};
  over.image = &over.gameObject().AddComponent<Eng::Image>();
  ui->gameOverView = &over;
  gameData->canMove = true;
  // With a start time of 0 and three seconds run, the level has lasted about 3 s when the dead end
  // comes.
  gameData->levelStartTime = 0.0f;
  Seconds(3.0f);
  // Stays at -1 if GameOver is never delivered, which the check for 3 s would then reveal.
  float atGameOver = -1.0f;
  recorder->heard.clear();
  // Reads the duration the moment GameOver is delivered.
  struct Stamp : Controller {
    GameData* gd;
    float* out;
    void OnNotificationReceived(Notification n, NotificationParam*) override {
      if (n == Notification::GameOver) *out = gd->levelDuration;
    }
  };
  auto& stamp = scene->CreateObject("Stamp").AddComponent<Stamp>();
  stamp.gd = gameData;
  stamp.out = &atGameOver;
  // The component was added straight to an object, so it has to be put in the list of controllers
  // by hand to be sent notifications.
  app->controllers.push_back(&stamp);

  // A dead end leads to GameOver without a further call from the test. The duration must be
  // written before that, because the stamp reads it during delivery.
  Send(N::DieForNoPath);
  EXPECT_NEAR(atGameOver, 3.0f, 0.02f);
  EXPECT_FALSE(gameData->canMove);
  EXPECT_TRUE(over.gameObject().activeSelf());
  EXPECT_EQ(Count(N::GameOver), 1);

  // Starts a second level at the present time, so the first three seconds do not count towards it.
  gameData->levelStartTime = static_cast<float>(Eng::Time::unscaledTime);
  Seconds(1.0f);
  Send(N::DieForLOS);
  const float atSighting = gameData->levelDuration;
  Seconds(2.0f);
  // Three seconds after the new start, yet the duration must remain the 1 s taken at the sighting.
  // Taking it again here would add the death sequence to the player's time.
  Send(N::GameOver);  // after the death sequence
  EXPECT_NEAR(atSighting, 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(gameData->levelDuration, atSighting);
}

TEST_F(ViewsTest, TheScreenHandStaysOverItsPointAfterTheWindowChangesShape) {
  // The screen size is shared by the whole program, so it is kept here and put back at the end;
  // otherwise later tests would run with the tall window.
  const int width = Eng::Screen::width, height = Eng::Screen::height;
  scene->BeginBatch();
  Eng::SceneObject& camObject = scene->CreateObject("Camera");
  // The view is given a canvas and a hand but no camera, so the tag is what marks this one as the
  // main camera.
  camObject.tag = "MainCamera";
  camObject.AddComponent<Eng::Camera>();
  Eng::SceneObject& canvasObject = scene->CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Eng::Canvas>();
  Eng::SceneObject& layer = scene->CreateObject("TutorialLayer", &canvasObject.transform());
  auto& view = layer.AddComponent<Vantrel::Scripts::UI::TutorialView>();
  view.canvas = &canvas;
  Eng::SceneObject& hand = scene->CreateObject("Hand", &layer.transform());
  auto& rect = hand.AddComponent<Eng::RectTransform>();
  view.handObj = &hand;
  scene->EndBatch();
  // Lets the canvas lay itself out at the old size first. Without this frame there would be no
  // change of shape to test.
  Frames(1);
  Eng::Screen::width = 1080;
  Eng::Screen::height = 2400;  // a taller window: the canvas grows at top and bottom
  Frames(1);
  // A point on the camera's axis falls in the middle of the screen whatever its shape, so the hand
  // must be at (0, 0). An offset would mean that the old canvas size was still in use.
  view.ShowTapHandAnimation({0.0f, 0.0f, 10.0f});  // straight ahead: the middle of the screen
  EXPECT_NEAR(rect.anchoredPosition.x, 0.0f, 0.5f);
  EXPECT_NEAR(rect.anchoredPosition.y, 0.0f, 0.5f);
  Eng::Screen::width = width;
  Eng::Screen::height = height;
}

TEST_F(ViewsTest, ResetHidesALeftoverBlockMessage) {
  Eng::SceneObject& bubble = scene->CreateObject("Bubble");
  bubble.AddComponent<Eng::RectTransform>();
  gameplay->teachBubble = &bubble;
  Eng::SceneObject& line = scene->CreateObject("Step", &bubble.transform());
  line.AddComponent<Eng::RectTransform>();
  gameplay->stepText = &line.AddComponent<Eng::Text>();
  // No stage is started in this test, so the playing state is set by hand before the message is
  // asked for.
  gameplay->playing = true;
  gameplay->ShowMessage();
  EXPECT_TRUE(bubble.activeSelf());
  EXPECT_EQ(gameplay->stepText->text, "Tap the block to push it");
  // Clears a message that nobody dismissed, so that it does not carry over into the next stage.
  Send(N::ResetStageData);
  EXPECT_FALSE(bubble.activeSelf());
}

// --- tutorial markers

class TutorialTest : public ScreensTest {
 protected:
  // The marker begins inactive, with a ring and a hand as children, so a test can tell when a hint
  // makes it appear.
  void SetUp() override {
    ScreensTest::SetUp();
    Listen();
    scene->BeginBatch();
    Eng::SceneObject& root = scene->CreateObject("Tutorial");
    tutorial = &root.AddComponent<TutorialElement>();
    Eng::SceneObject& marker = scene->CreateObject("TapHere", &root.transform());
    tap = &marker.AddComponent<TapHereElement>();
    tap->touchArea = &scene->CreateObject("Ring", &marker.transform());
    tap->hand = &scene->CreateObject("Hand", &marker.transform());
    marker.SetActive(false);
    tutorial->tapHereElement = tap;
    // The two colours differ only in alpha, which is why the tests read alpha alone to tell a lit
    // arrow from a faded one.
    tutorial->highlightColor = {1, 1, 0, 1};
    tutorial->transparentColor = {1, 1, 0, 0};
    scene->EndBatch();
  }
  // Puts a tile at its grid cell, with 1.1 world units between cells: (4, 3) is at x = 4.4, z =
  // 3.3. The arrow is a hidden child. With withArrow false, directionObj is left unset, which is
  // how a tile without an arrow is made.
  GridTile& Tile(int x, int y, bool withArrow = true) {
    Eng::SceneObject& o = scene->CreateObject("Tile");
    o.transform().SetPosition({x * 1.1f, 0.0f, y * 1.1f});
    GridTile& t = o.AddComponent<GridTile>();
    t.currentGridIndex = {x, y};
    if (withArrow) {
      Eng::SceneObject& a = scene->CreateObject("Arrow", &o.transform());
      a.AddComponent<Eng::SpriteRenderer>();
      a.SetActive(false);
      t.directionObj = &a;
    }
    return t;
  }
  // Only for tiles made with an arrow, since it follows directionObj without a check.
  Eng::SpriteRenderer& ArrowOf(GridTile& t) { return *t.directionObj->GetComponent<Eng::SpriteRenderer>(); }

  TutorialElement* tutorial = nullptr;
  TapHereElement* tap = nullptr;
};

TEST_F(TutorialTest, DirectionsBetweenTiles) {
  struct Case {
    Eng::Vec2i from, to;
    Direction expected;
  };
  // Only the sign along one shared axis matters: (2, 3) to (5, 3) is Right although the tiles are
  // three cells apart. A larger y is Up. A diagonal step and a tile compared with itself have no
  // single direction and give None.
  const std::vector<Case> cases = {
      {{2, 3}, {3, 3}, Direction::Right}, {{2, 3}, {5, 3}, Direction::Right}, {{2, 3}, {0, 3}, Direction::Left},
      {{2, 3}, {2, 4}, Direction::Up},    {{2, 3}, {2, 2}, Direction::Down},  {{2, 3}, {3, 4}, Direction::None},
      {{2, 3}, {2, 3}, Direction::None},
  };
  for (const Case& c : cases) {
    GridTile& a = Tile(c.from.x, c.from.y, false);
    GridTile& b = Tile(c.to.x, c.to.y, false);
    EXPECT_EQ(TutorialElement::GetDirection(a, b), c.expected) << c.from.x << "," << c.from.y << " -> " << c.to.x
                                                                << "," << c.to.y;
  }
}

TEST_F(TutorialTest, TheSecondArrowStartsLitAndTheLastRepeatsTheStepThatReachesIt) {
  GridTile& a = Tile(0, 0);
  GridTile& b = Tile(1, 0);
  GridTile& c = Tile(1, 1, false);  // no arrow object: no arrow, no colour
  GridTile& d = Tile(1, 2);
  tutorial->arrowTiles = {&a, &b, &c, &d};
  tutorial->ShowArrow();
  // Four tiles but three entries, because c has no arrow. Checked first because the entries are
  // indexed below.
  ASSERT_EQ(tutorial->_colors.size(), 3u);
  // The sweep starts at once and has flipped the first arrow already.
  EXPECT_TRUE(tutorial->_colors[0].isBlinking == true && tutorial->_colors[0].index == 0);
  EXPECT_TRUE(tutorial->_colors[1].isBlinking == true && tutorial->_colors[1].index == 1);
  // The entry's index is the tile's place in arrowTiles, not its place in this list: the third
  // entry belongs to d, which is tile 3.
  EXPECT_TRUE(tutorial->_colors[2].isBlinking == false && tutorial->_colors[2].index == 3);
  EXPECT_FLOAT_EQ(ArrowOf(b).color.a, 1.0f);
  EXPECT_FLOAT_EQ(ArrowOf(d).color.a, 0.0f);
  // a -> b points right, the last (d) repeats c -> d: up.
  EXPECT_LT(Eng::Math::Angle(a.directionObj->transform().rotation(), Eng::Math::Euler(-90, 0, 0)), 0.1f);
  // A step up turns the arrow by -90 about the second axis, where a step to the right leaves it at
  // 0. The comparison is by the angle between rotations, so equal rotations with different numbers
  // still match.
  EXPECT_LT(Eng::Math::Angle(d.directionObj->transform().rotation(), Eng::Math::Euler(-90, -90, 0)), 0.1f);
  EXPECT_TRUE(a.directionObj->activeSelf() && d.directionObj->activeSelf());
}

TEST_F(TutorialTest, ExactlyTwoSweepsRunAndTheArrowsEndFaded) {
  GridTile& a = Tile(0, 0);
  GridTile& b = Tile(1, 0);
  GridTile& c = Tile(2, 0);
  tutorial->arrowTiles = {&a, &b, &c};
  tutorial->ShowArrow();
  // One sweep: 3 arrows x 0.1 s, then 0.4 s.
  Seconds(0.35f);
  // A sweep takes 0.7 s. The count is already 1 at 0.35 s and becomes 2 by 0.8 s, after the second
  // sweep has begun, so it counts sweeps started rather than finished.
  EXPECT_EQ(tutorial->count, 1);
  EXPECT_FLOAT_EQ(ArrowOf(c).color.a, 1.0f);  // lit by the wave, fading after 0.3 s
  Seconds(0.45f);
  EXPECT_EQ(tutorial->count, 2);
  // Both sweeps are over after about 1.4 s. Running on to 3.8 s shows that no third one follows.
  Seconds(3.0f);
  EXPECT_EQ(tutorial->count, 2);
  EXPECT_FALSE(tutorial->IsSweeping());
  for (GridTile* t : {&a, &b, &c}) EXPECT_NEAR(ArrowOf(*t).color.a, 0.0f, 1e-4f);
  // Two flips each: back to the start state.
  EXPECT_FALSE(tutorial->_colors[0].isBlinking);
  // True again while the arrow itself is at alpha 0, so this flag does not tell whether an arrow
  // can be seen.
  EXPECT_TRUE(tutorial->_colors[1].isBlinking);

  tutorial->HideArrowAnimation();
  EXPECT_FALSE(a.directionObj->activeSelf());
}

// The anchor of this hint is the end tile, raised by targetHeight: a tile at (4.4, 0, 3.3) puts
// the marker at (4.4, 5.4, 3.3).
TEST_F(TutorialTest, AHintMovesTheMarkerOverItsAnchorAndEchoesItToTheScreenHand) {
  GridTile& target = Tile(4, 3);
  tutorial->endTargetTile = &target;
  tutorial->targetHeight = 5.4f;
  Eng::SceneObject& extra = scene->CreateObject("ExtraArrow");
  tutorial->arrowObj = &extra;
  tutorial->ShowTutorial(TutorialType::SELECT_TARGET, nullptr);
  EXPECT_FALSE(extra.activeSelf()) << "every hint first hides the extra arrow";
  EXPECT_TRUE(tap->gameObject().activeSelf());
  const Eng::Vec3 expected = target.transform().position() + Eng::Vec3(0, 5.4f, 0);
  EXPECT_LT(glm::distance(tap->transform().position(), expected), 1e-4f);
  const Heard* hand = First(N::HandTutorial);
  // The hint also has to be announced for the hand on the screen; moving the marker in the world
  // is not enough.
  ASSERT_NE(hand, nullptr);
  Seconds(0.15f);
  EXPECT_GT(tap->touchArea->transform().localScale().x, 1.1f);  // the ring pulses

  // NONE hides the marker and also brings the ring back to size 1, so the next hint does not begin
  // with a half-finished pulse.
  tutorial->ShowTutorial(TutorialType::NONE, nullptr);
  EXPECT_FALSE(tap->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(tap->touchArea->transform().localScale().x, 1.0f);
}

TEST_F(TutorialTest, PushTheBlockShowsOnlyWhileTheCharacterStandsOnTheGrabTile) {
  // Both tiles are set, but no character is placed on the grab tile, so that is the one condition
  // left unmet.
  GridTile& grab = Tile(1, 1);
  GridTile& push = Tile(3, 1);
  tutorial->obstacleGrabTile = &grab;
  tutorial->correctTapTile = &push;
  // SetUp leaves the marker inactive, so it is shown first. Otherwise the check for a hidden
  // marker would pass even if ShowTutorial did nothing.
  tap->OnShow();
  // Drops whatever was heard so far, so the count of zero below speaks only for the ShowTutorial
  // call.
  recorder->heard.clear();
  tutorial->ShowTutorial(TutorialType::PUSH_OBSTACLE_PROPER, nullptr);
  EXPECT_FALSE(tap->gameObject().activeSelf());
  EXPECT_EQ(Count(N::HandTutorial), 0);
}

}  // namespace
}  // namespace screenstest
