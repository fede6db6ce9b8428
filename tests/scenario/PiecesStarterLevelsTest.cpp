// Every starter level with puzzle pieces played to its boat through taps, and the tempting
// wrong moves of the puzzle levels played to where they lead.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "PiecesScenarioFixture.h"

namespace piecesscenario {
namespace {

struct Move {
  enum Kind { Cell, Block, Wait } kind;
  int x = 0, y = 0;
  float seconds = 0.0f;
};
Move Tap(int x, int y) { return {Move::Cell, x, y}; }
Move Push() { return {Move::Block}; }
Move Pause(float s) { return {Move::Wait, 0, 0, s}; }

struct Play {
  const char* what;
  const char* file;
  std::vector<Move> moves;
  // TargetComplete, a loss, or nothing at all (the character never gets through).
  std::optional<Notification> outcome;
};

// Test listings name the play, not its bytes.
void PrintTo(const Play& p, std::ostream* os) { *os << p.what; }

class StarterLevels : public PiecesScenarioBase, public ::testing::WithParamInterface<Play> {
 protected:
  void Perform(const Move& m) {
    switch (m.kind) {
      case Move::Cell:
        TapCell(m.x, m.y);
        break;
      case Move::Block:
        TapBlock();
        break;
      case Move::Wait:
        game->Seconds(m.seconds);
        return;
    }
    // The path comes back a frame or two after the tap; then the walk (and a push) runs out.
    game->Seconds(0.2f);
    Settle();
  }
};

TEST_P(StarterLevels, PlayedThroughTaps) {
  const Play& p = GetParam();
  StartFile(StarterLevel(p.file));
  for (const Move& m : p.moves) Perform(m);
  if (p.outcome) {
    const Notification outcome = *p.outcome;
    EXPECT_TRUE(game->RunUntil([&] { return game->Saw(outcome); }, 10.0f));
  } else {
    game->Seconds(10.0f);
  }
  for (Notification other : {Notification::TargetComplete, Notification::DieForLOS, Notification::DieForNoPath}) {
    if (other != p.outcome) {
      EXPECT_FALSE(game->Saw(other)) << "unexpected notification " << static_cast<int>(other);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StarterLevels,
    ::testing::Values(
        Play{"bridge: push into the gap", "07-bridge.level", {Push(), Tap(5, 1)}, Notification::TargetComplete},
        Play{"watch: round behind the guard", "09-watch.level", {Tap(5, 3)}, Notification::TargetComplete},
        Play{"slide: the plate brings the plank", "05-slide.level", {Tap(1, 0), Pause(0.8f), Tap(5, 0)},
             Notification::TargetComplete},
        Play{"swivel: the plate swings the jetty", "06-swivel.level", {Tap(2, 1), Pause(1.2f), Tap(7, 1)},
             Notification::TargetComplete},
        Play{"sink: push from below into the gap", "08-sink.level", {Tap(2, 0), Push(), Tap(4, 3)},
             Notification::TargetComplete},
        Play{"sink: the push at hand sinks the block", "08-sink.level", {Tap(1, 1), Push()},
             Notification::DieForNoPath},
        Play{"spikes: a block parked on the plate", "10-spikes.level",
             {Tap(0, 1), Push(), Tap(2, 1), Pause(1.2f), Tap(6, 0)}, Notification::TargetComplete},
        Play{"spikes: stepping off the plate raises them", "10-spikes.level", {Tap(2, 1), Pause(1.2f), Tap(6, 0)},
             std::nullopt},
        Play{"screen: pass in the block's shadow", "11-screen.level", {Tap(1, 1), Push(), Tap(3, 1), Tap(6, 0)},
             Notification::TargetComplete},
        Play{"screen: the open shore is watched", "11-screen.level", {Tap(6, 0)}, Notification::DieForLOS}),
    [](const ::testing::TestParamInfo<Play>& info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace piecesscenario
