#pragma once

#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// One vertex of a UI mesh.
struct UIVertex {
  Vector3 position{0.f};
  Vector3 normal{0.f, 0.f, -1.f};
  Color color = Color::White();
  Vector2 uv0{0.f};
  Vector2 uv1{0.f};
  Vector4 tangent{1.f, 0.f, 0.f, -1.f};
};

// The final mesh of a graphic: vertices and triangle indices.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
};

// Builds a UI mesh: a graphic's fill step and the mesh modifiers after it write through this.
class VertexHelper {
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  // Out-of-range indices leave `v` unchanged (Populate) or change nothing (Set).
  void PopulateUIVertex(UIVertex& v, int i) const;
  void SetUIVertex(const UIVertex& v, int i);
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(const Vector3& position, const Color& color, const Vector2& uv0);
  void AddTriangle(int a, int b, int c);
  // Appends one quad over `r` (bottom-left, top-left, top-right, bottom-right) with uvs from `uv`.
  void AddRect(const Rect& r, const Rect& uv, const Color& color);
  // Four corners in order; two triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
  // Three vertices per triangle; replaces nothing, appends.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  // The mesh as a stream of three vertices per triangle (six per quad).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  void FillMesh(UIMesh& mesh) const;

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
