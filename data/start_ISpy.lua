-- The start script of the hidden-object mode (ISpyLogic.lua runs after it):
-- the resources, the texts and the screens the mode starts with.
LoadResource("Resources.xml")
LoadText("Texts.xml")
LoadResource("WidgetSampleResources.xml")
LoadResource("PopupsResources.xml")
LoadText("PopupsTexts.xml")
-- The extras screens' and the fish atlas view's pictures (their layers load
-- when first shown).
LoadResource("ExtrasResources.xml")
LoadResource("FishAtlasResources.xml")
gameInfo:setGlobalString("PopupsFilename", "ISpyPopups.xml")
GUI:LoadLayers("PopupGroupLayer.xml")
GUI:LoadLayers("StartScreen.xml")
GUI:LoadLayers("MainMenu.xml")
-- The fish atlas popup, which the tank menu's fish atlas button opens.
LoadResource("FishAtlasPopupResources.xml")
LoadText("FishAtlasPopupTexts.xml")
GUI:LoadLayers("FishAtlasPopupLayer.xml")
-- The hidden-object screen, which the main menu's Play opens; the field
-- shows the match-3 play effects' "TimeIsUp" at a time-out.
LoadResource("ISpyResources.xml")
LoadText("ISpyPanelsTexts.xml")
-- The statistics screen after a won level: the match-3 screen's panel
-- pictures, title texts, total caption and click-to-continue line.
LoadResource("StatisticsResources.xml")
LoadText("StatisticsTexts.xml")
LoadEffects("effects/Match3Play.xml")
-- The bubbles of the scenes' emitters and of finds, and the effects of
-- finds, of the list of items to find and of wrong clicks.
LoadEffects("effects/ISpyBubbles.xml")
LoadEffects("effects/ISpyFind.xml")
-- The diver level's numbered bubbles.
LoadEffects("effects/ISpyDiver.xml")
-- The aquarium a won level returns to (TankLayer.lua loads its layer):
-- the fish's behaviours, the effects of its fish, their balloons' glitter,
-- water and decorations (its bubbles are the scenes' ones).
LoadEffects("effects/Decorations.xml")
LoadEffects("effects/Fish.xml")
LoadEffects("effects/Glitter.xml")
LoadEffects("effects/Water.xml")
-- The sponge's foam and the all-clean celebration.
LoadEffects("effects/Sponge.xml")
LuaDoFile("LoadBehaviours.lua")
-- The tank screen's HUD (ISpyPanels.xml): its buttons, their tooltips, and
-- the eye and main-menu buttons it shares with the match-3 screen.
LoadResource("Match3PanelsResources.xml")
LoadResource("TankPanelsResources.xml")
-- The tank store's pictures, sounds and texts.
LoadResource("StoreResources.xml")
LoadText("StoreTexts.xml")
LoadText("StoreBuyPopupTexts.xml")
LoadText("TankPanelsTexts.xml")
GUI:LoadLayers("ISpyLayer.xml")
-- The level editor's list screens (developer mode).
GUI:LoadLayers("ComboboxLayers.xml")
-- The level editor's group editor (developer mode).
GUI:LoadLayers("EditGroupLayer.xml")
-- The level editor's localisation editor (developer mode).
GUI:LoadLayers("LocalizationLayer.xml")
-- Its game menu (the stand-in of the match-3 screen's), lose popup and help.
GUI:LoadLayers("GameMenuPopupLayer.xml")
GUI:LoadLayers("ISpyLoseLayer.xml")
GUI:LoadLayers("ISpyHelpLayer.xml")
-- The players popup of the menu's welcome line, the landing net's sale
-- question and the not-enough-money popup of the tank screen.
GUI:LoadLayers("ChangePlayerPopupLayer.xml")
GUI:LoadLayers("SellFishPopupLayer.xml")
GUI:LoadLayers("PriceErrorPopupLayer.xml")
-- The other games' offers: the free-coin button's and the store's free item.
GUI:LoadLayers("OtherGamesPopupLayers.xml")
-- The experience bar's experience and rank-up popups.
GUI:LoadLayers("ExperiencePopupLayers.xml")
-- The options popup, and the volumes the player chose last time.
GUI:LoadLayers("OptionsPopupLayer.xml")
Sound:SetSoundVolume(gameInfo:getGlobalInt("OptionsSound", 100))
Sound:SetMusicVolume(gameInfo:getGlobalInt("OptionsMusic", 100))
-- The screensaver options popup (the options' and the menu's Screensaver
-- buttons) and the trophies popup (the tank screen's trophies button).
GUI:LoadLayers("ScreensaverOptionsLayer.xml")
GUI:LoadLayers("TrophiesPopupLayer.xml")
