/*
 * Stores RGBA8 pixels that are either zeroed at construction or made on first access. Pixel access
 * checks the range first and then calls Make, so pixels_ has its full size before it is indexed.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <utility>

namespace Eng {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and values outside 0..1 are clamped.
uint8_t ToByte(float v) { return static_cast<uint8_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0), id_(g_nextTextureId++) {}

Texture::Texture(int width, int height, std::function<void(std::vector<uint8_t>&)> make)
    : width_(width), height_(height), make_(std::move(make)), id_(g_nextTextureId++) {}

void Texture::Make() const {
  if (!make_) return;
  // Taken out first: whatever `make` reads of this texture sees plain pixels.
  auto make = std::move(make_);
  make_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  make(pixels_);
}

// The version is not raised here, so call MarkChanged after a run of writes.
void Texture::SetPixel(int x, int y, const Vec4& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Make();
  // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vec4(0.0f);
  Make();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace Eng
