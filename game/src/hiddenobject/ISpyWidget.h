#pragma once

#include "core/curves/TimeSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/messages/Message.h"
#include "gui/Widget.h"
#include "hiddenobject/LevelDescription.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ISpyField;
class ISpyMoneyPanel;
class ISpyStatistics;
class ISpyTimer;
class Panel;
class XmlFile;
namespace Render {
class Texture;
}

// The one widget of the hidden-object screen: layer "ISpyLayer", widget
// "ISpyWidget". It owns the field, the level list, the panels read from the
// panels file, the bottom panel's slide-in and the level timer; it routes
// the mouse to them, draws them in a fixed order, runs the time-out and
// level-end delays, and answers the screen's named messages (the field, the
// panels, the popups, the tutorial and the menu all send to it). Messages it
// sends itself are handled at once, within the current call.
class ISpyWidget : public GUI::Widget {
public:
    // Makes a panel of the panels file, given its id.
    using PanelMaker = std::function<std::shared_ptr<Panel>(int id)>;

    // The bottom panel's picture (the layer element's child "BotPanel":
    // "texture", "x", "y") sliding and swelling into place, and back out.
    class PanelManager {
    public:
        enum State { Appearing = 0, Disappearing = 1, Shown = 2, Hidden = 3 };

        PanelManager(const Xml::TiXmlElement* element, bool fromBelow);
        // Advance the slide by seconds; true once it has ended.
        bool StepShow(float seconds);
        bool StepHide(float seconds);
        void Restart();
        void Hide() { state = Disappearing; }
        // The picture in the current frame.
        void Draw() const;
        // Pushes the device's transform and enters the current frame: what
        // is drawn at (0, 0) lands on the picture's corner. The caller pops.
        void PushFrame() const;

        Render::Texture* texture = nullptr;
        bool fromBelow = false;
        math::TimeSpline ySpline;
        math::TimeSpline scaleSpline;
        float progress = 0.0f;  // 0..1
        float scale = 1.0f;
        int state = Appearing;
        float x = 0.0f, y = 0.0f;
        float placeX = 0.0f, placeY = 0.0f;
        FPoint size;  // the picture's width and height

    private:
        void Evaluate();
    };

    ISpyWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ISpyWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // The makers of the panels of the panels file by name ("ISpyMenuPanel",
    // "ISpyMoneyPanel"); a name without a maker is logged and skipped.
    static void SetPanelMaker(const std::string& name, PanelMaker maker);

