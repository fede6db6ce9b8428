#pragma once
// Where a perspective camera of a given rotation has to stand so that a set of world points
// shows inside a rectangle of the viewport. Nothing here is tuned per level: the board, the
// boat and the character are framed from their own corners, for whatever window shape the
// game runs in.
#include <vector>

#include "engine/core/Math.h"

namespace Vantrel::Scripts::Elements {

class CameraFraming {
 public:
  Eng::Quat rotation = Eng::Math::Identity();  // the camera's world rotation
  float fieldOfView = 60.0f;                    // vertical, degrees
  float aspect = 9.0f / 16.0f;                  // width / height
  // The part of the viewport (0..1, origin bottom-left) the points must stay in: clear of
  // the screen's edges, and of the heads-up bar along the top.
  float left = 0.06f, right = 0.94f, bottom = 0.06f, top = 0.84f;

  Eng::Vec3 Forward() const { return Eng::Math::Forward(rotation); }

  // The nearest camera position that keeps every point inside the area. The points are
  // centred in the direction that has room to spare.
  Eng::Vec3 Fit(const std::vector<Eng::Vec3>& points) const;
  // How much nearer than the fit the camera could come if only the points' spread across
  // (x) or up (y) the screen counted: 0 along the direction that decides the fit.
  Eng::Vec2 Room(const std::vector<Eng::Vec3>& points) const;
  // How far back from `focus`, along the view, the camera has to stand for every point to
  // be inside the area while it looks through `focus`. Never less than `nearest`.
  float DistanceAround(const std::vector<Eng::Vec3>& points, const Eng::Vec3& focus, float nearest = 1.0f) const;

 private:
  // Slopes (x / z and y / z in camera space) of the area's four edges.
  void Slopes(float& xLow, float& xHigh, float& yLow, float& yHigh) const;
  // The nearest depths (along the view) the spread across and up allow, each on its own.
  Eng::Vec2 NearestDepths(const std::vector<Eng::Vec3>& points, float bounds[4]) const;
  // A point's slope on screen as a straight line in the camera's position across.
  struct Line {
    float along, inverseDepth;
    float At(float c) const { return (along - c) * inverseDepth; }
  };
  mutable std::vector<Line> scratch_;  // reused by Fit, so framing every frame allocates nothing
};

}  // namespace Vantrel::Scripts::Elements
