#pragma once

#include "widgets/PopupGroupWidget.h"

// The widget of the layer "LoseLifePopupLayer": the popup offered when a
// match-3 level has run out of time. Its two buttons go back to the
// aquarium (p + "ExitToTank") or restart the level (p + "Restart"), p being
// the open popup's name; both act only while the match-3 field's layer is
// on screen.
class LoseLifePopupWidget : public PopupGroupWidget {
public:
    static constexpr const char* kLayerName = "LoseLifePopupLayer";
    static constexpr const char* kFieldLayerName = "RifGameFieldLayer";

    LoseLifePopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~LoseLifePopupWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Passed to the top popup; never taken.
    bool MouseDown(const IPoint& point) override;
    void Update(float dt) override;
    // (kLayerName, "Init") opens the popup unless one is open; the buttons'
    // clicks go to the field layer's handler.
    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;

    // The message to the handler of the layer; false when it is not loaded.
    static bool HandOver(const std::string& layerName, const Message& message);
};
