/*
 * Turns a "Page" element into a page object through a table of maker functions, and gives the page
 * base class its name, title and empty event handlers. MakePage compares the element's type with
 * the table's rows and calls the matching maker, which hands the element to that class's
 * constructor. A new page class needs its header included here and a row in the table.
 */
#include "ShowcasePage.h"

#include "BalloonsPage.h"
#include "BubblesPage.h"
#include "ConceptArtPage.h"
#include "DecorationsPage.h"
#include "BackgroundsPanelPage.h"
#include "TankBackgroundsPage.h"
#include "ButtonsPage.h"
#include "FishPage.h"
#include "FishPathsPage.h"
#include "FishAtlasPage.h"
#include "FishTricksPage.h"
#include "HiddenObjectEditorPage.h"
#include "FishSchoolPage.h"
#include "CupPage.h"
#include "FadesPage.h"
#include "MainMenuPage.h"
#include "ListsPage.h"
#include "Match3BreaksPage.h"
#include "Match3EffectsPage.h"
#include "Match3PanelsPage.h"
#include "MediaPage.h"
#include "PanelsPage.h"
#include "PopupsPage.h"
#include "SpritePage.h"
#include "StoreContentPage.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"

namespace {

using Element = rapidxml::xml_node<char>;
using PageMaker = std::unique_ptr<ShowcasePage> (*)(const Element* element);

// Gives the page classes' constructors one common signature, so that plain function pointers can
// sit in the table. Page must derive from ShowcasePage and be constructible from the element.
template <class Page>
std::unique_ptr<ShowcasePage> Make(const Element* element)
{
    return std::make_unique<Page>(element);
}

// The page classes by the "type" that names them in the pages file.
struct PageType {
    const char* type;
    PageMaker make;
};

const PageType kPageTypes[] = {
    {"Sprites", Make<SpritePage>},
    {"Panels", Make<PanelsPage>},
    {"Popups", Make<PopupsPage>},
    {"Lists", Make<ListsPage>},
    {"Buttons", Make<ButtonsPage>},
    {"Match3Effects", Make<Match3EffectsPage>},
    {"Match3Panels", Make<Match3PanelsPage>},
    {"Match3Breaks", Make<Match3BreaksPage>},
    {"FishPaths", Make<FishPathsPage>},
    {"Fish", Make<FishPage>},
    {"FishTricks", Make<FishTricksPage>},
    {"FishAtlas", Make<FishAtlasPage>},
    {"ConceptArt", Make<ConceptArtPage>},
    {"FishSchool", Make<FishSchoolPage>},
    {"Balloons", Make<BalloonsPage>},
    {"Bubbles", Make<BubblesPage>},
    {"Decorations", Make<DecorationsPage>},
    {"Media", Make<MediaPage>},
    {"Cup", Make<CupPage>},
    {"Fades", Make<FadesPage>},
    {"MainMenu", Make<MainMenuPage>},
    {"TankBackgrounds", Make<TankBackgroundsPage>},
    {"BackgroundsPanel", Make<BackgroundsPanelPage>},
    {"StoreContent", Make<StoreContentPage>},
    {"HiddenObjectEditor", Make<HiddenObjectEditorPage>},
};

}  // namespace

// The title falls back on the member name, which is already built because the class declares it
// before title. Swapping the two declarations would read a string that does not exist yet.
ShowcasePage::ShowcasePage(const Element* element)
    : name(Xml::ReadStringOr(element, "name", "")), title(Xml::ReadStringOr(element, "title", name))
{
}

ShowcasePage::~ShowcasePage() = default;

// This and the handlers below do nothing, so a page class overrides just the events it uses.
void ShowcasePage::Open() {}

void ShowcasePage::Close() {}

void ShowcasePage::MouseMove(const IPoint&) {}

void ShowcasePage::MouseDown(const IPoint&) {}

void ShowcasePage::MouseUp(const IPoint&) {}

void ShowcasePage::AcceptMessage(const Message&) {}
void ShowcasePage::KeyPress(const Message&) {}

std::unique_ptr<ShowcasePage> MakePage(const Element* element)
{
    // The comparison is exact, case included: "fish" does not find "Fish". The caller must expect
    // null when no row matches.
    const std::string type = Xml::ReadStringOr(element, "type", "");
    for (const PageType& entry : kPageTypes)
        if (type == entry.type)
            return entry.make(element);
    Core::LogError("Showcase page \"" + Xml::ReadStringOr(element, "name", "") + "\": no page type \"" + type + "\"");
    return nullptr;
}
