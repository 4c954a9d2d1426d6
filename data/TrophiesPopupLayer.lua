-- The trophies popup's layer. The tank screen's trophies button calls this
-- with ("TrophiesPopupLayer", "Init"); the page buttons' and the Ok
-- button's messages go on to the widget; the answer ("Close") takes the
-- layer away, and the widget frees its page picture ("Release").

function TrophiesPopupLayerFunc(message)
    if message:is("Close") then
        GUI:getLayer("TrophiesPopupLayer"):getWidget("TrophiesPopupWidget"):AcceptMessage(Message("Release"))
    end
    ServePopupLayer("TrophiesPopupLayer", "TrophiesPopupWidget", message)
end
