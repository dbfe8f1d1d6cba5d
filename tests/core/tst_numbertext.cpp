#include "calculation.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Smoke, Format)
{
    SetDecimalSeparator(U',');
    EXPECT_EQ(FormatNumber(0.8), "0,8");
    EXPECT_EQ(FormatNumber(static_cast<Extended>(0.1) + static_cast<Extended>(0.2)), "0,3");
    EXPECT_EQ(FormatNumber(1.0L / 3), "0,333333333333333");
    EXPECT_EQ(FormatNumber(999999999999999.5L), "1E15");
    EXPECT_EQ(FormatNumber(123456789012344.5L), "123456789012345");
    EXPECT_EQ(FormatNumber(0.00009999), "9,999E-5");
    EXPECT_EQ(FormatNumber(-2.5e-7), "-2,5E-7");
    EXPECT_EQ(FormatNumber(0.6636981317845565), "0,663698131784557");
}
