/*
 * Paints the interface's pictures in code from simple shapes. Painter holds a square canvas of
 * float colours addressed from 0 to 1 with y pointing up; its shape methods hand a signed distance
 * function to Fill, which blends the shape over what is already there, so the order of calls is
 * the order of layers. The picture functions pass a name, a pixel size and a drawing lambda to
 * Cached, which returns a sprite whose texture runs that lambda later, when its pixels are needed.
 * WriteRgba then turns the canvas into bytes, top row first.
 */
#include "game/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace Vantrel::Scripts::UI::Art {

using Eng::Vec2;
using Eng::Vec4;

namespace {

constexpr float kPi = 3.14159265358979f;

// Projects p onto the line through a and b and clamps h to 0..1, so a point past an end is
// measured to that end. With a (0,0), b (1,0) and p (2,0), h is 2, clamped to 1, and the distance
// is 1. The tiny lower bound avoids dividing by zero when a equals b; the result is then the
// distance to a.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
  return glm::length(pa - ba * h);
}

// Positive when b lies counterclockwise from a, with y up. Triangle uses the sign to tell which
// side of an edge a point is on.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }


}  // namespace

// The canvas starts fully transparent, so whatever a picture leaves unpainted stays see-through.
Painter::Painter(int size) : size_(size), px_(static_cast<size_t>(size * size), Vec4(0.0f)) {}

// sdf gives the distance to the outline in canvas units, negative inside and positive outside. lo
// and hi only limit which pixels are visited, so they must enclose the shape or it will be cut
// off.
template <class Sdf>
void Painter::Fill(const Sdf& sdf, const Vec4& color, Vec2 lo, Vec2 hi) {
  const float px = 1.0f / static_cast<float>(size_);
  // Two spare pixels on each side leave room for the soft edge, and the clamp lets a shape run
  // past the canvas. At size 128, a lo.x of 0.25 is pixel 32, so the loop starts at 30.
  const int x0 = std::max(0, static_cast<int>(std::floor(lo.x * size_)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(lo.y * size_)) - 2);
  const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(hi.x * size_)) + 2);
  const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(hi.y * size_)) + 2);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distances are sampled at pixel centres, hence the half.
      const Vec2 p((static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px);
      // The edge is a ramp one pixel wide: coverage is 0.5 on the outline, 1 from half a pixel
      // inside and 0 from half a pixel outside.
      const float coverage = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      Vec4& dst = px_[static_cast<size_t>(y * size_ + x)];
      const float a = color.w * coverage;
      const float outA = a + dst.w * (1.0f - a);
      if (outA <= 0.0f) continue;
      // Source-over blending with colour kept unmultiplied by alpha, which is why the sum is
      // divided by outA. Half-transparent white on an empty pixel gives outA 0.5 and rgb 0.5 / 0.5
      // = 1, so it stays white instead of darkening. The test above keeps outA from being zero
      // here.
      const Eng::Vec3 rgb = (Eng::Vec3(color) * a + Eng::Vec3(dst) * dst.w * (1.0f - a)) / outA;
      dst = Vec4(rgb, outA);
    }
}

void Painter::Disc(Vec2 c, float r, const Vec4& color) {
  Fill([=](Vec2 p) { return glm::length(p - c) - r; }, color, c - Vec2(r), c + Vec2(r));
}

// width is the full thickness, centred on r: radius 0.42 with width 0.07 covers 0.385 to 0.455.
void Painter::Ring(Vec2 c, float r, float width, const Vec4& color) {
  Fill([=](Vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }, color, c - Vec2(r + width),
       c + Vec2(r + width));
}

// Angles are in degrees, counterclockwise from the right, and fromDeg must not exceed toDeg. toDeg
// may go past 360: 70 to 380 is a sweep of 310 degrees that ends at 20.
void Painter::Arc(Vec2 c, float r, float width, float fromDeg, float toDeg, const Vec4& color) {
  const float a0 = fromDeg * kPi / 180.0f, a1 = toDeg * kPi / 180.0f;
  Fill(
      [=](Vec2 p) {
        const Vec2 d = p - c;
        // atan2 returns -180 to 180 degrees, so whole turns are added until the angle reaches the
        // start, and one comparison with a1 is then enough. For an arc from 200 to 340, the point
        // straight below the centre reads -90, becomes 270 and falls inside.
        float ang = std::atan2(d.y, d.x);
        while (ang < a0) ang += 2.0f * kPi;
        if (ang <= a1) return std::abs(glm::length(d) - r) - width * 0.5f;
        // Round ends.
        const Vec2 e0 = c + Vec2(std::cos(a0), std::sin(a0)) * r, e1 = c + Vec2(std::cos(a1), std::sin(a1)) * r;
        // Outside the sweep, the distance to the nearer end point gives round caps, which reach
        // half the width beyond the given angles.
        return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
      },
      color, c - Vec2(r + width), c + Vec2(r + width));
}

