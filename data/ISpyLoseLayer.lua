-- The hidden-object lose popup's layer. The screen asks for it with
-- ("ISpyLoseLayer", "Init") through the message queue; ISpyLayerHandler
-- hands the request here. The widget hands "Close" to this handler after
-- either button, which takes the layer away.

function ISpyLoseLayerFunc(message)
    if message:is("Layer", "Deinit") then
        -- However the layer leaves, the next lost level opens the popup anew.
        GUI:getLayer("ISpyLoseLayer"):getWidget("ISpyLoseWidget"):AcceptMessage(Message("PopupGroupLayer", "SetInactive"))
        return
    end
    ServePopupLayer("ISpyLoseLayer", "ISpyLoseWidget", message)
    -- Escape answers the popup: the player leaves the lost level as with the
    -- popup's exit button, never stays on the ended scene.
    if message:is("Close", "LoseLifePopup") and Screen:isLayerOnScreen("ISpyLayer") then
        local exit = Message("FromGameToTank")
        exit:getVariables():setString("ExitToTankType", "lose")
        ISpyLayerHandler(exit)
    end
end
