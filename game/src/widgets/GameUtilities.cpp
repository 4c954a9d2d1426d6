/*
 * Small helpers without state of their own: random draws, a little vector geometry, moving a
 * vector in and out of XML and messages, and making display text. SetMessageVector3 and
 * GetMessageVector3 are a pair that must agree on the suffixes "X", "Y" and "Z". Bad input mostly
 * yields a plain default instead of an error.
 */
#include "widgets/GameUtilities.h"

#include "core/math/FRect.h"
#include "render/Texture.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

float RandomFloat(float a, float b)
{
    return a + Core::RandUnit() * (b - a);
}

int RandomInt(int a, int b)
{
    // RandomInt(5, 2) gives span 4 and so 2 + 0..3; the + 1 is what lets the upper end be drawn.
    const int span = std::abs(b - a) + 1;
    return std::min(a, b) + static_cast<int>(Core::RandUnit() * static_cast<float>(span));
}

float RandomSign()
{
    // 16384 is half of the generator's 32768 values, so both signs are equally likely.
    return Core::Rand() < 16384 ? 1.0f : -1.0f;
}

FRect WholeTextureUV(Render::Texture& texture)
{
    FRect position, uv(0.0f, 1.0f, 0.0f, 1.0f);
    // The call wants a position rectangle too; only the scaled uv is used here.
    texture.ScaleUVRect(position, uv);
    return uv;
}

math::Vector3 ProjectOntoXZ(const math::Vector3& v)
{
    return math::Vector3(v.x, 0.0f, v.z);
}

float AngleBetweenVectors(const math::Vector3& a, const math::Vector3& b, float fallback)
{
    const float q = a.DotProduct(b) / (a.Length() * b.Length());
    // Tested before the clamp, which would let a NaN through to acos.
    if (std::isnan(q) || std::isinf(q))
        return fallback;
    // Rounding can push parallel vectors slightly past 1, where acos gives NaN.
    return std::acos(std::clamp(q, -1.0f, 1.0f));
}

math::Vector3 HelixPoint(float t, float radius, float pitch, float direction)
{
    const float s = direction >= 0.0f ? 1.0f : -1.0f;
    // Only the turn is mirrored by s; the height t * pitch is the same for both directions.
    return math::Vector3(radius * std::cos(s * t), radius * std::sin(s * t), t * pitch);
}

float PowerInt(float x, int n)
{
    float result = 1.0f;
    // A negative n skips the loop, so no reciprocal is formed: PowerInt(2, -1) is 1.
    for (int i = 0; i < n; ++i)
        result *= x;
    return result;
}

math::Vector3 Vector3FromXmlElement(const Xml::TiXmlElement* element)
{
    return math::Vector3(Xml::TiReadFloat(element, "x"), Xml::TiReadFloat(element, "y"),
                         Xml::TiReadFloat(element, "z"));
}

math::Vector3 Vector3FromXmlNode(const rapidxml::xml_node<char>* node)
{
    return math::Vector3(Xml::ReadFloat(node, "x"), Xml::ReadFloat(node, "y"), Xml::ReadFloat(node, "z"));
}

void SetMessageVector3(const math::Vector3& v, Message& message, const std::string& prefix)
{
    VariableSet& variables = message.getVariables();
    variables.setFloat(prefix + "X", v.x);
    variables.setFloat(prefix + "Y", v.y);
    variables.setFloat(prefix + "Z", v.z);
}

math::Vector3 GetMessageVector3(const Message& message, const std::string& prefix)
{
    VariableSet variables = message.getVariables();
    auto read = [&](const std::string& name) {
        if (!variables.findName(name)) {
            Core::LogError("Message \"" + message.getPublisher() + "\" carries no float \"" + name + "\"; 0 is used");
            return 0.0f;
        }
        try {
            return variables.getFloat(name);
        } catch (const VariableSet::KindMismatch&) {
            Core::LogError("Message \"" + message.getPublisher() + "\": \"" + name + "\" is not a float; 0 is used");
            return 0.0f;
        }
    };
    return math::Vector3(read(prefix + "X"), read(prefix + "Y"), read(prefix + "Z"));
}

std::string FormatNumberWithCommas(int n)
{
    const std::string digits = std::to_string(n);
    const std::size_t first = digits[0] == '-' ? 1 : 0;
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t fromRight = digits.size() - i;
        // For "-123456", i = 1 has six characters to its right end but is the first digit, so no
        // comma; i = 4 has three and gets one.
        if (i > first && fromRight % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string PlainTextOf(const std::string& textId)
{
    std::shared_ptr<TText> text = Core::resourceManager.GetText(textId);
    return text ? text->GetPlainText() : std::string();
}
