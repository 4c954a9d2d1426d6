-- The change-player popup's layer. A request is ("ChangePlayerPopupLayer",
-- "Init") with "name", "callingLayerName" and "callingWidgetName"; the list
-- buttons' and sub-popups' messages go on to the widget, the answer
-- ("Close") takes the layer away.

function ChangePlayerPopupLayerFunc(message)
    ServePopupLayer("ChangePlayerPopupLayer", "ChangePlayerPopupWidget", message)
end

-- The player chosen in the popup (or just created) becomes the active one:
-- the open tank is saved for the player before, the new player's tank
-- loads, the state is written, and the popup's layer goes.
local function SwitchToPlayer(name)
    gameInfo:setActivePlayer(name)
    gameInfo:Save()
    if Screen:isLayerOnScreen("ChangePlayerPopupLayer") then
        Screen:RemoveLayer("ChangePlayerPopupLayer")
    end
end

function SwitchPlayersCrossFade(name)
    SwitchToPlayer(name)
end

function CreateNewPlayersCrossFade(name)
    SwitchToPlayer(name)
end
