// Writes an effect file in the binary form the engine reads (".pbi") from an
// XML effect file of any version, through the particle systems' own writers.
// Version-3 systems keep no child systems in binary records.
//
//   effect_packer IN.xml OUT.pbi
#include "core/Xml.h"
#include "core/files/BinaryWriter.h"
#include "core/xml/XmlReaders.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: effect_packer IN.xml OUT.pbi\n");
        return 2;
    }
    Xml::TiXmlDocument document;
    if (!Core::LoadXmlDocument(document, argv[1]) || !document.RootElement()) {
        std::fprintf(stderr, "%s: cannot read the XML\n", argv[1]);
        return 1;
    }
    const Xml::TiXmlElement* root = document.RootElement();
    const int version = std::atoi(root->Attribute("version") ? root->Attribute("version") : "0");
    if (!CreateParticleSystem(version)) {
        std::fprintf(stderr, "%s: no particle systems of version %d\n", argv[1], version);
        return 1;
    }
    std::vector<ParticleEffect> effects;
    for (const Xml::TiXmlElement* element = root->FirstChildElement("Effect"); element;
         element = element->NextSiblingElement("Effect")) {
        effects.emplace_back();
        effects.back().LoadXml(element, version);
    }
    Core::BinaryWriter writer;
    writer.WriteInt(version);
    writer.WriteInt(static_cast<int>(effects.size()));
    for (const ParticleEffect& effect : effects) {
        writer.WriteString(effect.name);
        writer.WriteInt(static_cast<int>(effect.systems.size()));
        for (const auto& system : effect.systems)
            system->SaveBinary(writer);
    }
    if (!writer.SaveToFile(argv[2])) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
