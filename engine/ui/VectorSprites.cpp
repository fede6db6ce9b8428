/*
 * Builds sprites from distance functions in three layers. The Shape functions return closures that
 * can be nested freely; ShapeCanvas samples a closure at each pixel centre and blends a colour by
 * coverage; the VectorSprites functions compose shapes and turn the canvas into a Sprite. Most
 * pictures are designed on a 100-unit grid and pass through Scaled, which keeps the distances in
 * pixels as Fill expects. Fills are painted in call order, so outlines and backgrounds must come
 * before what lies on them.
 */
#include "engine/ui/VectorSprites.h"

#include <algorithm>
#include <cmath>

namespace Eng {
namespace Shape {

namespace {
Vec2 Rotate(const Vec2& v, float degrees) {
  const float r = degrees * Math::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}
}  // namespace

Sdf Circle(const Vec2& c, float r) {
  return [c, r](const Vec2& p) { return glm::length(p - c) - r; };
}

// The outline is exact, but distances are only estimates: with radii (10, 5), a point at x = 20
// from the centre has k = 2 and yields 5, where the true distance is 10. Both radii must be
// non-zero.
Sdf Ellipse(const Vec2& c, const Vec2& radii) {
  return [c, radii](const Vec2& p) {
    const Vec2 q = (p - c) / radii;
    const float k = glm::length(q);
    return (k - 1.0f) * std::min(radii.x, radii.y);
  };
}

Sdf Box(const Vec2& c, const Vec2& half, float radius, float degrees) {
  return [c, half, radius, degrees](const Vec2& p) {
    // Turning the point backwards is the same as turning the box forwards, and leaves an
    // axis-aligned test.
    const Vec2 local = Rotate(p - c, -degrees);
    // The box is shrunk by the radius and the radius is taken off again at the end, which rounds
    // the corners without changing the size. For half size 10 and radius 2, the local point (13,
    // 0) gives d = (5, -8), then 5 - 2 = 3, its distance from the side at 10.
    const Vec2 d = glm::abs(local) - (half - Vec2(radius));
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
  };
}

Sdf Capsule(const Vec2& a, const Vec2& b, float r) {
  return [a, b, r](const Vec2& p) { return Math::SegmentDistance(p, a, b) - r; };
}

// The size is the distance to the nearest edge; the sign comes from counting the edges crossed by
// a ray towards +x, so the winding direction does not matter. An empty list yields 1e9 everywhere
// and paints nothing.
Sdf Polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](const Vec2& p) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      d = std::min(d, Math::SegmentDistance(p, pts[j], pts[i]));
      const Vec2& a = pts[j];
      const Vec2& b = pts[i];
      // The uneven comparison counts a vertex shared by two edges once and skips horizontal edges,
      // so the division never meets a zero height.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Sdf Ring(const Vec2& c, float r, float t) {
  return [c, r, t](const Vec2& p) { return std::abs(glm::length(p - c) - r) - t; };
}

