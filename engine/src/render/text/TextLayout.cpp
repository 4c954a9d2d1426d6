// Measuring words, filling and wrapping lines, and laying out paragraphs.
#include "core/text/Locale.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"
#include "render/text/TText.h"
#include "render/text/TextMarkup.h"
#include "render/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

TWord::TWord(const std::string& wordText, const TextStyle& textStyle) : TElement(textStyle), text(wordText)
{
    UpdateSize();
}

// The glyph buffer stays null and the dirty flag true by their initialisers, so the copy builds
// its quads at its first draw. The size is taken over without measuring.
TWord::TWord(const TWord& other)
    : TElement(other.style), text(other.text), size(other.size), extraSpace(other.extraSpace)
{
}

TWord& TWord::operator=(const TWord& other)
{
    if (this != &other) {
        style = other.style;
        text = other.text;
        size = other.size;
        extraSpace = other.extraSpace;
        // This word keeps its own buffer, which still holds the quads of its former text.
        glyphsDirty = true;
    }
    return *this;
}

// Defined here, where VertexBuffer is complete, because the header only declares it and the owning
// pointer has to be able to delete it. Being noexcept, the move lets a growing vector of words
// carry their buffers along instead of copying the words.
TWord::TWord(TWord&&) noexcept = default;
TWord& TWord::operator=(TWord&&) noexcept = default;
TWord::~TWord() = default;

// Has to run after a change of style or extra space, since GetSize returns the stored result.
// Scaled sizes are rounded down: a width of 15 at scale 0.5 gives 7.
void TWord::UpdateSize()
{
    const Render::Font* font = style.font.Get();
    if (!font) {
        size = IPoint(0, 0);
        return;
    }
    Render::SetSpaceAdjust(extraSpace);
    size.x = Render::ClampTextPixels(std::floor(float(Render::GetStringWidthRef(text, style.font)) * style.xScale));
    size.y = Render::ClampTextPixels(
        std::floor(float(Render::FontRef::GetHeight(style.font)) * style.yScale + float(style.shift)));
    Render::SetSpaceAdjust(0);
    glyphsDirty = true;
}

void TWord::SetExtraSpace(int pixels)
{
    // Clamped before narrowing: 300 becomes 127, where a bare cast would wrap it to 44.
    extraSpace = std::int8_t(std::clamp<int>(pixels, std::numeric_limits<std::int8_t>::min(),
                                              std::numeric_limits<std::int8_t>::max()));
    UpdateSize();
}

void TWord::ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle)
{
    style.ChangeBase(oldStyle, newStyle);
    UpdateSize();
}

IPoint TLine::GetSize()
{
    // A blank line still takes up height, so an empty paragraph moves the following lines down.
    if (words.empty())
        return TWord("", style).GetSize();
    // Summed in 64 bits, so that many wide words can't overflow before the clamp.
    std::int64_t width = 0;
    int height = 0;
    for (TWord& word : words) {
        IPoint wordSize = word.GetSize();
        width += wordSize.x;
        height = std::max(height, wordSize.y);
    }
    return IPoint(Render::ClampTextPixels(double(width)), height);
}

void TLine::ChangeBaseStyle(const TextStyle& oldStyle, const TextStyle& newStyle)
{
    for (TWord& word : words)
        word.ChangeBaseStyle(oldStyle, newStyle);
    style.ChangeBase(oldStyle, newStyle);
}

std::string TLine::GetText() const
{
    std::string text;
    for (const TWord& word : words)
        text += word.GetText();
    return text;
}

void TLine::SetExtraSpace(int pixels)
{
    for (TWord& word : words)
        word.SetExtraSpace(pixels);
}

namespace {

// End of the piece that starts at the position: the next space after it
// (which starts the next piece), or the next character when the locale wraps
// at any character.
std::size_t PieceEnd(const std::string& text, std::size_t position, bool anyCharacter)
{
    if (anyCharacter) {
        Core::Utf8NextChar(text, position);
        return position;
    }
    // The search starts one past the position because a piece may begin with a space. In "one two"
    // the pieces are "one" and " two".
    std::size_t space = text.find(' ', position + 1);
    return space == std::string::npos ? text.size() : space;
}

}  // namespace

