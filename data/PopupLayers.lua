-- How every popup layer is served by its script. ServePopupLayer(layer,
-- widget, message, handed): a request (layer, "Init") puts the layer on the
-- screen; the answer ("Close") takes it away; everything else (the request,
-- the popup's button messages, keys, "Escape") goes to the layer's popup
-- widget, as `handed` when given. Before the layer goes the widget is told
-- ("PopupGroupLayer", "SetInactive"): a layer taken away before its popup
-- answered would otherwise leave the widget waiting, refusing every later
-- request (layers are kept for the whole run). Answers true when it took
-- the layer away.

function ServePopupLayer(layerName, widgetName, message, handed)
    local widget = GUI:getLayer(layerName):getWidget(widgetName)
    if message:is("Close") then
        widget:AcceptMessage(Message("PopupGroupLayer", "SetInactive"))
        if Screen:isLayerOnScreen(layerName) then
            Screen:RemoveLayer(layerName)
            return true
        end
        return false
    end
    if message:is(layerName, "Init") and not Screen:isLayerOnScreen(layerName) then
        Screen:pushLayer(layerName)
    end
    widget:AcceptMessage(handed or message)
    return false
end
