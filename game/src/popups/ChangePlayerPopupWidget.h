#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "widgets/PopupGroupWidget.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class HandButtonSimple;
class TText;
namespace Render {
class Texture;
}

// The popup on the layer "ChangePlayerPopupLayer" where the player picks,
// creates, renames and deletes profiles. Under its main popup it lists the
// profiles in name order, "maxActiveNames" rows at a time with two scroll
// buttons, and it opens four animated sub-popups of its own over a dimmed
// screen: rename, delete, cannot-delete (for the active player) and new
// player, whose entry field "NewName" is read on their "AcceptName". A
// typed name has its double spaces collapsed before it is compared or
// stored; a taken one blinks the "textExist" text until a key is pressed.
// The switch to another or a new player is the scripts'
// ("SwitchPlayersCrossFade", "CreateNewPlayersCrossFade").
//
// A row's button is named by a fixed prefix and the row's index, never by
// the player's name: a player named like a message ("Escape", "ClosePopup")
// would otherwise fire it. Renaming another player keeps the active one.
class ChangePlayerPopupWidget : public PopupGroupWidget {
public:
    struct PlayerRow {
        FPoint position;  // text position, relative to the main popup
        std::shared_ptr<HandButtonSimple> button;
        std::string name;
        bool visible = false;
    };
    // The name of the button of row i.
    static std::string RowButtonName(int row);

    ChangePlayerPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ChangePlayerPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;

    const std::vector<PlayerRow>& GetRows() const { return rows; }
    int GetSelectedRow() const { return selectedRow; }
    int GetFirstRowShown() const { return firstRowShown; }
    bool CanScrollUp() const;
    bool CanScrollDown() const;
    bool IsNameTaken() const { return nameTaken; }
    float GetNameTakenAlpha() const { return nameTakenAlpha; }

private:
    struct Decoration {
        Render::Texture* texture = nullptr;  // owned by the resource manager
        FPoint offset;
    };

    void ReadDescription(const rapidxml::xml_node<char>* element);
    std::shared_ptr<HandButtonSimple> ReadScrollButton(const rapidxml::xml_node<char>* element, const char* child,
                                                       const std::string& buttonName, FPoint& position,
                                                       Render::Texture*& inactive);
    void RebuildRows();
    // Keeps the first row shown within the list and places every row from it.
    void LayOutRows();
    void Scroll(int rows);
    bool MainPopupOnTop() const;
    const std::string& SelectedName() const;
    // Pushes the animated sub-popup and gives it its "Init".
    void OpenSubPopup(const std::string& subPopup, const std::string& typedName, bool withTypedName);
    void CloseTopPopup();
    // The "NewName" of the top popup, double spaces collapsed.
    std::string TypedName() const;
    // The popup's own buttons: delete, rename, new and Ok.
    void HandleCommand(const Message& message);
    void RenameSelected();
    // A new player under the typed name; the whole group closes.
    void CreatePlayer();
    void HandleListMessage(const Message& message);
    void DrawRows(const FPoint& mainPosition);
    void DrawScrollButtons();
    void DrawNameTaken();

    bool nameTaken = false;
    std::shared_ptr<TText> nameTakenText;
    IPoint nameTakenPosition;
    float nameTakenAlpha = 0.0f;
    float blinkClock = 0.0f;
    FPoint topNamePosition;
    FPoint rowStep;
    int firstRowShown = 0;
    int maxVisibleRows = 0;
    std::string rowFont;
    float rowScale = 1.0f;
    std::string selectedRowFont;
    float selectedRowScale = 1.0f;
    int selectedRow = 0;
    std::vector<PlayerRow> rows;
    Decoration backgroundTop;
    Decoration backgroundBottom;
    Decoration stripe;
    Render::Texture* scrollUpInactive = nullptr;
    Render::Texture* scrollDownInactive = nullptr;
    std::shared_ptr<HandButtonSimple> scrollUp;
    FPoint scrollUpPosition;
    std::shared_ptr<HandButtonSimple> scrollDown;
    FPoint scrollDownPosition;
    std::string renamePopup;
    std::string deletePopup;
    std::string newPopup;
    std::string cannotDeletePopup;
};
