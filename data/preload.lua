-- Runs first, before the splash sequence. The splash screen's handler lives
-- here because its layer comes on screen before gui.lua runs; it is also the
-- load screen's handler for the messages of the splash widget.

-- The screens over which the developer keys of KeyMap.xml act: the main menu
-- and the layered animation its key opens (so that the key closes it again).
-- Over play, an editor or a popup where a name is typed they do nothing.
local DEVELOPER_KEY_SCREENS = { MainMenu = true, MultScreen = true }

-- Runs a developer key's action when the developer settings ("devmode") are
-- on and the top screen takes developer keys.
function DeveloperKey(action)
    if gameInfo:getGlobalBool("devMode", false) and DEVELOPER_KEY_SCREENS[Screen:getMainLayerName()] then
        action()
    end
end

-- The splash widget asks for the load screen once its last picture is in,
-- or at once with "no_splashes" when there are no pictures (the game then
-- starts without a load screen), and says when it is done. The load screen
-- is made ready while the last picture shows, and takes the screen only
-- when the splash widget has faded it in over the last picture's end.
function SplashesHandler(message)
    if message:is("LoadScreenResources") then
        if message:getData() == "no_splashes" then
            Screen:RemoveLayer("Splashes")
            return
        end
        LoadResource("LoadScreenResources.xml")
        LoadText("LoadScreenTexts.xml")
        GUI:LoadLayers("LoadScreenLayer.xml")
    elseif message:is("RemoveSplashes") then
        Screen:RemoveLayer("Splashes")
        if GUI:isLayerLoaded("LoadScreen") then
            Screen:pushLayer("LoadScreen")
        end
    end
end
