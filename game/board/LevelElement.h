#pragma once
// The root of a level on the board: names the level's parts for the rest of the game.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/core/SceneObject.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::A_Star {
class AStarAI;
}
namespace Vantrel::Scripts::UI {
class TutorialElement;
}

namespace Vantrel::Scripts::Elements {

class GridTile;
class GridElements;
class BoatElement;
class Obstacle;

class LevelElement : public GameElement {
 public:
  Eng::Ref<GridTile> playerTile;
  Eng::Ref<Eng::SceneObject> endTarget;
  Eng::Ref<A_Star::AStarAI> aStarAI;
  Eng::Ref<BoatElement> boatElement;
  Eng::Ref<GridElements> gridElements;
  Eng::Ref<UI::TutorialElement> tutorialElement;  // none on levels without tutorial markers
  Eng::Ref<Eng::SceneObject> tapFX;
  Eng::Ref<Eng::SceneObject> finalPos;
  Eng::Ref<Eng::SceneObject> levelDefaulCamPos;
  Eng::Ref<Eng::SceneObject> winCamPos;
  Eng::Ref<Eng::SceneObject> levelMidPos;
  // The camera looks from the anchor's side whatever the window; otherwise it may take the
  // quarter turn round the board that shows the tiles largest.
  bool cameraHeadingFixed = false;
  Eng::Ref<Eng::SceneObject> levelBoundary;
  std::vector<Eng::Ref<Obstacle>> obstacles;
  // Parts of the board sliding or turning now, each with its tiles' boxes where it started:
  // their cells stay shut until they rest, whatever else settles meanwhile.
  struct MovingPart {
    Eng::Ref<Eng::SceneObject> part;
    std::vector<Eng::Bounds> from;
  };
  std::vector<MovingPart> movingParts;
  std::vector<Eng::Ref<Eng::SceneObject>> winConfettiList;
  Eng::Ref<Eng::SceneObject> winStageFX;
  Eng::Ref<Eng::SceneObject> currentGuardEnemy;
  Eng::Ref<Eng::SceneObject> currentGuardEnemyFX;

  // Every block checks whether the character now stands beside it.
  void CheckNeighbourPlayer();
  void ResetObstacleColor() { CheckNeighbourPlayer(); }
  const std::vector<Eng::Ref<Eng::SceneObject>>& GetConfettiList() const { return winConfettiList; }
  Eng::SceneObject* WinStageFX() const { return winStageFX.Get(); }
};

}  // namespace Vantrel::Scripts::Elements
