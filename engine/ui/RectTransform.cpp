/*
 * Works out a widget's rectangle and its matrix to screen pixels from the anchors, pivots and
 * transforms above it. ComputeLayout climbs to the nearest canvas, or to the top of the tree, then
 * comes back down applying RectTransform::Compute once per level. The geometry queries each run
 * that walk afresh and keep no result, so they follow a change at once but cost a climb per call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace Eng {
namespace {

Affine2D Translate(const Vec2& t) {
  Affine2D m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// The columns are the turned axes, each multiplied by its own scale, so a point is scaled first
// and turned afterwards.
Affine2D RotateScale(float degrees, const Vec2& s) {
  const float a = degrees * Math::Deg2Rad;
  const float c = std::cos(a), sn = std::sin(a);
  Affine2D m(1.0f);
  m[0] = glm::vec3(c * s.x, sn * s.x, 0.0f);
  m[1] = glm::vec3(-sn * s.y, c * s.y, 0.0f);
  return m;
}

}  // namespace

void RectTransform::Place(const Vec2& anchor, const Vec2& position, const Vec2& size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(const Vec2& insetMin, const Vec2& insetMax) {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  // The upper inset is negated because offsets count outward from the upper anchor. Insets of 10
  // on both sides give a sizeDelta of -10 - 10 = -20.
  SetOffsets(insetMin, -insetMax);
}

// The inverse of offsetMin() and offsetMax(). It uses the pivot as it is now, so set the pivot
// first: changing it later shifts the rectangle.
void RectTransform::SetOffsets(const Vec2& oMin, const Vec2& oMax) {
  sizeDelta = oMax - oMin;
  anchoredPosition = oMin + sizeDelta * pivot;
}

// The result has its origin at the pivot, so scale and roll act about that point. In a parent 400
// wide starting at 0, with anchors 0 to 1, sizeDelta -20, pivot 0.5 and no offset, the size is
// 380, the pivot lands at 200 and the local rectangle starts at -190.
void RectTransform::Compute(const Rect& parent, const Affine2D& parentToScreen, Rect& outRect,
                            Affine2D& outToScreen) const {
  const Vec2 refMin = parent.min + anchorMin * parent.size;
  const Vec2 refMax = parent.min + anchorMax * parent.size;
  const Vec2 size = (refMax - refMin) + sizeDelta;
  const Vec2 pivotPos = refMin + (refMax - refMin) * pivot + anchoredPosition;
  outRect.size = size;
  outRect.min = -size * pivot;
  const Transform& t = transform();
  const Vec3 s = t.localScale();
  float roll = t.localEulerAngles().z;
  if (roll > 180.0f) roll -= 360.0f;
  outToScreen = parentToScreen * Translate(pivotPos) * RotateScale(roll, Vec2(s.x, s.y) * pressScale);
}

void ComputeLayout(const SceneObject& object, Rect& outRect, Affine2D& outToScreen) {
  // The chain from the canvas (or the top) down to this object.
  std::vector<const SceneObject*> chain;
  const Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const SceneObject& o = t->gameObject();
    // The search stops before the canvas object joins the chain, so its own RectTransform is not
    // applied; the canvas supplies the root rectangle and scale instead.
    if (const Canvas* c = o.GetComponent<Canvas>()) {
      root = c;
      break;
    }
    chain.push_back(&o);
  }
  if (root) {
    outRect = root->rootRect();
    outToScreen = Affine2D(1.0f);
    const float s = root->ScaleFactor();
    outToScreen[0][0] = s;
    outToScreen[1][1] = s;
  } else {
    outRect = Rect{Vec2(0.0f), Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height))};
    outToScreen = Affine2D(1.0f);
  }
  // The chain was gathered from the object upward, so it is read backwards: each level needs its
  // parent's finished rectangle and matrix.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const auto* rt = (*it)->GetComponent<RectTransform>()) {
      Rect r;
      Affine2D m;
      rt->Compute(outRect, outToScreen, r, m);
      outRect = r;
      outToScreen = m;
    }
  }
}

Rect RectTransform::rect() const {
  Rect r;
  Affine2D m;
  ComputeLayout(gameObject(), r, m);
  return r;
}

Affine2D RectTransform::localToScreen() const {
  Rect r;
  Affine2D m;
  ComputeLayout(gameObject(), r, m);
  return m;
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  Rect r;
  Affine2D m;
  ComputeLayout(gameObject(), r, m);
  return {Apply(m, r.min), Apply(m, Vec2(r.max().x, r.min.y)), Apply(m, r.max()), Apply(m, Vec2(r.min.x, r.max().y))};
}

Vec2 RectTransform::ScreenCenter() const {
  Rect r;
  Affine2D m;
  ComputeLayout(gameObject(), r, m);
  return Apply(m, r.center());
}

Rect RectTransform::ScreenBounds() const {
  const auto c = ScreenCorners();
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect{lo, hi - lo};
}

bool RectTransform::ContainsScreenPoint(const Vec2& p) const {
  Rect r;
  Affine2D m;
  ComputeLayout(gameObject(), r, m);
  // The point is brought into local units rather than the rectangle to the screen, so the test
  // stays exact for a turned widget, where ScreenBounds would be too large.
  return r.Contains(Apply(glm::inverse(m), p));
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

}  // namespace Eng
