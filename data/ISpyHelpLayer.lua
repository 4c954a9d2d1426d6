-- The help sheet's layer: "ISpyHelpLayerInit" pushes it and tells its
-- widget ("ISpyHelpLayer", "Init"); "CloseHelp" takes it away.

function ISpyHelpLayerInit()
    if not Screen:isLayerOnScreen("ISpyHelpLayer") then
        Screen:pushLayer("ISpyHelpLayer")
    end
    GUI:getLayer("ISpyHelpLayer"):getWidget("ISpyHelpWidget"):AcceptMessage(Message("ISpyHelpLayer", "Init"))
end

function ISpyHelpLayerFunc(message)
    if message:is("CloseHelp") then
        if Screen:isLayerOnScreen("ISpyHelpLayer") then
            Screen:RemoveLayer("ISpyHelpLayer")
        end
    else
        GUI:getLayer("ISpyHelpLayer"):getWidget("ISpyHelpWidget"):AcceptMessage(message)
    end
end
