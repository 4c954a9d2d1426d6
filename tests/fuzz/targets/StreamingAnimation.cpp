// Streaming animation descriptions of sheets ("<path>.xml"), read by a
// streaming animation as a layer makes it: frames placed in their shared
// box, whose texture the animation makes, then cut out of a sheet picture
// (the sample's) as they are drawn and hit-tested.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/xml/XmlShape.h"
#include "core/math/IPoint.h"
#include "render/anim/StreamingAnimation.h"
#include "render/RenderDeviceInterface.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kFramesShown = 8;

}  // namespace

int FuzzStreamingAnimation(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("sheet.xml", data, size);
    static char description[] = "<animation id=\"fuzz\" path=\"sheet\"/>";
    static rapidxml::xml_document<> document;
    static const bool parsed = [] {
        Core::ParseXmlInPlace(document, description, "layer");
        return true;
    }();
    (void)parsed;
    FuzzSupport::CopySampleFile("anim/jelly.png", "sheet.png");
    try {
        Render::StreamingAnimation animation(document.first_node());
        animation.Update(0.5f);
        for (int frame = 0; frame < std::min(animation.frameCount, kFramesShown); ++frame) {
            animation.SetFrame(frame);
            animation.Draw(IPoint(0, 0));
            animation.IsPixelOpaque(animation.offset.x + 1, animation.offset.y + 1);
        }
    } catch (const std::runtime_error&) {
        // A damaged description: logged, no animation.
    }
    // The drawn box texture goes with the shared ones: the device forgets it first.
    Render::device->UnbindTextures();
    Render::StreamingAnimation::ForgetSharedTextures();
    return 0;
}
