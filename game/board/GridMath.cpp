#include "game/board/GridMath.h"

namespace Vantrel::Board {

int RoundHalfToEven(float v) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even unless
  // something changed it; do it by hand so the board never depends on that.
  double d = static_cast<double>(v);
  double fl = std::floor(d);
  double diff = d - fl;
  double r;
  if (diff > 0.5) {
    r = fl + 1.0;
  } else if (diff < 0.5) {
    r = fl;
  } else {
    r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
  }
  return static_cast<int>(r);
}

Eng::Vec2i ToInt2(const Eng::Vec2& v) {
  return {static_cast<int>(std::trunc(v.x)), static_cast<int>(std::trunc(v.y))};
}

Eng::Vec2i GridFrame::PositionToCoord(const Eng::Vec3& p) const {
  return {RoundHalfToEven((p.x - leftBottom.x) / pitchX()), RoundHalfToEven((p.z - leftBottom.z) / pitchY())};
}

}  // namespace Vantrel::Board
