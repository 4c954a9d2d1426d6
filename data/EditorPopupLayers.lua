-- The match-3 level editor's list popups. A request is (layer, "Init")
-- with "name", "callingLayerName" and "callingWidgetName"; it comes through
-- the message queue to the field's layer, which hands it here.

local function EditorPopupLayer(layerName, widgetName)
    return function(message)
        ServePopupLayer(layerName, widgetName, message)
    end
end

OpenLevelPopupLayerFunc = EditorPopupLayer("OpenLevelPopupLayer", "OpenLevelPopupWidget")
ChooseChipSetPopupLayerFunc = EditorPopupLayer("ChooseChipSetPopupLayer", "ChooseChipSetPopupWidget")
ChooseArtefactPopupLayerFunc = EditorPopupLayer("ChooseArtefactPopupLayer", "ChooseArtefactPopupWidget")

-- The request's handler, or nil for other messages.
function EditorPopupRequestHandler(message)
    for _, layerName in ipairs({ "OpenLevelPopupLayer", "ChooseChipSetPopupLayer", "ChooseArtefactPopupLayer" }) do
        if message:is(layerName, "Init") then
            return _G[layerName .. "Func"]
        end
    end
    return nil
end
