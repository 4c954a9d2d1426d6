#pragma once

#include <cctype>
#include <string>

namespace TestSupport {

// The text with every address ("0x" and hex digits) written as "0x?", so
// texts that print pointers can be compared whole.
inline std::string MaskAddresses(const std::string& text)
{
    std::string masked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        masked += text[i];
        if (text.compare(i, 2, "0x") != 0)
            continue;
        masked += "x?";
        i += 2;
        while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])))
            ++i;
        --i;
    }
    return masked;
}

}  // namespace TestSupport
