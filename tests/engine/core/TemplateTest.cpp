/*
 * Checks that one Template can be stamped into a scene several times without the copies sharing
 * references. Nodes are named by the index AddNode returns; builders add components to a node's
 * object, links then connect components within one copy, and only after that does Awake run.
 * Instantiate hands back a TemplateInstance, which finds that copy's objects and components by the
 * same indices.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"

using namespace Eng;

namespace {

struct Door : Component {};
struct Lever : Component {
  Ref<Door> door;
  bool sawDoorAtAwake = false;
  void Awake() override { sawDoorAtAwake = static_cast<bool>(door); }
};

TEST(TemplateTest, CopiesResolveReferencesToTheirOwnObjects) {
  Scene scene;
  Template t;
  const int root = t.AddNode("room");
  const int door = t.AddNode("door", root);
  const int lever = t.AddNode("lever", root);
  t.node(door).position = {1, 0, 0};
  t.node(lever).layer = 6;
  t.AddBuilder(door, [](SceneObject& o, TemplateInstance&) { o.AddComponent<Door>(); });
  t.AddBuilder(lever, [](SceneObject& o, TemplateInstance&) { o.AddComponent<Lever>(); });
  // The template keeps this function for later copies, so the indices are captured by value.
  t.AddLink([=](TemplateInstance& c) { c.Get<Lever>(lever)->door = c.Get<Door>(door); });

  SceneObject& parent = scene.CreateObject("parent");
  parent.transform().SetPosition({0, 0, 10});
  TemplateInstance a = t.Instantiate(scene, &parent.transform());
  TemplateInstance b = t.Instantiate(scene, &parent.transform());
  Lever* la = a.Get<Lever>(lever);
  Lever* lb = b.Get<Lever>(lever);
  ASSERT_TRUE(la && lb);
  EXPECT_EQ(la->door.Get(), a.Get<Door>(door));
  EXPECT_EQ(lb->door.Get(), b.Get<Door>(door));
  EXPECT_NE(la->door.Get(), lb->door.Get());
  EXPECT_TRUE(la->sawDoorAtAwake) << "components wake only after the links are set";
  EXPECT_EQ(a.Object(lever)->layer(), 6);
  // Node positions are local: (1, 0, 0) under a parent at (0, 0, 10) gives (1, 0, 10).
  EXPECT_EQ(a.Object(door)->transform().position(), Vec3(1, 0, 10));
  EXPECT_EQ(a.root()->transform().parent(), &parent.transform());
}

TEST(TemplateTest, InactiveNodesAreCopiedInactive) {
  Scene scene;
  Template t;
  const int root = t.AddNode("root");
  const int hidden = t.AddNode("hidden", root);
  t.node(hidden).active = false;
  TemplateInstance c = t.Instantiate(scene);
  EXPECT_FALSE(c.Object(hidden)->activeSelf());
  EXPECT_TRUE(c.root()->activeSelf());
}

}  // namespace
