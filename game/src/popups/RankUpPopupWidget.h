#pragma once

#include "core/math/FPoint.h"
#include "popups/UnlockStripPopupWidget.h"

#include <memory>
#include <string>

class TText;

namespace Render {
class Texture;
}

// The popup on the layer "RankUpPopupLayer" that the experience bar opens
// once it has raised the player's "Rank" to R: the sample "RankUp", the
// rank number (the element's child "rank": "x", "y", "font"), the strip
// ("listTop") of everything rank R unlocks and the award row centred on
// "money" ("TextRankUpAwardCoin", the coin "SpongePanelSmallTankCoin" and
// " N ", N the coins of rank R - 1). When R unlocks nothing, the popup
// "RankUpPopup2" opens in its place, growing from the request's
// "scaleCenter". The Ok that closes it is handed on to "TankWidget", which
// then gets "AddTankCoins" N: the award is paid once, on confirmation.
class RankUpPopupWidget : public UnlockStripPopupWidget {
public:
    // Left end of the award text, lower-left corner of the coin and left end
    // of the amount, for a row centred on the point (widths e, g, f of the
    // text, the coin and the amount in the rank font).
    struct AwardLayout {
        FPoint text;
        FPoint coin;
        FPoint amount;
    };
    static AwardLayout LayOutAward(const FPoint& centre, int e, int g, int f);

    RankUpPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~RankUpPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;

    const std::string& GetAwardAmount() const { return awardAmount; }
    const FPoint& GetRankPos() const { return rankPos; }
    const FPoint& GetMoneyPos() const { return moneyPos; }
    // The award row as it is drawn now (around the first popup).
    AwardLayout CurrentAwardLayout() const;

private:
    void ReadRankAndMoney(const rapidxml::xml_node<char>* popup);
    void Confirm(const Message& ok);
    FPoint FirstPosition() const;

    Render::Texture* coinTexture = nullptr;  // owned by the resource manager
    std::shared_ptr<TText> awardText;       // the resource manager's own text
    FPoint moneyPos;
    FPoint rankPos;
    std::string rankFont;
    std::string awardAmount;
};
