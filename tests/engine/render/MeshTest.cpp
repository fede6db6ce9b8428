/*
 * Checks the geometry of the built-in primitives and the upkeep of a mesh that is edited by hand.
 * One parameterised test puts every listed shape through the same steps: validity and array sizes
 * first, because the triangle loop indexes through them, then winding, normals and bounds. The
 * plain tests use small meshes with known answers for sub-mesh ranges, recalculated normals,
 * change tracking, validity and appending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Mesh.h"

namespace {
using namespace Eng;

// One row of the parameterised test. The mesh is built through a function when the test runs, not
// when the table is registered. The name becomes part of the test's name, so it must be unique and
// free of spaces and punctuation.
struct Shape {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 centre;        // a point inside, for the outward check
  Vec3 min, max;      // expected bounds
  // Also true for the flat plane and quad: their centre is a point behind the face, (0, -1, 0)
  // under the plane and (0, 0, 1) behind the quad, so the outward check holds for them too.
  bool closed;
};

// Takes the position of a triangle's first index, not the triangle's number. The result is not
// normalised: its length is twice the area, so a length near zero marks a collapsed triangle.
Vec3 FaceNormal(const Mesh& m, size_t i) {
  const Vec3& a = m.vertices[m.triangles[i]];
  const Vec3& b = m.vertices[m.triangles[i + 1]];
  const Vec3& c = m.vertices[m.triangles[i + 2]];
  return glm::cross(b - a, c - a);
}

class PrimitiveTest : public ::testing::TestWithParam<Shape> {};

TEST_P(PrimitiveTest, IsWellFormedWithOutwardFacesAndExpectedBounds) {
  const Shape& s = GetParam();
  auto m = s.make();
  // Must be fatal, since the loop below would otherwise read through indices that may be out of
  // range.
  ASSERT_TRUE(m->IsValid());
  ASSERT_EQ(m->normals.size(), m->vertices.size());
  ASSERT_EQ(m->uv.size(), m->vertices.size());
  ASSERT_FALSE(m->triangles.empty());
  int degenerate = 0;
  for (size_t i = 0; i < m->triangles.size(); i += 3) {
    Vec3 n = FaceNormal(*m, i);
    // A collapsed triangle has no direction to compare, so it is counted here and reported once
    // after the loop.
    if (glm::length(n) < 1e-9f) {
      ++degenerate;
      continue;
    }
    // The winding (clockwise from the front) agrees with the stored normals...
    Vec3 vn = m->normals[m->triangles[i]] + m->normals[m->triangles[i + 1]] + m->normals[m->triangles[i + 2]];
    EXPECT_GT(glm::dot(n, vn), 0.0f) << s.name << " triangle " << i / 3;
    // ...and on a closed convex-ish solid both face away from the inside.
    if (s.closed) {
      const Vec3 mid = (m->vertices[m->triangles[i]] + m->vertices[m->triangles[i + 1]] + m->vertices[m->triangles[i + 2]]) / 3.0f;
      EXPECT_GT(glm::dot(n, mid - s.centre), 0.0f) << s.name << " triangle " << i / 3;
    }
  }
  EXPECT_EQ(degenerate, 0) << s.name;
  for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << s.name;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m->bounds().min()[k], s.min[k], 1e-4f) << s.name << " axis " << k;
    EXPECT_NEAR(m->bounds().max()[k], s.max[k], 1e-4f) << s.name << " axis " << k;
  }
}

// The bounds follow from the arguments: a box of (1, 2, 3) reaches half of each size, and the tile
// hangs from y = 0 down to -0.3. Twelve segments are a multiple of four, so the round shapes can
// have vertices at both the x and z extremes and reach their full radius; ten would fall short on
// one axis.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(
        Shape{"box", [] { return Primitives::Box(Vec3(1, 2, 3)); }, Vec3(0), Vec3(-0.5f, -1, -1.5f), Vec3(0.5f, 1, 1.5f), true},
        Shape{"tile", [] { return Primitives::BevelTile(1.0f, 0.3f, 0.08f); }, Vec3(0, -0.15f, 0), Vec3(-0.5f, -0.3f, -0.5f),
              Vec3(0.5f, 0, 0.5f), true},
        Shape{"plane", [] { return Primitives::Plane(4.0f, 3); }, Vec3(0, -1, 0), Vec3(-2, 0, -2), Vec3(2, 0, 2), true},
        Shape{"cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 12); }, Vec3(0, 1, 0), Vec3(-0.5f, 0, -0.5f),
              Vec3(0.5f, 2, 0.5f), true},
        Shape{"cone", [] { return Primitives::Cone(0.5f, 1.0f, 12); }, Vec3(0, 0.3f, 0), Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 1, 0.5f),
              true},
        Shape{"sphere", [] { return Primitives::Sphere(0.5f, 8, 12); }, Vec3(0), Vec3(-0.5f), Vec3(0.5f), true},
        Shape{"capsule", [] { return Primitives::Capsule(0.25f, 1.0f, 4, 12); }, Vec3(0, 0.5f, 0), Vec3(-0.25f, 0, -0.25f),
              Vec3(0.25f, 1, 0.25f), true},
        Shape{"quad", [] { return Primitives::Quad(2.0f); }, Vec3(0, 0, 1), Vec3(-1, -1, 0), Vec3(1, 1, 0), true}),
    [](const auto& info) { return info.param.name; });

TEST(Mesh, BevelTileHasATopSubMeshAtZeroAndABodySubMesh) {
  auto m = Primitives::BevelTile(1.0f, 0.3f, 0.1f);
  ASSERT_EQ(m->subMeshCount(), 2);
  const SubMesh top = m->GetSubMesh(0), body = m->GetSubMesh(1);
  // Start and count are in indices, not triangles. The two ranges meet without a gap and together
  // end at the last index.
  EXPECT_EQ(top.start + top.count, body.start);
  EXPECT_EQ(body.start + body.count, m->triangles.size());
  for (uint32_t i = top.start; i < top.start + top.count; ++i) {
    EXPECT_FLOAT_EQ(m->vertices[m->triangles[i]].y, 0.0f);
    // Half the width less the bevel: 0.5 - 0.1 = 0.4.
    EXPECT_LE(std::abs(m->vertices[m->triangles[i]].x), 0.4f + 1e-5f);  // inset by the bevel
  }
}

TEST(Mesh, RecalculateNormalsAveragesSharedVerticesAndKeepsFlatOnes) {
  // Two triangles folded along the x axis: one on the floor, one standing up.
  Mesh m;
  m.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)};
  m.triangles = {0, 2, 1, 0, 1, 3};
  // Floor (0,2,1): cross((0,0,-1),(1,0,0)) = (0,-1,0), facing down; the wall (0,1,3) faces +z.
  m.RecalculateNormals();
  ASSERT_EQ(m.normals.size(), 4u);
  EXPECT_NEAR(m.normals[2].y, -1.0f, 1e-5f);  // only on the floor
  EXPECT_NEAR(m.normals[3].z, 1.0f, 1e-5f);  // only on the wall
  // Shared: halfway between the two faces.
  EXPECT_NEAR(m.normals[0].y, -std::sqrt(0.5f), 1e-5f);
  // The sum (0, -1, 0) + (0, 0, 1) normalises to (0, -0.707, 0.707). Both triangles have the same
  // area, so weighting by area would give the same result.
  EXPECT_NEAR(m.normals[0].z, std::sqrt(0.5f), 1e-5f);
}

TEST(Mesh, ChangesBumpTheVersionAndRefreshTheBounds) {
  auto m = Primitives::Box(Vec3(1.0f));
  const unsigned v = m->version();
  for (Vec3& p : m->vertices) p *= 3.0f;
  // The vertices were written directly, so this call is what refreshes the bounds: a half size of
  // 0.5 times 3 is 1.5.
  m->MarkChanged();
  EXPECT_GT(m->version(), v);
  EXPECT_NEAR(m->bounds().max().x, 1.5f, 1e-5f);
}

TEST(Mesh, IsValidCatchesIndicesAndArraysThatDisagree) {
  auto good = [] {
    Mesh m;
    m.vertices = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    m.triangles = {0, 2, 1};
    return m;
  };
  EXPECT_TRUE(good().IsValid());
  // Every case starts from a fresh valid triangle and breaks one rule: an index of 3 with three
  // vertices, one normal for three vertices, two indices that make no whole triangle, and a
  // sub-mesh range of 6 over three indices.
  Mesh a = good();
  a.triangles = {0, 2, 3};
  EXPECT_FALSE(a.IsValid());
  Mesh b = good();
  b.normals = {Vec3(0, 1, 0)};
  EXPECT_FALSE(b.IsValid());
  Mesh c = good();
  c.triangles = {0, 2};
  EXPECT_FALSE(c.IsValid());
  Mesh d = good();
  d.subMeshes = {{0, 6}};
  EXPECT_FALSE(d.IsValid());
}

TEST(Mesh, AppendTransformsGeometryAndCanAddASubMesh) {
  auto base = Primitives::Quad(1.0f);
  auto other = Primitives::Quad(1.0f);
  // Taken before Append grows the arrays: n is then the first appended vertex and t the first
  // appended index.
  const size_t n = base->vertices.size(), t = base->triangles.size();
  base->Append(*other, Math::TRS(Vec3(5, 0, 0), Math::Euler(0, 180, 0), Vec3(1)), true);
  ASSERT_TRUE(base->IsValid());
  ASSERT_EQ(base->subMeshCount(), 2);
  EXPECT_EQ(base->GetSubMesh(1).start, t);
  EXPECT_NEAR(base->vertices[n].x, 5.5f, 1e-5f);     // (-0.5, -0.5, 0) turned half round, moved
  EXPECT_NEAR(base->normals[n].z, 1.0f, 1e-5f);      // now faces +z
  EXPECT_NEAR(base->bounds().max().x, 5.5f, 1e-5f);
}

}  // namespace