// r is half the stroke's thickness, and the rounded ends reach r past a and b.
void Painter::Capsule(Vec2 a, Vec2 b, float r, const Vec4& color) {
  Fill([=](Vec2 p) { return SegmentDistance(p, a, b) - r; }, color, glm::min(a, b) - Vec2(r), glm::max(a, b) + Vec2(r));
}

void Painter::Box(Vec2 min, Vec2 max, float radius, const Vec4& color) {
  // The half-size is reduced by the radius and the radius is put back in the distance, so the
  // rounded box fills min to max without growing beyond it. The radius must not exceed half the
  // shorter side.
  const Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f - Vec2(radius);
  Fill(
      [=](Vec2 p) {
        // q is how far p lies beyond the inner box on each axis. For a box from 0.02 to 0.98 with
        // radius 0.3, h is 0.18; at the middle of the right edge q is (0.30, -0.18), and 0.30 + 0
        // - 0.3 = 0, exactly on the outline.
        const Vec2 q = glm::abs(p - c) - h;
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
      },
      color, min, max);
}

void Painter::Triangle(Vec2 a, Vec2 b, Vec2 c, const Vec4& color) {
  // Corners may be given in either winding; s flips the cross products so that inside is positive
  // for both.
  const float s = Cross(b - a, c - a) < 0.0f ? -1.0f : 1.0f;
  Fill(
      [=](Vec2 p) {
        const float d = std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
        const bool inside = s * Cross(b - a, p - a) >= 0.0f && s * Cross(c - b, p - b) >= 0.0f &&
                            s * Cross(a - c, p - c) >= 0.0f;
        // The distance to the nearest edge has no sign of its own, so the side test supplies it.
        return inside ? -d : d;
      },
      color, glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)));
}

void Painter::Ellipse(Vec2 c, Vec2 radii, const Vec4& color) {
  Fill(
      [=](Vec2 p) {
        // An approximation: exactly zero on the outline, but scaled by the smaller radius
        // elsewhere. With radii 0.2 and 0.12 the value grows at 0.6 of the true rate along the
        // long axis, so the soft edge there is about 1.7 pixels wide. Neither radius may be zero.
        const Vec2 q = (p - c) / radii;
        const float k = glm::length(q);
        return (k - 1.0f) * std::min(radii.x, radii.y);
      },
      color, c - radii, c + radii);
}

// Multiplies the alpha of the whole canvas, so it trims everything painted so far and nothing
// painted afterwards.
void Painter::ClipDisc(Vec2 c, float r) {
  const float px = 1.0f / static_cast<float>(size_);
  for (int y = 0; y < size_; ++y)
    for (int x = 0; x < size_; ++x) {
      const Vec2 p((static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px);
      px_[static_cast<size_t>(y * size_ + x)].w *= std::clamp(0.5f - (glm::length(p - c) - r) / px, 0.0f, 1.0f);
    }
}

// Row 0 is the bottom one. Both indices must lie in 0 to size - 1.
Vec4 Painter::At(int x, int y) const { return px_[static_cast<size_t>(y * size_ + x)]; }

void Painter::WriteRgba(std::vector<uint8_t>& out) const {
  out.resize(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4);
  // Adding 0.5 rounds to nearest instead of cutting down: 0.5 becomes 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (int y = 0; y < size_; ++y) {
    const Vec4* row = &px_[static_cast<size_t>(y * size_)];
    // The canvas counts rows from the bottom and the texture from the top, so at size 96 row 0 is
    // written as row 95.
    uint8_t* dst = &out[static_cast<size_t>((size_ - 1 - y) * size_) * 4];  // rows from the top
    for (int x = 0; x < size_; ++x, dst += 4) {
      dst[0] = byte(row[x].r);
      dst[1] = byte(row[x].g);
      dst[2] = byte(row[x].b);
      dst[3] = byte(row[x].a);
    }
  }
}

// Paints at once into a new texture on each call, unlike Cached, which shares one and delays the
// work.
Eng::Sprite Painter::ToSprite(const std::string& name) const {
  auto tex = std::make_shared<Eng::Texture>(size_, size_);
  tex->name = name;
  WriteRgba(tex->pixels());
  tex->MarkChanged();
  Eng::Sprite s;
  s.texture = tex;
  s.name = name;
  return s;
}

