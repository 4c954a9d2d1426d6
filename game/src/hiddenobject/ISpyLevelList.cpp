// The screen's level list: "ISpyLevels.xml" with its levels and level
// variants, the purchase lists, and the choice of the level to play.
#include "hiddenobject/ISpyWidget.h"

#include "common/XmlFile.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyLevelXml.h"
#include "hiddenobject/ObjectComplexity.h"
#include "state/GameInfo.h"

namespace {

using Element = rapidxml::xml_node<char>;

constexpr const char* kLevelListFile = "ISpyLevels.xml";
constexpr const char* kPurchaseListFile = "ISpyLevelPurchaseLists.xml";

// A decimal int attribute; absent gives fallback, not a number 0.
int ReadCount(const Element* element, const char* name, int fallback)
{
    // The 0 passed on applies only to an attribute that is present, so a missing "count" gives 20
    // in ReadLevel without going through the scan.
    return Xml::HasAttribute(element, name) ? Xml::ReadScannedIntOr(element, name, 0) : fallback;
}

// A repeated id overwrites the earlier entry's fields.
void ReadLevel(const Element* entry, LevelDescription& level)
{
    level.resourceGroup = Xml::ReadStringOr(entry, "resourceGroup", "");
    level.path = Xml::ReadStringOr(entry, "path", "");
    level.id = Xml::ReadStringOr(entry, "id", "");
    level.group = Xml::ReadStringOr(entry, "group", "");
    level.soundFile = Xml::ReadStringOr(entry, "soundFile", "");
    level.count = ReadCount(entry, "count", 20);
    level.dialog = Xml::ReadStringOr(entry, "dialog", "");
    level.dialog2 = Xml::ReadStringOr(entry, "dialog2", "");
}

LevelVariantEntry ReadVariant(const Element* entry)
{
    LevelVariantEntry variant;
    variant.first = Xml::ReadStringOr(entry, "first", "");
    variant.second = Xml::ReadStringOr(entry, "second", "");
    variant.third = Xml::ReadStringOr(entry, "third", "");
    // Counts the first as present without checking and adds one for each further attribute:
    // "first" and "third" alone give 2. The gold rush level is not counted.
    variant.variantCount = 1 + int(Xml::HasAttribute(entry, "second")) + int(Xml::HasAttribute(entry, "third"));
    variant.goldrush = Xml::ReadStringOr(entry, "goldrush", "");
    return variant;
}

}  // namespace

void ISpyWidget::ReadLevelList()
{
    // All three are emptied before the file is opened, so a second read keeps nothing old and a
    // file that fails to open leaves them empty.
    levels.clear();
    variants.clear();
    levelOrder.clear();
    levelListPresent = Core::FileExists(kLevelListFile);
    std::shared_ptr<XmlFile> file = XmlFile::Open(kLevelListFile);
    Element* root = file ? file->GetRoot() : nullptr;
    for (Element* map = FindTopLevel(root, "LevelMap"); map; map = map->next_sibling("LevelMap")) {
        for (Element* entry = map->first_node("level"); entry; entry = entry->next_sibling("level")) {
            // The reference points into the map, so ReadLevel fills the stored entry directly,
            // whether it is new or was there under the same id.
            LevelDescription& level = levels[Xml::ReadStringOr(entry, "id", "")];
            ReadLevel(entry, level);
            // Positions count up from 0 in file order. A repeated id takes a further position: a,
            // b, a gives 0, 1 and 2, with 0 and 2 naming the same level.
            levelOrder[int(levelOrder.size())] = level.id;
            if (Xml::ReadBoolOr(entry, "needComplex", false))
                CalcObjectComplexes(level.path);
        }
    }
    // A repeated variant id keeps the first entry.
    for (Element* list = FindTopLevel(root, "LevelVariant"); list; list = list->next_sibling("LevelVariant")) {
        for (Element* entry = list->first_node("Level"); entry; entry = entry->next_sibling("Level"))
            variants.emplace(Xml::ReadStringOr(entry, "id", ""), ReadVariant(entry));
    }
    if (field && root)
        field->FillLevelSelector(root);
    ReadPurchaseLists();
}

void ISpyWidget::ReadPurchaseLists()
{
    // Cleared before the file is opened, so without the file there are no purchase lists.
    field->purchaseLists.clear();
    std::shared_ptr<XmlFile> file = XmlFile::Open(kPurchaseListFile);
    for (Element* entry = file ? FindTopLevel(file->GetRoot(), "Level") : nullptr; entry;
         entry = entry->next_sibling("Level")) {
        PurchaseList list;
        list.id = Xml::ReadStringOr(entry, "id", "");
        list.level = ReadCount(entry, "level", 0);
        for (Element* item = entry->first_node("item"); item; item = item->next_sibling("item"))
            list.items.push_back(Xml::ReadStringOr(item, "id", ""));
        // The list is moved and not copied; each round of the loop starts with a fresh one.
        field->purchaseLists.push_back(std::move(list));
    }
}

// Picks a variant, stores its name, then takes one of its level ids by kind and by the number of
// passes. The lookup inserts an empty entry for a name that is not in the map.
std::string ISpyWidget::ChooseLevelName(int kind)
{
    const int passes = gameInfo.GetISpyLevelPasses();
    // The pick is random only for a special kind during pass 0; a normal level, or any level on a
    // later pass, asks for the next variant without it.
    PickLevelVariant(passes == 0 && kind != ISpyLevelKind::Normal);
    // A variant without an entry gives an empty id: the first level loads.
    const LevelVariantEntry& variant = variants[gameInfo.getLocalString("LevelName", "")];
    // A gold rush uses its own level on every pass.
    if (kind == ISpyLevelKind::GoldRush)
        return variant.goldrush;
    // Even passes play the first level and odd ones the second: 0 gives first, 1 second, 2 first
    // again. A variant that has no "second" gives an empty id on odd passes.
    return passes % 2 == 1 ? variant.second : variant.first;
}

// Stores the choice under "LevelName", the key ChooseLevelName reads straight afterwards and
// CountWonLevel later counts and empties.
void ISpyWidget::PickLevelVariant(bool random)
{
    gameInfo.setLocalString("LevelName", gameInfo.NextISpyLevelVariant(random));
}
