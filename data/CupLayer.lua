-- The cup award. The tank-name panel calls CupFunc with
-- ("InitShowCupWidget", cup) and the thumbnail's point "end_pos": the layer
-- goes on top of the tank and its widget plays the award; when the cup has
-- reached its thumbnail the widget posts "HideCupWidget" and the layer goes,
-- leaving the tank on top again.

function CupFunc(message)
    if not GUI:isLayerLoaded("CupLayer") then
        LoadResource("CupAndBonusesResources.xml")
        LoadText("CupTexts.xml")
        LoadEffects("effects/Cup.xml")
        gameInfo:LoadDescriptionInfo()  -- the layout in "TankMatch3Settings.xml"
        GUI:LoadLayers("CupLayer.xml")
    end
    if not Screen:isLayerOnScreen("CupLayer") then
        Screen:pushLayer("CupLayer")
    end
    GUI:getLayer("CupLayer"):getWidget("CupWidget"):AcceptMessage(message)
end

function CupLayerFunc(message)
    if message:is("HideCupWidget") and Screen:isLayerOnScreen("CupLayer") then
        Screen:RemoveLayer("CupLayer")
    end
end