namespace {

using Palette::Ink;

// The name alone is the key: size and draw matter only on the first call for a name, and a second
// picture under a used name would come back as the first one. draw is copied and run after the
// caller has returned, so it must not capture the caller's locals by reference.
Eng::Sprite Cached(const std::string& name, int size, const std::function<void(Painter&)>& draw) {
  // Allocated and not deleted, so the cached sprites outlive the destruction of other static
  // objects at exit.
  static std::map<std::string, Eng::Sprite>* cache = new std::map<std::string, Eng::Sprite>();
  auto it = cache->find(name);
  if (it != cache->end()) return it->second;
  // Painted the first time the picture is drawn (or its pixels read): a run pays only for
  // the pictures it shows, when it first shows them.
  auto tex = std::make_shared<Eng::Texture>(size, size, [size, draw](std::vector<uint8_t>& out) {
    Painter p(size);
    draw(p);
    p.WriteRgba(out);
  });
  tex->name = name;
  Eng::Sprite s;
  s.texture = tex;
  s.name = name;
  // The caller gets a copy of the sprite that shares the cached texture.
  return (*cache)[name] = s;
}

// Also used as a patch over mouths in HappyFaces, so a face drawn with another colour could not
// reuse those patches unseen.
const Vec4 kFace{1.0f, 0.80f, 0.24f, 1.0f};
const Vec4 kFaceShade{0.95f, 0.62f, 0.16f, 1.0f};
const Vec4 kBlush{0.98f, 0.45f, 0.40f, 0.55f};
const Vec4 kTear{0.45f, 0.75f, 1.0f, 1.0f};

void FaceBase(Painter& p, const Vec4& face = kFace) {
  // The darker disc sits 0.03 lower than the face, leaving a thin crescent of shade along the
  // bottom.
  p.Disc({0.5f, 0.47f}, 0.45f, kFaceShade);
  p.Disc({0.5f, 0.5f}, 0.45f, face);
  p.Ellipse({0.36f, 0.78f}, {0.09f, 0.05f}, Vec4(1, 1, 1, 0.45f));
}

// Draws the lower part of a circle of radius 0.2 whose centre is at y, so the mouth's lowest point
// is y - 0.2: for y = 0.44 that is 0.24.
void Smile(Painter& p, float width, float y) { p.Arc({0.5f, y}, 0.2f, width, 200.0f, 340.0f, Ink); }

}  // namespace

Eng::Sprite RoundedPanel() {
  return Cached("ui-panel", 96, [](Painter& p) { p.Box({0.02f, 0.02f}, {0.98f, 0.98f}, 0.3f, Palette::White); });
}
// Measured in the panel's 96 pixels, this clears the rounded corner, which ends at (0.02 + 0.3) *
// 96 = 30.7. A change to the panel's size or radius has to be matched here.
float RoundedPanelBorder() { return 36.0f; }

Eng::Sprite Circle() { return Cached("ui-circle", 128, [](Painter& p) { p.Disc({0.5f, 0.5f}, 0.48f, Palette::White); }); }

std::vector<Eng::Sprite> HappyFaces() {
  return {
      // Dropped where it belongs: a wide grin with shut, happy eyes.
      Cached("emoji-grin", 192,
             [](Painter& p) {
               FaceBase(p);
               p.Arc({0.34f, 0.56f}, 0.07f, 0.035f, 20.0f, 160.0f, Ink);
               p.Arc({0.66f, 0.56f}, 0.07f, 0.035f, 20.0f, 160.0f, Ink);
               p.Ellipse({0.5f, 0.33f}, {0.2f, 0.12f}, Ink);
               // A patch in the face colour hides the mouth above 0.36. The ellipse spans 0.21 to
               // 0.45, so a grin with a flat top remains. It must follow the ellipse.
               p.Box({0.28f, 0.36f}, {0.72f, 0.47f}, 0.0f, kFace);
               // The factor lifts the blush's alpha from 0.55 to 0.99, making the tongue nearly
               // solid.
               p.Ellipse({0.5f, 0.27f}, {0.09f, 0.05f}, kBlush * Vec4(1, 1, 1, 1.8f));
               p.Disc({0.24f, 0.42f}, 0.06f, kBlush);
               p.Disc({0.76f, 0.42f}, 0.06f, kBlush);
             }),
      Cached("emoji-smile", 192,
             [](Painter& p) {
               FaceBase(p);
               p.Ellipse({0.35f, 0.58f}, {0.045f, 0.07f}, Ink);
               p.Ellipse({0.65f, 0.58f}, {0.045f, 0.07f}, Ink);
               Smile(p, 0.045f, 0.44f);
               p.Disc({0.24f, 0.42f}, 0.06f, kBlush);
               p.Disc({0.76f, 0.42f}, 0.06f, kBlush);
             }),
      Cached("emoji-stars", 192,
             [](Painter& p) {
               FaceBase(p);
               // Builds a five-pointed star from two triangles per point, both sharing the centre
               // and meeting the next pair at a notch 0.42 of the radius out. The first angle is
               // 90 degrees, so one point faces up.
               auto star = [&](Vec2 c, float r) {
                 for (int i = 0; i < 5; ++i) {
                   const float a = kPi / 2.0f + static_cast<float>(i) * 2.0f * kPi / 5.0f;
                   const float b = a + 2.0f * kPi / 5.0f;
                   p.Triangle(c, c + Vec2(std::cos(a), std::sin(a)) * r,
                              c + Vec2(std::cos((a + b) / 2.0f), std::sin((a + b) / 2.0f)) * r * 0.42f, Palette::Coral);
                   p.Triangle(c, c + Vec2(std::cos((a + b) / 2.0f), std::sin((a + b) / 2.0f)) * r * 0.42f,
                              c + Vec2(std::cos(b), std::sin(b)) * r, Palette::Coral);
                 }
               };
               star({0.34f, 0.6f}, 0.11f);
               star({0.66f, 0.6f}, 0.11f);
               p.Ellipse({0.5f, 0.3f}, {0.16f, 0.11f}, Ink);
               // Cuts the open mouth flat at 0.32, as in the grin above.
               p.Box({0.3f, 0.32f}, {0.7f, 0.42f}, 0.0f, kFace);
             }),
  };
}

