#pragma once
// The tile-grid path finder's demonstration: a small walled board seen from above at an
// angle, a mover driven by the arrow keys (or WASD) that also walks to a clicked cell along
// the finder's path, and three guards sweeping their drawn vision cones over the board.
// `vantrel --scene astar-demo` builds it in place of the main scene.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Math.h"

namespace Eng {
class Scene;
class SceneObject;
class Material;
}  // namespace Eng

namespace Vantrel::LineOfSight {
class FieldOfView;
}
namespace Vantrel::Scripts::A_Star {
class Grid;
class Unit;
}  // namespace Vantrel::Scripts::A_Star

namespace Vantrel::Demo {

struct AStarDemo {
  Eng::SceneObject* mover = nullptr;
  Scripts::A_Star::Grid* grid = nullptr;
  Scripts::A_Star::Unit* unit = nullptr;
  std::vector<LineOfSight::FieldOfView*> guards;
};

// Board cells are one unit wide, centred on the origin: cell (x, y) lies at
// (x - 5.5, 0, y - 5.5).
constexpr int kDemoSide = 12;
Eng::Vec3 DemoCell(int x, int y);

AStarDemo BuildAStarDemo(Eng::Scene& scene);

// A click (or tap) on the board sends the mover there along the finder's path; holding a
// movement key takes over from the path. The mover never enters a wall's cell or leaves
// the board.
class DemoClickToMove : public Eng::Component {
 public:
  Eng::Ref<Scripts::A_Star::Unit> unit;
  Eng::Ref<Scripts::A_Star::Grid> grid;
  Eng::Ref<Eng::SceneObject> marker;

  // Sends the mover to the cell under the screen point; false when it is off the board or
  // in a wall.
  bool GoTo(const Eng::Vec2& screen);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  Eng::Vec3 lastGood_{0.0f};
  bool hasLastGood_ = false;
};

// Turns a guard to and fro about its starting yaw; a sighting turns its cone red for a
// second, then it watches again.
class DemoGuardSweep : public Eng::Component {
 public:
  float amplitude = 40.0f;  // degrees either side
  float period = 6.0f;      // seconds for a full sweep and back
  float phase = 0.0f;       // seconds
  float caughtHold = 1.0f;  // seconds the red cone stays
  Eng::Ref<LineOfSight::FieldOfView> view;
  std::shared_ptr<Eng::Material> coneMaterial;
  Eng::Vec4 calmColour{1.0f, 0.55f, 0.15f, 0.35f};
  Eng::Vec4 caughtColour{0.95f, 0.1f, 0.1f, 0.5f};
  int sightings = 0;

  void Start() override;
  void Update() override;

 private:
  float baseYaw_ = 0.0f;
  float caughtFor_ = -1.0f;
};

}  // namespace Vantrel::Demo
