/*
 * Shows store tiles for fish, decorations, backgrounds and tanks on one page, built from a layout
 * file and the game's own tables. Open prepares the shared game state and a sample player, reads
 * the common layout, then makes a content button for each tile; Place positions it and stores it
 * in tiles. Update, Draw and the pointer methods then run over that list. The player, tables and
 * shared bookmark state belong to the game library and outlast the page, whereas Close frees the
 * tiles and the layout file.
 */
#include "StoreContentPage.h"

#include "ShowcaseFishTable.h"
#include "TankBackdrop.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/Price.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <sstream>

namespace {

// Covers the whole 1024 by 768 area, as the page has no smaller list window to cut the tiles to.
const IRect kStoreShowcaseClip(0, 0, 1024, 768);
constexpr float kStoreShowcaseColumn = 180.0f;  // the distance between the tiles' columns
constexpr int kStoreShowcaseFogLift = 15;       // the fog's centre above the tile's, clear of the price

IPoint StoreTileCentre(const rapidxml::xml_node<char>* child)
{
    return IPoint(Xml::ReadIntOr(child, "x", 0), Xml::ReadIntOr(child, "y", 0));
}

// An identity matrix: the tiles are placed directly in screen coordinates.
math::Matrix4 StoreShowcaseWorld()
{
    math::Matrix4 world;
    world.SetIdentity();
    return world;
}

}  // namespace

// Just the names and numbers are read here; the files themselves wait until Open.
StoreContentPage::StoreContentPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      textsFiles(Xml::ReadStringOr(element, "texts", "StoreTexts.xml")),
      storeFile(Xml::ReadStringOr(element, "store", "showcase/StoreContent.xml")),
      playerName(Xml::ReadStringOr(element, "player", "Sample")),
      rank(Xml::ReadIntOr(element, "rank", 1))
{
}

StoreContentPage::~StoreContentPage() = default;

void StoreContentPage::PreparePlayer() const
{
    // The player may be left from an earlier opening, so it is added once and its rank and tanks
    // are set again below.
    if (!gameInfo.isPlayerExist(playerName))
        gameInfo.AddNewPlayer(playerName);
    gameInfo.setActivePlayer(playerName);
    const auto player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return;
    player->setInt("Rank", rank);
    // Leaves a single tank, marked bought: of three tanks the first stays, and a player without
    // one is given one.
    while (player->tanks.size() > 1)
        player->tanks.pop_back();
    if (player->tanks.empty())
        player->AddTankInfo();
    player->tanks.front().bought = true;
}