Eng::Sprite SadFace() {
  return Cached("emoji-sad", 192, [](Painter& p) {
    FaceBase(p, Vec4(0.99f, 0.84f, 0.40f, 1.0f));
    p.Ellipse({0.35f, 0.57f}, {0.045f, 0.065f}, Ink);
    p.Ellipse({0.65f, 0.57f}, {0.045f, 0.065f}, Ink);
    // The brows rise from 0.70 at the outer ends to 0.75 at the inner ones, which gives the
    // worried look.
    p.Capsule({0.24f, 0.7f}, {0.4f, 0.75f}, 0.018f, Ink);
    p.Capsule({0.76f, 0.7f}, {0.6f, 0.75f}, 0.018f, Ink);
    // The top of a circle centred low on the face: the curve peaks at 0.2 + 0.16 = 0.36 and drops
    // at both sides, a frown.
    p.Arc({0.5f, 0.2f}, 0.16f, 0.04f, 40.0f, 140.0f, Ink);
    p.Ellipse({0.7f, 0.42f}, {0.035f, 0.06f}, kTear);
    // The triangle starts inside the tear's ellipse and rises to a point at 0.51, turning the oval
    // into a drop.
    p.Triangle({0.67f, 0.44f}, {0.73f, 0.44f}, {0.7f, 0.51f}, kTear);
  });
}

Eng::Sprite Hand() {
  return Cached("hand", 192, [](Painter& p) {
    const Vec4 skin{1.0f, 0.86f, 0.72f, 1.0f};
    const Vec4 line = Ink;
    // Outline first, then the skin a little smaller on top.
    auto shape = [&](float grow, const Vec4& c) {
      // The finger points up, with its tip near the top edge of the picture; code that aims the
      // hand has to allow for that.
      p.Capsule({0.47f, 0.9f}, {0.47f, 0.5f}, 0.075f + grow, c);               // pointing finger
      p.Box({0.32f - grow, 0.1f - grow}, {0.8f + grow, 0.55f + grow}, 0.12f + grow, c);  // palm and fist
      p.Capsule({0.6f, 0.5f}, {0.6f, 0.42f}, 0.07f + grow, c);
      p.Capsule({0.71f, 0.46f}, {0.71f, 0.38f}, 0.065f + grow, c);
      p.Capsule({0.3f, 0.38f}, {0.22f, 0.5f}, 0.06f + grow, c);                 // thumb
    };
    // The whole outline goes down before any skin. Where finger, fist and thumb overlap, the skin
    // then covers the inner outlines and the parts read as one hand.
    shape(0.03f, line);
    shape(0.0f, skin);
    // Those covered outlines leave the folded fingers undivided, so two faint lines mark them
    // again.
    p.Capsule({0.53f, 0.28f}, {0.53f, 0.4f}, 0.008f, line * Vec4(1, 1, 1, 0.35f));
    p.Capsule({0.65f, 0.26f}, {0.65f, 0.36f}, 0.008f, line * Vec4(1, 1, 1, 0.35f));
    p.Box({0.4f, 0.0f}, {0.72f, 0.1f}, 0.02f, Palette::Sea);                  // cuff
  });
}

Eng::Sprite TapRing() {
  return Cached("tap-ring", 160, [](Painter& p) {
    // A faint fill of radius 0.44 whose edge lies under the solid ring, which covers 0.385 to
    // 0.455, so no gap shows between them.
    p.Disc({0.5f, 0.5f}, 0.44f, Vec4(1, 1, 1, 0.25f));
    p.Ring({0.5f, 0.5f}, 0.42f, 0.07f, Palette::White);
  });
}

