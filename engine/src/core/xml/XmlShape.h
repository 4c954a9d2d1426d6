#pragma once

#include "platform/XmlShape.h"

#include <cstddef>
#include <string>

namespace Core {

constexpr int kMaxXmlDepth = Platform::kMaxXmlDepth;
constexpr int kMaxXmlAttributes = Platform::kMaxXmlAttributes;

// True when the text passes the first look of platform/XmlShape.h (a null
// text passes). Otherwise logs an error naming the file and answers false.
bool CheckXmlShape(const char* text, std::size_t size, const std::string& fileName);
bool CheckXmlShape(const std::string& text, const std::string& fileName);

}  // namespace Core
