/*
 * Answers questions about the game's state from its tables and the active player's record, and
 * passes messages to the screens. The methods that work on the active player cope with there being
 * none: reads fall back to a default, variable and statistic writes are logged and dropped, and
 * tutorial and helper changes are skipped silently. Calls to the screens go through the installed
 * hooks and do nothing while a needed hook is empty.
 */
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/text/Utf8.h"
#include "core/time/Timer.h"
#include "gui/InputSystemImpl.h"
#include "render/text/TText.h"
#include "state/Achievement.h"
#include "state/PlayerInfo.h"

#include <algorithm>
#include <cctype>

GameInfo gameInfo;
float DecorationDragOffset = 30.0f;

namespace {

const char* const kStatPrefix = "stat:";

// The stored name of a statistic. Its text is kept between calls, so that
// the statistics counted every second of play allocate nothing.
const std::string& StatKey(const std::string& name)
{
    // The result refers to one buffer per thread, which the next call overwrites, so use or copy
    // it before asking for another key. "Swaps" becomes "stat:Swaps".
    thread_local std::string key;
    key.assign(kStatPrefix);
    key += name;
    return key;
}

// Bonus level numbers are written with three digits.
constexpr int kMaxBonusLevels = 999;

void LogNoPlayer(const std::string& key)
{
    Core::LogError("No active player: local variable \"" + key + "\" is not stored");
}

}  // namespace

