/*
 * Supplies small level fragments, a guard that swaps the editor's parts in and out, and a fixture
 * that drives the level editor through its messages. A test joins fragments into a level text and
 * loads it with developer mode already set, then sends commands or keys to the field. Results are
 * read from the field's lists or from the level file on disk. The part makers, switches and types
 * are static or global, so they are put back on destruction.
 */
#pragma once

#include "LevelFixture.h"

#include "core/Xml.h"
#include "core/messages/Message.h"
#include "editors/EditCell.h"
#include "editors/EditPropertyDesc.h"
#include "editors/HiddenObjectEditorRegistration.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

inline const char* const kEditedResources =
    "<Resources><Textures2D><texture2D id='pic' path='pic.png'/></Textures2D></Resources>";
inline const char* const kEditedGroups = "<Groups><Group name='fruit'><numeral value='one fruit' value2='ein Obst'/>"
                                  "<numeral value='two fruits'/></Group></Groups>";
// Deliberately untidy: fractional positions, and a name attribute "Lamp" beside the first text
// "lamp", so a tidied object can be told from an untouched one. The lamp has two names in the
// first language and one in the second.
inline const char* const kEditedItems =
    "<Items>"
    "<Sprite id='bg' texture='pic' x='1.5' color='#ff0000' angle='0' alpha='255'/>"
    "<Sprite id='lamp' name='Lamp' texture='pic' x='12.7' y='3' angle='15' xZoom='2'>"
    "<text0 value='lamp'/><text0 value='old lamp'/><text1 value='Lampe'/><attributes type='Swing' off_x='3' off_y='-4'/>"
    "</Sprite>"
    "<Sprite id='apple' name='Apple' group='fruit' texture='pic' x='100'><text0 value='apple'/></Sprite>"
    "</Items>";
inline const char* const kEditedFishes = "<Fishes><Fish textureId='pic'/></Fishes>";

// The level editor's parts installed into the field while it lives; the
// field's own forms back afterwards.
class InstalledEditorParts {
public:
    // The member initialisers below run before this body, so they hold the makers as they were
    // before the installation.
    InstalledEditorParts() { InstallHiddenObjectEditorParts(); }
    ~InstalledEditorParts()
    {
        FieldEditCell::make = cellMaker;
        FieldChoiceList::make = listMaker;
        ISpyField::readEditorTypes = typesReader;
        FieldObjectWindow::make = windowMaker;
        FieldConfirmBox::make = confirmMaker;
        FieldObjectList::make = listViewMaker;
    }

private:
    decltype(FieldEditCell::make) cellMaker = FieldEditCell::make;
    decltype(FieldChoiceList::make) listMaker = FieldChoiceList::make;
    decltype(ISpyField::readEditorTypes) typesReader = ISpyField::readEditorTypes;
    decltype(FieldObjectWindow::make) windowMaker = FieldObjectWindow::make;
    decltype(FieldConfirmBox::make) confirmMaker = FieldConfirmBox::make;
    decltype(FieldObjectList::make) listViewMaker = FieldObjectList::make;
};

// A level loaded in developer mode with the editor on, so that its objects
// keep their XML.
class LevelEditorTest : public LevelLoadTest {
protected:
    LevelEditorTest()
    {
        gameInfo.setGlobalBool("DevMode", true);
        field->SetEditorOn(true);
    }
    ~LevelEditorTest() override
    {
        gameInfo.setGlobalBool("DevMode", false);
        // The editor's switches are the program's: its commands leave them as set.
        ISpyEditorSettings::highlightSelected = false;
        ISpyEditorSettings::showGeneralWindow = true;
        ISpyEditorSettings::moveObject = false;
        ISpyEditorSettings::showEffectCenter = false;
        EditorTypes().clear();
    }

    // The cast is unchecked: it holds while the installed maker builds EditCell objects.
    static EditCell& Cell(const std::shared_ptr<FieldEditCell>& cell) { return static_cast<EditCell&>(*cell); }

    // Built before the fixture's constructor body and destroyed after its destructor body, so the
    // editor's parts are in place for both.
    InstalledEditorParts parts;

    void LoadForEditing(const std::string& text)
    {
        Load(text);
        field->AcceptMessage(Message("EnableEditorMode"));
    }
    void Command(const std::string& command) { field->AcceptMessage(Message("Command", command)); }
    void Key(int code) { field->AcceptMessage(Message("KeyPress", std::to_string(code))); }

    std::string LevelText() const { return TestSupport::ReadWholeFile(install.File(description.path)); }
    // The returned element belongs to the caller's document, which must outlive it; null when the
    // file has no such block.
    Xml::TiXmlElement* Block(Xml::TiXmlDocument& document, const char* name)
    {
        document.Parse(LevelText().c_str());
        return document.FirstChildElement(name);
    }
    // A null node prints as empty text, so two missing blocks compare as equal.
    static std::string Print(const Xml::TiXmlNode* node)
    {
        Xml::TiXmlPrinter printer;
        if (node)
            node->Accept(&printer);
        return printer.Str();
    }
    std::vector<std::string> WindowIds() const
    {
        std::vector<std::string> ids;
        for (const auto& window : field->editorHandles)
            ids.push_back(window->object ? window->object->id : "?");
        return ids;
    }
};
