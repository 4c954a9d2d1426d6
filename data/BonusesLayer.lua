-- The bonus-levels screen over the tank. The tank's bonus button asks for
-- it with ("Bonuses", "Init"); a bonus level left for the tank brings it
-- back with the level's winnings, which the screen pays ("Money" of
-- "OnShowBonuses"). Its back button ("BonusesBack") and Escape take it
-- away; its icons start a level through StartBonusLevel.

local function BonusesPanel()
    return GUI:getLayer("BonusesLayer"):getWidget("Bonuses")
end

local function LoadBonusesLayer()
    if not GUI:isLayerLoaded("BonusesLayer") then
        LoadResource("CupAndBonusesResources.xml")
        gameInfo:LoadDescriptionInfo()  -- the layout in "TankMatch3Settings.xml"
        GUI:LoadLayers("BonusesLayer.xml")
    end
end

-- Puts the screen on top (after any screen change under way) and shows it;
-- money, when given, is paid by the screen.
function ShowBonusesLayer(money)
    LoadBonusesLayer()
    Screen:appendLayer("BonusesLayer", "", 0)
    local show = Message("OnShowBonuses")
    if money then
        show:getVariables():setInt("Money", money)
    end
    BonusesPanel():AcceptMessage(show)
end

-- Back from a bonus level ("FromGameToTank", whose "Money" is what the level
-- brought): the tank comes back, and once it is on screen the bonus-levels
-- screen returns over it and pays the money.
function ReturnToBonusesLayer(message)
    local variables = message:getVariables()
    local money = "nil"
    if variables:findName("Money") then
        money = tostring(variables:getInt("Money"))
    end
    ReturnToTank(message, false, nil, "ShowBonusesLayer(" .. money .. ")")
end

local function HideBonusesLayer()
    BonusesPanel():AcceptMessage(Message("OnHideBonuses"))
    if Screen:isLayerOnScreen("BonusesLayer") then
        Screen:RemoveLayer("BonusesLayer")
    end
end

-- Called by the panel when an unlocked icon is pressed; the panel has set
-- the locals "BonusLevel" and "BonusLevelId". The field plays it as a bonus
-- level while the global "IsBonusLevel" is set (RifGameFieldLayer.lua
-- clears it when the field is left).
function StartBonusLevel()
    HideBonusesLayer()
    gameInfo:setGlobalBool("IsBonusLevel", true)
    OpenMatch3Field()
end

function BonusesLayerFunc(message)
    if message:is("BonusesBack", "press") or message:is("Escape") then
        HideBonusesLayer()
    else
        BonusesPanel():AcceptMessage(message)
    end
end
