-- Script of the second scene of the sample cut-scene "intro". It runs in the
-- scene's own script state, which knows only the class "Object".

function Init()
end

-- The fish bobs up and down and tilts with its motion as it swims.
function Swim(obj, progress)
    local phase = progress * 6 * math.pi
    obj.y = 18 * math.sin(phase)
    obj.angle = 8 * math.cos(phase)
end
