#pragma once

#include "ShowcasePage.h"

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <memory>
#include <string>
#include <vector>

class BeautyMover;
class XmlFile;

// The sample decorations of the decorations file drawn flat over the tank
// backdrop, two rows of four, each at its own scale: their idle
// combinations change, the plants sway, effects play, and a press on one
// plays its press event (or the own event of the mask under it). The
// decoration named by "overlay" also shows its developer overlay at the top
// right, where the pointer selects a plant's position or size label.
class DecorationsPage : public ShowcasePage {
public:
    explicit DecorationsPage(const rapidxml::xml_node<char>* element);
    ~DecorationsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    struct Shown {
        std::shared_ptr<BeautyMover> decoration;
        FPoint origin;  // screen point of the drawn area's lower-left corner
    };
    // The point in the decoration's drawn-area pixels.
    IPoint ToDecoration(const Shown& shown, const IPoint& point) const;

    std::string decorationsFile;
    std::vector<std::string> names;
    float scale;
    std::shared_ptr<XmlFile> decorations;
    std::vector<Shown> shown;
    std::string overlayName;
    std::shared_ptr<BeautyMover> overlaid;
    IPoint pointer;
};