// Since the angle is brought to a0 or above, a1 must be the larger of the two, going past 360
// where needed. From 110 to 400, a point at 20 degrees becomes 380 and is on the arc; one at 60
// becomes 420 and is measured to the nearer round end.
Sdf Arc(const Vec2& c, float r, float t, float a0, float a1) {
  const float from = a0 * Math::Deg2Rad, to = a1 * Math::Deg2Rad;
  const Vec2 e0 = c + r * Vec2(std::cos(from), std::sin(from));
  const Vec2 e1 = c + r * Vec2(std::cos(to), std::sin(to));
  return [c, r, t, from, to, e0, e1](const Vec2& p) {
    const Vec2 v = p - c;
    float ang = std::atan2(v.y, v.x);
    // Bring the angle into [from, from + 2 pi).
    while (ang < from) ang += 2.0f * Math::Pi;
    while (ang >= from + 2.0f * Math::Pi) ang -= 2.0f * Math::Pi;
    if (ang <= to) return std::abs(glm::length(v) - r) - t;
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](const Vec2& p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf from, Sdf cut) {
  // Negating the cut turns it inside out. A point 5 inside the shape and 2 inside the cut gives
  // max(-5, 2) = 2, which is outside.
  return [from = std::move(from), cut = std::move(cut)](const Vec2& p) { return std::max(from(p), -cut(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](const Vec2& p) { return std::max(a(p), b(p)); };
}
Sdf Grow(Sdf shape, float by) {
  // Moves the outline outwards: a point 2 outside a shape grown by 3 gets -1 and is now inside.
  return [shape = std::move(shape), by](const Vec2& p) { return shape(p) - by; };
}

}  // namespace Shape

// Sizes below 1 become 1, so there is at least one pixel. The buffer's size reads width_ and
// height_, which must stay declared before it.
ShapeCanvas::ShapeCanvas(int w, int h)
    : width_(std::max(1, w)), height_(std::max(1, h)), premultiplied_(static_cast<size_t>(width_) * height_, Vec4(0.0f)) {}

void ShapeCanvas::Fill(const Sdf& shape, const Vec4& color) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float d = shape(Vec2(x + 0.5f, y + 0.5f));
      // Coverage falls from 1 to 0 as the distance goes from -0.5 to 0.5: a pixel centred on the
      // outline gets 0.5, one at 0.25 outside gets 0.25.
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      const float a = color.a * cover;
      Vec4& dst = premultiplied_[static_cast<size_t>(y) * width_ + x];
      // Source-over blending on premultiplied colour: white at alpha 0.5 over opaque black gives
      // 0.5 grey with alpha 1.
      dst = Vec4(Vec3(color) * a, a) + dst * (1.0f - a);
    }
}

void ShapeCanvas::Erase(const Sdf& shape) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float cover = std::clamp(0.5f - shape(Vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
      // Scaling all four channels together lowers the alpha and leaves the straight colour that At
      // returns unchanged.
      premultiplied_[static_cast<size_t>(y) * width_ + x] *= 1.0f - cover;
    }
}

Vec4 ShapeCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vec4(0.0f);
  const Vec4 p = premultiplied_[static_cast<size_t>(y) * width_ + x];
  // Undoes the premultiplication; an empty pixel has no colour to recover and must not divide by
  // zero.
  return p.a > 0.0f ? Vec4(Vec3(p) / p.a, p.a) : Vec4(0.0f);
}

std::shared_ptr<Texture> ShapeCanvas::ToTexture(const std::string& name) const {
  auto tex = std::make_shared<Texture>(width_, height_);
  tex->name = name;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Vec4 c = At(x, y);
      // Fully transparent pixels keep the colour of the shape's edge (white for icons), so
      // linear filtering does not pull dark fringes into the soft edge.
      if (c.a <= 0.0f) c = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
      // Rows are flipped: the canvas's bottom row, y = 0, goes to the texture's row height_ - 1.
      tex->SetPixel(x, height_ - 1 - y, c);
    }
  return tex;
}

Sprite ShapeCanvas::ToSprite(const std::string& name) const {
  Sprite s;
  s.texture = ToTexture(name);
  s.name = name;
  return s;
}

namespace VectorSprites {
namespace {
using namespace Shape;
const Vec4 kWhite{1.0f};
const Vec4 kOutline{0.17f, 0.15f, 0.22f, 1.0f};

// Shapes for icons are designed on a 100 x 100 grid and scaled to the sprite's size.
Sdf Scaled(Sdf shape, float k) {
  // The point goes into design units and the distance comes back in pixels. At size 200, k is 2
  // and pixel (100, 100) samples (50, 50); without the final factor the soft edge would be two
  // pixels wide.
  return [shape = std::move(shape), k](const Vec2& p) { return shape(p / k) * k; };
}
Sprite FromDesign(int size, const Sdf& design, const std::string& name) {
  ShapeCanvas c(size, size);
  c.Fill(Scaled(design, static_cast<float>(size) / 100.0f), kWhite);
  return c.ToSprite(name);
}

std::vector<Vec2> StarPoints(const Vec2& c, float outer, float inner, int points) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up and alternates outer and inner corners; 5 points make 10 corners, 36
    // degrees apart.
    const float a = Math::Pi / 2 + static_cast<float>(i) * Math::Pi / points;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
  }
  return pts;
}

