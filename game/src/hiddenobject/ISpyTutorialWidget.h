#pragma once

#include "core/math/IPoint.h"
#include "gui/Widget.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ISpyTutorialItem;

// The hidden-object tutorial on the layer "ISpyLayer": it receives the
// helper requests ("ISpyTutorial" messages), queues them, loads a helper's
// items from its own element of the layer file, shows them, hides them on
// request and draws them. Each helper is shown once per player: showing it
// switches it off. Main thread only.
class ISpyTutorialWidget : public GUI::Widget {
public:
    // A queued request: the helper, the points its items are placed at, and
    // the seconds it waits with nothing on screen before it shows.
    struct PendingHelper {
        int id = 0;
        std::map<std::string, IPoint> points;
        float delay = 0.0f;
    };

    ISpyTutorialWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ISpyTutorialWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    // Items updated (the gone ones dropped), then the queue, then hideLock.
    void Update(float dt) override;
    // "ISpyTutorial" with the data "Helper" (integer parameter: the helper),
    // "Hide", "Visible" (0 hides) or "Clear" (hides and empties the queue);
    // every other message is ignored.
    void AcceptMessage(const Message& message) override;

    // Nothing when the helper is switched off; else it is switched off, its
    // items loaded, placed by the points of their names and shown.
    void ShowHelper(int id, const std::map<std::string, IPoint>& points);
    // Every fully shown item starts to hide.
    void HideAll();
    // loadedItems := the items of the helper's first "Helper" element; none
    // when the layer file, an element on the way to this widget's own or
    // the helper's element is missing (logged).
    void LoadHelper(int id);

    std::list<std::shared_ptr<ISpyTutorialItem>> activeItems;  // on screen, in the order shown
    std::multimap<int, std::shared_ptr<ISpyTutorialItem>> loadedItems;
    // The layer file's name, then the element names from the root element
    // down to this widget's own.
    std::vector<std::string> descriptionPath;
    std::vector<PendingHelper> pendingHelpers;  // first in, first out
    float pendingElapsed = 0.0f;  // seconds the first pending helper has waited
    float hideLock = 0.0f;        // seconds in which "Hide" is ignored

private:
    void AcceptHelperRequest(const Message& message);
    const Xml::TiXmlElement* FindOwnElement(const Xml::TiXmlDocument& document) const;
};
