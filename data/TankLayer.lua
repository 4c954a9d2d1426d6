-- The tank screen. The main menu's "Aquarium" opens it (OpenTankLayer); a
-- played level returns to it (ReturnToTank). Its widget "TankWidget" gets
-- every message the layer receives that this handler does not take.
--
-- Until the screen has its HUD panels, the buttons "Play" and "Menu" stand
-- in for them: without a panel of the "Tank" state the widget never starts
-- a level itself, so "Play" asks for the level at once.

local function TankScreenWidget()
    return GUI:getLayer("TankLayer"):getWidget("TankWidget")
end

local function LoadTankLayer()
    if not GUI:isLayerLoaded("TankLayer") then
        LoadResource("TankDropResources.xml")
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
    if not gameInfo:getLocalBool("DefaultPlayer", false) then
        widget:AcceptMessage(Message("StartGame"))
    end
    widget:AcceptMessage(Message("SetWidgetState", "Tank"))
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

function TankLayerHandler(message)
    if message:is("Layer") then
        return
    elseif message:is("Play", "press") then
        -- The level of the mode the game runs in.
        if gameInfo:GetGameMode() == MODE_ISPY then
            messageManager:putMessage(Message("PlayISpy"))
        else
            messageManager:putMessage(Message("PlayMatch3"))
        end
    elseif message:is("Menu", "press") then
        TankScreenWidget():AcceptMessage(Message("SetWidgetState", "MainMenu"))
        gameInfo:SaveTankInfo()
        gameInfo:Save()
        ShowMainMenu()
    elseif message:is("PlayMatch3") then
        OpenMatch3Field()
    elseif message:is("PlayISpy") then
        OpenISpyLayer()
    else
        TankScreenWidget():AcceptMessage(message)
    end
end
