-- The options popup's layer. The request ("OptionsPopupLayer", "Init")
-- comes from the tank screen's menu or, through "RifGameFieldLayerFunc" and
-- "ISpyLayerFunc", from the in-game menu; the check boxes' ("SwitchCheckbox",
-- variable) and the buttons' messages go on to the widget, which applies
-- them; the answer ("Close") takes the layer away. The screensaver options
-- request goes to its layer's script; Credits shows the credits.

function OptionsPopupLayerFunc(message)
    if message:is("ScreensaverOptionsLayer", "Init") then
        ScreensaverOptionsLayerFunc(message)
        return
    end
    if message:is("Credits", "press") then
        ShowCredits()  -- over the popup, which is there again when they close
        return
    end
    ServePopupLayer("OptionsPopupLayer", "OptionsPopupWidget", message)
end
