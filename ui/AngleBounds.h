#pragma once

#include <string>

// A one-dimensional interval by min, max and half-size; the ring list keeps its angle arcs in it. Setting min
// or max alone keeps the size; setting the extents or the size leaves min and max where they are.
class AngleBounds {
 public:
  AngleBounds() = default;
  AngleBounds(float min, float max) { SetMinMax(min, max); }

  void SetMinMax(float min, float max) {
    m_min = min;
    m_max = max;
    m_extents = (max - min) / 2;
  }
  float center() const { return m_min + m_extents; }
  float min() const { return m_min; }
  float max() const { return m_max; }
  float extents() const { return m_extents; }
  float size() const { return 2 * m_extents; }
  void SetMin(float min) {
    m_min = min;
    m_max = min + 2 * m_extents;
  }
  void SetMax(float max) {
    m_max = max;
    m_min = max - 2 * m_extents;
  }
  void SetExtents(float extents) { m_extents = extents; }
  void SetSize(float size) { m_extents = size / 2; }
  std::string ToString() const;

 private:
  float m_extents = 0;
  float m_max = 0;
  float m_min = 0;
};
