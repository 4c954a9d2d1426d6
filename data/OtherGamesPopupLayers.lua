-- The two layers of the other games' offers. A request (the widget's name,
-- "Init") shows the layer; the popup's buttons go on to the widget; its
-- answer ("Close") takes the layer away, and the widget is then told
-- "OnHideFreeItemWidget", on which it gives what the followed offer
-- promised (or sends the player back to the store).

local function ServeOfferLayer(name, message)
    if ServePopupLayer(name, name, message) then
        GUI:getLayer(name):getWidget(name):AcceptMessage(Message("OnHideFreeItemWidget"))
    end
end

function OtherGamesPopupWidgetFunc(message)
    ServeOfferLayer("OtherGamesPopupWidget", message)
end

function FreeItemPopupWidgetFunc(message)
    ServeOfferLayer("FreeItemPopupWidget", message)
end
