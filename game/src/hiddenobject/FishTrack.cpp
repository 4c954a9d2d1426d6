/*
 * Reads one track element into the plain data from which FishFlock::Start builds its fish.
 */
#include "hiddenobject/FishTrack.h"

#include "core/xml/XmlReaders.h"

void FishTrack::Read(const rapidxml::xml_node<char>* fishTrack)
{
    startColor = Xml::ReadColorOr(fishTrack, "startColor", Color());
    endColor = Xml::ReadColorOr(fishTrack, "endColor", Color());
    numFishes = Xml::ReadIntOr(fishTrack, "numFishes", 120);
    timeScale = Xml::ReadFloatOr(fishTrack, "timeScale", 1.0f);
    startDelay = Xml::ReadFloatOr(fishTrack, "pause", 0.0f);
    wave = Xml::ReadFloatOr(fishTrack, "wave", 0.075f);
    // Without the clearing, a second Read would append to the earlier path.
    keys.clear();
    spreads.clear();
    for (const rapidxml::xml_node<char>* key = fishTrack->first_node("key"); key; key = key->next_sibling("key")) {
        keys.push_back({math::Vector3(Xml::ReadFloat(key, "x"), Xml::ReadFloat(key, "y"), Xml::ReadFloat(key, "z")),
                        math::Vector3(0.0f, 0.0f, 0.0f)});
        // Pushed together with its key, so spreads[i] belongs to keys[i], the pairing
        // Fishka::MakePath relies on.
        spreads.push_back(math::Vector3(Xml::ReadFloat(key, "vx"), Xml::ReadFloat(key, "vy"), Xml::ReadFloat(key, "vz")));
    }
}
