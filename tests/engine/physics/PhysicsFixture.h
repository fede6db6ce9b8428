/*
 * Gives physics tests a fresh Scene with the clock reset, and helpers that place objects with box
 * or sphere colliders and advance time in fixed steps.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace PhysicsTesting {

using namespace Eng;

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    scene = std::make_unique<Scene>();
  }
  // Dropped here and not left to the destructor: members of a derived fixture are destroyed before
  // this class's, and components in the scene may still point at them.
  void TearDown() override { scene.reset(); }

  PhysicsWorld& world() { return scene->Service<PhysicsWorld>(); }

  SceneObject& Object(const std::string& name, const Vec3& position, const Vec3& euler = Vec3(0.0f),
                      const Vec3& scale = Vec3(1.0f), int layer = Layers::Default) {
    SceneObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    o.transform().SetLocalScale(scale);
    o.SetLayer(layer);
    return o;
  }
  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f),
                   const Vec3& euler = Vec3(0.0f), int layer = Layers::Default) {
    auto& c = Object(name, position, euler, Vec3(1.0f), layer).AddComponent<BoxCollider>();
    // The size goes into the collider while the scale stays 1, so it reads directly in world
    // units.
    c.size = size;
    return c;
  }
  SphereCollider& Sphere(const std::string& name, const Vec3& position, float radius, int layer = Layers::Default) {
    auto& c = Object(name, position, Vec3(0.0f), Vec3(1.0f), layer).AddComponent<SphereCollider>();
    c.radius = radius;
    return c;
  }
  // Whole fixed steps of the scene's frame.
  void Steps(int n) {
    // With a frame as long as the fixed step, n counts physics steps: 50 steps of 0.02 are one
    // second.
    for (int i = 0; i < n; ++i) scene->Step(Time::fixedDeltaTime);
  }

  std::unique_ptr<Scene> scene;
};

}  // namespace PhysicsTesting
