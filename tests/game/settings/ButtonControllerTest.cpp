/*
 * Presses buttons and checks what comes out, mainly the exact list of notifications with its
 * order. A press goes in either straight through OnButtonPressed or from a widget's onClick by way
 * of a ButtonScript, and the recorder, registered last in SetUp, collects what the application
 * passes round. PauseGame and ResumeGame travel on the same bus and decide whether a press has an
 * effect. Since whole lists are compared, the recorder is cleared between setup traffic and the
 * press under test.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/settings/ButtonController.h"
#include "game/settings/ButtonScript.h"
#include "game/ui/ScreenTestFixture.h"

namespace screenstest {
namespace {

using N = Notification;

class ButtonsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    pause = &AddController<PauseResumeController>("Pause");
    buttons = &AddController<ButtonController>("Buttons");
    Listen();
  }
  PauseResumeController* pause = nullptr;
  ButtonController* buttons = nullptr;
};

struct PressCase {
  ButtonType type;
  // Copied into progress before the press. In the table it decides the outcome for PopUpClose and
  // Home, which add a notification when it is true and nothing when it is false.
  bool tutorialOver;
  std::vector<N> after;  // what follows ButtonPressed, HapticLight
};

TEST_F(ButtonsTest, EveryAcceptedPressAnnouncesItselfFirstThenActsByKind) {
  const std::vector<PressCase> cases = {
      {ButtonType::None, false, {}},
      {ButtonType::Pause, true, {}},
      {ButtonType::Settings, true, {}},
      {ButtonType::Play, false, {N::PlayGame}},
      {ButtonType::PopUpClose, false, {}},
      {ButtonType::PopUpClose, true, {N::ClosePopUp}},
      {ButtonType::Home, false, {}},
      {ButtonType::Home, true, {N::HomeButtonPressed}},
      {ButtonType::Coin1, false, {N::Coins1}},
      {ButtonType::Coin6, false, {N::Coins6}},
      {ButtonType::WatchVideoAd, false, {N::ShowRewardVideo}},
      {ButtonType::Continue, false, {N::ClosePopUp, N::ReplaySameLevel}},
      {ButtonType::ContinueToNext, false, {N::ClosePopUp, N::ContinueToNextLevel}},
      {ButtonType::StartButton, false, {}},
  };
  for (const PressCase& c : cases) {
    progress->game.isTutorialOver = c.tutorialOver;
    recorder->heard.clear();
    buttons->OnButtonPressed(c.type);
    std::vector<N> expected = {N::ButtonPressed, N::HapticLight};
    // For Continue this gives ButtonPressed, HapticLight, ClosePopUp, ReplaySameLevel, so a
    // swapped order fails as well as a missing name.
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Names(), expected) << "button " << static_cast<int>(c.type) << " tutorialOver " << c.tutorialOver;
  }
}

TEST_F(ButtonsTest, WatchVideoClearsTheDoubleEarningsMark) {
  progress->isFromDoubleEarnings = true;
  buttons->OnButtonPressed(ButtonType::WatchVideoAd);
  EXPECT_FALSE(progress->isFromDoubleEarnings);
}

TEST_F(ButtonsTest, WhilePausedAPressOnlyLogs) {
  std::vector<std::string> lines;
  const int id = Eng::Log::AddListener([&](Eng::Log::Level, const std::string& l) { lines.push_back(l); });
  Send(N::PauseGame);
  recorder->heard.clear();
  buttons->OnButtonPressed(ButtonType::Play);
  // The listener holds a reference to the local lines, so it has to be removed before the test
  // returns.
  Eng::Log::RemoveListener(id);
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(lines, std::vector<std::string>{"App is paused"});

  Send(N::ResumeGame);
  recorder->heard.clear();
  buttons->OnButtonPressed(ButtonType::Play);
  EXPECT_EQ(Names(), (std::vector<N>{N::ButtonPressed, N::HapticLight, N::PlayGame}));
}

TEST_F(ButtonsTest, AButtonScriptHandsItsClickToTheController) {
  Eng::SceneObject& o = scene->CreateObject("PlayButton");
  Eng::Button& widget = o.AddComponent<Eng::Button>();
  o.AddComponent<ButtonScript>().type = ButtonType::Play;
  Frames(1);  // the script wires itself when it starts
  recorder->heard.clear();
  widget.onClick.Invoke();
  EXPECT_EQ(Names(), (std::vector<N>{N::ButtonPressed, N::HapticLight, N::PlayGame}));
}

TEST_F(ButtonsTest, WithoutAButtonControllerAClickIsLost) {
  // Index 1 follows from SetUp, which registers the pause controller at 0 and this one at 1. The
  // recorder stays in the list, so the empty result below means that nothing was sent, not that
  // nobody listened.
  app->controllers.erase(app->controllers.begin() + 1);  // the button controller
  Eng::SceneObject& o = scene->CreateObject("PlayButton");
  Eng::Button& widget = o.AddComponent<Eng::Button>();
  o.AddComponent<ButtonScript>().type = ButtonType::Play;
  Frames(1);
  recorder->heard.clear();
  widget.onClick.Invoke();
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace screenstest
