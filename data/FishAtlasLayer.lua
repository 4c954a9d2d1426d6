-- The fish atlas's full-screen view. It is asked for with
-- ("FishAtlasLayer", "Init") whose integer parameter is the index of the
-- fish kind to show, queued or handed to this function directly; the view
-- then starts at the middle size, its slider at 50. The size buttons and
-- the slider post their messages, which go on to the view; the Back button
-- and Escape leave.

function FishAtlasLayerFunc(message)
    local view = GUI:getLayer("FishAtlasLayer"):getWidget("FishAtlasWidget")
    if message:is("FishAtlasLayer", "Init") then
        if not Screen:isLayerOnScreen("FishAtlasLayer") then
            Screen:pushLayer("FishAtlasLayer")
        end
        view:AcceptMessage(Message("Screen", "activate", 1))
        view:AcceptMessage(Message("set-current-fish", message:getIntegerParam()))
    elseif message:is("Escape") or message:is("BackButton", "press") then
        if Screen:isLayerOnScreen("FishAtlasLayer") then
            Screen:RemoveLayer("FishAtlasLayer")
        end
    elseif message:is("ScaleSlider") or message:is("AdultFishButton", "press")
        or message:is("FryFishButton", "press") then
        view:AcceptMessage(message)
    end
end
