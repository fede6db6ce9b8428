/*
 * Drives a button on a canvas with pointer events and counts its clicks. Most tests pass press,
 * move and release phases straight to the UI, or use Tap, and check both the returned flag, which
 * says whether a widget took the pointer, and the click counter. The last test goes through Input
 * and scene steps instead, to see which presses reach a collider on the board. A click needs a
 * press and a release by the same pointer id over the button.
 */
#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

using namespace Eng;

namespace {

class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    image = &Box("Play", Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 120.0f));
    button = &image->gameObject().AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  Pointer At(const Vec2& p, int id = 0) {
    Pointer ptr;
    ptr.id = id;
    ptr.position = p;
    return ptr;
  }
  // Lies on the button, which is 300 by 120. An offset of (100, 40) stays within half that size,
  // while 200 in y leaves it.
  const Vec2 inside{540.0f, 960.0f};
  const Vec2 outside{540.0f, 1500.0f};
  Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyWhenReleasedOverTheButtonItWasPressedOn) {
  struct Case {
    const char* what;
    Vec2 down, up;
    // The result expected of both the press and the release. Once a press is taken, its release
    // counts as taken too, even off the button, so what lies behind doesn't receive half a
    // gesture.
    bool taken;
    int clicks;
  } cases[] = {
      {"press and release on it", inside, inside + Vec2(100.0f, 40.0f), true, 1},
      {"slide off before release", inside, outside, true, 0},
      {"press elsewhere, release on it", outside, inside, false, 0},
  };
  for (const auto& c : cases) {
    clicks = 0;
    EXPECT_EQ(ui().HandlePointer(At(c.down), PointerPhase::Began), c.taken) << c.what;
    EXPECT_EQ(clicks, 0) << c.what << ": no click on the press";
    ui().HandlePointer(At(c.up), PointerPhase::Moved);
    EXPECT_EQ(ui().HandlePointer(At(c.up), PointerPhase::Ended), c.taken) << c.what;
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
  // A cancelled touch never clicks.
  clicks = 0;
  ui().HandlePointer(At(inside), PointerPhase::Began);
  ui().HandlePointer(At(inside), PointerPhase::Cancelled);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AChildWidgetPressesItsButtonAndTwoFingersAreKeptApart) {
  auto& label = Box("Label", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f, 50.0f), &image->gameObject());
  (void)label;
  EXPECT_TRUE(ui().Tap(inside));
  EXPECT_EQ(clicks, 1);

  ui().HandlePointer(At(inside, 1), PointerPhase::Began);
  ui().HandlePointer(At(outside, 2), PointerPhase::Began);  // another finger, on nothing
  // Finger 2 began on nothing, so its release over the button is neither taken nor a click. Finger
  // 1's press must survive this and still click below.
  EXPECT_FALSE(ui().HandlePointer(At(inside, 2), PointerPhase::Ended));
  EXPECT_EQ(clicks, 1);
  ui().HandlePointer(At(inside, 1), PointerPhase::Ended);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, NotInteractableButtonsCatchThePointerButDoNotClick) {
  // The group sits on the canvas object above the button, so its flags reach the button from an
  // ancestor.
  auto& groupObject = *canvasObject;
  auto& group = groupObject.AddComponent<CanvasGroup>();
  struct Case {
    bool buttonFlag, groupFlag;
    int clicks;
  } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const auto& c : cases) {
    clicks = 0;
    button->interactable = c.buttonFlag;
    group.interactable = c.groupFlag;
    // The tap is taken in all three cases. A disabled button swallows it without clicking.
    EXPECT_TRUE(ui().Tap(inside));
    EXPECT_EQ(clicks, c.clicks) << c.buttonFlag << c.groupFlag;
  }
  // A group that does not block lets the pointer through to the board.
  group.interactable = true;
  // The last case left the button's own flag true, so blocksRaycasts alone explains the miss.
  group.blocksRaycasts = false;
  EXPECT_FALSE(ui().Tap(inside));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ThePressedLookShowsWhileHeldOverTheButton) {
  button->transition = Button::Transition::ColorTintAndScale;
  ui().HandlePointer(At(inside), PointerPhase::Began);
  EXPECT_EQ(image->tint, button->pressedColor);
  ExpectNear(Rt(image->gameObject()).ScreenBounds().size, Vec2(300.0f, 120.0f) * button->pressedScale);
  // Sliding off drops the pressed look but not the press: sliding back brings it on again without
  // a new Began.
  ui().HandlePointer(At(outside), PointerPhase::Moved);
  EXPECT_EQ(image->tint, button->normalColor);
  ui().HandlePointer(At(inside), PointerPhase::Moved);
  EXPECT_TRUE(button->isPressed());
  ui().HandlePointer(At(inside), PointerPhase::Ended);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(image->tint, button->normalColor);
  ExpectNear(Rt(image->gameObject()).ScreenBounds().size, Vec2(300.0f, 120.0f));

  button->interactable = false;
  // interactable is a plain field, so a frame is stepped before the disabled tint is expected.
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(image->tint, button->disabledColor);
}

