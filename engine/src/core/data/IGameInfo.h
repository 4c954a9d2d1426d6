#pragma once

#include "core/data/DataStore.h"
#include "core/Xml.h"

#include <string>

// The scoped game-variable store: a global table (saved by the game), a
// temporary table and a constant table, plus the active player's table that
// the one implementation supplies. Scoped keys begin with "global:",
// "local:", "temp:" or "const:"; a key with none of them is used whole in
// the temporary table. Main thread only.
class IGameInfo {
public:
    // Told the whole key, prefix included, and the new value after every
    // setScopedString, so that laid-out texts showing that variable can take
    // it. The resource manager installs it; until then nothing is told.
    using TextVariableHook = void (*)(const std::string& key, const std::string& value);
    static void SetTextVariableHook(TextVariableHook hook);

    // The store constructed last (and not yet destroyed), or null. Laid-out
    // texts read their variables through it.
    static IGameInfo* Current();

    IGameInfo();  // becomes the current store
    IGameInfo(const IGameInfo&) = delete;
    IGameInfo& operator=(const IGameInfo&) = delete;

    // The active player's table.
    virtual std::string getLocalString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual void setLocalString(const std::string& key, const std::string& value) = 0;
    virtual ~IGameInfo();

    bool getGlobalBool(const std::string& name, bool defaultValue) const;
    void setGlobalBool(const std::string& name, bool value);
    int getGlobalInt(const std::string& name, int defaultValue) const;
    void setGlobalInt(const std::string& name, int value);
    float getGlobalFloat(const std::string& name, float defaultValue) const;
    void setGlobalFloat(const std::string& name, float value);
    std::string getGlobalString(const std::string& name, const std::string& defaultValue) const;
    void setGlobalString(const std::string& name, const std::string& value);

    std::string getScopedString(const std::string& key, const std::string& defaultValue) const;
    // A "const:" key stores nothing; texts are told the value all the same.
    void setScopedString(const std::string& key, const std::string& value);
    // setScopedString for a zero-terminated text; a null text stores "".
    void setScopedText(const std::string& key, const char* text);

    // The global table as "DataElem" children of the element; a number that
    // is not one takes its value in the fallbacks (DataStore::ReadXml).
    void ReadGlobals(const Xml::TiXmlElement* element, const DataStore* fallbacks = nullptr);
    void WriteGlobals(Xml::TiXmlElement* element) const;

protected:
    DataStore globals;
    DataStore temps;
    DataStore constants;  // filled by the implementation; read-only through keys
};
