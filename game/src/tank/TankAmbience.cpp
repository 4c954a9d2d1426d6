/*
 * Parses a text file into a list of tracks, then runs each track from its own timer and sends the
 * resulting sound commands to an Output. Load builds the list, Start marks the tracks active and
 * draws their first delay, and Update passes over a track until that has happened. The three
 * update methods and Stop share a track's timer, playing flag and latest sound handle. Numbers
 * that vary, such as volumes and pauses, are drawn afresh from the parsed lists each time they are
 * needed.
 */
#include "tank/TankAmbience.h"

#include "core/files/Files.h"
#include "core/math/Random.h"
#include "MM/Manager.h"

#include <cctype>
#include <cstdlib>

namespace {

class ManagerAmbienceOutput : public TankAmbience::Output {
public:
    void Upload(const std::string& id) override { MM::manager.UploadSampleById(id); }
    void Release(const std::string& id) override { MM::manager.ReleaseSampleById(id); }
    int PlayOnce(const std::string& id) override { return MM::manager.PlaySample(id, false); }
    // Starts silent because StartLoopedSound follows with a Fade that brings the sound up.
    int PlayLooped(const std::string& id) override { return MM::manager.PlaySampleEx(id, true, 0.0f, false, 1.0f); }
    void SetVolume(int handle, float volume) override { MM::manager.SetSampleVolume(handle, volume); }
    void SetPan(int handle, float pan) override { MM::manager.SetSamplePan(handle, pan); }
    void Fade(int handle, float seconds, float volume) override { MM::manager.FadeSample(handle, seconds, volume); }
};

bool IsAmbienceIdentifierChar(char c)
{
    // The cast matters where char is signed: isalnum is undefined for negative values, which bytes
    // above 127 would become.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The name between the first "[" and the next "]"; false for no header.
bool ReadAmbienceHeader(const std::string& line, std::string& name)
{
    const std::size_t open = line.find('[');
    if (open == std::string::npos)
        return false;
    // Searching from after the "[" ignores an earlier "]"; "[]" is accepted and gives an empty
    // name.
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string::npos)
        return false;
    name = line.substr(open + 1, close - open - 1);
    return true;
}

// The key runs from the first identifier character to the "=" (a blank
// before "=" stays in the key); the value from after the "=" to the last
// identifier character of the line.
bool ReadAmbienceSetting(const std::string& line, std::string& key, std::string& value)
{
    std::size_t first = 0;
    while (first < line.size() && !IsAmbienceIdentifierChar(line[first]))
        ++first;
    // An "=" ahead of the first identifier character is not found, so a line such as "=5" is no
    // setting.
    const std::size_t equals = line.find('=', first);
    if (first == line.size() || equals == std::string::npos)
        return false;
    key = line.substr(first, equals - first);
    // Trims the tail: "volume=0.5/0.8, " gives the value "0.5/0.8". Stopping at equals + 1 keeps
    // the length below from going negative, so "volume=" gives an empty value.
    std::size_t last = line.size();
    while (last > equals + 1 && !IsAmbienceIdentifierChar(line[last - 1]))
        --last;
    value = line.substr(equals + 1, last - equals - 1);
    return true;
}

// Entries separated by ",", each a number or "low/high", starting at the
// first identifier character or "-".
void AppendAmbienceValues(const std::string& text, TankAmbience::ValueList& values)
{
    std::size_t start = 0;
    while (start < text.size() && !IsAmbienceIdentifierChar(text[start]) && text[start] != '-')
        ++start;
    if (start == text.size())
        return;
    std::size_t begin = start;
    // For "0.2/0.4,1" (size 9) the entries begin at 0 and 8; the last sets begin to 10, which ends
    // the loop. The npos case must become the text size first, or end + 1 would wrap to 0.
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(begin, end - begin);
        const std::size_t slash = entry.find('/');
        // strtof stops at the first character it cannot use, so "0.2/0.4" yields 0.2 here and the
        // part after the slash is read separately. Text that is no number yields 0.
        const float low = std::strtof(entry.c_str(), nullptr);
        const float high = slash == std::string::npos ? low : std::strtof(entry.c_str() + slash + 1, nullptr);
        values.emplace_back(low, high);
        begin = end + 1;
    }
}

bool ReadAmbienceBool(const std::string& text)
{
    // The match is exact; other spellings, and a value with a leading blank, count as false.
    return text == "true" || text == "1";
}

void ApplyAmbienceSetting(const std::string& line, TankAmbience::Track& track)
{
    std::string key;
    std::string value;
    if (!ReadAmbienceSetting(line, key, value))
        return;
    // A list key repeated within a section adds entries, while a repeated single value replaces
    // the earlier one. Unknown keys are ignored.
    if (key == "volume")
        AppendAmbienceValues(value, track.volume);
    else if (key == "pan")
        AppendAmbienceValues(value, track.pan);
    else if (key == "pause")
        AppendAmbienceValues(value, track.pause);
    else if (key == "delay")
        AppendAmbienceValues(value, track.delay);
    else if (key == "playTime")
        AppendAmbienceValues(value, track.playTime);
    else if (key == "loop")
        track.loop = ReadAmbienceBool(value);
    else if (key == "BuildingSound")
        track.BuildingSound = ReadAmbienceBool(value);
    else if (key == "fade")
        track.fade = std::strtof(value.c_str(), nullptr);
    else if (key == "purchase")
        track.purchase = value;
}

