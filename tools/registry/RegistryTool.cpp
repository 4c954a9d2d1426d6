// quillar-registry set KEY NAME DATA [TYPE]   sets a value (type "REG_SZ" unless given)
// quillar-registry get KEY NAME               prints a value's data
// Works on the per-user registry stand-in ($XDG_CONFIG_HOME/Tolmane/registry.xml).
// Ends with 0 on success, 1 when the value is missing or cannot be written,
// 2 on a wrong command line.
#include "platform/Registry.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: quillar-registry set KEY NAME DATA [TYPE]\n"
                 "       quillar-registry get KEY NAME\n");
    return 2;
}

int Set(const std::string& key, const std::string& name, const std::string& data, const std::string& type)
{
    Platform::Registry registry;
    if (registry.SetValue(key, name, {type, data}))
        return 0;
    std::fprintf(stderr, "Cannot set \"%s\" under \"%s\" in %s\n", name.c_str(), key.c_str(),
                 registry.FileName().c_str());
    return 1;
}

int Get(const std::string& key, const std::string& name)
{
    std::optional<Platform::RegistryValue> value = Platform::Registry().QueryValue(key, name);
    if (!value)
        return 1;
    std::printf("%s\n", value->data.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "set" && (argc == 5 || argc == 6))
        return Set(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : Platform::kRegistryString);
    if (command == "get" && argc == 4)
        return Get(argv[2], argv[3]);
    return Usage();
}
