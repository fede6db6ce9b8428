#pragma once
// Keeps the shadow map from one frame to the next. A board is mostly still: the tiles stay
// where they are and only the character, a pushed block or a moving part changes. Each frame
// the casters are compared with the last frame's; the map is drawn again only over the
// places where something appeared, moved, changed shape or went away (its old and its new
// footprint), and not at all when nothing did. The light's view is kept while every caster
// still fits in it, so a character bobbing at the edge of the board does not make the whole
// map new each frame. No GL here: the backend draws what the plan says.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace Eng {


class ShadowCache {
 public:
  // A rectangle of map texels: x, y from the bottom left corner, then width and height.
  struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    int64_t area() const { return static_cast<int64_t>(w) * h; }
    bool Overlaps(const Region& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  };
  // What one caster is (mesh, its version and submesh, where it stands) and where it falls.
  struct Caster {
    uint64_t key = 0;
    Region footprint;
  };
  struct Plan {
    bool full = false;             // draw the whole map
    std::vector<Region> regions;   // otherwise clear and draw these (none: keep the map as it is)
    bool drawsNothing() const { return !full && regions.empty(); }
  };

  explicit ShadowCache(int mapSize) : mapSize_(mapSize) {}

  // The light's view and projection for a light travelling along `direction` over casters
  // inside `casters` (world box). The same matrix as last frame while that one still holds
  // every caster and is not much too loose; a new fit otherwise.
  Mat4 LightMatrix(const Vec3& direction, const MeshBounds& casters);

  // The caster record for a draw under the light matrix: its key and its footprint in map
  // texels (with a texel of margin).
  Caster MakeCaster(const Mesh& mesh, int subMesh, const Mat4& model, const Mat4& lightViewProj) const;

  // Compares this frame's casters with the last frame's under `lightViewProj` and says what
  // to draw. The frame after Invalidate(), or with a new light matrix, draws everything.
  Plan Update(const Mat4& lightViewProj, std::vector<Caster> casters);

  // The map's contents cannot be trusted (not drawn this frame, or drawn by someone else).
  void Invalidate() { valid_ = false; }

  int mapSize() const { return mapSize_; }

  // The pixels of a `width` x `height` picture (seen through `viewProj`) where a receiver
  // inside the world box `receiver` can be darkened by casters inside the world box
  // `casters`, lit along `direction` (the way the light travels). Everywhere else on the
  // receiver the shadow map reads "lit", so those pixels can skip reading it. False when
  // no bound can be given (a light along the horizon, points behind the camera); an empty
  // `out` when the receiver cannot be shadowed at all.
  static bool ShadowedScreenRect(const MeshBounds& casters, const MeshBounds& receiver, const Vec3& direction,
                                 const Mat4& viewProj, int width, int height, Region& out);

  // At most this many separate regions a frame; more are joined into one.
  static constexpr size_t kMaxRegions = 4;

 private:
  int mapSize_;
  bool valid_ = false;
  Mat4 lastMatrix_{0.0f};
  std::vector<Caster> last_;  // sorted by key

  bool haveFit_ = false;
  Vec3 fitDirection_{0.0f}, fitCenter_{0.0f};
  float fitRadius_ = 0.0f;
  Mat4 fitMatrix_{1.0f};
};

}  // namespace Eng
