/*
 * Collects vertices and triangle indices for a UI mesh, then hands them out as an indexed mesh or
 * as a flat triangle stream. To edit a mesh through the stream, take it with GetUIVertexStream,
 * change it, call Clear, and add it back; without Clear the old triangles remain beside the new
 * ones.
 */
#include "engine/canvas/VertexHelper.h"

namespace engine {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
  if (i >= 0 && i < currentVertCount()) v = vertices_[i];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
  if (i >= 0 && i < currentVertCount()) vertices_[i] = v;
}

void VertexHelper::AddVert(const Vector3& position, const Color& color, const Vector2& uv0) {
  // Normal, tangent and uv1 keep the UIVertex defaults.
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  vertices_.push_back(v);
}

// Indices are stored unchecked: GetUIVertexStream skips any out of range, while FillMesh copies
// them as they are.
void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddRect(const Rect& r, const Rect& uv, const Color& c) {
  // Read before the vertices are added, since the indices are relative to it: after 4 existing
  // vertices the triangles are 4, 5, 6 and 6, 7, 4.
  int start = currentVertCount();
  AddVert({r.x, r.y, 0}, c, {uv.x, uv.y});
  AddVert({r.x, r.y + r.height, 0}, c, {uv.x, uv.y + uv.height});
  AddVert({r.x + r.width, r.y + r.height, 0}, c, {uv.x + uv.width, uv.y + uv.height});
  AddVert({r.x + r.width, r.y, 0}, c, {uv.x + uv.width, uv.y});
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  int start = currentVertCount();
  for (const auto& v : quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // One or two vertices left over at the end are ignored. Corners are not shared again, so a quad
  // that went through the stream comes back with six vertices.
  for (size_t i = 0; i + 2 < stream.size(); i += 3) {
    int start = currentVertCount();
    for (size_t k = 0; k < 3; ++k) vertices_.push_back(stream[i + k]);
    AddTriangle(start, start + 1, start + 2);
  }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_)
    if (i >= 0 && i < currentVertCount()) stream.push_back(vertices_[i]);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  mesh.vertices = vertices_;
  mesh.indices = indices_;
}

}  // namespace engine
