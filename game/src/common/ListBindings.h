#pragma once

// For *Bindings.cpp files only: it brings in the binding layer.
#include "core/script/LuaBinding.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

// Binds a list of references to objects of a bound class (a std::vector of
// pointers or shared pointers, or a class with the same operations) as the
// script class `name`, which must be a literal: name() makes an empty list;
// "at"(i) gives element i; "size"; "empty"; "push_back"(element); "clear".
// An index outside 0..size-1 and a nil element are refused with a script
// error naming the list, so that a script cannot reach outside the list or
// leave a hole in it. Returns the builder for the list's own methods.
template <class List>
Script::ClassBuilder<List> BindReferenceList(Script::Module& module, const char* name)
{
    using Element = typename List::value_type;
    return module.Class<List>(name)
        .template Constructor<>()
        .Method("at",
                [name](List& list, int i) -> Element {
                    if (i < 0 || i >= int(list.size())) {
                        throw std::out_of_range(std::string(name) + ":at(" + std::to_string(i) +
                                                "): index outside the list of " + std::to_string(list.size()));
                    }
                    return list[std::size_t(i)];
                })
        .Method("size", [](const List& list) { return int(list.size()); })
        .Method("empty", [](const List& list) { return list.empty(); })
        .Method("push_back",
                [name](List& list, Element element) {
                    if (!element)
                        throw std::invalid_argument(std::string(name) + ":push_back(nil): nil is no element");
                    list.push_back(std::move(element));
                })
        .Method("clear", [](List& list) { list.clear(); });
}
