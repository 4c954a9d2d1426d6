/*
 * Plays one named particle effect for the tutorial: loading stores name and position, showing
 * starts a fresh effect in its own container, and hiding lets that effect run out.
 */
#include "hiddenobject/ISpyTutorialEffect.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "scene/particles/ParticleEffect.h"

void ISpyTutorialEffect::Load(const Xml::TiXmlElement& element, const std::string&, float)
{
    name = Xml::TiReadStringOr(&element, "name", "");
    if (name.empty())
        Core::LogError("ISpyTutorialWidget: an \"Effect\" without \"name\" shows nothing (" + Xml::PlaceOf(&element)
                       + ")");
    position = FPoint(Xml::TiReadFloatOr(&element, "x", 0.0f), Xml::TiReadFloatOr(&element, "y", 0.0f));
}

void ISpyTutorialEffect::Show()
{
    current = name.empty() ? nullptr : effects.AddEffect(name);
    if (current) {
        current->SetPos(position);
        current->Reset();
    }
    shown = true;
    hidden = false;
}

void ISpyTutorialEffect::Hide()
{
    if (hidden)
        return;
    // The effect may have ended by itself since the show, so the raw pointer is used only after
    // the container confirms it is still alive.
    if (current && effects.IsAlive(current))
        current->Finish();
    shown = false;
    hidden = true;
}
