#pragma once

namespace Core {

// A load screen, fed one step per loaded resource.
class LoadScreen {
public:
    virtual ~LoadScreen() = default;
    virtual void Begin() = 0;  // before a loading run
    virtual void Step() = 0;   // once per loaded resource
};

}  // namespace Core
