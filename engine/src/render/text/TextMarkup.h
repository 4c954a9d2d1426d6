#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The markup of laid-out texts.
//
// A text is a sequence of plain runs and styled spans "{attributes}text{}":
// the attributes apply to the text up to the next unescaped "{", whose tag
// ("{}" by convention) closes the span; spans do not nest. "\{" and "\}" are
// ordinary braces. Each of the characters ",:;-.?!" in a plain run becomes a
// span of its own with the attributes "punctuation", which never starts a
// line when the text is wrapped.
//
// "#name#" stands for the game variable of that name and "%id%" for the text
// of the text sheets' id; "##" and "%%" stand for one "#" and one "%".

// Attributes of the spans that hold one punctuation character.
constexpr const char* kPunctuationAttributes = "punctuation";

struct StyleSegment {
    std::string attributes;  // empty for plain runs
    std::string text;        // escaping backslashes removed
};

// Positions of the four braces of a styled span.
struct StyleSpan {
    std::size_t open = 0;      // "{" of the opening tag
    std::size_t openEnd = 0;   // its "}"
    std::size_t close = 0;     // "{" of the closing tag
    std::size_t closeEnd = 0;  // its "}"
};

enum class SpanSearch {
    Found,
    NoSpan,      // no opening "{"
    Unclosed,    // an opening tag with no "{" after it
    SyntaxError, // a "{" without its "}"
};

// The next styled span at or after the position.
SpanSearch FindStyleSpan(const std::string& text, std::size_t from, StyleSpan& span);

// Splits the text into segments. An opening tag with no further "{" ends
// parsing, and so does a "{" without its "}" (logged as "syntax error in "
// with the text in double quotes): the rest is then one plain segment as
// typed.
std::vector<StyleSegment> ParseStyleTags(const std::string& text);

// Appends a plain run as segments, one of its own for each punctuation
// character. Returns true when the run held punctuation.
bool WrapPunctuation(const std::string& run, std::vector<StyleSegment>& segments);

// Replaces the variable references (values taken from the map, else from the
// game-variable store and then kept in the map) and then the text references
// (their texts' sources as typed). True when the result depends on variables:
// a variable was replaced, or an inserted text has variables.
bool SubstituteTextVariables(std::string& text, std::map<std::string, std::string>& variables);
