#include "platform/XmlShape.h"

#include <cstring>

namespace Platform {

namespace {

// Zero bytes after a text handed to TinyXML: more than the longest UTF-8
// sequence (4 bytes) reaches.
constexpr std::size_t kUtf8Padding = 8;

class ShapeScanner {
public:
    ShapeScanner(const char* text, std::size_t size) : text(text), end(size)
    {
        if (const void* zero = std::memchr(text, 0, size))
            end = std::size_t(static_cast<const char*>(zero) - text);
    }

    // Walks the markup; false at the first element too deep or with too many
    // attributes, or once the elements or their attributes are over the whole
    // file's budget (what says which).
    bool Scan(std::string& what)
    {
        int depth = 0;
        long long comparisons = 0;
        long long elements = 0;
        for (std::size_t at = Find("<", 0); at < end; at = Find("<", at)) {
            if (StartsWith(at, "<!--")) {
                at = After("-->", at + 4);
            } else if (StartsWith(at, "<![CDATA[")) {
                at = After("]]>", at + 9);
            } else if (StartsWith(at, "<?") || StartsWith(at, "<!")) {
                // Declarations and processing instructions end at the first
                // '>' for TinyXML; a parser that reads further only meets
                // less markup than counted here.
                at = After(">", at + 2);
            } else if (StartsWith(at, "</")) {
                depth = depth > 0 ? depth - 1 : 0;
                at = After(">", at + 2);
            } else {
                int attributes = 0;
                bool selfClosing = false;
                at = ReadStartTag(at + 1, attributes, selfClosing);
                if (++elements > kMaxXmlElements) {
                    what = "more than " + std::to_string(kMaxXmlElements) + " elements";
                    return false;
                }
                if (attributes > kMaxXmlAttributes) {
                    what = "an element with more than " + std::to_string(kMaxXmlAttributes) + " attributes";
                    return false;
                }
                comparisons += (long long)attributes * (attributes - 1) / 2;
                if (comparisons > kMaxXmlAttributeComparisons) {
                    what = "more attributes in its elements than a whole file may hold (over " +
                           std::to_string(kMaxXmlAttributeComparisons) + " comparisons)";
                    return false;
                }
                if (!selfClosing && ++depth > kMaxXmlDepth) {
                    what = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool StartsWith(std::size_t at, const char* prefix) const
    {
        const std::size_t length = std::strlen(prefix);
        return end - at >= length && std::memcmp(text + at, prefix, length) == 0;
    }

    // The first place of the pattern at or after from; end when none.
    std::size_t Find(const char* pattern, std::size_t from) const
    {
        const std::size_t length = std::strlen(pattern);
        for (std::size_t at = from; at < end && end - at >= length; ++at) {
            if (std::memcmp(text + at, pattern, length) == 0)
                return at;
        }
        return end;
    }

    std::size_t After(const char* pattern, std::size_t from) const
    {
        const std::size_t at = Find(pattern, from);
        return at == end ? end : at + std::strlen(pattern);
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // From just after the '<' to just after the tag's '>': counts the '='
    // signs outside values and skips a value that opens with a quote right
    // after its '=' (both parsers read such a value to the same quote).
    std::size_t ReadStartTag(std::size_t at, int& attributes, bool& selfClosing) const
    {
        selfClosing = false;
        while (at < end && text[at] != '>') {
            if (text[at] == '=') {
                ++attributes;
                ++at;
                while (at < end && IsSpace(text[at]))
                    ++at;
                if (at < end && (text[at] == '"' || text[at] == '\'')) {
                    const char quote[2] = {text[at], 0};
                    at = After(quote, at + 1);
                }
                continue;
            }
            ++at;
        }
        if (at == end)
            return end;
        selfClosing = text[at - 1] == '/';
        return at + 1;
    }

    const char* text;
    std::size_t end;
};

}  // namespace

std::string FindXmlShapeProblem(const char* text, std::size_t size)
{
    if (!text)
        return std::string();
    const void* zero = std::memchr(text, 0, size);
    const std::size_t length = zero ? std::size_t(static_cast<const char*>(zero) - text) : size;
    if (length > kMaxXmlBytes)
        return "more than " + std::to_string(kMaxXmlBytes) + " bytes";
    std::string what;
    if (!ShapeScanner(text, size).Scan(what))
        return what;
    return std::string();
}

bool ParseXmlDocument(TiXmlDocument& document, const char* text, std::string& problem, TiXmlEncoding encoding)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    problem = FindXmlShapeProblem(text, length);
    if (!problem.empty()) {
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    // TinyXML steps over a whole UTF-8 sequence from its lead byte, past the
    // terminator when the text ends inside one; the padding of zero bytes
    // keeps every such step inside the buffer.
    std::string padded(text ? text : "", length);
    padded.append(kUtf8Padding, '\0');
    document.Parse(padded.c_str(), nullptr, encoding);
    return !document.Error();
}

}  // namespace Platform