bool IsValidUniqueName(const std::string& uniqueName)
{
    // At least one digit must follow the prefix: "UN-7" passes, "UN-" and "UN-7a" do not.
    if (uniqueName.size() <= 3 || uniqueName.compare(0, 3, "UN-") != 0)
        return false;
    // isdigit is undefined for most negative values, which a plain char can hold for bytes above
    // 127; hence the cast.
    return std::all_of(uniqueName.begin() + 3, uniqueName.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

GameInfo::GameInfo() = default;

GameInfo::~GameInfo() = default;

bool GameInfo::SendToWidget(const std::string& layer, const std::string& widget, Message& message)
{
    // Calling an empty std::function throws, so both hooks are tested before the layer is asked
    // about.
    if (!screenHooks.isLayerLoaded || !screenHooks.sendToWidget || !screenHooks.isLayerLoaded(layer))
        return false;
    return screenHooks.sendToWidget(layer, widget, message);
}

bool GameInfo::QueryWidget(const std::string& layer, const std::string& widget, const Message& question,
                           Message& answer)
{
    if (!screenHooks.isLayerLoaded || !screenHooks.queryWidget || !screenHooks.isLayerLoaded(layer))
        return false;
    return screenHooks.queryWidget(layer, widget, question, answer);
}

std::string GameInfo::getLocalString(const std::string& key, const std::string& defaultValue) const
{
    // A read without a player returns the default and logs nothing; the setters log the key and
    // drop the value.
    return activePlayer ? activePlayer->getString(key, defaultValue) : defaultValue;
}

void GameInfo::setLocalString(const std::string& key, const std::string& value)
{
    if (activePlayer)
        activePlayer->setString(key, value);
    else
        LogNoPlayer(key);
}

int GameInfo::getLocalInt(const std::string& key, int defaultValue) const
{
    return activePlayer ? activePlayer->getInt(key, defaultValue) : defaultValue;
}

void GameInfo::setLocalInt(const std::string& key, int value)
{
    if (activePlayer)
        activePlayer->setInt(key, value);
    else
        LogNoPlayer(key);
}

bool GameInfo::getLocalBool(const std::string& key, bool defaultValue) const
{
    return activePlayer ? activePlayer->getBool(key, defaultValue) : defaultValue;
}

void GameInfo::setLocalBool(const std::string& key, bool value)
{
    if (activePlayer)
        activePlayer->setBool(key, value);
    else
        LogNoPlayer(key);
}

float GameInfo::getLocalFloat(const std::string& key, float defaultValue) const
{
    return activePlayer ? activePlayer->getFloat(key, defaultValue) : defaultValue;
}

void GameInfo::setLocalFloat(const std::string& key, float value)
{
    if (activePlayer)
        activePlayer->setFloat(key, value);
    else
        LogNoPlayer(key);
}

void GameInfo::SetGameMode(int mode)
{
    if (mode == MODE_MATCH3 || mode == MODE_ISPY)
        gameMode = GameMode(mode);
}

void GameInfo::SetModeFromCommandLine(const std::string& text)
{
    static const std::string kOption = "--mode=";
    // Text shorter than the option cannot match, so substr stays in range. "--mode=abc" gives
    // "abc", and "--mode=" gives an empty mode.
    if (text.compare(0, kOption.size(), kOption) == 0)
        modeString = text.substr(kOption.size());
}

void GameInfo::ChangeTimeSpeed(int steps)
{
    if (!getGlobalBool("devMode", false) || !Core::inputSystem.IsControlDown())
        return;
    // A positive count calls Faster that many times, a negative one Slower; the first loop stops
    // at 0, so only one of the two runs. The speed is then read back from the engine, not computed
    // here.
    for (; steps > 0; --steps)
        Core::timeFactor.Faster();
    for (; steps < 0; ++steps)
        Core::timeFactor.Slower();
    timeSpeed = Core::timeFactor.GetFactor();
}

void GameInfo::AddGameTime(float dt)
{
    // Without the hook the time is counted.
    if (screenHooks.mainLayerName && screenHooks.mainLayerName() == "LoadScreen")
        return;
    totalGameTime += dt;
}

bool GameInfo::TutorialWasShow(const std::string& name) const
{
    if (!activePlayer)
        return false;
    const auto& shown = activePlayer->tankTutorial;
    return std::find(shown.begin(), shown.end(), name) != shown.end();
}

void GameInfo::TutorialSetShow(const std::string& name, bool shown)
{
    if (!activePlayer)
        return;
    auto& list = activePlayer->tankTutorial;
    auto found = std::find(list.begin(), list.end(), name);
    // A name is added only when it is missing, so repeated calls leave no second entry for the
    // single erase to miss.
    if (shown && found == list.end())
        list.push_back(name);
    else if (!shown && found != list.end())
        list.erase(found);
}

void GameInfo::ClearShownTutorials()
{
    if (activePlayer)
        activePlayer->tankTutorial.clear();
}

bool GameInfo::IsISpyHelperDisabled(int id) const
{
    if (!activePlayer)
        return false;
    for (const auto& [helper, disabled] : activePlayer->iSpyHelpers) {
        if (helper == id)
            return disabled;
    }
    // A helper without an entry counts as enabled.
    return false;
}

void GameInfo::SetISpyHelperDisabled(int id, bool disabled)
{
    if (!activePlayer)
        return;
    // An existing entry is changed in place, since the lookup stops at the first match and would
    // not see a second one appended behind it.
    for (auto& helper : activePlayer->iSpyHelpers) {
        if (helper.first == id) {
            helper.second = disabled;
            return;
        }
    }
    activePlayer->iSpyHelpers.emplace_back(id, disabled);
}

void GameInfo::SaveTankInfo()
{
    Message saveTank("SaveTankInfo");
    // Neither result is checked: a layer that is not loaded is skipped, and the other still gets
    // its message.
    SendToWidget("TankLayer", "TankWidget", saveTank);
    Message saveLevel("SaveCurrentLevel");
    SendToWidget("RifGameFieldLayer", "RifGameFieldWidget", saveLevel);
}

void GameInfo::AfterLoadTexts()
{
    for (auto& entry : players)
        entry.second->SetDefaultTankNames();
}

void GameInfo::ApplyOptions()
{
    if (!screensaver && screenHooks.applyScreensaverOption)
        screenHooks.applyScreensaverOption();
}

void GameInfo::AssertWithLogging(bool condition, const std::string& message) const
{
    // This only logs; the caller carries on after a failed condition.
    if (!condition)
        Core::htmlLog.WriteColored(message, "red");
}

void GameInfo::AssertWithLoggingAt(bool condition, const std::string& message, const std::string& file,
                                   int line) const
{
    if (!condition)
        Core::htmlLog.WriteColored(message + " (ASSERTION FAILED IN THE FILE " + file + ", LINE " +
                                       std::to_string(line) + ")",
                                   "red");
}

void GameInfo::IncreaseStat(const std::string& name, int n)
{
    if (activePlayer)
        activePlayer->IncreaseInt(StatKey(name), n);
    else
        LogNoPlayer(StatKey(name));
}

int GameInfo::GetStat(const std::string& name) const
{
    return getLocalInt(StatKey(name), 0);
}

float GameInfo::GetReadingTime(int letters) const
{
    if (letters <= 0)
        return 0.0f;
    // The time per letter falls in steps with the length: with a textSpeed of 1, 10 letters give 2
    // s, 40 give 4 s and 100 give 9 s.
    float t = float(letters) * textSpeed;
    if (letters < 20)
        return t / 5.0f;
    if (letters < 50)
        return t / 10.0f;
    return t * 0.09f;
}

float GameInfo::GetReadingTimeForText(TText& text) const
{
    text.GetSize();  // lays the text out when it has to
    int letters = 0;
    // The letters of the whole text are summed first because the rate depends on the total: two
    // lines of 15 are timed as 30, not as twice 15.
    for (const TLine& line : text.GetLines()) {
        for (const TWord& word : line.GetWords())
            letters += Core::Utf8Length(word.GetText());
    }
    return GetReadingTime(letters);
}

int GameInfo::GetBonusLevelCount() const
{
    int count = collectorsEdition ? getGlobalInt("ConutBonusLevelsCE", 100) : getGlobalInt("ConutBonusLevels", 45);
    // A configured 1200 becomes 999 and -5 becomes 0, each with a log entry, so a level number up
    // to the count fits in three digits.
    if (count < 0 || count > kMaxBonusLevels) {
        Core::LogError("Bonus level count " + std::to_string(count) + " outside 0.." +
                       std::to_string(kMaxBonusLevels) + "; held to that range");
        count = std::clamp(count, 0, kMaxBonusLevels);
    }
    return count;
}

const FishDescription& GameInfo::GetFishDescription(int i) const
{
    if (const FishDescription* kind = FindFishDescription(i))
        return *kind;
    // Static because the caller receives a reference, which must outlive this call.
    static const FishDescription kNoKind;
    Core::LogError("No fish kind " + std::to_string(i) + " (the fish table has " +
                   std::to_string(fishDescriptions.size()) + "); a default kind is used");
    return kNoKind;
}

const FishDescription* GameInfo::FindFishDescription(int i) const
{
    if (i < 0 || i >= int(fishDescriptions.size()))
        return nullptr;
    // The pointer leads into the vector, so it must not be kept across a refill of the table.
    return &fishDescriptions[std::size_t(i)];
}

const DecorationDescription* GameInfo::FindDecorationDescription(const std::string& name) const
{
    for (const DecorationDescription& decoration : decorationDescriptions) {
        if (decoration.name == name)
            return &decoration;
    }
    return nullptr;
}

int GameInfo::GetResourceTotal(int index) const
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < int(resourceTotals.size()) ? resourceTotals[std::size_t(index)] : 0;
}

void GameInfo::SetResourceTotal(int index, int value)
{
    // A write outside the table is dropped without a log entry.
    if (index >= 0 && index < int(resourceTotals.size()))
        resourceTotals[std::size_t(index)] = value;
}
