/*
 * Edits and checks indexed triangle meshes and builds the stock shapes on top of them. Each shape
 * feeds vertices and triangles to a Builder, round ones through Lathe and Disc, and Finish stores
 * the collected indices and calls MarkChanged. That call refreshes the cached bounds and raises
 * the version; AddSubMesh and direct edits of the arrays do neither, so they must be followed by
 * it. An empty submesh list stands for one range over all triangles.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Eng {
namespace {
// Atomic, so meshes built on different threads still get distinct ids.
std::atomic<uint64_t> g_nextMeshId{1};
}

void MeshBounds::Encapsulate(const Vec3& p) {
  Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
  *this = FromMinMax(lo, hi);
}

void MeshBounds::Encapsulate(const MeshBounds& b) {
  Vec3 lo = glm::min(min(), b.min()), hi = glm::max(max(), b.max());
  *this = FromMinMax(lo, hi);
}

MeshBounds MeshBounds::Transformed(const Mat4& m) const {
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the sign on x, y and z: i = 5 gives +x, -y, +z. All eight are
    // needed because a rotation can make any corner the extreme one.
    Vec3 corner = center + Vec3((i & 1) ? extents.x : -extents.x, (i & 2) ? extents.y : -extents.y,
                                (i & 4) ? extents.z : -extents.z);
    Vec3 p = Vec3(m * Vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return FromMinMax(lo, hi);
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

SubMesh Mesh::GetSubMesh(int index) const {
  // Without a submesh list the index is ignored and the whole array comes back, whereas a bad
  // index into a real list gives an empty range.
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(triangles.size())};
  if (index < 0 || index >= static_cast<int>(subMeshes.size())) return {0, 0};
  return subMeshes[static_cast<size_t>(index)];
}

void Mesh::AddSubMesh(const std::vector<uint32_t>& indices) {
  // Triangles that so far were covered implicitly become submesh 0, or they would belong to no
  // range. With 6 indices present, adding 3 more yields {0, 6} and {6, 3}.
  if (subMeshes.empty() && !triangles.empty()) subMeshes.push_back({0, static_cast<uint32_t>(triangles.size())});
  subMeshes.push_back({static_cast<uint32_t>(triangles.size()), static_cast<uint32_t>(indices.size())});
  triangles.insert(triangles.end(), indices.begin(), indices.end());
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  subMeshes.clear();
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  // Leftover indices that do not fill a triple are not read, and a triple naming a missing vertex
  // is skipped.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Clockwise from the front in a left-handed frame: this cross product points outward.
    // Its length is twice the area, which weights large faces more.
    Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    // A vertex without any usable triangle has a sum of zero; dividing by its length would give
    // NaN, so it points up instead.
    n = len > 1e-12f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
  }
  // Positions have not moved, so the version alone is raised and the bounds stay.
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = MeshBounds{};
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = MeshBounds::FromMinMax(lo, hi);
}

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

bool Mesh::IsValid() const {
  const size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return false;
  if (!uv.empty() && uv.size() != n) return false;
  if (!colors.empty() && colors.size() != n) return false;
  if (triangles.size() % 3 != 0) return false;
  for (uint32_t i : triangles)
    if (i >= n) return false;
  // Widening start to size_t keeps the sum from wrapping at 32 bits, which could let an oversized
  // range pass.
  for (const SubMesh& s : subMeshes)
    if (s.count % 3 != 0 || static_cast<size_t>(s.start) + s.count > triangles.size()) return false;
  return true;
}

void Mesh::Append(const Mesh& other, const Mat4& m, bool asNewSubMesh) {
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns (1,
  // 1, 0) into (0.5, 1, 0) before normalising. It needs an m that can be inverted.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // Read before the loop adds vertices: an empty mesh takes whatever attributes the other one has,
  // while a filled one without normals or uv stays without them.
  const bool hadNormals = !normals.empty() || vertices.empty();
  const bool hadUv = !uv.empty() || vertices.empty();
  const bool hadColors = !colors.empty();
  for (size_t i = 0; i < other.vertices.size(); ++i) {
    vertices.push_back(Vec3(m * Vec4(other.vertices[i], 1.0f)));
    if (hadNormals && !other.normals.empty()) normals.push_back(glm::normalize(nm * other.normals[i]));
    if (hadUv && !other.uv.empty()) uv.push_back(other.uv[i]);
  }
  // If just one side had the attribute, the array is now shorter than the vertices; it is dropped
  // whole to keep the rule of one per vertex or empty.
  if (normals.size() != vertices.size()) normals.clear();
  if (uv.size() != vertices.size()) uv.clear();
  if (hadColors || !other.colors.empty()) {
    // Colours are padded instead of dropped: white stands in for the side that had none, matching
    // what an empty array means.
    colors.resize(base, Vec4(1.0f));
    for (size_t i = 0; i < other.vertices.size(); ++i)
      colors.push_back(other.colors.empty() ? Vec4(1.0f) : other.colors[i]);
  }
  std::vector<uint32_t> idx;
  idx.reserve(other.triangles.size());
  for (uint32_t i : other.triangles) idx.push_back(base + i);
  if (asNewSubMesh) {
    AddSubMesh(idx);
  } else if (!subMeshes.empty()) {
    // Merged into the last submesh: it must end where the index array ends.
    SubMesh& last = subMeshes.back();
    triangles.insert(triangles.begin() + last.start + last.count, idx.begin(), idx.end());
    last.count += static_cast<uint32_t>(idx.size());
  } else {
    triangles.insert(triangles.end(), idx.begin(), idx.end());
  }
  MarkChanged();
}

// ---------------------------------------------------------------------------------------------
namespace Primitives {
namespace {

// Builds meshes face by face. Every triangle is checked against the direction it should
// face and flipped if needed, so the shapes below need not track winding by hand.
struct Builder {
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  // Indices gathered since the last EndSubMesh; they reach the mesh only through EndSubMesh or
  // Finish.
  std::vector<uint32_t> current;

  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& t) {
    mesh->vertices.push_back(p);
    mesh->normals.push_back(n);
    mesh->uv.push_back(t);
    return static_cast<uint32_t>(mesh->vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const auto& v = mesh->vertices;
    Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    // Swapping two corners reverses the winding and with it the cross product. Only the sign of
    // the dot product counts, so outward need not be unit length.
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    current.insert(current.end(), {a, b, c});
  }
  // A flat quad a-b-c-d (around its edge, either way round) facing `normal`.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal, const Vec2 uvs[4] = nullptr) {
    static const Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec2* t = uvs ? uvs : kUv;
    uint32_t i0 = Vertex(a, normal, t[0]), i1 = Vertex(b, normal, t[1]);
    uint32_t i2 = Vertex(c, normal, t[2]), i3 = Vertex(d, normal, t[3]);
    Triangle(i0, i1, i2, normal);
    Triangle(i0, i2, i3, normal);
  }
  void EndSubMesh() {
    mesh->AddSubMesh(current);
    current.clear();
  }
  std::shared_ptr<Mesh> Finish() {
    if (!current.empty()) {
      if (mesh->subMeshes.empty()) {
        mesh->triangles = current;
      } else {
        EndSubMesh();
      }
    }
    // A list holding one range over everything says the same as an empty list, so it is removed
    // and such shapes have one form.
    if (mesh->subMeshes.size() == 1) mesh->subMeshes.clear();
    mesh->MarkChanged();
    return mesh;
  }
};

// A ring of `segments` points at height y; point i at angle 2*pi*i/segments from +x.
Vec3 RingPoint(float radius, float y, int i, int segments) {
  float a = 2.0f * Math::Pi * static_cast<float>(i) / static_cast<float>(segments);
  return Vec3(std::cos(a) * radius, y, std::sin(a) * radius);
}

void Disc(Builder& b, float radius, float y, int segments, bool up) {
  Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  uint32_t c = b.Vertex(Vec3(0.0f, y, 0.0f), n, Vec2(0.5f, 0.5f));
  std::vector<uint32_t> ring;
  for (int i = 0; i <= segments; ++i) {
    Vec3 p = RingPoint(radius, y, i, segments);
    ring.push_back(b.Vertex(p, n, Vec2(0.5f + p.x / (2 * radius), 0.5f - p.z / (2 * radius))));
  }
  for (int i = 0; i < segments; ++i) b.Triangle(c, ring[i], ring[i + 1], n);
}

// A surface of revolution about y through the profile points (radius, y), with smooth
// normals given per profile point.
void Lathe(Builder& b, const std::vector<Vec2>& profile, const std::vector<Vec2>& profileNormals, int segments) {
  const size_t rows = profile.size();
  // Each row holds segments + 1 vertices because the seam needs two at the same place, one with u
  // = 0 and one with u = 1. The profile needs at least two points, since v divides by rows - 1.
  std::vector<uint32_t> idx(rows * static_cast<size_t>(segments + 1));
  for (size_t r = 0; r < rows; ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Math::Pi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir(std::cos(a), 0.0f, std::sin(a));
      Vec3 p = dir * profile[r].x + Vec3(0.0f, profile[r].y, 0.0f);
      Vec3 n = glm::normalize(dir * profileNormals[r].x + Vec3(0.0f, profileNormals[r].y, 0.0f));
      idx[r * (segments + 1) + s] = b.Vertex(p, n, Vec2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / (rows - 1)));
    }
  }
  for (size_t r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t i00 = idx[r * (segments + 1) + s], i01 = idx[r * (segments + 1) + s + 1];
      uint32_t i10 = idx[(r + 1) * (segments + 1) + s], i11 = idx[(r + 1) * (segments + 1) + s + 1];
      const auto& v = b.mesh->vertices;
      Vec3 mid = (v[i00] + v[i01] + v[i10] + v[i11]) * 0.25f;
      // The normals of two opposite corners give the outward side of the cell; if they cancel out,
      // the horizontal direction from the axis to the cell's middle is used.
      Vec3 out = b.mesh->normals[i00] + b.mesh->normals[i11];
      if (glm::length(out) < 1e-6f) out = Vec3(mid.x, 0.0f, mid.z);
      // Rows that collapse to a point (poles, the cone's tip) give one triangle, not two.
      if (glm::distance(v[i00], v[i01]) > 1e-7f) b.Triangle(i00, i01, i11, out);
      if (glm::distance(v[i10], v[i11]) > 1e-7f) b.Triangle(i00, i11, i10, out);
    }
  }
}

}  // namespace

std::shared_ptr<Mesh> Box(const Vec3& size) {
  Builder b;
  Vec3 h = size * 0.5f;
  // Each of the six faces has four vertices of its own, 24 in all, so normals stay flat at the
  // edges. The axis picks a pair of faces and the next two axes span them: for x they are y and z.
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 n(0.0f);
      n[axis] = static_cast<float>(sign);
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec3 c(0.0f), du(0.0f), dv(0.0f);
      c[axis] = h[axis] * sign;
      du[u] = h[u];
      dv[v] = h[v];
      b.Quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
    }
  }
  return b.Finish();
}

std::shared_ptr<Mesh> BevelTile(float width, float height, float bevel) {
  Builder b;
  const float h = width * 0.5f;
  // The limit leaves some flat top and some side: width 1 and height 0.3 allow min(0.45, 0.27) =
  // 0.27. A bevel of 0.08 then gives h = 0.5 and in = 0.42.
  bevel = glm::clamp(bevel, 0.0f, std::min(h * 0.9f, height * 0.9f));
  const float in = h - bevel;
  // Top.
  b.Quad(Vec3(-in, 0, -in), Vec3(-in, 0, in), Vec3(in, 0, in), Vec3(in, 0, -in), Vec3(0, 1, 0));
  b.EndSubMesh();
  // The four bevels, each a trapezoid from the top's edge down to the full width.
  const Vec3 dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& d : dirs) {
    Vec3 side(d.z, 0.0f, -d.x);  // along the edge
    Vec3 n = glm::normalize(d + Vec3(0, 1, 0));
    Vec3 a = d * in + side * in, c = d * in - side * in;
    Vec3 e = d * h + side * h + Vec3(0, -bevel, 0), f = d * h - side * h + Vec3(0, -bevel, 0);
    b.Quad(a, c, f, e, n);
    // The side below the bevel.
    Vec3 g = f + Vec3(0, -(height - bevel), 0), k = e + Vec3(0, -(height - bevel), 0);
    b.Quad(e, f, g, k, d);
  }
  b.Quad(Vec3(-h, -height, -h), Vec3(h, -height, -h), Vec3(h, -height, h), Vec3(-h, -height, h), Vec3(0, -1, 0));
  b.EndSubMesh();
  return b.Finish();
}

std::shared_ptr<Mesh> Plane(float size, int segments) {
  segments = std::max(1, segments);
  Builder b;
  const float h = size * 0.5f;
  std::vector<uint32_t> idx;
  for (int j = 0; j <= segments; ++j)
    for (int i = 0; i <= segments; ++i) {
      float u = static_cast<float>(i) / segments, v = static_cast<float>(j) / segments;
      idx.push_back(b.Vertex(Vec3(-h + u * size, 0.0f, -h + v * size), Vec3(0, 1, 0), Vec2(u, 1.0f - v)));
    }
  for (int j = 0; j < segments; ++j)
    for (int i = 0; i < segments; ++i) {
      uint32_t a = idx[j * (segments + 1) + i], c = idx[j * (segments + 1) + i + 1];
      uint32_t d = idx[(j + 1) * (segments + 1) + i], e = idx[(j + 1) * (segments + 1) + i + 1];
      b.Triangle(a, d, e, Vec3(0, 1, 0));
      b.Triangle(a, e, c, Vec3(0, 1, 0));
    }
  return b.Finish();
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b;
  Lathe(b, {{radius, 0.0f}, {radius, height}}, {{1, 0}, {1, 0}}, segments);
  Disc(b, radius, height, segments, true);
  Disc(b, radius, 0.0f, segments, false);
  return b.Finish();
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b;
  // In the profile the wall runs along (-radius, height), and (height, radius) is perpendicular to
  // it. Radius 0.5 and height 1 give about (0.894, 0.447).
  Vec2 slant = glm::normalize(Vec2(height, radius));
  Lathe(b, {{radius, 0.0f}, {0.0f, height}}, {slant, slant}, segments);
  Disc(b, radius, 0.0f, segments, false);
  return b.Finish();
}

std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  Builder b;
  std::vector<Vec2> profile, normals;
  for (int r = 0; r <= rings; ++r) {
    float a = -Math::Pi * 0.5f + Math::Pi * static_cast<float>(r) / rings;
    Vec2 n(std::cos(a), std::sin(a));
    // The cosine of a quarter turn in floats is not exactly 0; forcing it makes a pole's vertices
    // coincide, so Lathe recognises the collapsed row and leaves out the empty triangle.
    if (r == 0 || r == rings) n.x = 0.0f;
    profile.push_back(n * radius);
    normals.push_back(n);
  }
  Lathe(b, profile, normals, segments);
  return b.Finish();
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int rings, int segments) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  height = std::max(height, 2.0f * radius);
  Builder b;
  std::vector<Vec2> profile, normals;
  // Lower hemisphere from the bottom pole, then the upper one up to the top pole.
  for (int r = 0; r <= rings; ++r) {
    float a = -Math::Pi * 0.5f + Math::Pi * 0.5f * static_cast<float>(r) / rings;
    Vec2 n(r == 0 ? 0.0f : std::cos(a), std::sin(a));
    profile.push_back(Vec2(n.x * radius, radius + n.y * radius));
    normals.push_back(n);
  }
  // Row 0 here repeats the full radius at a higher level, and Lathe's band between the two
  // equators forms the straight wall: y from 0.25 to 0.75 for radius 0.25 and height 1.
  for (int r = 0; r <= rings; ++r) {
    float a = Math::Pi * 0.5f * static_cast<float>(r) / rings;
    Vec2 n(r == rings ? 0.0f : std::cos(a), std::sin(a));
    profile.push_back(Vec2(n.x * radius, height - radius + n.y * radius));
    normals.push_back(n);
  }
  Lathe(b, profile, normals, segments);
  return b.Finish();
}

std::shared_ptr<Mesh> Quad(float size) {
  Builder b;
  const float h = size * 0.5f;
  const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // v is 1 along the bottom edge and 0 along the top one, so it grows downward.
  b.Quad(Vec3(-h, -h, 0), Vec3(h, -h, 0), Vec3(h, h, 0), Vec3(-h, h, 0), Vec3(0, 0, -1), uvs);
  return b.Finish();
}

}  // namespace Primitives
}  // namespace Eng
