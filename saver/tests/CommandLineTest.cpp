/*
 * Checks which mode and window a command-line text yields, through a table of accepted and refused
 * forms, and how argv is joined into such a text.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Saver::ReadCommandLine;
using Saver::SaverMode;

TEST(SaverCommandLine, TheFirstTestThatPassesDecides)
{
    // A refused text must leave the window at 0 as well: "/c:12x" fails the digit check before
    // anything is stored. "/s 1234" also keeps 0, because a run ignores whatever follows the
    // letter. Nine decimal digits pass and ten do not; "/p 0x" has no digits after its prefix, so
    // it is read as decimal and refused for the leading zero.
    const struct {
        const char* text;
        SaverMode mode;
        unsigned long window;
    } cases[] = {
        {"", SaverMode::Configure, 0},
        {"/c", SaverMode::Configure, 0},
        {"-C", SaverMode::Configure, 0},
        {"/c:1234", SaverMode::Configure, 1234},
        {"-C 0", SaverMode::Configure, 0},
        {"/c:01", SaverMode::Nothing, 0},
        {"/c:", SaverMode::Nothing, 0},
        {"/c:12x", SaverMode::Nothing, 0},
        {"/cx", SaverMode::Nothing, 0},
        {"/s", SaverMode::Run, 0},
        {"-S", SaverMode::Run, 0},
        {"/sfoo", SaverMode::Run, 0},
        {"/s 1234", SaverMode::Run, 0},
        {"s", SaverMode::Nothing, 0},
        {"/x", SaverMode::Nothing, 0},
        {"\\s", SaverMode::Nothing, 0},
        {"/p 123456789", SaverMode::Preview, 123456789},
        {"-P:42", SaverMode::Preview, 42},
        {"/l 7", SaverMode::Preview, 7},
        {"-L:0", SaverMode::Preview, 0},
        {"/p 1234567890", SaverMode::Nothing, 0},
        {"/p 0123", SaverMode::Nothing, 0},
        {"/p 12 3", SaverMode::Nothing, 0},
        {"/p 12", SaverMode::Preview, 12},
        {"/p-12", SaverMode::Nothing, 0},
        {"/p 0x20002c", SaverMode::Preview, 0x20002c},
        {"-P:0XFFFFFFFF", SaverMode::Preview, 0xFFFFFFFF},
        {"/c 0x1A", SaverMode::Configure, 0x1A},
        {"/p 0x", SaverMode::Nothing, 0},
        {"/p 0x123456789", SaverMode::Nothing, 0},
        {"/p 0x2g", SaverMode::Nothing, 0},
        {"/p 0x-1", SaverMode::Nothing, 0},
        {"/p", SaverMode::Nothing, 0},
        {"/a 1234", SaverMode::ChangePassword, 1234},
        {"-A:5", SaverMode::ChangePassword, 5},
        {"/a", SaverMode::Nothing, 0},
    };
    for (const auto& c : cases) {
        const Saver::SaverRequest request = ReadCommandLine(c.text);
        // The quoted text names the failing row, and EXPECT lets the remaining rows run.
        EXPECT_EQ(request.mode, c.mode) << '"' << c.text << '"';
        EXPECT_EQ(request.window, c.window) << '"' << c.text << '"';
    }
}

TEST(SaverCommandLine, TheArgumentsAreJoinedByBlanks)
{
    std::vector<std::string> texts{"saver.scr", "/p", "123"};
    // These pointers refer to the strings' own buffers, so texts must stay unchanged while argv is
    // in use.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // Joining starts at argv[1], which drops the program name; counts of 1 and 0 never enter the
    // loop.
    EXPECT_EQ(Saver::JoinArguments(3, argv.data()), "/p 123");
    EXPECT_EQ(Saver::JoinArguments(1, argv.data()), "");
    EXPECT_EQ(Saver::JoinArguments(0, argv.data()), "");
}
