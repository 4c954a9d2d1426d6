// Binary model files, read into a model tree by the binary content provider.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "scene/model/BinaryContentProvider.h"

int FuzzModelBinary(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("model.bin", data, size);
    SceneGraph::BinaryContentProvider().Load("model.bin");
    return 0;
}
