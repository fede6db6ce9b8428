#pragma once
// A PNG read back for checks on what the game drew. Each test file that includes this gets
// its own private copy of the image reader.
#include <cstdint>
#include <string>
#include <vector>

#ifndef STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#endif
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/Math.h"

namespace Vantrel::Testing {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Eng::Vec3 At(int x, int y) const {  // y from the top
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return Eng::Vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

inline bool Load(const std::string& path, Picture& out) {
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
  if (!data) return false;
  out.px.assign(data, data + static_cast<size_t>(out.w) * out.h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace Vantrel::Testing
