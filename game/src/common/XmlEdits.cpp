#include "common/XmlEdits.h"

#include "core/xml/XmlShape.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace XmlEdits {
namespace {

using Xml::TiXmlAttribute;
using Xml::TiXmlElement;
using Xml::TiXmlNode;

// What pairs a node with its like: its kind, its element name and the "id"
// (or "name") it carries, marked by a leading "=" so that an empty value
// differs from none.
using NodeIdentity = std::tuple<int, std::string, std::string>;
// The identity and the number of siblings before the node that share it.
using NodeKey = std::tuple<int, std::string, std::string, int>;

NodeIdentity IdentityOf(const TiXmlNode& node)
{
    const TiXmlElement* element = node.ToElement();
    if (!element)
        return {node.Type(), std::string(), std::string()};
    const char* id = element->Attribute("id");
    if (!id)
        id = element->Attribute("name");
    return {node.Type(), element->ValueStr(), id ? "=" + std::string(id) : std::string()};
}

// The keys of the node's children (of its child elements alone when
// elementsOnly), in their order.
std::vector<NodeKey> ChildKeys(const TiXmlNode* parent, bool elementsOnly)
{
    std::vector<NodeKey> keys;
    std::map<NodeIdentity, int> seen;
    for (const TiXmlNode* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling()) {
        if (elementsOnly && !child->ToElement())
            continue;
        const NodeIdentity identity = IdentityOf(*child);
        keys.push_back(std::tuple_cat(identity, std::make_tuple(seen[identity]++)));
    }
    return keys;
}

// The children with their keys; const or not as the parent is.
template <class Parent, class Node = std::remove_pointer_t<decltype(std::declval<Parent*>()->FirstChild())>>
std::vector<std::pair<NodeKey, Node*>> KeyedChildren(Parent* parent, bool elementsOnly)
{
    const std::vector<NodeKey> keys = ChildKeys(parent, elementsOnly);
    std::vector<std::pair<NodeKey, Node*>> keyed;
    for (Node* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling())
        if (!elementsOnly || child->ToElement())
            keyed.emplace_back(keys[keyed.size()], child);
    return keyed;
}

template <class Parent, class Node = std::remove_pointer_t<decltype(std::declval<Parent*>()->FirstChild())>>
std::map<NodeKey, Node*> ChildrenByKey(Parent* parent, bool elementsOnly)
{
    std::map<NodeKey, Node*> byKey;
    for (const auto& [key, child] : KeyedChildren(parent, elementsOnly))
        byKey.emplace(key, child);
    return byKey;
}

template <class Node>
Node* Find(const std::map<NodeKey, Node*>& byKey, const NodeKey& key)
{
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

bool SameAttributes(const TiXmlElement& a, const TiXmlElement& b)
{
    const TiXmlAttribute* x = a.FirstAttribute();
    const TiXmlAttribute* y = b.FirstAttribute();
    for (; x && y; x = x->Next(), y = y->Next())
        if (x->NameTStr() != y->NameTStr() || x->ValueStr() != y->ValueStr())
            return false;
    return !x && !y;
}

}  // namespace

bool Alike(const TiXmlNode& a, const TiXmlNode& b)
{
    if (a.Type() != b.Type() || a.ValueStr() != b.ValueStr())
        return false;
    if (a.ToElement() && !SameAttributes(*a.ToElement(), *b.ToElement()))
        return false;
    if (a.ToText() && a.ToText()->CDATA() != b.ToText()->CDATA())
        return false;
    if (const Xml::TiXmlDeclaration* declaration = a.ToDeclaration()) {
        const Xml::TiXmlDeclaration& other = *b.ToDeclaration();
        if (std::string(declaration->Version()) != other.Version() ||
            std::string(declaration->Encoding()) != other.Encoding() ||
            std::string(declaration->Standalone()) != other.Standalone())
            return false;
    }
    const TiXmlNode* x = a.FirstChild();
    const TiXmlNode* y = b.FirstChild();
    for (; x && y; x = x->NextSibling(), y = y->NextSibling())
        if (!Alike(*x, *y))
            return false;
    return !x && !y;
}

namespace {

std::string PrintedAttribute(const TiXmlAttribute& attribute)
{
    std::string printed;
    attribute.Print(nullptr, 0, &printed);
    return printed;
}

// A node that is not an element, as TinyXML writes it, on one line.
std::string PrintedNode(const TiXmlNode& node)
{
    Xml::TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    node.Accept(&printer);
    return printer.Str();
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The white space after the text's last line break; empty without one.
std::string LastIndent(const std::string& gap)
{
    const std::size_t lineBreak = gap.find_last_of("\r\n");
    return lineBreak == std::string::npos ? std::string() : gap.substr(lineBreak + 1);
}

// The file's text parsed with the place of every node: TinyXML gives each
// node's and attribute's row and column (counted in bytes, the parse being
// byte-wise with a tab one column wide), which are turned into offsets into
// the text; where a node ends is found from where it and its last child
// begin.
class OriginalText {
public:
    OriginalText(const std::string& text, const std::string& fileName) : text(text)
    {
        const std::string byteOrderMark = "\xEF\xBB\xBF";
        body = text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;
        FindLineStarts();
        document.SetTabSize(1);
        Core::ParseXmlDocument(document, text.c_str() + body, fileName, TIXML_ENCODING_LEGACY);
    }

    bool Parsed() const { return !document.Error(); }
    const Xml::TiXmlDocument& Document() const { return document; }
    const std::string& Text() const { return text; }
    std::size_t Size() const { return text.size(); }
    std::size_t BodyBegin() const { return body; }
    std::string Slice(std::size_t begin, std::size_t end) const
    {
        return begin < end && begin < text.size() ? text.substr(begin, end - begin) : std::string();
    }
    char At(std::size_t offset) const { return offset < text.size() ? text[offset] : '\0'; }

    std::size_t Begin(const Xml::TiXmlBase& node) const
    {
        const int row = node.Row() - 1, column = node.Column() - 1;
        if (row < 0 || column < 0 || std::size_t(row) >= lineStarts.size())
            return text.size();
        return std::min(lineStarts[std::size_t(row)] + std::size_t(column), text.size());
    }

    std::size_t End(const TiXmlNode& node) const
    {
        const std::size_t begin = Begin(node);
        if (const TiXmlElement* element = node.ToElement()) {
            if (SelfClosed(*element))
                return TagEnd(begin);
            return TagEnd(CloseBegin(*element));
        }
        if (node.ToComment())
            return After(text.find("-->", begin + 4), 3);
        if (node.ToText() && node.ToText()->CDATA())
            return After(text.find("]]>", begin), 3);
        if (node.ToText())
            return After(text.find('<', begin), 0);
        return TagEnd(begin);
    }

    // After the '>' that ends the tag beginning at `begin`, '>' within quotes
    // not counted.
    std::size_t TagEnd(std::size_t begin) const
    {
        char quote = '\0';
        for (std::size_t at = begin + 1; at < text.size(); ++at) {
            const char c = text[at];
            if (quote != '\0') {
                if (c == quote)
                    quote = '\0';
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return at + 1;
            }
        }
        return text.size();
    }

    bool SelfClosed(const TiXmlElement& element) const
    {
        const std::size_t end = TagEnd(Begin(element));
        return end >= 2 && text[end - 2] == '/';
    }

    // Where the element's closing tag begins: the first "</" after its
    // content.
    std::size_t CloseBegin(const TiXmlElement& element) const
    {
        const std::size_t from = element.LastChild() ? End(*element.LastChild()) : TagEnd(Begin(element));
        return std::min(text.find("</", from), text.size());
    }

    // Where the attribute's value begins (at its quote) and where the
    // attribute ends.
    std::pair<std::size_t, std::size_t> AttributeValue(const TiXmlAttribute& attribute) const
    {
        const std::size_t equals = std::min(text.find('=', Begin(attribute)), text.size());
        const std::size_t value = std::min(text.find_first_not_of(" \t\r\n", equals + 1), text.size());
        const char quote = At(value);
        if (quote == '"' || quote == '\'')
            return {value, After(text.find(quote, value + 1), 1)};
        return {value, std::min(text.find_first_of(" \t\r\n/>", value), text.size())};
    }

    // The white space between the start of the node's line and the node.
    std::string IndentOf(const TiXmlNode& node) const
    {
        const std::size_t begin = Begin(node);
        const std::size_t lineBreak = text.find_last_of("\r\n", begin == 0 ? 0 : begin - 1);
        const std::size_t lineStart = lineBreak == std::string::npos || begin == 0 ? body : lineBreak + 1;
        const std::string before = Slice(lineStart, begin);
        return before.find_first_not_of(" \t") == std::string::npos ? before : std::string();
    }

    // The text between the node and what stands before it: the previous
    // sibling, the parent's start tag or the start of the file.
    std::string GapBefore(const TiXmlNode& node) const
    {
        std::size_t from = body;
        if (const TiXmlNode* previous = node.PreviousSibling())
            from = End(*previous);
        else if (node.Parent() && node.Parent()->ToElement())
            from = TagEnd(Begin(*node.Parent()));
        return Slice(from, Begin(node));
    }

    bool OverLines(const TiXmlNode& node) const { return HasLineBreak(Slice(Begin(node), End(node))); }

private:
    std::size_t After(std::size_t found, std::size_t length) const
    {
        return found == std::string::npos ? text.size() : found + length;
    }

    // Line breaks as TinyXML counts rows: "\r\n" and "\n\r" are one.
    void FindLineStarts()
    {
        lineStarts.push_back(body);
        for (std::size_t at = body; at < text.size();) {
            const char c = text[at++];
            if (c != '\r' && c != '\n')
                continue;
            if (at < text.size() && text[at] == (c == '\r' ? '\n' : '\r'))
                ++at;
            lineStarts.push_back(at);
        }
    }

    const std::string& text;
    std::size_t body = 0;  // where the text begins after a byte-order mark
    std::vector<std::size_t> lineStarts;
    Xml::TiXmlDocument document;
};

// Writes an edited document in the layout of the text it was read from.
class LayoutPrinter {
public:
    explicit LayoutPrinter(const OriginalText& original) : original(original)
    {
        const std::string& text = original.Text();
        newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        const std::size_t selfClose = text.find("/>");
        selfClosing = selfClose != std::string::npos && selfClose > 0 && text[selfClose - 1] == ' ' ? " />" : "/>";
        unit = IndentUnit(original.Document());
        if (unit.empty())
            unit = "  ";
    }

    std::string Print(const Xml::TiXmlDocument& edited) const
    {
        const Xml::TiXmlDocument& parsed = original.Document();
        const std::size_t tail = parsed.LastChild() ? original.End(*parsed.LastChild()) : original.BodyBegin();
        return original.Slice(0, original.BodyBegin()) + Children(&parsed, edited, newline) +
               original.Slice(tail, original.Size());
    }

private:
    // The step of indentation from the first element whose child stands on
    // a line of its own; empty when there is none.
    std::string IndentUnit(const TiXmlNode& parent) const
    {
        for (const TiXmlNode* child = parent.FirstChild(); child; child = child->NextSibling()) {
            if (!child->ToElement())
                continue;
            if (parent.ToElement() && HasLineBreak(original.GapBefore(*child))) {
                const std::string outer = original.IndentOf(parent), inner = original.IndentOf(*child);
                if (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0)
                    return inner.substr(outer.size());
            }
            const std::string deeper = IndentUnit(*child);
            if (!deeper.empty())
                return deeper;
        }
        return std::string();
    }

    // The edited node's children, each after the gap before its pair in the
    // original, or after the gap of the sibling before it when it is new.
    std::string Children(const TiXmlNode* from, const TiXmlNode& edited, std::string gap) const
    {
        const std::map<NodeKey, const TiXmlNode*> originals = ChildrenByKey(from, false);
        bool overLines = false;
        if (const TiXmlNode* first = from ? from->FirstChild() : nullptr) {
            gap = original.GapBefore(*first);
            overLines = original.OverLines(*first);
        }
        std::string out;
        for (const auto& [key, child] : KeyedChildren(&edited, false)) {
            const TiXmlNode* pair = Find(originals, key);
            if (pair) {
                gap = original.GapBefore(*pair);
                overLines = original.OverLines(*pair);
            }
            out += gap + Node(pair, *child, LastIndent(gap), overLines);
        }
        return out;
    }

    std::string Node(const TiXmlNode* pair, const TiXmlNode& edited, const std::string& indent, bool overLines) const
    {
        if (pair && Alike(*pair, edited))
            return original.Slice(original.Begin(*pair), original.End(*pair));
        if (pair && pair->ToElement())
            return Element(*pair->ToElement(), *edited.ToElement());
        return Fresh(edited, indent, overLines);
    }

    std::string Element(const TiXmlElement& from, const TiXmlElement& edited) const
    {
        std::string out = StartTag(from, edited);
        if (original.SelfClosed(from))
            return edited.FirstChild() ? out + Children(nullptr, edited, "") + "</" + edited.ValueStr() + ">" : out;
        const std::string gap = original.OverLines(from) ? newline + original.IndentOf(from) + unit : "";
        out += Children(&from, edited, gap);
        // The space before the closing tag, and the tag.
        const std::size_t content =
            from.LastChild() ? original.End(*from.LastChild()) : original.TagEnd(original.Begin(from));
        return out + original.Slice(content, original.End(from));
    }

    // The original start tag with the edited attributes: kept ones as they
    // were written, changed values in place, new ones after the last.
    std::string StartTag(const TiXmlElement& from, const TiXmlElement& edited) const
    {
        const std::size_t begin = original.Begin(from);
        std::size_t at = begin + 1 + from.ValueStr().size();
        std::string out = original.Slice(begin, at);
        for (const TiXmlAttribute* attribute = from.FirstAttribute(); attribute; attribute = attribute->Next()) {
            const std::size_t attributeBegin = original.Begin(*attribute);
            const auto [valueBegin, end] = original.AttributeValue(*attribute);
            const std::string space = original.Slice(at, attributeBegin);
            at = end;
            const char* value = edited.Attribute(attribute->Name());
            if (!value)
                continue;
            out += space;
            if (attribute->ValueStr() == value)
                out += original.Slice(attributeBegin, end);
            else
                out += original.Slice(attributeBegin, valueBegin) + Quoted(value, original.At(valueBegin));
        }
        for (const TiXmlAttribute* attribute = edited.FirstAttribute(); attribute; attribute = attribute->Next())
            if (!from.Attribute(attribute->Name()))
                out += " " + PrintedAttribute(*attribute);
        const std::size_t tagEnd = original.TagEnd(begin);
        if (original.SelfClosed(from) && edited.FirstChild())
            return out + ">";
        return out + original.Slice(at, tagEnd);
    }

    static std::string Quoted(const std::string& value, char quote)
    {
        if (quote != '\'')
            quote = '"';
        std::string encoded;
        Xml::TiXmlBase::EncodeString(value, &encoded);
        return quote + encoded + quote;
    }

    // A node the original does not have, laid out as the sibling before it:
    // on one line, or with each child on a line of its own one step in.
    std::string Fresh(const TiXmlNode& node, const std::string& indent, bool overLines) const
    {
        const TiXmlElement* element = node.ToElement();
        if (!element)
            return PrintedNode(node);
        std::string out = "<" + element->ValueStr();
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            out += " " + PrintedAttribute(*attribute);
        if (!element->FirstChild())
            return out + selfClosing;
        out += ">";
        const bool lines = overLines && !(element->FirstChild() == element->LastChild() && element->FirstChild()->ToText());
        for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
            out += (lines ? newline + indent + unit : "") + Fresh(*child, indent + unit, overLines);
        return out + (lines ? newline + indent : "") + "</" + element->ValueStr() + ">";
    }

    const OriginalText& original;
    std::string newline;      // the file's line break
    std::string selfClosing;  // "/>" or " />", as the file's first empty element ends
    std::string unit;         // one step of the file's indentation
};

}  // namespace

bool PrintKeepingLayout(const std::string& originalText, const Xml::TiXmlDocument& edited, std::string& out,
                        const std::string& fileName)
{
    const OriginalText original(originalText, fileName);
    if (!original.Parsed())
        return false;
    out = LayoutPrinter(original).Print(edited);
    return true;
}

void ApplyChanges(const TiXmlElement& before, const TiXmlElement& after, TiXmlElement& target)
{
    for (const TiXmlAttribute* attribute = before.FirstAttribute(); attribute; attribute = attribute->Next())
        if (!after.Attribute(attribute->Name()))
            target.RemoveAttribute(attribute->Name());
    for (const TiXmlAttribute* attribute = after.FirstAttribute(); attribute; attribute = attribute->Next()) {
        const char* old = before.Attribute(attribute->Name());
        if (!old || attribute->ValueStr() != old)
            target.SetAttribute(attribute->Name(), attribute->Value());
    }
    const auto befores = ChildrenByKey(&before, true);
    const auto targets = ChildrenByKey(static_cast<TiXmlNode*>(&target), true);
    const auto afters = ChildrenByKey(&after, true);
    TiXmlNode* placed = nullptr;  // the target's pair of the last child of `after` placed
    for (const auto& [key, child] : KeyedChildren(&after, true)) {
        const TiXmlNode* old = Find(befores, key);
        if (!old) {
            TiXmlElement* first = target.FirstChildElement();
            placed = placed ? target.InsertAfterChild(placed, *child)
                            : first ? target.InsertBeforeChild(first, *child) : target.InsertEndChild(*child);
            continue;
        }
        if (TiXmlNode* kept = Find(targets, key)) {
            ApplyChanges(*old->ToElement(), *child->ToElement(), *kept->ToElement());
            placed = kept;
        }
    }
    for (const auto& [key, child] : befores)
        if (!Find(afters, key))
            if (TiXmlNode* dropped = Find(targets, key))
                target.RemoveChild(dropped);
}

}  // namespace XmlEdits
