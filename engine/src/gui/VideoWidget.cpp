/*
 * Plays a movie stream as a textured quad over the widget's client rectangle. Update advances the
 * stream, Draw shows its texture once a frame is there, and messages pause, restart or move it.
 * The quad keeps its own copy of the rectangle and a texture pointer it does not own, so both must
 * be renewed when the widget moves or the stream restarts.
 */
#include "gui/VideoWidget.h"

#include "MM/VideoStream.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "render/YuvTexture.h"

#include <cstdlib>

namespace GUI {

namespace {

IRect ReadRectangle(const Xml::TiXmlElement* element)
{
    if (!element)
        return IRect();
    return IRect(Xml::TiReadInt(element, "x"), Xml::TiReadInt(element, "y"), Xml::TiReadInt(element, "width"),
                 Xml::TiReadInt(element, "height"));
}

}  // namespace

VideoWidget::VideoWidget(const std::string& name, const Xml::TiXmlElement& element) : Widget(name)
{
    freeze = true;
    isStatic = true;
    path = Xml::TiReadString(element.FirstChildElement("file"), "path");
    if (path.empty())
        Core::LogError("VideoWidget \"" + name + "\" names no movie (\"file\" with a \"path\"); it shows nothing");
    SetClientRect(ReadRectangle(element.FirstChildElement("rectangle")));
    const bool frameDrop = Xml::TiReadBoolOr(&element, "frameDrop", true);
    const bool loop = Xml::TiReadBoolOr(&element, "loop", false);
    stream = std::make_unique<MM::VideoStream>(path, loop, false, frameDrop);
    // The quad needs its rectangle before the texture is added, since AddStage scales the
    // coordinates against it.
    PlaceQuad();
    ShowStreamTexture();
}

// Defined here because destroying the unique_ptr needs the complete VideoStream type, which the
// header only declares.
VideoWidget::~VideoWidget() = default;

Widget* VideoWidget::Create(const Xml::TiXmlElement& element)
{
    return new VideoWidget(Xml::TiReadString(&element, "name"), element);
}

void VideoWidget::ShowStreamTexture()
{
    quad.ClearStages();
    quad.AddStage(stream->GetTexture(), FRect(0.0f, 1.0f, 0.0f, 1.0f));
}

void VideoWidget::PlaceQuad()
{
    // FRect takes left, right, bottom, top, unlike IRect's corner and size: x 100 with width 640
    // becomes 100 and 740.
    quad.SetRect(FRect(float(clientRect.x), float(clientRect.x + clientRect.width), float(clientRect.y),
                       float(clientRect.y + clientRect.height)));
}

void VideoWidget::Draw()
{
    // The texture exists from the start but holds a picture only once the
    // first frame was converted.
    if (stream->IsFrameShown())
        quad.Draw();
}

void VideoWidget::Update(float dt)
{
    stream->Update(dt);
}

void VideoWidget::AcceptMessage(const Message& message)
{
    const std::string& what = message.getPublisher();
    if (what == "Pause") {
        stream->SetPaused(true);
    } else if (what == "Continue") {
        stream->SetPaused(false);
    } else if (what == "Play") {
        // The stage is dropped before the restart and fetched again after it, so the quad holds no
        // texture pointer from before.
        quad.ClearStages();
        stream->Restart();
        ShowStreamTexture();
        stream->SetPaused(false);
    } else if (what == "SetPosition") {
        SetPosition(message.getData());
    }
}

// Two numbers move the movie and keep its size, four replace the whole rectangle, and any other
// count changes nothing. A part that is not a number counts as 0.
void VideoWidget::SetPosition(const std::string& data)
{
    const std::vector<std::string> parts = Core::SplitString(data, ';', true);
    std::vector<int> numbers;
    for (const std::string& part : parts)
        numbers.push_back(std::atoi(part.c_str()));
    if (numbers.size() == 2)
        SetClientRect(IRect(numbers[0], numbers[1], clientRect.width, clientRect.height));
    else if (numbers.size() == 4)
        SetClientRect(IRect(numbers[0], numbers[1], numbers[2], numbers[3]));
    else
        return;
    PlaceQuad();
}

}  // namespace GUI
