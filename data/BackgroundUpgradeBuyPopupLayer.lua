-- The upgrade purchase popup's layer: ("BackgroundUpgradeBuyPopup", "Init")
-- shows it, its buttons' messages go on to the widget, ("Close") takes it away.

function BackgroundUpgradeBuyPopupFunc(message)
    ServePopupLayer("BackgroundUpgradeBuyPopup", "BackgroundUpgradeBuyPopupWidget", message)
end
