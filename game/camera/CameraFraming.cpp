#include "game/camera/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Scripts::Elements {

void CameraFraming::Slopes(float& xLow, float& xHigh, float& yLow, float& yHigh) const {
  const float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float tx = ty * aspect;
  xLow = tx * (2.0f * left - 1.0f);
  xHigh = tx * (2.0f * right - 1.0f);
  yLow = ty * (2.0f * bottom - 1.0f);
  yHigh = ty * (2.0f * top - 1.0f);
}

Eng::Vec2 CameraFraming::NearestDepths(const std::vector<Eng::Vec3>& points, float bounds[4]) const {
  float xLow, xHigh, yLow, yHigh;
  Slopes(xLow, xHigh, yLow, yHigh);
  const Eng::Vec3 r = Eng::Math::Right(rotation), u = Eng::Math::Up(rotation), f = Forward();
  // In camera axes a point (px, pz) is inside the right edge when px - cx <= xHigh (pz - cz),
  // that is cx - xHigh cz >= px - xHigh pz; the left edge bounds cx - xLow cz from above.
  // Both edges through their outermost points cross at the nearest depth that shows them all.
  constexpr float inf = std::numeric_limits<float>::infinity();
  float aX = -inf, bX = inf, aY = -inf, bY = inf;
  for (const Eng::Vec3& p : points) {
    const float px = glm::dot(p, r), py = glm::dot(p, u), pz = glm::dot(p, f);
    aX = std::max(aX, px - xHigh * pz);
    bX = std::min(bX, px - xLow * pz);
    aY = std::max(aY, py - yHigh * pz);
    bY = std::min(bY, py - yLow * pz);
  }
  bounds[0] = aX, bounds[1] = bX, bounds[2] = aY, bounds[3] = bY;
  return {(bX - aX) / (xHigh - xLow), (bY - aY) / (yHigh - yLow)};
}

Eng::Vec2 CameraFraming::Room(const std::vector<Eng::Vec3>& points) const {
  if (points.empty()) return Eng::Vec2(0.0f);
  float bounds[4];
  const Eng::Vec2 depth = NearestDepths(points, bounds);
  const float cz = std::min(depth.x, depth.y);
  return depth - Eng::Vec2(cz);
}

Eng::Vec3 CameraFraming::Fit(const std::vector<Eng::Vec3>& points) const {
  if (points.empty()) return Eng::Vec3(0.0f);
  float xLow, xHigh, yLow, yHigh;
  Slopes(xLow, xHigh, yLow, yHigh);
  const Eng::Vec3 r = Eng::Math::Right(rotation), u = Eng::Math::Up(rotation), f = Forward();
  constexpr float inf = std::numeric_limits<float>::infinity();
  float bounds[4];
  const Eng::Vec2 depth = NearestDepths(points, bounds);
  const float aX = bounds[0], bX = bounds[1], aY = bounds[2], bY = bounds[3];
  const float cz = std::min(depth.x, depth.y);
  // Along the looser direction any position between its two edges works: take the one that
  // leaves equal room on screen at both edges. The room on each side shrinks steadily as the
  // camera moves across, so halving the interval finds it. Each point's slope is a straight
  // line in the camera's position, so only the points whose line can reach the outermost
  // one somewhere in the interval take part in the halving (a handful of corners).
  auto centred = [&](const Eng::Vec3& axis, float low, float high, float edgeLow, float edgeHigh) {
    std::vector<Line>& lines = scratch_;
    lines.clear();
    float highestLow = -inf, lowestHigh = inf;  // bounds on the outermost slopes
    for (const Eng::Vec3& p : points) {
      const Line l{glm::dot(p, axis), 1.0f / (glm::dot(p, f) - cz)};
      const float a = l.At(low), b = l.At(high);
      highestLow = std::max(highestLow, std::min(a, b));
      lowestHigh = std::min(lowestHigh, std::max(a, b));
      lines.push_back(l);
    }
    size_t kept = 0;
    for (const Line& l : lines) {
      const float a = l.At(low), b = l.At(high);
      if (std::max(a, b) >= highestLow || std::min(a, b) <= lowestHigh) lines[kept++] = l;
    }
    lines.resize(kept);
    auto unevenness = [&](float c) {
      float least = inf, most = -inf;
      for (const Line& l : lines) {
        const float slope = l.At(c);
        least = std::min(least, slope);
        most = std::max(most, slope);
      }
      return (edgeHigh - most) - (least - edgeLow);  // grows as c grows
    };
    for (int i = 0; i < 40 && high - low > 1e-6f * (1.0f + std::abs(low)); ++i) {
      const float mid = 0.5f * (low + high);
      (unevenness(mid) > 0.0f ? high : low) = mid;
    }
    return 0.5f * (low + high);
  };
  const float cx = centred(r, aX + xHigh * cz, bX + xLow * cz, xLow, xHigh);
  const float cy = centred(u, aY + yHigh * cz, bY + yLow * cz, yLow, yHigh);
  return r * cx + u * cy + f * cz;
}

float CameraFraming::DistanceAround(const std::vector<Eng::Vec3>& points, const Eng::Vec3& focus,
                                    float nearest) const {
  float xLow, xHigh, yLow, yHigh;
  Slopes(xLow, xHigh, yLow, yHigh);
  const Eng::Vec3 r = Eng::Math::Right(rotation), u = Eng::Math::Up(rotation), f = Forward();
  float d = nearest;
  for (const Eng::Vec3& p : points) {
    const Eng::Vec3 q = p - focus;
    const float qx = glm::dot(q, r), qy = glm::dot(q, u), qz = glm::dot(q, f);
    // At distance d the point lies qz + d in front; each edge asks for enough depth.
    if (qx > 0.0f && xHigh > 0.0f) d = std::max(d, qx / xHigh - qz);
    if (qx < 0.0f && xLow < 0.0f) d = std::max(d, qx / xLow - qz);
    if (qy > 0.0f && yHigh > 0.0f) d = std::max(d, qy / yHigh - qz);
    if (qy < 0.0f && yLow < 0.0f) d = std::max(d, qy / yLow - qz);
    d = std::max(d, nearest - qz);  // in front of the camera at all
  }
  return d;
}

}  // namespace Vantrel::Scripts::Elements
