/*
 * Checks that settings switches and saved settings follow each other, and that sounds obey those
 * settings. A pressed switch announces itself and the matching setting in the progress data
 * changes; at GameLoaded the values go the other way, from the saved data to the switches. The
 * audio fixture builds on the settings fixture and starts looping music, and its tests then send
 * notifications or change settings and count plays by clip name. Tests either assign a saved field
 * and then send GameLoaded, or call a setter on progress, which takes effect at once.
 */
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/settings/AudioController.h"
#include "game/settings/ToggleHandler.h"
#include "game/settings/ToggleSwitch.h"
#include "game/ui/ScreenTestFixture.h"

namespace screenstest {
namespace {

using N = Notification;
using Vantrel::Scripts::ControllerRelated::AudioController;
using Vantrel::Scripts::ControllerRelated::AudioInfo;
using Vantrel::Scripts::ControllerRelated::ToggleHandler;
using Vantrel::Scripts::Elements::ToggleHolder;
using Vantrel::Scripts::Elements::ToggleSwitch;
using Vantrel::Scripts::EnumRelated::AudioType;
using Vantrel::Scripts::EnumRelated::ToggleStatus;
using Vantrel::Scripts::EnumRelated::ToggleType;

// Plain pointers to a switch and its two looks, all made in the scene, so they are usable only
// while that scene lives.
struct Switch {
  ToggleSwitch* toggle;
  Eng::SceneObject* onLook;
  Eng::SceneObject* offLook;
};

class SettingsTest : public ScreensTest {
 protected:
  // Builds a switch with its two looks as child objects. It does not register the switch with a
  // handler; a test that needs that fills handler.toggles itself.
  Switch MakeSwitch(ToggleType kind, const std::string& name) {
    Eng::SceneObject& o = scene->CreateObject(name);
    ToggleSwitch& t = o.AddComponent<ToggleSwitch>();
    t.type = kind;
    Switch s{&t, &scene->CreateObject(name + "On", &o.transform()), &scene->CreateObject(name + "Off", &o.transform())};
    // Each status lists the objects to be seen in it, so a change of status shows one list and
    // hides the other.
    t.togglesHolder = {ToggleHolder{ToggleStatus::On, {s.onLook}}, ToggleHolder{ToggleStatus::Off, {s.offLook}}};
    return s;
  }
  // True only if the status and both looks agree. A switch with the right status but both looks
  // visible, or neither, fails.
  static bool Shows(const Switch& s, bool on) {
    return s.toggle->status == (on ? ToggleStatus::On : ToggleStatus::Off) && s.onLook->activeSelf() == on &&
           s.offLook->activeSelf() == !on;
  }
};

TEST_F(SettingsTest, PressingAnOnMusicSwitchTurnsTheMusicSettingOff) {
  auto& handler = AddController<ToggleHandler>("Toggles");
  Listen();
  Switch music = MakeSwitch(ToggleType::Music, "Music");
  handler.toggles = {music.toggle};
  progress->game.isMusicOn = true;

  // No status was set, so this relies on a new switch being On: the first Toggle gives Off and the
  // second gives On again.
  music.toggle->Toggle();
  EXPECT_TRUE(Shows(music, false));
  EXPECT_FALSE(progress->IsMusicOn());
  EXPECT_TRUE(progress->isDataChanged);
  const Heard* off = First(N::ToggleOff);
  ASSERT_NE(off, nullptr);
  // The notification carries a single integer, which is 0 for a music switch.
  EXPECT_EQ(off->ints, std::vector<int32_t>{0});

  music.toggle->Toggle();
  EXPECT_TRUE(Shows(music, true));
  EXPECT_TRUE(progress->IsMusicOn());
}

TEST_F(SettingsTest, EachSwitchWritesItsOwnSetting) {
  auto& handler = AddController<ToggleHandler>("Toggles");
  Switch sfx = MakeSwitch(ToggleType::SFX, "Sfx");
  Switch vibration = MakeSwitch(ToggleType::Vibration, "Vibration");
  handler.toggles = {sfx.toggle, vibration.toggle};
  progress->game.isMusicOn = progress->game.isSfxOn = progress->game.isVibrationOn = true;
  // The second switch in the list is pressed first, so a handler that always used the first entry
  // would turn the sound effects off and fail.
  vibration.toggle->Toggle();
  EXPECT_TRUE(progress->IsSfxOn());
  EXPECT_FALSE(progress->IsVibrationOn());
  EXPECT_TRUE(progress->IsMusicOn());
  sfx.toggle->Toggle();
  EXPECT_FALSE(progress->IsSfxOn());
}

TEST_F(SettingsTest, ShowingAStatusQuietlyLeavesTheSettingAlone) {
  AddController<ToggleHandler>("Toggles");
  Listen();
  Switch music = MakeSwitch(ToggleType::Music, "Music");
  // The setting is the opposite of the status shown next, so any write-back would be noticed.
  progress->game.isMusicOn = false;
  music.toggle->SetOn(true);
  EXPECT_TRUE(Shows(music, true));
  EXPECT_FALSE(progress->IsMusicOn());
  // Nothing at all was announced, which is what sets SetOn apart from Toggle.
  EXPECT_TRUE(Names().empty());
}

TEST_F(SettingsTest, AtGameLoadedTheSwitchesTakeTheSavedValues) {
  auto& handler = AddController<ToggleHandler>("Toggles");
  Listen();
  Switch music = MakeSwitch(ToggleType::Music, "Music");
  Switch sfx = MakeSwitch(ToggleType::SFX, "Sfx");
  Switch vibration = MakeSwitch(ToggleType::Vibration, "Vibration");
  Switch calm = MakeSwitch(ToggleType::ReduceMotion, "Reduce motion");
  handler.toggles = {music.toggle, sfx.toggle, vibration.toggle, calm.toggle};
  // Saved values are mixed on purpose: new switches are On, so music and vibration have to change
  // while the other two have to stay.
  progress->game.isMusicOn = false;
  progress->game.isSfxOn = true;
  progress->game.isVibrationOn = false;
  progress->game.isReduceMotionOn = true;

  Send(N::GameLoaded);
  EXPECT_TRUE(Shows(music, false));
  EXPECT_TRUE(Shows(sfx, true));
  EXPECT_TRUE(Shows(vibration, false));
  EXPECT_TRUE(Shows(calm, true));
  // One DataChanged for each of the four switches, although only two of them change their look.
  EXPECT_EQ(Count(N::DataChanged), 4);
  // Taking the saved values must not flip or overwrite them, so they are read once more after the
  // switches were set.
  EXPECT_FALSE(progress->IsMusicOn());
  EXPECT_TRUE(progress->IsSfxOn());
  EXPECT_FALSE(progress->IsVibrationOn());
  EXPECT_TRUE(progress->IsReduceMotionOn());
}

// Adds an audio controller with a looping music source and a click source, both settings on and
// the music already running.
class AudioTest : public SettingsTest {
 protected:
  void SetUp() override {
    // Has to come first, because the scene and progress used below are set up there.
    SettingsTest::SetUp();
    audio = &AddController<AudioController>("Audio");
    music = MakeSource("Music", "music", true);
    click = MakeSource("Click", "click", false);
    audio->audios = {AudioInfo{AudioType::BackgroundMusic, music}, AudioInfo{AudioType::Button, click}};
    progress->game.isMusicOn = progress->game.isSfxOn = true;
    Frames(1);  // the music starts by itself
  }
  // Makes a source with a clip of constant, non-silent samples. A looping source is also started
  // here, so the music already counts one play when a test begins.
  Eng::AudioSource* MakeSource(const std::string& object, const std::string& clip, bool loop) {
    auto& s = scene->CreateObject(object).AddComponent<Eng::AudioSource>();
    s.clip = std::make_shared<Eng::AudioClip>(clip, 1, 8000, std::vector<float>(8000 * 2, 0.1f));
    s.SetLoop(loop);
    if (loop) s.Play();
    return &s;
  }
  // A running total that stopping a clip does not lower, so tests compare it with the plays made
  // so far.
  int64_t Plays(const std::string& clip) { return scene->Service<Eng::AudioSystem>().CountPlays(clip); }

