#pragma once
// CPU-side images. Anything that makes pixels (the font atlas, generated sprites) fills a
// Texture; the renderer uploads it when its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Eng {

class Texture {
 public:
  Texture(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA8, rows from the top.
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, const Vec4& rgba);
  Vec4 GetPixel(int x, int y) const;
  void MarkChanged() { ++version_; }
  unsigned version() const { return version_; }
  uint64_t id() const { return id_; }
  bool filterLinear = true;
  std::string name;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  unsigned version_ = 1;
  uint64_t id_;
};

// A rectangle of a texture (uv in 0..1, v from the top), with a pivot.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  std::string name;
};

}  // namespace Eng
