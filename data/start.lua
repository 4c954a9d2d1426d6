-- The program's first screen until the game's own start-up takes over: the
-- resources, the texts and the start screen, faded in over half a second.
LoadResource("Resources.xml")
LoadText("Texts.xml")
GUI:LoadLayers("StartScreen.xml")
Screen:fadeToLayer("StartScreen", "", 128)  -- 128 (0x80): the layer's alpha follows the fade
