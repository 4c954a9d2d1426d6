#pragma once

#include "../state/GameScriptFixture.h"

#include "app/EngineBindings.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/XmlTestDocument.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "support/TempDir.h"

#include "core/math/Random.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Decorations over a fresh game state and script runtime, drawn on the
// recording device, with the effects of data/effects/Bubbles.xml and three
// pictures declared with hit maps:
//   "DecorBase"  100 x 60, opaque but for the columns x >= 80;
//   "DecorMask"  20 x 20, opaque;
//   "DecorPlant" 40 x 80, opaque.
class DecorTest : public GameScriptTest {
protected:
    // Before the members of a test's fixture are made: a decoration made as
    // a member finds its pictures declared, whatever ran before it.
    DecorTest() { DeclarePictures(); }

    void SetUp() override
    {
        GameScriptTest::SetUp();
        Core::RegisterEngineBindings(L);
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        Core::EffectLibrary::LoadEffects(std::string(source ? source : ".") + "/data/effects/Bubbles.xml", "Common");
        Core::SeedRand(7);
    }
    void TearDown() override
    {
        Core::EffectLibrary::Clear();
        GameScriptTest::TearDown();
    }

    // Textures are kept by id for the whole run: declared once, alike for every test.
    static void DeclarePictures()
    {
        static TestSupport::TempDir folder;
        static bool declared = false;
        if (declared)
            return;
        declared = true;
        Declare(folder, "DecorBase", 100, 60, 80);
        Declare(folder, "DecorMask", 20, 20, 20);
        Declare(folder, "DecorPlant", 40, 80, 40);
    }
    // Pixels at x < opaqueWidth are opaque white, the rest transparent.
    static void Declare(TestSupport::TempDir& folder, const std::string& id, int width, int height, int opaqueWidth)
    {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.insert(pixels.end(), {255, 255, 255, std::uint8_t(x < opaqueWidth ? 255 : 0)});
        const std::string path = folder.File(id + ".png");
        PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
        Core::resourceManager.AddTexture(path, id, "DecorTest", true, true);
    }

    RecordingDeviceScope device;
};

// A sample decoration: an idle state of the base picture and a state with
// the mask picture, both sharing the group "bubbles" (an effect); an own
// event "Opening" started by a press on its mask, which lies over the base
// picture's transparent columns; an event "Feeding" for a fish point; a
// border of 10 left, 30 right and 4 at the bottom (drawn size 60 x 56).
inline const char* const kSampleDecoration = R"xml(<Shell t="beauty" price="1" minRank="0">
  <baseTex texId="DecorBase"/>
  <States>
    <State t="idle"><item t="static" texId="DecorBase"/><bubbles/></State>
    <State t="open"><item t="static" texId="DecorMask" x="5" y="6"/><bubbles/></State>
    <PerState t="bubbles"><item t="effect" name="Bubbles" x="50" y="10"/></PerState>
  </States>
  <Events>
    <Event eName="EVENT_NORMAL" eComb="idle(2);idle,open(3)"/>
    <Event eName="EVENT_MOUSE_DOWN" eComb="open(1)"/>
    <Event eName="Opening" eComb="open(4)" playerEvent="MouseDown" maskId="DecorMask" x="85" y="10"/>
    <Event eName="Feeding" eComb="open(2)"/>
  </Events>
  <border bottomY="4" topY="0" rightX="30" leftX="10"/>
  <fPoints>
    <fPoint eName="Feeding"><pos x="60" y="10" z="5"/><gr x="0" y="0" z="1"/><lookTo x="3" y="4" z="9"/></fPoint>
    <fPoint><pos x="0" y="0" z="0"/><gr x="1" y="0" z="0"/><lookTo x="0" y="0"/></fPoint>
  </fPoints>
</Shell>)xml";

#include "decor/Beauty.h"

// A decoration standing alone: what the movable decoration adds does nothing.
class StandingBeauty : public Beauty {
public:
    using Beauty::Beauty;
    void MouseUp(const IPoint&) override {}
    void MouseWheel(int) override {}
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return false; }
};
