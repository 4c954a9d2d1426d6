-- The hidden-object editor's localisation editor. The field posts
-- "PushLayerLocalization" (F7 in the editor); the layer goes on top and its
-- editor reads the level ("Init"). The editor puts every message it gets on
-- the queue, and this layer's handler hears them all: it acts on "PopLayer"
-- (Escape) alone, which takes the layer away. PushEditorLayer and
-- PopEditorLayerOn are the group editor's (EditGroupLayer.lua).

function ShowLocalization()
    if not PushEditorLayer("Localization") then
        return
    end
    local editor = GUI:getLayer("Localization"):getWidget("Localization")
    if editor then
        editor:AcceptMessage(Message("Init"))
    end
end

function LocalizationLayerHandler(message)
    PopEditorLayerOn(message, "Localization")
end
