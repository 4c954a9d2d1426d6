#pragma once

#include "ShowcasePage.h"
#include "TextButtons.h"

#include <string>

// The concept-art screen until the extras screen opens it: the layer
// "ConceptArtLayer" of the file "layers" (its pictures and texts read
// first), asked for through its script as a game screen would be. Its
// close button takes it away; the page's button brings it back.
class ConceptArtPage : public ShowcasePage {
public:
    explicit ConceptArtPage(const rapidxml::xml_node<char>* element);

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    static bool ScreenShown();
    static void OpenScreen();

    std::string resourcesFile;
    std::string textsFile;
    std::string layersFile;
    bool loaded = false;
    TextButtons controls;
};
