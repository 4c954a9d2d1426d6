-- The lose popup's layer. A request is ("LoseLifePopupLayer", "Init") with
-- the variables "name" ("LoseLifePopup"), "callingLayerName" and
-- "callingWidgetName"; it may come through the message queue (this function
-- is the layer's handler) or be handed to this function directly. The
-- widget hands "Close" to this handler after a restart.

function LoseLifePopupLayerFunc(message)
    if message:is("Layer", "Deinit") then
        -- However the layer leaves, the next lost level opens the popup anew.
        local widget = GUI:getLayer("LoseLifePopupLayer"):getWidget("LoseLifePopupWidget")
        widget:AcceptMessage(Message("PopupGroupLayer", "SetInactive"))
        return
    end
    ServePopupLayer("LoseLifePopupLayer", "LoseLifePopupWidget", message)
    -- Escape answers the popup with "Cancle": the player leaves the level as
    -- with the popup's exit button, never stays on the empty board.
    if message:is("Close", "LoseLifePopup") and Screen:isLayerOnScreen("RifGameFieldLayer") then
        local exit = Message("FromGameToTank")
        exit:getVariables():setString("ExitToTankType", "loseLife")
        RifGameFieldLayerHandler(exit)
    end
end