TEST_F(ButtonTest, AListenerMayHideTheButtonOrRemoveItself) {
  int id = 0;
  int other = 0;
  // id is captured by reference because it gets its value only after AddListener returns. By the
  // time the listener runs it holds the right number.
  id = button->onClick.AddListener([&] {
    button->onClick.RemoveListener(id);
    image->gameObject().SetActive(false);
  });
  button->onClick.AddListener([&] { ++other; });
  EXPECT_TRUE(ui().Tap(inside));
  EXPECT_EQ(clicks, 1);
  // The listener added after the one that removes itself still runs in the same click, so removal
  // during the call must not skip its neighbour.
  EXPECT_EQ(other, 1);
  EXPECT_FALSE(ui().Tap(inside));  // hidden now
  image->gameObject().SetActive(true);
  EXPECT_TRUE(ui().Tap(inside));
  EXPECT_EQ(clicks, 2);
  // The removed listener can't hide the button again, and the other two each count their second
  // click.
  EXPECT_EQ(other, 2);
}

// Something on the board under the same point, for presses that get past the widgets.
struct BoardTile : Component {
  int downs = 0, clicks = 0;
  void OnPointerDown(const PointerEvent&) override { ++downs; }
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

TEST_F(ButtonTest, ThroughInputAWidgetTakesThePressBeforeTheBoard) {
  ui().ConnectInput();
  auto& cam = scene.CreateObject("Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.transform().SetPosition(Vec3(0.0f, 0.0f, -10.0f));
  auto& tile = scene.CreateObject("Tile");
  tile.AddComponent<BoxCollider>().size = Vec3(20.0f, 20.0f, 1.0f);
  auto& board = tile.AddComponent<BoardTile>();
  Input& input = scene.Service<Input>();
  // Press and release are fed in separate frames, so the scene handles each one in a step of its
  // own.
  auto tap = [&](const Vec2& p) {
    input.FeedPointerDown(0, p);
    scene.Step(1.0f / 60.0f);
    input.FeedPointerUp(0, p);
    scene.Step(1.0f / 60.0f);
  };

  tap(inside);
  EXPECT_EQ(clicks, 1);
  // The tile lies under this point as well, so a count of 0 shows that the widget kept the press
  // from it.
  EXPECT_EQ(board.downs, 0);

  tap(inside + Vec2(0.0f, 200.0f));  // beside the button: the board's
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(board.downs, 1);
  EXPECT_EQ(board.clicks, 1);

  image->gameObject().SetActive(false);  // a hidden button takes nothing
  tap(inside);
  EXPECT_EQ(clicks, 1);
  // The same point that clicked the button at first now reaches the tile, raising downs from 1 to
  // 2.
  EXPECT_EQ(board.downs, 2);
}

}  // namespace
