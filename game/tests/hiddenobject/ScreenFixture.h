#pragma once

#include "../state/GameScriptFixture.h"

#include "app/GameBindings.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyWidget.h"
#include "scene/particles/EffectLibrary.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The screen with its level end and its sounds recorded.
class RecordingScreen : public ISpyWidget {
public:
    using ISpyWidget::ISpyWidget;
    using ISpyWidget::ChooseLevelName;

    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new RecordingScreen(element.Attribute("name"), element);
    }

    // Records the list's "StringsOffset" requests as (tx, ty), and hands
    // every message to the hook first when one is set.
    void AcceptMessage(const Message& message) override
    {
        if (onMessage)
            onMessage(message);
        if (message.is("ISpyField", "StringsOffset")) {
            VariableSet variables = message.getVariables();
            stringOffsets.push_back(IPoint(variables.getInt("tx"), variables.getInt("ty")));
        }
        ISpyWidget::AcceptMessage(message);
    }

    int Played(const std::string& id) const
    {
        int n = 0;
        for (const std::string& sample : samples)
            n += sample == id;
        return n;
    }

    std::vector<std::string> samples;
    std::vector<IPoint> stringOffsets;
    std::function<void(const Message&)> onMessage;
    int finishedLevels = 0;
    bool realLevelEnd = false;  // the level end runs, not only counted

    // The developer's skip: the level ends as won whatever was found.
    void ForceLevelEnd() { FinishLevel(true); }

protected:
    void FinishLevel(bool force) override
    {
        ++finishedLevels;
        if (realLevelEnd)
            ISpyWidget::FinishLevel(force);
    }
    void PlaySample(const std::string& id) override { samples.push_back(id); }
};

// A money panel that counts.
class CountingMoneyPanel : public ISpyMoneyPanel {
public:
    explicit CountingMoneyPanel(int id) : ISpyMoneyPanel(id) {}

    void Load(const rapidxml::xml_node<char>* element) override
    {
        Panel::Load(element);
        name = "ISpyMoneyPanel";
    }
    void Reset() override { money = shells = 0; }
    void AddMoney(int amount) override
    {
        amounts.push_back(amount);
        if (money + amount >= 0)
            money += amount;
    }
    int GetMoney() override { return money; }
    void AddShell() override { ++shells; }
    int GetShells() override { return shells; }
    void SetStage(int number) override { stage = number; }
    void DrawBackground() override {}
    void DrawForeground() override {}

    int money = 0, shells = 0, stage = 0;
    std::vector<int> amounts;  // every amount added, in order
};

// The screen on a loaded layer "ISpyLayer" over an install folder of its
// own, with the game's script binding and an active player. Each test sets
// the level parameters the script computes (SetParameters) and sends
// "Reload".
class ScreenTest : public GameScriptTest {
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        RegisterGameBindings(L);
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(install.Path());
        UserDataFolder = user.Path() + "/";
        player = ActivePlayer();
        Install("ISpySettings.xml", "<ISpySettings><Editor/></ISpySettings>");
        Install("ISpyPanels.xml", "<root><ISpyWidget><panel name='ISpyMoneyPanel' x='512' y='730'/>"
                                  "</ISpyWidget></root>");
        gameInfo.setGlobalString("PanelsFilename", "ISpyPanels.xml");
        ISpyWidget::SetPanelMaker("ISpyMoneyPanel", [](int id) { return std::make_shared<CountingMoneyPanel>(id); });
        Core::RegisterWidgetType("RecordingISpyWidget", &RecordingScreen::Create);
        Install("ISpyLayer.xml", "<Layers><Layer name='ISpyLayer'><Controls><RecordingISpyWidget name='ISpyWidget'>"
                                 "<BotPanel x='0' y='0'/></RecordingISpyWidget></Controls>"
                                 "<Script>RecordLayerMessage</Script></Layer></Layers>");
        ASSERT_EQ(Run("layerMessages = {}\n"
                      "function RecordLayerMessage(m)\n"
                      "  local points = m:getVariables():findName('popup') and ' popup' or ''\n"
                      "  table.insert(layerMessages, m:getPublisher() .. '/' .. m:getData() .. '/' ..\n"
                      "               m:getIntegerParam() .. points)\n"
                      "end"),
                  "");
        Core::guiManager.LoadLayers(install.File("ISpyLayer.xml"));
        screen = static_cast<RecordingScreen*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
        ASSERT_NE(screen, nullptr);
    }

    void TearDown() override
    {
        Core::guiManager.ClearLayers();
        Core::messageManager.ClearAll();
        ISpyWidget::SetPanelMaker("ISpyMoneyPanel", nullptr);
        ISpyField::foundCount = ISpyField::itemsToFind = 0;
        ISpyField::statSeconds = ISpyField::sceneClock = 0.0f;
        folder.reset();
        GameScriptTest::TearDown();
    }

    void Install(const std::string& name, const std::string& text)
    {
        TestSupport::WriteWholeFile(install.File(name), text);
    }

    // The messages the layer's handler got since the last call, as
    // "name/data/parameter" separated by spaces.
    std::string LayerMessages()
    {
        EXPECT_EQ(Run("joined = table.concat(layerMessages, ' ') layerMessages = {}"), "");
        return String("joined");
    }

    // What "GetISpyParameters" answers from now on.
    void SetParameters(int kind, int seconds)
    {
        ASSERT_EQ(Run("function GetISpyParameters(level) return { gameMode = " + std::to_string(kind) +
                      ", Level_Time_Limit = " + std::to_string(seconds) +
                      ", Money_Max_Time_Bonus = 500, Money_Quantum_Time_Bonus = 50, Money_Hint = 100 } end"),
                  "");
    }

    // A level of the kind and time started, with found of toFind items.
    void Start(int kind, int seconds, int found, int toFind)
    {
        SetParameters(kind, seconds);
        screen->AcceptMessage(Message("Reload"));
        ISpyField::foundCount = found;
        ISpyField::itemsToFind = toFind;
    }

    // Frames of dt until the time-out has been acted on; false when it never was.
    bool RunToTimeOut(float dt = 0.1f, int frameLimit = 10000)
    {
        for (int frame = 0; frame < frameLimit && !screen->timeOutHandled; ++frame)
            screen->Update(dt);
        return screen->timeOutHandled;
    }

    static std::string SampleData()
    {
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        return std::string(source ? source : ".") + "/data";
    }

    CountingMoneyPanel* Money() const { return static_cast<CountingMoneyPanel*>(screen->moneyPanel.get()); }

    TestSupport::TempDir install;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    std::shared_ptr<PlayerInfo> player;
    RecordingScreen* screen = nullptr;
};
