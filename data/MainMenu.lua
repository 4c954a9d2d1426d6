-- The main menu's messages. "Play" opens the match-3 field on the level the
-- player's record names (RifGameFieldLayer.lua), or in the hidden-object
-- mode the hidden-object screen (ISpyLayer.lua); "Aquarium" opens the
-- player's tank (TankLayer.lua).

function ShowMainMenu()
    Screen:fadeToLayer("MainMenu", "TellSavedGameNotice()", 128)
end

-- Once the main menu stands alone (its fade, or the load screen's closing
-- zoom, is over): a saved game that could not be read at start is told, once.
function TellSavedGameNotice()
    if gameInfo:TakeSavedGameNotice() then
        TellUnreadableSave()
    end
end

function MainMenuHandler(message)
    if message:is("Layer", "Init") then
        WriteMessageToLog("Main menu on screen")
    elseif message:is("LoadScreen") then
        LoadScreenHandler(message)  -- the closing load screen lies below the menu
        if message:is("LoadScreen", "Remove") then
            TellSavedGameNotice()
        end
    elseif message:is("Play", "press") then
        if gameInfo:GetGameMode() == MODE_ISPY then
            OpenISpyLayer()
        else
            OpenMatch3Field()
        end
    elseif message:is("Aquarium", "press") then
        OpenTankLayer()
    elseif message:is("Widgets", "press") then
        OpenWidgetSample()
    elseif message:is("Movies", "press") then
        OpenVideoScreen("MainMenu")  -- StartScreen.lua
    elseif message:is("Animation", "press") then
        ToggleMultScreen()
    elseif message:is("Extras", "press") then
        ExtrasLayerFunc(Message("ShowExtras"))
    elseif message:is("ShowExtras") or message:is("ShowMTG") then
        ExtrasLayerFunc(message)  -- what the tank screen's menu panels ask for
    end
end
