#include "core/xml/XmlShape.h"

#include "core/Log.h"

namespace Core {

bool CheckXmlShape(const char* text, std::size_t size, const std::string& fileName)
{
    const std::string problem = Platform::FindXmlShapeProblem(text, size);
    if (problem.empty())
        return true;
    LogError("XML file " + fileName + " holds " + problem + "; it is not read");
    return false;
}

bool CheckXmlShape(const std::string& text, const std::string& fileName)
{
    return CheckXmlShape(text.data(), text.size(), fileName);
}

}  // namespace Core
