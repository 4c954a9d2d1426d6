/*
 * Keeps the catalog in use in one file-local pointer, null until one is set.
 */
#include "render/text/TextCatalog.h"

namespace Render {

namespace {

TextCatalog* installedCatalog = nullptr;

}  // namespace

TextCatalog* GetTextCatalog()
{
    return installedCatalog;
}

void SetTextCatalog(TextCatalog* catalog)
{
    installedCatalog = catalog;
}

}  // namespace Render
