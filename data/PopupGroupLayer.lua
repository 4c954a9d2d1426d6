-- The plain popup layer. A request is ("PopupGroupLayer", "Init") with the
-- variables "name", "callingLayerName" and "callingWidgetName"; it may come
-- through the message queue (this function is the layer's handler) or be
-- handed to this function directly.

function PopupGroupLayerFunc(message)
    if ServePopupLayer("PopupGroupLayer", "PopupGroupWidget", message) then
        -- The match-3 field asks the relax question in place of the lose
        -- popup; the lose popup follows the answer, so that the lost level
        -- is restarted or left.
        if message:is("Close", "CheckRelaxPopup") and Screen:isLayerOnScreen("RifGameFieldLayer") then
            SendToMatch3Field("RunMatch3LosePanel")
        end
        -- The tank's decoration sale question (TankLayer.lua).
        if message:is("Close") and AnswerTankSellQuestion then
            AnswerTankSellQuestion(message)
        end
    end
end

-- Called with the popup's name whenever a popup opens (unless the global
-- "match3_only" is set): the tank screen hides its fish panel then. Nothing
-- here has such a panel yet.
function FishPanelOnScreen(popupName)
end
