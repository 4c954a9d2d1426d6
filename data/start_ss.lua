-- The start script of the screensaver: no splashes, no menu; the aquarium
-- fades in at once.
LoadResource("Resources.xml")
LoadText("Texts.xml")
LoadResource("WidgetSampleResources.xml")
GUI:LoadLayers("StartScreen.xml")

function FromLoadScreenToScreensaver()
end

Screen:fadeToLayer("StartScreen", "", 128)
