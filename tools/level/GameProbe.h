#pragma once
// The real game, booted headless in this process on one level file and played by taps
// through the same input path as a play script's `tapcell`. The solver learns the rules by
// playing them: every move it considers is a move the game itself carried out.
//
// After each tap the probe lets frames pass until the board is at rest again (input open,
// nothing moving, nothing scheduled) or the level is won, lost or stuck, and it records
// whether the character came near a guard's drawn cone on the way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/BusRecorder.h"
#include "app/MainScene.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "game/board/BoardState.h"

namespace Vantrel::LineOfSight {
class FieldOfView;
}

namespace Vantrel::Tools {

// Restart: the tap landed on the overlay's retry button, which starts the level again.
enum class Outcome : char { Continue = 'C', Won = 'W', Lost = 'L', Stuck = 'S', Restart = 'R' };

struct Move {
  Outcome outcome = Outcome::Continue;
  int frames = 0;          // frames after the tap's release until the board was at rest
  bool brushed = false;    // the character came within reach of a guard's cone
};

class GameProbe {
 public:
  // How close to a drawn cone (world units) counts as touching it.
  static constexpr float kConeMargin = 0.3f;
  // Frames of stillness that mean the board is at rest: longer than a guard takes between
  // two looks (0.2 s) and the frame its alarm waits, so that a character who stops in a
  // cone is caught before the state counts as one the player can act from.
  static constexpr int kRestFrames = 16;
  // A tap after which the game does not come to rest within this is a stuck game.
  static constexpr float kStuckSeconds = 90.0f;  // a slow gate of 30 s is waited for

  // The window the game is played in (its shape decides the camera's heading and so what
  // tall pieces hide from a tap); the default is the headless game's.
  explicit GameProbe(std::string levelFile, Eng::Vec2i window = {1080, 1920});
  ~GameProbe();
  GameProbe(const GameProbe&) = delete;
  GameProbe& operator=(const GameProbe&) = delete;

  // Builds the main scene, runs the intro and starts play exactly as a script's
  // "expect LevelStartCamComplete" and "send PlayGame" would. False with `error` when the
  // level does not come up.
  bool Boot(std::string& error);
  // Lets frames pass without a tap.
  void Wait(int frames);
  // Taps the cell (as `tapcell X Y`) and waits until the board is at rest.
  Move Tap(const Eng::Vec2i& cell);

  // The state as the hint tables key it (the board's configuration and the character's
  // region), read from the live board.
  Scripts::Elements::BoardState State() const;
  std::string Key() const { return State().board; }
  uint32_t StarsTaken() const;  // bit i: the i-th star of the board (scene order) is taken
  int StarCount() const;
  Eng::Vec2i CharacterCell() const;
  // The walks worth trying from `state`: cells whose visit changes the board (plates, stars,
  // the target, parts still to move) and every cell of every other region (beyond a cone, a
  // plate, a star). A walk inside the character's own region changes nothing.
  std::vector<Eng::Vec2i> WalkCells(const Scripts::Elements::BoardState& state) const;
  // The tiles of the character's region, the nearest to `near` first.
  std::vector<Eng::Vec2i> RegionCells(const Scripts::Elements::BoardState& state, const Eng::Vec2i& near) const;
  // The tiles of the character's region beside a block at rest, where a push starts.
  std::vector<Eng::Vec2i> StandCells(const Scripts::Elements::BoardState& state) const;
  // The cells of the blocks at rest beside `cell`.
  std::vector<Eng::Vec2i> BlocksBeside(const Eng::Vec2i& cell) const;
  // The lit destinations of the selected block; empty when none is selected.
  std::vector<Eng::Vec2i> LitCells() const;
  bool won() const;
  bool lost() const;

 private:
  // Reads the notifications that arrived since the last call.
  void Tally();
  bool NearCone(const std::vector<LineOfSight::FieldOfView*>& guards) const;
  uint64_t MotionHash() const;
  bool BoardTweening() const;
  void Frame();

  std::string levelFile_;
  Eng::Vec2i window_;
  std::string folder_;
  std::unique_ptr<Eng::Scene> scene_;
  App::MainScene main_;
  App::BusRecorder* recorder_ = nullptr;
  size_t tallied_ = 0;
  bool started_ = false, won_ = false, lost_ = false;
  int resets_ = 0;
};

}  // namespace Vantrel::Tools
