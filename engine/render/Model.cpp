/*
 * Keeps a list of named parts with their rest transforms and, on each LateUpdate, puts the living
 * parts back at rest before running the current pose function. Because each frame starts from
 * rest, a pose computes its offsets from the clock alone and nothing accumulates. Lookups by name
 * are linear, and the first of two equal names wins.
 */
#include "engine/render/Model.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace Eng {

Model::PartInfo* Model::Find(const std::string& name) {
  for (auto& [n, p] : parts_)
    if (n == name) return &p;
  return nullptr;
}
const Model::PartInfo* Model::Find(const std::string& name) const {
  for (const auto& [n, p] : parts_)
    if (n == name) return &p;
  return nullptr;
}

SceneObject& Model::AddPivot(const std::string& name, const Vec3& position, const std::string& parent) {
  Transform* under = &transform();
  // An unknown parent, or one whose object is gone, falls back to the model's own object.
  if (!parent.empty())
    if (Transform* p = Part(parent)) under = p;
  SceneObject& o = scene().CreateObject(name, under);
  o.SetLayer(gameObject().layer());
  o.transform().SetLocalPosition(position);
  PartInfo info;
  info.object = Ref<SceneObject>(o);
  info.restPosition = position;
  parts_.emplace_back(name, info);
  return o;
}

SceneObject& Model::AddPart(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                            const Vec3& position, const Vec3& euler, const Vec3& scale, const std::string& parent) {
  SceneObject& o = AddPivot(name, position, parent);
  o.transform().SetLocalEulerAngles(euler);
  o.transform().SetLocalScale(scale);
  // AddPivot has just appended this part, so back() is its entry; nothing may be added to parts_
  // in between.
  PartInfo& info = parts_.back().second;
  info.restRotation = o.transform().localRotation();
  info.restScale = scale;
  o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

Transform* Model::Part(const std::string& name) const {
  const PartInfo* p = Find(name);
  return (p && p->object) ? &p->object->transform() : nullptr;
}

MeshRenderer* Model::PartRenderer(const std::string& name) const {
  const PartInfo* p = Find(name);
  return (p && p->object) ? p->object->GetComponent<MeshRenderer>() : nullptr;
}

std::vector<MeshRenderer*> Model::Renderers() const {
  std::vector<MeshRenderer*> out;
  for (const auto& [n, p] : parts_)
    if (p.object)
      if (MeshRenderer* r = p.object->GetComponent<MeshRenderer>()) out.push_back(r);
  return out;
}

void Model::DefinePose(const std::string& name, PoseFn pose) { poses_[name] = std::move(pose); }

void Model::SetPose(const std::string& name) {
  // Naming the current pose again is a no-op, so an animator can call this every frame without
  // restarting the clock.
  if (name == pose_) return;
  pose_ = name;
  poseTime_ = 0.0f;
}

void Model::Offset(const std::string& part, const Vec3& position, const Vec3& euler, const Vec3& scale) {
  PartInfo* p = Find(part);
  if (!p || !p->object) return;
  Transform& t = p->object->transform();
  t.SetLocalPosition(p->restPosition + position);
  // The offset multiplies on the right, so it turns about the part's own rest axes. Scale
  // multiplies too: a rest scale of 0.8 with an offset of 1.5 gives 1.2.
  t.SetLocalRotation(p->restRotation * Math::Euler(euler));
  t.SetLocalScale(p->restScale * scale);
}

void Model::ResetToRest() {
  for (auto& [n, p] : parts_) {
    if (!p.object) continue;
    Transform& t = p.object->transform();
    t.SetLocalPosition(p.restPosition);
    t.SetLocalRotation(p.restRotation);
    t.SetLocalScale(p.restScale);
  }
}

void Model::Apply(float dt) {
  poseTime_ += dt;
  // Resetting first also returns parts that the previous pose moved and the new one never
  // mentions.
  ResetToRest();
  auto it = poses_.find(pose_);
  // The second test skips an empty function, since calling an empty std::function throws.
  if (it != poses_.end() && it->second) it->second(*this, poseTime_);
}

void Model::LateUpdate() { Apply(Time::deltaTime); }

}  // namespace Eng
