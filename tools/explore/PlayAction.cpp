/*
 * Turns player actions into play script text. An action becomes its tap line, with the note of
 * what was tapped after a "#", then a frames line, and a script is its comment lines followed by
 * the actions in order.
 */
#include "tools/explore/PlayAction.h"

#include <cstdio>

namespace Vantrel::Explore {

namespace {
// Enough digits that the number reads back as the same float.
std::string Exact(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  return b;
}
}  // namespace

std::string PlayAction::ScriptLines() const {
  std::string out;
  switch (kind) {
    case Kind::Cell: out = "tapcell " + std::to_string(cell.x) + " " + std::to_string(cell.y); break;
    case Kind::Point: out = "tap " + Exact(point.x) + " " + Exact(point.y); break;
    case Kind::Wait: break;
  }
  if (!out.empty() && !what.empty()) out += "  # " + what;
  if (!out.empty()) out += "\n";
  // A wait of 0 frames still writes "frames 0", whereas a tap with 0 frames writes its tap line
  // alone.
  if (frames > 0 || (kind == Kind::Wait && frames >= 0)) out += "frames " + std::to_string(frames) + "\n";
  return out;
}

std::string PlayScript(const std::vector<std::string>& comments, const std::vector<PlayAction>& actions) {
  std::string out;
  for (const std::string& c : comments) out += c.empty() ? "#\n" : "# " + c + "\n";
  for (const PlayAction& a : actions) out += a.ScriptLines();
  return out;
}

}  // namespace Vantrel::Explore