void StoreContentPage::Open()
{
    // Opening again would otherwise add a second set of tiles.
    Close();
    Core::SeedRand(55);  // the same idle timers and poses in every run
    Core::resourceManager.UploadGroup("Tank");
    Core::resourceManager.UploadGroup("Store");
    // The game's tables (decorations, tanks, ranks), with the collectors items.
    if (gameInfo.GetDecorationDescriptions().empty() || !gameInfo.IsCollectorsEdition()) {
        // The edition is set before loading, so that the tables are read with the collectors
        // items.
        gameInfo.SetCollectorsEdition(true);
        gameInfo.Load();
    }
    UseFishTable(fishesFile);
    // Once for the life of the page object: Close does not reset the flag, so opening again skips
    // the texts, including a file that could not be read.
    if (!textsLoaded) {
        textsLoaded = true;
        std::istringstream files(textsFiles);
        for (std::string file; files >> file;)
            if (!Core::resourceManager.LoadExcelTexts(file, false))
                Core::LogError("Showcase: the texts " + file + " cannot be read");
    }
    Tooltip::EnsureGlobal();
    // Comes before the tiles are made, since their locked and bought states depend on the active
    // player.
    PreparePlayer();

    // Kept until Close, because the layout and tile elements used below live in this document.
    store = XmlFile::Open(storeFile);
    const rapidxml::xml_node<char>* root = store ? store->GetRoot() : nullptr;
    const rapidxml::xml_node<char>* common = root ? root->first_node("common") : nullptr;
    const rapidxml::xml_node<char>* tileList = root ? root->first_node("tiles") : nullptr;
    // Returning here leaves tiles empty; Draw still shows the backdrop.
    if (!common || !tileList) {
        Core::LogError("Showcase: the store file " + storeFile + " needs \"common\" and \"tiles\"; no tiles");
        return;
    }
    const rapidxml::xml_node<char>* priceLayout = common->first_node("price");
    const rapidxml::xml_node<char>* shellLayout = common->first_node("shellPrice");
    const rapidxml::xml_node<char>* button = common->first_node("contentButton");
    contentTextureBase = Xml::ReadStringOr(button, "textureIdBase", "StoreContent");
    fog = Core::resourceManager.GetTexture(Xml::ReadStringOr(button, "fogTextureId", "StoreFishFog"));
    iconShift = IPoint(Xml::ReadIntOr(common->first_node("iconShift"), "x", 0),
                       Xml::ReadIntOr(common->first_node("iconShift"), "y", 0));
    Bookmark::LoadTickSplines(common);
    // A reference to state the bookmarks have in common, so these assignments reach beyond this
    // page and Close does not undo them.
    Bookmark::StoreWide& shared = Bookmark::Shared();
    shared.collectorsActive = Core::resourceManager.GetTexture("CollectorsItem_active");
    shared.collectorsNormal = Core::resourceManager.GetTexture("CollectorsItem_normal");
    shared.themeIconShift = FPoint(float(Xml::ReadIntOr(common->first_node("themeIconShift"), "x", 0)),
                                   float(Xml::ReadIntOr(common->first_node("themeIconShift"), "y", 0)));

    // Tiles are made in file order, which is also the order they are drawn in. An unknown element
    // is logged and the rest go on.
    for (const rapidxml::xml_node<char>* child = tileList->first_node(); child; child = child->next_sibling()) {
        const std::string sort = child->name();
        if (sort == "fish")
            AddFish(child, priceLayout);
        else if (sort == "decoration")
            AddDecoration(child, priceLayout, shellLayout);
        else if (sort == "background")
            AddBackground(child, priceLayout);
        else if (sort == "tank")
            AddTank(child, priceLayout);
        else
            Core::LogError("Showcase: the store file " + storeFile + " has a tile of no sort: \"" + sort + "\"");
    }
}

void StoreContentPage::Close()
{
    // The player, the loaded groups and the game's tables stay as they are.
    tiles.clear();
    store.reset();
}

void StoreContentPage::Place(const std::string& kind, const std::shared_ptr<Bookmark::ContentButton>& content,
                             const rapidxml::xml_node<char>* child)
{
    // The element's x and y give the tile's centre.
    content->button->SetPosition(StoreTileCentre(child));
    content->button->SetSendMessages(false);
    // Asked after the caller has set up the content and the player, as the answer depends on both.
    if (content->IsLocked() || content->IsTankBought() || content->IsOwnedBackground(kind))
        content->button->SetState(3);  // as the store's list makes them inactive
    // The fish is left null here; AddFish fills it in afterwards.
    tiles.push_back(Tile{kind, content, nullptr});
}

