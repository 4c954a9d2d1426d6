#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

class VariableSet;

// Builds objects of registered types by type name from a VariableSet of
// named parameters (scripts create controllers this way).
template <class Product>
class VarlistObjectFactory {
public:
    // Returns a new object owned by the caller, or null. Takes its own copy of
    // the parameters, since reading a VariableSet inserts missing names.
    using Creator = std::function<Product*(VariableSet parameters)>;

    // Adds the type unless the name is taken or the creator is empty; the
    // first registration of a name wins. Returns whether it was added.
    bool Register(const std::string& typeName, Creator creator)
    {
        if (!creator)
            return false;
        return creators.emplace(typeName, std::move(creator)).second;
    }

    // A new object of the named type built from the parameters, owned by the
    // caller; null when the name is not registered.
    Product* Create(const std::string& typeName, const VariableSet& parameters) const
    {
        auto found = creators.find(typeName);
        return found == creators.end() ? nullptr : found->second(parameters);
    }

private:
    std::map<std::string, Creator> creators;
};
