#pragma once

#include "FishPanel.h"

#include "core/math/Color.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class ProgressBarEx;

// The fish's name floating over it and, in feeding mode, its satiety bar
// above the name, coloured red through yellow to green as it fills. It keeps
// its screen size at every depth. Drawn in the first overlay pass.
class SatietyProgressBar : public FishPanel {
public:
    // barElement: the bar's settings ("satietyProgressBar" of
    // "CommonForFish.xml"); progress: the start fraction.
    SatietyProgressBar(const PathPoint& anchor, const rapidxml::xml_node<char>* barElement, float progress,
                       const math::Vector3& offset, bool removeWhenHidden, const std::string& caption, float scale,
                       float appearTime, float disappearTime);
    ~SatietyProgressBar();

    void UpdatePanel(float dt, const PathPoint& newAnchor) override;
    void DrawContent() override;

    // withBar: name and bar after delay; else the name alone 0.7 s later.
    void ShowSatiety(float delay, bool withBar);
    // An eased change to the fraction.
    void SetSatiety(float fraction);

    const Color& GetBarColour() const { return barColour; }
    bool ShowsBar() const { return showBar; }
    const std::string& GetCaption() const { return caption; }
    const ProgressBarEx& GetBar() const { return *bar; }

    static constexpr const char* kFont = "Floraless12_green";

private:
    std::shared_ptr<ProgressBarEx> bar;
    Color barColour = Color::FromRGB(255, 255, 255);
    bool showBar = false;
    std::string caption;
};
