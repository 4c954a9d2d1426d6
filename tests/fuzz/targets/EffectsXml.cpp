// Particle effect files in XML: read into the effect library, and every
// "Effect" read by the systems of the file's version (1, 2 or 3: the
// library takes only the first two, the effect packer all three).
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/xml/XmlReaders.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

int FuzzEffectsXml(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("effects.xml", data, size);
    Core::EffectLibrary::LoadXmlFile("effects.xml", "Common");
    Core::EffectLibrary::Clear();
    Xml::TiXmlDocument document;
    if (!Core::LoadXmlDocument(document, "effects.xml") || !document.RootElement())
        return 0;
    const Xml::TiXmlElement* root = document.RootElement();
    const int version = Xml::TiReadIntOr(root, "version", 0);
    if (!CreateParticleSystem(version))
        return 0;
    for (const Xml::TiXmlElement* element = root->FirstChildElement("Effect"); element;
         element = element->NextSiblingElement("Effect")) {
        ParticleEffect effect;
        effect.LoadXml(element, version);
    }
    return 0;
}
