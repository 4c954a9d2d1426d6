#pragma once

#include <cstddef>
#include <string>

// A first look at an XML text before a parser reads it. Both parsers recurse
// once per level of nested elements, so a deep enough document overflows the
// stack; TinyXML compares each attribute of an element with all those before
// it, so an element with tens of thousands of attributes takes seconds. Such
// documents are refused before either parser runs.
namespace Core {

constexpr int kMaxXmlDepth = 1000;
constexpr int kMaxXmlAttributes = 1000;

// True when no element of the text (read up to size bytes or its first zero
// byte) lies more than kMaxXmlDepth levels deep and none has more than
// kMaxXmlAttributes attributes. Otherwise logs an error naming the file and
// answers false. Comments, CDATA sections and quoted attribute values are
// skipped as the parsers skip them; anything the parsers would refuse anyway
// may be counted generously.
bool CheckXmlShape(const char* text, std::size_t size, const std::string& fileName);
bool CheckXmlShape(const std::string& text, const std::string& fileName);

}  // namespace Core
