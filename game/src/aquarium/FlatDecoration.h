#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

// A decoration drawn flat, as the fish's think balloons show it. The
// decorations live in a higher layer, which installs the maker that builds
// them; without a maker no decoration is made.
class FlatDecoration {
public:
    virtual ~FlatDecoration() = default;

    // The drawn size in pixels (the base picture less its border); 0 without a picture.
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    // The decoration with its drawn area's lower-left corner at the origin.
    virtual void Draw2D() = 0;
    // The decoration's name.
    virtual std::string GetId() const = 0;

    // element: the decoration's element of the decorations file (null: none);
    // type and name as the catalogue gives them; background: the tank's.
    using Maker = std::function<std::shared_ptr<FlatDecoration>(const rapidxml::xml_node<char>* element,
                                                                const std::string& type, const std::string& name,
                                                                const std::string& background)>;
    static void SetMaker(Maker maker);
    // A flat decoration from the installed maker; null without one.
    static std::shared_ptr<FlatDecoration> Make(const rapidxml::xml_node<char>* element, const std::string& type,
                                                const std::string& name, const std::string& background);
};
