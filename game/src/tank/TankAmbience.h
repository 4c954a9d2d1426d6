#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The tank's background sounds (bubbling, water, machines), read from
// "TankAmbience.txt": one section per sound, "[id]" then "key=value" lines.
// One-shot sounds play again after a random pause; looped sounds fade in
// once and play until Stop; looped building sounds alternate play periods
// and silences, each period a new sound. Values are lists of numbers or
// "low/high" ranges, one entry drawn at random.
class TankAmbience {
public:
    // Where the ambience plays its sounds: the sound manager, or a test's
    // recorder. Handles the manager does not know are ignored there.
    class Output {
    public:
        virtual ~Output() = default;
        virtual void Upload(const std::string& id) = 0;
        virtual void Release(const std::string& id) = 0;
        virtual int PlayOnce(const std::string& id) = 0;
        // Looped, at volume 0.
        virtual int PlayLooped(const std::string& id) = 0;
        virtual void SetVolume(int handle, float volume) = 0;
        virtual void SetPan(int handle, float pan) = 0;
        virtual void Fade(int handle, float seconds, float volume) = 0;
    };

    // Entries (low, high); a single number has low == high.
    using ValueList = std::vector<std::pair<float, float>>;

    struct Track {
        std::string name;
        std::string purchase;
        ValueList volume;
        ValueList pan;
        ValueList pause;
        ValueList delay;
        ValueList playTime;
        float fade = 1.0f;
        bool loop = false;
        bool BuildingSound = false;
        float timer = 0.0f;
        bool playing = false;
        bool active = false;
        int handle = -1;
    };

    // Plays through the sound manager.
    TankAmbience();
    explicit TankAmbience(std::shared_ptr<Output> output);

    // Reads the tracks; a missing file leaves none.
    void Load(const std::string& fileName);
    void UploadSounds();
    void ReleaseSounds();
    void Start();
    // Fades the looped sounds out; started one-shot sounds play to their end.
    void Stop();
    void Update(float dt);

    const std::vector<Track>& GetTracks() const { return tracks; }
    // A value from the list: 0 for an empty one.
    static float Draw(const ValueList& values);

private:
    void UpdateOneShot(Track& track, float dt);
    void UpdateLooped(Track& track);
    void UpdateBuilding(Track& track, float dt);
    void StartLoopedSound(Track& track);

    std::shared_ptr<Output> output;
    std::vector<Track> tracks;
};
