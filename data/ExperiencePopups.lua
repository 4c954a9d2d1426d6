-- The experience bar's popup layers. ("ExperiencePanelPopupLayer", "Init")
-- and ("RankUpPopupLayer", "Init"), with "name", "callingLayerName",
-- "callingWidgetName" (and the rank-up popup's "scaleCenter"), show them;
-- their buttons go on to the widgets; the answer ("Close") takes the layer
-- away. Once the rank-up popup has left the screen the tank screen gets
-- "OnPopRankUpLayer" and the rank star returns.

function ExperiencePanelPopupLayerFunc(message)
    ServePopupLayer("ExperiencePanelPopupLayer", "ExperiencePanelPopupWidget", message)
end

function RankUpPopupLayerFunc(message)
    if ServePopupLayer("RankUpPopupLayer", "RankUpPopupWidget", message) then
        GUI:getLayer("TankLayer"):getWidget("TankWidget"):AcceptMessage(Message("OnPopRankUpLayer"))
    end
end

-- True when the message asked for one of them (it is then opened).
function OpenExperiencePopup(message)
    if message:is("ExperiencePanelPopupLayer", "Init") then
        ExperiencePanelPopupLayerFunc(message)
        return true
    end
    if message:is("RankUpPopupLayer", "Init") then
        RankUpPopupLayerFunc(message)
        return true
    end
    return false
end
