/*
 * Turns the held name into paired upload and release calls on the resource manager; the destructor
 * and the move assignment let go through Take as well.
 */
#include "state/BackgroundGroupHold.h"

#include "resources/ResourceManager.h"

#include <utility>

BackgroundGroupHold::~BackgroundGroupHold() { Take(""); }

BackgroundGroupHold::BackgroundGroupHold(BackgroundGroupHold&& other) noexcept : name(std::move(other.name))
{
    // A moved-from string may keep its text; without the clear, the other hold's destructor could
    // release this group too.
    other.name.clear();
}

BackgroundGroupHold& BackgroundGroupHold::operator=(BackgroundGroupHold&& other) noexcept
{
    if (this != &other) {
        Take("");
        name = std::move(other.name);
        other.name.clear();
    }
    return *this;
}

void BackgroundGroupHold::Take(const std::string& newName)
{
    if (newName == name)
        return;
    // The new group first: pictures both groups share never go down between.
    if (!newName.empty())
        Core::resourceManager.AutomaticUploadGroup("Background" + newName);
    if (!name.empty())
        Core::resourceManager.AutomaticReleaseGroup("Background" + name);
    name = newName;
}
