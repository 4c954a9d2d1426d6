/*
 * Runs the buying dialog that a store tab opens over one item, from reading its layout to handling
 * its input. Open takes the tile's ContentButton, fills the texts and starts the appearing state.
 * Update then moves a single progress value, and from its eased form derives the picture's offset
 * and scale and the flight of the price. These are written into the ContentButton itself, so
 * hiding has to put them back to their tile values. Button releases arrive as messages in
 * AcceptMessage, which buys, closes or, for fish, changes gender and name. Parts that belong to
 * one kind of item are guarded by comparing kind.
 */
#include "store/BuyPopup.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "decor/BeautyMover.h"
#include "gui/InputSystemImpl.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "store/ContentButton.h"
#include "widgets/GameUtilities.h"
#include "widgets/HandEditBox.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

using BuyPopupNode = rapidxml::xml_node<char>;

constexpr float kBuyPopupButtonSpeed = 3.0f;
constexpr float kPopupFishLift = 20.0f;     // a fish settles this much above the content background's centre
constexpr float kPopupFishDepth = 400.0f;   // and this much nearer
constexpr float kPopupPictureGrowth = 0.3f; // the picture ends 1.3 times its tile size

FPoint BuyPopupPlaceOf(const BuyPopupNode* node)
{
    return FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f));
}

