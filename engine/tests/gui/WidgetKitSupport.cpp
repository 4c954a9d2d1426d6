/*
 * Lets widget tests see what was drawn, which messages were queued, and gives them real PNG files
 * to load.
 */
#include "WidgetKitSupport.h"

#include "core/messages/MessageManagerImpl.h"
#include "fixtures/PictureWriters.h"
#include "render/RenderDeviceInterface.h"

#include <png.h>

int FakePicture::drawCount = 0;

void FakePicture::Draw(const IPoint& p)
{
    drawnAt.push_back(p);
    // The alpha is the top byte of the ARGB colour: 0x80FF00FF records 128.
    drawnAlpha.push_back(static_cast<int>(Render::device->GetCurrentColorArgb() >> 24));
    // The counter is shared, so entries of different pictures show which was drawn first.
    drawnOrder.push_back(drawCount++);
}

std::vector<std::string> TakeMessages()
{
    std::vector<std::string> taken;
    Message message;
    // Empties the queue, so the next call reports only newer messages.
    while (Core::messageManager.TakeMessage(message)) {
        std::string text = message.getPublisher() + " " + message.getData();
        if (message.getIntegerParam() != 0)
            text += " #" + std::to_string(message.getIntegerParam());
        if (!message.getTargetLayer().empty())
            text += " @" + message.getTargetLayer();
        taken.push_back(text);
    }
    return taken;
}

void WritePicture(const std::string& file, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 200);
    PictureWriters::WritePng(file, width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
}
