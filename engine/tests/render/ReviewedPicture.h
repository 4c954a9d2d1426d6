#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RenderTest {

// The largest difference in any colour channel between pixels read back
// (0xAARRGGBB, bottom row first) and the reviewed picture "<name>.expected.png"
// of this folder; -1 when that picture is missing or of another size. When
// the pixels differ by more than the tolerance, what was drawn is written
// beside the test binary as "<name>.actual.png" for review.
int CompareWithReviewedPicture(const std::vector<std::uint32_t>& actual, int width, int height,
                               const std::string& name, int tolerance);

}  // namespace RenderTest
