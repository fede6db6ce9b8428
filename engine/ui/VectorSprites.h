#pragma once
// Sprites drawn in code. Shapes are signed distance functions (negative inside, in pixels)
// filled into a picture with a one-pixel soft edge, so every sprite is anti-aliased at the
// size it is made. Plain shapes and icons come out white, to be tinted by the Image's
// colour; the faces and the hand carry their own colours.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Eng {

using Sdf = std::function<float(const Vec2&)>;

namespace Shape {
Sdf Circle(const Vec2& centre, float radius);
Sdf Ellipse(const Vec2& centre, const Vec2& radii);  // close to exact for mild ellipses
Sdf Box(const Vec2& centre, const Vec2& halfSize, float cornerRadius = 0.0f, float degrees = 0.0f);
Sdf Capsule(const Vec2& a, const Vec2& b, float radius);  // a thick line with round ends
Sdf Polygon(std::vector<Vec2> points);                     // any simple polygon
Sdf Ring(const Vec2& centre, float radius, float halfThickness);
// Part of a ring from angle a0 to a1 (degrees, counter-clockwise from +x), round ends.
Sdf Arc(const Vec2& centre, float radius, float halfThickness, float a0, float a1);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf from, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf shape, float by);  // rounds and widens (an outline is Grow(shape, w) under shape)
}  // namespace Shape

// A picture being drawn: pixels with the origin at the bottom-left, y up.
class ShapeCanvas {
 public:
  ShapeCanvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  void Fill(const Sdf& shape, const Vec4& color);  // painted over what is there
  void Erase(const Sdf& shape);                    // cut out to transparency
  Vec4 At(int x, int y) const;                     // straight (not premultiplied) colour
  std::shared_ptr<Texture> ToTexture(const std::string& name) const;
  Sprite ToSprite(const std::string& name) const;

 private:
  int width_, height_;
  std::vector<Vec4> premultiplied_;
};

enum class FaceExpression { Happy, Sad, Surprised, Laughing, Wink };
enum class Icon { Gear, Retry, Play, Pause, MusicNote, Speaker, SpeakerOff, Vibration, Close, Check, Home };

namespace VectorSprites {
Sprite Circle(int size);
Sprite Ring(int size, float thickness);
// A rounded rectangle for sliced images: use a slice border of RoundedRectBorder(radius).
Sprite RoundedRect(int width, int height, float radius);
inline float RoundedRectBorder(float radius) { return radius + 2.0f; }
Sprite Triangle(int size);           // pointing up
Sprite Arrow(int size);              // pointing right
Sprite Star(int size, int points = 5, float innerRatio = 0.45f);
Sprite HandPointer(int size);        // a white hand with a dark outline, index finger up
Sprite Face(int size, FaceExpression expression);
Sprite MakeIcon(Icon icon, int size);
}  // namespace VectorSprites

}  // namespace Eng
