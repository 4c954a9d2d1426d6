-- The script side of the tank name panel's level ceremony: the panel calls
-- "CupFunc" (CupLayer.lua) with ("InitShowCupWidget", level) and the FPoint
-- "end_pos" of the thumbnail to come when a tank level is about to be
-- reached, and "AquariumUpgrade" with the new level once its thumbnail has
-- appeared.

-- The sample reaction to a new tank level: the highest level reached is
-- noted for the player ("AquariumLevel").
function AquariumUpgrade(level)
    if level > gameInfo:getLocalInt("AquariumLevel", 0) then
        gameInfo:setLocalInt("AquariumLevel", level)
    end
end
