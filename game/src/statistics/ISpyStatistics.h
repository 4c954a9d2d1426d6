#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Message;
class TextPrinter;
namespace Render {
class Texture;
}

// The statistics screen that ends a won hidden-object level, in its least
// form: the panel with one line of text per result of the level (found
// items, time bonus, level bonus, the no-hint bonus when earned) and the
// total, and a click-to-continue line. A press posts ("Statistics",
// "Close") once; the screen never removes itself, its owner drops it.
class ISpyStatistics {
public:
    // settingsRoot: the root of "ISpySettings.xml", whose child "Statistics"
    // names each row's text ("textId") and result ("moneyVariableName");
    // results: the level end's "StatisticsInformation" record.
    ISpyStatistics(const rapidxml::xml_node<char>* settingsRoot, const Message& results);
    ~ISpyStatistics();
    ISpyStatistics(const ISpyStatistics&) = delete;
    ISpyStatistics& operator=(const ISpyStatistics&) = delete;

    // The least screen stands still: nothing to advance.
    void Update(float) {}
    void Draw();
    // True only for the press that closes the screen.
    bool MouseDown(const IPoint& point);

    // The panel's lower-left corner and height (screen pixels, y up).
    const FPoint& GetPosition() const { return position; }
    float GetHeight() const { return height; }
    int GetTotalMoney() const { return totalMoney; }
    bool IsClosing() const { return closing; }
    // The texts drawn, top row first, the total last but one, the click text last.
    std::vector<std::string> GetLines() const;

private:
    void AddRow(const rapidxml::xml_node<char>* layout, const char* element, const Message& results);
    void AddLine(const std::string& styleId, const std::string& text, const FPoint& at);

    bool closing = false;
    float height = 405.0f;
    FPoint position;
    int totalMoney = 0;
    Render::Texture* backgroundTexture = nullptr;  // owned by the resource manager
    std::vector<std::shared_ptr<TextPrinter>> lines;
    FPoint rowPosition;  // the next row's anchor, panel-relative
};
