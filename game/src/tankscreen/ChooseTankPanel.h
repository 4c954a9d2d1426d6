#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "widgets/Panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class ParticleEffect;
class PeriodicEvent;
class SmoothScrollableList;
class TextPrinter;
class UsualButton;

namespace Render {
class Texture;
}

// The tank chooser: the active player's tanks as a scrolling grid of
// numbered buttons, two per row. An owned tank's button switches the tank
// screen to it and closes the panel; the first tank not owned opens the
// store's tank purchase popup; a tank whose rank the player lacks shows a
// lock and the rank it needs. Owned tanks show the thumbnail of their
// beauty level. One tank not yet owned always ends the list.
class ChooseTankPanel : public Panel {
public:
    // One tank's button; the buy animation plays on a buyable tank from time to time.
    struct Entry {
        std::shared_ptr<UsualButton> button;
        std::unique_ptr<ParticleEffect> buyAnimation;
        bool buyAnimationStarted = false;  // drawn only once restarted
        std::shared_ptr<PeriodicEvent> buyTimer;
    };

    explicit ChooseTankPanel(int id);
    ~ChooseTankPanel() override;

    // "list", "tankButtonsShiftY", "myTanksButtonPos", "hideButton",
    // "bottom", "buy", "buyAnimation", "tankButton", "unavaliableTank",
    // "Thumbs" (at most three "thumb": more are logged and ignored).
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int steps) override;
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    // The level of the current tank as its owner shows it (unused here: the
    // levels come from the tank records).
    void SetLevel(int value) { ownerLevel = value; }

    std::size_t GetEntryCount() const { return entries.size(); }
    const UsualButton& GetTankButton(std::size_t i) const { return *entries[i].button; }
    const Entry& GetEntry(std::size_t i) const { return entries[i]; }
    int GetTankLevel(std::size_t i) const { return i < tankLevels.size() ? tankLevels[i] : 0; }
    const SmoothScrollableList& GetList() const { return *list; }
    FPoint GetMyTanksButtonPosition() const { return myTanksButtonPosition; }

private:
    bool Hidden() const { return GetState() == kDisappearing || GetState() == kGoingBack; }
    FPoint Place() const { return FPoint(float(position.x), float(position.y)); }
    bool InList(const IPoint& point) const;
    bool OnBottomPicture(const IPoint& point) const;
    void ReadPictures(const rapidxml::xml_node<char>* element);
    void ReadThumbs(const rapidxml::xml_node<char>* element);
    void AddTankButton(int index);
    void RebuildButtons();
    void Refresh();
    void SwitchToTank(int number);
    void ClickTank(const std::string& buttonName);
    void Close();
    void UpdateEntry(std::size_t i, float dt, int rank, const IPoint& mouse);
    void RestartBuyAnimation(Entry& entry);
    void DrawEntry(std::size_t i, int rank, int current);
    void DrawLockedEntry(std::size_t i);
    void DrawBuyPicture(const Entry& entry);
    void AppendTankNotOwned();

    IPoint requiredRankOffset{0, -13};
    std::shared_ptr<SmoothScrollableList> list;
    Render::Texture* bottomTexture = nullptr;
    FPoint bottomPosition;
    std::shared_ptr<UsualButton> hideButton;
    FPoint oddButtonShift;
    std::vector<Entry> entries;
    std::vector<int> tankLevels;
    std::shared_ptr<TextPrinter> labelUp, labelOver, labelDown;
    std::string tankButtonTextureBase;
    IPoint buyPosition, buyAnimationPosition;
    std::string buyAnimationEffect;
    Render::Texture* buyTextureUp = nullptr;
    Render::Texture* buyTextureOver = nullptr;
    Render::Texture* buyTextureDown = nullptr;
    FPoint myTanksButtonPosition;
    Render::Texture* unavailableTexture = nullptr;
    std::array<Render::Texture*, 3> thumbTextures{};
    std::array<FPoint, 3> thumbPositions{};
    int ownerLevel = 0;
};
