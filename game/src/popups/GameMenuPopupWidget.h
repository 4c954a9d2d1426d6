#pragma once

#include "popups/PopupAquarium.h"
#include "widgets/PopupGroupWidget.h"

#include <string>
#include <vector>

// The pause menu of a puzzle level on "GameMenuPopupLayer", over the popup
// aquarium. Opening pauses the level's timer. Over the hidden-object screen
// ("ISpyLayer", game mode 1) it drives the screen itself: "Close" resumes
// the timer, "ExitToTank" leaves for the tank, "Restart" reloads the level
// and "Options" opens the options popup over it. Over the match-3 field it
// only pauses the field and opens the options; the field's layer script
// maps the other buttons.
class GameMenuPopupWidget : public PopupGroupWidget {
public:
    GameMenuPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~GameMenuPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;
    void UpdateTopPopup(float dt) override;

    const PopupAquarium& GetAquarium() const { return aquarium; }
    const std::vector<PopupPicture>& GetImages() const { return images; }

protected:
    // The layer's message handler (its script), when the layer is loaded.
    virtual void SendToLayerHandler(const std::string& layer, const Message& message);
    // Calls the script function with the message.
    virtual void CallScript(const std::string& function, const Message& message);

private:
    void AcceptISpyMessage(const Message& message, bool opening);
    void AcceptMatch3Message(const Message& message, bool opening);
    // ("OptionsPopupLayer", "Init") for the options popup, answering the widget.
    static Message OptionsRequest(const std::string& layer, const std::string& widget);

    std::vector<PopupPicture> images;
    PopupAquarium aquarium;
};
