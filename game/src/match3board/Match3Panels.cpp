/*
 * Holds one program-wide panel factory, created empty on first use and replaced by each set call.
 */
#include "match3board/Match3Panels.h"

namespace {

Match3PanelFactory& Factory()
{
    static Match3PanelFactory factory;
    return factory;
}

}  // namespace

void SetMatch3PanelFactory(Match3PanelFactory factory)
{
    Factory() = std::move(factory);
}

const Match3PanelFactory& GetMatch3PanelFactory()
{
    return Factory();
}
