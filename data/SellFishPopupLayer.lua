-- The sell-fish popup's layer. The fish picked with the landing net asks
-- for it through "TankWidgetFunc" with ("SellFishPopupLayer", "Init") and
-- the int "price"; its buttons' messages go on to the widget, which sells
-- or keeps the fish; the answer ("Close") takes the layer away.

function SellFishPopupLayerFunc(message)
    ServePopupLayer("SellFishPopupLayer", "SellFishPopupWidget", message)
end
