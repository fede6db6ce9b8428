#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/data/CommonData.h"

// The board's and the agent's components, declared where they are defined (game/board,
// game/agent). Only weak references to them are kept here.
namespace Vantrel::Scripts::Elements {
class GridTile;
class Obstacle;
class LevelElement;
class CoinElement;
}  // namespace Vantrel::Scripts::Elements
namespace Vantrel::Scripts::A_Star {
class AStarElement;
}

namespace ProjectUtility::Engine::Editable::DataRelated {

// The state of the level being played. The references marked "scene" are set once by the
// scene assembly; everything else starts empty, false or 0 and is written during play.
// References into the level read as empty once the level is destroyed.
class GameData : public CommonData {
 public:
  GameData() { type = DataType::GameData; }

  Eng::Ref<Vantrel::Scripts::Elements::GridTile> currentTile;
  Eng::Ref<Vantrel::Scripts::Elements::GridTile> nextTile;
  Eng::Ref<Vantrel::Scripts::Elements::Obstacle> selectedObstacle;
  Eng::Ref<Vantrel::Scripts::Elements::LevelElement> currentLevelElement;

  // scene
  Eng::Ref<Vantrel::Scripts::A_Star::AStarElement> aStarElement;
  Eng::Ref<Vantrel::Scripts::Elements::CoinElement> coinElement;
  Eng::Ref<Eng::SceneObject> levelParent;
  Eng::Ref<Eng::SceneObject> cameraTransform;
  Eng::Ref<Eng::SceneObject> cameraParent;
  Eng::Ref<Eng::SceneObject> winPlayer;
  Eng::Ref<Eng::SceneObject> defeatPlayer;
  Eng::Ref<Eng::SceneObject> winCamera;
  Eng::Ref<Eng::SceneObject> tapFX;
  Eng::Ref<Eng::SceneObject> arrowObj;

  bool isClicked = false;
  // The input gate: taps on tiles and blocks are ignored while it is false.
  bool canMove = false;
  // Two fingers pinch or pan the view: no board piece takes a tap from them.
  bool viewPinched = false;
  bool isCameraRotating = false;
  bool isRotTutorialStart = false;
  bool isRotTutorialDone = false;
  bool isDieForLOS = false;
  bool splashLoadComplete = false;
  // The level about to be built is a retry of the one just played: it starts at once, with
  // no intro glide and no TAP TO START.
  bool instantStart = false;

  // The part of the viewport (left, bottom, right, top, each 0..1 from the bottom-left) the
  // board may fill, clear of the gameplay buttons and the heads-up display: the button bar
  // writes it as the window changes, the camera frames the board inside it. Before the start
  // tap the bottom rises to `waitingAreaBottom`, over the TAP TO START button.
  Eng::Vec4 boardArea{0.06f, 0.06f, 0.94f, 0.84f};
  float waitingAreaBottom = 0.25f;

  // How the play on the board ended, from the moment it is certain (a block going under, a
  // guard's sighting, the arrival on the target). A play ends once: whichever comes first
  // holds, and input stays shut from then on.
  enum class PlayEnd { None, Won, Lost };
  PlayEnd playEnd = PlayEnd::None;
  // Records the ending; false (and nothing changes) when the play has already ended.
  bool EndPlay(PlayEnd how) {
    if (playEnd != PlayEnd::None) return false;
    playEnd = how;
    canMove = false;
    return true;
  }

  // Moves made on the level on the board (taps that set a walk or a push going); 0 when it
  // is built.
  int32_t levelMoves = 0;
  // Taps the level took (on tiles and blocks, while input was open), the last one's number;
  // 0 when it is built. A move names the tap that made it by this number.
  int32_t levelTaps = 0;
  // The coins the win on the board paid for being in par moves or fewer (0 when it paid
  // none: over par, or the stage had paid them before); the result screen says so.
  int32_t parCoinsWon = 0;

  float levelStartTime = 0.0f;  // seconds since start-up
  float levelEndtime = 0.0f;
  float levelDuration = 0.0f;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
