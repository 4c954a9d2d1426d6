#pragma once

#include "gui/Widget.h"

#include <memory>

namespace MM {
class VideoStream;
}
namespace Render {
class Texture;
}

// The closing movie, full screen on the layer "EndMoviePlayer": plays
// "Movie\movie_end.ogg" with its sound after "Play", shows the skip picture
// "EndMultSkip" in the lower right corner, and fades to black after 64
// seconds or on "StartFade". The end of the fade, any key ("KeyPress") and
// any click post "CloseWindow"; removing the layer is the scripts' affair.
class EndMoviePlayerWidget : public GUI::Widget {
public:
    static constexpr float kAutoCloseSeconds = 64.0f;

    EndMoviePlayerWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~EndMoviePlayerWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    MM::VideoStream* GetStream() const { return stream.get(); }
    bool IsClosing() const { return closing; }
    float GetFade() const { return fade; }

private:
    void Play();
    void StartSoundFade();

    std::unique_ptr<MM::VideoStream> stream;
    bool playing = false;
    std::string moviePath = "Movie\\movie_end.ogg";
    float elapsed = 0;
    bool closing = false;
    float fade = 0;
    Render::Texture* skip = nullptr;
};
