/*
 * Checks generated and merged meshes by recomputing geometry from their vertices and indices
 * instead of comparing stored data. A shared helper tests winding, and the tests for primitives,
 * clockwise outlines and merged batches all pass their meshes through it. The rest covers bounds,
 * cap area, vertex colours, index offsets, the version counter and the sharing of unit meshes.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

using namespace eng;

namespace {
// Every triangle must wind counter-clockwise seen from outside: its face
// normal agrees with the vertex normals (back-face culling depends on it).
void ExpectOutwardWinding(const Mesh& m, const char* what) {
  ASSERT_FALSE(m.indices.empty()) << what;
  // The loop below reads three indices at a time, so a count that is not a multiple of 3 would run
  // past the end.
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  int wrong = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-9f) continue;  // degenerate pole triangles
    // Summing the three normals gives the average outward direction even where a smooth surface
    // has a different normal at each corner. A face at right angles to that sum counts as wrong
    // too.
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << what;
}
}  // namespace

TEST(Mesh, PrimitivesWindOutwardAndHaveTheirSize) {
  const glm::vec2 outline[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};  // concave L
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    glm::vec3 size;
  } cases[] = {
      {"box", meshes::Box({1, 2, 3}), {1, 2, 3}},         {"sphere", meshes::Sphere(0.5f), {1, 1, 1}},
      {"capsule", meshes::Capsule(0.5f, 2.f), {1, 2, 1}}, {"cylinder", meshes::Cylinder(0.5f, 2.f), {1, 2, 1}},
      {"plane", meshes::Plane({4, 6}), {4, 0, 6}},        {"extrusion", meshes::Extrude(outline, 0.5f), {2, 3, 0.5f}},
      {"quad", meshes::Quad({2, 1}), {2, 1, 0}},
  };
  // Flat shapes are held to a zero extent on their thin axis: y for the plane, z for the quad.
  for (const auto& c : cases) {
    ExpectOutwardWinding(*c.mesh, c.name);
    const glm::vec3 size = c.mesh->bounds().max - c.mesh->bounds().min;
    EXPECT_NEAR(size.x, c.size.x, 0.02f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 0.02f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 0.02f) << c.name;
  }
}

TEST(Mesh, ExtrusionCapsCoverTheOutlineArea) {
  // Clockwise input is accepted too; the caps must tile the L exactly.
  const glm::vec2 outline[] = {{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};
  auto m = meshes::Extrude(outline, 1.f);
  float front = 0;
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    const Vertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                 &c = m->vertices[m->indices[i + 2]];
    // Half the cross product's length is the triangle's area. The normal test keeps the cap facing
    // -Z and leaves out the side walls, whose normals have no z part, and the opposite cap.
    if (a.normal.z < -0.5f) front += glm::length(glm::cross(b.position - a.position, c.position - a.position)) * 0.5f;
  }
  EXPECT_NEAR(front, 4.f, 1e-4f);  // 2x1 + 1x2
  ExpectOutwardWinding(*m, "clockwise extrusion");
}

TEST(Mesh, AppendMergesTransformedTintedCopies) {
  Mesh batch;
  const auto& box = *meshes::UnitBox();
  batch.Append(box, glm::translate(glm::mat4(1.f), {10, 0, 0}), gfx::Color(1, 0, 0, 1));
  // A mirrored copy must keep outward winding (its triangles are flipped).
  batch.Append(box, glm::scale(glm::mat4(1.f), {-2, 1, 1}), gfx::Color(0, 0, 1, 1));
  EXPECT_EQ(batch.vertices.size(), 2 * box.vertices.size());
  EXPECT_EQ(batch.triangleCount(), 2 * box.triangleCount());
  // The unit box reaches 0.5 from its centre: moved by 10 it ends at 10.5, and scaled by -2 it
  // spans -1 to 1, which sets the minimum.
  EXPECT_NEAR(batch.bounds().max.x, 10.5f, 1e-5f);
  EXPECT_NEAR(batch.bounds().min.x, -1.f, 1e-5f);
  EXPECT_EQ(batch.vertices.front().color, (gfx::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(batch.vertices.back().color, (gfx::Rgba8{0, 0, 255, 255}));
  // Indices of the second copy must be shifted by the first copy's vertex count, or they would
  // draw the first copy again.
  EXPECT_GE(batch.indices.back(), box.vertices.size());
  ExpectOutwardWinding(batch, "batch");
  // Recolouring changes no vertex count, so the version is what tells a holder of the mesh that
  // its data changed.
  const auto v = batch.version();
  batch.SetColor(gfx::Color(1.f));
  EXPECT_GT(batch.version(), v);
}

TEST(Mesh, SharedUnitPrimitivesAreOneMeshEach) {
  EXPECT_EQ(meshes::UnitBox().get(), meshes::UnitBox().get());
  EXPECT_NE(meshes::UnitBox()->id(), meshes::UnitSphere()->id());
}
