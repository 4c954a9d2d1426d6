/*
 * Builds a font description in code, with no picture behind it, and registers it, so that text
 * sizes can be worked out by hand.
 */
#include "TextTestSupport.h"

#include "render/FontDescription.h"

namespace TextTest {

Render::Font& RegisterMonoFont(const std::string& name)
{
    Render::FontDescription description(name);
    description.lineHeight = 20;
    description.spaceWidth = 5;
    description.textureWidth = description.textureHeight = 256;
    // Codes 33 to 126 get glyphs; the space gets its width from spaceWidth instead.
    for (int code = 33; code < 127; ++code) {
        Render::FontDescription::Entry entry;
        entry.code = code;
        entry.width = 8;
        entry.rightOffset = 2;
        entry.height = 20;
        description.glyphs.push_back(entry);
    }
    Render::RegisterFont(description);
    return *Render::GetFont(name);
}

}  // namespace TextTest
