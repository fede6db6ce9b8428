#pragma once
// A piece made of simple shapes (the character, a guard, the boat) under one object, with
// named parts and poses. A pose is a function of the time since it was set that moves the
// parts from their rest pose; the game's animators pick the pose ("walk", "push", "idle",
// "win", "die"...) and the model applies it after all updates each frame.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Eng {

class MeshRenderer;
class SceneObject;
class Transform;

class Model : public Component {
 public:
  using PoseFn = std::function<void(Model& model, float time)>;

  // A shape under the model's object or under another part; its pose now is its rest pose.
  SceneObject& AddPart(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                       const Vec3& position, const Vec3& euler = Vec3(0.0f), const Vec3& scale = Vec3(1.0f),
                       const std::string& parent = "");
  // An empty pivot (an arm's shoulder) that other parts hang from.
  SceneObject& AddPivot(const std::string& name, const Vec3& position, const std::string& parent = "");

  Transform* Part(const std::string& name) const;
  MeshRenderer* PartRenderer(const std::string& name) const;
  // Every part's renderer (to tint or fade the whole model).
  std::vector<MeshRenderer*> Renderers() const;

  void DefinePose(const std::string& name, PoseFn pose);
  bool HasPose(const std::string& name) const { return poses_.count(name) != 0; }
  // Restarts the pose's clock when it changes; an unknown name holds the rest pose.
  void SetPose(const std::string& name);
  const std::string& pose() const { return pose_; }
  float poseTime() const { return poseTime_; }

  // Helpers for pose functions: offsets from the rest pose.
  void Offset(const std::string& part, const Vec3& position, const Vec3& euler = Vec3(0.0f),
              const Vec3& scale = Vec3(1.0f));
  void ResetToRest();

  // Advances the pose clock and applies it (LateUpdate does this with the frame's delta).
  void Apply(float dt);
  void LateUpdate() override;

 private:
  struct PartInfo {
    Ref<SceneObject> object;
    Vec3 restPosition{0.0f};
    Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 restScale{1.0f};
  };
  PartInfo* Find(const std::string& name);
  const PartInfo* Find(const std::string& name) const;

  std::vector<std::pair<std::string, PartInfo>> parts_;
  std::unordered_map<std::string, PoseFn> poses_;
  std::string pose_;
  float poseTime_ = 0.0f;
};

}  // namespace Eng
