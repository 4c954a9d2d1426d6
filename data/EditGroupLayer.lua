-- The hidden-object editor's group editor. The field posts
-- "PushLayerEditGroup" (F6 in the editor); the layer goes on top and the
-- field fills it ("InitGroupEditor"). The editor posts "PopLayer" on Escape,
-- which takes the layer away; the names list ("Combobox2") opens over it
-- and goes first.

function ShowEditGroup()
    if Screen:isLayerOnScreen("EditGroup") then
        return
    end
    Screen:pushLayer("EditGroup")
    local screen = GUI:getLayer("ISpyLayer"):getWidget("ISpyWidget")
    if screen then
        screen:AcceptMessage(Message("InitGroupEditor"))
    end
end

function EditGroupLayerHandler(message)
    if message:is("PopLayer") and Screen:isLayerOnScreen("EditGroup") then
        Screen:RemoveLayer("EditGroup")
    end
end