void StoreContentPage::AddFish(const rapidxml::xml_node<char>* child, const rapidxml::xml_node<char>* priceLayout)
{
    const int kind = Xml::ReadIntOr(child, "kind", 0);
    const FishDescription& description = gameInfo.GetFishDescription(kind);
    // A "minRank" in the tile element replaces the one from the fish table, so a tile can be shown
    // locked or open without changing the table.
    auto content = std::make_shared<Bookmark::ContentButton>(
        priceLayout, std::make_shared<UsualButton>("FishContentButton", IPoint(0, 0), 3.0f, contentTextureBase, true, -1),
        description.price, std::string(), 0, Xml::ReadIntOr(child, "minRank", description.minRank),
        Core::resourceManager.GetTexture("StarXP"), std::to_string(kind), std::string(), nullptr, 1.0f, IPoint(0, 0),
        1.015f);
    content->speciesId = kind;
    content->modelId = description.animationId;
    std::shared_ptr<LiveStoreFish> live;
    // The content and the tile share one fish object: the content sees it as its fish, while the
    // tile keeps the LiveStoreFish type whose model DrawTile draws. Without a model both stay
    // null, and the tile has no fish or fog.
    if (auto model = Core::resourceManager.GetModelAnimation(description.animationId))
        content->fish = live = std::make_shared<LiveStoreFish>(kind, description.animationId, model);
    else
        Core::LogError("Showcase: no model \"" + description.animationId + "\" for fish kind " + std::to_string(kind));
    // One zero key in each spline, so that none is empty when the content uses it.
    for (SplinePath<math::Vector3>* spline : {&content->nodSpline, &content->dartSpline, &content->swaySpline})
        spline->addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    Place("Fish", content, child);
    // Relies on Place having just added this tile at the end of the list.
    tiles.back().fish = live;
}

void StoreContentPage::AddDecoration(const rapidxml::xml_node<char>* child,
                                     const rapidxml::xml_node<char>* priceLayout,
                                     const rapidxml::xml_node<char>* shellLayout)
{
    // A copy, so the banner changed below does not alter the game's table.
    DecorationDescription description = gameInfo.GetDecorationDescription(Xml::ReadString(child, "name"));
    description.freeBanner = Xml::ReadStringOr(child, "freeBanner", description.freeBanner);
    // A temporary bookmark, there to build the tile with the store's own code. The content is held
    // by a shared pointer and outlives it.
    Bookmark beauty(true, "Beauty");
    beauty.contentTextureBase = contentTextureBase;
    beauty.themeIcons[description.theme] = Core::resourceManager.GetTexture(Xml::ReadStringOr(child, "themeIcon", ""));
    // No content means no tile; the other tiles are not affected.
    if (auto content = beauty.MakeDecorationContent(description, 0, priceLayout, shellLayout))
        Place("Beauty", content, child);
}

void StoreContentPage::AddBackground(const rapidxml::xml_node<char>* child,
                                     const rapidxml::xml_node<char>* priceLayout)
{
    const std::string name = Xml::ReadString(child, "name");
    // Marked before Place runs, because Place asks whether the background is owned and makes the
    // button inactive if so. The active player must already be set, which PreparePlayer does in
    // Open.
    gameInfo.GetActivePlayerInfo()->SetBackgroundBought(name);
    auto content = std::make_shared<Bookmark::ContentButton>(
        priceLayout, std::make_shared<UsualButton>("BackgroundContentButton", IPoint(0, 0), 3.0f, contentTextureBase, true, -1),
        Xml::ReadIntOr(child, "price", 0), std::string(), 0, 0,
        Core::resourceManager.GetTexture(Xml::ReadString(child, "icon")), name, std::string(), nullptr, 1.0f,
        IPoint(0, 0), 1.015f);
    content->frameUp = Core::resourceManager.GetTexture("StoreBackgroundFrameUp");
    content->frameOver = Core::resourceManager.GetTexture("StoreBackgroundFrameOver");
    content->pictureFrame = Core::resourceManager.GetTexture("StoreBackgroundPictureFrame");
    content->pictureGlare = Core::resourceManager.GetTexture("StoreBackgroundGlare");
    content->ownedTick = Core::resourceManager.GetTexture("StoreContentBackgroundButtonOK");
    if (auto label = Core::resourceManager.GetText("BackgroundBookmarkBought"))
        content->boughtLabel = *label;
    Place("Background", content, child);
}

