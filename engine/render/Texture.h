#pragma once
// CPU-side images. Anything that makes pixels (the font atlas, generated sprites) fills a
// Texture; the renderer uploads it when its version changes. A texture may instead be
// given the way to make its pixels, run the first time anything reads or writes them (a
// picture a run never shows costs nothing).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Eng {

class Texture {
 public:
  Texture(int width, int height);
  // Pixels made on first use by `make`, which fills the texture's RGBA8 rows from the top.
  Texture(int width, int height, std::function<void(std::vector<uint8_t>&)> make);
  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA8, rows from the top.
  std::vector<uint8_t>& pixels() {
    Make();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const {
    Make();
    return pixels_;
  }
  bool made() const { return !make_; }
  void SetPixel(int x, int y, const Vec4& rgba);
  Vec4 GetPixel(int x, int y) const;
  void MarkChanged() { ++version_; }
  unsigned version() const { return version_; }
  uint64_t id() const { return id_; }
  bool filterLinear = true;
  bool repeat = false;  // uv outside 0..1 tile the image (a pattern), else clamp to its edge
  std::string name;

 private:
  void Make() const;
  int width_, height_;
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<void(std::vector<uint8_t>&)> make_;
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