  AudioController* audio = nullptr;
  Eng::AudioSource* music = nullptr;
  Eng::AudioSource* click = nullptr;
};

TEST_F(AudioTest, AnyOtherDataChangeLeavesRunningMusicAlone) {
  Send(N::GameLoaded);
  progress->Coins(5);
  progress->CurrentLevel(2);
  // The count is what shows a restart; music that was stopped and started again would still pass
  // the isPlaying check.
  EXPECT_EQ(Plays("music"), 1);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioTest, MusicOffAtLoadStopsItAndTurningItOnPlaysItOnce) {
  progress->game.isMusicOn = false;
  Send(N::GameLoaded);
  EXPECT_FALSE(music->isPlaying());
  progress->IsMusicOn(true);
  EXPECT_TRUE(music->isPlaying());
  // One play from the setup and one from turning the setting on. The coin change that follows must
  // not add a third.
  EXPECT_EQ(Plays("music"), 2);
  progress->Coins(3);
  EXPECT_EQ(Plays("music"), 2);
}

TEST_F(AudioTest, TheClickFollowsTheSoundEffectsSetting) {
  Send(N::ButtonPressed);  // before GameLoaded clicks sound
  EXPECT_EQ(Plays("click"), 1);
  progress->game.isSfxOn = false;
  Send(N::GameLoaded);
  Send(N::ButtonPressed);
  EXPECT_EQ(Plays("click"), 1);
  // The setter is enough by itself; no second GameLoaded is needed before clicks sound again.
  progress->IsSfxOn(true);
  Send(N::ButtonPressed);
  EXPECT_EQ(Plays("click"), 2);
}

TEST_F(AudioTest, TheLaterOfTwoEntriesOfAKindIsPlayed) {
  Eng::AudioSource* other = MakeSource("Click2", "click2", false);
  // Added after the setup's frame and still found, so the controller does not depend on the list
  // as it was at the start.
  audio->audios.push_back(AudioInfo{AudioType::Button, other});
  Send(N::ButtonPressed);
  EXPECT_EQ(Plays("click"), 0);
  EXPECT_EQ(Plays("click2"), 1);
}

TEST_F(AudioTest, TheWinTheLossAndTheAlarmSoundAsTheBusAnnouncesThemWhileSoundEffectsAreOn) {
  audio->audios.push_back(AudioInfo{AudioType::GameWin, MakeSource("Win", "win", false)});
  audio->audios.push_back(AudioInfo{AudioType::Gameover, MakeSource("Lose", "lose", false)});
  audio->audios.push_back(AudioInfo{AudioType::Alarm, MakeSource("Alarm", "alarm", false)});
  const struct {
    N notification;
    const char* clip;
  } cases[] = {{N::LevelCompleteAnim, "win"}, {N::GameOver, "lose"}, {N::DieForLOS, "alarm"}};
  Send(N::GameLoaded);
  // The totals build up: each clip reaches 1 in this loop and must still be 1 after the second
  // loop, which runs with sound effects off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    Send(c.notification);
    EXPECT_EQ(Plays(c.clip), 1);
  }
  progress->IsSfxOn(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    Send(c.notification);
    EXPECT_EQ(Plays(c.clip), 1) << "no second play with sound effects off";
  }
  EXPECT_EQ(Plays("click"), 0) << "each notification plays only its own sound";
}

TEST_F(AudioTest, ThePiecesPlayTheirSoundsThroughTheRunningGamesController) {
  audio->audios.push_back(AudioInfo{AudioType::Step, MakeSource("Step", "step", false)});
  Send(N::GameLoaded);
  // A static call with no controller passed in; it has to find the running one, and it obeys the
  // sound effects setting as notifications do.
  AudioController::PlaySound(AudioType::Step);
  AudioController::PlaySound(AudioType::Splash);  // a kind without a source: nothing
  EXPECT_EQ(Plays("step"), 1);
  progress->IsSfxOn(false);
  AudioController::PlaySound(AudioType::Step);
  EXPECT_EQ(Plays("step"), 1);
}

// The music opens quietly and reaches its own level after the fade; a sound effect
// pulls it down at once, and it comes back within the recovery time.
TEST_F(AudioTest, TheMusicFadesInAndDucksUnderEachEffect) {
  Send(N::GameLoaded);
  Frames(1);
  EXPECT_LT(audio->MusicShare(), 0.4f) << "the music starts at full level";
  for (int i = 0; i < 200; ++i) Frames(1);  // over the fade-in, whatever the frame time
  EXPECT_FLOAT_EQ(audio->MusicShare(), 1.0f);
  // Taken only after the fade has ended, since both later checks compare with it: below 0.6 of it
  // one frame after the click, and back to it 100 frames later.
  const float level = music->volume();
  EXPECT_GT(level, 0.0f);
  Send(N::ButtonPressed);
  Frames(1);
  EXPECT_LT(music->volume(), 0.6f * level) << "no ducking under the click";
  for (int i = 0; i < 100; ++i) Frames(1);
  EXPECT_FLOAT_EQ(music->volume(), level);
}

}  // namespace
}  // namespace screenstest
