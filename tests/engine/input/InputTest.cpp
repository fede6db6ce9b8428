/*
 * Exercises how fed pointer, mouse, wheel and key input turns into state and into callbacks on
 * scene objects. Feed calls only queue; the next Step handles the queue in feed order, updates
 * what Input reports, offers a new press to the widget hook, and otherwise looks through the
 * camera for the object that takes it. That object then gets the release, plus a click if the
 * release is over it too. Recorders write what they hear to a shared list, which Take returns and
 * empties. One-frame states such as GetKeyDown must be read before the next Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace Eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes one entry per callback as object:what:pointerId. log has no null check, so it must be set
// before the first event arrives; Box does this.
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  PointerEvent lastDown;
  void Note(const char* what, const PointerEvent& e) {
    log->push_back(gameObject().name + ":" + what + ":" + std::to_string(e.pointerId));
  }
  void OnPointerDown(const PointerEvent& e) override {
    lastDown = e;
    Note("Down", e);
  }
  void OnPointerUp(const PointerEvent& e) override { Note("Up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("Click", e); }
};

// A camera straight above a small board: tiles of 1 x 0.2 x 1 at y = 0 along x, and
// whatever else a test puts there.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Log::SetQuiet(true);
    // The fixture's own Screen function does not get in the way: a name before :: is looked up
    // among types and namespaces only. The size is global state, so it is set again for each test.
    Screen::width = 1080;
    Screen::height = 1920;
    SceneObject& camObj = scene_.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition(Vec3(0, 10, 0));
    camObj.transform().SetEulerAngles(Vec3(90, 0, 0));
    cam_ = &camObj.AddComponent<Camera>();
    input_ = &scene_.Service<Input>();
  }
  void TearDown() override { Log::SetQuiet(false); }

  Recorder& Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1, 0.2f, 1)) {
    SceneObject& o = scene_.CreateObject(name);
    o.transform().SetPosition(pos);
    o.AddComponent<BoxCollider>().size = size;
    Recorder& r = o.AddComponent<Recorder>();
    r.log = &log_;
    return r;
  }
  // Gives the pixel that shows a world point, dropping the depth. Many tests aim at y = 0.1, the
  // top face of a tile at y = 0 with height 0.2, so that the ray meets the box at the very point
  // named.
  Vec2 Screen(const Vec3& world) const { return Vec2(cam_->WorldToScreenPoint(world)); }
  void Frame() { scene_.Step(kFrame); }
  // Returns the entries since the last call and leaves the list empty, so each check sees only its
  // own events.
  std::vector<std::string> Take() { return std::exchange(log_, {}); }

  Scene scene_;
  Camera* cam_ = nullptr;
  Input* input_ = nullptr;
  std::vector<std::string> log_;
};

using Log_ = std::vector<std::string>;

TEST_F(InputTest, PressAndReleaseReachTheObjectUnderThePressInOrder) {
  Box("TileA", Vec3(0, 0, 0));
  Box("TileB", Vec3(2, 0, 0));
  Frame();
  // Two taps fed between two frames: each press and release still lands, in feed order.
  input_->FeedPointerDown(0, Screen(Vec3(0, 0.1f, 0)));
  // The release is 0.2 off in x and z, still inside the tile's half width of 0.5, so it counts as
  // a click.
  input_->FeedPointerUp(0, Screen(Vec3(0.2f, 0.1f, 0.2f)));
  // false marks a touch; left out, the argument means the mouse, which later checks on
  // GetMouseButton rely on.
  input_->FeedPointerDown(3, Screen(Vec3(2, 0.1f, 0)), false);
  input_->FeedPointerUp(3, Screen(Vec3(2, 0.1f, 0)));
  EXPECT_TRUE(Take().empty()) << "nothing happens before the next frame";
  Frame();
  EXPECT_EQ(Take(), (Log_{"TileA:Down:0", "TileA:Up:0", "TileA:Click:0", "TileB:Down:3", "TileB:Up:3",
                          "TileB:Click:3"}));
}

TEST_F(InputTest, PressAndReleaseOverFramesWithTheWorldPointOfThePress) {
  Recorder& tile = Box("Tile", Vec3(1, 0, 1));
  Frame();
  input_->FeedPointerDown(1, Screen(Vec3(1.25f, 0.1f, 0.75f)), false);
  Frame();
  EXPECT_EQ(Take(), (Log_{"Tile:Down:1"}));
  EXPECT_NEAR(tile.lastDown.worldPoint.x, 1.25f, 1e-3f);
  EXPECT_NEAR(tile.lastDown.worldPoint.y, 0.1f, 1e-3f);
  EXPECT_NEAR(tile.lastDown.worldPoint.z, 0.75f, 1e-3f);
  Frame();
  Frame();
  input_->FeedPointerUp(1, Screen(Vec3(1, 0.1f, 1)));
  Frame();
  EXPECT_EQ(Take(), (Log_{"Tile:Up:1", "Tile:Click:1"}));
}

TEST_F(InputTest, ReleaseElsewhereGivesUpButNoClick) {
  struct Case {
    const char* name;
    Vec3 releaseAt;
  };
  // The first release is on TileB, which must hear nothing; the second is on empty space. TileA
  // gets its Up in both.
  const Case cases[] = {{"over another object", Vec3(2, 0.1f, 0)}, {"over nothing", Vec3(-3, 0, 3)}};
  Box("TileA", Vec3(0, 0, 0));
  Box("TileB", Vec3(2, 0, 0));
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_->FeedPointerDown(0, Screen(Vec3(0, 0.1f, 0)));
    input_->FeedPointerMove(0, Screen(Vec3(1, 0.1f, 0)));
    input_->FeedPointerUp(0, Screen(c.releaseAt));
    Frame();
    EXPECT_EQ(Take(), (Log_{"TileA:Down:0", "TileA:Up:0"}));
  }
  // A drag that leaves and comes back is still a click.
  input_->FeedPointerDown(0, Screen(Vec3(0, 0.1f, 0)));
  input_->FeedPointerMove(0, Screen(Vec3(2, 0.1f, 0)));
  input_->FeedPointerUp(0, Screen(Vec3(0.3f, 0.1f, 0)));
  Frame();
  EXPECT_EQ(Take(), (Log_{"TileA:Down:0", "TileA:Up:0", "TileA:Click:0"}));
}

TEST_F(InputTest, PressOnNothingAndReleaseOnAnObjectReachesNoOne) {
  Box("Tile", Vec3(0, 0, 0));
  Frame();
  // No tile is at (4, 4), so the press has no target, and the release over Tile finds no one to
  // tell.
  input_->FeedPointerDown(0, Screen(Vec3(4, 0, 4)));
  input_->FeedPointerUp(0, Screen(Vec3(0, 0.1f, 0)));
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, NearestColliderOnTheEventLayersTakesThePress) {
  struct Case {
    const char* name;
    int blockLayer;
    bool blockIsTrigger;
    uint32_t eventMask;
    const char* expected;
  };
  const uint32_t everyButIgnore = ~(1u << 2);
  // The block is nearer the camera than the tile, so it takes the press whenever its layer bit is
  // in the mask. Layer 6 passes; layer 2 is masked in each row; layer 8 is masked only by the last
  // row, which also clears bit 8.
  const Case cases[] = {
      {"block above the tile is nearer", 6, false, everyButIgnore, "Block:Down:0"},
      {"triggers are hit", 6, true, everyButIgnore, "Block:Down:0"},
      {"ignore-raycast layer is passed through", 2, false, everyButIgnore, "Tile:Down:0"},
      {"layers left out of the mask are passed through", 8, false, everyButIgnore & ~(1u << 8), "Tile:Down:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;  // a fresh board for each case
    SceneObject& camObj = scene.CreateObject("Cam");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition(Vec3(0, 10, 0));
    camObj.transform().SetEulerAngles(Vec3(90, 0, 0));
    Camera& cam = camObj.AddComponent<Camera>();
    std::vector<std::string> log;
    for (auto [name, y, layer] : {std::tuple{"Tile", 0.0f, 0}, std::tuple{"Block", 0.6f, c.blockLayer}}) {
      SceneObject& o = scene.CreateObject(name);
      o.transform().SetPosition(Vec3(0, y, 0));
      o.SetLayer(layer);
      BoxCollider& box = o.AddComponent<BoxCollider>();
      // name is a const char*, so it is wrapped in a string to compare text, not addresses.
      box.isTrigger = std::string(name) == "Block" && c.blockIsTrigger;
      o.AddComponent<Recorder>().log = &log;
    }
    Input& input = scene.Service<Input>();
    input.eventMask = c.eventMask;
    scene.Step(kFrame);
    input.FeedPointerDown(0, Vec2(cam.WorldToScreenPoint(Vec3(0.1f, 2, 0.1f))));
    scene.Step(kFrame);
    EXPECT_EQ(log, (Log_{c.expected}));
  }
}

TEST_F(InputTest, WidgetHookThatTakesThePressKeepsItFromTheBoard) {
  Box("Tile", Vec3(0, 0, 0));
  std::vector<std::string> widget;
  bool take = true;
  // take is captured by reference, so the test can change the hook's answer below without setting
  // it again. The answer to Began settles who owns the pointer: a taken one sends its later phases
  // here and none to the board.
  input_->SetWidgetHook([&](const Pointer& p, PointerPhase phase) {
    widget.push_back(std::to_string(p.id) + ":" + std::to_string(static_cast<int>(phase)));
    return take;
  });
  Frame();
  const Vec2 over = Screen(Vec3(0, 0.1f, 0));
  input_->FeedPointerDown(2, over, false);
  input_->FeedPointerMove(2, over + Vec2(5, 0));
  input_->FeedPointerUp(2, over);
  Frame();
  EXPECT_TRUE(Take().empty()) << "the board heard a press the widgets took";
  EXPECT_EQ(widget, (Log_{"2:0", "2:1", "2:3"}));  // Began, Moved, Ended

  // A hook that declines sees the press only; the board gets the rest.
  widget.clear();
  take = false;
  input_->FeedPointerDown(2, over, false);
  input_->FeedPointerUp(2, over);
  Frame();
  EXPECT_EQ(widget, (Log_{"2:0"}));
  EXPECT_EQ(Take(), (Log_{"Tile:Down:2", "Tile:Up:2", "Tile:Click:2"}));
}

TEST_F(InputTest, CancelledTouchIsNoReleaseForTheBoard) {
  Box("Tile", Vec3(0, 0, 0));
  std::vector<PointerPhase> widget;
  input_->SetWidgetHook([&](const Pointer& p, PointerPhase phase) {
    widget.push_back(phase);
    // Pointer 5 is taken by the widgets and pointer 4 goes to the board, so one frame shows a
    // cancel on both sides.
    return p.id == 5;
  });
  Frame();
  const Vec2 over = Screen(Vec3(0, 0.1f, 0));
  input_->FeedPointerDown(4, over, false);
  input_->FeedPointerDown(5, over, false);
  input_->FeedPointerCancel(4);
  input_->FeedPointerCancel(5);
  Frame();
  EXPECT_EQ(Take(), (Log_{"Tile:Down:4"}));
  EXPECT_EQ(widget, (std::vector<PointerPhase>{PointerPhase::Began, PointerPhase::Began, PointerPhase::Cancelled}));
  // The cancelled pointer is gone: a late release of it does nothing.
  input_->FeedPointerUp(4, over);
  Frame();
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(input_->touchCount(), 0);
}

TEST_F(InputTest, OneTouchReportedAsBothFingerAndMouseFiresOnce) {
  Box("Tile", Vec3(0, 0, 0));
  Frame();
  const Vec2 over = Screen(Vec3(0, 0.1f, 0));
  // The system's touch-to-mouse emulation: the finger, then a mouse press at the same spot.
  input_->FeedPointerDown(1, over, false);
  // Same spot and a finger already down, so this press counts as an echo: it adds no pointer and
  // does not hold the mouse button. Its release below is swallowed as well.
  input_->FeedPointerDown(0, over, true);
  Frame();
  EXPECT_EQ(input_->touchCount(), 1);
  EXPECT_FALSE(input_->GetMouseButton(0));
  input_->FeedPointerUp(1, over);
  input_->FeedPointerUp(0, over);
  Frame();
  EXPECT_EQ(Take(), (Log_{"Tile:Down:1", "Tile:Up:1", "Tile:Click:1"}));

  // The other way round (mouse emulating touches), then each alone still works.
  input_->FeedPointerDown(0, over, true);
  input_->FeedPointerDown(1, over, false);
  input_->FeedPointerUp(0, over);
  input_->FeedPointerUp(1, over);
  // The ignored finger was released above, so this new press with the same id must count.
  input_->FeedPointerDown(1, over, false);
  input_->FeedPointerUp(1, over);
  Frame();
  EXPECT_EQ(Take(), (Log_{"Tile:Down:0", "Tile:Up:0", "Tile:Click:0", "Tile:Down:1", "Tile:Up:1", "Tile:Click:1"}));
}

TEST_F(InputTest, TargetDestroyedBetweenPressAndReleaseGetsNothing) {
  Recorder& tile = Box("Tile", Vec3(0, 0, 0));
  Frame();
  const Vec2 over = Screen(Vec3(0, 0.1f, 0));
  input_->FeedPointerDown(0, over);
  Frame();
  scene_.Destroy(tile.gameObject());
  Frame();
  // A new tile in the same place must not inherit the press: the release belongs to the object
  // that was pressed, and that one is gone.
  Box("NewTile", Vec3(0, 0, 0));
  input_->FeedPointerUp(0, over);
  Frame();
  EXPECT_EQ(Take(), (Log_{"Tile:Down:0"}));
}

TEST_F(InputTest, InactiveComponentsAndMissingCameraReceiveNothing) {
  Recorder& tile = Box("Tile", Vec3(0, 0, 0));
  // Only the Recorder is disabled; the collider stays, so the press can still hit the tile but has
  // no active component to tell.
  tile.SetEnabled(false);
  Frame();
  const Vec2 over = Screen(Vec3(0, 0.1f, 0));
  input_->FeedPointerDown(0, over);
  input_->FeedPointerUp(0, over);
  Frame();
  EXPECT_TRUE(Take().empty());

  tile.SetEnabled(true);
  cam_->gameObject().SetActive(false);
  input_->FeedPointerDown(0, over);
  input_->FeedPointerUp(0, over);
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(input_->GetMouseButtonUp(0)) << "state still follows the mouse without a camera";
}

TEST_F(InputTest, PointerPhasesAndDeltasFollowTheFeed) {
  Frame();
  input_->FeedPointerDown(1, Vec2(100, 200), false);
  input_->FeedPointerDown(2, Vec2(300, 400), false);
  Frame();
  ASSERT_EQ(input_->pointers().size(), 2u);
  EXPECT_EQ(input_->pointers()[0].phase, PointerPhase::Began);
  EXPECT_EQ(input_->touchCount(), 2);

  Frame();
  EXPECT_EQ(input_->pointers()[0].phase, PointerPhase::Stationary);

  input_->FeedPointerMove(1, Vec2(110, 200));
  // Moves within one frame merge: from (100, 200) to (130, 190) gives a delta of (30, -10),
  // measured from the last frame and not from (110, 200).
  input_->FeedPointerMove(1, Vec2(130, 190));
  input_->FeedPointerUp(2, Vec2(300, 400));
  Frame();
  ASSERT_EQ(input_->pointers().size(), 2u);
  EXPECT_EQ(input_->pointers()[0].phase, PointerPhase::Moved);
  EXPECT_EQ(input_->pointers()[0].position, Vec2(130, 190));
  EXPECT_EQ(input_->pointers()[0].deltaPosition, Vec2(30, -10));
  EXPECT_EQ(input_->pointers()[1].phase, PointerPhase::Ended) << "an ended touch is seen for one frame";

  // Pointer 2 is dropped here after its one Ended frame, and the delta of pointer 1 falls back to
  // zero without a new move.
  Frame();
  ASSERT_EQ(input_->pointers().size(), 1u);
  EXPECT_EQ(input_->pointers()[0].id, 1);
  EXPECT_EQ(input_->pointers()[0].deltaPosition, Vec2(0, 0));
  EXPECT_EQ(input_->touchCount(), 1);
  EXPECT_FALSE(input_->pointers()[0].isMouse);
}

TEST_F(InputTest, MouseStateHoverAndOtherButtons) {
  input_->FeedPointerMove(0, Vec2(50, 60));  // hovering: no press
  // Button 1 changes button state only and makes no pointer. Button 0 does make one below, but as
  // the mouse, so touchCount stays 0.
  input_->FeedMouseButton(1, true);
  Frame();
  EXPECT_EQ(input_->mousePosition(), Vec2(50, 60));
  EXPECT_TRUE(input_->pointers().empty());
  EXPECT_TRUE(input_->GetMouseButtonDown(1));
  EXPECT_FALSE(input_->GetMouseButton(0));

  input_->FeedMouseButton(0, true);  // the left button presses where the mouse is
  Frame();
  ASSERT_EQ(input_->pointers().size(), 1u);
  EXPECT_TRUE(input_->pointers()[0].isMouse);
  EXPECT_EQ(input_->pointers()[0].position, Vec2(50, 60));
  EXPECT_TRUE(input_->GetMouseButtonDown(0));
  EXPECT_FALSE(input_->GetMouseButtonDown(1));
  EXPECT_TRUE(input_->GetMouseButton(1));
  EXPECT_EQ(input_->touchCount(), 0);
  EXPECT_FALSE(input_->GetMouseButton(7));
}

TEST_F(InputTest, KeyMouseAndWheelEdgesLastOneFrame) {
  // One frame per row: the events fed before it, then what GetKey, GetKeyDown and GetKeyUp must
  // report after it.
  struct Step {
    std::vector<std::pair<const char*, bool>> feed;
    bool held, down, up;
  };
  const Step steps[] = {
      {{{"space", true}}, true, true, false},
      {{}, true, false, false},
      {{{"space", true}}, true, false, false},  // key repeat is no new press
      {{{"space", false}}, false, false, true},
      {{}, false, false, false},
      {{{"space", true}, {"space", false}}, false, true, true},  // a press shorter than a frame
      {{}, false, false, false},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    for (auto [k, d] : steps[i].feed) input_->FeedKey(k, d);
    Frame();
    EXPECT_EQ(input_->GetKey("space"), steps[i].held);
    EXPECT_EQ(input_->GetKeyDown("space"), steps[i].down);
    EXPECT_EQ(input_->GetKeyUp("space"), steps[i].up);
  }
  input_->FeedKey("A", true);
  Frame();
  EXPECT_TRUE(input_->GetKeyDown("a")) << "key names are case-blind";

  input_->FeedPointerDown(0, Vec2(10, 10));
  input_->FeedWheel(1.0f);
  // Wheel input adds up within a frame, 1.0 + 0.5 = 1.5, and reads zero after the next one.
  input_->FeedWheel(0.5f);
  Frame();
  EXPECT_TRUE(input_->GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(input_->mouseScrollDelta(), 1.5f);
  Frame();
  EXPECT_FALSE(input_->GetMouseButtonDown(0));
  EXPECT_TRUE(input_->GetMouseButton(0));
  EXPECT_FLOAT_EQ(input_->mouseScrollDelta(), 0.0f);
  input_->FeedPointerUp(0, Vec2(10, 10));
  Frame();
  EXPECT_TRUE(input_->GetMouseButtonUp(0));
  EXPECT_FALSE(input_->GetMouseButton(0));
  Frame();
  EXPECT_FALSE(input_->GetMouseButtonUp(0));
}

TEST_F(InputTest, HandlerFeedingInputWaitsForTheNextFrame) {
  struct Feeder : Component {
    Input* input = nullptr;
    int downs = 0;
    void OnPointerDown(const PointerEvent& e) override {
      ++downs;
      // The guard ends the chain: the second press feeds nothing, or each frame would bring
      // another one.
      if (downs == 1) {
        input->FeedPointerUp(e.pointerId, e.position);
        input->FeedPointerDown(e.pointerId, e.position);
      }
    }
  };
  SceneObject& o = scene_.CreateObject("Feeder");
  o.AddComponent<BoxCollider>();
  Feeder& f = o.AddComponent<Feeder>();
  f.input = input_;
  Frame();
  input_->FeedPointerDown(0, Screen(Vec3(0, 0.5f, 0)));
  Frame();
  // Were the events fed by the handler taken in the same frame, this would already be 2.
  EXPECT_EQ(f.downs, 1);
  Frame();
  EXPECT_EQ(f.downs, 2);
}

}  // namespace
