-- The plain popup layer. A request is ("PopupGroupLayer", "Init") with the
-- variables "name", "callingLayerName" and "callingWidgetName"; it may come
-- through the message queue (this function is the layer's handler) or be
-- handed to this function directly.

function PopupGroupLayerFunc(message)
    if ServePopupLayer("PopupGroupLayer", "PopupGroupWidget", message) then
        -- The match-3 field asks the relax question in place of the lose
        -- popup; the lose popup follows the answer, so that the lost level
        -- is restarted or left.
        if message:is("Close", "CheckRelaxPopup") and Screen:isLayerOnScreen("RifGameFieldLayer") then
            SendToMatch3Field("RunMatch3LosePanel")
        end
        if message:is("Close", "UnsavedExitPopup") and message:getVariables():getString("result") == "Ok" then
            CloseApplication()
        end
        -- The tank's decoration sale question (TankLayer.lua).
        if message:is("Close") and AnswerTankSellQuestion then
            AnswerTankSellQuestion(message)
        end
    end
end

-- Called with the popup's name whenever a popup opens (unless the global
-- "match3_only" is set): the tank screen hides its fish panel then. Nothing
-- here has such a panel yet.
function FishPanelOnScreen(popupName)
end

-- A plain popup with Ok over whatever is on screen, unless a popup shows
-- already; its answer goes back to the popup layer, which leaves.
local function TellOverTheScreen(popupName)
    if Screen:isLayerOnScreen("PopupGroupLayer") then
        return
    end
    local request = Message("PopupGroupLayer", "Init")
    request:getVariables():setString("name", popupName)
    request:getVariables():setString("callingLayerName", "PopupGroupLayer")
    request:getVariables():setString("callingWidgetName", "PopupGroupWidget")
    PopupGroupLayerFunc(request)
end

-- A file of the game that could not be read while it runs (the log names it).
function TellDamagedFile()
    TellOverTheScreen("DamagedFilePopup")
end

-- A save of the game failed while it runs (a read-only folder, a full disk;
-- the log says why): told the first time, over the screen.
function TellFailedSave()
    TellOverTheScreen("FailedSavePopup")
end

-- The save before the game ends failed: the player chooses whether to quit
-- all the same (the old saved game stays as it was).
function AskQuitUnsaved()
    TellOverTheScreen("UnsavedExitPopup")
end

-- The player's saved game could not be read at start: it was kept aside, or
-- left alone, and this game is not saved over it. Told once, over the menu.
function TellUnreadableSave()
    TellOverTheScreen("UnreadableSavePopup")
end
