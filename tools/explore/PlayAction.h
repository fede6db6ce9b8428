#pragma once
// One player action as the explorer plays it and as a play script writes it: a tap on a
// board cell (`tapcell X Y`), a tap on a screen point (`tap X Y`: a block, a button), or a
// pause, each followed by a number of frames (`frames N`) before the next one.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Vantrel::Explore {

struct PlayAction {
  enum class Kind { Cell, Point, Wait };
  Kind kind = Kind::Wait;
  Eng::Vec2i cell{0};
  Eng::Vec2 point{0.0f};  // screen pixels from the top-left corner
  std::string what;       // what was tapped, for the reader of the script
  int frames = 0;         // frames after the release (after the pause, for a wait)

  // The script lines of the action.
  std::string ScriptLines() const;
};

// The whole script: comment lines first (each written after "# "), then the actions.
std::string PlayScript(const std::vector<std::string>& comments, const std::vector<PlayAction>& actions);

}  // namespace Vantrel::Explore
