-- The match-3 screen. A main-menu Play button named "lua:OpenMatch3Field"
-- calls OpenMatch3Field on its click: the layer is loaded once, faded to,
-- and the field reloads the level the player's record names.

function OpenMatch3Field(message)
    if not GUI:isLayerLoaded("RifGameFieldLayer") then
        LoadResource("Match3PlayResources.xml")
        LoadEffects("effects/Match3Play.xml")
        GUI:LoadLayers("RifGameFieldLayer.xml")
    end
    Screen:fadeToLayer("RifGameFieldLayer", "", 128)
    GUI:getLayer("RifGameFieldLayer"):getWidget("RifGameFieldWidget"):AcceptMessage(Message("Reload"))
end

function RifGameFieldLayerHandler(message)
end