Sdf GearShape() {
  Sdf gear = Shape::Circle(Vec2(50.0f), 30.0f);
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 45.0f;
    const Vec2 dir(std::cos(a * Math::Deg2Rad), std::sin(a * Math::Deg2Rad));
    // Each tooth is turned by its own angle to point outwards. It reaches from 27 to 45 units from
    // the centre, so its root is buried in the disc of radius 30.
    gear = Union(gear, Box(Vec2(50.0f) + dir * 36.0f, Vec2(9.0f, 7.5f), 2.0f, a));
  }
  return Subtract(gear, Shape::Circle(Vec2(50.0f), 12.0f));
}

Sdf SpeakerShape() {
  return Union(Box(Vec2(24.0f, 50.0f), Vec2(10.0f, 12.0f), 2.0f), Polygon({{30, 38}, {52, 18}, {52, 82}, {30, 62}}));
}
}  // namespace

Sprite Circle(int size) {
  ShapeCanvas c(size, size);
  const float r = size * 0.5f;
  // The pixel taken off the radius leaves room for the soft edge inside the picture. Shape:: is
  // needed because plain Circle here means the sprite function.
  c.Fill(Shape::Circle(Vec2(r), r - 1.0f), kWhite);
  return c.ToSprite("circle");
}

Sprite Ring(int size, float thickness) {
  ShapeCanvas c(size, size);
  const float r = size * 0.5f;
  // Shape::Ring wants the middle of the band and half its width: for size 64 and thickness 8 that
  // is 27 and 4, a band from 23 to 31.
  c.Fill(Shape::Ring(Vec2(r), r - 1.0f - thickness * 0.5f, thickness * 0.5f), kWhite);
  return c.ToSprite("ring");
}

Sprite RoundedRect(int width, int height, float radius) {
  ShapeCanvas c(width, height);
  const Vec2 half(width * 0.5f, height * 0.5f);
  // The radius is capped so the box's straight part cannot go negative: 100 x 40 with radius 50
  // gets 19, which rounds the short ends fully.
  c.Fill(Box(half, half - Vec2(1.0f), std::min(radius, std::min(half.x, half.y) - 1.0f)), kWhite);
  return c.ToSprite("rounded rect");
}

Sprite Triangle(int size) {
  return FromDesign(size, Grow(Polygon({{12, 16}, {88, 16}, {50, 84}}), 3.0f), "triangle");
}

Sprite Arrow(int size) {
  return FromDesign(size, Union(Capsule(Vec2(12, 50), Vec2(60, 50), 9.0f), Grow(Polygon({{52, 22}, {88, 50}, {52, 78}}), 3.0f)), "arrow");
}

Sprite Star(int size, int points, float innerRatio) {
  return FromDesign(size, Grow(Polygon(StarPoints(Vec2(50.0f, 48.0f), 44.0f, 44.0f * innerRatio, std::max(3, points))), 2.0f), "star");
}

Sprite HandPointer(int size) {
  const Sdf hand = Union(
      Union(Capsule(Vec2(46, 58), Vec2(46, 88), 7.0f),      // index finger, pointing up
            Box(Vec2(54, 40), Vec2(20, 20), 9.0f)),         // palm with the folded fingers
      Union(Capsule(Vec2(34, 42), Vec2(22, 58), 6.0f),      // thumb
            Union(Capsule(Vec2(60, 56), Vec2(60, 62), 6.0f), Capsule(Vec2(70, 54), Vec2(70, 58), 5.5f))));
  const Sdf cuff = Box(Vec2(56, 14), Vec2(16, 6), 2.0f);
  const float k = static_cast<float>(size) / 100.0f;
  ShapeCanvas c(size, size);
  // The outline is the joined silhouette of hand and cuff grown by 4 units; the fills after it
  // cover all but that border.
  c.Fill(Scaled(Grow(Union(hand, cuff), 4.0f), k), kOutline);
  c.Fill(Scaled(hand, k), kWhite);
  c.Fill(Scaled(cuff, k), Vec4(0.35f, 0.6f, 0.95f, 1.0f));
  // Folds between the bent fingers.
  c.Fill(Scaled(Capsule(Vec2(55, 46), Vec2(55, 56), 1.2f), k), kOutline);
  c.Fill(Scaled(Capsule(Vec2(65, 46), Vec2(65, 54), 1.2f), k), kOutline);
  return c.ToSprite("hand pointer");
}

