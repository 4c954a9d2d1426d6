#pragma once

// Builders of cut-scene movie files for the movie tests.
#include <string>
#include <vector>

namespace MovieText {

struct Key {
    int t;
    float value;
    bool isConst = false;
    bool isLinear = false;
};

// <name><key t= value= const= linear=/>...</name>
std::string Track(const std::string& name, const std::vector<Key>& keys);
// Every track an object needs, constant: position (x, y), zoom 1, alpha 1,
// colour 1, angle 0, centre 0; `extra` is added inside the element.
std::string Object(const std::string& kind, const std::string& id, float x, float y,
                   const std::string& extra = std::string(), const std::string& attributes = std::string());
std::string Triggers(const std::vector<std::pair<int, std::string>>& triggers);
// <movie duration= frameCount= [bindedLua=]><Resources>...</Resources><objects>...</objects></movie>
std::string Movie(float duration, int frameCount, const std::string& objects, const std::string& resources = "",
                  const std::string& script = "");

}  // namespace MovieText
