-- The hidden-object editor's list screens. "PushCombobox" and
-- "PushCombobox2" (put on the message queue by the editor) show the layers
-- "Combobox1" and "Combobox2"; "PopLayer" (a choice made) or Escape removes
-- the top one. The lists put every message they handle back on the queue:
-- this handler acts only on the names above and hands nothing back to them.

local comboboxLayers = { PushCombobox = "Combobox1", PushCombobox2 = "Combobox2" }

-- True when the message was one of the list screens' own.
function ServeComboboxLayers(message)
    local pushed = comboboxLayers[message:getPublisher()]
    if pushed then
        if not Screen:isLayerOnScreen(pushed) then
            Screen:pushLayer(pushed)
        end
        return true
    end
    return false
end

function ComboboxLayerHandler(message)
    if ServeComboboxLayers(message) then
        return
    end
    if message:is("PopLayer") or message:is("Escape") then
        -- The choice screen opens over the editing one, never below it.
        for _, layerName in ipairs({ "Combobox1", "Combobox2" }) do
            if Screen:isLayerOnScreen(layerName) then
                Screen:RemoveLayer(layerName)
                return
            end
        end
    end
end
