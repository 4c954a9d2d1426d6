-- The fish atlas popup's layer. A request is ("FishAtlasPopupLayer", "Init")
-- with the variables "name" ("FishAtlasPopup"), "callingLayerName" and
-- "callingWidgetName", handed here by "TankWidgetFunc" or queued. The row
-- buttons hand their ("FishAtlasRowButton", "Over" / "Down" / "Up") here
-- directly, the page buttons queue ("FishAtlasPopup" + "BackToContent",
-- "ClearRotate", "Left" or "Right", "up"): all of them go on to the widget,
-- which opens a kind's page on the "Up". The answer ("Close") takes the
-- layer away.

function FishAtlasPopupLayerFunc(message)
    if message:is("Layer", "Deinit") then
        -- However the layer leaves, the next request opens the popup anew.
        local widget = GUI:getLayer("FishAtlasPopupLayer"):getWidget("FishAtlasPopupWidget")
        widget:AcceptMessage(Message("PopupGroupLayer", "SetInactive"))
        return
    end
    ServePopupLayer("FishAtlasPopupLayer", "FishAtlasPopupWidget", message)
end
