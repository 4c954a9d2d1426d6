#pragma once

#include "core/curves/TimeSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "render/text/TText.h"
#include "store/Bookmark.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class HandEditBox;
class Message;
class TextPrinter;
class UsualButton;
namespace Render {
class Texture;
}

// A posted request that opens the named popup over the tank screen; its
// answer comes back as ("Close", popup) with the string "result".
Message StorePopupRequest(const std::string& popup);
// The message handed at once to "TankWidget" on "TankLayer" (logged when
// there is none).
void SendToStoreTankScreen(Message& message);

// The popup a store bookmark opens over its list for one item: the item
// glides from its tile into the popup, its price flies to the popup's price
// place, and the popup shows the item's name, description and experience
// with a buy and a no button (for fish also gender and rename buttons and
// an edit box with the new fish's name). Buying runs the purchase of the
// item's kind (BuyPopupPurchase.cpp); drawing is BuyPopupDraw.cpp. Points
// are relative to the bookmark. Its states are its own, apart from the
// store's and the panel's.
struct Bookmark::BuyPopup {
    static constexpr int kAppearing = 0;
    static constexpr int kShown = 1;
    static constexpr int kDisappearing = 2;
    static constexpr int kHidden = 3;
    static constexpr float kAppearSeconds = 0.4f;

    // Reads the bookmark's popup element of the store file; a missing child
    // leaves its part out (no picture, a button without pictures at (0, 0)).
    BuyPopup(const rapidxml::xml_node<char>* element, const std::string& kind, const IPoint& origin);
    ~BuyPopup();

    void Open(std::shared_ptr<ContentButton> button, int index);
    void SetState(int newState);
    void Update(float dt);
    void AcceptMessage(const Message& message);
    bool MouseDown(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseUp(const IPoint& point);
    int GetCursorState(const IPoint& point);
    // A name of the chosen gender that no fish of the current tank bears,
    // not drawn again until the pool is used up; empty when none is left.
    std::string GetRandomFishName();
    void Draw();

    bool IsHidden() const { return state == kHidden; }
    bool IsAppearingOrShown() const { return state == kAppearing || state == kShown; }

    // Counts "FishNameMale1…" and "FishNameFemale1…" among the texts into
    // the global ints "NumberOfMaleFishNames" and "NumberOfFemaleFishNames".
    static void CountFishNames();

    float eased = 0.0f;
    Render::Texture* backgroundFrame = nullptr;
    FPoint backgroundIconPos;
    FPoint pricePos;
    IPoint origin;
    std::string kind;
    FPoint backgroundCenter;
    FPoint contentBackgroundCenter;
    float progress = 1.0f;
    std::string name;
    std::string newTankPopupName;
    std::shared_ptr<UsualButton> maleButton;
    std::shared_ptr<UsualButton> femaleButton;
    std::shared_ptr<UsualButton> renameButton;
    std::shared_ptr<UsualButton> buyButton;
    std::shared_ptr<UsualButton> noButton;
    Render::Texture* xpStar = nullptr;
    Render::Texture* smile = nullptr;
    FPoint smilePos;
    Render::Texture* background = nullptr;
    FPoint backgroundPos;
    Render::Texture* contentBackground = nullptr;
    FPoint contentBackgroundPos;
    Render::Texture* editBoxBackground = nullptr;
    FPoint editBoxBackgroundPos;
    std::shared_ptr<TextPrinter> tankTitle;
    TText nameText;
    FPoint nameTextPos;
    TText descriptionText;
    FPoint descriptionTextPos;
    std::shared_ptr<TextPrinter> experience;
    std::string gender = "Male";
    std::string fishName;
    std::shared_ptr<HandEditBox> nameEditBox;
    int itemIndex = -1;
    int state = kHidden;
    bool showBackground = true;
    bool showTank = true;
    Render::Texture* tankPicture = nullptr;
    float priceAlpha = 1.0f;
    float noMoneyTimer = 0.0f;
    float noMoneyScale = 0.0f;
    TText noMoneyText;
    math::TimeSpline noMoneyCurve;
    std::shared_ptr<ContentButton> contentButton;
    std::vector<std::string> namePool;

private:
    // The buttons in input order: rename, female, male (fish), buy, no.
    std::vector<UsualButton*> InputButtons() const;
    void ChooseGender(const std::string& chosen);
    void Rename();
    void SetTexts(int index);
    void CloseWithNo();
    bool IsRelease(const Message& message, const std::shared_ptr<UsualButton>& button) const;

    // The purchase (BuyPopupPurchase.cpp).
    void Buy();
    bool CanAfford() const;
    void BuyFish();
    void BuyDecoration();
    void BuyTank();
    void BuyBackground();
    void AnswerBackgroundInstall(const Message& message);
    // Hand-over to the store's purchase flights (BuyPopupPurchase.cpp).
    void StartDecorationFlight();
    void StartBackgroundFlight(const std::string& backgroundName);
    void StartTankFlight(int tankNumber, const std::string& backgroundName);
    FPoint FlightStart(float lift) const;

    // Drawing (BuyPopupDraw.cpp).
    void DrawPanel(const FPoint& tile);
    void DrawTexts();
    void DrawContentBackground(const FPoint& tile);
    void DrawItem(const FPoint& tile);
    void DrawBackgroundItem(const IPoint& at);
    void DrawPrice(const FPoint& tile);
    void DrawNoMoney();
};
