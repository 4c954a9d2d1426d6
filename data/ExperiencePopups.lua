-- Stand-ins for the rank-up and experience popups of the experience bar,
-- until their own screens come: ("RankUpPopupLayer", "Init") and
-- ("ExperiencePanelPopupLayer", "Init") open the plain popup of the name
-- they carry ("RankUpPopup", "ExperiencePopup" in Popups.xml). Its Ok sends
-- ("Close", name) to the tank screen; once the rank-up popup has left the
-- screen, the tank screen gets "OnPopRankUpLayer" and the rank star returns.

local experiencePopupLayers = {RankUpPopupLayer = true, ExperiencePanelPopupLayer = true}

-- True when the message asked for one of them (it is then opened).
function OpenExperiencePopup(message)
    if message:getData() ~= "Init" or not experiencePopupLayers[message:getPublisher()] then
        return false
    end
    local request = Message("PopupGroupLayer", "Init")
    request:getVariables():setString("name", message:getVariables():getString("name"))
    request:getVariables():setString("callingLayerName", "TankLayer")
    request:getVariables():setString("callingWidgetName", "TankWidget")
    PopupGroupLayerFunc(request)
    return true
end

-- Called by the popup layer with every answer it takes away.
function ExperiencePopupClosed(answer)
    if answer:is("Close", "RankUpPopup") or answer:is("Close", "RankUpPopup2") then
        GUI:getLayer("TankLayer"):getWidget("TankWidget"):AcceptMessage(Message("OnPopRankUpLayer"))
    end
end
