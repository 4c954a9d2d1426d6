-- The messages of the video screen and of the end movie's layer.

function VideoScreenHandler(message)
    local layer = GUI:getLayer("VideoScreen")
    if message:is("Layer", "Init") then
        layer:getWidget("Movie"):AcceptMessage(Message("Play"))
    elseif message:is("Layer", "Deinit") then
        layer:getWidget("Movie"):AcceptMessage(Message("Pause"))
    elseif message:is("EndMovie", "press") then
        Screen:fadeToLayer("EndMoviePlayer", "", 128)
    elseif message:is("Back", "press") then
        Screen:fadeToLayer(VideoScreenReturnLayer or "StartScreen", "", 128)
    end
end

function EndMoviePlayerHandler(message)
    local layer = GUI:getLayer("EndMoviePlayer")
    if message:is("Layer", "Init") then
        layer:getWidget("EndMoviePlayerWidget"):AcceptMessage(Message("Play"))
    elseif message:is("CloseWindow") then
        layer:getWidget("EndMoviePlayerWidget"):AcceptMessage(Message("Stop"))
        Screen:fadeToLayer("VideoScreen", "", 128)
    end
end
