-- The extras screen and the more-games screen. "ShowExtras" and "ShowMTG"
-- (the main menu's extras and more-games panels) put them on the screen; the
-- extras screen's fish-atlas button opens the fish atlas view on the first
-- kind, its more-games button the more-games screen, its concept-art button
-- the concept-art gallery, its credits button the credits (CreditsLayer.lua),
-- its back button leaves it. Escape leaves the screen on top.

function ShowExtrasLayer(layer)
    if not GUI:isLayerLoaded(layer) then
        GUI:LoadLayers("ExtrasLayer.xml")
    end
    if not Screen:isLayerOnScreen(layer) then
        Screen:pushLayer(layer)
    end
end

function LeaveExtrasLayer(layer)
    if Screen:isLayerOnScreen(layer) then
        Screen:RemoveLayer(layer)
    end
end

function ExtrasLayerFunc(message)
    if message:is("ShowExtras") then
        ShowExtrasLayer("ExtrasLayer")
    elseif message:is("ShowMTG") or message:is("MoreGamesButton", "up") then
        ShowExtrasLayer("MoreGamesLayer")
    elseif message:is("FishAtlasButton", "up") then
        if not GUI:isLayerLoaded("FishAtlasLayer") then
            GUI:LoadLayers("FishAtlasLayer.xml")
        end
        FishAtlasLayerFunc(Message("FishAtlasLayer", "Init", 0))
    elseif message:is("ConceptArtButton", "up") then
        if not GUI:isLayerLoaded("ConceptArtLayer") then
            LoadResource("ConceptArtResources.xml")
            LoadText("ConceptArtTexts.xml")
            GUI:LoadLayers("ConceptArtLayer.xml")
        end
        ConceptArtLayerFunc(Message("ConceptArtLayer", "Init"))
    elseif message:is("CreditsButton", "up") then
        ShowCredits()
    elseif message:is("Escape") or message:is("BackButton", "up") then
        LeaveExtrasLayer("ExtrasLayer")
    end
end

function MoreGamesLayerFunc(message)
    if message:is("Escape") then
        LeaveExtrasLayer("MoreGamesLayer")
    end
end

-- The tank screen hands a message to the function named after it.
ShowExtrasFunc = ExtrasLayerFunc
ShowMTGFunc = ExtrasLayerFunc
