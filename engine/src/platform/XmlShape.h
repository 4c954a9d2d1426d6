#pragma once

#include <cstddef>
#include <string>

// A first look at an XML text before a parser reads it. Both parsers recurse
// once per level of nested elements, so a deep enough document overflows the
// stack; TinyXML compares each attribute of an element with all those before
// it, so an element with tens of thousands of attributes takes seconds. Such
// documents are refused before either parser runs.
namespace Platform {

constexpr int kMaxXmlDepth = 1000;
constexpr int kMaxXmlAttributes = 1000;

// Empty when no element of the text (read up to size bytes or its first zero
// byte) lies more than kMaxXmlDepth levels deep and none has more than
// kMaxXmlAttributes attributes; otherwise what is wrong ("elements nested
// deeper than 1000 levels"). Comments, CDATA sections and quoted attribute
// values are skipped as the parsers skip them; anything the parsers would
// refuse anyway may be counted generously. A null text is fine.
std::string FindXmlShapeProblem(const char* text, std::size_t size);

}  // namespace Platform
