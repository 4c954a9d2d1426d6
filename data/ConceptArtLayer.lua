-- The concept-art screen. Whoever opens it reads "ConceptArtResources.xml",
-- "ConceptArtTexts.xml" and "ConceptArtLayer.xml" first, then hands
-- ("ConceptArtLayer", "Init") to this function, which shows the gallery on
-- its first page; the gallery's close button posts ("ConceptArt", "Close"),
-- which takes the screen away.

function ConceptArtLayerFunc(message)
    if message:is("ConceptArtLayer", "Init") then
        if not Screen:isLayerOnScreen("ConceptArtLayer") then
            Screen:pushLayer("ConceptArtLayer")
        end
        GUI:getLayer("ConceptArtLayer"):getWidget("ConceptArtWidget"):AcceptMessage(Message("ConceptArt", "Open"))
    elseif message:is("ConceptArt", "Close") then
        if Screen:isLayerOnScreen("ConceptArtLayer") then
            Screen:RemoveLayer("ConceptArtLayer")
        end
    end
end
