/*
 * Keeps one table from panel name to maker function, which registration fills and the lookups
 * read.
 */
#include "widgets/PanelMakers.h"

#include "widgets/Panel.h"

#include <map>

namespace {

std::map<std::string, PanelMaker>& Makers()
{
    // Built at the first call, so static initializers in other files can register regardless of
    // their order.
    static std::map<std::string, PanelMaker> makers;
    return makers;
}

}  // namespace

void RegisterPanelMaker(const std::string& name, PanelMaker maker)
{
    // A second registration of a name replaces the first.
    Makers()[name] = std::move(maker);
}

bool HasPanelMaker(const std::string& name)
{
    return Makers().count(name) != 0;
}

std::shared_ptr<Panel> MakeRegisteredPanel(const std::string& name, int id)
{
    auto found = Makers().find(name);
    return found == Makers().end() ? nullptr : found->second(id);
}
