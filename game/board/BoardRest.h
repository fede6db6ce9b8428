#pragma once
// Whether the board has come to rest: nothing on the level has moved for a while, input is
// open and nothing is waiting to happen. What the player sees settle is what counts, so the
// test looks at every object of the level (where it is, how it is turned, whether it shows)
// rather than at the pieces' own flags.
#include <cstddef>
#include <cstdint>

namespace Vantrel::Scripts::Elements {

class LevelElement;

class BoardRest {
 public:
  // Frames of stillness that mean rest: longer than a guard takes between two looks
  // (0.2 s) and the frame its alarm waits, so that a character who stops in a cone is
  // caught before the board counts as settled.
  static constexpr int kStillFrames = 16;
  // Stillness this long is rest even with a delayed call pending (one that never comes due
  // must not hold the board up forever).
  static constexpr int kLongStillFrames = 180;

  // Where every object of the level is, how it is turned and whether it shows, as one number.
  static uint64_t MotionHash(const LevelElement& level);

  // Starts counting afresh (a new level, or a move that just began).
  void Reset() { still_ = 0, started_ = false; }
  // Once after every frame. While input is shut the board is not at rest whatever stands
  // still (the character between two waypoints), so the count starts when it opens.
  void Frame(const LevelElement* level, bool inputOpen);
  int still() const { return still_; }
  bool AtRest(bool inputOpen, size_t pendingCalls) const {
    return inputOpen && ((still_ >= kStillFrames && pendingCalls == 0) || still_ >= kLongStillFrames);
  }

 private:
  uint64_t last_ = 0;
  int still_ = 0;
  bool started_ = false;
};

}  // namespace Vantrel::Scripts::Elements
