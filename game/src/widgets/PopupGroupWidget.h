#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/Vector3.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

class Popup;

// The layer widget "PopupGroupWidget": it shows the popups of the popups
// file and is the base of every special popup widget. ("PopupGroupLayer",
// "Init") with the string variables "name", "callingLayerName" and
// "callingWidgetName" (and optionally the point "scaleCenter") opens the
// named popup; the whole stack grows in about the centre along scaleCurve
// while appearance runs to 1 and shrinks back after the answer. Input and
// messages go to the top popup. Its "Ok" (with the popup's text boxes),
// "Cancle" and the "Escape" message answer ("Close", popup name) with the
// closing message's variables and "result", handed to the calling widget
// and then posted.
class PopupGroupWidget : public GUI::Widget {
public:
    // "increasingScale": the speed of appearance per second, 2 when absent.
    PopupGroupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~PopupGroupWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Passed to the top popup; never reported as taken.
    bool MouseDown(const IPoint& point) override;
    // One more click: a left press and release of the input system.
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseWheel(int notches) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    virtual void OpenPopup(const Message& message);
    virtual int GetCursorState(const IPoint& point);
    virtual void DrawPopups();
    virtual void UpdateTopPopup(float dt);

    // Hands the answer to the calling widget; a missing layer or widget is
    // logged and skipped.
    void SendToCallingWidget(const Message& message);

    float GetIncreasingScale() const { return increasingScale; }
    float GetAppearance() const { return appearance; }
    float GetCurrentScale() const { return scaleCurve.getGlobalFrame(appearance); }
    const math::Vector3& GetScaleCenter() const { return scaleCenter; }
    bool IsActive() const { return isActive; }
    bool IsOpening() const { return isOpening; }
    const std::string& GetPopupName() const { return popupName; }
    const std::vector<std::shared_ptr<Popup>>& GetPopups() const { return popups; }

protected:
    Popup* TopPopup() const { return popups.empty() ? nullptr : popups.back().get(); }
    // ("Close", popupName) with "result"; an "Ok" carries the closing
    // message's variables and the top popup's text boxes.
    Message MakeAnswer(const Message& closing, const std::string& result) const;
    // Sends the answer, posts it and starts shrinking, or, with popups
    // above the first, starts the top popup's own close.
    void Answer(const Message& closing, const std::string& result);
    // The popup stops taking input and the answer goes to the calling widget
    // and then onto the message queue.
    void Deliver(const Message& answer);
    // Sets the curve's keys and computes its open gradients.
    void SetCurveKeys(std::initializer_list<float> keys);

    float increasingScale;
    math::Vector3 scaleCenter{512.0f, 384.0f, 0.0f};
    std::string callingLayerName;
    std::string callingWidgetName;
    std::vector<std::shared_ptr<Popup>> popups;
    std::string popupName;
    bool isActive = false;
    bool isOpening = false;
    SplinePath<float> scaleCurve;
    float appearance = 0.0f;
};
