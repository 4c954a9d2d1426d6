/*
 * Builds the XML of a movie by joining text from the inside out: keys into tracks, tracks and
 * triggers into objects, objects into a movie. The pieces are inserted as they are, without
 * escaping, so ids, commands and attributes must not hold characters that XML reserves.
 */
#include "MovieTestSupport.h"

#include <sstream>

namespace MovieText {

std::string Track(const std::string& name, const std::vector<Key>& keys)
{
    std::ostringstream out;
    out << "<" << name << ">";
    for (const Key& key : keys)
        out << "<key t=\"" << key.t << "\" value=\"" << key.value << "\" const=\""
            << (key.isConst ? "true" : "false") << "\" linear=\"" << (key.isLinear ? "true" : "false") << "\"/>";
    out << "</" << name << ">";
    return out.str();
}

std::string Object(const std::string& kind, const std::string& id, float x, float y, const std::string& extra,
                   const std::string& attributes)
{
    // The id doubles as the resource id, so a test that needs the resource declares it under the
    // object's id. The attributes must be complete name="value" pairs.
    std::string text = "<" + kind + " id=\"" + id + "\" resId=\"" + id + "\" " + attributes + ">";
    text += Track("x", {{0, x}}) + Track("y", {{0, y}});
    text += Track("centerX", {{0, 0}}) + Track("centerY", {{0, 0}});
    text += Track("xZoom", {{0, 1}}) + Track("yZoom", {{0, 1}}) + Track("alpha", {{0, 1}});
    text += Track("red", {{0, 1}}) + Track("green", {{0, 1}}) + Track("blue", {{0, 1}}) + Track("angle", {{0, 0}});
    // An object gets an empty triggers element unless the extra text brings its own, so there are
    // not two of them.
    if (extra.find("<triggers") == std::string::npos)
        text += "<triggers/>";
    text += extra + "</" + kind + ">";
    return text;
}

std::string Triggers(const std::vector<std::pair<int, std::string>>& triggers)
{
    std::string text = "<triggers>";
    for (const auto& trigger : triggers)
        text += "<trigger t=\"" + std::to_string(trigger.first) + "\" command=\"" + trigger.second + "\"/>";
    return text + "</triggers>";
}

std::string Movie(float duration, int frameCount, const std::string& objects, const std::string& resources,
                  const std::string& script)
{
    std::ostringstream out;
    out << "<movie duration=\"" << duration << "\" frameCount=\"" << frameCount << "\"";
    // Without a script the attribute is left out altogether rather than written empty.
    if (!script.empty())
        out << " bindedLua=\"" << script << "\"";
    out << "><Resources>" << resources << "</Resources><objects>" << objects << "</objects></movie>";
    return out.str();
}

}  // namespace MovieText
