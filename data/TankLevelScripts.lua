-- The script side of the tank name panel's level ceremony: the panel calls
-- "CupFunc" with ("InitShowCupWidget", level) and the FPoint "end_pos" of
-- the thumbnail to come when a tank level is about to be reached, and
-- "AquariumUpgrade" with the new level once its thumbnail has appeared.

-- Cup stand-in: until the cup screen comes, the ceremony runs without a cup.
function CupFunc(message)
end
-- End of the cup stand-in.

-- The sample reaction to a new tank level: the highest level reached is
-- noted for the player ("AquariumLevel").
function AquariumUpgrade(level)
    if level > gameInfo:getLocalInt("AquariumLevel", 0) then
        gameInfo:setLocalInt("AquariumLevel", level)
    end
end
