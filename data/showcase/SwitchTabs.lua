-- The showcase's tabs: each chosen tab posts its name; the layer logs it.

local tabs = { ShowcaseTabOne = true, ShowcaseTabTwo = true, ShowcaseTabThree = true }

function ShowcaseSwitchTabsFunc(message)
    if tabs[message:getPublisher()] then
        WriteMessageToLog("Showcase tab chosen: " .. message:getPublisher())
    end
end