void StoreContentPage::AddTank(const rapidxml::xml_node<char>* child, const rapidxml::xml_node<char>* priceLayout)
{
    Bookmark tanks(true, "Tank");
    tanks.contentTextureBase = contentTextureBase;
    tanks.tankBoughtIcon = Core::resourceManager.GetTexture("StoreTankBought");
    tanks.tankNotBoughtIcon = Core::resourceManager.GetTexture("StoreTankNotBought");
    tanks.tankIdTextPos = FPoint(0.0f, 0.0f);  // drawn from the tile's centre
    tanks.AddTankContent(Xml::ReadIntOr(child, "index", 0), priceLayout);
    // The bookmark is new, so its first content is the one just added.
    Place("Tank", tanks.contents.front(), child);
}

void StoreContentPage::Update(float dt)
{
    const math::Matrix4 world = StoreShowcaseWorld();
    // The pointer is the last one MouseMove stored, so a tile is told of a resting mouse in each
    // frame too.
    for (const Tile& tile : tiles)
        tile.content->Update(dt, math::Vector3(0.0f, 0.0f, 0.0f), world, FPoint(0.0f, 0.0f), kStoreShowcaseClip,
                             kStoreShowcaseColumn, false, false, true, tile.kind, true,
                             pointer);
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Update(dt);
}

void StoreContentPage::DrawTile(const Tile& tile) const
{
    Bookmark::ContentButton& content = *tile.content;
    // The button, fish and fog use screen coordinates and come before the matrix is moved; the
    // picture and price come after and are drawn relative to the tile's centre.
    content.button->Draw();
    const FPoint centre = content.button->GetPosition();
    if (tile.fish) {
        // The depth left by a fish drawn earlier would otherwise hide parts of this model.
        Render::device->ClearDepth();
        tile.fish->GetModel()->Draw();
        if (fog) {
            // The alpha covers the fog alone and is popped before the picture and price are drawn.
            Render::PushAlpha(content.fogAlpha->GetValue());
            const IRect size = fog->GetImageRect();
            // Half the image size is taken off to centre it: a 100 by 60 fog on a tile at (200,
            // 300) is drawn at (150, 285), from 300 + 15 - 30.
            fog->Draw(IPoint(int(centre.x) - size.width / 2, int(centre.y) + kStoreShowcaseFogLift - size.height / 2));
            Render::PopAlpha();
        }
    }
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(centre.x, centre.y, 0.0f));
    // The picture is drawn at 1.05 instead of 1.0 while the button is in state 1.
    if (tile.kind == "Beauty")
        content.DrawDecorationPicture(iconShift, content.button->GetState() == 1 ? 1.05f : 1.0f, 0.0f);
    else if (tile.kind == "Background") {
        content.DrawBackgroundFrame();
        content.DrawBackgroundPicture(1.0f);
    } else if (tile.kind == "Tank")
        content.DrawTankPicture();
    // An owned background shows its bought label and a bought tank its tick instead.
    if (!content.IsOwnedBackground(tile.kind) && !(tile.kind == "Tank" && content.IsTankBought()))
        content.price->Draw();
    // Pairs with PushMatrix above; a missing pop would shift the tiles that follow.
    Render::device->PopMatrix();
}

void StoreContentPage::Draw()
{
    if (!Render::device)
        return;
    // The backdrop goes first and the tooltip last, so that the tooltip lies over the tiles.
    DrawTankBackdrop();
    for (const Tile& tile : tiles)
        DrawTile(tile);
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
}

void StoreContentPage::MouseMove(const IPoint& point)
{
    // Stored for Update, which hands it to the tiles again in each frame.
    pointer = point;
    // A true answer from a tile's MouseMove is what sets off its fish; the loop does not stop
    // there, so the other tiles learn that the pointer has moved as well.
    for (const Tile& tile : tiles)
        if (tile.content->MouseMove(point, tile.kind, true))
            tile.content->ExciteFish(math::Vector3(0.0f, 0.0f, 0.0f), kStoreShowcaseClip);
}

void StoreContentPage::MouseDown(const IPoint& point)
{
    // The press is offered to every tile, and each works out from the point whether it is meant.
    for (const Tile& tile : tiles)
        tile.content->MouseDown(point, tile.kind);
}