// The file's lines, whole whatever their length, without line ends.
std::vector<std::string> ReadAmbienceLines(const std::string& fileName)
{
    std::vector<std::string> lines;
    int size = 0;
    std::unique_ptr<char[]> bytes = Core::ReadFileToMemory(fileName, &size);
    if (!bytes)
        return lines;
    std::string line;
    for (int i = 0; i < size; ++i) {
        const char c = bytes[std::size_t(i)];
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // Keeps a last line that has no line end; a file ending in one adds no extra empty line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

TankAmbience::TankAmbience() : TankAmbience(std::make_shared<ManagerAmbienceOutput>()) {}

TankAmbience::TankAmbience(std::shared_ptr<Output> output_) : output(std::move(output_)) {}

void TankAmbience::Load(const std::string& fileName)
{
    // The old handles go with the tracks, so looped sounds must be stopped before a reload: Stop
    // could no longer reach them.
    tracks.clear();
    for (const std::string& line : ReadAmbienceLines(fileName)) {
        std::string name;
        if (ReadAmbienceHeader(line, name)) {
            tracks.emplace_back();
            tracks.back().name = name;
        } else if (!tracks.empty()) {
            // Settings ahead of the first header have no track to go to and are dropped.
            ApplyAmbienceSetting(line, tracks.back());
        }
    }
}

void TankAmbience::UploadSounds()
{
    for (const Track& track : tracks)
        output->Upload(track.name);
}

// Goes by the tracks now held, so it must run before another Load replaces them.
void TankAmbience::ReleaseSounds()
{
    for (const Track& track : tracks)
        output->Release(track.name);
}

float TankAmbience::Draw(const ValueList& values)
{
    if (values.empty())
        return 0.0f;
    // Scales the draw to an index: with 3 entries, 0.5 gives 1.5 and so entry 1. The clamp below
    // covers a product that reaches the size.
    std::size_t index = std::size_t(Core::RandUnit() * float(values.size()));
    if (index >= values.size())
        index = values.size() - 1;
    const auto& entry = values[index];
    if (entry.first == entry.second)
        return entry.first;
    // For the entry 0.2/0.4, a draw of 0.25 gives 0.25.
    return entry.first + Core::RandUnit() * (entry.second - entry.first);
}

void TankAmbience::Start()
{
    for (Track& track : tracks) {
        track.active = true;
        // An empty delay list gives 0, so the track is due at the first update with a positive dt.
        // Looped tracks that are not building sounds do not consult the timer.
        track.timer = Draw(track.delay);
        track.playing = false;
    }
}

void TankAmbience::Stop()
{
    for (Track& track : tracks) {
        track.active = false;
        // Clearing playing keeps a second Stop from fading the same sound again.
        if (track.loop && track.playing) {
            track.playing = false;
            output->Fade(track.handle, track.fade, 0.0f);
        }
    }
}

void TankAmbience::Update(float dt)
{
    for (Track& track : tracks) {
        if (!track.active)
            continue;
        if (!track.loop)
            UpdateOneShot(track, dt);
        else if (!track.BuildingSound)
            UpdateLooped(track);
        else
            UpdateBuilding(track, dt);
    }
}

void TankAmbience::UpdateOneShot(Track& track, float dt)
{
    track.timer -= dt;
    if (track.timer >= 0.0f)
        return;
    // The pause counts from the start of the sound, not its end, so a pause shorter than the sound
    // lets plays overlap.
    track.timer = Draw(track.pause);
    track.handle = output->PlayOnce(track.name);
    output->SetVolume(track.handle, Draw(track.volume));
    output->SetPan(track.handle, Draw(track.pan));
}

void TankAmbience::UpdateLooped(Track& track)
{
    // The playing flag makes this a single start; later updates do nothing until Start clears it.
    if (track.playing)
        return;
    track.playing = true;
    track.timer = Draw(track.pause);
    StartLoopedSound(track);
}

void TankAmbience::UpdateBuilding(Track& track, float dt)
{
    // One timer serves both phases: with a playTime of 10 and a pause of 5, the sound starts,
    // begins fading about 10 seconds later, and a new one starts about 5 seconds after that. The
    // fade-out therefore runs within the pause.
    track.timer -= dt;
    if (track.timer >= 0.0f)
        return;
    if (!track.playing) {
        track.playing = true;
        track.timer = Draw(track.playTime);
        StartLoopedSound(track);
    } else {
        track.playing = false;
        track.timer = Draw(track.pause);
        output->Fade(track.handle, track.fade, 0.0f);
    }
}

void TankAmbience::StartLoopedSound(Track& track)
{
    // The handle must be stored first, as the pan and the fade address the new sound through it.
    // The same fade time serves for fading in here and for fading out later.
    track.handle = output->PlayLooped(track.name);
    output->SetPan(track.handle, Draw(track.pan));
    output->Fade(track.handle, track.fade, Draw(track.volume));
}
