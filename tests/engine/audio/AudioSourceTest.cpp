/*
 * Checks when audio sources start, stop and run out, using a scene that has no audio device.
 * Playback is then silent but still advances with scene steps, so sounds end after a known number
 * of frames. Tests read isPlaying on the source and the plays recorded by the scene's AudioSystem.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Eng;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(1.0f / 60.0f);
  }
  AudioSource& Source(const char* name, float seconds, bool loop = false) {
    auto& s = scene.CreateObject(name).AddComponent<AudioSource>();
    // One channel at 22050 Hz means 22050 samples per second, so the clip lasts as long as asked.
    s.clip = std::make_shared<AudioClip>(std::string(name) + "-clip", 1, 22050,
                                         std::vector<float>(static_cast<size_t>(22050 * seconds), 0.1f));
    s.SetLoop(loop);
    return s;
  }
  Scene scene;
};

TEST_F(AudioSourceTest, WithoutADeviceSourcesStillPlayAndEndInTime) {
  AudioSystem& audio = scene.Service<AudioSystem>();
  ASSERT_FALSE(audio.hasDevice());
  AudioSource& click = Source("Click", 0.25f);
  EXPECT_FALSE(click.isPlaying());
  click.Play();
  EXPECT_TRUE(click.isPlaying());
  Frames(14);  // 0.233 s
  EXPECT_TRUE(click.isPlaying());
  Frames(2);  // past 0.25 s
  EXPECT_FALSE(click.isPlaying());
  ASSERT_EQ(audio.playLog().size(), 1u);
  EXPECT_EQ(audio.playLog()[0].clip, "Click-clip");
  EXPECT_EQ(audio.playLog()[0].source, "Click");
}

TEST_F(AudioSourceTest, LoopingMusicPlaysUntilStoppedAndRestartsFromTheTop) {
  AudioSource& music = Source("Music", 0.1f, true);
  music.Play();
  Frames(60);
  EXPECT_TRUE(music.isPlaying());
  music.Stop();
  EXPECT_FALSE(music.isPlaying());
  music.Stop();  // twice is fine
  music.Restart();
  EXPECT_TRUE(music.isPlaying());
  // Sixty frames cover ten passes of the 0.1 s loop, yet a loop counts as one play. The second
  // comes from Restart.
  EXPECT_EQ(scene.Service<AudioSystem>().CountPlays("Music-clip"), 2);
}

TEST_F(AudioSourceTest, ARestartWhileSoundingIsANewFullPlay) {
  AudioSource& click = Source("Click", 0.25f);
  click.Play();
  Frames(12);  // 0.2 s in
  click.Play();
  Frames(12);  // the first play would have ended by now
  EXPECT_TRUE(click.isPlaying());
  // The second play began at frame 12, so 16 frames of it, about 0.267 s, have now passed its 0.25
  // s.
  Frames(4);
  EXPECT_FALSE(click.isPlaying());
  EXPECT_EQ(scene.Service<AudioSystem>().playCount(), 2);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAndDeactivationStops) {
  auto& obj = scene.CreateObject("Music");
  // Deactivated before the component is added, so that clip and playOnAwake are set by the time
  // the source first becomes active.
  obj.SetActive(false);
  auto& music = obj.AddComponent<AudioSource>();
  music.clip = std::make_shared<AudioClip>("loop", 1, 22050, std::vector<float>(2205, 0.1f));
  music.SetLoop(true);
  music.playOnAwake = true;
  Frames(1);
  EXPECT_FALSE(music.isPlaying());
  obj.SetActive(true);
  // Activation starts the sound at once, without waiting for a step.
  EXPECT_TRUE(music.isPlaying());
  obj.SetActive(false);
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioSourceTest, ASourceWithoutAClipPlaysNothing) {
  auto& s = scene.CreateObject("Empty").AddComponent<AudioSource>();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(scene.Service<AudioSystem>().playCount(), 0);
}

}  // namespace
