#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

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

// The lines that differ between two texts as a plain line diff shows them:
// "-" and the line of `before`, "+" and the line of `after`, each on a line
// of its own, in the order of the texts; empty when they are alike. A text
// that does not end its last line says so as diff does.
inline std::string PlainDiff(const std::string& before, const std::string& after)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> split;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            split.push_back(line);
        if (!text.empty() && text.back() != '\n')
            split.push_back("\\ No newline at end of file");
        return split;
    };
    const std::vector<std::string> a = lines(before), b = lines(after);
    // common[i][j]: the longest run of lines a[i..] and b[j..] share.
    std::vector<std::vector<std::size_t>> common(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::string diff;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
            diff += "-" + a[i++] + "\n";
        } else {
            diff += "+" + b[j++] + "\n";
        }
    }
    return diff;
}

}  // namespace TestSupport
