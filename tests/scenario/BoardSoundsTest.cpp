// The board sounds as a player hears them: each piece's moment plays its sound through the
// real main scene's audio controller, read back from the audio system's record of plays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/flow/LevelCommonData.h"
#include "PiecesScenarioFixture.h"

namespace piecesscenario {
namespace {

class BoardSounds : public PiecesScenarioBase {
 public:
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (const Eng::PlayRecord& r : game->scene().Service<Eng::AudioSystem>().playLog())
      if (r.clip != "music") out.push_back(r.clip);
    return out;
  }
  void ForgetHeard() { game->scene().Service<Eng::AudioSystem>().ClearPlayLog(); }
  // `want` appears in `heard` in this order, other sounds between them allowed.
  static bool InOrder(const std::vector<std::string>& heard, const std::vector<std::string>& want) {
    size_t i = 0;
    for (const std::string& h : heard)
      if (i < want.size() && h == want[i]) ++i;
    return i == want.size();
  }
  static std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
  }
  void Until(Notification n, float seconds) { game->RunUntil([&] { return game->Saw(n); }, seconds); }
  void TapTheBlock() { TapBlock(); }
  void TapTheCell(int x, int y) { TapCell(x, y); }
  void WaitToSettle() { Settle(); }
};

struct Case {
  const char* level;
  std::function<void(BoardSounds&)> play;
  std::vector<std::string> heard;  // in this order
};

TEST_F(BoardSounds, EachMomentOfTheBoardPlaysItsSound) {
  const Case cases[] = {
      // into the gap, then across it to the boat
      {"bridge",
       [](BoardSounds& t) {
         t.TapTheBlock();
         t.WaitToSettle();
         t.TapTheCell(4, 0);
         t.Until(Notification::LevelCompleteAnim, 8.0f);
       },
       {"slide", "drop", "step", "win"}},
      {"water",
       [](BoardSounds& t) {
         t.TapTheBlock();
         t.Until(Notification::GameOver, 5.0f);
       },
       {"slide", "splash", "lose"}},
      {"guard",
       [](BoardSounds& t) {
         t.TapTheCell(4, 0);
         t.Until(Notification::GameOver, 8.0f);
       },
       {"step", "alarm", "lose"}},
      // a moving switch's plate, and the spikes' plate
      {"slide",
       [](BoardSounds& t) {
         t.TapTheCell(1, 0);
         t.Until(Notification::PathComplete, 3.0f);
         t.WaitToSettle();
       },
       {"switch", "step"}},  // pressed as the character enters the plate
      {"spikes",
       [](BoardSounds& t) {
         t.TapTheCell(1, 0);
         t.Until(Notification::PathComplete, 3.0f);
         t.WaitToSettle();
       },
       {"spikes", "step"}},  // up as the character comes onto the plate (the arrival is the same press)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Start(c.level);
    ForgetHeard();
    c.play(*this);
    EXPECT_TRUE(InOrder(Heard(), c.heard)) << "heard: " << Joined(Heard());
  }
}

TEST_F(BoardSounds, AStepSoundsForEveryTileWalkedAndEachSoundOnlyAtItsMoment) {
  Start("bridge");
  ForgetHeard();
  game->Seconds(1.0f);
  EXPECT_TRUE(Heard().empty()) << "standing still is silent: " << Joined(Heard());
  // The block slides at once when tapped, and drops when it reaches its gap, not before.
  TapBlock();
  game->Frames(1);
  EXPECT_EQ(Heard(), std::vector<std::string>{"slide"});
  ASSERT_TRUE(game->RunUntil([&] { return block()->isFloor(); }, 4.0f));
  EXPECT_EQ(Heard().back(), "drop");
  ASSERT_TRUE(Settle());
  ForgetHeard();
  // From wherever the push left the character to the target: one step per tile crossed.
  const Eng::Vec3 from = agent()->transform().position();
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 8.0f));
  const Eng::Vec3 to = level()->gridElements->CoordToPosition(4, 0);
  const float pitch = glm::length(level()->gridElements->CoordToPosition(1, 0) - level()->gridElements->CoordToPosition(0, 0));
  const int tiles = static_cast<int>(std::lround(glm::length(Eng::Vec2(to.x - from.x, to.z - from.z)) / pitch));
  ASSERT_GT(tiles, 1);
  int steps = 0;
  for (const std::string& h : Heard()) steps += h == "step" ? 1 : 0;
  EXPECT_EQ(steps, tiles) << Joined(Heard());
}

TEST_F(BoardSounds, WithSoundEffectsOffTheBoardIsSilentButTheMusicPlays) {
  Start("water");
  game->progress().IsSfxOn(false);
  ForgetHeard();
  TapBlock();
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::GameOver); }, 5.0f));
  EXPECT_TRUE(Heard().empty()) << Joined(Heard());
  int music = 0;
  for (Eng::SceneObject* o : game->scene().Objects())
    if (o->name == "BackgroundMusic") {
      ++music;
      EXPECT_TRUE(o->GetComponent<Eng::AudioSource>()->isPlaying());
    }
  EXPECT_EQ(music, 1);
}

}  // namespace
}  // namespace piecesscenario
