// ispy_complexity <data folder> <level path>...: writes each level's
// difficulty file ("ISpy/Levels/complex/<level>_complex.xml") from inside
// the data folder, as the game does for a level marked "needComplex".
#include "core/Log.h"
#include "hiddenobject/ObjectComplexity.h"
#include "render/RecordingRenderDevice.h"
#include "render/RenderDeviceInterface.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: ispy_complexity <data folder> <level path>...\n";
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::cerr << argv[1] << ": " << error.message() << "\n";
        return 1;
    }
    // The pictures are only decoded for their alpha; nothing is drawn.
    Render::RecordingRenderDevice device;
    Render::device = &device;
    for (int i = 2; i < argc; ++i)
        CalcObjectComplexes(argv[i]);
    Render::device = nullptr;
    return 0;
}