// The texture named by "textureId"; none for a missing element or id.
Render::Texture* BuyPopupTextureOf(const BuyPopupNode* node)
{
    // An element without the attribute gives an empty id, which stops here instead of becoming a
    // texture request.
    const std::string id = Xml::ReadStringOr(node, "textureId", "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

// The centre of a texture drawn at place (the place itself without one).
FPoint BuyPopupCentreOf(Render::Texture* texture, const FPoint& place)
{
    if (!texture)
        return place;
    // Halved as float, so odd sizes keep their half: a texture 101 wide placed at x = 10 has its
    // centre at 60.5.
    const IRect size = texture->GetImageRect();
    return FPoint(place.x + float(size.width) / 2.0f, place.y + float(size.height) / 2.0f);
}

// The localised text; empty for an unknown id (the resource manager logs it).
TText BuyPopupTextOf(const std::string& id)
{
    const std::shared_ptr<TText> text = Core::resourceManager.GetText(id);
    return text ? *text : TText();
}

}  // namespace

// Builds the request without sending it. The calling layer and widget named in it are the same
// pair that SendToStoreTankScreen addresses.
Message StorePopupRequest(const std::string& popup)
{
    Message request("PopupGroupLayer", "Init");
    request.getVariables().setString("name", popup);
    request.getVariables().setString("callingLayerName", "TankLayer");
    request.getVariables().setString("callingWidgetName", "TankWidget");
    return request;
}

void SendToStoreTankScreen(Message& message)
{
    // SendToWidget delivers during this call and reports whether it found the widget; a miss is
    // logged with the message's publisher and otherwise ignored.
    if (!gameInfo.SendToWidget("TankLayer", "TankWidget", message))
        Core::LogError("Store: \"" + message.getPublisher() + "\" finds no \"TankWidget\" on \"TankLayer\"");
}

Bookmark::BuyPopup::BuyPopup(const BuyPopupNode* element, const std::string& kind, const IPoint& origin)
    : origin(origin), kind(kind)
{
    // Has to be read before any child, because the lambda below puts the popup's name into its log
    // line.
    name = Xml::ReadStringOr(element, "name", "");
    const auto child = [&](const char* childName) -> const BuyPopupNode* {
        const BuyPopupNode* found = element ? element->first_node(childName) : nullptr;
        if (!found)
            Core::LogError("Store file: the buy popup \"" + name + "\" lacks \"" + childName + "\"; left out");
        return found;
    };
    // Returns a button object even when the element is missing, so Update and the mouse methods
    // can dereference buttons without null checks. The substitute has an empty name, which
    // IsRelease refuses to match.
    const auto button = [&](const char* childName, bool withInactive) {
        const BuyPopupNode* node = child(childName);
        if (!node)
            return std::make_shared<UsualButton>(std::string(), false, -1);
        const FPoint at = BuyPopupPlaceOf(node);
        return std::make_shared<UsualButton>(Xml::ReadStringOr(node, "name", ""), IPoint(int(at.x), int(at.y)),
                                             kBuyPopupButtonSpeed, Xml::ReadStringOr(node, "textureIdBase", ""),
                                             withInactive, -1);
    };
    if (kind == "Tank")
        tankPicture = Core::resourceManager.GetTexture("TankBuyPopupTank");
    if (kind == "Background") {
        backgroundFrame = Core::resourceManager.GetTexture("BackgroundPreviewBackground");
        backgroundIconPos = BuyPopupPlaceOf(child("backgroundIconPos"));
    }
    // For other kinds these pointers stay null, so code that touches the gender and rename buttons
    // must test kind first. The edit box can be null even for fish and needs a check of its own.
    if (kind == "Fish") {
        // The two gender buttons ask for the inactive look because Open and ChooseGender disable
        // whichever one is currently chosen.
        maleButton = button("maleButton", true);
        femaleButton = button("femaleButton", true);
        renameButton = button("renameButton", false);
        newTankPopupName = Xml::ReadStringOr(child("buyNewTankPopup"), "name", "");
        if (const BuyPopupNode* box = child("nameEditBox"))
            nameEditBox = std::make_shared<HandEditBox>(box);
        const BuyPopupNode* boxBackground = child("editBoxBackground");
        editBoxBackground = BuyPopupTextureOf(boxBackground);
        editBoxBackgroundPos = BuyPopupPlaceOf(boxBackground);
    }
    buyButton = button("buyButton", false);
    noButton = button("noButton", false);
    const std::string starId = Xml::ReadStringOr(child("xpStar"), "textureId", "");
    xpStar = starId.empty() ? nullptr : Core::resourceManager.GetTexture(starId);
    // Looked up directly instead of through child(), so a popup without a smile is accepted
    // without a log line.
    if (const BuyPopupNode* smileNode = element ? element->first_node("smile") : nullptr) {
        smile = BuyPopupTextureOf(smileNode);
        smilePos = BuyPopupPlaceOf(smileNode);
    }
    const BuyPopupNode* backgroundNode = child("background");
    background = BuyPopupTextureOf(backgroundNode);
    backgroundPos = BuyPopupPlaceOf(backgroundNode);
    backgroundCenter = BuyPopupCentreOf(background, backgroundPos);
    const BuyPopupNode* contentNode = child("contentBackground");
    contentBackground = BuyPopupTextureOf(contentNode);
    contentBackgroundPos = BuyPopupPlaceOf(contentNode);
    contentBackgroundCenter = BuyPopupCentreOf(contentBackground, contentBackgroundPos);
    nameTextPos = BuyPopupPlaceOf(child("nameText"));
    descriptionTextPos = BuyPopupPlaceOf(child("descriptionText"));
    pricePos = BuyPopupPlaceOf(child("price"));
    const BuyPopupNode* experienceNode = child("experience");
    experience = std::make_shared<TextPrinter>(Xml::ReadStringOr(experienceNode, "textId", ""), std::string(),
                                               BuyPopupPlaceOf(experienceNode));

    // The scale of the no-money text: it grows from 0 to 1 over the first 0.4 of the input and
    // then holds. Update runs the input up and back down, so the same curve also shrinks the text.
    noMoneyCurve.AddKey(0.0f, 0.0f);
    noMoneyCurve.AddKey(0.4f, 1.0f);
    noMoneyCurve.AddKey(1.0f, 1.0f);
    noMoneyCurve.CalculateTangents(false);
    noMoneyText = BuyPopupTextOf("Store_NoMoney");
    if (gameInfo.getGlobalBool("devMode", false) && kind == "Fish")
        CountFishNames();
}

Bookmark::BuyPopup::~BuyPopup() = default;

void Bookmark::BuyPopup::CountFishNames()
{
    for (const char* sex : {"Male", "Female"}) {
        // Counting stops at the first gap: with texts numbered 1, 2 and 4 the result is 2.
        // GetRandomFishName relies on this when it reads every number from 1 to the count.
        int n = 0;
        while (Core::resourceManager.HasText("FishName" + std::string(sex) + std::to_string(n + 1)))
            ++n;
        gameInfo.setGlobalInt("NumberOf" + std::string(sex) + "FishNames", n);
    }
}

std::vector<UsualButton*> Bookmark::BuyPopup::InputButtons() const
{
    // Plain pointers into the popup's own shared_ptr members, so the list is meant for use at once
    // and not for keeping.
    std::vector<UsualButton*> buttons;
    if (kind == "Fish")
        buttons = {renameButton.get(), femaleButton.get(), maleButton.get()};
    buttons.push_back(buyButton.get());
    buttons.push_back(noButton.get());
    return buttons;
}

void Bookmark::BuyPopup::SetState(int newState)
{
    if (newState == state)
        return;
    // A popup caught between its two ends keeps its progress, so a change of direction continues
    // from the present position instead of jumping. Reopened at 0.6 while closing, it needs the
    // remaining 0.4 of 0.4 seconds, that is 0.16 seconds.
    const bool midway = progress > 0.0f && progress < 1.0f;
    if (newState == kAppearing && !midway)
        progress = 0.0f;
    // Progress keeps growing while the popup is shown; after two more seconds it stands near 6.
    // Without this reset, closing would first have to count all of that back down before anything
    // moved.
    if (newState == kDisappearing && !midway)
        progress = 1.0f;
    if (newState == kHidden) {
        itemIndex = -1;
        progress = 0.0f;
        // Undoes what Update wrote into the tile, so the list shows the item at its own place and
        // size again. The pointer itself is kept, and later updates keep writing to the same tile.
        if (contentButton) {
            contentButton->pictureOffset = math::Vector3(0.0f, 0.0f, 0.0f);
            contentButton->pictureScale = 1.0f;
            contentButton->button->Reset();
            contentButton->price->SetTransition(0.0f);
            contentButton->price->StopCoins();
        }
    }
    state = newState;
}

void Bookmark::BuyPopup::Update(float dt)
{
    // Measured in units of kAppearSeconds, so a frame of 0.1 seconds moves progress by 0.25. Only
    // the disappearing state counts down.
    progress += (state == kDisappearing ? -dt : dt) / kAppearSeconds;
    if (state == kAppearing && progress >= 1.0f)
        SetState(kShown);
    if (state == kDisappearing && progress <= 0.0f)
        SetState(kHidden);
    if (kind == "Fish") {
        if (nameEditBox)
            nameEditBox->Update(dt);
        renameButton->Update(dt);
        femaleButton->Update(dt);
        maleButton->Update(dt);
    }
    buyButton->Update(dt);
    noButton->Update(dt);
    // The clamp is needed because progress runs past 1 while the popup stays open.
    eased = ease(math::Clamp(0.0f, 1.0f, progress), 0.5f, 0.5f);
    if (contentButton) {
        ContentButton& content = *contentButton;
        content.price->SetTransition(eased);
        // The item glides from its tile into the popup, the 2D picture with it.
        const FPoint p = content.button->GetPosition();
        const float lift = content.modelId == "seahorse" ? 0.0f : kPopupFishLift;
        // The full path from the tile to its place in the popup, measured from the tile's position
        // because pictureOffset is relative to it.
        const math::Vector3 d(contentBackgroundCenter.x - p.x, contentBackgroundCenter.y - p.y - lift,
                              -kPopupFishDepth);
        content.pictureOffset = math::Vector3(0.0f, 0.0f, 0.0f).Lerp(d, math::Clamp(0.0f, 1.0f, eased));
        const FPoint k = Shared().backgroundIconShift;
        const float h = content.hoverScale;
        // What is still missing to reach backgroundIconPos once the tile position, the hover shift
        // and the full offset d are counted. With x values 100, 5 and 200 and a target of 320 this
        // gives 15, and the four parts add up to 320. Changing d or the hover shift alone would
        // move the icon off its place.
        const FPoint q(backgroundIconPos.x - p.x - h * k.x - d.x, backgroundIconPos.y - p.y - h * k.y - d.y);
        content.popupPoint = LerpFPoint(FPoint(0.0f, 0.0f), q, eased);
        content.pictureScale = 1.0f + kPopupPictureGrowth * math::Clamp(0.0f, 1.0f, eased);
    }
    // Zero or less means no message is showing, which is why Open and CloseWithNo set the timer to
    // -1 to cut it short.
    if (noMoneyTimer > 0.0f) {
        noMoneyTimer -= 0.75f * dt;
        // Folds the falling timer into a rise and a fall: 1 gives 0, 0.5 gives 1 and 0 gives 0
        // again. The text is therefore at full size while the timer is between 0.8 and 0.2, and
        // the price fades out as the text grows.
        noMoneyScale = noMoneyCurve.GetValue(1.0f - 2.0f * std::fabs(noMoneyTimer - 0.5f));
        priceAlpha = math::Clamp(0.0f, 1.0f, 1.0f - noMoneyScale);
    } else {
        priceAlpha = 1.0f;
    }
}

// The button must not be null, as it is dereferenced straight away. For tanks, index is also the
// position in the player's tank list, which SetTexts uses to see whether the tank is already
// bought.
void Bookmark::BuyPopup::Open(std::shared_ptr<ContentButton> button, int index)
{
    noMoneyTimer = -1.0f;
    priceAlpha = 1.0f;
    itemIndex = index;
    showBackground = true;
    showTank = true;
    contentButton = std::move(button);
    const FPoint at = contentButton->button->GetPosition();
    // The price widget takes its end point relative to the tile: a popup place at x = 300 and a
    // tile at x = 120 give 180.
    contentButton->price->SetEndPricePos(FPoint(pricePos.x - at.x, pricePos.y - at.y).ToIPoint());
    if (kind == "Fish") {
        if (nameEditBox)
            nameEditBox->SetFocus(true);
        const int r = int(Core::RandUnit() * 100.0f);
        // Chosen before SetTexts runs, because the name drawn there depends on the gender.
        gender = r < 50 ? "Male" : "Female";
        (gender == "Male" ? femaleButton : maleButton)->Enable(Core::inputSystem.GetMousePos());
        (gender == "Male" ? maleButton : femaleButton)->Disable();
    }
    contentButton->price->StopCoins();
    contentButton->price->StartCoins();
    // Same rule as in SetState: an opening that interrupts a closing carries on from the progress
    // reached, while a finished or fresh popup starts at 0.
    if (state != kAppearing) {
        if (!(progress > 0.0f && progress < 1.0f))
            progress = 0.0f;
        state = kAppearing;
    }
    // Forces a refill for the new gender and for the fish now in the tank; names left from an
    // earlier opening could be of the other gender or already taken.
    namePool.clear();
    SetTexts(index);
    // A step of no time, so that offsets, price and scale match the new item before the first real
    // frame.
    Update(0.0f);
}

void Bookmark::BuyPopup::SetTexts(int index)
{
    ContentButton& content = *contentButton;
    if (kind == "Fish") {
        Rename();
        // Experience for a fish is its coin price times a global factor, rounded to the nearest
        // whole number with halves going up: 150 coins at 0.25 give 37.5, shown as 38.
        const int points = int(std::lround(gameInfo.getGlobalFloat("FishPriceToExp", 0.0f) * float(content.coinPrice)));
        experience->text = " " + std::to_string(points);
        nameText = BuyPopupTextOf("SpeciesFish_" + std::to_string(content.speciesId));
        descriptionText = BuyPopupTextOf("DescriptionFish_" + std::to_string(content.speciesId));
    } else if (kind == "Plant" || kind == "Beauty") {
        // The preview's id takes precedence over the tile's name, and the same id then selects the
        // experience, the name and the description.
        const std::string decoration = content.preview ? content.preview->GetId() : content.name;
        experience->text = " " + std::to_string(gameInfo.GetDecorationDescription(decoration).buyExp);
        nameText = BuyPopupTextOf("DecorationName_" + decoration);
        descriptionText = BuyPopupTextOf("DecorationDescription_" + decoration);
    } else if (kind == "Tank") {
        const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
        // An index beyond the player's list counts as not bought; the size test must stay ahead of
        // the element access.
        const bool bought = player && index < int(player->tanks.size()) && player->tanks[std::size_t(index)].bought;
        if (!bought) {
            nameText = BuyPopupTextOf("StoreBuyPopup_BuyTank");
            tankTitle = std::make_shared<TextPrinter>("StoreBuyPopup_BuyTank",
                                                      nameText.GetPlainText() + " " + content.name, nameTextPos);
            descriptionText = BuyPopupTextOf("StoreBuyPopup_BuyingDescription");
        }
    } else if (kind == "Background") {
        experience->text = " " + std::to_string(gameInfo.GetBackgroundDescription(content.name).buyingExperience);
        nameText = BuyPopupTextOf("NameBackground_" + content.name);
        descriptionText = BuyPopupTextOf("DescriptionBackground_" + content.name);
    }
}

bool Bookmark::BuyPopup::IsRelease(const Message& message, const std::shared_ptr<UsualButton>& button) const
{
    // The test for an empty name keeps the substitute button of a missing element from matching a
    // message whose publisher is empty.
    return button && !button->GetName().empty() && message.is(button->GetName(), "up");
}

void Bookmark::BuyPopup::AcceptMessage(const Message& message)
{
    // The edit box sees each message before the popup does, and handing it over does not consume
    // it. The chain below then takes at most one branch.
    if (kind == "Fish" && nameEditBox)
        nameEditBox->AcceptMessage(message);
    if (IsRelease(message, buyButton))
        Buy();
    else if (message.is("Close", "InstallNewBackgroundPopup"))
        AnswerBackgroundInstall(message);
    else if (message.is("StoreLayer", "Open"))
        showBackground = showTank = true;
    else if (IsRelease(message, noButton))
        CloseWithNo();
    else if (kind == "Fish" && IsRelease(message, maleButton))
        ChooseGender("Male");
    else if (kind == "Fish" && IsRelease(message, femaleButton))
        ChooseGender("Female");
    else if (kind == "Fish" && IsRelease(message, renameButton))
        Rename();
}

void Bookmark::BuyPopup::CloseWithNo()
{
    noMoneyTimer = -1.0f;
    priceAlpha = 1.0f;
    if (Shared().playSample)
        Shared().playSample("PanelMoveOut");
    Core::messageManager.putMessage(Message(name + "No"));
    // Only starts the closing. The tile is restored later, when Update brings progress down to 0
    // and switches to the hidden state.
    SetState(kDisappearing);
    if (contentButton)
        contentButton->price->StopCoins();
}

void Bookmark::BuyPopup::ChooseGender(const std::string& chosen)
{
    // The pool holds names of one gender, so it is emptied before Rename; otherwise the remaining
    // names of the previous gender would still be drawn.
    namePool.clear();
    gender = chosen;
    Rename();
    (chosen == "Male" ? femaleButton : maleButton)->Enable(Core::inputSystem.GetMousePos());
    (chosen == "Male" ? maleButton : femaleButton)->Disable();
}

void Bookmark::BuyPopup::Rename()
{
    fishName = GetRandomFishName();
    if (!nameEditBox)
        return;
    // The name goes into the edit box as a SetText message handed over directly, so it is there
    // when this method returns.
    Message set(nameEditBox->GetName(), "SetText");
    set.getVariables().setString("text", fishName);
    nameEditBox->AcceptMessage(set);
}

std::string Bookmark::BuyPopup::GetRandomFishName()
{
    // Refilled only when used up, so repeated renaming goes through every free name before one can
    // return. A refill leaves out the names of fish in the current tank, but not those offered
    // earlier in this popup.
    if (namePool.empty()) {
        std::vector<std::string> used;
        if (const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
            for (const auto& item : player->GetCurrentTankInfo().items)
                if (item && item->IsFish())
                    used.push_back(item->fishName);
        // A global that was never set counts as 0, which leaves the pool empty and the fish
        // without a suggested name.
        const int n = gameInfo.getGlobalInt("NumberOf" + gender + "FishNames", 0);
        for (int i = 1; i <= n; ++i) {
            const std::string candidate = PlainTextOf("FishName" + gender + std::to_string(i));
            if (std::find(used.begin(), used.end(), candidate) == used.end())
                namePool.push_back(candidate);
        }
    }
    if (namePool.empty())
        return std::string();
    const std::size_t index = std::size_t(Core::RandUnit() * float(namePool.size()));
    // Guards against a draw at the very top of the range: with 4 names, a random value of 1 would
    // give index 4, one past the end, and is brought back to 3.
    const std::string drawn = namePool[std::min(index, namePool.size() - 1)];
    namePool.erase(namePool.begin() + std::ptrdiff_t(std::min(index, namePool.size() - 1)));
    return drawn;
}

bool Bookmark::BuyPopup::MouseDown(const IPoint& point)
{
    bool taken = false;
    // No early exit, so every button receives the press even after one has taken it.
    for (UsualButton* button : InputButtons())
        if (button->MouseDown(point))
            taken = true;
    return taken;
}

void Bookmark::BuyPopup::MouseMove(const IPoint& point)
{
    for (UsualButton* button : InputButtons())
        button->MouseMove(point);
}

void Bookmark::BuyPopup::MouseUp(const IPoint& point)
{
    for (UsualButton* button : InputButtons())
        button->MouseUp(point);
}

int Bookmark::BuyPopup::GetCursorState(const IPoint& point)
{
    // The highest state among the buttons wins, so the order in which they are asked does not
    // matter.
    int cursor = buyButton->GetCursorState(point);
    if (kind == "Fish")
        for (UsualButton* button : {maleButton.get(), femaleButton.get(), renameButton.get()})
            cursor = std::max(cursor, button->GetCursorState(point));
    return std::max(cursor, noButton->GetCursorState(point));
}
