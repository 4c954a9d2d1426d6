-- The hidden-object screen, loaded by start_ISpy.lua. In the hidden-object
-- mode the main menu's Play calls OpenISpyLayer: the layer is faded to and,
-- once the fade has ended, the screen starts a level ("Reload"), so that its
-- bottom panel slides in where it is seen.

function OpenISpyLayer()
    Screen:fadeToLayer("ISpyLayer", "SendToISpyScreen(Message(\"Reload\"))", 128)
end

function SendToISpyScreen(message)
    GUI:getLayer("ISpyLayer"):getWidget("ISpyWidget"):AcceptMessage(message)
end

-- Messages addressed to the layer (the tutorial's requests, the lose
-- popup's and the game menu's exit, the statistics screen's close, the menu
-- button's click and Escape, which its panel turns into the game menu's
-- request) go on to the screen. The screen's menu button asks for the game menu, its time-out
-- for the lose popup and its F1 for the help sheet through the message
-- queue; each goes to its layer.
local passedOn = { PauseTimer = true, ResumeTimer = true, ISpyTutorial = true, FromGameToTank = true,
                   Statistics = true, ISpyMenuButton = true, Escape = true }

-- The tutorial's requests reach its widget first, then the screen, which
-- pauses and resumes the timer and restarts the tutorial's timers.
function SendToISpyTutorial(message)
    local tutorial = GUI:getLayer("ISpyLayer"):getWidget("ISpyTutorial")
    if tutorial then
        tutorial:AcceptMessage(message)
    end
end

-- The level editor's list screens (ComboboxLayers.xml), which the editor
-- asks for through the message queue.
local comboboxLayers = { PushCombobox = "Combobox1", PushCombobox2 = "Combobox2" }

-- The in-game menu's Options asks for the options popup through this
-- function; everything else goes to the layer's handler.
function ISpyLayerFunc(message)
    if message:is("OptionsPopupLayer", "Init") then
        OptionsPopupLayerFunc(message)
    else
        ISpyLayerHandler(message)
    end
end

function ISpyLayerHandler(message)
    local combobox = comboboxLayers[message:getPublisher()]
    if combobox then
        if not Screen:isLayerOnScreen(combobox) then
            Screen:pushLayer(combobox)
        end
        return
    end
    if message:is("PushLayerEditGroup") then
        ShowEditGroup()
        return
    end
    if message:is("PushLayerLocalization") then
        ShowLocalization()
        return
    end
    if message:is("ISpyTutorial") then
        SendToISpyTutorial(message)
    end
    if passedOn[message:getPublisher()] then
        SendToISpyScreen(message)
    elseif message:is("GameMenuPopupLayer", "Init") then
        GameMenuPopupLayerFunc(message)
    elseif message:is("ISpyLoseLayer", "Init") then
        -- The lost level has ended: its count is kept whatever comes next.
        gameInfo:Save()
        ISpyLoseLayerFunc(message)
    elseif message:is("ISpyHelpLayerInit") then
        ISpyHelpLayerInit()
    elseif message:is("PopupGroupLayer", "Init") then
        PopupGroupLayerFunc(message)
    end
end
