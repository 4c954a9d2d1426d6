// Model files in XML, read into a model tree by the XML content provider.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "scene/model/XmlContentProvider.h"

int FuzzModelXml(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("model.xml", data, size);
    SceneGraph::XmlContentProvider().Load("model.xml");
    return 0;
}
