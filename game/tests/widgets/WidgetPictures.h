#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace WidgetTest {

// A PNG picture written into a folder kept for the whole test run, under a
// new name at every call: colour(x, yFromBottom) gives each pixel as 0xAARRGGBB.
std::string Picture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour);

// Declares the picture as a texture of the resource manager under the id
// (with its alpha map, for hit tests) and uploads it on the current device.
void DeclareTexture(const std::string& id, const std::string& path);

// An id not used before in this run, beginning with the prefix.
std::string FreshId(const std::string& prefix);

}  // namespace WidgetTest
