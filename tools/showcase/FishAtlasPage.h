#pragma once

#include "ShowcasePage.h"
#include "TextButtons.h"

#include <memory>
#include <string>
#include <vector>

class FishAtlasRowButton;
class FishAtlasWidget;

// The fish atlas's pieces until its popup exists: a row of list entries
// ("kinds", up to six) whose fish wake when hovered, and below them the
// full-screen view of the kind last clicked, turned by dragging and playing
// its click animation when the fish itself is clicked. A hovered entry
// names its kind in the tooltip. A button opens the view's own screen, the
// layer "FishAtlasLayer" of the file "layers", on the kind last shown; the
// page's controls rest while it is on screen (Escape leaves it).
class FishAtlasPage : public ShowcasePage {
public:
    explicit FishAtlasPage(const rapidxml::xml_node<char>* element);
    ~FishAtlasPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;

    static constexpr std::size_t kMostButtons = 6;

private:
    FishAtlasRowButton* PressedButton() const;
    void ShowKind(int kind);
    void OpenViewScreen() const;
    static bool ViewScreenShown();

    std::string fishesFile;
    std::string textureBase;
    std::string textsFile;  // the kinds' names for the tooltip
    std::string layersFile;  // holds "FishAtlasLayer"
    bool textsLoaded = false;
    std::vector<int> kinds;
    std::vector<std::unique_ptr<FishAtlasRowButton>> buttons;
    std::unique_ptr<FishAtlasWidget> view;
    int shownKind = 0;
    TextButtons controls;
};
