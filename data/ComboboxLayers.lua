-- The hidden-object editor's list screens, which ISpyLayerHandler pushes on
-- "PushCombobox" and "PushCombobox2". "PopLayer" (a choice made) or Escape
-- removes the top one. The lists put every message they handle back on the
-- queue: this handler acts only on those two names and hands nothing back.

function ComboboxLayerHandler(message)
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
