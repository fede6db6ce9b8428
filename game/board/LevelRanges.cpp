#include "game/board/LevelRanges.h"

#include <cmath>
#include <sstream>

namespace Vantrel::Levels {

namespace {

constexpr const char* kSpeed = "world units per second";
constexpr const char* kWorld = "world units";
constexpr const char* kSeconds = "seconds";
constexpr const char* kDegrees = "degrees";

// Speeds start at 1: the slowest walk across the largest board still ends within a minute
// or two, and a slower one reads as a game that hangs. Angles go one full turn either way.
// A camera turn or a gate slower than these keeps the board closed long after the player
// has understood it.
const std::vector<NumberRange> kNumbers = {
    {"", "par", -1, 1.0f, false, 999.0f, true, ""},
    {"", "tileSize", -1, 0.0f, true, 4.0f, false, kWorld},
    {"", "tileGap", -1, 0.0f, false, 4.0f, false, kWorld},
    {"", "heightStep", -1, 0.0f, true, 4.0f, false, kWorld},
    {"player", "speed", -1, 1.0f, false, 50.0f, false, kSpeed},
    {"player", "rotationSpeed", -1, 1.0f, false, 50.0f, false, ""},
    {"boat", "speed", -1, 1.0f, false, 50.0f, false, kSpeed},
    {"cameraTurn", "angles", -1, -360.0f, false, 360.0f, false, kDegrees},
    {"cameraTurn", "duration", -1, 0.0f, false, 10.0f, false, kSeconds},
    {"block", "speed", -1, 1.0f, false, 50.0f, false, kSpeed},
    {"moveSwitch", "camera", -1, -360.0f, false, 360.0f, false, kDegrees},
    {"moveSwitch", "shake", 0, 0.0f, false, 5.0f, false, kSeconds},
    {"moveSwitch", "shake", 1, 0.0f, false, 2.0f, false, kWorld},
    {"turnSwitch", "angles", -1, -360.0f, false, 360.0f, false, kDegrees},
    {"turnSwitch", "camera", -1, -360.0f, false, 360.0f, false, kDegrees},
    {"turnSwitch", "shake", 0, 0.0f, false, 5.0f, false, kSeconds},
    {"turnSwitch", "shake", 1, 0.0f, false, 2.0f, false, kWorld},
    {"spikes", "duration", -1, 0.0f, true, 30.0f, false, kSeconds},
    {"spikes", "shake", 0, 0.0f, false, 5.0f, false, kSeconds},
    {"spikes", "shake", 1, 0.0f, false, 2.0f, false, kWorld},
    // The cone casts angle x resolution rays every frame, each with up to `iterations` more
    // where it meets an edge.
    {"guard", "facing", -1, -360.0f, false, 360.0f, false, kDegrees},
    {"guard", "radius", -1, 0.0f, true, 64.0f, false, kWorld},
    {"guard", "angle", -1, 0.0f, true, 360.0f, false, kDegrees},
    {"guard", "resolution", -1, 0.0f, true, 4.0f, false, "rays per degree"},
    {"guard", "iterations", -1, 0.0f, false, 8.0f, true, ""},
    {"guard", "threshold", -1, 0.0f, false, 64.0f, false, kWorld},
    {"guard", "cutaway", -1, 0.0f, false, 64.0f, false, kWorld},
    {"guard", "targetLayers", -1, 0.0f, false, 31.0f, true, ""},
    {"guard", "obstacleLayers", -1, 0.0f, false, 31.0f, true, ""},
    {"wall", "height", -1, 0.0f, true, 8.0f, false, kWorld},
    {"tutorial", "heights", -1, 0.0f, false, 16.0f, false, kWorld},
};

// Points may lie beside the board (a boat sails off it), not absurdly far from it.
const NumberRange kPoint = {"", "", -1, -256.0f, false, 256.0f, false, ""};
const NumberRange kColour = {"", "", -1, 0.0f, false, 1.0f, false, ""};

// Guards are the only pieces not held to a cell each (they stand on points), and each
// casts its cone every frame.
const std::vector<CountLimit> kCounts = {
    {"guard", "", 8, "guard", "guards"},
    {"tutorial", "", 1, "tutorial section", "tutorial sections"},
    {"tutorial", "path", 256, "number", "numbers (128 cells)"},
};

std::string Format(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

std::string NumberRange::Describe() const {
  const std::string tail = *unit ? std::string(" ") + unit : std::string();
  if (whole) return "a whole number from " + Format(min) + " to " + Format(max) + tail;
  if (aboveMin) return "above " + Format(min) + " and at most " + Format(max) + tail;
  return "from " + Format(min) + " to " + Format(max) + tail;
}

std::string CountLimit::Describe() const {
  return max == 1 ? std::string("one ") + one : std::to_string(max) + " " + many;
}

bool NumberRange::Holds(float v) const {
  if (aboveMin ? v <= min : v < min) return false;
  if (v > max) return false;
  return !whole || v == std::floor(v);
}

const std::vector<NumberRange>& LevelRanges::Numbers() { return kNumbers; }

const NumberRange* LevelRanges::Find(const std::string& section, const std::string& key, size_t value) {
  for (const NumberRange& r : kNumbers)
    if (section == r.section && key == r.key && (r.value < 0 || static_cast<size_t>(r.value) == value)) return &r;
  return nullptr;
}

const NumberRange& LevelRanges::Colour() { return kColour; }
const NumberRange& LevelRanges::Point() { return kPoint; }
const std::vector<CountLimit>& LevelRanges::Counts() { return kCounts; }

}  // namespace Vantrel::Levels
