#pragma once
// The markers of a teaching level: a lit wave running along arrows on the path to walk,
// and the tap marker over the next thing to tap (echoed by the screen hand through
// HandTutorial). Tiles name their hint in tutorialType; the game controller, the tiles and
// the blocks call in here directly.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "framework/Framework.h"
#include "game/agent/AStarAI.h"
#include "game/board/GridEnums.h"
#include "game/ui/TapHereElement.h"

namespace Vantrel::Scripts::Elements {
class GridTile;
}

namespace Vantrel::Scripts::UI {

using A_Star::ArrowColor;
using EnumRelated::Direction;
using EnumRelated::TutorialType;

class TutorialElement : public GameElement {
 public:
  std::vector<Eng::Ref<Elements::GridTile>> arrowTiles;  // in walking order; none or two and more
  Eng::Ref<Elements::GridTile> endTargetTile;
  Eng::Ref<Elements::GridTile> obstacleGrabTile;
  Eng::Ref<Eng::SceneObject> obstacle;  // the tutorial block's object
  Eng::Ref<Elements::GridTile> correctTapTile;
  Eng::Ref<TapHereElement> tapHereElement;
  Eng::Ref<Eng::SceneObject> arrowObj;
  Eng::Vec4 highlightColor{1.0f, 0.85f, 0.2f, 1.0f};
  Eng::Vec4 transparentColor{1.0f, 0.85f, 0.2f, 0.0f};
  std::vector<ArrowColor> _colors;
  std::vector<Eng::Ref<Eng::SceneObject>> arrow;
  int32_t count = 0;

  // How high the tap marker floats over each hint's anchor, world units. A level may set
  // its own to suit the size of its tiles.
  float tileHeight = 5.3f;
  float obstacleHeight = 2.8f;
  float targetHeight = 5.4f;
  // Where the tutorial block starts, when the level names its cell rather than the block.
  Eng::Ref<Elements::GridTile> obstacleTile;

  // The tutorial block: `obstacle` when set, else the block standing on `obstacleTile`, else
  // the level's first block. None on a level without blocks.
  Eng::SceneObject* TutorialBlock() const;
  void LateUpdate() override;

  void ShowArrow();
  void HideArrowAnimation();
  static Direction GetDirection(const Elements::GridTile& startTile, const Elements::GridTile& endTile);
  void ShowTutorial(TutorialType tutorialType, Eng::SceneObject* targetObj);
  void HideTutorial();
  bool IsSweeping() const { return blinking_.IsRunning(); }
  // The hint the tap marker shows now; NONE while it shows none.
  TutorialType ShownStep() const;

 private:
  Eng::Routine ShowBlinking();
  void SetColor(Eng::SceneObject& arrowObject);
  void HideArrow();
  Eng::RoutineHandle blinking_;
  // What the tap marker hovers over and how high: it follows a block as it slides.
  Eng::Ref<Eng::SceneObject> anchor_;
  float anchorHeight_ = 0.0f;
  TutorialType step_ = TutorialType::NONE;
};

}  // namespace Vantrel::Scripts::UI

// The board's tiles and blocks call the markers by this short name.
namespace Vantrel::Scripts::Elements {
using UI::TutorialElement;
}
