-- The match-3 screen. A main-menu Play button named "lua:OpenMatch3Field"
-- calls OpenMatch3Field on its click: the layer is loaded once, faded to,
-- and the field reloads the level the player's record names.

function OpenMatch3Field(message)
    if not GUI:isLayerLoaded("RifGameFieldLayer") then
        LoadResource("Match3PlayResources.xml")
        LoadEffects("effects/Match3Play.xml")
        LoadEffects("effects/Match3Bombs.xml")
        GUI:LoadLayers("RifGameFieldLayer.xml")
        GUI:LoadLayers("GameMenuPopupLayer.xml")
        GUI:LoadLayers("LoseLifePopupLayer.xml")
        GUI:LoadLayers("EditorPopupLayers.xml")
    end
    Screen:fadeToLayer("RifGameFieldLayer", "", 128)
    GUI:getLayer("RifGameFieldLayer"):getWidget("RifGameFieldWidget"):AcceptMessage(Message("Reload"))
end

-- What a level brings home: the money of "FromGameToTank" joins the
-- player's, as the aquarium's money counter adds it (kept within 0 and
-- 10,000,000, and counted as earned money).
local maxMoney = 10000000

local function PayLevelMoney(variables)
    if not variables:findName("Money") then
        return
    end
    local amount = variables:getInt("Money")
    local money = gameInfo:getLocalInt("Money", 0) + amount
    gameInfo:setLocalInt("Money", math.max(0, math.min(maxMoney, money)))
    gameInfo:IncreaseStat("MoneyEarned", amount)
end

-- Leaving a bonus level: the tank comes back with the bonus-levels screen
-- over it, which pays the level's money (BonusesLayer.lua); the tank does
-- not pay it too, and the match-3 record does not move on.
local function LeaveBonusLevel(message)
    gameInfo:setGlobalBool("IsBonusLevel", false)
    ReturnToBonusesLayer(message)
    gameInfo:Save()
end

-- Leaving the field for the aquarium: the level's money is paid and the
-- tank screen comes back; a won level (left from its statistics) also
-- completes its step, which moves the record on to the next level. The
-- game state is written, so that a crash or a killed game keeps what the
-- level brought.
-- A level whose file cannot be read ("unreadable") brings nothing and goes
-- back to the aquarium, which says so.
local function LeaveField(message)
    local variables = message:getVariables()
    local exitType = ""
    if variables:findName("ExitToTankType") then
        exitType = variables:getString("ExitToTankType")
    end
    if exitType == "unreadable" then
        gameInfo:setGlobalBool("IsBonusLevel", false)
        ReturnToTank(message, false, nil, "TellDamagedFile()")
        return
    end
    if gameInfo:getGlobalBool("IsBonusLevel", false) then
        LeaveBonusLevel(message)
        return
    end
    PayLevelMoney(variables)
    ReturnToTank(message, exitType == "statistics")
    gameInfo:Save()
end

-- The field's panels ask for the game menu, the field for the lose popup
-- and the relax question, its editor for its popups, through the message
-- queue; each goes to its layer. The field, the game menu and the lose popup leave through
-- "FromGameToTank". Every other message is the field's: its panels' button
-- clicks, "Escape", and "Restart" from the lose popup and the game menu.
function RifGameFieldLayerHandler(message)
    if message:is("GameMenuPopupLayer", "Init") then
        GameMenuPopupLayerFunc(message)
    elseif message:is("LoseLifePopupLayer", "Init") then
        -- The lost level has ended: its count is kept whatever comes next.
        gameInfo:Save()
        LoseLifePopupLayerFunc(message)
    elseif message:is("PopupGroupLayer", "Init") then
        PopupGroupLayerFunc(message)
    elseif EditorPopupRequestHandler(message) then
        EditorPopupRequestHandler(message)(message)
    elseif message:is("FromGameToTank") then
        LeaveField(message)
    elseif message:is("StatOk", "up") then
        SendToMatch3Field("CloseStat")
    elseif message:is("StatReplay", "up") then
        SendToMatch3Field("Restart")
    else
        GUI:getLayer("RifGameFieldLayer"):getWidget("RifGameFieldWidget"):AcceptMessage(message)
    end
end

-- The in-game menu's Options asks for the options popup through this
-- function; everything else goes to the layer's handler.
function RifGameFieldLayerFunc(message)
    if message:is("OptionsPopupLayer", "Init") then
        OptionsPopupLayerFunc(message)
    else
        RifGameFieldLayerHandler(message)
    end
end

function SendToMatch3Field(name)
    GUI:getLayer("RifGameFieldLayer"):getWidget("RifGameFieldWidget"):AcceptMessage(Message(name))
end

-- The field tells how a level went: -1 lost, 0 won after both coins fell,
-- 1 won with the silver coin, 2 with the gold coin. The next level's time is
-- scaled by the player's coefficient, kept between 0.8 and 1.4.
local difficultySteps = { [-1] = 1.08, [0] = 1.03, [1] = 1.0, [2] = 0.97 }

local function ChangeCoefficient(key, change)
    local c = gameInfo:getLocalFloat(key, 1.0) * (difficultySteps[change] or 1.0)
    gameInfo:setLocalFloat(key, math.max(0.8, math.min(1.4, c)))
end

function ChangeDifficult(change)
    ChangeCoefficient("M3_Difficult", change)
end

function ChangeBonusDifficult(change)
    ChangeCoefficient("M3_Difficult_bonus", change)
end
