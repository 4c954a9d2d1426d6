/*
 * Ties names used in the data files to the code that builds the objects: widget types go to the
 * widget registry with their Create functions, main-menu panels to the panel makers.
 * RegisterPopupsTypes is the single entry and calls the panel part itself. Nothing is built here;
 * the makers run later, whenever a panel is asked for by name.
 */
#include "popups/PopupsRegistration.h"

#include "gui/WidgetTypeRegistry.h"
#include "popups/ButtonsPanel.h"
#include "popups/ChangePlayerPanel.h"
#include "popups/ChangePlayerPopupWidget.h"
#include "popups/ExperiencePanelPopupWidget.h"
#include "popups/CupWidget.h"
#include "popups/Bonuses.h"
#include "popups/HelpWidget.h"
#include "popups/MainMenuButtonPanels.h"
#include "popups/OtherGamesPopupWidget.h"
#include "popups/GameMenuPopupWidget.h"
#include "popups/HelpWidget.h"
#include "popups/MainMenuButtonPanels.h"
#include "popups/OptionsPopupWidget.h"
#include "popups/PrequelPanel.h"
#include "popups/PriceErrorPopupWidget.h"
#include "popups/Quillar3DPanel.h"
#include "popups/RankUpPopupWidget.h"
#include "popups/ScreensaverOptionsWidget.h"
#include "popups/SellFishPopupWidget.h"
#include "popups/TrophiesPopupWidget.h"
#include "state/GameInfo.h"
#include "widgets/PanelMakers.h"

namespace {

// A maker of the panel class that declines while the condition is false.
template <class PanelClass>
PanelMaker MakerWhen(bool (*wanted)())
{
    // The condition is tested each time the maker runs, not at registration, so a changed game
    // setting counts for the next panel made. A null condition means the panel is always made, and
    // a null result tells the caller there is no panel. The integer argument is ignored.
    return [wanted](int) -> std::shared_ptr<Panel> {
        if (wanted && !wanted())
            return nullptr;
        return std::make_shared<PanelClass>();
    };
}

bool HasExtrasButton()
{
    return gameInfo.HasExtrasButton();
}

// The exact opposite of HasExtrasButton, so for a given setting one of the "extras" and
// "screensaver" makers yields a panel and the other declines.
bool HasNoExtrasButton()
{
    return !gameInfo.HasExtrasButton();
}

bool NeedsMoreGames()
{
    // Without the setting the answer is true, so the two panels for other games are made unless it
    // turns them off.
    return gameInfo.getGlobalBool("need_mtg", true);
}

// The names are the keys by which the panels are looked up, so renaming one here without the
// panels file leaves its panel unmade.
void RegisterMainMenuPanels()
{
    RegisterPanelMaker("start", MakerWhen<StartPanel>(nullptr));
    RegisterPanelMaker("options", MakerWhen<OptionsPanel>(nullptr));
    RegisterPanelMaker("changePlayer", MakerWhen<ChangePlayerPanel>(nullptr));
    RegisterPanelMaker("fishatlas", MakerWhen<FishAtlasPanel>(nullptr));
    RegisterPanelMaker("extras", MakerWhen<ExtrasPanel>(HasExtrasButton));
    RegisterPanelMaker("screensaver", MakerWhen<ScreensaverPanel>(HasNoExtrasButton));
    RegisterPanelMaker("moreTolmaneGames", MakerWhen<MoreTolmaneGamesPanel>(NeedsMoreGames));
    RegisterPanelMaker("prequel", MakerWhen<PrequelPanel>(NeedsMoreGames));
    RegisterPanelMaker("exit", MakerWhen<ExitPanel>(nullptr));
    RegisterPanelMaker("buttons", MakerWhen<ButtonsPanel>(nullptr));
    RegisterPanelMaker("Quillar3D", MakerWhen<Quillar3DPanel>(nullptr));
}

}  // namespace

// A new popup widget needs its line here, with the name spelled exactly as in the data.
void RegisterPopupsTypes()
{
    Core::RegisterWidgetType("HelpWidget", &HelpWidget::Create);
    // The players, fish sale and price-error popups.
    Core::RegisterWidgetType("ChangePlayerPopupWidget", &ChangePlayerPopupWidget::Create);
    Core::RegisterWidgetType("SellFishPopupWidget", &SellFishPopupWidget::Create);
    Core::RegisterWidgetType("PriceErrorPopupWidget", &PriceErrorPopupWidget::Create);
    // The other games' offers: free coins and free items.
    Core::RegisterWidgetType("OtherGamesPopupWidget", &OtherGamesPopupWidget::Create);
    // The experience bar's popups.
    Core::RegisterWidgetType("ExperiencePanelPopupWidget", &ExperiencePanelPopupWidget::Create);
    Core::RegisterWidgetType("RankUpPopupWidget", &RankUpPopupWidget::Create);
    // The options popup and the in-game menu, each over its popup aquarium.
    Core::RegisterWidgetType("OptionsPopupWidget", &OptionsPopupWidget::Create);
    Core::RegisterWidgetType("GameMenuPopupWidget", &GameMenuPopupWidget::Create);
    // The screensaver options and trophies popups.
    Core::RegisterWidgetType("ScreensaverOptionsWidget", &ScreensaverOptionsWidget::Create);
    Core::RegisterWidgetType("TrophiesPopupWidget", &TrophiesPopupWidget::Create);
    RegisterMainMenuPanels();
    // The cup award and the bonus-levels screen.
    Core::RegisterWidgetType("CupWidget", &CupWidget::Create);
    Core::RegisterWidgetType("Bonuses", &Bonuses::Create);
}
