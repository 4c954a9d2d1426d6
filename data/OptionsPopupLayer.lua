-- The options popup's layer. The request ("OptionsPopupLayer", "Init")
-- comes from the tank screen's menu or, through "RifGameFieldLayerFunc" and
-- "ISpyLayerFunc", from the in-game menu; the check boxes' ("SwitchCheckbox",
-- variable) and the buttons' messages go on to the widget, which applies
-- them; the answer ("Close") takes the layer away. The screensaver options
-- request goes to its layer's script when one is loaded.

function OptionsPopupLayerFunc(message)
    if message:is("ScreensaverOptionsLayer", "Init") then
        if ScreensaverOptionsLayerFunc then
            ScreensaverOptionsLayerFunc(message)
        else
            WriteMessageToLog("OptionsPopupLayer: no screen answers ScreensaverOptionsLayer yet")
        end
        return
    end
    ServePopupLayer("OptionsPopupLayer", "OptionsPopupWidget", message)
end