    bool MouseDown(const IPoint& p) override;
    bool MouseDoubleClick(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    bool MouseWheel(int notches) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // (Re)reads the panels file named by the global "PanelsFilename".
    void ReadPanels();
    // A new field in place of the old one, and the level list read again.
    void CreateField();
    // Reads "ISpyLevels.xml" into levels, variants and levelOrder, then the
    // purchase lists.
    void ReadLevelList();
    // Reads "ISpyLevelPurchaseLists.xml" into the field's purchase lists.
    void ReadPurchaseLists();
    // Asks the game info for the next level variant (a won one drawn at
    // random, or the next of the player's order) and stores its id as the
    // player's "LevelName".
    void PickLevelVariant(bool random);
    // The level parameters computed afresh and a level loaded; keepLevelName
    // plays the same level again.
    void StartLevel(bool keepLevelName);
    // Loads the level of that id, or the first of the list when the id has
    // no entry; false (logged) when the level's files cannot be read. An
    // empty list is logged and loads nothing (true: no level failed).
    bool LoadLevel(const std::string& levelId);
    void LeaveUnreadableLevel();
    // The answer to "StringsOffset": pushes the device's transform with the
    // bottom panel's frame and a shift by (tx, 60 - ty); the sender pops.
    void SetStringsTransform(int tx, int ty);
    // The bonus for the share of the time left: the maximum's share rounded
    // up to whole quanta ("Money_Max_Time_Bonus", "Money_Quantum_Time_Bonus";
    // 0 without a positive quantum).
    int TimeBonus(float fractionLeft) const;
    // "Money_Hint" while no hint was used in the level, else 0.
    int NoHintBonus() const;
    // The level bonus for the player's "Rank" (0 without one).
    int LevelBonus() const;
    // The money of the items plus the time, level and no-hint bonuses.
    int GameTotal() const;

    Render::Texture* clickDisallowedTexture = nullptr;
    IPoint mousePosition;
    Message statisticsRecord;  // "StatisticsInformation": the level's results
    std::shared_ptr<ISpyStatistics> statistics;  // shown after a won level; empty otherwise
    std::shared_ptr<XmlFile> settings;  // "ISpySettings.xml"
    std::string levelName;
    std::map<std::string, LevelDescription> levels;  // by level id, from "ISpyLevels.xml"
    // "ISpyLevels.xml" is there: a list without a level is then a damaged
    // file, which no level is played from.
    bool levelListPresent = false;
    std::map<std::string, LevelVariantEntry> variants;  // by variant id
    std::map<int, std::string> levelOrder;  // the "LevelMap" ids in document order
    std::shared_ptr<ISpyField> field;
    std::vector<std::shared_ptr<Panel>> panels;  // in file order
    std::shared_ptr<ISpyMoneyPanel> moneyPanel;  // also in panels
    std::shared_ptr<PanelManager> bottomPanel;
    std::shared_ptr<ISpyTimer> timer;
    int timeLimit = 0;  // whole seconds
    bool timeOutHandled = false;  // the time-out has been acted on; the field takes no press
    float loseDelay = -1.0f;  // seconds to the lose popup; -1 when none runs
    float endDelay = -1.0f;   // seconds to the level end; -1 when none runs
    bool restartRequested = false;
    bool reloadAfterEnd = false;  // the level end starts the next level without statistics
    bool levelWon = false;  // the level end counted the level won
    int levelKind = 0;
    // The designer walk-through: the place in levelOrder of its level, and
    // whether its next step starts it and the editor is on for its level.
    int designerIndex = -1;
    bool designerFirstStep = true;
    bool designerEditorReady = true;

protected:
    // The level end after a find of the last item or a won time-out, or
    // forced (won whatever was found) by the developer's skip. A level at
    // least 70 % found, forced or of the diver kind is won: the player's
    // counters and achievements advance, the game is saved, the statistics
    // record is written and the statistics screen opens (unless
    // reloadAfterEnd, which starts the next level at once).
    virtual void FinishLevel(bool force);
    // The id of the next level of the kind: during the player's first pass
    // through the order a special kind replays a variant already won; the
    // variant's gold-rush level for kind 2, else its second level on odd
    // passes and its first on even ones.
    virtual std::string ChooseLevelName(int kind);
    // The developer keys (ISpyWidgetDevKeys.cpp): nothing without the
    // global "devMode".
    virtual void OnDevKey(int key);
    // The walk-through's steps: a level of kind 6 loaded without timer or
    // level end, and the next one of levelOrder (wrapping).
    void LoadDesignerLevel(const std::string& levelId);
    void NextDesignerLevel();
    virtual void PlaySample(const std::string& id);

private:
    void UpdateTimer(float dt);
    void HandleTimeOut();
    void OpenLosePopup();
    // The developer's skip ("*"): a level in play ends as won, without its
    // statistics screen, and the next one starts.
    void SkipLevel();
    void SwitchEditor();
    void RestartOrRepeat();
    void DesignerKey();
    void StepDebugLevelMode();
    void TutorialKey(int digit);
    // "StartDesignerMode": as "RestartScene", with the walk-through's next step.
    void StartDesignerMode();
    // The new field and the panels shown again, for "RestartScene" and
    // "StartDesignerMode".
    void RenewScene();
    // Requests tutorial helper n unless the player has it suppressed.
    void ShowHelper(int n);
    // True when the message was only to be forwarded to the field.
    bool ForwardToField(const Message& message);
    // True when the message is one of the screen's own.
    bool HandleOwnMessage(const Message& message);
    bool HandleLevelMessage(const Message& message);
    void HandleFieldMessage(const Message& message);
    void Reload();
    void RestartScene();
    void LeaveForTank(const Message& message);
    void KeyPress(const std::string& data);
    void SendEditValue(const std::string& data, const std::string& name, int value);
    void DrawPanels();
    void DrawBottomPanel();
    // The list of what to find, by the level's kind, while the editor is off.
    void DrawItemList();
    void DrawTimer();
    void DrawHintButton();
    void DrawClickDisallowed();
    void CountWonLevel();
    void WriteStatisticsRecord();
};
