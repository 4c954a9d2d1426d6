// Streaming animation descriptions of sheets ("<path>.xml"), read by a
// streaming animation as a layer makes it: frames placed in their shared
// box, whose texture the animation makes.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/xml/XmlShape.h"
#include "render/anim/StreamingAnimation.h"

#include <rapidxml/rapidxml.hpp>

#include <stdexcept>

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
    try {
        Render::StreamingAnimation animation(document.first_node());
        animation.Update(0.5f);
    } catch (const std::runtime_error&) {
        // A damaged description: logged, no animation.
    }
    Render::StreamingAnimation::ForgetSharedTextures();
    return 0;
}
