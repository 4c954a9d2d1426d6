/*
 * Prepares marked-up text for layout in two stages. SubstituteTextVariables first replaces the
 * "#name#" and "%id%" references in place. ParseStyleTags then cuts a paragraph into segments,
 * each a text with the attributes to apply, and splits punctuation off the untagged runs. As the
 * references are replaced first, inserted text may bring style tags of its own.
 */
#include "render/text/TextMarkup.h"

#include "core/data/IGameInfo.h"
#include "core/Log.h"
#include "render/text/TText.h"
#include "render/text/TextCatalog.h"

#include <cstring>

namespace {

bool IsEscaped(const std::string& text, std::size_t position)
{
    // Only the byte just before counts, so a brace after two backslashes is escaped as well.
    return position > 0 && text[position - 1] == '\\';
}

// The first unescaped occurrence of the brace at or after the position.
std::size_t FindBrace(const std::string& text, char brace, std::size_t from)
{
    for (std::size_t i = text.find(brace, from); i != std::string::npos; i = text.find(brace, i + 1)) {
        if (!IsEscaped(text, i))
            return i;
    }
    return std::string::npos;
}

std::string RemoveBraceEscapes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a backslash only in front of a brace; any other stays in the text.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '{' || text[i + 1] == '}'))
            continue;
        result += text[i];
    }
    return result;
}

bool IsPunctuation(char c)
{
    // The null test is needed because strchr also finds the terminator of its string.
    return c != '\0' && std::strchr(",:;-.?!", c) != nullptr;
}

// Replaces every reference between two marks with lookup(name); a doubled
// mark stands for one. Returns true when lookup said so for any reference.
template <class Lookup>
bool ReplaceReferences(std::string& text, char mark, Lookup lookup)
{
    bool result = false;
    std::size_t from = 0;
    for (std::size_t start; (start = text.find(mark, from)) != std::string::npos;) {
        std::size_t end = text.find(mark, start + 1);
        // A mark without a partner ends the search and stays in the text as it is.
        if (end == std::string::npos)
            break;
        if (end == start + 1) {
            text.erase(start, 1);
            // Continues behind the mark that was kept, which would otherwise open a reference:
            // "50%% off" becomes "50% off".
            from = start + 1;
            continue;
        }
        std::string value;
        result |= lookup(text.substr(start + 1, end - start - 1), value);
        text.replace(start, end - start + 1, value);
        // Continues behind the value, so marks inside it are not expanded in this pass. In "Hi
        // #name#!" with the value "Bo", the marks are at 3 and 8 and the search goes on from 5.
        from = start + value.size();
    }
    return result;
}

}  // namespace

// In "{a}hi{}" the four positions are 0, 2, 5 and 6. Spans don't nest: the next unescaped opening
// brace after the first tag begins the closing one. The positions after the one that failed are
// not to be used.
SpanSearch FindStyleSpan(const std::string& text, std::size_t from, StyleSpan& span)
{
    span.open = FindBrace(text, '{', from);
    if (span.open == std::string::npos)
        return SpanSearch::NoSpan;
    span.openEnd = FindBrace(text, '}', span.open + 1);
    if (span.openEnd == std::string::npos)
        return SpanSearch::SyntaxError;
    span.close = FindBrace(text, '{', span.openEnd + 1);
    if (span.close == std::string::npos)
        return SpanSearch::Unclosed;
    span.closeEnd = FindBrace(text, '}', span.close + 1);
    return span.closeEnd == std::string::npos ? SpanSearch::SyntaxError : SpanSearch::Found;
}

// "a, b" gives "a", "," and " b". The marks get attributes of their own by which TLine::AddText
// knows to keep them on the line. Going byte by byte is enough, since no byte of a multi-byte
// UTF-8 character equals an ASCII mark.
bool WrapPunctuation(const std::string& run, std::vector<StyleSegment>& segments)
{
    bool found = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (!IsPunctuation(run[i]))
            continue;
        found = true;
        if (i > start)
            segments.push_back({"", run.substr(start, i - start)});
        segments.push_back({kPunctuationAttributes, run.substr(i, 1)});
        start = i + 1;
    }
    if (start < run.size())
        segments.push_back({"", run.substr(start)});
    return found;
}

std::vector<StyleSegment> ParseStyleTags(const std::string& text)
{
    std::vector<StyleSegment> segments;
    std::size_t position = 0;
    while (position < text.size()) {
        StyleSpan span;
        SpanSearch search = FindStyleSpan(text, position, span);
        if (search == SpanSearch::NoSpan) {
            WrapPunctuation(text.substr(position), segments);
            break;
        }
        if (search != SpanSearch::Found) {
            if (search == SpanSearch::SyntaxError)
                Core::LogError("syntax error in \"" + text + "\"");
            // The rest is shown as plain text, braces included, so a bad tag loses no text. An
            // unclosed span is handled the same way but not logged.
            segments.push_back({"", text.substr(position)});
            break;
        }
        if (span.open > position)
            WrapPunctuation(text.substr(position, span.open - position), segments);
        // Tagged text stays in one segment, punctuation included, and whatever stands inside the
        // closing braces is ignored.
        segments.push_back({text.substr(span.open + 1, span.openEnd - span.open - 1),
                            text.substr(span.openEnd + 1, span.close - span.openEnd - 1)});
        position = span.closeEnd + 1;
    }
    // Done last, because without their backslashes escaped braces would be taken for tags.
    for (StyleSegment& segment : segments)
        segment.text = RemoveBraceEscapes(segment.text);
    return segments;
}

bool SubstituteTextVariables(std::string& text, std::map<std::string, std::string>& variables)
{
    bool hasVariables = ReplaceReferences(text, '#', [&](const std::string& name, std::string& value) {
        // A cached value wins over the game's, which is how values from SetVariable reach the
        // text. A name not yet cached is read once and kept, as an empty string when there is no
        // game info.
        auto found = variables.find(name);
        if (found == variables.end()) {
            IGameInfo* store = IGameInfo::Current();
            found = variables.emplace(name, store ? store->getScopedString(name, "") : std::string()).first;
        }
        value = found->second;
        return true;
    });
    // Runs second, so a variable's value may itself contain "%id%" references.
    hasVariables |= ReplaceReferences(text, '%', [](const std::string& id, std::string& value) {
        Render::TextCatalog* catalog = Render::GetTextCatalog();
        std::shared_ptr<TText> inserted = catalog ? catalog->GetText(id) : nullptr;
        // The source is inserted, not the laid-out text, so its style tags take effect here. If it
        // has variables, the receiving text counts as having them too and gets registered.
        value = inserted ? inserted->GetSource() : std::string();
        return inserted && inserted->HasVariables();
    });
    return hasVariables;
}

