/*
 * Turns messages and frame time into a small playback state: a stream, a playing flag and a
 * closing fade. "Play" builds the stream through Play, Update feeds it time and moves the fade,
 * and Draw paints movie, skip picture and black cover in that order from the same fields. The
 * widget never removes itself; each way out ends in PostCloseWindow, which only puts a message in
 * the queue.
 */
#include "app/EndMoviePlayerWidget.h"

#include "MM/Manager.h"
#include "MM/VideoStream.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

namespace {

constexpr float kSoundFadeSeconds = 0.5f;
constexpr int kMovieScreenWidth = 1024, kMovieScreenHeight = 768;

void PostCloseWindow()
{
    Core::messageManager.putMessage(Message("CloseWindow"));
}

}  // namespace

EndMoviePlayerWidget::EndMoviePlayerWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    skip = Core::resourceManager.GetTexture("EndMultSkip");
}

EndMoviePlayerWidget::~EndMoviePlayerWidget() = default;

GUI::Widget* EndMoviePlayerWidget::Create(const Xml::TiXmlElement& element)
{
    return new EndMoviePlayerWidget(Xml::TiReadString(&element, "name"), element);
}

bool EndMoviePlayerWidget::MouseDown(const IPoint&)
{
    PostCloseWindow();
    return false;
}

void EndMoviePlayerWidget::MouseUp(const IPoint&) {}

void EndMoviePlayerWidget::MouseMove(const IPoint&) {}

void EndMoviePlayerWidget::Play()
{
    if (skip)
        skip->Upload(true);
    playing = true;
    stream = std::make_unique<MM::VideoStream>(moviePath, false, false, true);
    stream->Restart();
    stream->SetPaused(false);
    elapsed = 0;
    closing = false;
}

void EndMoviePlayerWidget::StartSoundFade()
{
    if (stream)
        stream->FadeOut(kSoundFadeSeconds);
}

void EndMoviePlayerWidget::AcceptMessage(const Message& message)
{
    const std::string& what = message.getPublisher();
    if (what == "Play") {
        Play();
    } else if (what == "Pause") {
        if (stream)
            stream->SetPaused(true);
    } else if (what == "Unpause") {
        if (stream)
            stream->SetPaused(false);
    } else if (what == "Stop") {
        // With the stream gone, a later "Pause", "Unpause" or "SkipScene" finds null and does
        // nothing; only "Play" builds a new one.
        playing = false;
        stream.reset();
    } else if (what == "SkipScene") {
        StartSoundFade();
    } else if (what == "StartFade") {
        closing = true;
        StartSoundFade();
    } else if (what == "KeyPress") {
        PostCloseWindow();
    }
}

void EndMoviePlayerWidget::Update(float dt)
{
    if (stream && playing)
        stream->Update(dt);
    elapsed += dt;
    // The test of closing lets this run once; without it fade would return to 0 on each later
    // update and never reach 1.
    if (elapsed > kAutoCloseSeconds && !closing) {
        fade = 0;
        closing = true;
        MM::manager.FadeOutTrack(1.0f);
    }
    // fade counts seconds and serves as opacity, so blackening takes one second: with dt 0.25 the
    // fourth update reaches 1 and posts. After that fade < 1 fails, so the message is not posted
    // again.
    if (closing && fade < 1.0f) {
        fade += dt;
        if (fade >= 1.0f) {
            fade = 1.0f;
            PostCloseWindow();
        }
    }
}

void EndMoviePlayerWidget::Draw()
{
    if (stream) {
        Render::device->PushMatrix();
        stream->Draw(0, 0, kMovieScreenWidth, kMovieScreenHeight);
        Render::device->PopMatrix();
    }
    if (skip) {
        skip->Bind(0, 0);
        // The margins are 10 pixels on the right and 5 below: a 100 by 40 picture lands at (914,
        // 723).
        skip->Draw(IPoint(1014 - skip->imageWidth, 763 - skip->imageHeight));
    }
    if (closing) {
        Render::device->SetTexturing(false);
        // Update caps fade at 1, which keeps the alpha within a byte: 0.5 gives 127, 1 gives 255.
        Render::PushColor(Color::FromRGBA(0, 0, 0, uint8_t(int(fade * 255.0f))));
        Render::DrawRect(IRect(0, 0, kMovieScreenWidth, kMovieScreenHeight));
        Render::PopColor();
        Render::device->SetTexturing(true);
    }
}
