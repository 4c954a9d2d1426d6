// Marked-up text laid out in the sample fonts. The input's first line is the
// attribute string and the rest the text; an input that begins with "<" is
// an XML text element instead (its attributes and "line" children). Inputs of
// odd length wrap at any character, as the locale may ask.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/data/IGameInfo.h"
#include "core/text/Locale.h"
#include "core/xml/XmlShape.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <string>
#include <vector>

namespace {

void Use(TText& text)
{
    text.GetSize();
    text.GetPlainText();
    std::vector<IPoint> positions;
    std::vector<std::string> characters;
    text.GetCharacterLayout(positions, &characters);
    text.Draw(512, 384);
    TText copy(text);
    TextStyle bigger = text.GetStyle();
    bigger.xScale = 2.0f;
    copy.ChangeBaseStyle(text.GetStyle(), bigger);
    copy.Draw(0, 0);
}

// Variables for "#name#" references: the player's table is one more map.
class FuzzGameInfo : public IGameInfo {
public:
    std::string getLocalString(const std::string& key, const std::string& defaultValue) const override
    {
        return local.getString(key, defaultValue);
    }
    void setLocalString(const std::string& key, const std::string& value) override { local.setString(key, value); }

private:
    DataStore local;
};

void SetUpTexts()
{
    static FuzzGameInfo gameInfo;
    static const bool done = [] {
        FuzzSupport::LoadSampleFonts();
        gameInfo.setScopedString("name", "Fish");
        gameInfo.setScopedString("local:score", "#12#");
        Core::resourceManager.SetText("Hello", new TText("Hello, #name#!", "font=Big"));
        Core::resourceManager.SetText("Plain", new TText("{color=0;255;0;255}green{} text", ""));
        return true;
    }();
    (void)done;
}

}  // namespace

int FuzzTextMarkup(const uint8_t* data, std::size_t size)
{
    SetUpTexts();
    FuzzSupport::InputScope scope;
    const std::string input(reinterpret_cast<const char*>(data), size);
    Core::locale.SetWrapAnyCharacter(size % 2 == 1);
    if (!input.empty() && input[0] == '<') {
        Xml::TiXmlDocument document;
        if (Core::ParseXmlDocument(document, input.c_str(), "fuzz.xml") && document.RootElement()) {
            TText text(document.RootElement());
            Use(text);
        }
    } else {
        const std::size_t lineEnd = input.find('\n');
        const std::string attributes = lineEnd == std::string::npos ? std::string() : input.substr(0, lineEnd);
        TText text(lineEnd == std::string::npos ? input : input.substr(lineEnd + 1), attributes);
        Use(text);
    }
    Core::locale.SetWrapAnyCharacter(false);
    return 0;
}
