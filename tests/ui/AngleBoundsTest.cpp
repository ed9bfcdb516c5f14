#include "ui/AngleBounds.h"

#include <gtest/gtest.h>

namespace {

// Guards the interval's setters: min and max alone keep the size, size and extents leave min and max.
TEST(AngleBoundsTest, SettersKeepWhatTheyShould) {
  AngleBounds b(10, 50);
  EXPECT_FLOAT_EQ(b.center(), 30);
  EXPECT_FLOAT_EQ(b.extents(), 20);
  b.SetMin(0);
  EXPECT_FLOAT_EQ(b.max(), 40);
  b.SetMax(100);
  EXPECT_FLOAT_EQ(b.min(), 60);
  b.SetSize(10);
  EXPECT_FLOAT_EQ(b.min(), 60);
  EXPECT_FLOAT_EQ(b.max(), 100);
  EXPECT_FLOAT_EQ(b.extents(), 5);
  EXPECT_EQ(AngleBounds(10, 50).ToString(), "AngleBounds: center[30],extents[20],min[10],max[50]");
}

}  // namespace
