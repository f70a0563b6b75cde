/*
 * Checks korvo::Box: Compute fits the smallest and largest coordinate on each axis over a point
 * array, starting over each time, and == and != compare all six floats of the two corners.
 */
#include "Box.h"

#include <gtest/gtest.h>

using korvo::Box;

TEST(Box, ComputeOfNoPointsIsEmpty)
{
    Box kBox(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6));
    kBox.Compute(0, nullptr);
    // With no points, and nullptr accepted for them, the box is left inverted, min at the largest
    // float and max at its negative, so any first point sets both corners.
    EXPECT_EQ(kBox.GetMin(), NiPoint3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
    EXPECT_EQ(kBox.GetMax(), NiPoint3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));

    const NiPoint3 kPoint(1.5f, -2.0f, 7.0f);
    kBox.Compute(1, &kPoint);
    EXPECT_EQ(kBox.GetMin(), kPoint);
    EXPECT_EQ(kBox.GetMax(), kPoint);
    EXPECT_EQ(kBox.GetExtents(), NiPoint3(0, 0, 0));
}

TEST(Box, ComputeTakesEachAxisOnItsOwn)
{
    const NiPoint3 akPoints[] = {{1, -2, 3}, {-1, 2, 0}, {0, 0, -3}, {0.5f, 1, 1}};
    Box kBox;
    kBox.Compute(4, akPoints);
    EXPECT_EQ(kBox.GetMin(), NiPoint3(-1, -2, -3));
    EXPECT_EQ(kBox.GetMax(), NiPoint3(1, 2, 3));
    EXPECT_EQ(kBox.GetExtents(), NiPoint3(2, 4, 6));
    EXPECT_EQ(kBox.GetCenter(), NiPoint3(0, 0, 0));

    // Only the last two points count: min (0, 0, -3), max (0.5, 1, 1), and the center halfway
    // between them at (0.25, 0.5, -1).
    kBox.Compute(2, akPoints + 2);
    EXPECT_EQ(kBox.GetMin(), NiPoint3(0, 0, -3));
    EXPECT_EQ(kBox.GetCenter(), NiPoint3(0.25f, 0.5f, -1.0f));
}

TEST(Box, EqualityComparesAllSixFloats)
{
    const Box kBox(NiPoint3(-1, -2, -3), NiPoint3(1, 2, 3));
    Box kCopy(kBox);
    EXPECT_TRUE(kCopy == kBox);
    EXPECT_FALSE(kCopy != kBox);
    for (int i = 0; i < 6; ++i)
    {
        Box kChanged = kBox;
        // i of 0 to 2 moves one min coordinate and 3 to 5 one max coordinate, so each of the six
        // floats is tested alone.
        NiPoint3 kMin = kBox.GetMin(), kMax = kBox.GetMax();
        (i < 3 ? kMin : kMax)[i % 3] += 0.5f;
        kChanged.SetMin(kMin);
        kChanged.SetMax(kMax);
        EXPECT_FALSE(kChanged == kBox) << i;
        EXPECT_TRUE(kChanged != kBox) << i;
    }
    kCopy.SetMin(4, 5, 6);
    kCopy.SetMax(7, 8, 9);
    EXPECT_EQ(kCopy.GetMin(), NiPoint3(4, 5, 6));
    EXPECT_EQ(kCopy.GetMax(), NiPoint3(7, 8, 9));
}
