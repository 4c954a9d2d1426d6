#pragma once

#include "gui/Widget.h"

#include <memory>

namespace GUI {

class ButtonFace;

// A horizontal or vertical slider (layer type "Slider"): a track, a fill cut
// at the thumb and a thumb drawn through a button face. Dragging the thumb
// or pressing the track sends the position in percent as the integer
// parameter (empty data), and the release that ends a drag "up".
class Slider : public Widget {
public:
    Slider(const std::string& name, const Xml::TiXmlElement& element);
    ~Slider() override;

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    // "SetPos" (data: percent; not clamped, no notification).
    void AcceptMessage(const Message& message) override;
    // "GetPos": the rounded percentage.
    Message QueryState(const Message& message) override;

    // trunc(pos / length x 100); 0 while the track has no length.
    int Percentage() const;
    IPoint ThumbOrigin() const;
    IRect ThumbRect() const;
    IRect TrackRect() const;
    const ButtonFace* GetFace() const { return face.get(); }

    bool vertical = false;
    int pos = 0;
    int posAtPress = 0;
    int length = 0;
    int fillLength = 0;
    int limitMin = 0, limitMax = 0;
    IPoint manipulatorOffset;
    Render::Texture* activeTexture = nullptr;
    Render::Texture* inactiveTexture = nullptr;
    Render::Texture* manipulatorTexture = nullptr;
    Render::Texture* manipulatorActiveTexture = nullptr;
    Render::Texture* manipulatorPressedTexture = nullptr;
    Render::Texture* manipulatorShadowTexture = nullptr;
    IRect manipulatorRect;
    std::string mouseDownSample, mouseUpSample;
    bool trackPressed = false;

private:
    void ReadState(const Xml::TiXmlElement& element);
    int Along(const IPoint& p) const { return vertical ? p.y : p.x; }
    void NotifyPosition(const std::string& data) const;
    void PlaySample(const std::string& id) const;
    // The thumb's look for the point: active over the thumb, else normal.
    void ShowHoverLook(const IPoint& p);

    std::unique_ptr<ButtonFace> face;
};

}  // namespace GUI
