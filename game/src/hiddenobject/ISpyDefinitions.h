#pragma once

// Names and values that the hidden-object screen, its field and their
// senders share.

// The screen is always this widget of this layer.
constexpr const char* kISpyLayerName = "ISpyLayer";
constexpr const char* kISpyWidgetName = "ISpyWidget";
// The screen's layout in pixels.
constexpr int kISpyScreenWidth = 1024, kISpyScreenHeight = 768;
// The group name a level file gives its shells.
constexpr const char* kShellsGroupName = "shells";

class Message;
namespace GUI {
class Widget;
}

// Hands the message at once to the screen's widget (its message operation);
// nothing while the layer or the widget is not loaded. True when delivered.
bool SendToISpyWidget(const Message& message);
// The same for the widget of that name on that layer.
bool SendToLayerWidget(const char* layerName, const char* widgetName, const Message& message);
// That widget of that layer; null while either is not loaded.
GUI::Widget* FindLayerWidget(const char* layerName, const char* widgetName);
// One step of the active player's achievement of that number; nothing when
// the player has none.
void AddISpyAchievementProgress(int number);

// The kind of a hidden-object level: the int "gameMode" of the level
// parameters. Kind 1 has no behaviour of its own.
struct ISpyLevelKind {
    enum : int { Normal = 0, GoldRush = 2, Diver = 3, Silhouette = 4, Dark = 5, Designer = 6 };
};

// The screen's play state, one value for the program: Loading while a level
// loads, Playing after "SetStateGame", Finished after the level end.
struct ISpyPlayStates {
    enum : int { Loading = 0, Playing = 2, Finished = 5 };
};
extern int ISpyPlayState;
