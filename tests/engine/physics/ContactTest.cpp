/*
 * Steps small physics scenes and checks which contact hooks fire, how often, and where bodies come
 * to rest. ContactLog components turn each hook they receive into a string and append it through
 * g_events to the list of the running fixture. A test builds its objects with Tile, Block or Box,
 * advances time with Steps, and then compares the sorted list or counts single strings. The list
 * grows until a test clears it, so later counts include earlier events.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

// Components are created by the scene and know nothing of the fixture, so they reach its list
// through this pointer. It is null outside a test, and Note then writes nothing.
std::vector<std::string>* g_events = nullptr;

// Writes "<own object>:<event>:<other object>" for every contact hook it receives.
struct ContactLog : Component {
  // The second name is that of the other collider's object, not of its body: a character whose
  // collider sits on the child "model" is logged by the switch as "switch:trigger enter:model".
  void Note(const char* what, const Collider& other) {
    if (g_events) g_events->push_back(gameObject().name + ":" + what + ":" + other.name());
  }
  void OnCollisionEnter(const Collision& c) override { Note("collision enter", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Note("collision exit", *c.collider); }
  void OnTriggerEnter(Collider& other) override { Note("trigger enter", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger exit", other); }
};

class PhysicsContacts : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    g_events = &events;
  }
  void TearDown() override {
    // The scene goes first, while g_events still points at a live list, in case a hook is raised
    // during its destruction.
    PhysicsFixture::TearDown();
    g_events = nullptr;
  }
  // A tile whose top is at y = 0.
  BoxCollider& Tile(const std::string& name, const Vec3& cell, bool trigger = false) {
    // The centre lies half the height of 0.5 below the cell, so the top is at -0.25 + 0.25 = 0.
    auto& c = Box(name, cell + Vec3(0, -0.25f, 0), {1, 0.5f, 1});
    c.isTrigger = trigger;
    c.gameObject().AddComponent<ContactLog>();
    return c;
  }
  // A unit cube placed by its centre, so one resting on a tile at cell height 0 reads y = 0.5.
  Rigidbody& Block(const std::string& name, const Vec3& position, bool kinematic = false) {
    auto& c = Box(name, position);
    c.gameObject().AddComponent<ContactLog>();
    auto& b = c.gameObject().AddComponent<Rigidbody>();
    b.isKinematic = kinematic;
    return b;
  }
  // Which side of a pair hears first is not part of the contract.
  std::vector<std::string> Sorted() const {
    auto out = events;
    std::sort(out.begin(), out.end());
    return out;
  }
  // Matches the whole string. A misspelt name also counts 0, so a check for zero means something
  // only if the names are exactly those given to the objects.
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

  std::vector<std::string> events;
};

TEST_F(PhysicsContacts, FallingBlockLandsOnceAndRestsOnTheTile) {
  Tile("tile", {0, 0, 0});
  Rigidbody& block = Block("block", {0, 3, 0});
  Steps(150);  // three seconds
  EXPECT_NEAR(block.transform().position().y, 0.5f, 1e-3f);
  EXPECT_NEAR(block.velocity.y, 0.0f, 1e-6f);
  // Exactly one enter per side: a contact that flickered while the block rests would add exits and
  // further enters.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"block:collision enter:tile", "tile:collision enter:block"}));
}

TEST_F(PhysicsContacts, FastBlockDoesNotTunnelThroughAThinTile) {
  Tile("tile", {0, 0, 0});
  Rigidbody& block = Block("block", {0, 3, 0});
  // The first step would carry the block from y = 3 to about -5, while the tile spans only -0.5 to
  // 0. Testing for overlap at the end of the step alone would miss it.
  block.velocity = Vec3(0, -400, 0);  // eight units per step, far more than block and tile together
  Steps(5);
  EXPECT_NEAR(block.transform().position().y, 0.5f, 1e-3f);
  EXPECT_EQ(Count("tile:collision enter:block"), 1);
}

TEST_F(PhysicsContacts, BlockDropsIntoAGapOfItsOwnWidthAndTouchesTheMarkerOnce) {
  // Two tiles either side of a one-unit gap; the gap's marker lies below the board surface.
  Tile("left", {-1, 0, 0});
  Tile("right", {1, 0, 0});
  auto& marker = Box("marker", {0, -1.25f, 0}, {1, 0.5f, 1});
  marker.gameObject().AddComponent<ContactLog>();
  Rigidbody& block = Block("block", {0, 0.5f, 0}, true);
  Steps(10);
  EXPECT_TRUE(events.empty()) << "a kinematic block reports no contacts";

  block.isKinematic = false;
  Steps(100);
  // The marker's top is at -1.25 + 0.25 = -1, and the block's centre rests half a unit above it.
  EXPECT_NEAR(block.transform().position().y, -0.5f, 1e-3f);
  EXPECT_NEAR(block.transform().position().x, 0.0f, 1e-6f);
  EXPECT_EQ(Count("marker:collision enter:block"), 1);
  EXPECT_EQ(Count("block:collision enter:marker"), 1);
  EXPECT_EQ(Count("marker:collision exit:block"), 0);
}

TEST_F(PhysicsContacts, TriggerBodyFallsThroughEverything) {
  Tile("tile", {0, 0, 0});
  Rigidbody& block = Block("block", {0, 2, 0});
  block.gameObject().GetComponent<BoxCollider>()->isTrigger = true;
  Steps(100);
  EXPECT_LT(block.transform().position().y, -5.0f);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"block:trigger enter:tile", "block:trigger exit:tile",
                                                "tile:trigger enter:block", "tile:trigger exit:block"}));
  // Sorted() loses the order of delivery, so the raw list is checked as well: an enter has to come
  // first and an exit last. The assertion on the size guards the indexing.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_NE(events[0].find("enter"), std::string::npos);
  EXPECT_NE(events[3].find("exit"), std::string::npos);
}

TEST_F(PhysicsContacts, KinematicMoverEntersATriggerOncePerVisit) {
  Tile("floor", {0, 0, 0});
  auto& sw = Box("switch", {2, 0.1f, 0}, {0.8f, 0.2f, 0.8f});
  sw.isTrigger = true;
  sw.gameObject().AddComponent<ContactLog>();
  // The character: body on the root, collider on a child, moved by its transform.
  SceneObject& character = Object("character", {0, 0, 0});
  character.AddComponent<Rigidbody>().isKinematic = true;
  character.AddComponent<ContactLog>();
  SceneObject& model = scene->CreateObject("model", &character.transform());
  auto& capsule = model.AddComponent<CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.0f;
  capsule.center = Vec3(0, 0.5f, 0);
  model.AddComponent<ContactLog>();

  // Sixty steps of 0.05 cover up to 3 units. The 2 units used here take 40, and the other 20 are
  // spent standing still, which would expose repeated enters. The switch starts at x = 1.6 and the
  // capsule's radius is 0.3, so contact begins near x = 1.3.
  auto walkTo = [&](float x) {
    for (int i = 0; i < 60; ++i) {
      Vec3 p = character.transform().position();
      p.x = Math::MoveTowards(p.x, x, 0.05f);
      character.transform().SetPosition(p);
      scene->Step(Time::fixedDeltaTime);
    }
  };
  walkTo(2.0f);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"character:trigger enter:switch", "model:trigger enter:switch",
                                                "switch:trigger enter:model"}))
      << "once on arrival, to the switch, the collider's object and the body's object; no collision "
         "with the floor for a kinematic body";
  events.clear();
  walkTo(2.0f);  // standing still on it
  EXPECT_TRUE(events.empty());

  walkTo(0.0f);
  EXPECT_EQ(Count("switch:trigger exit:model"), 1);
  EXPECT_EQ(Count("character:trigger exit:switch"), 1);
  EXPECT_EQ(Count("switch:trigger enter:model"), 0);
  walkTo(2.0f);
  EXPECT_EQ(Count("switch:trigger enter:model"), 1);
  // Nothing was cleared since the walk away, so this is still the exit from that walk: coming back
  // must not add one.
  EXPECT_EQ(Count("switch:trigger exit:model"), 1);
}

TEST_F(PhysicsContacts, ColliderWithoutABodyRaisesNoEvents) {
  auto& sw = Tile("switch", {0, 0, 0}, true);
  // The box overlaps the trigger fully, so the missing Rigidbody is the only reason for silence.
  Box("bystander", {0, 0, 0}).gameObject().AddComponent<ContactLog>();
  Steps(5);
  EXPECT_TRUE(events.empty());
  (void)sw;
}

TEST_F(PhysicsContacts, DisablingAColliderEndsItsContactsOnceAndDestroyingDropsThem) {
  auto& sw = Tile("switch", {0, 0, 0}, true);
  Rigidbody& mover = Block("mover", {0, 0, 0}, true);
  Steps(1);
  // An assertion that ends the test, because the exits below need a contact that has begun.
  ASSERT_EQ(Count("switch:trigger enter:mover"), 1);

  sw.SetEnabled(false);
  Steps(3);
  EXPECT_EQ(Count("switch:trigger exit:mover"), 1);
  EXPECT_EQ(Count("mover:trigger exit:switch"), 1);
  sw.SetEnabled(true);
  Steps(1);
  // The count includes the first enter, so 2 means one new enter after enabling.
  EXPECT_EQ(Count("switch:trigger enter:mover"), 2);

  // A destroyed collider cannot hear of its exit, and the survivor is not told of a dead one.
  events.clear();
  scene->DestroyImmediate(sw.gameObject());
  Steps(3);
  EXPECT_TRUE(events.empty());
  // A new trigger in the same place is a new entry.
  Tile("switch2", {0, 0, 0}, true);
  Steps(1);
  EXPECT_EQ(Count("mover:trigger enter:switch2"), 1);
  (void)mover;
}

// A handler that tears things down in the middle of the event delivery.
struct DestroyOnEnter : Component {
  SceneObject* victim = nullptr;
  void OnTriggerEnter(Collider&) override {
    if (victim) scene().DestroyImmediate(*victim);
    // Cleared after the first use, because a later enter would otherwise destroy an object that is
    // already gone.
    victim = nullptr;
  }
};

TEST_F(PhysicsContacts, HandlersMayDestroyTheOtherSideDuringDelivery) {
  auto& sw = Tile("switch", {0, 0, 0}, true);
  Rigidbody& a = Block("a", {0, 0, 0}, true);
  Rigidbody& b = Block("b", {0.2f, 0, 0}, true);
  // The tile carries a ContactLog from Tile() as well, so a late event about b would appear in the
  // list. The second step gives such an event time to arrive.
  auto& killer = sw.gameObject().AddComponent<DestroyOnEnter>();
  // a's entry comes first (earlier registration); the switch's handler then removes b, whose
  // entry must not be delivered.
  killer.victim = &b.gameObject();
  Steps(2);
  EXPECT_EQ(Count("a:trigger enter:switch"), 1);
  EXPECT_EQ(Count("b:trigger enter:switch"), 0);
  EXPECT_EQ(Count("switch:trigger enter:b"), 0);
  (void)a;
}

TEST_F(PhysicsContacts, DynamicBodyStopsAgainstAWallAndOnAnotherBody) {
  Tile("floor", {0, 0, 0});
  Tile("floor2", {1, 0, 0});
  Tile("floor3", {2, 0, 0});
  auto& wall = Box("wall", {2, 1, 0}, {1, 2, 1});
  wall.gameObject().AddComponent<ContactLog>();
  Rigidbody& block = Block("block", {0, 0.5f, 0});
  block.velocity = Vec3(5, 0, 0);
  Steps(50);
  // The wall's near face is at 2 - 0.5 = 1.5, and half the block's width keeps its centre at 1.0.
  // On the way it crosses the seam between two floor tiles at x = 0.5 and must not catch on it.
  EXPECT_NEAR(block.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(block.transform().position().y, 0.5f, 1e-3f);
  EXPECT_EQ(block.velocity.x, 0.0f);
  EXPECT_EQ(Count("wall:collision enter:block"), 1);

  // Dropped over the place where the first block has stopped, so it rests one block height above
  // it, at 0.5 + 1 = 1.5.
  Rigidbody& top = Block("top", {1, 3, 0});
  Steps(100);
  EXPECT_NEAR(top.transform().position().y, 1.5f, 1e-3f);
  EXPECT_EQ(Count("block:collision enter:top"), 1);
  EXPECT_EQ(Count("top:collision enter:block"), 1);
}

TEST_F(PhysicsContacts, ForcesGravityAndMovePosition) {
  Rigidbody& floating = Block("floating", {0, 5, 0});
  floating.useGravity = false;
  Rigidbody& pushed = Block("pushed", {10, 5, 0});
  pushed.useGravity = false;
  pushed.mass = 2.0f;
  pushed.AddForce({100, 0, 0});  // 100 / 2 * 0.02 = 1 unit per second, once
  Rigidbody& teleported = Block("teleported", {20, 5, 0}, true);
  teleported.MovePosition({20, 7, 0});
  Steps(50);  // one second
  EXPECT_EQ(floating.transform().position(), Vec3(0, 5, 0));
  // A force that stayed on after its first step would add 1 with each of the 50 steps and give 50
  // here.
  EXPECT_NEAR(pushed.velocity.x, 1.0f, 1e-5f);
  EXPECT_NEAR(pushed.transform().position().x, 11.0f, 1e-3f);
  // The body is kinematic, so after the move it has to stay at exactly y = 7 for the full second,
  // without gravity pulling on it.
  EXPECT_EQ(teleported.transform().position(), Vec3(20, 7, 0));
}

}  // namespace
}  // namespace PhysicsTesting
