-- The start script of the match-3 mode: the resources, the texts and the
-- main menu. While the load screen is up (after the splashes) it waits for a
-- click and then zooms into the menu; without it the menu fades in at once.
LoadResource("Resources.xml")
LoadText("Texts.xml")
LoadResource("WidgetSampleResources.xml")
LoadResource("PopupsResources.xml")
LoadText("PopupsTexts.xml")
-- The extras screens' and the fish atlas view's pictures (their layers load
-- when first shown).
LoadResource("ExtrasResources.xml")
LoadResource("FishAtlasResources.xml")
LoadResource("Match3Resources.xml")
-- The level-complete statistics panel's pictures.
LoadResource("StatisticsResources.xml")
LoadText("Match3Texts.xml")
LoadText("StatisticsTexts.xml")
LoadEffects("effects/Match3Effects.xml")
LoadEffects("effects/Match3Breaking.xml")
LoadEffects("effects/Decorations.xml")
-- What the fish show: hearts and star trails, and the balloons' glitter.
LoadEffects("effects/Fish.xml")
LoadEffects("effects/Bubbles.xml")
LoadEffects("effects/Glitter.xml")
-- The rings a drag leaves on the water of the tank.
LoadEffects("effects/Water.xml")
-- The sponge's foam and the all-clean celebration.
LoadEffects("effects/Sponge.xml")
LoadResource("Match3PanelsResources.xml")
LoadText("Match3PanelsTexts.xml")
-- The tank screen's HUD buttons and their tooltips.
LoadResource("TankPanelsResources.xml")
-- The tank store's pictures, sounds and texts.
LoadResource("StoreResources.xml")
LoadText("StoreTexts.xml")
LoadText("StoreBuyPopupTexts.xml")
LoadText("TankPanelsTexts.xml")
LuaDoFile("LoadBehaviours.lua")
-- The match-3 level editor's pictures, for developers only.
if gameInfo:getGlobalBool("match3_editor", false) then
    LoadResource("ForDelete/EditorMatch3Res.xml")
end
gameInfo:setGlobalString("PopupsFilename", "Popups.xml")
GUI:LoadLayers("PopupGroupLayer.xml")
GUI:LoadLayers("StartScreen.xml")
GUI:LoadLayers("MainMenu.xml")
-- The fish atlas popup, which the main menu's fish atlas button opens.
LoadResource("FishAtlasPopupResources.xml")
LoadText("FishAtlasPopupTexts.xml")
GUI:LoadLayers("FishAtlasPopupLayer.xml")
-- The background upgrade purchase popup of the backgrounds panel.
GUI:LoadLayers("BackgroundUpgradeBuyPopupLayer.xml")
-- The players popup of the menu's welcome line, the landing net's sale
-- question and the not-enough-money popup.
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

-- Called as the load screen starts its closing zoom: the menu goes on top
-- of it, under the zoom, which the load screen draws over every layer until
-- it is over and the load screen leaves.
function FromLoadScreenToTank()
    Screen:pushLayer("MainMenu")
end

if Screen:isLayerOnScreen("LoadScreen") then
    local loadScreen = GUI:getLayer("LoadScreen"):getWidget("LoadScreenWidget")
    -- What this start loaded is the whole of the bar at the next one.
    loadScreen:AcceptMessage(Message("SaveTotalResourcesQuantity"))
    loadScreen:AcceptMessage(Message("SetStateClickToContinue"))
else
    ShowMainMenu()
end