bool TLine::AddText(const std::string& text, const std::string& attributes, const TextStyle& baseStyle,
                    std::string* remainder)
{
    TextStyle wordStyle = baseStyle;
    ApplyStyleAttributes(attributes, wordStyle);
    if (text.empty())
        return true;
    if (wordStyle.width == 0 || !remainder || attributes == kPunctuationAttributes) {
        words.emplace_back(text, wordStyle);
        return true;
    }
    const bool anyCharacter = Core::locale.IsWrapAnyCharacter();
    // Words from earlier segments already take up part of the wrap width.
    const std::int64_t lineWidth = GetSize().x;
    std::int64_t sum = 0;
    for (std::size_t position = 0;;) {
        std::size_t end = PieceEnd(text, position, anyCharacter);
        sum += Render::ClampTextPixels(std::floor(
            float(Render::GetStringWidthRef(text.substr(position, end - position), wordStyle.font)) * wordStyle.xScale));
        // With a wrap width of 100, an empty line and pieces of 40, 45 and 45, the sums are 40, 85
        // and 130. The third piece overflows, so the first two become one word and the third is
        // the remainder, without its leading space.
        if (wordStyle.width < lineWidth + sum) {
            if (position > 0) {
                words.emplace_back(text.substr(0, position), wordStyle);
                *remainder = text.substr(anyCharacter || text[position] != ' ' ? position : position + 1);
                return false;
            }
            // Not even the first piece fits. A line with words passes the whole text on, but an
            // empty line must take the piece anyway, or AddParagraph would open new lines for
            // ever.
            if (!words.empty()) {
                *remainder = text;
                return false;
            }
        }
        position = end;
        // Also stops with one byte left, which joins the word unmeasured; a single trailing space
        // therefore causes no break.
        if (position + 1 >= text.size())
            break;
    }
    words.emplace_back(text, wordStyle);
    return true;
}

void TText::UpdateLayout()
{
    if (!dirty)
        return;
    lines.clear();
    // Substitution works on a copy, so the source keeps its references for the next layout.
    std::string text = source;
    hasVariables = SubstituteTextVariables(text, variables);
    // Splitting comes after substitution, so line breaks inside an inserted value start paragraphs
    // too.
    for (const std::string& piece : Core::SplitString(text, '\n', false))
        AddParagraph(piece, "", &style);
    // A layout leaves at least one line, so an empty text still has the height of its font.
    if (lines.empty())
        lines.emplace_back(style);
    if (style.hAlign == kTextJustify)
        Justify();
    dirty = false;
}

void TText::AddParagraph(const std::string& piece, const std::string& attributes, const TextStyle* paragraphStyle)
{
    TextStyle lineStyle = paragraphStyle ? *paragraphStyle : lines.empty() ? TextStyle() : lines.front().GetStyle();
    ApplyStyleAttributes(attributes, lineStyle);
    lines.emplace_back(lineStyle);
    // Only the ends of the paragraph are trimmed. Spaces at the edges of inner segments stay, as
    // they separate the words.
    for (const StyleSegment& segment : ParseStyleTags(Core::TrimSpaces(piece))) {
        std::string remainder;
        bool added = lines.back().AddText(segment.text, segment.attributes, lineStyle, &remainder);
        // The rest of the segment moves to a fresh line with the same attributes. An empty line
        // takes at least one piece, so the remainder shrinks with every pass.
        while (!added && !remainder.empty()) {
            lines.emplace_back(lineStyle);
            std::string rest = Core::TrimSpaces(remainder);
            remainder.clear();
            added = lines.back().AddText(rest, segment.attributes, lineStyle, &remainder);
        }
    }
}

// Every line but the last is widened to the wrap width through its spaces.
void TText::Justify()
{
    if (style.width <= 0)
        return;
    // Written with the addition on the left because subtracting 1 from an unsigned size of 0 would
    // wrap.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string text = lines[i].GetText();
        int spaces = 0;
        for (std::size_t at = 0; at < text.size();) {
            if (Render::IsSpaceChar(Core::Utf8NextChar(text, at)))
                ++spaces;
        }
        if (spaces > 0)
            lines[i].SetExtraSpace((style.width - lines[i].GetSize().x) / spaces);
    }
}
