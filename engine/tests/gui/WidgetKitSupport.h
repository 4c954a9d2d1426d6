#pragma once

// Shared by the tests of the engine's widgets: pictures of a given size, the
// queued notifications as text, and widgets made from layer-file text.
#include "core/Xml.h"
#include "core/messages/Message.h"
#include "render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A picture of width x height that is opaque where the predicate says so
// (everywhere by default) and transparent outside; it records the pixels asked.
class FakePicture : public Render::Texture {
public:
    FakePicture(int width, int height, std::function<bool(int, int)> opaque = nullptr)
        : opaqueAt(std::move(opaque))
    {
        imageWidth = surfaceWidth = width;
        imageHeight = surfaceHeight = height;
    }
    bool IsPixelTransparent(int x, int y) override
    {
        asked.emplace_back(x, y);
        if (x < 0 || y < 0 || x > imageWidth || y > imageHeight)
            return true;
        return opaqueAt ? !opaqueAt(x, y) : false;
    }
    void Bind(int, int) override {}
    // Records the point, the alpha byte of the device's colour and the order
    // among all fake pictures' draws.
    void Draw(const IPoint& p) override;

    std::function<bool(int, int)> opaqueAt;
    std::vector<std::pair<int, int>> asked;
    std::vector<IPoint> drawnAt;
    std::vector<int> drawnAlpha;
    std::vector<int> drawnOrder;
    static int drawCount;
};

// The messages waiting in the message manager, taken out, each as
// "name data" (plus " #param" when the parameter is not 0 and " @layer"
// when addressed to a layer).
std::vector<std::string> TakeMessages();

// The widget the registry makes of the element text (its type registered by
// the engine); the caller owns it.
template <class W>
std::unique_ptr<W> MakeWidget(const std::string& xml)
{
    Xml::TiXmlDocument document;
    document.Parse(xml.c_str());
    return std::unique_ptr<W>(static_cast<W*>(W::Create(*document.RootElement())));
}

// An opaque RGBA picture file of the size in the current folder.
void WritePicture(const std::string& file, int width, int height);
