#pragma once

#include "core/LuaRuntime.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

// A fresh script runtime for every test, logging into a temporary folder.
// After each test the main stack must be empty, the main state current, and
// the registry must hold as many references as right after the start.
class LuaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs script text (chunk name "test") in a protected call; returns the
    // error message, empty when it ran.
    std::string Run(const std::string& code);
    double Number(const char* global);
    std::string String(const char* global);  // tostring of the global
    std::string Logged() const;  // the log written so far

    lua_State* L = nullptr;
    TestSupport::TempDir dir;

private:
    int references = 0;
};

// LuaTest with the engine's classes, functions and globals bound.
class EngineLuaTest : public LuaTest {
protected:
    void SetUp() override;
};

// Live references of the registry (luaL_ref slots not on the free list).
int CountReferences(lua_State* L);
