/*
 * Formats the interval as text, with the centre derived from min and half-size.
 */
#include "ui/AngleBounds.h"

#include <fmt/format.h>

std::string AngleBounds::ToString() const {
  return fmt::format("AngleBounds: center[{}],extents[{}],min[{}],max[{}]", center(), m_extents, m_min, m_max);
}
