#include "gui/ScreenBindings.h"

#include "core/data/VariableSet.h"
#include "core/script/LuaBinding.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"

namespace Core {

void RegisterScreenBindings(Script::Module& module)
{
    module.Class<ScreenImpl>("ScreenImpl").Method("ProcessMessage", &ScreenImpl::ProcessMessage);
    module.Class<GUI::Widget>("Widget").Getter("name", &GUI::Widget::GetName);
    module.Class<VariableSet>("VariableSet")
        .Method("getWidget", &VariableSet::getWidget)
        .Method("setWidget", &VariableSet::setWidget);
}

}  // namespace Core
