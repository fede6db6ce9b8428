#include "framework/core/GameElement.h"

#include "engine/core/Scene.h"
#include "framework/core/ApplicationGame.h"

namespace ProjectUtility::Engine::Core::GameElementRelated {
namespace {
// The cached root shared by every component; it reads empty once that root is destroyed.
Eng::Ref<ApplicationGame> g_app;
}  // namespace

ApplicationGame* GameElement::App() {
  if (ApplicationGame* app = g_app.Get()) return app;
  if (Eng::Scene* scene = Eng::Scene::Current()) g_app = scene->FindObjectOfType<ApplicationGame>(true);
  return g_app.Get();
}

void GameElement::Register(ApplicationGame* root) {
  if (!g_app) g_app = root;
}

}  // namespace ProjectUtility::Engine::Core::GameElementRelated
