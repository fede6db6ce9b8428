/*
 * Checks what the physics world answers to ray and overlap queries against boxes, spheres and
 * capsules. Tests place colliders through the fixture, ask world() and compare distances, points,
 * normals, names and order with values worked out by hand. Plain shape geometry is driven by a
 * table of ray cases that share one parameterised body. The remaining tests cover the rules around
 * the shapes: layers, triggers, result order, rotation, enabling and destroying, movement and
 * degenerate input. Within a test the steps build on each other, since later queries see the scene
 * as earlier lines left it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

// Keeps the order of the input, so comparing its result also checks the order of a query's answer.
// It dereferences each pointer, so the list must hold no null.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->name());
  return out;
}

// One row of the ray table. The distance and normal are compared only when hits is true, so rows
// that miss leave them at zero. The distance is in world units along the normalised direction,
// whatever length the direction has.
struct RayCase {
  const char* what;
  enum Shape { Box, Sphere, Capsule } shape;
  Vec3 position, euler, scale;
  Vec3 origin, direction;
  float maxDistance;
  bool hits;
  float distance;
  Vec3 normal;
};

// Joins the scene fixture with the row type, so each row runs on its own fresh fixture and
// colliders cannot leak from one case to the next.
class PhysicsRays : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRays, HitsTheVolumeWhereItShould) {
  const RayCase& k = GetParam();
  SceneObject& o = Object("target", k.position, k.euler, k.scale);
  switch (k.shape) {
    // The size is set in local space. The object's scale multiplies it: scale 3 on x turns the 2
    // wide box into 6, so a ray from x = -10 hits at -3 after 7 units.
    case RayCase::Box: o.AddComponent<BoxCollider>().size = Vec3(2.0f, 1.0f, 1.0f); break;
    case RayCase::Sphere: o.AddComponent<SphereCollider>().radius = 0.5f; break;
    case RayCase::Capsule: {
      auto& c = o.AddComponent<CapsuleCollider>();
      c.radius = 0.5f;
      // The height counts the end caps. With radius 0.5, a height of 2 leaves a straight segment
      // from -0.5 to 0.5 and tips at 1.0, which is why a ray from y = 5 down the axis travels 4.
      c.height = 2.0f;
      break;
    }
  }
  RaycastHit hit;
  const bool got = world().Raycast(k.origin, k.direction, hit, k.maxDistance);
  // Stops the case on a mismatch, because the fields of the hit mean nothing to compare when the
  // two sides disagree about hitting.
  ASSERT_EQ(got, k.hits) << k.what;
  if (!got) return;
  EXPECT_NEAR(hit.distance, k.distance, 1e-4f) << k.what;
  // The expected point needs a unit direction. For direction (3, 0, 0) from x = -5 and distance 4
  // it lands on the face at x = -1; the raw vector would put it at x = 7.
  const Vec3 dir = glm::normalize(k.direction);
  EXPECT_NEAR(glm::length(hit.point - (k.origin + dir * k.distance)), 0.0f, 1e-4f) << k.what;
  EXPECT_NEAR(glm::length(hit.normal - k.normal), 0.0f, 1e-3f) << k.what;
  EXPECT_EQ(hit.gameObject, &o);
  EXPECT_EQ(hit.transform, &o.transform());
}

const float kRoot2 = std::sqrt(2.0f);

// The box is 2 wide (x), 1 high, 1 deep before rotation and scale.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRays,
    ::testing::Values(
        RayCase{"box from above", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.9f, 5, 0}, {0, -1, 0}, kInfinity,
                true, 4.5f, {0, 1, 0}},
        RayCase{"box edge missed", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1.1f, 5, 0}, {0, -1, 0}, kInfinity,
                false, 0, {}},
        RayCase{"box beyond max distance", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 5, 0}, {0, -1, 0}, 4.4f,
                false, 0, {}},
        RayCase{"box direction not unit", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-5, 0, 0}, {3, 0, 0},
                kInfinity, true, 4.0f, {-1, 0, 0}},
        RayCase{"box turned a quarter: long side along z", RayCase::Box, {0, 0, 0}, {0, 90, 0}, {1, 1, 1},
                {0, 0, -5}, {0, 0, 1}, kInfinity, true, 4.0f, {0, 0, -1}},
        RayCase{"box turned a quarter: x side now narrow", RayCase::Box, {0, 0, 0}, {0, 90, 0}, {1, 1, 1},
                {0.7f, 5, 0}, {0, -1, 0}, kInfinity, false, 0, {}},
        RayCase{"box turned 45 degrees: corner first", RayCase::Box, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, -5},
                {0, 0, 1}, kInfinity, true, 5.0f - 0.5f * kRoot2, {-0.5f * kRoot2, 0, -0.5f * kRoot2}},
        RayCase{"box scaled up by its transform", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {3, 1, 1}, {-10, 0, 0},
                {1, 0, 0}, kInfinity, true, 7.0f, {-1, 0, 0}},
        RayCase{"box starting inside", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, -1, 0},
                kInfinity, false, 0, {}},
        RayCase{"box behind the origin", RayCase::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, -5, 0}, {0, -1, 0},
                kInfinity, false, 0, {}},
        RayCase{"sphere from the side", RayCase::Sphere, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 2, -2}, {0, 0, 1},
                kInfinity, true, 4.5f, {0, 0, -1}},
        RayCase{"sphere scaled by the largest axis", RayCase::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 4, 2}, {-5, 0, 0},
                {1, 0, 0}, kInfinity, true, 3.0f, {-1, 0, 0}},
        RayCase{"sphere grazed outside", RayCase::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.51f, 5, 0},
                {0, -1, 0}, kInfinity, false, 0, {}},
        RayCase{"sphere starting inside", RayCase::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.2f, 0, 0},
                {1, 0, 0}, kInfinity, false, 0, {}},
        RayCase{"capsule down its axis", RayCase::Capsule, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 5, 0}, {0, -1, 0},
                kInfinity, true, 4.0f, {0, 1, 0}},
        RayCase{"capsule side", RayCase::Capsule, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-5, 0.3f, 0}, {1, 0, 0},
                kInfinity, true, 4.5f, {-1, 0, 0}},
        RayCase{"capsule lying on its side", RayCase::Capsule, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0.3f, 5, 0},
                {0, -1, 0}, kInfinity, true, 4.5f, {0, 1, 0}},
        RayCase{"capsule end cap", RayCase::Capsule, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0.8f, 5, 0}, {0, -1, 0},
                kInfinity, true, 4.6f, {0.6f, 0.8f, 0}},
        RayCase{"capsule starting inside", RayCase::Capsule, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0.9f, 0},
                {0, -1, 0}, kInfinity, false, 0, {}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name and requires
      // the names to be unique, so two descriptions must not differ in punctuation alone.
      std::string s = info.param.what;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(PhysicsFixture, DownwardRayFromInsideTheCharacterFindsTheTileBelow) {
  auto& character = Object("character", {0, 0.5f, 0}).AddComponent<CapsuleCollider>();
  character.radius = 0.3f;
  character.height = 1.0f;
  character.center = Vec3(0, 0.5f, 0);
  Box("tile", {0, -0.25f, 0}, {1, 0.5f, 1});
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 1.0f, 0}, {0, -1, 0}, hit, 2.0f));
  EXPECT_EQ(hit.collider->name(), "tile");
  EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
}

// The colliders are created far, near, middle, so neither creation order nor its reverse gives the
// expected sequence by luck.
TEST_F(PhysicsFixture, NearestOfSeveralWinsWhateverTheRegistrationOrder) {
  Box("far", {0, 0, 10});
  Box("near", {0, 0, 4});
  Sphere("middle", {0, 0, 7}, 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider->name(), "near");
  const auto all = world().RaycastAll({0, 0, 0}, {0, 0, 1});
  // Must be an assertion that stops the test, since the lines after it index three entries.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->name(), "near");
  EXPECT_EQ(all[1].collider->name(), "middle");
  EXPECT_EQ(all[2].collider->name(), "far");
  EXPECT_LT(all[0].distance, all[1].distance);
}

// The three boxes stand in line along z, so the mask alone decides which one the ray meets first.
// Mask(0) selects layer 0, where none of them is, and an empty mask selects nothing at all.
TEST_F(PhysicsFixture, MasksAndTheIgnoreRaycastLayer) {
  Box("ignored", {0, 0, 2}, Vec3(1.0f), Vec3(0.0f), Layers::IgnoreRaycast);
  Box("block", {0, 0, 4}, Vec3(1.0f), Vec3(0.0f), 6);
  Box("wall", {0, 0, 6}, Vec3(1.0f), Vec3(0.0f), 8);
  struct {
    LayerMask mask;
    const char* first;  // nullptr: no hit
  } cases[] = {
      {Layers::DefaultRaycast, "block"},
      {Layers::All, "ignored"},
      {Layers::Mask(8), "wall"},
      {Layers::Mask(6) | Layers::Mask(8), "block"},
      {Layers::Mask(0), nullptr},
      {0u, nullptr},
  };
  for (const auto& k : cases) {
    RaycastHit hit;
    const bool got = world().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, k.mask);
    // Comparing with nullptr turns the expected name into the expected result. A mismatch ends the
    // test before the name is used.
    ASSERT_EQ(got, k.first != nullptr) << std::hex << k.mask;
    if (got) {
      EXPECT_EQ(hit.collider->name(), k.first) << std::hex << k.mask;
    }
  }
  // A layer change counts from the next query on.
  scene->Find("block")->SetLayer(Layers::IgnoreRaycast);
  // No mask is passed below, so the default one applies. It now skips both the first box and the
  // relabelled block, leaving the wall.
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "wall");
}

TEST_F(PhysicsFixture, TriggersAreFoundUnlessTheQueryIgnoresThem) {
  Box("switch", {0, 0, 2}).isTrigger = true;
  Box("tile", {0, 0, 4});
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "switch");
  // The distance and mask are spelled out only because the trigger choice comes after them in the
  // parameter list.
  ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, Layers::DefaultRaycast, TriggerQuery::Ignore));
  EXPECT_EQ(hit.collider->name(), "tile");

  // The sphere spans z = 2 to 4 and so reaches the centres of both boxes. The switch comes first
  // because it was created first.
  EXPECT_EQ(Names(world().OverlapSphere({0, 0, 3}, 1.0f)), (std::vector<std::string>{"switch", "tile"}));
  EXPECT_EQ(Names(world().OverlapSphere({0, 0, 3}, 1.0f, Layers::All, TriggerQuery::Ignore)),
            (std::vector<std::string>{"tile"}));
  // A small sphere at the switch's centre touches nothing but the trigger, so ignoring triggers
  // has to turn the answer to false.
  EXPECT_FALSE(world().CheckSphere({0, 0, 2}, 0.1f, Layers::All, TriggerQuery::Ignore));
  EXPECT_TRUE(world().CheckSphere({0, 0, 2}, 0.1f));
}

// The sphere named a contains the query's centre, so sorting by distance would put it first. The
// expected list starts with c, the first one created.
TEST_F(PhysicsFixture, OverlapSphereListsInRegistrationOrderNotByDistance) {
  Box("c", {0.9f, 0, 0});
  Sphere("a", {0, 0, 0}, 0.5f);
  Box("b", {-0.8f, 0, 0});
  Box("outside", {3, 0, 0});
  const auto first = Names(world().OverlapSphere({0, 0, 0}, 0.5f));
  EXPECT_EQ(first, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(Names(world().OverlapSphere({0, 0, 0}, 0.5f)), first);
  // Same answer through the non-allocating form, which clears what the list held.
  std::vector<Collider*> out{nullptr, nullptr, nullptr, nullptr, nullptr};
  // The list starts with five nulls and has to shrink to the three found. A leftover null would be
  // dereferenced by Names on the next line.
  EXPECT_EQ(world().OverlapSphereNonAlloc({0, 0, 0}, 0.5f, out), 3);
  EXPECT_EQ(Names(out), first);
}

TEST_F(PhysicsFixture, SphereOverlapsAgainstEachShape) {
  // A capsule lying along x (segment -0.5..0.5, radius 0.5), a sphere of radius 1 scaled to 2,
  // and a box 2 x 1 x 1 standing on its end.
  auto& capsule = Object("capsule", {0, 0, 0}, {0, 0, 90}).AddComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 2.0f;
  Object("sphere", {10, 0, 0}, Vec3(0.0f), Vec3(2.0f)).AddComponent<SphereCollider>().radius = 1.0f;
  Box("box", {20, 0, 0}, {2, 1, 1}, {0, 0, 90});
  struct {
    Vec3 center;
    float radius;
    const char* found;  // nullptr: nothing
  } cases[] = {
      {{1.2f, 0, 0}, 0.25f, "capsule"},   // past the end cap's tip at 1.0, reaches back to 0.95
      {{1.3f, 0, 0}, 0.25f, nullptr},
      {{0.5f, 0.9f, 0}, 0.45f, "capsule"},  // above the segment's end: radius 0.5 + 0.45 > 0.9
      {{0, 1.1f, 0}, 0.5f, nullptr},  // side of the capsule, 0.1 clear
      {{0, 1.1f, 0}, 0.65f, "capsule"},
      {{10, 2.9f, 0}, 1.0f, "sphere"},
      {{10, 3.1f, 0}, 1.0f, nullptr},
      {{20, 1.2f, 0}, 0.25f, "box"},  // the box now reaches y = 1
      {{20.7f, 0, 0}, 0.1f, nullptr},  // and only x = 0.5
  };
  // The shapes stand 10 apart along x, far more than any radius used here, so a query can find one
  // of them at most and the expected size is 1 or 0.
  for (const auto& k : cases) {
    const auto found = world().OverlapSphere(k.center, k.radius);
    ASSERT_EQ(found.size(), k.found ? 1u : 0u) << k.center.x << "," << k.center.y << " r " << k.radius;
    if (k.found) {
      EXPECT_EQ(found[0]->name(), k.found);
    }
    // The yes or no form has to agree with the listing form for the same sphere, at the near
    // misses as well.
    EXPECT_EQ(world().CheckSphere(k.center, k.radius), k.found != nullptr);
  }
}

TEST_F(PhysicsFixture, OverlapsHonourTheBoxRotation) {
  // A unit box turned 45 degrees about y: its axis-aligned bounds reach the point (0.6, 0, 0.6)
  // region's corner, the box itself does not.
  Box("diamond", {0, 0, 0}, Vec3(1.0f), {0, 45, 0});
  // The point lies 0.849 from the centre straight out from a face that is 0.5 away, a gap of 0.349
  // for a radius of 0.1. The axis-aligned bounds reach 0.707 on both axes and would wrongly count
  // it.
  EXPECT_TRUE(world().OverlapSphere({0.6f, 0, 0.6f}, 0.1f).empty());
  EXPECT_EQ(world().OverlapSphere({0.65f, 0, 0}, 0.1f).size(), 1u);  // the corner reaches x = 0.707
  EXPECT_TRUE(world().OverlapBox({0.6f, 0, 0.6f}, Vec3(0.1f)).empty());
  EXPECT_EQ(world().OverlapBox({0.75f, 0, 0}, Vec3(0.1f)).size(), 1u);
  // Bounds are axis-aligned in world space, so they grow with the turn: half of the unit box's
  // diagonal is 0.707, not 0.5.
  const Bounds b = world().colliders()[0]->bounds();
  EXPECT_NEAR(b.max.x, 0.5f * kRoot2, 1e-5f);
  EXPECT_NEAR(b.min.z, -0.5f * kRoot2, 1e-5f);
  // In the box's own axes (0.65, 0, 0) is about 0.46 along each side, within 0.5. The next point
  // is nearer the centre, yet lies 0.636 along a single axis and so is outside.
  EXPECT_TRUE(world().colliders()[0]->ContainsPoint({0.65f, 0, 0}));
  EXPECT_FALSE(world().colliders()[0]->ContainsPoint({0.45f, 0, 0.45f}));
}

TEST_F(PhysicsFixture, DisabledDeactivatedAndDestroyedCollidersAreNotFound) {
  auto& tile = Box("tile", {0, 0, 0});
  RaycastHit hit;
  auto found = [&] { return world().Raycast({0, 5, 0}, {0, -1, 0}, hit) && !world().OverlapSphere({0, 0, 0}, 0.1f).empty(); };
  // This is not the negation of found: each lambda needs the ray and the overlap to agree, so if
  // only one of them sees the tile, both return false and the test fails.
  auto missed = [&] { return !world().Raycast({0, 5, 0}, {0, -1, 0}, hit) && world().OverlapSphere({0, 0, 0}, 0.1f).empty(); };
  ASSERT_TRUE(found());

  tile.SetEnabled(false);
  EXPECT_TRUE(missed()) << "disabled";
  tile.SetEnabled(true);
  EXPECT_TRUE(found()) << "enabled again";

  SceneObject& parent = scene->CreateObject("level");
  tile.transform().SetParent(&parent.transform());
  // The tile's own flags stay untouched here. It must vanish because an ancestor is inactive and
  // return when that ancestor does.
  parent.SetActive(false);
  EXPECT_TRUE(missed()) << "parent deactivated";
  parent.SetActive(true);
  EXPECT_TRUE(found()) << "parent active again";

  scene->Destroy(parent);
  // The checks wait for one step after Destroy, so they do not depend on the removal being
  // immediate.
  Steps(1);
  EXPECT_TRUE(missed()) << "destroyed with its parent";
  // The collider must have left the world's list, not merely be skipped by queries.
  EXPECT_TRUE(world().colliders().empty());
}

// No step runs between a change and the query after it, so queries have to pick up new transforms
// and sizes by themselves.
TEST_F(PhysicsFixture, MovingObjectsAreTrackedByEveryQuery) {
  SceneObject& board = scene->CreateObject("board");
  auto& tile = Box("tile", {0, 0, 0});
  tile.transform().SetParent(&board.transform());
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 5, 0}, {0, -1, 0}, hit));

  tile.transform().SetPosition({3, 0, 0});
  EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_TRUE(world().Raycast({3, 5, 0}, {0, -1, 0}, hit));

  // Turning the parent about the origin carries the tile to (0, 0, -3).
  board.transform().SetEulerAngles({0, 90, 0});
  EXPECT_FALSE(world().Raycast({3, 5, 0}, {0, -1, 0}, hit));
  ASSERT_TRUE(world().Raycast({0, 5, -3}, {0, -1, 0}, hit));
  // The tile's top is at y = 0.5, so the ray from 5 travels 4.5. Raising the height to 3 lifts the
  // top to 1.5 and shortens that to 3.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

  // Resizing the collider itself counts as well.
  tile.size = Vec3(1, 3, 1);
  ASSERT_TRUE(world().Raycast({0, 5, -3}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST_F(PhysicsFixture, DegenerateQueriesFindNothing) {
  Box("tile", {0, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, -1, 0}, hit, -1.0f));
  // Comparisons with NaN are false, so a test that only rejects distances greater than the limit
  // would let this hit through.
  EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, -1, 0}, hit, std::nanf("")));
  // Squaring the radius would lose its sign and find the tile, so a negative radius has to be
  // refused as such.
  EXPECT_TRUE(world().OverlapSphere({0, 0, 0}, -1.0f).empty());
  // None of the failed casts above may have written a collider into the hit.
  EXPECT_EQ(hit.collider, nullptr);
}

// The static forms must reach the very same world object as the fixture, which the address
// comparison proves, not just an equal one.
TEST_F(PhysicsFixture, ShortFormsUseTheCurrentScene) {
  Box("tile", {0, 0, 0});
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
  EXPECT_EQ(&Physics::World(), &world());
}

}  // namespace
}  // namespace PhysicsTesting
