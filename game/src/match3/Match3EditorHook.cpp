/*
 * Keeps one editor factory for the whole program, created on first use, and builds editors through
 * it while one is installed.
 */
#include "match3/Match3EditorHook.h"

#include <utility>

namespace {

Match3EditorFactory& Factory()
{
    static Match3EditorFactory factory;
    return factory;
}

}  // namespace

void SetMatch3EditorFactory(Match3EditorFactory factory)
{
    Factory() = std::move(factory);
}

std::shared_ptr<Match3EditorHook> MakeMatch3Editor(std::shared_ptr<Match3LevelReader> reader)
{
    return Factory() ? Factory()(std::move(reader)) : nullptr;
}
