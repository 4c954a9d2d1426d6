#pragma once

#include <string>

namespace GUI {

// Base of every control on a layer. Holds only what the engine core needs
// so far (the name); the GUI subsystem grows it into the full widget.
class Widget {
public:
    explicit Widget(const std::string& name);
    virtual ~Widget();

    const std::string& GetName() const { return name; }

private:
    std::string name;
};

}  // namespace GUI
