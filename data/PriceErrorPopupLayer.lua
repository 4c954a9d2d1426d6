-- The price-error popup's layer: ("PriceErrorPopupLayer", "Init") with
-- "name", "callingLayerName" and "callingWidgetName" shows it; its Ok goes
-- on to the widget; the answer ("Close") takes the layer away.

function PriceErrorPopupLayerFunc(message)
    ServePopupLayer("PriceErrorPopupLayer", "PriceErrorPopupWidget", message)
end

-- A popup-group request for the not-enough-money popup, shown on this
-- layer instead (its pictures need the price-error widget).
function AskPriceError(request)
    local variables = request:getVariables()
    local own = Message("PriceErrorPopupLayer", "Init")
    for _, name in ipairs({"name", "callingLayerName", "callingWidgetName"}) do
        own:getVariables():setString(name, variables:getString(name))
    end
    PriceErrorPopupLayerFunc(own)
end
