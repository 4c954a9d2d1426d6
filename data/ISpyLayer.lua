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
-- popup's exit, the statistics screen's close) go on to the screen. The screen asks for its lose popup
-- through the message queue; until the mode has one, a lost level goes
-- back to the main menu.
local passedOn = { PauseTimer = true, ResumeTimer = true, ISpyTutorial = true, FromGameToTank = true,
                   Statistics = true }

function ISpyLayerHandler(message)
    if passedOn[message:getPublisher()] then
        SendToISpyScreen(message)
    elseif message:is("ISpyLoseLayer", "Init") then
        WriteMessageToLog("ISpyLayer: the level is lost; back to the main menu")
        ShowMainMenu()
    end
end
