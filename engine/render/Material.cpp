/*
 * Creates shared materials and does the palette's colour arithmetic, which leaves alpha as given.
 */
#include "engine/render/Material.h"

namespace Eng {

std::shared_ptr<Material> Material::Create(const Vec4& color, RenderMode mode) {
  return std::make_shared<Material>(color, mode);
}

namespace Palette {

// Each byte is shifted down, masked and divided by 255: 0xf2a541 gives 242, 165 and 65, about
// (0.949, 0.647, 0.255).
Vec4 Hex(uint32_t rgb, float alpha) {
  return Vec4(static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
              static_cast<float>(rgb & 0xff) / 255.0f, alpha);
}

Vec4 Lighten(const Vec4& c, float amount) {
  amount = glm::clamp(amount, 0.0f, 1.0f);
  return Vec4(glm::mix(Vec3(c), Vec3(1.0f), amount), c.a);
}

Vec4 Darken(const Vec4& c, float amount) {
  amount = glm::clamp(amount, 0.0f, 1.0f);
  return Vec4(Vec3(c) * (1.0f - amount), c.a);
}

float Luma(const Vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace Palette
}  // namespace Eng