Sprite Face(int size, FaceExpression e) {
  const float k = static_cast<float>(size) / 100.0f;
  const Vec4 skin{1.0f, 0.82f, 0.25f, 1.0f};
  const Vec4 rim{0.86f, 0.55f, 0.12f, 1.0f};
  const Vec4 ink{0.28f, 0.17f, 0.1f, 1.0f};
  ShapeCanvas c(size, size);
  auto fill = [&](const Sdf& s, const Vec4& col) { c.Fill(Scaled(s, k), col); };
  // The skin disc is 4 units smaller than the rim disc beneath it, which leaves the rim showing as
  // a border.
  fill(Shape::Circle(Vec2(50.0f), 47.0f), rim);
  fill(Shape::Circle(Vec2(50.0f), 43.0f), skin);
  switch (e) {
    case FaceExpression::Happy:
      fill(Ellipse(Vec2(36, 60), Vec2(5, 7)), ink);
      fill(Ellipse(Vec2(64, 60), Vec2(5, 7)), ink);
      fill(Arc(Vec2(50, 48), 20.0f, 3.5f, 200.0f, 340.0f), ink);
      break;
    case FaceExpression::Sad:
      fill(Ellipse(Vec2(36, 58), Vec2(5, 6)), ink);
      fill(Ellipse(Vec2(64, 58), Vec2(5, 6)), ink);
      // A frown is the top of a circle centred low, at y = 18, while the smiles use the bottom of
      // one centred at y = 48.
      fill(Arc(Vec2(50, 18), 18.0f, 3.5f, 35.0f, 145.0f), ink);
      fill(Ellipse(Vec2(30, 46), Vec2(3, 5)), Vec4(0.35f, 0.65f, 1.0f, 1.0f));  // a tear
      break;
    case FaceExpression::Surprised:
      fill(Shape::Circle(Vec2(36, 62), 7.0f), Vec4(1.0f));
      fill(Shape::Circle(Vec2(64, 62), 7.0f), Vec4(1.0f));
      fill(Shape::Circle(Vec2(36, 62), 4.0f), ink);
      fill(Shape::Circle(Vec2(64, 62), 4.0f), ink);
      fill(Arc(Vec2(36, 72), 9.0f, 2.0f, 40.0f, 140.0f), ink);
      fill(Arc(Vec2(64, 72), 9.0f, 2.0f, 40.0f, 140.0f), ink);
      fill(Ellipse(Vec2(50, 30), Vec2(9, 11)), ink);
      break;
    case FaceExpression::Laughing:
      fill(Arc(Vec2(36, 56), 7.0f, 2.5f, 20.0f, 160.0f), ink);
      fill(Arc(Vec2(64, 56), 7.0f, 2.5f, 20.0f, 160.0f), ink);
      // The box spans y from 16 to 44 and so keeps the lower half of the circle, a mouth with a
      // flat top. The next fill is cut by the same circle to stay within it.
      fill(Intersect(Shape::Circle(Vec2(50, 44), 24.0f), Box(Vec2(50, 30), Vec2(30, 14))), ink);
      fill(Intersect(Shape::Circle(Vec2(50, 44), 24.0f), Shape::Circle(Vec2(50, 10), 16.0f)), Vec4(0.95f, 0.4f, 0.45f, 1.0f));
      break;
    case FaceExpression::Wink:
      fill(Ellipse(Vec2(36, 60), Vec2(5, 7)), ink);
      fill(Capsule(Vec2(58, 60), Vec2(70, 60), 2.5f), ink);
      fill(Arc(Vec2(50, 48), 20.0f, 3.5f, 210.0f, 330.0f), ink);
      break;
  }
  return c.ToSprite("face");
}