Eng::Sprite Swirl() {
  return Cached("swirl", 160, [](Painter& p) {
    // A spiral of short arcs, each a little wider than the last, round one and a half turns.
    const int steps = 18;
    // The radius grows by 0.3 / 18, about 0.017, per arc, from 0.08 for the first to about 0.36
    // for the last.
    float r = 0.08f;
    for (int i = 0; i < steps; ++i) {
      const float from = 90.0f + static_cast<float>(i) * 30.0f;
      // Each arc spans 34 degrees but the next starts 30 further on, so they overlap by 4 and
      // leave no seam. Angles go up to 634, which Arc handles by adding whole turns.
      p.Arc({0.5f, 0.5f}, r, 0.075f, from, from + 34.0f, Palette::White);
      r += 0.3f / static_cast<float>(steps);
    }
    // The head at the spiral's open end (angle 90 + 18 * 30 = 630, i.e. 270: the bottom),
    // pointing on along the turn.
    p.Triangle({0.5f, 0.02f}, {0.5f, 0.3f}, {0.72f, 0.16f}, Palette::White);
  });
}

Eng::Sprite NoWayCross() {
  return Cached("no-way", 160, [](Painter& p) {
    p.Disc({0.5f, 0.5f}, 0.46f, Palette::Coral);
    p.Ring({0.5f, 0.5f}, 0.44f, 0.05f, Palette::White);
    p.Capsule({0.3f, 0.3f}, {0.7f, 0.7f}, 0.07f, Palette::White);
    p.Capsule({0.3f, 0.7f}, {0.7f, 0.3f}, 0.07f, Palette::White);
  });
}

// A chevron pointing right, in white because TutorialElement colours it through the renderer: the
// same picture serves as lit and unlit arrow.
Eng::Sprite PathArrow() {
  return Cached("path-arrow", 128, [](Painter& p) {
    p.Capsule({0.3f, 0.2f}, {0.72f, 0.5f}, 0.09f, Palette::White);
    p.Capsule({0.3f, 0.8f}, {0.72f, 0.5f}, 0.09f, Palette::White);
  });
}

Eng::Sprite IconRetry() {
  return Cached("icon-retry", 128, [](Painter& p) {
    // The sweep leaves 50 degrees open between 20 and 70; the round caps take about 10 at each
    // end, so the visible gap is near 29.
    p.Arc({0.5f, 0.5f}, 0.3f, 0.11f, 70.0f, 380.0f, Palette::White);
    p.Triangle({0.5f, 0.95f}, {0.5f, 0.65f}, {0.3f, 0.8f}, Palette::White);
  });
}

// A light bulb: an idea.
Eng::Sprite IconHint() {
  return Cached("icon-hint", 128, [](Painter& p) {
    p.Disc({0.5f, 0.58f}, 0.24f, Palette::White);
    p.Capsule({0.42f, 0.3f}, {0.58f, 0.3f}, 0.06f, Palette::White);
    p.Capsule({0.44f, 0.18f}, {0.56f, 0.18f}, 0.05f, Palette::White);
  });
}

// A hook bending back to the left: the way just come.
Eng::Sprite IconUndo() {
  return Cached("icon-undo", 128, [](Painter& p) {
    // The half circle's upper end lies at 0.46 + 0.26 = 0.72, the height where the straight stroke
    // and the arrowhead continue. The stroke's radius of 0.055 is half the arc's width, so the
    // join is even; these numbers have to move together.
    p.Arc({0.52f, 0.46f}, 0.26f, 0.11f, -90.0f, 90.0f, Palette::White);
    p.Capsule({0.52f, 0.72f}, {0.36f, 0.72f}, 0.055f, Palette::White);
    p.Triangle({0.14f, 0.72f}, {0.38f, 0.92f}, {0.38f, 0.52f}, Palette::White);
  });
}

Eng::Sprite IconNext() {
  return Cached("icon-next", 128, [](Painter& p) {
    // The shaft's round end reaches 0.69 and is swallowed by the head, which begins at 0.5.
    p.Capsule({0.2f, 0.5f}, {0.62f, 0.5f}, 0.07f, Palette::White);
    p.Triangle({0.85f, 0.5f}, {0.5f, 0.82f}, {0.5f, 0.18f}, Palette::White);
  });
}

Eng::Sprite IconGear() {
  return Cached("icon-gear", 128, [](Painter& p) {
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * kPi / 4.0f;
      const Vec2 d(std::cos(a), std::sin(a));
      // The teeth start at radius 0.25, inside the ring drawn below, which covers 0.125 to 0.275.
      // Even their round inner ends stop at 0.185, so the hole in the middle stays open.
      p.Capsule(Vec2(0.5f) + d * 0.25f, Vec2(0.5f) + d * 0.36f, 0.065f, Palette::White);
    }
    p.Ring({0.5f, 0.5f}, 0.2f, 0.15f, Palette::White);
  });
}

