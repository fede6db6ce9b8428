/*
 * Builds small models out of named parts and pivots and checks how poses move them. A pose is a
 * function of time that offsets parts; Apply starts from the rest pose and runs the current one on
 * top. Lookups by name must also cope with parts that were never added or have been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"

namespace {
using namespace Eng;

TEST(Model, PosesMoveFromRestAndSwitchingPosesStartsFromRest) {
  Time::Reset();
  Scene scene;
  SceneObject& o = scene.CreateObject("hero");
  Model& m = o.AddComponent<Model>();
  auto mat = Material::Create(Vec4(1.0f));
  m.AddPart("Body", Primitives::Capsule(), mat, Vec3(0, 0, 0));
  m.AddPivot("Shoulder", Vec3(0.3f, 0.6f, 0), "Body");
  m.AddPart("Arm", Primitives::Box(Vec3(0.1f, 0.4f, 0.1f)), mat, Vec3(0, -0.2f, 0), Vec3(0), Vec3(1), "Shoulder");
  ASSERT_NE(m.Part("Arm"), nullptr);
  EXPECT_EQ(m.Part("Arm")->parent(), m.Part("Shoulder"));
  EXPECT_EQ(m.Renderers().size(), 2u);

  m.DefinePose("wave", [](Model& model, float t) { model.Offset("Shoulder", Vec3(0), Vec3(0, 0, 90.0f * t)); });
  m.DefinePose("hop", [](Model& model, float t) { model.Offset("Body", Vec3(0, t, 0)); });
  m.SetPose("wave");
  m.Apply(0.5f);
  // 90 * 0.5 = 45 degrees.
  EXPECT_NEAR(m.Part("Shoulder")->localEulerAngles().z, 45.0f, 1e-3f);

  // The hop never touches the shoulder, so its return to rest must come from the model and not
  // from the new pose.
  m.SetPose("hop");
  m.Apply(0.25f);
  EXPECT_NEAR(m.Part("Body")->localPosition().y, 0.25f, 1e-5f);
  EXPECT_NEAR(Math::Angle(m.Part("Shoulder")->localRotation(), Math::Identity()), 0.0f, 1e-3f);  // back at rest

  // An unknown name leaves no pose to run, so the body drops back to its rest height.
  m.SetPose("no such pose");
  m.Apply(0.1f);
  EXPECT_NEAR(m.Part("Body")->localPosition().y, 0.0f, 1e-6f);
}

TEST(Model, MissingPartsAreIgnored) {
  Scene scene;
  Model& m = scene.CreateObject("m").AddComponent<Model>();
  EXPECT_EQ(m.Part("nothing"), nullptr);
  EXPECT_EQ(m.PartRenderer("nothing"), nullptr);
  m.Offset("nothing", Vec3(1));
  SceneObject& p = m.AddPart("Gone", Primitives::Box(), Material::Create(Vec4(1)), Vec3(0));
  // The part is destroyed through the scene, not the model, so a stale entry under its name must
  // read as null.
  scene.DestroyImmediate(p);
  EXPECT_EQ(m.Part("Gone"), nullptr);
  m.Apply(0.1f);  // rest pose skips the destroyed part
  EXPECT_TRUE(m.Renderers().empty());
}

}  // namespace
