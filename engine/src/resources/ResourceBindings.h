#pragma once

namespace Script {
class Module;
}

namespace Core {

// The functions LoadResource, UploadResourceGroup, ReleaseResourceGroup,
// UploadResource, ReleaseResource, LoadText, ReloadText and ClearTexts.
void RegisterResourceBindings(Script::Module& module);

}  // namespace Core
