#pragma once

#include <string>

// A counted upload of a tank background's resource group "Background" + name:
// it stays up while any hold on it lives (a tank, a purchase on its way in, a
// preview), so no holder releases another's pictures. A hold is released
// when it goes or takes another background; an empty name holds nothing.
class BackgroundGroupHold {
public:
    BackgroundGroupHold() = default;
    ~BackgroundGroupHold();
    BackgroundGroupHold(BackgroundGroupHold&& other) noexcept;
    BackgroundGroupHold& operator=(BackgroundGroupHold&& other) noexcept;
    BackgroundGroupHold(const BackgroundGroupHold&) = delete;
    BackgroundGroupHold& operator=(const BackgroundGroupHold&) = delete;

    // Holds the group of name and lets go of the one held before (the same
    // name keeps its hold).
    void Take(const std::string& name);
    // The background whose group is held; empty when none is.
    const std::string& GetName() const { return name; }

private:
    std::string name;
};
