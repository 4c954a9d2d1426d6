-- The hidden-object editor's group editor. The field posts
-- "PushLayerEditGroup" (F6 in the editor); the layer goes on top and the
-- field fills it ("InitGroupEditor"). The editor posts "PopLayer" on Escape,
-- which takes the layer away; the names list ("Combobox2") opens over it
-- and goes first.

-- Puts an editor's layer on top; false when it is shown already.
function PushEditorLayer(name)
    if Screen:isLayerOnScreen(name) then
        return false
    end
    Screen:pushLayer(name)
    return true
end

-- Takes an editor's layer away on its "PopLayer".
function PopEditorLayerOn(message, name)
    if message:is("PopLayer") and Screen:isLayerOnScreen(name) then
        Screen:RemoveLayer(name)
    end
end

function ShowEditGroup()
    if not PushEditorLayer("EditGroup") then
        return
    end
    local screen = GUI:getLayer("ISpyLayer"):getWidget("ISpyWidget")
    if screen then
        screen:AcceptMessage(Message("InitGroupEditor"))
    end
end

function EditGroupLayerHandler(message)
    PopEditorLayerOn(message, "EditGroup")
end
