/*
 * Loads layer files into two maps keyed by name and answers lookups. LoadLayers builds each Layer
 * and puts it in the main or the alternative map, and the getters hand out plain pointers to the
 * layers held there. Those pointers stay good until ClearLayers, so the screen has to drop its own
 * first.
 */
#include "gui/GUIManager.h"

#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceManager.h"

namespace Core {

GUIManager guiManager;

void GUIManager::LoadLayers(const std::string& fileName)
{
    LogWrite("Loading " + fileName);
    Xml::TiXmlDocument document;
    // A layer file holds screens: an empty one is damaged.
    if (!LoadXmlDocument(document, fileName, TIXML_DEFAULT_ENCODING, EmptyXmlFile::Damaged))
        return;  // the loader has shown why
    const Xml::TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    // The scripts run before the first layer is built, wherever the "include" elements stand in
    // the file, so layers can rely on what the scripts define.
    for (const Xml::TiXmlElement* include = root->FirstChildElement("include"); include;
         include = include->NextSiblingElement("include")) {
        const char* script = include->GetText();
        if (script && *script)
            LuaDoFile(script);
        else
            LogError(fileName + ": empty \"include\" skipped (" + Xml::PlaceOf(include) + ")");
    }
    for (const Xml::TiXmlElement* element = root->FirstChildElement("Layer"); element;
         element = element->NextSiblingElement("Layer")) {
        if (!element->Attribute("name")) {
            LogError(fileName + ": \"Layer\" without \"name\" skipped (" + Xml::PlaceOf(element) + ")");
            continue;
        }
        auto layer = std::make_shared<Layer>(*element);
        auto& set = layer->alternative ? alternativeLayers : layers;
        // emplace leaves an existing entry alone; the refused layer is destroyed with its widgets
        // when this pass of the loop ends.
        if (!set.emplace(layer->name, layer).second)
            ReportDataFileFault("Error!", std::string(layer->alternative ? "Альтернативный слой " : "Слой ") +
                                              layer->name + " уже загружен!");
        ResourceManager::ReportResourceLoaded();
    }
}

Layer* GUIManager::getLayer(const std::string& name) const
{
    auto found = layers.find(name);
    if (found != layers.end())
        return found->second.get();
    LogError("Слой " + name + " не найден!");
    return nullptr;
}

Layer* GUIManager::getLayerAlt(const std::string& name, bool alt) const
{
    // A missing alternative is not logged; the error comes only if the main set lacks the name
    // too.
    if (alt) {
        auto found = alternativeLayers.find(name);
        if (found != alternativeLayers.end())
            return found->second.get();
    }
    return getLayer(name);
}

bool GUIManager::isLayerLoaded(const std::string& name) const
{
    return layers.count(name) != 0;
}

void GUIManager::ClearLayers()
{
    screen.ForgetLayers();
    // Taken out first: a widget's destructor may still ask for a layer.
    auto main = std::move(layers);
    auto alternative = std::move(alternativeLayers);
    // A moved-from map is valid but unspecified, so it is cleared to make lookups during the
    // destruction find nothing.
    layers.clear();
    alternativeLayers.clear();
    main.clear();
    alternative.clear();
}

}  // namespace Core
