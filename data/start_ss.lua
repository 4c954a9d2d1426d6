-- The start script of the screensaver: no splashes, no menu; the aquarium
-- fades in at once, and the screensaver's layer above it ends the program at
-- the first real input.
LoadResource("Resources.xml")
LoadText("Texts.xml")
LoadResource("WidgetSampleResources.xml")
GUI:LoadLayers("StartScreen.xml")
GUI:LoadLayers("ScreensaverLayer.xml")

function FromLoadScreenToScreensaver()
end

Screen:fadeToLayer("StartScreen", "Screen:pushLayer(\"ScreensaverLayer\")", 128)
