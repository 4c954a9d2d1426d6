-- The start script of the screensaver: no splashes, no menu; the
-- screensaver's layer shows the player's tank at once (its "StartGame") and
-- ends the program at the first real input.
LoadResource("Resources.xml")
LoadText("Texts.xml")
LoadResource("WidgetSampleResources.xml")
LoadResource("ScreensaverResources.xml")
-- What the tank shows: its drops, the fish's effects and behaviours.
LoadResource("TankDropResources.xml")
LoadEffects("effects/Decorations.xml")
LoadEffects("effects/Fish.xml")
LoadEffects("effects/Bubbles.xml")
LoadEffects("effects/Glitter.xml")
LoadEffects("effects/Water.xml")
LuaDoFile("LoadBehaviours.lua")
GUI:LoadLayers("StartScreen.xml")
GUI:LoadLayers("ScreensaverLayer.xml")

function FromLoadScreenToScreensaver()
end

Screen:fadeToLayer("StartScreen", "Screen:pushLayer(\"ScreensaverLayer\")", 128)
