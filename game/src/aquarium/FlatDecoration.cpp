/*
 * Forwards the making of flat decorations to an installed function, so this layer needs no
 * knowledge of the concrete class.
 */
#include "aquarium/FlatDecoration.h"

#include "core/Log.h"

namespace {

FlatDecoration::Maker& InstalledMaker()
{
    // Built on first use, so a maker can be installed even during static initialisation.
    static FlatDecoration::Maker maker;
    return maker;
}

}  // namespace

void FlatDecoration::SetMaker(Maker maker)
{
    InstalledMaker() = std::move(maker);
}

std::shared_ptr<FlatDecoration> FlatDecoration::Make(const rapidxml::xml_node<char>* element, const std::string& type,
                                                     const std::string& name, const std::string& background)
{
    if (!InstalledMaker()) {
        Core::LogError("FlatDecoration: no decoration maker is installed for \"" + name + "\"");
        return nullptr;
    }
    return InstalledMaker()(element, type, name, background);
}
