-- The tank screen. The main menu's "Aquarium" opens it (OpenTankLayer); a
-- played level returns to it (ReturnToTank). Its widget "TankWidget" gets
-- every message the layer receives that this handler does not take: the
-- clicks of its HUD panels' buttons among them, which the panels answer.

-- The HUD draws its side buttons (the bonus levels, around y 400 at either
-- edge) and its top row over the tank and the fish's balloons: a fish about
-- to talk first swims into the middle of the water, low (LoadBehaviours.lua).
FishTalkArea = {left = 452, right = 572, bottom = 150, top = 330}

local function TankScreenWidget()
    return GUI:getLayer("TankLayer"):getWidget("TankWidget")
end

local function LoadTankLayer()
    if not GUI:isLayerLoaded("TankLayer") then
        LoadResource("TankDropResources.xml")
        -- The panels of the screen's menu state (Panels.xml).
        LoadResource("MainMenuResources.xml")
        LoadText("MainMenuTexts.xml")
        GUI:LoadLayers("TankLayer.xml")
    end
end

-- From the main menu: the opening zoom, then the panels of the "Tank" state.
-- A player still under the default name would wait without panels for the
-- naming popup, which this screen does not open yet: it gets no zoom.
function OpenTankLayer()
    LoadTankLayer()
    Screen:fadeToLayer("TankLayer", "", 128)
    local widget = TankScreenWidget()
    local named = not gameInfo:getLocalBool("DefaultPlayer", false)
    if named then
        widget:AcceptMessage(Message("StartGame"))
    end
    widget:AcceptMessage(Message("SetWidgetState", "Tank"))
    -- A named player's first visit starts the tutorial.
    if named and not gameInfo:TutorialWasShow("NewPlayer") then
        widget:AcceptMessage(Message("ShowTutorial", "NewPlayer"))
    end
end

-- Back from a level ("FromGameToTank" of the field, whose variables carry
-- the money it brought); a won level also completes the match-3 step. A
-- level whose message is its pay first tells the screen it ended
-- ("ISpyFinished"), which brings the "Tank" state and its HUD back.
-- afterFade, when given, is script text run once the tank is on screen.
function ReturnToTank(message, won, endMessage, afterFade)
    LoadTankLayer()
    Screen:fadeToLayer("TankLayer", afterFade or "", 128)
    local widget = TankScreenWidget()
    if endMessage then
        widget:AcceptMessage(Message(endMessage))
    end
    widget:AcceptMessage(message)
    if won then
        widget:AcceptMessage(Message("Match3Complete"))
    end
end

-- The decorations' sale questions ("InitQuestion", whose data names the
-- question's popup: "QuestionSellBeauty_realy" or "_net" from a decoration
-- being sold, "_invent" from the design panel) are asked through the popup
-- layer for this screen. The answer does not repeat the request, so the
-- question and its decoration ("uid_beauty") are kept here. One question
-- at a time: another one while it shows is logged and dropped.
local sellQuestion = nil

local function AskSellQuestion(message)
    if sellQuestion and Screen:isLayerOnScreen("PopupGroupLayer") then
        WriteMessageToLog("TankLayer: " .. message:getData() .. " is not asked: " .. sellQuestion.name .. " shows")
        return
    end
    local variables = message:getVariables()
    sellQuestion = {name = message:getData()}
    if variables:findName("uid_beauty") then
        sellQuestion.beauty = variables:getInt("uid_beauty")
    end
    local request = Message("PopupGroupLayer", "Init")
    request:getVariables():setString("name", message:getData())
    request:getVariables():setString("callingLayerName", "TankLayer")
    request:getVariables():setString("callingWidgetName", "TankWidget")
    PopupGroupLayerFunc(request)
end

-- Called by the popup layer with every answer it takes away. Ok on a sale
-- sells the decoration asked about; the design panel's question is
-- answered ("InsertSavedItem", "Yes") on Ok and "No" on Cancle or Escape.
function AnswerTankSellQuestion(answer)
    if not sellQuestion or answer:getData() ~= sellQuestion.name then
        return
    end
    local question = sellQuestion
    sellQuestion = nil
    local ok = answer:getVariables():getString("result") == "Ok"
    if question.name == "QuestionSellBeauty_invent" then
        TankScreenWidget():AcceptMessage(Message("InsertSavedItem", ok and "Yes" or "No"))
    elseif ok and question.beauty then
        local sell = Message("RemoveDecoration")
        sell:getVariables():setInt("uid_beauty", question.beauty)
        TankScreenWidget():AcceptMessage(sell)
    end
end

-- The tank tutorial's return to the store lesson: no tutorial yet.
function CheckForRunBackupTutorial() end

-- The exit popup's "Ok" (the tank screen calls it): the game is saved and
-- ends. When the save fails the player is asked whether to quit all the same
-- (which tells of the failure, so it is not told again), once the exit
-- popup's layer has gone at the end of the frame.
function OnExitFromGame()
    gameInfo:SaveTankInfo()
    if gameInfo:Save() then
        CloseApplication()
    else
        gameInfo:TakeFailedSaveNotice()
        messageManager:putMessage(Message("post:lua:AskQuitUnsaved"))
    end
end

-- F1 on the tank screen (handed over by the screen as "KeyPress") shows the
-- help; its "CloseHelp" takes it away again (HelpLayer.lua).
local function ShowTankHelp()
    if not GUI:isLayerLoaded("HelpLayer") then
        GUI:LoadLayers("HelpLayer.xml")
    end
    ShowHelp()
end

function TankLayerHandler(message)
    if message:is("Layer") then
        return
    elseif message:is("KeyPress") then
        if message:getData() == "-112" then
            ShowTankHelp()
        end
    elseif message:is("ShowExtras") or message:is("ShowMTG") then
        -- The extras and more-games screens (ExtrasLayer.lua names a
        -- function after each message).
        TankWidgetFunc(message)
    elseif message:is("OptionsPopupLayer", "Init") then
        OptionsPopupLayerFunc(message)  -- the menu's options button
    elseif message:is("ScreensaverOptionsLayer", "Init") then
        ScreensaverOptionsLayerFunc(message)  -- the menu's screensaver button
    elseif message:is("ChangePlayerPopupLayer", "Init") then
        ChangePlayerPopupLayerFunc(message)  -- the menu's welcome line
    elseif message:is("PopupGroupLayer", "Init") and
        message:getVariables():getString("name") == "NotEnoughMoneyPopup" then
        AskPriceError(message)  -- a purchase the player cannot pay for
    elseif message:is("PopupGroupLayer", "Init") then
        PopupGroupLayerFunc(message)  -- the exit popup of the menu state, the money popup
    elseif OpenExperiencePopup(message) then
        -- the experience bar's popups (ExperiencePopups.lua)
    elseif message:is("BackgroundUpgradeBuyPopup", "Init") then
        BackgroundUpgradeBuyPopupFunc(message)  -- a click on a background upgrade
    elseif message:is("SkipTutorial", "up") then
        TankScreenWidget():AcceptMessage(Message("RunSkipTutorial"))
    elseif message:is("Bonuses", "Init") then
        ShowBonusesLayer()  -- the HUD's bonus-levels button (BonusesLayer.lua)
    elseif message:is("PlayMatch3") then
        OpenMatch3Field()
    elseif message:is("PlayISpy") then
        OpenISpyLayer()
    elseif message:is("InitQuestion") then
        AskSellQuestion(message)
    else
        TankScreenWidget():AcceptMessage(message)
    end
end
