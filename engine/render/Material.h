#pragma once
// How a surface looks. Materials are shared between renderers by pointer; a renderer's
// material(slot) gives that renderer its own copy the first time it is asked, so changing
// one tile's colour does not change every tile.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Eng {

enum class RenderMode { Opaque, Transparent };

// Which program draws it: the lit surface, or the moving water.
enum class Shading { Standard, Water };

class Material {
 public:
  Material() = default;
  explicit Material(const Vec4& c, RenderMode m = RenderMode::Opaque) : color(c), mode(m) {}

  static std::shared_ptr<Material> Create(const Vec4& color, RenderMode mode = RenderMode::Opaque);
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  std::string name;
  Vec4 color{1.0f};
  RenderMode mode = RenderMode::Opaque;
  Shading shading = Shading::Standard;
  bool unlit = false;             // the colour as it is, no light or shadow
  bool receiveShadows = true;
  std::shared_ptr<Texture> texture;  // multiplied with the colour, or empty
  Vec4 emission{0.0f};           // added after lighting (rgb; a glow for the switch plates)
  Vec4 secondaryColor{1.0f};     // the water's crest colour
  int renderQueueOffset = 0;     // among transparent surfaces: drawn later when higher
  bool additive = false;         // transparent surfaces only: light added, not blended (sparks)

  bool isTransparent() const { return mode == RenderMode::Transparent; }
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

// A small palette that keeps apart for players who cannot tell red from green: colours
// differ in lightness as well as hue, and warnings use orange/blue rather than red/green.
namespace Palette {
Vec4 Hex(uint32_t rgb, float alpha = 1.0f);  // 0xRRGGBB
Vec4 Lighten(const Vec4& c, float amount);   // toward white, amount 0..1
Vec4 Darken(const Vec4& c, float amount);    // toward black, amount 0..1
// Perceived lightness 0..1 (Rec. 709 luma on linear-ish values), for checks that two colours
// stay apart without hue.
float Luma(const Vec4& c);

inline const Vec4 Water = Hex(0x2f9fd0);
inline const Vec4 WaterCrest = Hex(0x8fdcf2);
inline const Vec4 TileTop = Hex(0xf3e4c4);
inline const Vec4 TileSide = Hex(0xc99a6b);
inline const Vec4 Stone = Hex(0x8a8f9a);
inline const Vec4 StoneDark = Hex(0x5d626d);
inline const Vec4 Gap = Hex(0x2a2f3a);
inline const Vec4 Spike = Hex(0xd9dde3);
inline const Vec4 Switch = Hex(0xf2a541);
inline const Vec4 Target = Hex(0x3f7fe0);
inline const Vec4 Character = Hex(0xffffff);
inline const Vec4 CharacterAccent = Hex(0x3d6ee8);
inline const Vec4 Guard = Hex(0x7a3b8f);
inline const Vec4 Alarm = Hex(0xff7a1a);
inline const Vec4 Boat = Hex(0xa0522d);
inline const Vec4 Sail = Hex(0xfafafa);
inline const Vec4 Highlight = Hex(0xffd84a);
}  // namespace Palette

}  // namespace Eng
