-- The tank screen. The main menu's "Aquarium" opens it (OpenTankLayer); a
-- played level returns to it (ReturnToTank). Its widget "TankWidget" gets
-- every message the layer receives that this handler does not take: the
-- clicks of its HUD panels' buttons among them, which the panels answer.

local function TankScreenWidget()
    return GUI:getLayer("TankLayer"):getWidget("TankWidget")
end

local function LoadTankLayer()
    if not GUI:isLayerLoaded("TankLayer") then
        LoadResource("TankDropResources.xml")
        -- The panels of the screen's menu state (Panels.xml).
        LoadResource("MainMenuResources.xml")
        LoadText("MainMenuTexts.xml")
        GUI:LoadLayers("TankLayer.xml")
    end
end

-- From the main menu: the opening zoom, then the panels of the "Tank" state.
-- A player still under the default name would wait without panels for the
-- naming popup, which this screen does not open yet: it gets no zoom.
function OpenTankLayer()
    LoadTankLayer()
    Screen:fadeToLayer("TankLayer", "", 128)
    local widget = TankScreenWidget()
    local named = not gameInfo:getLocalBool("DefaultPlayer", false)
    if named then
        widget:AcceptMessage(Message("StartGame"))
    end
    widget:AcceptMessage(Message("SetWidgetState", "Tank"))
    -- A named player's first visit starts the tutorial.
    if named and not gameInfo:TutorialWasShow("NewPlayer") then
        widget:AcceptMessage(Message("ShowTutorial", "NewPlayer"))
    end
end

-- Back from a level ("FromGameToTank" of the field, whose variables carry
-- the money it brought); a won level also completes the match-3 step.
function ReturnToTank(message, won)
    LoadTankLayer()
    Screen:fadeToLayer("TankLayer", "", 128)
    local widget = TankScreenWidget()
    widget:AcceptMessage(message)
    if won then
        widget:AcceptMessage(Message("Match3Complete"))
    end
end

-- The tank tutorial's return to the store lesson: no tutorial yet.
function CheckForRunBackupTutorial() end

-- The exit popup's "Ok" (the tank screen calls it): the game is saved and ends.
function OnExitFromGame()
    gameInfo:SaveTankInfo()
    gameInfo:Save()
    CloseApplication()
end

function TankLayerHandler(message)
    if message:is("Layer") then
        return
    elseif message:is("PopupGroupLayer", "Init") then
        PopupGroupLayerFunc(message)  -- the exit popup of the menu state, the money popup
    elseif message:is("BackgroundUpgradeBuyPopup", "Init") then
        BackgroundUpgradeBuyPopupFunc(message)  -- a click on a background upgrade
    elseif message:is("StoreLayer", "Open") then
        -- No store screen yet: the store closes as soon as it is asked for.
        WriteMessageToLog("TankLayer: there is no store screen yet")
        TankScreenWidget():AcceptMessage(message)
        TankScreenWidget():AcceptMessage(Message("StoreClose"))
    elseif message:is("SkipTutorial", "up") then
        TankScreenWidget():AcceptMessage(Message("RunSkipTutorial"))
    elseif message:is("PlayMatch3") then
        OpenMatch3Field()
    elseif message:is("PlayISpy") then
        OpenISpyLayer()
    else
        TankScreenWidget():AcceptMessage(message)
    end
end
