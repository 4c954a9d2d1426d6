#pragma once

#include "popups/PopupAquarium.h"
#include "widgets/PopupGroupWidget.h"

#include <memory>
#include <string>
#include <vector>

class HandSlider;

// The options popup on "OptionsPopupLayer": sound and music sliders and the
// check boxes of full screen, relax mode, hints, tips and the custom cursor
// over the popup aquarium. Every change takes effect at once: the volumes
// follow the sliders each frame ("OptionsSound", "OptionsMusic" = slider x
// 100, to the nearest int) and each box applies its option on its
// ("SwitchCheckbox", variable). "Cancle" puts back every value in force at
// the opening; "Ok" and "Escape" keep the changes. "Screensaver" asks for
// the screensaver options, "Credits" posts ("Credits", "press").
class OptionsPopupWidget : public PopupGroupWidget {
public:
    OptionsPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~OptionsPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    int GetCursorState(const IPoint& point) override;
    void DrawPopups() override;
    void UpdateTopPopup(float dt) override;

    // A slider's value as the stored percentage: halves away from zero.
    static int ToPercent(float sliderValue);

    HandSlider* GetSoundSlider() const { return soundSlider.get(); }
    HandSlider* GetMusicSlider() const { return musicSlider.get(); }
    const PopupAquarium& GetAquarium() const { return aquarium; }
    const std::vector<PopupPicture>& GetImages() const { return images; }

protected:
    // The application's window and cursor (nothing without an application).
    virtual void SetFullScreen(bool fullScreen);
    virtual void SetCustomCursor(bool own);
    // The layer's message handler (its script), when the layer is loaded.
    virtual void SendToLayerHandler(const std::string& layer, const Message& message);

private:
    // The values in force when the popup opened.
    struct KeptOptions {
        bool fullScreen = false;
        bool relax = false;
        bool showTips = false;
        bool showHints = true;
        bool customCursor = false;
        int sound = 100;
        int music = 100;
    };

    void KeepOptions();
    void RestoreOptions();
    void SwitchCheckbox(const std::string& variable);
    void TellFieldRelaxChanged();
    void MakeSliders(const rapidxml::xml_node<char>* popup, const std::string& fileName);
    void FollowSliders(float dt);

    PopupAquarium aquarium;
    std::vector<PopupPicture> images;
    KeptOptions kept;
    std::shared_ptr<HandSlider> soundSlider;
    std::shared_ptr<HandSlider> musicSlider;
};
