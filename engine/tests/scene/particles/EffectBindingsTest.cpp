/*
 * Runs Lua snippets against the registered effect bindings and checks the outcome from C++: the
 * error text of a failed load, the group handed on to the texture source, and the fields a script
 * writes on an effect. The effect library is shared static state, so the fixture empties it before
 * and after each test.
 */
#include "ParticleTestSupport.h"

#include "fixtures/LuaFixture.h"

#include "core/script/LuaBinding.h"
#include "scene/particles/EffectBindings.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <gtest/gtest.h>

namespace {

class EffectScripts : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        Core::EffectLibrary::Clear();
        Script::Module module(L);
        RegisterEffectBindings(module);
    }
    void TearDown() override
    {
        Core::EffectLibrary::Clear();
        LuaTest::TearDown();
    }
};

TEST_F(EffectScripts, LoadingFailuresRaiseTheScriptError)
{
    const std::string file = dir.File("none.xml");
    EXPECT_NE(Run("LoadEffects('" + file + "')").find("loading effect '" + file + "' failed"), std::string::npos);
    EXPECT_NE(Run("LoadEffectsGroup('" + file + "', 'Tank')").find("loading effect '" + file + "' failed"),
              std::string::npos);
}

TEST_F(EffectScripts, FilesLoadIntoTheirGroupAndEffectsMoveFromScripts)
{
    ParticleTest::FakeTextureSource textures;
    // The picture is named without a folder; the request checked below shows that the folder and
    // the script's group are added.
    ParticleTest::WriteFile(dir.File("e.xml"),
                            R"(<E version="1"><Effect name="glow"><ParticleSystem texture="g.png"/></Effect></E>)");
    EXPECT_EQ(Run("LoadEffectsGroup('" + dir.File("e.xml") + "', 'Tank')"), "");
    ASSERT_NE(Core::EffectLibrary::FindByName("glow"), nullptr);
    EXPECT_EQ(textures.requests.back(), "Textures/Particles/g.png|Tank");

    ParticleEffect effect(*Core::EffectLibrary::FindByName("glow"));
    Script::Module(L).Global("effect", &effect);
    EXPECT_EQ(Run("effect.posX = 12.5; effect.posY = effect.posX * 2; effect:Reset()"), "");
    EXPECT_EQ(effect.x, 12.5f);
    EXPECT_EQ(effect.y, 25.0f);
    // The script global refers to the local effect, so it is cleared before that object goes out
    // of scope.
    lua_pushnil(L);
    lua_setglobal(L, "effect");
}

}  // namespace
