/*
 * Puts a script-driven layer on screen and offers a button that asks for it again. Open loads what
 * the layer needs and then sends the script its "Init" message. Whether the layer is up is asked
 * of Core::screen when needed, not remembered here, so a layer closed by its own script is noticed
 * at the next draw or press.
 */
#include "ConceptArtPage.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceManager.h"

namespace {

constexpr char kConceptArtLayer[] = "ConceptArtLayer";

}  // namespace

ConceptArtPage::ConceptArtPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element),
      resourcesFile(Xml::ReadStringOr(element, "resources", "ConceptArtResources.xml")),
      textsFile(Xml::ReadStringOr(element, "texts", "ConceptArtTexts.xml")),
      layersFile(Xml::ReadStringOr(element, "layers", "ConceptArtLayer.xml"))
{
}

// The pictures and texts are read once, before the layer whose widget
// counts the sketches when it is built.
void ConceptArtPage::Open()
{
    // The flag is set before reading, so a failed read is logged once and not tried again at later
    // openings.
    if (!loaded) {
        loaded = true;
        Core::resourceManager.LoadResourceFile(resourcesFile);
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
    }
    if (!Core::guiManager.isLayerLoaded(kConceptArtLayer))
        Core::guiManager.LoadLayers(layersFile);
    // Open can run more than once; without Clear a second button would lie on the first.
    controls.Clear();
    controls.Add("Concept art", IRect(20, 20, 220, 40), [] { OpenScreen(); });
    OpenScreen();
}

void ConceptArtPage::Close()
{
    if (ScreenShown())
        Core::screen.RemoveLayer(kConceptArtLayer);
}

bool ConceptArtPage::ScreenShown()
{
    return Core::screen.IsLayerOnScreen(kConceptArtLayer);
}

void ConceptArtPage::OpenScreen()
{
    // The function called is "ConceptArtLayerFunc", the layer's name with "Func" added.
    CallLuaFunctionWithMessage(std::string(kConceptArtLayer) + "Func", Message(kConceptArtLayer, "Init"));
}

void ConceptArtPage::Update(float dt)
{
    controls.Update(dt);
}

void ConceptArtPage::Draw()
{
    if (!ScreenShown())
        controls.Draw();
}

void ConceptArtPage::MouseMove(const IPoint& point)
{
    controls.MouseMove(point);
}

void ConceptArtPage::MouseDown(const IPoint& point)
{
    // Under the layer the button is not drawn, so a press must not reach it either.
    if (!ScreenShown())
        controls.MouseDown(point);
}
