// Frame animation descriptions: the "index.xml" of a folder of JPEG frames
// (read by its provider, whose frames are then asked for) and the frames
// file of a texture atlas.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/anim/AnimationDataProvider.h"
#include "render/anim/Atlas.h"

#include <filesystem>
#include <stdexcept>

int FuzzFrameAnimation(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    std::filesystem::create_directories("fuzz_anim");
    FuzzSupport::WriteFile("fuzz_anim/index.xml", data, size);
    try {
        Render::AnimDataProvider provider("fuzz");
        for (int index = 0; index < provider.frameCount && index < 8; ++index) {
            provider.IsPixelOpaque(index, 0, 0);
            provider.IsPixelOpaque(index, provider.boxWidth - 1, provider.boxHeight - 1);
        }
    } catch (const std::runtime_error&) {
        // A damaged description: logged, no animation.
    }
    FuzzSupport::WriteFile("atlas.xml", data, size);
    Render::Atlas atlas;
    atlas.LoadDescription("atlas.xml");
    for (int index = 0; index < atlas.GetFrameCount() && index < 8; ++index)
        atlas.GetFrameTexture(index);
    std::filesystem::remove_all("fuzz_anim");
    return 0;
}