Eng::Sprite IconClose() {
  return Cached("icon-close", 128, [](Painter& p) {
    p.Capsule({0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f, Palette::White);
    p.Capsule({0.25f, 0.75f}, {0.75f, 0.25f}, 0.07f, Palette::White);
  });
}

Eng::Sprite IconMusic() {
  return Cached("icon-music", 128, [](Painter& p) {
    p.Ellipse({0.32f, 0.26f}, {0.12f, 0.09f}, Palette::White);
    p.Ellipse({0.7f, 0.34f}, {0.12f, 0.09f}, Palette::White);
    // The stems stand just inside the right edge of the note heads, and the slanted beam runs
    // between the two stem tops.
    p.Capsule({0.42f, 0.27f}, {0.42f, 0.8f}, 0.035f, Palette::White);
    p.Capsule({0.8f, 0.35f}, {0.8f, 0.88f}, 0.035f, Palette::White);
    p.Capsule({0.42f, 0.8f}, {0.8f, 0.88f}, 0.06f, Palette::White);
  });
}

Eng::Sprite IconSound() {
  return Cached("icon-sound", 128, [](Painter& p) {
    p.Box({0.14f, 0.38f}, {0.32f, 0.62f}, 0.03f, Palette::White);
    p.Triangle({0.22f, 0.5f}, {0.52f, 0.85f}, {0.52f, 0.15f}, Palette::White);
    // Both waves share a centre on the cone's wide edge, so they stay parallel.
    p.Arc({0.52f, 0.5f}, 0.16f, 0.06f, -50.0f, 50.0f, Palette::White);
    p.Arc({0.52f, 0.5f}, 0.3f, 0.06f, -50.0f, 50.0f, Palette::White);
  });
}

Eng::Sprite IconVibration() {
  return Cached("icon-vibration", 128, [](Painter& p) {
    p.Box({0.34f, 0.16f}, {0.66f, 0.84f}, 0.07f, Palette::White);
    p.Box({0.39f, 0.26f}, {0.61f, 0.74f}, 0.02f, Vec4(0, 0, 0, 0));
    p.Capsule({0.2f, 0.36f}, {0.2f, 0.64f}, 0.035f, Palette::White);
    p.Capsule({0.8f, 0.36f}, {0.8f, 0.64f}, 0.035f, Palette::White);
    p.Capsule({0.08f, 0.42f}, {0.08f, 0.58f}, 0.03f, Palette::White);
    p.Capsule({0.92f, 0.42f}, {0.92f, 0.58f}, 0.03f, Palette::White);
  });
}

Eng::Sprite IconCoin() {
  return Cached("icon-coin", 128, [](Painter& p) {
    // The darker disc 0.04 lower shows as the coin's thickness beneath the amber face, and so has
    // to be painted first.
    p.Disc({0.5f, 0.46f}, 0.42f, Vec4(0.85f, 0.52f, 0.1f, 1.0f));
    p.Disc({0.5f, 0.5f}, 0.42f, Palette::Amber);
    p.Ring({0.5f, 0.5f}, 0.3f, 0.05f, Vec4(1.0f, 0.88f, 0.5f, 1.0f));
    p.Box({0.45f, 0.34f}, {0.55f, 0.66f}, 0.03f, Vec4(1.0f, 0.88f, 0.5f, 1.0f));
  });
}

Eng::Sprite IconMap() {
  return Cached("icon-map", 128, [](Painter& p) {
    p.Box({0.18f, 0.18f}, {0.46f, 0.46f}, 0.05f, Palette::White);
    p.Box({0.54f, 0.18f}, {0.82f, 0.46f}, 0.05f, Palette::White);
    p.Box({0.18f, 0.54f}, {0.46f, 0.82f}, 0.05f, Palette::White);
    p.Box({0.54f, 0.54f}, {0.82f, 0.82f}, 0.05f, Palette::White);
  });
}

Eng::Sprite IconLock() {
  return Cached("icon-lock", 128, [](Painter& p) {
    p.Arc({0.5f, 0.56f}, 0.17f, 0.07f, 0.0f, 180.0f, Palette::White);
    // The shackle's arc ends at 0.5 - 0.17 = 0.33 and 0.5 + 0.17 = 0.67; the two legs continue
    // from there down to 0.5, below the body's top at 0.52, so they meet it without a gap.
    p.Capsule({0.33f, 0.5f}, {0.33f, 0.58f}, 0.035f, Palette::White);
    p.Capsule({0.67f, 0.5f}, {0.67f, 0.58f}, 0.035f, Palette::White);
    p.Box({0.24f, 0.12f}, {0.76f, 0.52f}, 0.06f, Palette::White);
  });
}

Eng::Sprite IconStar() {
  return Cached("icon-star", 128, [](Painter& p) {
    const Vec2 c{0.5f, 0.48f};
    Vec2 tips[10];
    for (int i = 0; i < 10; ++i) {
      const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
      // Even corners are the outer points and odd ones the notches, starting straight up at 0.48 +
      // 0.46 = 0.94.
      const float r = i % 2 == 0 ? 0.46f : 0.19f;
      tips[i] = c + Vec2(std::cos(a), std::sin(a)) * r;
    }
    // A fan of triangles round the centre; the modulo joins the last corner back to the first.
    for (int i = 0; i < 10; ++i) p.Triangle(c, tips[i], tips[(i + 1) % 10], Palette::White);
  });
}

Eng::Sprite IconRotate() {
  return Cached("icon-rotate", 128, [](Painter& p) {
    // An arc under the centre with a head at both ends. The two heads mirror each other about x =
    // 0.5, so moving one means moving the other.
    p.Arc({0.5f, 0.5f}, 0.32f, 0.08f, 200.0f, 340.0f, Palette::White);
    p.Triangle({0.86f, 0.46f}, {0.68f, 0.3f}, {0.9f, 0.22f}, Palette::White);
    p.Triangle({0.14f, 0.46f}, {0.32f, 0.3f}, {0.1f, 0.22f}, Palette::White);
  });
}

std::vector<Eng::Sprite> GameOverPictures() {
  // Captured by value in the drawing lambdas below, which run after this function has returned.
  const Vec4 water = Palette::Sea, foam{0.85f, 0.93f, 1.0f, 1.0f};
  return {
      // A raft going under.
      Cached("gameover-sinking", 256,
             [=](Painter& p) {
               p.Disc({0.5f, 0.5f}, 0.47f, Vec4(0.86f, 0.93f, 0.98f, 1.0f));
               p.Box({0.28f, 0.38f}, {0.72f, 0.5f}, 0.03f, Vec4(0.62f, 0.42f, 0.25f, 1.0f));
               p.Capsule({0.52f, 0.5f}, {0.56f, 0.8f}, 0.02f, Vec4(0.45f, 0.3f, 0.18f, 1.0f));
               p.Triangle({0.57f, 0.78f}, {0.57f, 0.56f}, {0.74f, 0.6f}, Palette::Coral);
               // Painted after the raft and mast, so the sea covers whatever lies below 0.42: the
               // raft's lowest 0.04 is already under water.
               p.Box({0.05f, 0.05f}, {0.95f, 0.42f}, 0.0f, water);
               // Four foam crests sit on the waterline, centred at 0.17, 0.39, 0.61 and 0.83.
               for (int i = 0; i < 4; ++i)
                 p.Arc({0.17f + 0.22f * static_cast<float>(i), 0.42f}, 0.07f, 0.03f, 0.0f, 180.0f, foam);
               p.Disc({0.3f, 0.3f}, 0.025f, foam);
               p.Disc({0.62f, 0.22f}, 0.02f, foam);
               // Trims the square-edged sea to the round picture. The rim must come after it: the
               // rim covers 0.46 to 0.48, and a later clip at 0.47 would shave off its outer half.
               p.ClipDisc({0.5f, 0.5f}, 0.47f);
               p.Ring({0.5f, 0.5f}, 0.47f, 0.02f, Palette::White);
             }),
      // A storm cloud over the sea.
      Cached("gameover-storm", 256,
             [=](Painter& p) {
               p.Disc({0.5f, 0.5f}, 0.47f, Vec4(0.80f, 0.84f, 0.92f, 1.0f));
               p.Box({0.05f, 0.05f}, {0.95f, 0.32f}, 0.0f, water);
               const Vec4 cloud{0.42f, 0.46f, 0.56f, 1.0f};
               p.Disc({0.38f, 0.66f}, 0.14f, cloud);
               p.Disc({0.58f, 0.7f}, 0.17f, cloud);
               p.Disc({0.72f, 0.62f}, 0.11f, cloud);
               // Fills the space under the three discs and gives the cloud a flat base at 0.52,
               // from which the lightning starts.
               p.Box({0.26f, 0.52f}, {0.82f, 0.64f}, 0.06f, cloud);
               p.Triangle({0.52f, 0.52f}, {0.42f, 0.34f}, {0.5f, 0.36f}, Palette::Amber);
               p.Triangle({0.5f, 0.4f}, {0.58f, 0.42f}, {0.44f, 0.2f}, Palette::Amber);
               // Five raindrops 0.1 apart, leaning left by 0.02 as they fall from 0.48 to 0.42.
               for (int i = 0; i < 5; ++i)
                 p.Capsule({0.3f + 0.1f * static_cast<float>(i), 0.48f},
                           {0.28f + 0.1f * static_cast<float>(i), 0.42f}, 0.012f, Vec4(0.6f, 0.8f, 1.0f, 1.0f));
               p.ClipDisc({0.5f, 0.5f}, 0.47f);
               p.Ring({0.5f, 0.5f}, 0.47f, 0.02f, Palette::White);
             }),
      // A lost anchor on the sea floor.
      Cached("gameover-anchor", 256,
             [=](Painter& p) {
               p.Disc({0.5f, 0.5f}, 0.47f, Vec4(0.22f, 0.50f, 0.80f, 1.0f));
               p.Box({0.05f, 0.05f}, {0.95f, 0.22f}, 0.0f, Vec4(0.93f, 0.85f, 0.66f, 1.0f));
               const Vec4 iron{0.25f, 0.28f, 0.36f, 1.0f};
               p.Ring({0.5f, 0.78f}, 0.05f, 0.025f, iron);
               p.Capsule({0.5f, 0.73f}, {0.5f, 0.28f}, 0.025f, iron);
               p.Capsule({0.38f, 0.62f}, {0.62f, 0.62f}, 0.022f, iron);
               // The curved arms reach down to 0.4 - 0.16 = 0.24 at the middle, where they meet
               // the foot of the shank.
               p.Arc({0.5f, 0.4f}, 0.16f, 0.04f, 190.0f, 350.0f, iron);
               p.Triangle({0.32f, 0.4f}, {0.3f, 0.5f}, {0.38f, 0.46f}, iron);
               p.Triangle({0.68f, 0.4f}, {0.7f, 0.5f}, {0.62f, 0.46f}, iron);
               p.Ring({0.72f, 0.7f}, 0.03f, 0.01f, foam);
               p.Ring({0.78f, 0.8f}, 0.02f, 0.01f, foam);
               p.ClipDisc({0.5f, 0.5f}, 0.47f);
               p.Ring({0.5f, 0.5f}, 0.47f, 0.02f, Palette::White);
             }),
  };
}

namespace {

// Both moods share the body, head, cap and eyes; happy changes the mouth and the arms, and the sad
// one gets a tear. Parts are painted from back to front, starting with the shadow on the ground.
void Character(Painter& p, bool happy) {
  const Vec4 body{0.93f, 0.42f, 0.30f, 1.0f}, skin{1.0f, 0.86f, 0.72f, 1.0f};
  p.Ellipse({0.5f, 0.08f}, {0.26f, 0.05f}, Vec4(0, 0, 0, 0.18f));
  p.Box({0.3f, 0.08f}, {0.7f, 0.5f}, 0.14f, body);
  p.Disc({0.5f, 0.66f}, 0.22f, skin);
  p.Box({0.28f, 0.78f}, {0.72f, 0.86f}, 0.04f, Palette::Sea);  // cap
  p.Box({0.5f, 0.78f}, {0.84f, 0.82f}, 0.02f, Palette::Sea);
  p.Disc({0.42f, 0.68f}, 0.025f, Ink);
  p.Disc({0.58f, 0.68f}, 0.025f, Ink);
  if (happy) {
    // A smile hanging from a centre at 0.64, with its lowest point at 0.56. The sad branch arches
    // over a centre at 0.52 instead and peaks at 0.59.
    p.Arc({0.5f, 0.64f}, 0.08f, 0.025f, 200.0f, 340.0f, Ink);
    // The arms start from the same shoulders in both moods; here they go up to 0.62, with hands
    // painted over their ends, and in the sad branch they hang to 0.22.
    p.Capsule({0.3f, 0.42f}, {0.16f, 0.62f}, 0.05f, body);
    p.Capsule({0.7f, 0.42f}, {0.84f, 0.62f}, 0.05f, body);
    p.Disc({0.16f, 0.64f}, 0.05f, skin);
    p.Disc({0.84f, 0.64f}, 0.05f, skin);
  } else {
    p.Arc({0.5f, 0.52f}, 0.07f, 0.025f, 40.0f, 140.0f, Ink);
    p.Capsule({0.3f, 0.42f}, {0.24f, 0.22f}, 0.05f, body);
    p.Capsule({0.7f, 0.42f}, {0.76f, 0.22f}, 0.05f, body);
    p.Ellipse({0.62f, 0.6f}, {0.015f, 0.03f}, kTear);
  }
}

}  // namespace

// The two moods need different names, because the cache would otherwise return whichever was asked
// for first.
Eng::Sprite CharacterHappy() { return Cached("character-happy", 256, [](Painter& p) { Character(p, true); }); }
Eng::Sprite CharacterSad() { return Cached("character-sad", 256, [](Painter& p) { Character(p, false); }); }

}  // namespace Vantrel::Scripts::UI::Art
