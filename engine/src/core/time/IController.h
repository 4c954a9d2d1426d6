#pragma once

#include <string>

// A per-frame controller (a fade, a timed block, an animation player). It is
// handed to a Core::ControllerManager, which updates it once a frame and
// deletes it once IsFinished answers true.
class IController {
public:
    IController() : name("noname") {}
    explicit IController(const std::string& controllerName) : name(controllerName) {}
    virtual ~IController() = default;

    IController(const IController&) = delete;
    IController& operator=(const IController&) = delete;

    // dt in seconds; 0 on the first call, when the manager takes the controller in.
    virtual void Update(float dt) = 0;
    // Must not change the controller.
    virtual bool IsFinished() const = 0;

    std::string name;
    float time = 0.0f;      // seconds; subclasses accumulate their running time here
    bool finished = false;  // written by the manager from IsFinished
    bool paused = false;    // while set, the manager does not call Update
};
