#pragma once

#include "core/IPoint.h"
#include "render/Font.h"

#include <ostream>
#include <string>

// Sizes and positions of laid-out texts compared and printed in tests.
inline bool operator==(const IPoint& a, const IPoint& b)
{
    return a.x == b.x && a.y == b.y;
}
inline void PrintTo(const IPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

namespace TextTest {

// Registers (or registers again) a font without a picture: every printable
// ASCII character is 8 pixels wide with 2 more after it (an advance of 10),
// a space is 5 wide, a line 20 high. Returns its registry record.
Render::Font& RegisterMonoFont(const std::string& name);

}  // namespace TextTest
