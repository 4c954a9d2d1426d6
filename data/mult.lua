-- The script of the sample layered animation (mults.xml): the table "mult"
-- holds its layers and objects.

local time = 0

function AnimationInit()
    local front = mult.front
    front.glow.color = Color(255, 246, 176, 60)
    front.glow:Do("Additive")
    front.glow.y = 320
    for i, star in ipairs({front.star1, front.star2, front.star3}) do
        star.x = 120 + i * 60
        star.y = 300
    end
    mult.middle.starfish.x = 400
    mult.middle.starfish.y = 70
end

function AnimationReset()
    time = 0
    SetIdTextScene(1, 170, 380)
    SetAlpha(255)
end

function AnimationDo(dt)
    time = time + dt
    local fish = mult.middle.fish
    fish.x = 560 - (time * 60) % 620
    fish.y = 170 + 20 * math.sin(time * 2)
    fish.angle = 8 * math.sin(time * 2)
    mult.middle.starfish.angle = -time * 30
    mult.front.star2.scale = 1 + 0.3 * math.sin(time * 3)
    if time > 6 then
        SetIdTextScene(2, 170, 380)
    end
    if time > 12 then
        AnimationReset()
    end
end
