-- The flow of the hidden-object mode, run after start_ISpy.lua: while the
-- load screen is up it waits for a click and zooms into the main menu;
-- without it the menu fades in at once.

-- Called as the load screen starts its closing zoom: the menu goes on top
-- of it, under the zoom, which the load screen draws over every layer until
-- it is over and the load screen leaves.
function FromLoadScreenToTank()
    Screen:pushLayer("MainMenu")
end

if Screen:isLayerOnScreen("LoadScreen") then
    GUI:getLayer("LoadScreen"):getWidget("LoadScreenWidget"):AcceptMessage(Message("SetStateClickToContinue"))
else
    ShowMainMenu()
end
