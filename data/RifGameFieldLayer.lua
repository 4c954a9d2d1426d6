-- The match-3 screen. A main-menu Play button named "lua:OpenMatch3Field"
-- calls OpenMatch3Field on its click: the layer is loaded once, faded to,
-- and the field reloads the level the player's record names.

function OpenMatch3Field(message)
    if not GUI:isLayerLoaded("RifGameFieldLayer") then
        LoadResource("Match3PlayResources.xml")
        LoadEffects("effects/Match3Play.xml")
        GUI:LoadLayers("RifGameFieldLayer.xml")
        GUI:LoadLayers("GameMenuPopupLayer.xml")
        GUI:LoadLayers("LoseLifePopupLayer.xml")
    end
    Screen:fadeToLayer("RifGameFieldLayer", "", 128)
    GUI:getLayer("RifGameFieldLayer"):getWidget("RifGameFieldWidget"):AcceptMessage(Message("Reload"))
end

-- The field's panels ask for the game menu, the field for the lose popup,
-- through the message queue; both go to their layers.
function RifGameFieldLayerHandler(message)
    if message:is("GameMenuPopupLayer", "Init") then
        GameMenuPopupLayerFunc(message)
    elseif message:is("LoseLifePopupLayer", "Init") then
        LoseLifePopupLayerFunc(message)
    end
end
