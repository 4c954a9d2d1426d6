/*
 * Turns events on a board cell into visuals on effectLayers: breaks, money captions and treasure
 * flights towards the money panel. Breaks and flights take their settings from the XML element of
 * the description that bears their name, and log an error when it is missing. A break's effect is
 * handed back after it joins its layer, so that SetLightningOrigin can add the strike's blast to
 * it. Effects are placed at the widget's position plus CellPosition, the cell's corner.
 */
#include "match3/RifGameFieldWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "match3fx/BreakingEffects.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/MoneyGivingEffects.h"
#include "match3fx/MoneyIncreasing.h"
#include "render/Texture.h"

#include <cstring>

// The name serves twice, as the XML element and as the choice of class, so a new effect needs
// both. Returns null when either is missing. The ground effects ignore count, and only ice and
// lock use delay.
EffectBase* RifGameFieldWidget::ShowBreakingEffect(const char* name, int x, int y, int count, float delay,
                                                   bool byExplosion)
{
    rapidxml::xml_node<char>* root = description ? description->GetRoot() : nullptr;
    rapidxml::xml_node<char>* settings = root ? root->first_node(name) : nullptr;
    if (!settings) {
        Core::LogError(std::string(kDescriptionFile) + ": no \"" + name + "\" element; the break is not shown");
        return nullptr;
    }
    const FPoint corner(position + CellPosition(x, y));
    EffectBase* effect = nullptr;
    if (std::strcmp(name, "BreakingBoxEffect") == 0)
        effect = new BreakingBoxEffect(corner, settings, count, byExplosion);
    else if (std::strcmp(name, "BreakingIceEffect") == 0)
        effect = new BreakingIceEffect(corner, settings, count, byExplosion, delay);
    else if (std::strcmp(name, "BreakingLockEffect") == 0)
        effect = new BreakingLockEffect(corner, settings, count, byExplosion, delay);
    else if (std::strcmp(name, "BreakingStonesEffect") == 0)
        effect = new BreakingStonesEffect(corner, settings, count, byExplosion);
    else if (std::strcmp(name, "BreakingGroundEffect") == 0)
        effect = new BreakingGroundEffect(corner, settings, byExplosion);
    else if (std::strcmp(name, "BreakingGraniteGroundEffect") == 0)
        effect = new BreakingGraniteGroundEffect(corner, settings, byExplosion);
    if (!effect) {
        Core::LogError(std::string("RifGameFieldWidget: no breaking effect is called \"") + name + "\"");
        return nullptr;
    }
    effectLayers.Add(Match3EffectLayers::kBlastLayer, effect);
    return effect;
}

// Accepts a null effect, so callers can pass ShowBreakingEffect's result straight in. Causes other
// than kind 5 leave the effect as it was built.
void RifGameFieldWidget::SetLightningOrigin(EffectBase* effect, const Explosion& cause)
{
    // A lightning's strike blows the broken pieces away from its origin cell.
    if (!effect || cause.kind != 5)
        return;
    const FPoint origin =
        FPoint(position + CellPosition(cause.originX, cause.originY)) + FPoint(CELL_SIZE / 2, CELL_SIZE / 2);
    effect->ApplyBlast(int(cause.id), true, origin, 0.5f);
}

void RifGameFieldWidget::ShowCellMoney(int x, int y, int price)
{
    // The money captions of the board share layer 3 with those of the
    // treasure flights.
    effectLayers.Add(3, new MoneyIncreasing(FPoint(position + CellPosition(x, y)), price, 20.0f, 0.0f));
}

// Without a panel the amount is dropped silently.
void RifGameFieldWidget::AddPanelMoney(int amount)
{
    if (moneyPanel)
        moneyPanel->AddMoney(amount);
}

void RifGameFieldWidget::ShowTreasureFlight(int x, int y, const std::string& flight, const std::string& tail,
                                            int amount, bool artefact, int layer)
{
    rapidxml::xml_node<char>* root = description ? description->GetRoot() : nullptr;
    rapidxml::xml_node<char>* settings = root ? root->first_node(flight.c_str()) : nullptr;
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    // This test comes before the one on settings because both the flight and the direct payment go
    // through the panel; without it nothing is paid.
    if (!moneyPanel) {
        Core::LogError("RifGameFieldWidget: no money panel; the treasure's flight is not shown");
        return;
    }
    if (!settings) {
        // Without its element the treasure still pays, without a flight.
        Core::LogError(std::string(kDescriptionFile) + ": no \"" + flight +
                       "\" element; the treasure pays without its flight");
        // An artefact's caller passes 0 as the amount, so its price has to come from the piece.
        AddPanelMoney(artefact && piece ? piece->artefact.price : amount);
        return;
    }
    const FPoint start(position + CellPosition(x, y));
    const FPoint target = moneyPanel->GetMoneyPosition();
    // The artefact's flight carries the piece's own name, texture and price in place of an amount,
    // and has no particle tail. A missing texture becomes an empty name.
    if (artefact && piece) {
        const CellContent::Artefact& record = piece->artefact;
        const Match3FlightArtefact flown{record.name, record.flightTexture ? record.flightTexture->name : "",
                                         record.price};
        effectLayers.Add(layer, new NuggetsFlight(moneyPanel, start, target, flown, settings, "", effectLayers,
                                                  "ArefactSound"));
    } else {
        effectLayers.Add(layer, new NuggetsFlight(moneyPanel, start, target, amount, settings, tail, effectLayers));
    }
}
