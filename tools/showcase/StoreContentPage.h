#pragma once

#include "ShowcasePage.h"

#include "store/Bookmark.h"

#include <memory>
#include <string>
#include <vector>

class LiveStoreFish;
class XmlFile;

// The store's item tiles until the store screen exists, one of each sort,
// each a child of the store file's "tiles" at its tile's centre ("x", "y"): a
// "fish" of kind "kind" (locked while the player's rank, "rank", is below
// its "minRank"), a "decoration" of the sample decorations by "name" (its
// theme icon from the store file, a "freeBanner" offering it for free), an
// owned "background" with its "icon", and a "tank" by "index" (the player
// owns the first). The price layouts ("common"'s "price" and "shellPrice"),
// the tiles' texture base, the fog and the tank pictures come from the same
// file, the page's "store". Hovering a fish
// wakes it and starts its coins; a press on a locked or owned tile answers
// as the store does. The page loads the game's tables of the collectors
// edition, whose decorations include the collectors items.
class StoreContentPage : public ShowcasePage {
public:
    explicit StoreContentPage(const rapidxml::xml_node<char>* element);
    ~StoreContentPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    struct Tile {
        std::string kind;  // the bookmark kind the tile belongs to
        std::shared_ptr<Bookmark::ContentButton> content;
        std::shared_ptr<LiveStoreFish> fish;  // the fish tiles' model
    };

    void PreparePlayer() const;
    void AddFish(const rapidxml::xml_node<char>* child, const rapidxml::xml_node<char>* priceLayout);
    void AddDecoration(const rapidxml::xml_node<char>* child, const rapidxml::xml_node<char>* priceLayout,
                       const rapidxml::xml_node<char>* shellLayout);
    void AddBackground(const rapidxml::xml_node<char>* child, const rapidxml::xml_node<char>* priceLayout);
    void AddTank(const rapidxml::xml_node<char>* child, const rapidxml::xml_node<char>* priceLayout);
    void Place(const std::string& kind, const std::shared_ptr<Bookmark::ContentButton>& content,
               const rapidxml::xml_node<char>* child);
    void DrawTile(const Tile& tile) const;

    std::string fishesFile;
    std::string textsFiles;
    std::string storeFile;
    std::string playerName;
    int rank;
    bool textsLoaded = false;
    std::shared_ptr<XmlFile> store;
    std::string contentTextureBase;
    Render::Texture* fog = nullptr;
    IPoint iconShift;
    std::vector<Tile> tiles;
    IPoint pointer;  // the last pointer move, for the tooltips
};
