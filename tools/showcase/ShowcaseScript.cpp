/*
 * Reads a text script into a queue of lines and hands it out step by step as the frames pass. Next
 * is called repeatedly within a frame until it returns Action::None; it takes lines from the
 * front, and the wait counters decide whether more may be taken in this frame. Compound commands
 * are replaced by simple lines pushed back to the front, so they run before the rest of the
 * script.
 */
#include "ShowcaseScript.h"

#include "core/Log.h"

#include <fstream>
#include <sstream>

bool ShowcaseScript::Load(const std::string& fileName)
{
    std::ifstream in(fileName);
    if (!in) {
        Core::LogError("Showcase: cannot read the script " + fileName);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The cut is made wherever '#' stands, so the text of a "type" line cannot contain one.
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        // Counting '\r' as blank drops empty lines of files with Windows line ends.
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
    }
    return true;
}

void ShowcaseScript::ExpandStroke(const std::string& arguments)
{
    std::istringstream in(arguments);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int count = 0;
    if (!(in >> x0 >> y0 >> x1 >> y1 >> count) || count < 1) {
        Core::LogError("Showcase script: a stroke needs X0 Y0 X1 Y1 N");
        return;
    }
    // Runs backwards because each line is pushed to the front. "stroke 0 0 100 50 2" pushes "move
    // 100 50", then "move 50 25", and they are carried out in the opposite order. The start point
    // itself gets no move; fractions are cut off.
    for (int i = count; i >= 1; --i) {
        const float t = float(i) / float(count);
        std::ostringstream move;
        move << "move " << int(x0 + (x1 - x0) * t) << ' ' << int(y0 + (y1 - y0) * t);
        lines.push_front(move.str());
    }
}

void ShowcaseScript::ExpandTyping(const std::string& text)
{
    // Last character first, so the front ends up in reading order. The cast keeps bytes above 127
    // positive; a negative code would mean a key going down.
    for (auto c = text.rbegin(); c != text.rend(); ++c)
        lines.push_front("key " + std::to_string(static_cast<unsigned char>(*c)));
}

ShowcaseScript::Step ShowcaseScript::Next(float dt)
{
    // Time is taken off a wait once a frame, on the first call, however many steps are asked for
    // afterwards.
    if (!frameCounted) {
        frameCounted = true;
        if (framesLeft > 0) {
            --framesLeft;
            secondsLeft = 0.0f;
        } else if (secondsLeft > 0.0f) {
            secondsLeft -= dt;
        }
    }
    while (!Waiting() && !lines.empty()) {
        std::istringstream in(lines.front());
        lines.pop_front();
        std::string command;
        in >> command;
        Step step;
        if (command == "page" || command == "shot") {
            in >> step.text;
            step.action = command == "page" ? Action::Page : Action::Shot;
        } else if (command == "move" || command == "down" || command == "up") {
            in >> step.point.x >> step.point.y;
            step.action = command == "move" ? Action::Move : command == "down" ? Action::Down : Action::Up;
        } else if (command == "wheel") {
            in >> step.notches;
            step.action = Action::Wheel;
        } else if (command == "key") {
            in >> step.code;
            step.action = Action::Key;
        } else if (command == "type") {
            std::string rest;
            std::getline(in >> std::ws, rest);
            ExpandTyping(rest);
            continue;
        } else if (command == "wait") {
            in >> secondsLeft;
            // The loop condition now sees the wait and ends the frame's steps. After "frames 3"
            // the counter goes 3, 2, 1, 0 over the next three frames, and the following line runs
            // in the third.
            continue;
        } else if (command == "frames") {
            in >> framesLeft;
            continue;
        } else if (command == "stroke") {
            std::string rest;
            std::getline(in, rest);
            ExpandStroke(rest);
            continue;
        } else if (command == "quit") {
            step.action = Action::Quit;
        } else {
            Core::LogError("Showcase script: unknown step \"" + command + "\"");
            continue;
        }
        // Pointer events and shots take the rest of the frame.
        if (step.action != Action::Page && step.action != Action::Quit)
            framesLeft = 1;
        return step;
    }
    // The frame is over: the next call belongs to a new one and counts its time.
    frameCounted = false;
    return Step();
}
