/*
 * Routes game-variable reads and writes to one of four tables, chosen by the prefix of a scoped
 * key. SplitKey separates prefix and name; the global, temporary and constant tables are served
 * here, while local names go to the virtual accessors of the implementing class. The getGlobal and
 * setGlobal methods take bare names and bypass both the prefix step and the text hook. The current
 * store and the hook are file-level pointers shared by all instances.
 */
#include "core/data/IGameInfo.h"

#include "core/text/StringUtils.h"

namespace {

IGameInfo* currentStore = nullptr;
IGameInfo::TextVariableHook textVariableHook = nullptr;

enum class Scope { Global, Local, Temp, Const };

// Cuts the first scope prefix the key begins with, tested in the order
// "global:", "local:", "temp:", "const:"; no prefix means the temporary table.
Scope SplitKey(const std::string& key, std::string& name)
{
    // Only one prefix is cut, so "global:temp:x" means the name "temp:x" in the global table.
    static const struct {
        const char* prefix;
        Scope scope;
    } kScopes[] = {
        {"global:", Scope::Global}, {"local:", Scope::Local}, {"temp:", Scope::Temp}, {"const:", Scope::Const}};
    name = key;  // left whole by every prefix that does not match
    for (const auto& entry : kScopes) {
        if (Core::CutPrefix(name, entry.prefix))
            return entry.scope;
    }
    return Scope::Temp;
}

}  // namespace

void IGameInfo::SetTextVariableHook(TextVariableHook hook)
{
    textVariableHook = hook;
}

IGameInfo* IGameInfo::Current()
{
    return currentStore;
}

IGameInfo::IGameInfo()
{
    // Set while only the base part exists. The local accessors are pure virtual at this point, so
    // a "local:" key must not be used through Current() until construction has reached the
    // implementing class.
    currentStore = this;
}

IGameInfo::~IGameInfo()
{
    // A store built later may have taken over, and then the pointer is not this one's to clear.
    // With A built before B, destroying A keeps B current; destroying B leaves null even if A
    // still lives.
    if (currentStore == this)
        currentStore = nullptr;
}

bool IGameInfo::getGlobalBool(const std::string& name, bool defaultValue) const
{
    return globals.getBool(name, defaultValue);
}

void IGameInfo::setGlobalBool(const std::string& name, bool value)
{
    globals.setBool(name, value);
}

int IGameInfo::getGlobalInt(const std::string& name, int defaultValue) const
{
    return globals.getInt(name, defaultValue);
}

void IGameInfo::setGlobalInt(const std::string& name, int value)
{
    globals.setInt(name, value);
}

float IGameInfo::getGlobalFloat(const std::string& name, float defaultValue) const
{
    return globals.getFloat(name, defaultValue);
}

void IGameInfo::setGlobalFloat(const std::string& name, float value)
{
    globals.setFloat(name, value);
}

std::string IGameInfo::getGlobalString(const std::string& name, const std::string& defaultValue) const
{
    return globals.getString(name, defaultValue);
}

void IGameInfo::setGlobalString(const std::string& name, const std::string& value)
{
    globals.setString(name, value);
}

std::string IGameInfo::getScopedString(const std::string& key, const std::string& defaultValue) const
{
    std::string name;
    switch (SplitKey(key, name)) {
    case Scope::Global:
        return globals.getString(name, defaultValue);
    case Scope::Local:
        return getLocalString(name, defaultValue);
    case Scope::Const:
        return constants.getString(name, defaultValue);
    case Scope::Temp:
        break;
    }
    return temps.getString(name, defaultValue);
}

void IGameInfo::setScopedString(const std::string& key, const std::string& value)
{
    std::string name;
    switch (SplitKey(key, name)) {
    case Scope::Global:
        globals.setString(name, value);
        break;
    case Scope::Local:
        setLocalString(name, value);
        break;
    case Scope::Temp:
        temps.setString(name, value);
        break;
    case Scope::Const:
        break;
    }
    // Told after the store, so a hook that reads a global or temporary key back gets the new
    // value. The key goes out as the caller wrote it: "score" and "temp:score" name the same entry
    // but are told as different keys.
    if (textVariableHook)
        textVariableHook(key, value);
}

void IGameInfo::setScopedText(const std::string& key, const char* text)
{
    // A std::string must not be built from a null pointer, so null is replaced first.
    setScopedString(key, text ? text : "");
}

void IGameInfo::ReadGlobals(const Xml::TiXmlElement* element, const DataStore* fallbacks)
{
    globals.ReadXml(element, fallbacks);
}

void IGameInfo::WriteGlobals(Xml::TiXmlElement* element) const
{
    globals.WriteXml(element);
}
