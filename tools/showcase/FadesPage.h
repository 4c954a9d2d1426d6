#pragma once

#include "ShowcasePage.h"

#include <string>

// The four controllers the scripts move between screens with, run one after
// another on the layers of "layers": at 0.5 s a Fader takes the first
// screen's rectangle to a dark red; at 1.5 s a CrossFade darkens through
// "Cross", swaps to the second screen and brightens; at 3.0 s a
// MultCrossFade swaps back at once under "MoviePlayer", which fades out; at
// 4.5 s a TimedBlockController shows the block layer for one second. The
// page's clock then starts again with the first screen.
class FadesPage : public ShowcasePage {
public:
    explicit FadesPage(const rapidxml::xml_node<char>* element);

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    // Only sets the blending the page's layers draw with.
    void Draw() override;

private:
    void Restart();
    void StartDue(float before, float after);

    std::string layersFile;
    float clock = 0.0f;
};
