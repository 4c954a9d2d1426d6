-- The credits screen. ShowCredits (the extras screen's credits button)
-- reads the credits' pictures, texts and content, puts the screen on top and
-- sends it "PrepareCredits"; a click on the screen posts ("Close", "press"),
-- on which it is sent "OnPopCredits" and taken away.

local function CreditsWidget()
    return GUI:getLayer("CreditsLayer"):getWidget("CreditsWidget")
end

function ShowCredits()
    if not GUI:isLayerLoaded("CreditsLayer") then
        LoadResource("CreditsResources.xml")
        LoadText("CreditsTexts.xml")
        gameInfo:LoadDescriptionInfo()
        GUI:LoadLayers("CreditsLayer.xml")
    end
    if not Screen:isLayerOnScreen("CreditsLayer") then
        Screen:pushLayer("CreditsLayer")
        CreditsWidget():AcceptMessage(Message("PrepareCredits"))
    end
end

function CreditsLayerFunc(message)
    if message:is("Close", "press") and Screen:isLayerOnScreen("CreditsLayer") then
        CreditsWidget():AcceptMessage(Message("OnPopCredits"))
        Screen:RemoveLayer("CreditsLayer")
    end
end
