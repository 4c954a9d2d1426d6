#pragma once

#include "FishObjectFixture.h"

#include "support/LogCapture.h"

#include <memory>
#include <string>

// Fish with the script class "Fish" and a small set of behaviour scripts:
// "SetBehaviourTest" allows everything, "SetNewBehaviour" counts its calls in
// "newBehaviours", and every function named by record(name) appends its name
// to the global string "calls" (with the parameter set it got in "lastParams").
// Behaviour hooks ("Init_..." and "Finish_...") not recorded do nothing.
class FishBehaviourTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        Run("calls = ''\n"
            "newBehaviours = 0\n"
            "function SetBehaviourTest(name) return true end\n"
            "function SetNewBehaviour(v) newBehaviours = newBehaviours + 1 end\n"
            "function record(name) _G[name] = function(v) calls = calls .. name .. ';'; lastParams = v end end\n"
            "setmetatable(_G, {__index = function(t, name)\n"
            "  if type(name) == 'string' and (name:find('^Init_') or name:find('^Finish_')) then\n"
            "    return function() end\n"
            "  end\n"
            "end})\n");
    }

    void Record(const std::string& names)
    {
        std::string rest = names;
        for (std::size_t at = 0; (at = rest.find(' ')) != std::string::npos || !rest.empty();) {
            const std::string name = rest.substr(0, at);
            Run("record('" + name + "')");
            rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
        }
    }

    std::shared_ptr<Fish> MakeFish(bool panelFish = false)
    {
        FishCreateInfo info = Info();
        info.panelFish = panelFish;
        return Fish::Create(info);
    }
};
