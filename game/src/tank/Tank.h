#pragma once

#include <string>

class Message;
namespace Render {
class Texture;
}

// The aquarium drawn behind the match-3 board: for now its background alone,
// read from a "TankInfo" file, without fish, items or an owner widget.
class Tank {
public:
    Tank() = default;

    // Reads the file's "TankInfo" element: its "background" names a tank
    // background whose picture fills the screen. A missing file, element or
    // background is logged and leaves the tank without a picture.
    void LoadFromTankInfoXml(const std::string& path, int mode);
    // "RunAnimations": animations of up to n items; a tank without items
    // has none to run.
    void AcceptMessage(const Message& message);
    // Empties the item lists.
    void Clear();
    void Update(float dt);
    void Draw();

    const std::string& GetBackgroundName() const { return backgroundName; }

private:
    std::string backgroundName;
    std::string textureId;
};
