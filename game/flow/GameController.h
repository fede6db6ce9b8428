#pragma once
// Puts a level on the board and relays the play events between the board, the player agent
// and the tutorial: builds the level on CreateGameStage, tears it down on ResetStageData,
// opens input at PlayGame, turns taps into path requests, block hits into push requests,
// finished walks into neighbour checks, moved blocks into graph updates and a guard's
// sighting into the character's death.
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::A_Star {
class AStarAI;
}
namespace Vantrel::Scripts::Elements {
class BoatElement;
}

namespace Vantrel::Scripts::ControllerRelated {

class GameController : public Controller {
 public:
  Eng::Ref<A_Star::AStarAI> aStarAI;
  Eng::Ref<Elements::BoatElement> boatElement;

  void Awake() override;
  void OnDestroy() override;
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  void CreateStage();
  void ResetStageData();
  void ShowTargetTutorial();
  void HideTargetTutorial();

  // The template of a stage entry: the entry's own, or read from its level file once. A
  // level file with an error gives none and logs one line naming the file and the fault.
  static std::shared_ptr<const Eng::Template> StageTemplate(StageInfo& stage, std::string* error = nullptr);

 private:
  Eng::Routine CreateStageCo();
  void OnGridTileHit(NotificationParam* param);
  Eng::RoutineHandle createRoutine_;
};

}  // namespace Vantrel::Scripts::ControllerRelated
