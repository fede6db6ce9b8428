#pragma once
// The screens' pictures, drawn by the game itself from shapes (no image files): reaction
// faces, the tutorial hand and tap ring, button icons, the game-over pictures and the
// rounded panels. Each sprite is made once and shared; its pixels are painted the first
// time they are drawn or read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Vantrel::Scripts::UI::Art {

// The palette of the screens, picked to sit with the board's sand, water and amber.
namespace Palette {
inline const Eng::Vec4 Ink{0.13f, 0.17f, 0.28f, 1.0f};        // text and outlines
inline const Eng::Vec4 Paper{1.0f, 0.98f, 0.94f, 1.0f};       // panels
inline const Eng::Vec4 Amber{0.98f, 0.72f, 0.18f, 1.0f};      // primary buttons, coins
inline const Eng::Vec4 Sea{0.16f, 0.45f, 0.78f, 1.0f};        // secondary buttons
inline const Eng::Vec4 Leaf{0.25f, 0.68f, 0.45f, 1.0f};       // next, switches on
inline const Eng::Vec4 Coral{0.91f, 0.36f, 0.33f, 1.0f};      // retry, game over
inline const Eng::Vec4 Mist{0.72f, 0.75f, 0.80f, 1.0f};       // switches off
inline const Eng::Vec4 Shade{0.05f, 0.08f, 0.16f, 0.55f};     // behind the result screens
inline const Eng::Vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace Palette

// A white rounded rectangle to be cut in nine (Image::Type::Sliced), tinted by the widget.
Eng::Sprite RoundedPanel();
// Border of RoundedPanel in texture pixels, for Image::sliceBorder.
float RoundedPanelBorder();
Eng::Sprite Circle();

// Reaction faces: the happy ones (element 0 is the one for a block dropped where it
// belongs) and the sad one.
std::vector<Eng::Sprite> HappyFaces();
Eng::Sprite SadFace();

Eng::Sprite Hand();     // a pointing hand, fingertip at the top centre
Eng::Sprite TapRing();  // a ring to pulse under the fingertip
Eng::Sprite PathArrow();  // a chevron pointing right (+x), for the path arrows on the tiles
// A swirl (a spiral opening outwards, with an arrow head): the mark of a tile that turns the
// view, and the rotate hint's icon, so the hint's words and the tile's look agree.
Eng::Sprite Swirl();
// A red disc with a white cross: "no way there".
Eng::Sprite NoWayCross();

// White icons for buttons, tinted by the widget.
Eng::Sprite IconRetry();
Eng::Sprite IconUndo();
Eng::Sprite IconHint();
Eng::Sprite IconNext();
Eng::Sprite IconGear();
Eng::Sprite IconClose();
Eng::Sprite IconMusic();
Eng::Sprite IconSound();
Eng::Sprite IconVibration();
Eng::Sprite IconCoin();
Eng::Sprite IconRotate();
Eng::Sprite IconMap();   // four tiles: the level map
Eng::Sprite IconLock();  // a padlock, for a stage not yet open
Eng::Sprite IconStar();  // a five-pointed star, white (tinted by the widget)

// The pictures of the game-over screen, one drawn at random each time.
std::vector<Eng::Sprite> GameOverPictures();
// The character on the result screens.
Eng::Sprite CharacterHappy();
Eng::Sprite CharacterSad();

// A picture of one screen-space canvas: the rasteriser behind the sprites above, public
// so that tests can check a picture's pixels.
class Painter {
 public:
  explicit Painter(int size);
  int size() const { return size_; }
  // Shapes in unit coordinates: (0, 0) bottom-left, (1, 1) top-right.
  void Disc(Eng::Vec2 c, float r, const Eng::Vec4& color);
  void Ring(Eng::Vec2 c, float r, float width, const Eng::Vec4& color);
  void Arc(Eng::Vec2 c, float r, float width, float fromDeg, float toDeg, const Eng::Vec4& color);
  void Capsule(Eng::Vec2 a, Eng::Vec2 b, float r, const Eng::Vec4& color);
  void Box(Eng::Vec2 min, Eng::Vec2 max, float radius, const Eng::Vec4& color);
  void Triangle(Eng::Vec2 a, Eng::Vec2 b, Eng::Vec2 c, const Eng::Vec4& color);
  void Ellipse(Eng::Vec2 c, Eng::Vec2 radii, const Eng::Vec4& color);
  // Keeps only what lies inside the disc (a round picture).
  void ClipDisc(Eng::Vec2 c, float r);
  Eng::Vec4 At(int x, int y) const;  // pixel, y from the bottom
  // The picture as RGBA8 rows from the top, the layout of Eng::Texture.
  void WriteRgba(std::vector<uint8_t>& out) const;
  Eng::Sprite ToSprite(const std::string& name) const;

 private:
  template <class Sdf>
  void Fill(const Sdf& sdf, const Eng::Vec4& color, Eng::Vec2 lo, Eng::Vec2 hi);
  int size_;
  std::vector<Eng::Vec4> px_;
};

}  // namespace Vantrel::Scripts::UI::Art
