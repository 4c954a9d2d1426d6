-- The lose popup's layer. A request is ("LoseLifePopupLayer", "Init") with
-- the variables "name" ("LoseLifePopup"), "callingLayerName" and
-- "callingWidgetName"; it may come through the message queue (this function
-- is the layer's handler) or be handed to this function directly. The
-- widget hands "Close" to this handler after a restart.

function LoseLifePopupLayerFunc(message)
    if message:is("LoseLifePopupLayer", "Init") and not Screen:isLayerOnScreen("LoseLifePopupLayer") then
        Screen:pushLayer("LoseLifePopupLayer")
    end
    if message:is("Close") then
        if Screen:isLayerOnScreen("LoseLifePopupLayer") then
            Screen:RemoveLayer("LoseLifePopupLayer")
        end
        return
    end
    GUI:getLayer("LoseLifePopupLayer"):getWidget("LoseLifePopupWidget"):AcceptMessage(message)
end
