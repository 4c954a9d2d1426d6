/*
 * Prints a one-line label around a precomputed middle point. Construction copies a text block's
 * style, then measures the text in that font to get the offset from the anchor to the middle of
 * the line and the vertical shift. Draw places that middle, through a matrix when the label is
 * turned or scaled, and DrawAt prints back from it by the same offset. The size getters measure
 * the current text, while the two offsets keep their construction values.
 */
#include "widgets/TextPrinter.h"

#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {

// The printing alignment of a style code: the width mode prints centred, as
// its end point treats it.
int PrintAlignment(int code)
{
    return code == kTextLeft || code == kTextRight ? code : Render::AlignCenter;
}

}  // namespace

TextPrinter::TextPrinter(const std::string& styleId, const std::string& text_, const FPoint& position_)
    : text(text_), position(position_)
{
    // The style has to come first, as the offsets depend on its font and alignment codes.
    CopyStyle(styleId);
    ComputeOffsets();
}

TextPrinter::TextPrinter(const rapidxml::xml_node<char>* element)
    : text(Xml::ReadStringOr(element, "text", "")),
      position(Xml::ReadFloatOr(element, "x", 0.0f), Xml::ReadFloatOr(element, "y", 0.0f))
{
    CopyStyle(Xml::ReadStringOr(element, "textId", ""));
    ComputeOffsets();
}

void TextPrinter::CopyStyle(const std::string& styleId)
{
    style = Core::resourceManager.GetText(styleId)->GetStyle();
}

void TextPrinter::ComputeOffsets()
{
    const float h = static_cast<float>(GetLineHeight());
    const float w = static_cast<float>(GetTextWidth());
    if (style.vAlign == kTextCenter)
        verticalOffset = -h * 0.5f;
    else if (style.vAlign == kTextTop)
        verticalOffset = -h;
    else
        verticalOffset = 0.0f;
    float ox = 0.0f;
    if (style.hAlign == kTextLeft)
        ox = w * 0.5f;
    else if (style.hAlign == kTextRight)
        ox = -w * 0.5f;
    alignmentOffset = FPoint(ox, h * 0.5f);
}

int TextPrinter::GetTextWidth() const
{
    return Render::GetStringWidthRef(text, style.font);
}

int TextPrinter::GetLineHeight() const
{
    return Render::FontRef::GetHeight(style.font);
}

FPoint TextPrinter::GetEndPoint() const
{
    float share = 0.5f;
    if (style.hAlign == kTextLeft)
        share = 1.0f;
    else if (style.hAlign == kTextRight)
        share = 0.0f;
    return FPoint(position.x + share * static_cast<float>(GetTextWidth()), position.y);
}

void TextPrinter::Draw() const
{
    const float fx = style.xScale * scale;
    const float fy = style.yScale * scale;
    const float vertical = std::floor(verticalOffset);
    if (angle == 0.0f && fx == 1.0f && fy == 1.0f && scale == 1.0f) {
        DrawAt(FPoint(position.x + alignmentOffset.x, position.y + vertical + alignmentOffset.y));
        return;
    }
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Moving before turning and scaling makes the middle of the line the local origin, so both act
    // about it.
    device.Translate(math::Vector3(position.x + fx * alignmentOffset.x,
                                   position.y + fy * alignmentOffset.y + vertical * fx, 0.0f));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    device.Scale(fx, fy, scale);
    DrawAt(FPoint(0.0f, 0.0f));
    device.PopMatrix();
}

void TextPrinter::DrawAt(const FPoint& point) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(point.x, point.y, 0.0f));
    Render::BindFontRef(style.font);
    // The print point steps back by the offset: with (50, 10) a left-aligned line starts 50 before
    // the middle, which is the anchor again.
    Render::PrintStringAt(FPoint(-alignmentOffset.x, -alignmentOffset.y), text, 1.0f, PrintAlignment(style.hAlign),
                          false);
    device.PopMatrix();
}

FPoint ScaleFPoint(const FPoint& p, float a, float b)
{
    return FPoint(p.x * a, p.y * b);
}
