#pragma once
// Where a widget sits: a rectangle placed inside its parent's rectangle by anchors (fractions
// of the parent), a pivot (a fraction of its own size) and an offset, in the canvas's
// reference units. The object's Transform gives the hierarchy, the scale (x, y) and the turn
// in the screen plane (roll, degrees, counter-clockwise). An object in the tree without a
// RectTransform takes its parent's rectangle as it is.
//
// Geometry is computed from the hierarchy whenever it is asked for, so layout works headless
// and a test can tap a widget's centre without a frame being drawn.
#include <array>

#include <glm/mat3x3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Eng {

class Canvas;

struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// A 2D affine map (column-major, applied to (x, y, 1)).
using Affine2D = glm::mat3;
inline Vec2 Apply(const Affine2D& m, const Vec2& p) {
  const glm::vec3 r = m * glm::vec3(p, 1.0f);
  return Vec2(r.x, r.y);
}

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};  // of the pivot, from the anchors' reference point
  Vec2 sizeDelta{100.0f, 100.0f};  // size minus the span between the anchors

  // --- set-up helpers
  // Anchored at one point of the parent (0..1 each), this size, pivot at that same point.
  void Place(const Vec2& anchor, const Vec2& position, const Vec2& size);
  // Fills the parent, inset by these margins (left/bottom, right/top).
  void Stretch(const Vec2& insetMin = Vec2(0.0f), const Vec2& insetMax = Vec2(0.0f));
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
  void SetOffsets(const Vec2& offsetMin, const Vec2& offsetMax);

  // --- geometry (computed now from the hierarchy)
  Rect rect() const;                  // local units, the pivot at the origin
  Affine2D localToScreen() const;     // local units to screen pixels (origin bottom-left)
  std::array<Vec2, 4> ScreenCorners() const;  // bottom-left, bottom-right, top-right, top-left
  Vec2 ScreenCenter() const;
  Rect ScreenBounds() const;          // the axis-aligned box around the corners
  bool ContainsScreenPoint(const Vec2& p) const;
  Canvas* canvas() const;             // the canvas above, if any

  // A scale on top of the transform's, owned by a Button's pressed look.
  Vec2 pressScale{1.0f};

  // One step of layout: this rectangle and its matrix from the parent's.
  void Compute(const Rect& parentRect, const Affine2D& parentToScreen, Rect& outRect, Affine2D& outToScreen) const;
};

// Rectangle and matrix of the object itself, walking up to its canvas (or the screen).
void ComputeLayout(const SceneObject& object, Rect& outRect, Affine2D& outToScreen);

}  // namespace Eng
