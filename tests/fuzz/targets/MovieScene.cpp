// Movie scene files of cut-scene clips: read with their resources, then
// played for a moment.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "gui/movie/MovieResources.h"
#include "gui/movie/MovieScene.h"

#include <memory>

int FuzzMovieScene(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("scene.xml", data, size);
    MoviePlayerScene scene(std::make_shared<MoviePlayer::ResourceManager>());
    scene.LoadFile("scene.xml");
    scene.Start();
    for (int step = 0; step < 3; ++step)
        scene.Advance(0.5f);
    scene.Draw();
    scene.Stop();
    return 0;
}
