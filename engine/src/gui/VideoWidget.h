#pragma once

#include "gui/TexturedQuad.h"
#include "gui/Widget.h"

#include <memory>

namespace MM {
class VideoStream;
}

namespace GUI {

// Plays an Ogg movie into its client rectangle. Made paused; "Play" starts
// the movie from its beginning, "Pause" and "Continue" hold and resume it,
// "SetPosition" moves ("x;y") or places ("x;y;width;height") it. The element
// gives "file" (attribute "path"), "rectangle" ("x", "y", "width",
// "height"), and the attributes "frameDrop" (default true) and "loop"
// (default false).
class VideoWidget : public Widget {
public:
    VideoWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~VideoWidget() override;
    static Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    MM::VideoStream* GetStream() const { return stream.get(); }
    const TexturedQuad& GetQuad() const { return quad; }

private:
    void ShowStreamTexture();
    void SetPosition(const std::string& data);
    void PlaceQuad();

    std::string path;
    std::unique_ptr<MM::VideoStream> stream;
    TexturedQuad quad;
};

}  // namespace GUI
