#pragma once
// Puts a level on the board and relays the play events between the board, the player agent
// and the tutorial: builds the level on CreateGameStage, tears it down on ResetStageData,
// opens input at PlayGame, builds it afresh at once when a move is undone, turns taps into
// path requests, block hits into push requests, finished walks into neighbour checks, moved
// blocks into graph updates and a guard's sighting into the character's death.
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
  // Builds the current stage's level again at once and opens play on it, with no intro:
  // an undo then catches up the moves that stay.
  void RebuildStage();
  void ShowTargetTutorial();
  void HideTargetTutorial();

  // The template of a stage entry: the entry's own, or read from its level file once. A
  // level file with an error gives none and logs one line naming the file and the fault.
  static std::shared_ptr<const Eng::Template> StageTemplate(StageInfo& stage, std::string* error = nullptr);

 private:
  Eng::Routine CreateStageCo();
  // Copies the current stage's level onto the board and puts the character on its start;
  // false (with the reason logged) when there is none to build.
  bool BuildStage();
  // Destroys the level on the board and clears the play state it left.
  void ClearStage();
  // Input opens on the level: its move count starts, its first hints show.
  void OpenPlay();
  void OnGridTileHit(NotificationParam* param);
  Eng::RoutineHandle createRoutine_;
};

}  // namespace Vantrel::Scripts::ControllerRelated
