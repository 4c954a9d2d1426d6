#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/IPoint.h"

#include <deque>
#include <memory>
#include <string>

class TText;
namespace Render {
class Texture;
}

// The queue of "New Achievement!" popups. Each popup grows in, stays for a
// while and shrinks away; the next one starts appearing while the previous
// one leaves. The screens that show achievements (match-3 field, tank screen,
// hidden-object screen, store) call Update, Draw and the mouse operations
// from their own.
class AchievementPopups {
public:
    // Read from "Achievments_Settings.xml" by every new popup and shared by
    // all popups.
    struct Settings {
        float yInitialShift = 50.0f;
        float totalTime = 0.0f;  // the file's value plus the newest popup's reading time
        float appearanceTime = 0.4f;
        IPoint captionOffset;
        IPoint textOffset;
        IPoint iconOffset;
    };
    static Settings settings;

    class AchievementPopup {
    public:
        AchievementPopup(std::shared_ptr<TText> text, const std::string& iconId);

        void Update(float dt);
        void Draw();
        bool MouseDown(const IPoint& point);
        void MouseUp(const IPoint& point);

        int x = 0;
        int y = 0;
        float yShift = 0.0f;
        float time = 0.0f;
        float alpha = 0.0f;
        float scale = 0.0f;
        SplinePath<float> scaleCurve;
        Render::Texture* icon = nullptr;  // held by the resource manager; null without a render device
        std::shared_ptr<TText> text;
        IPoint size;
        bool pressed = false;
        bool firstUpdate = true;

    private:
        // The point is on the popup's board, inside its shown phase.
        bool Takes(const IPoint& point) const;
    };

    // Queues a popup and tells the screen on view: the match-3 field gets
    // "OnNewAchievment" with the data, the tank screen "GetNewAchievment".
    void Show(std::shared_ptr<TText> text, const std::string& iconId, const std::string& data);

    void Update(float dt);
    void Draw();
    // Only the popup at the front of the queue takes the mouse.
    bool MouseDown(const IPoint& point);
    void MouseUp(const IPoint& point);

    std::size_t GetQueueSize() const { return queue.size(); }
    const std::shared_ptr<AchievementPopup>& GetCurrent() const { return current; }
    std::shared_ptr<AchievementPopup> GetFront() const { return queue.empty() ? nullptr : queue.front(); }
    // The popup on screen starts leaving at once and those still waiting
    // are dropped (they stay among the player's trophies): a new scene
    // starts clear of the notices of the screen before it.
    void LeaveNow();
    // Drops every popup (before the texts they show go at shut-down).
    void Clear();

private:
    std::deque<std::shared_ptr<AchievementPopup>> queue;
    std::shared_ptr<AchievementPopup> current;  // the popup that is leaving
};

extern AchievementPopups achievementPopups;
