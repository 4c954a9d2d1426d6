-- The help screen's layer. ShowHelp puts it on the screen and starts its
-- widget; the widget's "CloseHelp" (a click, or F1 handed over as
-- "KeyPress") takes the layer away again.

function ShowHelp()
    if not Screen:isLayerOnScreen("HelpLayer") then
        Screen:pushLayer("HelpLayer")
    end
    GUI:getLayer("HelpLayer"):getWidget("HelpWidget"):AcceptMessage(Message("HelpLayer", "Init"))
end

function HelpLayerFunc(message)
    if message:is("CloseHelp") then
        if Screen:isLayerOnScreen("HelpLayer") then
            Screen:RemoveLayer("HelpLayer")
        end
        return
    end
    GUI:getLayer("HelpLayer"):getWidget("HelpWidget"):AcceptMessage(message)
end
