#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

class FishPath;
class Velocity;
namespace Render {
class ModelAnimation;
}

// Fish of the kinds "kinds" (numbers of the fish table "fishes") swim along
// fish paths in the tank view, each with its kind's model: a fish takes a
// new random point at least "reach" away whenever its path runs empty, at a
// speed eased between "speed" and twice it, and every third time turns to
// the viewer first. The models' tail and fin strokes play; the water darkens
// towards the back and the floor lies below it as the tank view sees them.
class FishPathsPage : public ShowcasePage {
public:
    explicit FishPathsPage(const rapidxml::xml_node<char>* element);
    ~FishPathsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;

private:
    struct Swimmer {
        int kind = 0;
        std::string modelName;
        std::shared_ptr<FishPath> path;
        std::shared_ptr<Velocity> velocity;
        std::shared_ptr<Render::ModelAnimation> model;
        int pointsTaken = 0;
    };

    void AddSwimmer(int kind);
    void NextPoint(Swimmer& fish);

    std::string fishesFile;
    std::vector<int> kinds;
    float speed;
    float reach;
    std::vector<Swimmer> swimmers;
};
