#pragma once
// A movable block: a tile-shaped piece standing on a board tile that the character pushes.
// It invites a push when the character stands beside it, is selected by a tap from a
// neighbour tile, lights the run of tiles it could slide along, travels the push path it is
// given and, where it stops, rests on a tile, drops into its proper gap and becomes floor,
// or falls into the water and costs the level.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/agent/PushRules.h"
#include "game/board/GridTile.h"

namespace Vantrel::Scripts::Elements {

// Where a pushed block came to rest; the payload of ShowEmoji.
enum class DropPlace : int32_t { PROPER = 0, NOT_PROPER = 1, NONE = 2 };

class Obstacle : public GridTile {
 public:
  // For the water beyond a block: tiles beyond are judged by the push's own rule (PushReach).
  static constexpr float kHeightTolerance = A_Star::kPushDrop;

  bool isMovable = false;
  Eng::Ref<Eng::SceneObject> waterFX;
  // The block's sight body (BoardLayers: kScreenLayer), gone once the block falls.
  Eng::Ref<Eng::SceneObject> screen;
  Eng::Ref<GridTile> gridTile;
  Eng::Vec4 normalColor{1.0f};
  Eng::Vec4 highlightColor1{1.0f};
  std::vector<std::shared_ptr<Eng::Material>> rockNormalMat;
  std::shared_ptr<Eng::Material> rockTransparentMat;
  Eng::Ref<Eng::MeshRenderer> obsRenderer;
  float Speed = 5.0f;
  std::vector<Eng::Vec3> path;
  int32_t targetIndex = 0;
  bool isDropInWater = false;
  Eng::RoutineHandle blinkCo;
  bool isMoving = false;
  std::vector<Eng::Ref<GridTile>> possibleTiles;
  Eng::RaycastHit hit;

  void Awake() override;
  void OnPointerDown(const Eng::PointerEvent& e) override;
  void OnPointerUp(const Eng::PointerEvent&) override {}
  // A block takes its tap at the press, unless it or the selected block is on its way, or
  // it rides a part of the board that is moving (a push would leave its line as the part
  // turns under it).
  void OnTap() override;
  bool RidesMovingPart() const;

  // --- selection
  void OnHit();
  void OnHitObstacle(GridTile* playerTile);
  void CheckPlayer();
  void CheckMovablePath(GridTile* playerTile);
  void CheckPossiblePaths(GridTile* playerTile);
  static bool CheckHeightDiff(const Eng::Vec3& nextNodePos, const Eng::Vec3& currentNodePos);
  void ChangeLayer(bool changeDefault);
  void ChangeTransparency(bool transparent);
  void ResetColor();
  void ResetHighlights();
  void DeselectObstacle();
  void ShowWaterFX();

  // --- travel and landing
  void StartFollow(const std::vector<Eng::Vec3>& _paths);
  void CheckGrid();
  void SetRightHolder();

  // The block has become floor in its gap (it then ignores further touches of the holder).
  bool isFloor() const { return landed_; }

  // Whether a wall stands on the board cell whose centre is given (on a tile or in the water).
  bool WallStandsAt(const Eng::Vec3& cellCentre) const;

 private:
  Eng::Routine FollowRoutine();
  Eng::Routine BlinkRoutine();
  void RestOn(GridTile& tile);
  void DropInGap();
  void FallInWater();
  // The block has left `left`: a plate there is released.
  static void ReleasePlate(GridTile* left);
  // The push direction from the character's node toward the block's, and the node beyond
  // the block in that direction (its position, or none).
  struct Beyond {
    EnumRelated::Direction direction = EnumRelated::Direction::None;
    Eng::GridNode* node = nullptr;
    Eng::Vec3 position{0.0f};
    Eng::Vec3 blockNode{0.0f};
    // The block can go there: water (it falls in) or a tile it may be pushed onto (nothing
    // on it, open to blocks, within the height a push climbs).
    bool enterable = false;
  };
  Beyond LookBeyond(GridTile* playerTile) const;
  // The block has come to rest: the cells it travelled over, and the one it stands over
  // now, are read afresh from the board.
  void SettleTravel();
  Eng::RoutineHandle travel_;
  // The box round the cells of the latest push, from where the block started.
  Eng::Bounds travelled_;
  bool landed_ = false;
};

}  // namespace Vantrel::Scripts::Elements
