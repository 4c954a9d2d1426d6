#pragma once

#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/XmlTestDocument.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SpriteTest {

// A PNG picture of one colour (0xAARRGGBB) written into a folder kept for
// the whole test run, under a new name at every call: textures are cached by
// name for the run, so no two tests share one.
std::string SolidPicture(int width, int height, std::uint32_t argb);

using XmlDocument = XmlTestDocument;

using ::RecordingDeviceScope;

// A float as the recording device writes it.
std::string Num(float value);

}  // namespace SpriteTest
