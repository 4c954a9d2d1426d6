#pragma once

#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/XmlTestDocument.h"
#include "render/RecordingRenderDevice.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "render/anim/TextureSource.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Match3FxTest {

// A PNG picture of one colour in a folder kept for the whole test run,
// declared as a texture of the resource manager under the id and uploaded
// on the current device.
void DeclareSolidTexture(const std::string& id, int width, int height, std::uint32_t argb);

// An id not used before in this run, beginning with the prefix.
std::string FreshId(const std::string& prefix);

using XmlDocument = XmlTestDocument;

using ::RecordingDeviceScope;

// Hands out blank sheets of 600 x 480 by id for chip animations.
class SheetSource : public Render::TextureSource {
public:
    Render::Texture* GetTexture(const std::string& id, bool) override
    {
        auto& texture = textures[id];
        if (!texture)
            texture = std::make_unique<Render::Texture>(600, 480, 255);
        return texture.get();
    }
    void AddTexture(const std::string&, const std::string&, const std::string&, bool, bool) override {}
    Render::Atlas* GetTextureHolder(const std::string&, const std::string&, const std::string&, bool, int,
                                    bool) override
    {
        return nullptr;
    }
    Render::TextureMaker& GetTextureMaker() override { std::abort(); }

private:
    std::map<std::string, std::unique_ptr<Render::Texture>> textures;
};

// A chip animation of 71 frames of 60 x 60 on a blank sheet.
inline std::shared_ptr<Render::Animation> MakeChip(SheetSource& source, const std::string& sheet = "sheet")
{
    std::string text = R"(<animation id="chip" texture=")" + sheet +
                       R"("><frames width="60" height="60" count="71"/></animation>)";
    rapidxml::xml_document<> document;
    document.parse<0>(&text[0]);
    return std::make_shared<Render::Animation>(document.first_node(), &source);
}

// The alpha byte of a recorded colour "0xAARRGGBB" inside a call's text,
// of the first colour after the given position; -1 when there is none.
inline int AlphaOfFirstColour(const std::string& call)
{
    const std::size_t at = call.find("0x");
    if (at == std::string::npos)
        return -1;
    return std::stoi(call.substr(at + 2, 2), nullptr, 16);
}

}  // namespace Match3FxTest

#include "fixtures/ResourceFixture.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

namespace Match3FxTest {

// The match-3 pictures of the data folder declared under their ids once per
// run (with a device installed, which uploads them), and the text styles the
// effects and panels print in, all in a font of 10-pixel advances.
inline void DeclareMatch3Resources()
{
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    for (const char* id : {"Match3Coin", "CoinWithShade", "Match3MoneyPanelBackground", "Match3MoneyPanelTop"})
        Core::resourceManager.AddTexture(SourceDataFolder() + "textures/match3/" + id + ".png", id, "Match3FxTests",
                                         true, true);
    TextTest::RegisterMonoFont("Match3FxMono");
    Core::resourceManager.SetText("Match3_BombTextEffect", new TText("Boom x", "font=Match3FxMono"));
    Core::resourceManager.SetText("Match3MoneyIncrement", new TText("", "font=Match3FxMono"));
    Core::resourceManager.SetText("Match3MoneyText", new TText("", "font=Match3FxMono align=left"));
    Core::resourceManager.SetText("Match3StageText", new TText("Stage", "font=Match3FxMono"));
}

}  // namespace Match3FxTest
