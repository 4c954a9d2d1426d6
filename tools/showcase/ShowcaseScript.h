#pragma once

#include "core/math/IPoint.h"

#include <deque>
#include <string>

// A list of steps that drives the showcase without a person, one command a
// line ('#' starts a comment):
//   page NAME        show the page of that name
//   wait SECONDS     let that much frame time pass
//   frames N         let N frames pass
//   move X Y         the pointer moves to (X, Y), y up
//   down X Y         the button goes down at (X, Y)
//   up X Y           the button goes up at (X, Y)
//   wheel N          the wheel turns N notches (positive away from the user)
//   stroke X0 Y0 X1 Y1 N   N pointer moves along the line, one a frame
//   key CODE         a key as the window sends it: a typed character's code,
//                    or a key going down as its negated virtual-key code
//   type TEXT        each character of the rest of the line typed, one a frame
//   shot FILE        the next frame is written to FILE (PNG)
//   quit             ends the program
// A pointer event or a shot ends the frame's steps, so events reach the page
// one frame apart. Unknown lines are logged and skipped.
class ShowcaseScript {
public:
    enum class Action { None, Page, Move, Down, Up, Wheel, Key, Shot, Quit };
    struct Step {
        Action action = Action::None;
        IPoint point;
        int notches = 0;
        int code = 0;  // of a key
        std::string text;
    };

    // False (logged) when the file cannot be read.
    bool Load(const std::string& fileName);
    bool IsEmpty() const { return lines.empty() && !Waiting(); }

    // The next step to carry out in this frame of dt seconds; Action::None
    // when the frame's steps are done.
    Step Next(float dt);

private:
    bool Waiting() const { return secondsLeft > 0.0f || framesLeft > 0; }
    // Turns a stroke into its single moves at the front of the list.
    void ExpandStroke(const std::string& arguments);
    // Turns typed text into its single keys at the front of the list.
    void ExpandTyping(const std::string& text);

    std::deque<std::string> lines;
    float secondsLeft = 0.0f;
    int framesLeft = 0;
    bool frameCounted = false;  // this frame's time went to the wait already
};
