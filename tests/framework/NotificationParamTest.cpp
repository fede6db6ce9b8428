/*
 * Checks the notification payload and the names that go with it. A mode given to the constructor
 * decides which optional lists exist, and code must test a list before using it. Object references
 * put in such a list give back a pointer only for a matching type, and null once their target has
 * gone. Notification names are checked both as round trips and against pinned numbers.
 */
#include <gmock/gmock.h>

#include "tests/framework/FrameworkFixture.h"

namespace fwtest {
namespace {

// Which of the twelve lists exist, in field order.
std::vector<bool> Present(const NotificationParam& p) {
  // The order here must match the columns of the expected rows in the mode test.
  return {p.intData.has_value(),         p.floatData.has_value(),      p.doubleData.has_value(),
          p.stringData.has_value(),      p.gameObjectData.has_value(), p.boolData.has_value(),
          p.engineObjectData.has_value(), p.objectData.has_value(),    p.vector2IntData.has_value(),
          p.vector2Data.has_value(),     p.vector3Data.has_value(),    p.vector3IntData.has_value()};
}

TEST(NotificationParamTest, ModeDecidesWhichListsExist) {
  struct Case {
    Mode mode;
    std::vector<bool> lists;
  };
  const bool T = true, F = false;
  // The integer list is expected in every row, even where the mode names only others: floatData
  // alone gives T, T, then F.
  const std::vector<Case> cases = {
      {Mode::intData, {T, F, F, F, F, F, F, F, F, F, F, F}},
      {Mode::stringData | Mode::vector3Data, {T, F, F, T, F, F, F, F, F, F, T, F}},
      {Mode::floatData, {T, T, F, F, F, F, F, F, F, F, F, F}},
      {Mode::boolData | Mode::objectData | Mode::vector3IntData, {T, F, F, F, F, T, F, T, F, F, F, T}},
      {Mode::All, {T, T, T, T, T, T, T, T, T, T, T, T}},
  };
  for (const auto& c : cases) {
    NotificationParam p(c.mode);
    EXPECT_EQ(Present(p), c.lists) << "mode " << static_cast<int>(c.mode);
    EXPECT_FALSE(p.shouldQueue);
    // A failed EXPECT above does not stop the test, so the list is tested before it is
    // dereferenced.
    if (p.intData) {
      EXPECT_TRUE(p.intData->empty());
    }
  }
  // 516 is 512 + 4, so the two flags combine without overlapping.
  EXPECT_EQ(static_cast<int>(Mode::stringData | Mode::vector3Data), 516);
  NotificationParam all;
  EXPECT_EQ(Present(all), std::vector<bool>(12, true));
  EXPECT_FALSE(all.shouldQueue);
}

class Thing : public Eng::Component {};
class OtherThing : public Eng::Component {};
struct Node {
  int x = 0;
};

TEST(ObjectRefTest, ReadsBackOnlyAsTheRightKindAndEmptiesWithItsTarget) {
  Eng::Scene scene;
  auto& obj = scene.CreateObject("tile");
  Thing& thing = obj.AddComponent<Thing>();
  NotificationParam p(Mode::objectData);
  p.objectData->push_back(ObjectRef::Of(&thing));
  const ObjectRef& r = p.objectData->front();
  EXPECT_EQ(r.As<Thing>(), &thing);
  EXPECT_EQ(r.As<Eng::Component>(), &thing);
  EXPECT_EQ(r.As<OtherThing>(), nullptr);
  EXPECT_EQ(r.As<Node>(), nullptr);
  // The component dies with its object; r stays valid because the list in p owns the reference,
  // but thing must not be used after this.
  scene.DestroyImmediate(obj);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.As<Thing>(), nullptr);

  auto node = std::make_shared<Node>();
  ObjectRef n = ObjectRef::Of(node);
  EXPECT_EQ(n.As<Node>(), node.get());
  EXPECT_EQ(n.As<Thing>(), nullptr);
  // This drops the only shared owner, so n must not keep the node alive itself.
  node.reset();
  EXPECT_EQ(n.As<Node>(), nullptr);

  EXPECT_TRUE(ObjectRef().IsEmpty());
  EXPECT_TRUE(ObjectRef::Of(static_cast<Thing*>(nullptr)).IsEmpty());
}

TEST(NotificationNamesTest, NamesAndValuesRoundTrip) {
  EXPECT_EQ(AllNotifications().size(), 118u);
  for (Notification n : AllNotifications()) {
    auto back = NotificationFromName(NotificationName(n));
    ASSERT_TRUE(back.has_value()) << NotificationName(n);
    EXPECT_EQ(*back, n);
  }
  // Round trips would still pass if values were renumbered; these pairs catch that.
  const std::vector<std::pair<const char*, int>> fixed = {
      {"None", 0},        {"LoadGame", 13},     {"GameLoaded", 15},   {"FixedUpdate", 21},
      {"Coins6", 45},     {"ShowLoading", 51},  {"SplashLoad", 63},   {"PlayGame", 65},
      {"GridTileHit", 77}, {"DieForLOS", 100},  {"HandTutorial", 107}, {"TapperPressed", 114},
      {"MoveMade", 140}, {"StarCollected", 141}, {"PlayStage", 142}};
  for (const auto& [name, value] : fixed) {
    auto n = NotificationFromName(name);
    ASSERT_TRUE(n.has_value()) << name;
    EXPECT_EQ(static_cast<int>(*n), value) << name;
  }
  // Lookup is case-sensitive: PlayGame is known, playgame is not.
  EXPECT_FALSE(NotificationFromName("playgame").has_value());
  EXPECT_FALSE(NotificationFromName("").has_value());
  // A value without a name comes back as its digits.
  EXPECT_EQ(NotificationName(static_cast<Notification>(47)), "47");
}

}  // namespace
}  // namespace fwtest
