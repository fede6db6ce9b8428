#pragma once
// A tree of objects described as data. Instantiate() copies it under a parent: first every
// object, then every node's component builders, then the links that set references between
// the copies; only then do the new components wake (Awake, OnEnable), so each sees a
// complete copy.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Eng {

class Scene;
class SceneObject;
class Transform;
class TemplateInstance;

class Template {
 public:
  using Builder = std::function<void(SceneObject& object, TemplateInstance& copy)>;
  using Linker = std::function<void(TemplateInstance& copy)>;

  struct Node {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    int parent = -1;  // index of the parent node; -1 hangs under the instantiate parent
    Vec3 position{0.0f};
    Vec3 eulerAngles{0.0f};
    Vec3 scale{1.0f};
    std::vector<Builder> builders;
  };

  int AddNode(const std::string& name, int parent = -1);
  Node& node(int index) { return nodes_.at(static_cast<size_t>(index)); }
  const Node& node(int index) const { return nodes_.at(static_cast<size_t>(index)); }
  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  int FindNode(const std::string& name) const;  // first node of that name, -1 if none

  void AddBuilder(int nodeIndex, Builder builder) { node(nodeIndex).builders.push_back(std::move(builder)); }
  void AddLink(Linker linker) { links_.push_back(std::move(linker)); }

  TemplateInstance Instantiate(Scene& scene, Transform* parent = nullptr) const;

 private:
  std::vector<Node> nodes_;
  std::vector<Linker> links_;
};

class TemplateInstance {
 public:
  // The copy of node `index`.
  SceneObject* Object(int index) const;
  template <class T>
  T* Get(int index) const;
  // The first node without a parent node.
  SceneObject* root() const { return objects_.empty() ? nullptr : Object(0); }
  int size() const { return static_cast<int>(objects_.size()); }

 private:
  friend class Template;
  std::vector<Ref<SceneObject>> objects_;
};

}  // namespace Eng

#include "engine/core/SceneObject.h"

template <class T>
T* Eng::TemplateInstance::Get(int index) const {
  SceneObject* o = Object(index);
  return o ? o->GetComponent<T>() : nullptr;
}
