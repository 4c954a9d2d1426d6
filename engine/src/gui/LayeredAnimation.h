#pragma once

#include "core/Xml.h"
#include "core/time/IController.h"
#include "gui/LayerObject.h"
#include "gui/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TText;

namespace Render {
class Texture;
}

// A named layer of a layered animation: its objects, drawn in order inside
// the layer's offset and uniform scale while the layer is visible.
class AnimLayer {
public:
    // Null for a name the layer does not hold.
    LayerObject* getObject(const std::string& objectName) const;

    bool isVisible = true;
    bool shown = false;  // the objects were last told to show (true) or hide (false)
    std::string name;
    std::vector<std::unique_ptr<LayerObject>> objects;
    float x = 0.0f, y = 0.0f;
    float scale = 1.0f;
};

// The layers of "mults.xml", in drawing order; name is the global script
// table that holds them.
class LayerSet {
public:
    // Null for a name the set does not hold.
    AnimLayer* getLayer(const std::string& layerName) const;

    std::string name;
    std::vector<std::unique_ptr<AnimLayer>> layers;
};

// Steps a layered animation once a frame while it plays: every object of
// every layer (hidden layers included), then the script's "AnimationDo"
// with the step. It runs as long as the controller manager does, unless its
// widget goes (then it finishes).
class LayeredAnimationPlayer : public IController {
public:
    // Calls Reset, so the script's "AnimationReset" runs once here.
    explicit LayeredAnimationPlayer(std::shared_ptr<LayerSet> set);

    void Update(float dt) override;
    bool IsFinished() const override { return orphaned; }
    // The script's "AnimationReset".
    void Reset();

    bool stopped = true;
    std::shared_ptr<LayerSet> layerSet;
    std::string scriptName;  // only for error texts
    bool orphaned = false;   // its widget is gone
};

// The caption every layered animation draws under its frame: the text of the
// scene number at a position with an alpha. One for the program; the
// script sets it with SetIdTextScene and SetAlpha.
struct LayeredAnimationCaption {
    int scene = 0;
    int x = 0, y = 0;
    int alpha = 255;  // 0..255
};
extern LayeredAnimationCaption layeredAnimationCaption;

// The text id of a scene number ("Scene_1" ... with 8 and 9 crossed over,
// 30 "Scene_3a"); empty for a number without a caption.
std::string SceneTextId(int scene);

// Engine widget "LayeredAnimation": a scripted picture show in the window
// (150, 28, 500, 340) of the screen under the frame picture "#MultBackground"
// and the scene caption. "mults.xml" and "mult.lua" are read at the first
// "Upload"; the animation stays loaded for the rest of the run. Messages:
// "Play", "Stop", "Reset", "Upload", "Release"; query "GetCurrentScene".
class LayeredAnimation : public GUI::Widget {
public:
    // Makes a layer object from an element of "mults.xml" (the application's
    // CreateLayerObject); the caller owns the result, null skips the element.
    using ObjectMaker = std::function<LayerObject*(const Xml::TiXmlElement& element)>;
    static void SetObjectMaker(ObjectMaker maker);  // empty: CreateLayerObjectFromXml

    // From the name only: at (70, 520), of size 0 x 0.
    explicit LayeredAnimation(const std::string& name);
    ~LayeredAnimation() override;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    void Load();

    bool loaded = false;
    LayeredAnimationPlayer* player = nullptr;  // owned by the controller manager
    std::shared_ptr<LayerSet> layerSet;

private:
    void ReadSet(const Xml::TiXmlElement* element);
    void DrawLayers();
    void DrawCaption();

    Render::Texture* frameTexture = nullptr;  // owned by the resource manager
    // The caption's text, looked up again only when the scene number changes.
    int captionScene = -1;
    std::shared_ptr<TText> caption;
};
