#pragma once

#include "../state/GameScriptFixture.h"

#include "app/EngineBindings.h"
#include "aquarium/AquariumBindings.h"
#include "core/script/LuaBinding.h"
#include "fish/Fish.h"
#include "fish/FishAnimationBindings.h"
#include "fish/FishBindings.h"
#include "fish/FishPanelsBindings.h"
#include "fish/FishPathBindings.h"
#include "fixtures/FakeFishModel.h"
#include "fixtures/RecordingDeviceScope.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"

#include <cstdlib>
#include <memory>
#include <string>

// Fish made over a fresh game state and script runtime: one fish kind
// (index 0, maxSatiety 10) whose model is a fake fish model declared to the
// resource manager under an id of its own, a "CommonForFish.xml" in the
// current folder, the engine's script binding with the script classes of
// the fish and its parts, the effects of data/effects/Fish.xml and the recording device. The script function
// Init_BEHAVIOUR_IDLE_SWIMMING counts its calls in "idleInits" and keeps the
// global "fish" it saw in "initFish".
class FishObjectTest : public GameScriptTest {
protected:
    static constexpr const char* kCommon = R"(<CommonForFish>
  <satietyProgressBar x="0" y="0"/>
  <satietyProgressBarShift x="10" y="50" z="5"/>
</CommonForFish>)";

    void SetUp() override
    {
        GameScriptTest::SetUp();
        Core::RegisterEngineBindings(L);
        Script::Module module(L);
        RegisterAquariumBindings(module);
        RegisterFishPathBindings(module);
        RegisterFishAnimationBindings(module);
        RegisterFishPanelsBindings(module);
        RegisterFishBindings(module);
        Run("idleInits = 0\nfunction Init_BEHAVIOUR_IDLE_SWIMMING(v) idleInits = idleInits + 1; initFish = fish end");
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        TestSupport::WriteWholeFile("CommonForFish.xml", kCommon);
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        Core::EffectLibrary::LoadEffects(std::string(source ? source : ".") + "/data/effects/Fish.xml", "Common");
        modelId = DeclareModel();
        FishDescription kind;
        kind.animationId = modelId;
        kind.maxSatiety = 10.0f;
        kind.size = 1.0f;
        GameInfoTestAccess::Fishes().push_back(kind);
    }
    void TearDown() override
    {
        folder.reset();
        Core::EffectLibrary::Clear();
        GameScriptTest::TearDown();
    }

    // A fake fish model under a new id in the resource manager.
    std::string DeclareModel()
    {
        static int declared = 0;
        const std::string id = "fishObjectTest" + std::to_string(++declared);
        MakeFakeFishModel(dir.Path(), EveryFishTrack(), id + ".xml");
        TestSupport::WriteWholeFile(id + "Resources.xml", "<Resources><ModelAnimations group=\"FishObjectTest\">"
                                                          "<animation id=\"" + id + "\" path=\"" + dir.Path() +
                                                              "/" + id + ".xml\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile(id + "Resources.xml");
        return id;
    }

    FishCreateInfo Info(bool appearing = false, float satiety = 1.0f) const
    {
        FishCreateInfo info;
        info.kindIndex = 0;
        info.appearing = appearing;
        info.position = math::Vector3(100.0f, 200.0f, 0.0f);
        info.gender = "male";
        info.name = "Bubbles";
        info.animationId = modelId;
        info.satiety = satiety;
        info.itemName = "fish0";
        return info;
    }

    TestSupport::TempDir dir;
    RecordingDeviceScope device;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    std::string modelId;
};
