#pragma once

#include "core/math/IPoint.h"
#include "core/Xml.h"
#include "render/text/TextStyle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Render {
class TextCatalog;
}

class VertexBuffer;

// Laid-out text: a TText holds lines (TLine), a line holds words (TWord),
// each with its own TextStyle. Sizes and positions are integer pixels; screen
// y grows upwards, so lines stack downwards.
class TElement {
public:
    TElement() = default;
    explicit TElement(const TextStyle& textStyle) : style(textStyle) {}
    virtual ~TElement() = default;

    virtual void Draw(float x, float y) = 0;
    virtual void ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle) = 0;
    virtual const TextStyle& GetStyle() const { return style; }
    virtual IPoint GetSize() = 0;
    virtual void Invalidate() = 0;

protected:
    TextStyle style;
};

// One run of text in one style, measured at construction. Its glyph quads
// are built on the first draw after a change of size and kept until the next.
class TWord : public TElement {
public:
    TWord(const std::string& text, const TextStyle& textStyle);
    // A copy measures the same but builds its own glyph quads.
    TWord(const TWord& other);
    TWord& operator=(const TWord& other);
    TWord(TWord&&) noexcept;
    TWord& operator=(TWord&&) noexcept;
    ~TWord() override;

    void Draw(float x, float y) override;
    void ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle) override;
    IPoint GetSize() override { return size; }
    void Invalidate() override {}

    const std::string& GetText() const { return text; }
    // Pixels added to each space (justification); measures the word again.
    void SetExtraSpace(int pixels);
    int GetExtraSpace() const { return extraSpace; }

private:
    void UpdateSize();

    std::string text;
    IPoint size;
    std::unique_ptr<VertexBuffer> glyphs;
    Color glyphColour;  // of the glyph quads: the style's times the current colour
    bool glyphsDirty = true;
    std::int8_t extraSpace = 0;
};

class TLine : public TElement {
public:
    explicit TLine(const TextStyle& lineStyle) : TElement(lineStyle) {}

    void Draw(float x, float y) override;
    void ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle) override;
    // Width: the words' widths added; height: the tallest word, or the font
    // height of the line's own style when it has no words.
    IPoint GetSize() override;
    void Invalidate() override {}

    // Adds text in the base style with the attribute string applied. Without
    // a wrap width or a remainder, it all goes in as one word. Otherwise the
    // text is walked in pieces (each up to the next space, or each character
    // when the locale wraps at any character) and the line breaks before the
    // piece that overflows the wrap width; a line always takes at least one
    // piece and punctuation is never broken off. Returns false, with the rest
    // in remainder, when the line is full.
    bool AddText(const std::string& text, const std::string& attributes, const TextStyle& baseStyle,
                 std::string* remainder);

    const std::vector<TWord>& GetWords() const { return words; }
    std::vector<TWord>& GetWords() { return words; }
    std::string GetText() const;
    // Pixels added to each space of every word (justification).
    void SetExtraSpace(int pixels);

private:
    std::vector<TWord> words;
};

// A block of marked-up text (see TextMarkup.h), laid out into lines of words,
// wrapped, aligned and drawn with bitmap fonts. A text that shows game
// variables registers with the resource manager, which tells it when a
// variable changes or asks it to read them all again.
class TText : public TElement {
public:
    TText() = default;
    // The style is the base style (or the default) with the attribute string
    // applied; the text, trimmed, is the source.
    TText(const std::string& text, const std::string& attributes, const TextStyle* baseStyle = nullptr);
    // Style attributes of the element; the paragraphs are its "line"
    // children, each with its own attributes over the text's style, or else
    // the element's own text.
    explicit TText(const Xml::TiXmlElement* element);
    TText(const TText& other);
    TText& operator=(const TText& other);
    ~TText() override;

    // (x, y) is the top left of a left-aligned, top-anchored text; the
    // alignments move the lines and the block around it.
    void Draw(float x, float y) override;
    void ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle) override;
    // Width of the widest line, height of all lines.
    IPoint GetSize() override;
    // A text with variables reads their values again at its next use.
    void Invalidate() override;

    void UpdateLayout();
    // The words' texts, lines joined by "\n".
    std::string GetPlainText();
    // Takes the value of a variable the text shows (or, before its next
    // layout, any value given).
    void SetVariable(const std::string& name, const std::string& value);
    // For per-letter effects: the position of every character (code point)
    // with the block anchored at (0, 0), and each character's text.
    void GetCharacterLayout(std::vector<IPoint>& positions, std::vector<std::string>* characters);

    void Register();
    void Unregister();

    const std::string& GetSource() const { return source; }
    bool HasVariables() const { return hasVariables; }
    const std::vector<TLine>& GetLines() const { return lines; }

private:
    void Assign(const TText& other);
    void AddParagraph(const std::string& piece, const std::string& attributes, const TextStyle* paragraphStyle);
    void Justify();
    // The top of the block and the left of each line for the anchor point.
    float AnchorTop(float y);
    float LineLeft(float x, TLine& line) const;

    std::vector<TLine> lines;
    std::string source;
    std::map<std::string, std::string> variables;
    bool hasVariables = false;
    bool dirty = false;
    Render::TextCatalog* registeredIn = nullptr;  // the catalog that lists this text
};
