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
    local loadScreen = GUI:getLayer("LoadScreen"):getWidget("LoadScreenWidget")
    -- What this start loaded is the whole of the bar at the next one.
    loadScreen:AcceptMessage(Message("SaveTotalResourcesQuantity"))
    loadScreen:AcceptMessage(Message("SetStateClickToContinue"))
else
    ShowMainMenu()
end

-- The parameters of the hidden-object level the player plays next, by the
-- player's absolute level number (0 for the first level): its kind
-- ("gameMode": 0 normal, 2 gold rush, 3 diver, 4 silhouette, 5 dark), its
-- time in seconds and its money. After three normal levels in a row the
-- special kind played longest ago (by the "LevelsAfter..." counters)
-- follows, but only once the player's first pass through the
-- five level variants is over (a special kind of the first pass replays a
-- variant already won); the developer's forced kind ("DebugLevelMode")
-- wins. Levels get shorter, down to two minutes.
local specialKinds = { { 2, "LevelsAfterGoldRush" }, { 3, "LevelsAfterDiver" }, { 4, "LevelsAfterSilhouette" },
                       { 5, "LevelsAfterDark" } }
local firstPassLevels = 5

-- The special kind not played for the most levels (the first on a tie).
local function LongestUnplayedKind()
    local kind, most = specialKinds[1][1], -1
    for _, entry in ipairs(specialKinds) do
        local since = gameInfo:getLocalInt(entry[2], 0)
        if since > most then
            kind, most = entry[1], since
        end
    end
    return kind
end

function GetISpyParameters(level)
    local kind = 0
    local forced = gameInfo:getLocalInt("DebugLevelMode", -1)
    if forced >= 0 then
        kind = forced
    elseif level >= firstPassLevels and gameInfo:getLocalInt("LevelsAfterNormal", 0) >= 3 then
        kind = LongestUnplayedKind()
    end
    local seconds = math.max(120, 300 - 15 * level)
    WriteMessageToLog("GetISpyParameters: level " .. level .. ", kind " .. kind .. ", " .. seconds .. " s")
    return {
        gameMode = kind,
        Level_Time_Limit = seconds,
        Money_Max_Time_Bonus = 500,
        Money_Quantum_Time_Bonus = 50,
        Money_Hint = 100,
        itemsToFind = 10,
        SpeedRate = 5,
        interestingCount = 2,
        complexMin = 0.0,
        complexMax = 1.0,
        timedHintDelay = 60,
        randomHintDelay = 40,
        Money_Base = 10,
        Money_Random = 3,
        groupsOnLevel = 1,
        Diamonds_On_Level = 2,
        Group_Coeff = 1.0,
    }
end

-- Leaving the screen for the aquarium with what the level paid
-- ("AddTankCoins" with the coins as integer parameter and "AddShells", or
-- an empty message): the tank screen gets the message and drops the coins
-- and shells into the tank; its Play leads back to the next level. A level
-- whose files cannot be read ("FromGameToTank" with the "ExitToTankType"
-- "unreadable") brings nothing, and the aquarium says so.
function ISpyGoToTank(message)
    local coins = 0
    local shells = 0
    local variables = message:getVariables()
    if message:is("AddTankCoins") then
        coins = message:getIntegerParam()
        if variables:findName("AddShells") then
            shells = variables:getInt("AddShells")
        end
    end
    WriteMessageToLog("ISpyGoToTank: " .. coins .. " coins, " .. shells .. " shells")
    local unreadable = variables:findName("ExitToTankType") and variables:getString("ExitToTankType") == "unreadable"
    ReturnToTank(message, false, "ISpyFinished", unreadable and "TellDamagedFile()" or nil)
end
