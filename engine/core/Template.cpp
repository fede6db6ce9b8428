/*
 * Builds node trees and stamps copies of them into a scene. Instantiate works in passes over the
 * same node indices, so an index means the same node in the template and in the returned copy. The
 * scene's batch stays open through all passes, holding back component wake-up.
 */
#include "engine/core/Template.h"

#include "engine/core/Scene.h"

namespace Eng {

// The index returned is what later nodes pass as parent.
int Template::AddNode(const std::string& name, int parent) {
  Node n;
  n.name = name;
  n.parent = parent;
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size()) - 1;
}

int Template::FindNode(const std::string& name) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Null for an index out of range or an object destroyed since.
SceneObject* TemplateInstance::Object(int index) const {
  if (index < 0 || index >= static_cast<int>(objects_.size())) return nullptr;
  return objects_[static_cast<size_t>(index)].Get();
}

TemplateInstance Template::Instantiate(Scene& scene, Transform* parent) const {
  TemplateInstance copy;
  scene.BeginBatch();
  for (const Node& n : nodes_) {
    Transform* p = parent;
    // Only nodes already copied count, so a parent must come before its children; otherwise the
    // node hangs under the instantiate parent.
    if (n.parent >= 0 && n.parent < static_cast<int>(copy.objects_.size()))
      p = &copy.objects_[static_cast<size_t>(n.parent)]->transform();
    SceneObject& o = scene.CreateObject(n.name, p);
    o.tag = n.tag;
    o.SetLayer(n.layer);
    o.transform().SetLocalPosition(n.position);
    o.transform().SetLocalEulerAngles(n.eulerAngles);
    o.transform().SetLocalScale(n.scale);
    copy.objects_.emplace_back(&o);
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    SceneObject* o = copy.objects_[i].Get();
    for (const Builder& b : nodes_[i].builders)
      if (o) b(*o, copy);
  }
  for (const Linker& l : links_) l(copy);
  // Inactive nodes are set last so that building never sees a half-active tree.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (!nodes_[i].active)
      if (SceneObject* o = copy.objects_[i].Get()) o->SetActive(false);
  scene.EndBatch();
  return copy;
}

}  // namespace Eng
