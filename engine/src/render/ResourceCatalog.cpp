/*
 * Keeps one shared catalog pointer, null until set; the caller keeps the object alive.
 */
#include "render/ResourceCatalog.h"

namespace Render {

namespace {

ResourceCatalog* installedCatalog = nullptr;

}  // namespace

ResourceCatalog* GetResourceCatalog()
{
    return installedCatalog;
}

void SetResourceCatalog(ResourceCatalog* catalog)
{
    installedCatalog = catalog;
}

}  // namespace Render