Sprite MakeIcon(Icon icon, int size) {
  switch (icon) {
    case Icon::Gear: return FromDesign(size, GearShape(), "gear");
    case Icon::Retry: {
      // The sweep of 290 degrees leaves a gap between 40 and 110 degrees.
      const Sdf arc = Arc(Vec2(50.0f), 30.0f, 7.0f, 110.0f, 400.0f);
      const Vec2 tip = Vec2(50.0f) + 30.0f * Vec2(std::cos(110.0f * Math::Deg2Rad), std::sin(110.0f * Math::Deg2Rad));
      const Sdf head = Grow(Polygon({tip + Vec2(-4, 18), tip + Vec2(-4, -18), tip + Vec2(-24, 0)}), 1.5f);
      return FromDesign(size, Union(arc, head), "retry");
    }
    case Icon::Play: return FromDesign(size, Grow(Polygon({{30, 18}, {82, 50}, {30, 82}}), 4.0f), "play");
    case Icon::Pause:
      return FromDesign(size, Union(Box(Vec2(34, 50), Vec2(10, 32), 4.0f), Box(Vec2(66, 50), Vec2(10, 32), 4.0f)), "pause");
    case Icon::MusicNote:
      // The beam runs from x = 36.5 to 85.5, the outer sides of the two stems, so any change to
      // the stems must move it too.
      return FromDesign(size,
                        Union(Union(Ellipse(Vec2(30, 26), Vec2(13, 10)), Ellipse(Vec2(72, 34), Vec2(13, 10))),
                              Union(Union(Box(Vec2(40, 52), Vec2(3.5f, 27)), Box(Vec2(82, 60), Vec2(3.5f, 27))),
                                    Polygon({{36.5f, 72}, {85.5f, 80}, {85.5f, 92}, {36.5f, 84}}))),
                        "music note");
    case Icon::Speaker:
      return FromDesign(size,
                        Union(SpeakerShape(), Union(Arc(Vec2(52, 50), 14.0f, 4.0f, -45.0f, 45.0f), Arc(Vec2(52, 50), 28.0f, 4.0f, -45.0f, 45.0f))),
                        "speaker");
    case Icon::SpeakerOff:
      return FromDesign(size,
                        Union(SpeakerShape(), Union(Capsule(Vec2(62, 38), Vec2(86, 62), 4.5f), Capsule(Vec2(62, 62), Vec2(86, 38), 4.5f))),
                        "speaker off");
    case Icon::Vibration: {
      const Sdf phone = Subtract(Box(Vec2(50.0f), Vec2(17, 30), 6.0f), Box(Vec2(50, 52), Vec2(11, 21), 2.0f));
      Sdf waves = Union(Union(Capsule(Vec2(22, 36), Vec2(22, 64), 3.5f), Capsule(Vec2(78, 36), Vec2(78, 64), 3.5f)),
                        Union(Capsule(Vec2(10, 42), Vec2(10, 58), 3.5f), Capsule(Vec2(90, 42), Vec2(90, 58), 3.5f)));
      return FromDesign(size, Union(phone, Union(waves, Shape::Circle(Vec2(50, 26), 3.0f))), "vibration");
    }
    case Icon::Close:
      return FromDesign(size, Union(Capsule(Vec2(24, 24), Vec2(76, 76), 9.0f), Capsule(Vec2(24, 76), Vec2(76, 24), 9.0f)), "close");
    case Icon::Check:
      return FromDesign(size, Union(Capsule(Vec2(18, 50), Vec2(40, 28), 9.0f), Capsule(Vec2(40, 28), Vec2(82, 72), 9.0f)), "check");
    case Icon::Home:
      // The door starts at y = 9, just below the walls' bottom at 10, so the opening cuts right
      // through the lower edge.
      return FromDesign(size,
                        Union(Grow(Polygon({{14, 52}, {50, 86}, {86, 52}}), 3.0f),
                              Subtract(Box(Vec2(50, 34), Vec2(26, 24), 2.0f), Box(Vec2(50, 22), Vec2(8, 13), 1.0f))),
                        "home");
  }
  // Each named icon returns above; a value outside the enum gets a plain disc.
  return Circle(size);
}

}  // namespace VectorSprites
}  // namespace Eng
