#pragma once
// Geometry on the CPU. Primitives and runtime meshes (the guards' cones, rebuilt every frame)
// are the same class: edit the arrays, call MarkChanged(), and the renderer re-uploads the
// buffers the next time it draws the mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Eng {

struct MeshBounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static MeshBounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(const Vec3& p);
  void Encapsulate(const MeshBounds& b);
  // The box around this one after a transform (the eight corners, transformed).
  MeshBounds Transformed(const Mat4& m) const;
};

// A range of `triangles` drawn with one material slot of a MeshRenderer.
struct SubMesh {
  uint32_t start = 0;  // first index
  uint32_t count = 0;  // number of indices (a multiple of 3)
};

class Mesh {
 public:
  Mesh();

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;   // one per vertex, or empty (RecalculateNormals fills it)
  std::vector<Vec2> uv;        // one per vertex, or empty
  std::vector<Vec4> colors;    // one per vertex, or empty (white)
  std::vector<uint32_t> triangles;  // three indices per triangle, clockwise seen from the front
  // Empty: one submesh covering every triangle.
  std::vector<SubMesh> subMeshes;

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int index) const;
  // Appends a submesh made of `indices` (into the existing vertices).
  void AddSubMesh(const std::vector<uint32_t>& indices);

  void Clear();
  // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
  // Vertices that are not shared between faces keep flat faces.
  void RecalculateNormals();
  void RecalculateBounds();
  const MeshBounds& bounds() const { return bounds_; }

  // Tells the renderer the arrays changed (also recomputes the bounds).
  void MarkChanged();
  unsigned version() const { return version_; }
  uint64_t id() const { return id_; }
  // Vertex count and indices that agree: every index names a vertex, the optional arrays
  // are empty or match the vertex count, submeshes lie inside `triangles`.
  bool IsValid() const;

  // Appends another mesh's geometry (transformed by `m`) as new submeshes or merged into
  // the last one; used to build a model from several shapes drawn with one material.
  void Append(const Mesh& other, const Mat4& m = Mat4(1.0f), bool asNewSubMesh = false);

  bool dynamic = false;  // a hint that it changes often (streamed buffers)

 private:
  MeshBounds bounds_;
  unsigned version_ = 1;
  uint64_t id_;
};

// The shapes the game is built from, each centred on the origin unless it says otherwise,
// with outward normals, uv, and a flat look where faces meet at an edge.
namespace Primitives {
std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
// A square tile whose top edge is bevelled: submesh 0 the flat top, submesh 1 the bevel and
// the sides (the two tones). Its top face is at y = 0, the body below it.
std::shared_ptr<Mesh> BevelTile(float width = 1.0f, float height = 0.3f, float bevel = 0.08f);
// A flat square in the xz plane facing +y, divided into `segments` x `segments` cells
// (the water needs the subdivisions to wave).
std::shared_ptr<Mesh> Plane(float size = 10.0f, int segments = 1);
// A vertical cylinder standing on y = 0 up to `height`.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
// A cone standing on y = 0 with its tip at `height`.
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 16);
// A vertical capsule standing on y = 0 up to `height` (the hemispheres included).
std::shared_ptr<Mesh> Capsule(float radius = 0.25f, float height = 1.0f, int rings = 6, int segments = 16);
// A square in the xy plane facing -z (towards a camera looking along +z), for sprites.
std::shared_ptr<Mesh> Quad(float size = 1.0f);
}  // namespace Primitives

}  // namespace Eng
