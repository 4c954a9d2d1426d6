-- The fish's behaviours and actions. Before every call a fish makes into
-- these functions it sets the global "fish" (and "tutorialFish" for the
-- tutorial's guide) to itself. A behaviour's "Init_" function fills the
-- fish's action queue; each action names the function that starts it and
-- the condition that ends it. When the queue runs dry the fish asks
-- SetNewBehaviour for the next behaviour. Loading this file again (F9 in the
-- tank) replaces every function.

-- Seconds a whole-body trick or a mimic blends in and out.
local BLEND = 0.3

local function Vector(x, y, z)
    return Vector3(x, y, z)
end

-- Waits on the front of the queue, in place of the action that calls it,
-- until the condition holds.
local function WaitInstead(condition, duration)
    fish:ReplaceFirstActionOfQueue("Action_NONE", "", condition, duration or 0, "")
end

---------------------------------------------------------------------------
-- Choosing behaviours

-- The veto: a fish that is eating or entering the tank finishes that first.
function SetBehaviourTest(name)
    local current = fish:GetBehaviour()
    if current == "BEHAVIOUR_FEEDING" and fish:GetActionsQueueSize() > 0 then
        return name == "BEHAVIOUR_IDLE_SWIMMING"
    end
    if current == "BEHAVIOUR_APPEARANCE" and fish:GetActionsQueueSize() > 0 then
        return name == "BEHAVIOUR_IDLE_SWIMMING"
    end
    return true
end

-- Weights of the single fish's pastimes.
local PASTIMES = {
    {"BEHAVIOUR_IDLE_SWIMMING", 6},
    {"BEHAVIOUR_TURN_TO_PLAYER", 2},
    {"BEHAVIOUR_GLANCE", 2},
    {"BEHAVIOUR_TRICK", 1},
    {"BEHAVIOUR_TALK", 1},
    {"BEHAVIOUR_THINK", 1},
}

local function PickPastime()
    local total = 0
    for _, entry in ipairs(PASTIMES) do
        total = total + entry[2]
    end
    local draw = RandomInt(1, total)
    for _, entry in ipairs(PASTIMES) do
        draw = draw - entry[2]
        if draw <= 0 then
            return entry[1]
        end
    end
    return "BEHAVIOUR_IDLE_SWIMMING"
end

-- v: "state" (the tank's state) and "fish_for_sell".
function SetNewBehaviour(v)
    if v:getBool("fish_for_sell") then
        fish:SetBehaviour("BEHAVIOUR_TURN_TO_PLAYER", VariableSet())
        return
    end
    if fish:IsSameGregarious(fish:GetAnimationId()) and RandomInt(1, 10) > 1 then
        -- The school's action reads its speed from the set it is queued with.
        fish:GetNextActionVariableSet():setFloat("speedGregariousSwimming", 0)
        fish:SetBehaviour("BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING", VariableSet())
        return
    end
    fish:SetBehaviour(PickPastime(), VariableSet())
end

-- The tutorial's guide turtle chooses no pastime of its own: once its
-- queue is done it rests out of view (and the tank neither moves nor draws
-- it) until the next step calls it (see FishStartTutorial).
function TutorialFishSetNewBehaviour() end

---------------------------------------------------------------------------
-- Behaviours

function Init_BEHAVIOUR_IDLE_SWIMMING(v)
    for i = 1, RandomInt(1, 3) do
        fish:AddActionToQueue("Action_SWIM_TO_RANDOM_POINT", "", "FINISH_CONDITION_EMPTY_PATH", 0, "")
    end
end
function Finish_BEHAVIOUR_IDLE_SWIMMING(v) end

-- A school fish that is not gregarious swims alone.
function Init_BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING(v)
    Init_BEHAVIOUR_IDLE_SWIMMING(v)
end
function Finish_BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING(v) end

function Init_BEHAVIOUR_TURN_TO_PLAYER(v)
    fish:AddActionToQueue_TurningToPlayer(1.5)
    fish:AddActionToQueue_AddMimic("SMILE", 1, 1.5, 0, 0.5)
    fish:AddActionToQueue_TurningToHorizontal(1)
end
function Finish_BEHAVIOUR_TURN_TO_PLAYER(v) end

function Init_BEHAVIOUR_GLANCE(v)
    for i = 1, RandomInt(1, 3) do
        local side = RandomFloat(-0.5, 0.5)
        fish:AddActionToQueue_EyesTurning(Vector(side, RandomFloat(-0.3, 0.3), 1), 0.4, RandomFloat(0.5, 1.2))
    end
    fish:AddActionToQueue("Action_SWIM_TO_RANDOM_POINT", "", "FINISH_CONDITION_EMPTY_PATH", 0, "")
end
function Finish_BEHAVIOUR_GLANCE(v) end

-- One of the kind's listed tricks; a kind without one swims on.
function Init_BEHAVIOUR_TRICK(v)
    local trick = gameInfo:GetFishSpecificAnimation(fish:GetIndex(), "onFishClick")
    if trick ~= "" then
        fish:AddActionToQueue_ShowGlobalAnim(trick)
    end
    fish:AddActionToQueue("Action_SWIM_TO_RANDOM_POINT", "", "FINISH_CONDITION_EMPTY_PATH", 0, "")
end
function Finish_BEHAVIOUR_TRICK(v) end

-- Now and then a fish turns to the viewer and says something: one of its
-- lines, or a picture or a sparkle in the balloon. Where a screen draws
-- buttons over the tank (the tank screen's HUD), it names the part of the
-- water where balloons stay clear of them in the global FishTalkArea
-- ({left, right, bottom, top}); the fish swims there before it talks.
local SAYINGS = {"FishTalkHello", "FishTalkHungry", "FishTalkTank"}
local TALK_SPEED = 200
local function SwimToTheTalkArea()
    local area = FishTalkArea
    if type(area) ~= "table" then
        return
    end
    local place = Vector(RandomFloat(area.left, area.right), RandomFloat(area.bottom, area.top), fish:GetPath():Pos().z)
    fish:AddActionToQueue_AddMovePoint(place, Vector(1, 0, 0), TALK_SPEED)
end
function Init_BEHAVIOUR_TALK(v)
    SwimToTheTalkArea()
    fish:AddActionToQueue_TurningToPlayer(1)
    local choice = RandomInt(1, #SAYINGS + 2)
    if choice <= #SAYINGS then
        fish:AddActionToQueue_AddTalkText(SAYINGS[choice])
    elseif choice == #SAYINGS + 1 then
        fish:AddActionToQueue("Action_SAY_PICTURE", "", "FINISH_CONDITION_EMPTY_BALLOON_QUEUE", 0, "")
    else
        fish:AddActionToQueue("Action_SAY_SPARKLE", "", "FINISH_CONDITION_EMPTY_BALLOON_QUEUE", 0, "")
    end
    fish:AddActionToQueue_TurningToHorizontal(1)
end
function Finish_BEHAVIOUR_TALK(v) end

-- ... or thinks, swimming on, of food, love or money.
function Init_BEHAVIOUR_THINK(v)
    fish:AddActionToQueue("Action_THINK_OF_PICTURE", "", "FINISH_CONDITION_EMPTY_BALLOON_QUEUE", 0, "")
    fish:AddActionToQueue("Action_SWIM_TO_RANDOM_POINT", "", "FINISH_CONDITION_EMPTY_PATH", 0, "")
end
function Finish_BEHAVIOUR_THINK(v) end

-- A tap on the glass: the fish turns round, surprised, and angry after the
-- third tap.
function Init_BEHAVIOUR_GLASS_CLICK(v)
    fish:AddActionToQueue_TurningToPlayer(3)
    if fish:GetCountClick() >= 3 then
        fish:AddActionToQueue_SetMimic("ANGER", 1.5, 1, 0, 0.5)
    else
        fish:AddActionToQueue_SetMimic("SURPRISE", 1.5, 0.8, 0, 0.5)
    end
    fish:AddActionToQueue("Action_SWIM_TO_RANDOM_POINT", "", "FINISH_CONDITION_EMPTY_PATH", 0, "")
end
function Finish_BEHAVIOUR_GLASS_CLICK(v) end

function Init_BEHAVIOUR_FEEDING(v)
    fish:AddActionToQueue("INTERNAL_ACTION_FEEDING", "", "FINISH_CONDITION_FEEDING_ENDED", 0, "")
end
function Finish_BEHAVIOUR_FEEDING(v) end

function Init_BEHAVIOUR_APPEARANCE(v)
    fish:AddActionToQueue("INTERNAL_ACTION_APPEARANCE", "", "FINISH_CONDITION_DURATION", 2, "")
end
function Finish_BEHAVIOUR_APPEARANCE(v) end

-- The guide turtle, made out of view on the left, waits there.
function Init_BEHAVIOUR_TUTORIAL(v) end
function Finish_BEHAVIOUR_TUTORIAL(v) end

-- Looking at a decoration: v holds "lookingAtDecorationUniqueId" and the
-- point to look at, "lookAt".
function Init_BEHAVIOUR_LOOKING_AT_DECORATION(v)
    fish:AddActionToQueue_TurningToPlayer(1)
    fish:AddActionToQueue_AddMimic("SMILE", 1, 1, 0, 0.5)
end
function Finish_BEHAVIOUR_LOOKING_AT_DECORATION(v) end
Init_BEHAVIOUR_LOOKING_AT_DECORATION_TEXT = Init_BEHAVIOUR_LOOKING_AT_DECORATION
Finish_BEHAVIOUR_LOOKING_AT_DECORATION_TEXT = Finish_BEHAVIOUR_LOOKING_AT_DECORATION
Init_BEHAVIOUR_NEW_DECORATION_SALUTATION = Init_BEHAVIOUR_LOOKING_AT_DECORATION
Finish_BEHAVIOUR_NEW_DECORATION_SALUTATION = Finish_BEHAVIOUR_LOOKING_AT_DECORATION
Init_BEHAVIOUR_NEW_DECORATION_SALUTATION_WITH_TEXT = Init_BEHAVIOUR_LOOKING_AT_DECORATION
Finish_BEHAVIOUR_NEW_DECORATION_SALUTATION_WITH_TEXT = Finish_BEHAVIOUR_LOOKING_AT_DECORATION

---------------------------------------------------------------------------
-- Actions (v: the action's parameters)

function Action_NONE(v) end

function Action_SWIM_TO_RANDOM_POINT(v)
    fish:GetPath():AddRandomPoint(300)
    fish:GetV():Push_CHANGING_METHOD_EASE(RandomFloat(90, 180), 1, 0.5, 0.5)
    fish:GetTail():Set_STATE_NORMAL_MOVE(true, 1, 0)
    fish:GetFins():Set_STATE_NORMAL_MOVE(true, 1, 0)
end

-- A panel fish's idle swim: a short way, then the next.
function Action_1_BEHAVIOUR_IDLE_SWIMMING(v)
    fish:GetPath():AddRandomPoint(150)
    fish:GetV():Push_CHANGING_METHOD_EASE(RandomFloat(60, 100), 1, 0.5, 0.5)
end

-- A school fish that caught up with its lead slows down for a moment.
function Action_STOPPING(v)
    fish:GetV():Clear()
    fish:GetV():Push_CHANGING_METHOD_EASE(60, 1, 0.5, 0.5)
    fish:GetTail():Set_STATE_WAIT_POSE(true, 1, 0)
end
function Finish_Action_STOPPING(v)
    fish:GetTail():Set_STATE_NORMAL_MOVE(true, 1, 0)
end

function Init_ACTION_MOVE(v)
    fish:MoveTo(v:getVector3("screenPoint"), v:getVector3("dir"), v:getFloat("speed"))
    WaitInstead("FINISH_CONDITION_EMPTY_PATH")
end

-- v: "type" ("player", "horizontal", "vector" or "onVector"), "dir", "speed".
function Init_ACTION_TURNING(v)
    local kind, speed = v:getString("type"), v:getFloat("speed")
    fish:GetPath():Clear()
    if kind == "player" then
        fish:GetPath():TurnToPlayer(speed)
    elseif kind == "horizontal" then
        fish:GetPath():TurnToHorizontal(speed)
    else
        fish:GetPath():TurnToVector(v:getVector3("dir"), speed)
    end
    WaitInstead("FINISH_CONDITION_TURNING")
end

-- v: "dir" (in the fish's own frame), "speed" (seconds of the turn), "pause".
function Init_ACTION_EYES_TURNING(v)
    fish:GetEyes():Set_STATE_EYES_TURNING(v:getFloat("pause") + 0.5, v:getVector3("dir"), v:getFloat("speed"),
                                          v:getFloat("pause"))
    WaitInstead("FINISH_CONDITION_DURATION", v:getFloat("pause") + 0.5)
end

local function PlayMimic(v, prefix)
    local face = fish:GetFace()
    local operation = face[prefix .. v:getString("mimic")]
    if operation then
        operation(face, v:getFloat("speed"), v:getFloat("pauseDuration"), v:getFloat("delay"),
                  v:getFloat("disappearanceDuration"))
        WaitInstead("FINISH_CONDITION_MIMIC_END")
    else
        WriteMessageToLog("LoadBehaviours.lua: no mimic " .. v:getString("mimic"))
    end
end

-- v: "mimic" (SMILE, BIG_SMILE, SAD, ANGER, SCARE, SURPRISE, EYES_CLOSED),
-- "speed", "pauseDuration", "delay", "disappearanceDuration".
function Init_ACTION_ADDING_MIMIC(v)
    PlayMimic(v, "Add_STATE_")
end

function Init_ACTION_SETTING_MIMIC(v)
    PlayMimic(v, "Set_STATE_")
end

function Init_ACTION_GLOBAL_ANIM(v)
    fish:GetGlobalAnimations():SetState(v:getString("anim"), BLEND, BLEND)
end
function Finish_ACTION_GLOBAL_ANIM(v) end

function Init_ACTION_SETTING_MY_GLOBAL_ANIMATION(v)
    fish:GetGlobalAnimations():SetState(v:getString("anim"), v:getFloat("appearance"), v:getFloat("disappearance"))
end
function Finish_ACTION_SETTING_GLOBAL_ANIMATION(v) end

-- v: "textId", "time" (seconds), "shift" (the balloon's lift).
function Init_ACTION_SPEAKING(v)
    local panels = fish:GetFishPanelsManager()
    panels:AddMouthSpeechBalloonToQueue("CONTENT_TYPE_TEXT", v:getString("textId"), v:getFloat("time"),
                                        "REMOVE_CONDITION_NONE", IPoint(0, 0))
    panels:SetShiftBaloon(v:getFloat("shift"))
    WaitInstead("FINISH_CONDITION_EMPTY_BALLOON_QUEUE")
end

-- Seconds a picture, a sparkle or a thought stays in its balloon.
local BALLOON_TIME = 3
local THOUGHTS = {"ThinkFood", "ThinkHeart", "ThinkCoin"}

function Action_SAY_PICTURE(v)
    fish:GetFishPanelsManager():AddMouthSpeechBalloonToQueue("CONTENT_TYPE_PICTURE", "ThinkCoin", BALLOON_TIME,
                                                             "REMOVE_CONDITION_NONE", IPoint(0, 0))
end

function Action_SAY_SPARKLE(v)
    fish:GetFishPanelsManager():AddMouthSpeechBalloonToQueue("CONTENT_TYPE_PARTICLE_EFFECT", "Glitter", BALLOON_TIME,
                                                             "REMOVE_CONDITION_NONE", IPoint(70, 60))
end

function Action_THINK_OF_PICTURE(v)
    fish:GetFishPanelsManager():AddThinkBallonToQueue(THOUGHTS[RandomInt(1, #THOUGHTS)], BALLOON_TIME,
                                                      "REMOVE_CONDITION_NONE")
end

-- Dialogs between fishes: the sample tank has none, so a fish that is told
-- to wait for one goes on at once.
function Action_WaitDialog(v) end
function DialogLogic(v) end
function Action_AcceptMessage(v)
    fish:AcceptMessage(Message(v:getString("message")))
end

---------------------------------------------------------------------------
-- The tank screen opens its popups through this: the message names the
-- popup's layer, whose opening function is the layer's name + "Func".
function TankWidgetFunc(message)
    local open = rawget(_G, message:getPublisher() .. "Func")
    if open then
        open(message)
    else
        WriteMessageToLog("TankWidgetFunc: no function " .. message:getPublisher() .. "Func")
    end
end

---------------------------------------------------------------------------
-- The tank's hooks. The fish above choose their own behaviours, so the tank
-- only has to be told about; a hook here that does nothing keeps the tank
-- quiet where it calls by name.

function InitializeTank() end
function UpdateBehaviour(dt) end

-- A click in the water rings it (the food comes from the tank screen's
-- food jar) and knocks on the glass: every fish turns to look (true: the
-- tank plays the knock).
function LeftMouseClick(point)
    if GUI:isLayerLoaded("TankLayer") then
        GUI:getLayer("TankLayer"):getWidget("TankWidget"):AcceptMessage(Message("AddRipple"))
    end
    if fishes then
        for i = 0, fishes:size() - 1 do
            fishes:at(i):SetBehaviour("BEHAVIOUR_GLASS_CLICK", VariableSet())
        end
    end
    return true
end

-- The move tool's hand is at the point: no fish flees from it yet.
function CheckFishesFear(point) end

-- The sponge's first blot (the dirty-tank hint) lies on the glass in front
-- of the fish, left of the screen's middle.
function GetPollutionPos()
    return FPoint(400, 380)
end

-- The last blot is wiped at the point: the fish do not celebrate yet.
function FishAllCleanedUp(point) end

function NewDecorationBought(decoration)
    return 0
end

-- A press on a decoration (its "type" and "uniqueId"): the fish take no
-- notice of it yet.
function BeautyMouseDown(variables)
end

-- The player picks up, resizes, mirrors or sells the decoration of that
-- unique id: no fish behaviour waits at decorations yet.
function UserActingWithDecoration(uniqueId)
end

-- The tutorial the developer key T restarts: none.
function GetNameTutorial()
    return ""
end

function TankKeyPress(key) end
function FishBuyNewBackground() end
function FishEnterInventar() end
function FishEnterBackgrounds() end
function FishFromShopToMainMenu() end
function FishFromMainMenuToShop() end
function FishRankUp() end
function FishClosePanel() end
function FishTakeFood() end
function NewAchievement() end
function FishCloseInventar(v) end
function FishCloseBackgrounds(v) end
-- A message to the tank screen, when it is loaded.
function SendToTankWidget(message)
    if GUI:isLayerLoaded("TankLayer") then
        GUI:getLayer("TankLayer"):getWidget("TankWidget"):AcceptMessage(message)
    end
end

-- A player's first visit to his first tank starts the tutorial: a player is
-- greeted once, and a tank bought later opens without the greeting.
function FishOpenTank(v)
    local player = gameInfo:CurrentPlayerInfo()
    local firstTank = player ~= nil and player:GetCurrentTankId() == 0
    if v:getBool("FirstTimeInTank") and firstTank and not gameInfo:TutorialWasShow("NewPlayer") then
        SendToTankWidget(Message("ShowTutorial", "NewPlayer"))
    end
end

-- The guide turtle. A shown step calls it: it swims in from the left to its
-- place (or stays there), turns to the player, lets the step begin
-- ("EndWaitTurtle") and says the step's text, "Tutorial_" .. the step's id,
-- for as long as the step is on screen. A finished step sends it back out of
-- view. Without a guide (no turtle kind in the fish table) the step begins
-- at once.
local TURTLE_PLACE = Vector3(170, 300, -100)
local TURTLE_HOME = Vector3(-400, 400, 0)
local TURTLE_SPEED = 320
local TUTORIAL_TALK_TIME = 3600

function FishStartTutorial(message)
    local turtle = tutorialFish
    if turtle == nil then
        SendToTankWidget(Message("EndWaitTurtle"))
        return
    end
    fish = turtle
    turtle:ClearAllActions()
    turtle:AddActionToQueue_AddMovePoint(TURTLE_PLACE, Vector3(1, 0, 0), TURTLE_SPEED)
    turtle:AddActionToQueue_TurningToPlayer(0.6)
    turtle:AddEndMessageToLastAction(Message("EndWaitTurtle"))
    turtle:AddActionToQueue_AddTalkTimeText("Tutorial_" .. message:getData(), TUTORIAL_TALK_TIME)
end

function FishFinishTutorial(id)
    local turtle = tutorialFish
    if turtle == nil then
        return
    end
    fish = turtle
    turtle:ClearAllActions()
    turtle:AddActionToQueue_AddMovePoint(TURTLE_HOME, Vector3(-1, 0, 0), TURTLE_SPEED)
end
function OnSkipTutorial(id) end
function TutorialBackupFunc() end
function FishFromMatch3ToTank(data) end
function StarFallen(message) end
function StarExploded(message) end
function NewFishAppeared(message) end
