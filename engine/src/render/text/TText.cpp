/*
 * Keeps a marked-up source string and the lines laid out from it, in step through the dirty flag.
 * Changes set the flag, and the calls that measure or read the text run UpdateLayout first, which
 * rebuilds the lines from the source. Variable values are cached by name between layouts, so a new
 * value comes in either through SetVariable or by clearing the cache in Invalidate. A text with
 * variables also lists itself in the text catalog until it is destroyed.
 */
#include "render/text/TText.h"

#include "core/text/StringUtils.h"
#include "render/text/TextCatalog.h"
#include "render/text/TextMarkup.h"

#include <algorithm>
#include <cstdint>

TText::TText(const std::string& text, const std::string& attributes, const TextStyle* baseStyle)
    : TElement(baseStyle ? *baseStyle : TextStyle())
{
    // The style must be complete before the layout, which copies it into the lines and takes the
    // wrap width from it.
    ApplyStyleAttributes(attributes, style);
    source = Core::TrimSpaces(text);
    dirty = true;
    UpdateLayout();
    if (hasVariables)
        Register();
}

// Each "line" child is a paragraph in its own style. The sources are joined
// by line breaks, so that a later layout from the source keeps the lines.
TText::TText(const Xml::TiXmlElement* element)
{
    ReadStyleAttributes(style, element);
    const Xml::TiXmlElement* line = element ? element->FirstChildElement("line") : nullptr;
    if (!line) {
        const char* text = element ? element->GetText() : nullptr;
        source = Core::TrimSpaces(text ? text : "");
        dirty = true;
        UpdateLayout();
    }
    for (; line; line = line->NextSiblingElement("line")) {
        TextStyle lineStyle = style;
        ReadStyleAttributes(lineStyle, line);
        const Xml::TiXmlNode* child = line->FirstChild();
        std::string text = child && child->Value() ? child->Value() : "";
        if (line != element->FirstChildElement("line"))
            source += "\n";
        source += text;
        // The source already has the raw text, so the references survive there and can be filled
        // in again later. The operator does not short-circuit: every line is substituted, even
        // after one with variables was found.
        hasVariables |= SubstituteTextVariables(text, variables);
        AddParagraph(text, "", &lineStyle);
    }
    if (element && element->FirstChildElement("line") && style.hAlign == kTextJustify)
        Justify();  // as the layout of a text without "line" children does
    if (hasVariables)
        Register();
    Invalidate();
}

TText::TText(const TText& other) : TElement()
{
    // The registration is not copied: the new text starts with none and lists itself under its own
    // address.
    Assign(other);
}

TText& TText::operator=(const TText& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TText::~TText()
{
    // The catalog was given a plain pointer to this text, so the entry must go before the object
    // does.
    Unregister();
}

void TText::Assign(const TText& other)
{
    lines.clear();
    variables.clear();
    dirty = other.dirty;
    style = other.style;
    source = other.source;
    lines = other.lines;
    if (dirty)
        variables = other.variables;
    hasVariables = other.hasVariables;
    if (hasVariables)
        Register();
}

IPoint TText::GetSize()
{
    UpdateLayout();
    int width = 0;
    std::int64_t height = 0;  // many tall lines can pass any int
    for (TLine& line : lines) {
        IPoint lineSize = line.GetSize();
        width = std::max(width, lineSize.x);
        height += lineSize.y;
    }
    return IPoint(width, Render::ClampTextPixels(double(height)));
}

void TText::Invalidate()
{
    if (!hasVariables)
        return;
    // Substitution asks the game only for names missing here, so emptying the cache is what makes
    // it read the values again.
    variables.clear();
    dirty = true;
}

std::string TText::GetPlainText()
{
    UpdateLayout();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\n";
        text += lines[i].GetText();
    }
    return text;
}

void TText::SetVariable(const std::string& name, const std::string& value)
{
    // A layout is still to come and will prefer this value to the game's. Otherwise only a name
    // the last layout cached can matter, and others are ignored.
    if (dirty) {
        variables[name] = value;
        return;
    }
    auto found = variables.find(name);
    if (hasVariables && found != variables.end()) {
        found->second = value;
        dirty = true;
    }
}

void TText::ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle)
{
    for (TLine& line : lines)
        line.ChangeBaseStyle(oldStyle, newStyle);
    style.ChangeBase(oldStyle, newStyle);
    // The font or wrap width may differ now, so the line breaks are worked out again.
    dirty = true;
    UpdateLayout();
}

void TText::Register()
{
    if (registeredIn)
        return;
    // The catalog is remembered so that Unregister reaches the same one even if another is
    // installed later; it must outlive the texts listed in it. With none installed this stays
    // null, and a later call tries again.
    registeredIn = Render::GetTextCatalog();
    if (registeredIn)
        registeredIn->RegisterText(this);
}

void TText::Unregister()
{
    if (!registeredIn)
        return;
    registeredIn->UnregisterText(this);
    registeredIn = nullptr;
}
