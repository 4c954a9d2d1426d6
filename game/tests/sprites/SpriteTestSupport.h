#pragma once

#include "render/RecordingRenderDevice.h"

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

// A parsed XML text kept alive with its nodes.
class XmlDocument {
public:
    explicit XmlDocument(const std::string& text);
    rapidxml::xml_node<char>* Root() { return document.first_node(); }

private:
    std::vector<char> buffer;
    rapidxml::xml_document<char> document;
};

// The recording render device installed as Render::device for its lifetime.
class RecordingDeviceScope {
public:
    RecordingDeviceScope();
    ~RecordingDeviceScope();
    RecordingDeviceScope(const RecordingDeviceScope&) = delete;
    RecordingDeviceScope& operator=(const RecordingDeviceScope&) = delete;

    Render::RecordingRenderDevice device;

private:
    Render::RenderDeviceInterface* previous;
};

// A float as the recording device writes it.
std::string Num(float value);

}  // namespace SpriteTest
