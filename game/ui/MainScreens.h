#pragma once
// The main scene's widgets: splash, tap-to-start button, gameplay overlay (level numbers,
// retry and settings buttons, coin counter, reaction, block message, rotate hint), the
// level-complete and game-over screens, the tutorial hand and the settings panel with its
// three switches. Built once; the controllers are handed their parts by ConnectScreens.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "framework/Framework.h"
#include "game/settings/ToggleSwitch.h"
#include "game/ui/LevelMapView.h"
#include "game/ui/Views.h"

namespace Vantrel::Scripts::ControllerRelated {
class UIController;
class ToggleHandler;
}  // namespace Vantrel::Scripts::ControllerRelated

namespace Vantrel::Scripts::UI {

class ButtonBar;

// Kept on the screens' root object so that the controllers can be wired to them.
class ScreensRoot : public Eng::Component {
 public:
  Eng::Ref<GameplayView> gameplay;
  Eng::Ref<LevelCompleteView> levelComplete;
  Eng::Ref<GameOverView> gameOver;
  Eng::Ref<TutorialView> tutorial;
  Eng::Ref<LevelErrorView> levelError;
  Eng::Ref<LevelMapView> levelMap;
  Eng::Ref<Eng::SceneObject> tapToStart;
  Eng::Ref<Eng::SceneObject> splash;
  Eng::Ref<Eng::SceneObject> settingsPanel;
  Eng::Ref<ButtonBar> buttonBar;  // the gameplay buttons (AddBarButton)
  std::vector<Eng::Ref<Elements::ToggleSwitch>> toggles;
};

// Builds the widgets (the level map with a button for each stage of the list) and fills
// GameData's winPlayer, defeatPlayer and winCamera (and the coin counter's text when
// GameData has a counter).
ScreensRoot& BuildScreens(Eng::Scene& scene, GameData& gameData, const StageData& stageData);
// A round button of the gameplay bar (retry, settings, and any other the board needs): built
// as the bar's last child, placed and sized by the bar in the order the buttons were added
// (BuildScreens adds settings first and retry last: a new one goes between them there).
// Route it (ButtonScript) and bind its click like any button.
Eng::Button& AddBarButton(Eng::Scene& scene, ButtonBar& bar, const std::string& name, const Eng::Sprite& icon,
                          const Eng::Vec4& color);
void ConnectScreens(ControllerRelated::UIController& controller, const ScreensRoot& screens);
void ConnectToggles(ControllerRelated::ToggleHandler& handler, const ScreensRoot& screens);

}  // namespace Vantrel::Scripts::UI
