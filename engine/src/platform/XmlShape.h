#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

// A first look at an XML text before a parser reads it. Both parsers recurse
// once per level of nested elements, so a deep enough document overflows the
// stack; TinyXML compares each attribute of an element with all those before
// it, so an element with tens of thousands of attributes takes seconds, and
// thousands of elements with a thousand attributes each take minutes. Such
// documents are refused before either parser runs.
namespace Platform {

constexpr int kMaxXmlDepth = 1000;
constexpr int kMaxXmlAttributes = 1000;
constexpr std::size_t kMaxXmlBytes = std::size_t(32) << 20;
// The comparisons of attributes within their elements (n * (n - 1) / 2 for an
// element of n) that a whole document may need: the largest data file needs
// about 33,000, and 2^24 take TinyXML a fraction of a second.
constexpr long long kMaxXmlAttributeComparisons = 1LL << 24;
// The elements a whole document may hold: the largest data file holds about
// 4,000; TinyXML builds a node of over 200 bytes for each, and 2^20 of them
// take it a fraction of a second.
constexpr long long kMaxXmlElements = 1LL << 20;

// Empty when the text (read up to size bytes or its first zero byte) is at
// most kMaxXmlBytes long, no element of it lies more than kMaxXmlDepth levels
// deep, none has more than kMaxXmlAttributes attributes, it holds at most
// kMaxXmlElements elements and its elements' attributes need at most
// kMaxXmlAttributeComparisons; otherwise what is
// wrong ("elements nested deeper than 1000 levels"). Comments, CDATA sections and quoted attribute
// values are skipped as the parsers skip them; anything the parsers would
// refuse anyway may be counted generously. A null text is fine.
std::string FindXmlShapeProblem(const char* text, std::size_t size);

// The platform's one way into TinyXML: checks the shape of the
// zero-terminated text and parses it into the document. A refused shape
// leaves its problem in `problem` and the document carrying a parsing error;
// otherwise `problem` is empty and the answer is TinyXML's. The engine's
// readers go through Core::ParseXmlDocument, which logs the refusal.
bool ParseXmlDocument(TiXmlDocument& document, const char* text, std::string& problem,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

}  // namespace Platform
