// The field's level load: the level file, its difficulty file, the player's
// history of the level and the scene built from them.
#include "hiddenobject/ISpyField.h"

#include "common/UserDataFolder.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/FishFlock.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyHintButton.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyItemLoader.h"
#include "hiddenobject/ISpyLevelXml.h"
#include "hiddenobject/LevelDescription.h"
#include "hiddenobject/LevelParameters.h"
#include "hiddenobject/ObjectComplexity.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "state/GameInfo.h"
#include "state/SmallServices.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using Element = rapidxml::xml_node<char>;

constexpr int kNumberedWordings = 20;  // the walk-through's wordings of shells and diamonds
constexpr const char* kLevelGroupPrefix = "ISpyLevel";
// Seconds between timed hints when the level parameters give no period above 0.
constexpr float kFallbackRandomHintDelay = 40.0f;

// The level's period of the timed hint: a period of 0 or less would start
// ten sparkles every frame.
float ReadRandomHintDelay(const VariableSet& settings)
{
    const float delay = ReadLevelNumber(settings, "randomHintDelay");
    if (delay > 0.0f)
        return delay;
    Core::LogError("GetISpyParameters: \"randomHintDelay\" " + std::to_string(delay) +
                   " is not above 0; the timed hint waits " + std::to_string(int(kFallbackRandomHintDelay)) + " s");
    return kFallbackRandomHintDelay;
}

// Sprites of these types belong to an item, which they name by "itemId". They are read in a pass
// of their own and never become items themselves.
bool IsTiedType(const std::string& type)
{
    return type == "Shadow" || type == "Overlay";
}

// These types carry an offset, and the sprites tied to such an item are made to follow it.
bool IsSwingType(const std::string& type)
{
    return type == "Swing" || type == "Waves";
}

// Appends the attribute in the document's pool; the text is copied there.
void AppendAttribute(Element& element, const char* name, const std::string& value)
{
    // rapidxml stores pointers and does not copy text, so name and value must live as long as the
    // document does; its own pool sees to that.
    rapidxml::xml_document<char>* document = element.document();
    element.append_attribute(
        document->allocate_attribute(document->allocate_string(name), document->allocate_string(value.c_str())));
}

// A fish anchor's display shows the editor's marker (no picture in play); the
// element keeps the texture its file names, which the editor saves back.
std::shared_ptr<DisplayObject2D> ReadFishAnchorDisplay(Element& element, bool editorOn, ISpyItemLoader& loader)
{
    const char* shown = editorOn ? "ISpyFishAnchor" : "";
    rapidxml::xml_attribute<char>* texture = element.first_attribute("texture");
    if (!texture) {
        AppendAttribute(element, "texture", shown);
        std::shared_ptr<DisplayObject2D> display = loader.ReadSprite(element);
        // The attribute was lent for the reading only. Left in place, it would be saved back as if
        // the file had named the texture.
        element.remove_attribute(element.first_attribute("texture"));
        return display;
    }
    // Pointer and length are kept together, because a rapidxml value need not end in a zero.
    // Setting another value leaves the text itself untouched in the document, so the pointer stays
    // good.
    const char* named = texture->value();
    const std::size_t size = texture->value_size();
    texture->value(shown);
    std::shared_ptr<DisplayObject2D> display = loader.ReadSprite(element);
    texture->value(named, size);
    return display;
}

}  // namespace

// What the "attributes" child says about one scene object.
struct ISpyObjectAttributes {
    std::string type;
    std::string itemId;
    // The values here hold for a sprite without an "attributes" child and for a type that does not
    // read the field.
    bool drawEmitter = true;
    bool rotateShadow = true;
    FPoint offset;
    std::string effectName;
    bool hideObject = true;
    bool hideOverlays = true;
    bool fishAnchor = false;

    // Reads only what belongs to the type, so an "itemId" on a swinging item, for instance, is
    // ignored. The texts are copied, and nothing here points into the element afterwards.
    explicit ISpyObjectAttributes(const Element& sprite)
    {
        const Element* attributes = sprite.first_node("attributes");
        if (!attributes)
            return;
        type = Xml::ReadStringOr(attributes, "type", "");
        if (IsTiedType(type)) {
            itemId = Xml::ReadStringOr(attributes, "itemId", "");
        } else if (type == "ParticleEmitter") {
            drawEmitter = Xml::ReadBoolOr(attributes, "draw_emitter", true);
        } else if (IsSwingType(type)) {
            rotateShadow = Xml::ReadBoolOr(attributes, "rotateShadow", true);
            offset = FPoint(float(Xml::ReadIntOr(attributes, "off_x", 0)), float(Xml::ReadIntOr(attributes, "off_y", 0)));
        } else if (type == "ParticleEffect") {
            effectName = Xml::ReadStringOr(attributes, "effect_name", "");
            hideObject = Xml::ReadBoolOr(attributes, "hideObject", true);
            // Unlike hideObject this falls back to false: an effect that does not mention its
            // overlays leaves them out of the hiding.
            hideOverlays = Xml::ReadBoolOr(attributes, "hideOverlays", false);
        } else if (type == "Empty") {
            fishAnchor = Xml::ReadBoolOr(attributes, "fish_anchor", false);
        }
    }
};

namespace {

// Keeps the two fields in step: hasGroup is true exactly when the group's name is not empty.
void SetGroup(ISpySprite& object, const Element& element)
{
    object.group = Xml::ReadStringOr(&element, "group", "");
    object.hasGroup = !object.group.empty();
}

}  // namespace

// Returns false when a file cannot be opened, the path has no difficulty file or the scene holds
// no item. By then the old level has been reset and the settings replaced, so a failed load does
// not leave the former level playable.
bool ISpyField::LoadLevel(const LevelDescription& description, int kind, bool restart)
{
    levelKind = kind;
    levelFinished = 0;
    foundCount = 0;
    hintAllowed = true;
    textVariant = 0;
    selectedObject = -1;
    editor->ClearItem();
    editor->ClearSprite();
    Reset();
    // Only the address is kept, so the description must outlive the level: the texture load, the
    // history and the log lines read its path and id later on.
    level = &description;

    // Copied before the scene is read, because ReadItem takes the money values from the settings
    // and counts interestingCount down.
    settings = gameInfo.CopyISpyParameters();
    interestingCount = ReadLevelInt(settings, "interestingCount");
    complexMin = ReadLevelNumber(settings, "complexMin");
    complexMax = ReadLevelNumber(settings, "complexMax");
    // The countdown starts at the full period, so the first timed hint does not come at once.
    randomHintDelay = randomHintCountdown = ReadRandomHintDelay(settings);
    hintButton->Restart(ReadLevelNumber(settings, "timedHintDelay"));
    hintEffect->Stop();
    // Goes out before the scene is read: ReadFishes looks its textures up by id, and they have to
    // be declared by then.
    AcceptMessage(Message("LoadLevelTextures"));

    std::shared_ptr<XmlFile> levelFile = XmlFile::Open(description.path);
    if (!levelFile)
        return false;
    const std::string complexityPath = ComplexityFilePath(description.path);
    if (complexityPath.empty()) {
        Core::LogError(description.path + ": a level path without '/' has no difficulty file; the level is not loaded");
        return false;
    }
    std::shared_ptr<XmlFile> complexityFile = XmlFile::Open(complexityPath);
    if (!complexityFile)
        return false;
    ReadComplexities(complexityFile->GetRoot());
    ReadLevelState();
    Element* root = levelFile->GetRoot();
    ReadGroupNames(root);
    ReadSceneObjects(FindTopLevel(root, "Items"));
    ReadFishes(root);
    // Also catches a level file without an "Items" block, for which ReadSceneObjects returns early
    // and leaves the list empty.
    if (items.empty()) {
        Core::LogError(description.path + ": the scene holds no item to find; the level is not loaded");
        return false;
    }
    // Comes last, since it chooses from the complete list of items. allItems goes on holding the
    // whole scene, which TieBuiltSprite relies on.
    ChooseItems(restart);
    return true;
}

// Opens the level file by itself and does not use the document of LoadLevel, so it can run again
// at any time while a level is set. Without a level, a file or a "Resources" block it changes
// nothing.
void ISpyField::LoadLevelTextures()
{
    if (!level)
        return;
    std::shared_ptr<XmlFile> file = XmlFile::Open(level->path);
    Element* resources = file ? FindTopLevel(file->GetRoot(), "Resources") : nullptr;
    if (!resources)
        return;
    // A level with the id "7" gets the group "ISpyLevel7".
    const std::string group = kLevelGroupPrefix + level->id;
    bool reloaded = false;
    std::string lastPath;
    Element* list = resources->first_node("Textures2D");
    for (Element* texture = list ? list->first_node("texture2D") : nullptr; texture;
         texture = texture->next_sibling("texture2D")) {
        const std::string id = Xml::ReadString(texture, "id");
        lastPath = Xml::ReadString(texture, "path");
        // Has to be asked before AddTexture, which declares the id and would make the answer true
        // for each texture.
        const bool declaredBefore = Core::resourceManager.HasTexture(id);
        // Declares the id, or links this level's group to its declaration.
        Core::resourceManager.AddTexture(lastPath, id, group, false, true);
        if (declaredBefore) {
            // For an id known from before, the order matters: the old picture is released, the
            // path is changed, and only then does the upload below read the new file.
            Core::resourceManager.ReleaseResource(id);
            TakeLevelPicture(id, lastPath);
            reloaded = true;
        }
        Core::resourceManager.UploadResource(id);
    }
    resourceGroup = group;
    Core::htmlLog.WriteTitledColored(reloaded ? "ReloadGroup:" : "UploadGroup:", "BLACK", group);
    // Keeps the folder of the last texture with its closing slash, of either kind: "a/b/c.png"
    // gives "a/b/". For a path without a slash find_last_of gives npos, npos + 1 wraps to 0, and
    // the folder is empty.
    if (!lastPath.empty())
        levelTextureFolder = lastPath.substr(0, lastPath.find_last_of("\\/") + 1);
}

// Levels name their pictures alike ("ispy_bg" is each scene's own
// background), and an id keeps its first declaration for the run: its
// texture is pointed at this level's picture before it is uploaded again.
void ISpyField::TakeLevelPicture(const std::string& id, const std::string& path)
{
    if (Render::Texture* texture = Core::resourceManager.GetTexture(id))
        texture->path = path;
}

// Rebuilt for each level. Of two sprites with the same name the first counts, since emplace does
// not overwrite, and one without "complex" gets 0. Without a root the table is left empty.
void ISpyField::ReadComplexities(Element* root)
{
    complexities.clear();
    for (Element* sprite = root ? root->first_node("Sprite") : nullptr; sprite; sprite = sprite->next_sibling("Sprite"))
        complexities.emplace(Xml::ReadString(sprite, "name"), Xml::ReadFloatOr(sprite, "complex", 0.0f));
}

// The history lies in the per-user folder; a player without a name, or a
// name or level id that could lead out of the folder, keeps none.
void ISpyField::ReadLevelState()
{
    std::error_code error;
    // The overload with an error code does not throw for a file system failure, so a folder that
    // cannot be made is logged and the level still loads. A folder that is there already is no
    // error.
    std::filesystem::create_directories(UserDataFolder + "levels", error);
    if (error)
        Core::LogError(UserDataFolder + "levels: the folder of the level histories cannot be made: " + error.message());
    levelState.Load(LevelStatePath(gameInfo.GetUniqueName(), level->id), levelStateVersion);
}

// Fills two tables side by side, the first from "value" and the second from "value2". A group
// named in several blocks collects its numerals in the order of the file.
void ISpyField::ReadGroupNames(Element* root)
{
    for (auto& names : groupNames)
        names.clear();
    for (Element* block = FindTopLevel(root, "Groups"); block; block = block->next_sibling("Groups")) {
        for (Element* group = block->first_node("Group"); group; group = group->next_sibling("Group")) {
            const std::string name = Xml::ReadString(group, "name");
            for (Element* numeral = group->first_node("numeral"); numeral; numeral = numeral->next_sibling("numeral")) {
                groupNames[0][name].push_back(Xml::ReadString(numeral, "value"));
                // A missing "value2" still adds an empty text, so the same index means the same
                // numeral in both tables.
                groupNames[1][name].push_back(Xml::ReadStringOr(numeral, "value2", ""));
            }
        }
    }
    if (levelKind != ISpyLevelKind::Designer)
        return;
    for (auto& names : groupNames) {
        for (const char* numbered : {"shells", "diamonds"}) {
            std::vector<std::string>& list = names[numbered];
            // In the designer level the numbered wordings replace whatever the level file gave for
            // these two groups. Index 0 then holds "shells 1" and index 19 "shells 20", in both
            // tables.
            list.clear();
            for (int count = 1; count <= kNumberedWordings; ++count)
                list.push_back(std::string(numbered) + " " + std::to_string(count));
        }
    }
}

// Works in two passes: the tied sprites are read first, then each element becomes an item, a piece
// of scenery or the tied sprite read before. The second pass alone fills the list of objects, so
// that list follows the order of the file.
void ISpyField::ReadSceneObjects(Element* itemsBlock)
{
    // Reset before the early return, so that a level without items does not keep the counts of the
    // last one.
    shellsOnLevel = groupedCount = groupedAtLoad = 0;
    if (!itemsBlock)
        return;
    ISpyItemLoader loader;
    TiedSprites shadows, overlays;
    ReadTiedSprites(*itemsBlock, loader, shadows, overlays);
    for (Element* element = itemsBlock->first_node("Sprite"); element; element = element->next_sibling("Sprite")) {
        const ISpyObjectAttributes attributes(*element);
        const std::string name = Xml::ReadStringOr(element, "name", "");
        std::shared_ptr<ISpySprite> object;
        // A name makes an element an item. The test must come before ReadScenery, which gives its
        // element the name "-"; tied sprites are kept out by their type, as they may have got that
        // name in the first pass.
        if (!name.empty() && !IsTiedType(attributes.type))
            object = ReadItem(*element, attributes, loader, shadows, overlays);
        else if (!IsTiedType(attributes.type))
            object = ReadScenery(*element, attributes, loader);
        else
            object = TakeTiedSprite(*element, attributes, attributes.type == "Shadow" ? shadows : overlays);
        // Null for an element without a picture and for a tied sprite that was left out; the rest
        // of the scene is still read.
        if (!object)
            continue;
        if (!attributes.drawEmitter)
            object->display->noImage = true;
        objects.push_back(object);
        // "mouse_enabled" counts only while the editor is on; in play the attribute has no effect
        // here.
        if (editor->on && !Xml::ReadBoolOr(element, "mouse_enabled", true))
            object->mouseEnabled = false;
        // Called for scenery and tied sprites too, so they count as members if their element names
        // a group.
        CountGroupMember(object);
    }
}

// Shadows and overlays may come before or after their item: all of them are
// read first, by the id of their item.
void ISpyField::ReadTiedSprites(Element& itemsBlock, ISpyItemLoader& loader, TiedSprites& shadows,
                                TiedSprites& overlays)
{
    for (Element* element = itemsBlock.first_node("Sprite"); element; element = element->next_sibling("Sprite")) {
        const ISpyObjectAttributes attributes(*element);
        if (!IsTiedType(attributes.type))
            continue;
        if (!Xml::HasAttribute(element, "name"))
            AppendAttribute(*element, "name", "-");
        std::shared_ptr<DisplayObject2D> display = loader.ReadSprite(*element);
        if (!display)
            continue;
        auto sprite = std::make_shared<ISpySprite>(display, element, textVariant);
        sprite->id = Xml::ReadStringOr(element, "id", "");
        sprite->type = attributes.type;
        SetGroup(*sprite, *element);
        if (attributes.itemId.empty())
            Core::LogError(level->path + ": the " + attributes.type + " \"" + sprite->id + "\" names no item");
        else
            (attributes.type == "Shadow" ? shadows : overlays)[attributes.itemId].push_back(sprite);
    }
}

// Builds the item from its picture and ties its sprites, then appends it to items and allItems but
// not to objects or listItems, which is left to the caller. If the picture cannot be read, it
// returns null before touching a list.
std::shared_ptr<ISpyItem> ISpyField::ReadItem(Element& element, const ISpyObjectAttributes& attributes,
                                              ISpyItemLoader& loader, const TiedSprites& shadows,
                                              const TiedSprites& overlays)
{
    std::shared_ptr<DisplayObject2D> picture = loader.ReadSprite(element);
    if (!picture)
        return nullptr;
    // The file's position goes to the container, because the picture's own position is overwritten
    // below.
    const FPoint place(Xml::ReadFloatOr(&element, "x", 0.0f), Xml::ReadFloatOr(&element, "y", 0.0f));
    auto container = std::make_shared<Sprite2D>("", place);
    const FRect bounds = picture->GetBounds();
    // Shifts the picture by half its size inside the container: one of 80 by 40 sits at (40, 20).
    picture->position = FPoint((bounds.xEnd - bounds.xStart) * 0.5f, (bounds.yEnd - bounds.yStart) * 0.5f);
    container->AddChild(picture);
    auto item = std::make_shared<ISpyItem>(container, &element, textVariant);
    // A budget for the whole level, spent in file order and only on items that have an alternative
    // name. With a count of 2 the first two such items get one, and the items after them keep
    // their usual name.
    if (interestingCount > 0) {
        const std::string alternative = item->GetRandomAlternativeName();
        if (!alternative.empty()) {
            item->displayName = alternative;
            --interestingCount;
        }
    }
    item->id = Xml::ReadStringOr(&element, "id", "");
    if (IsSwingType(attributes.type)) {
        item->offset = attributes.offset;
        item->hasOffset = true;
        item->rotateShadow = attributes.rotateShadow;
    } else if (attributes.type == "ParticleEffect") {
        item->SetParticleEffect(attributes.effectName, attributes.hideObject, attributes.hideOverlays);
    }
    item->type = attributes.type;
    SetGroup(*item, element);
    // Has to follow the lines that set the id, the type and rotateShadow, since TieSprites reads
    // all three from the item.
    TieSprites(*item, shadows, overlays);
    const int spread = ReadLevelInt(settings, "Money_Random");
    // The upper bound is exclusive, hence the + 1: a base of 100 with a spread of 10 gives 90 to
    // 110.
    item->money = ReadLevelInt(settings, "Money_Base") + RandomIntInRange(-spread, spread + 1);
    items.push_back(item);
    allItems.push_back(item);
    return item;
}

// Adds every shadow and overlay listed under the item's id. For a swinging item the overlays are
// tied to its movement in each case, the shadows only if rotateShadow is set; for other types they
// are added and not tied.
void ISpyField::TieSprites(ISpyItem& item, const TiedSprites& shadows, const TiedSprites& overlays)
{
    const bool swings = IsSwingType(item.type);
    if (auto found = shadows.find(item.id); found != shadows.end()) {
        for (const auto& shadow : found->second) {
            item.AddShadow(shadow);
            if (swings && item.rotateShadow)
                shadow->TieToItem(item);
        }
    }
    if (auto found = overlays.find(item.id); found != overlays.end()) {
        for (const auto& overlay : found->second) {
            item.AddOverlay(overlay);
            if (swings)
                overlay->TieToItem(item);
        }
    }
}

// A fish anchor shows no picture in play; the editor shows its marker.
std::shared_ptr<ISpySprite> ISpyField::ReadScenery(Element& element, const ISpyObjectAttributes& attributes,
                                                   ISpyItemLoader& loader)
{
    // The mark of a sprite that is no item: BuildObject reads the name "-" as scenery.
    AppendAttribute(element, "name", "-");
    std::shared_ptr<DisplayObject2D> display = attributes.fishAnchor
                                                   ? ReadFishAnchorDisplay(element, editor->on, loader)
                                                   : loader.ReadSprite(element);
    if (!display)
        return nullptr;
    auto sprite = std::make_shared<ISpySprite>(display, &element, textVariant);
    sprite->id = Xml::ReadStringOr(&element, "id", "");
    sprite->type = attributes.type;
    sprite->isFishAnchor = attributes.fishAnchor;
    if (IsSwingType(attributes.type)) {
        sprite->offset = attributes.offset;
        sprite->hasOffset = true;
    }
    SetGroup(*sprite, element);
    sprites.push_back(sprite);
    return sprite;
}

// The first of the item's shadows (or overlays) with this element's id. One
// whose item is not on the level stays in the scene untied; one without an
// item id was left out (and logged) when the tied sprites were read.
std::shared_ptr<ISpySprite> ISpyField::TakeTiedSprite(const Element& element, const ISpyObjectAttributes& attributes,
                                                      const TiedSprites& tied)
{
    auto list = tied.find(attributes.itemId);
    if (attributes.itemId.empty() || list == tied.end())
        return nullptr;
    const std::string id = Xml::ReadStringOr(&element, "id", "");
    for (const auto& sprite : list->second) {
        if (sprite->id == id) {
            // Added only now and not when it was read, so that sprites keeps the order of the file
            // with scenery and tied sprites mixed.
            sprites.push_back(sprite);
            return sprite;
        }
    }
    return nullptr;
}

// In the designer level every group, shells included, gets its member list and the counters stay
// at 0. In other levels shells are only counted and have no list in groups, while members of the
// other groups raise both counters together.
void ISpyField::CountGroupMember(const std::shared_ptr<ISpySprite>& object)
{
    if (!object->hasGroup)
        return;
    if (levelKind == ISpyLevelKind::Designer) {
        groups[object->group].push_back(object);
    } else if (object->group == "shells") {
        ++shellsOnLevel;
    } else {
        groups[object->group].push_back(object);
        ++groupedCount;
        ++groupedAtLoad;
    }
}

// Makes one record for each "Fish" element. Its picture and its first track are drawn at random,
// so the same level can look different each time it is loaded.
void ISpyField::ReadFishes(Element* root)
{
    fishFlocks.clear();
    Element* fishes = FindTopLevel(root, "Fishes");
    for (Element* fish = fishes ? fishes->first_node("Fish") : nullptr; fish; fish = fish->next_sibling("Fish")) {
        FishFlockRecord record;
        std::vector<std::string> textures;
        for (Element* texture = fish->first_node("Texture"); texture; texture = texture->next_sibling("Texture"))
            textures.push_back(Xml::ReadString(texture, "id"));
        // One of the "Texture" children is picked at random; only a fish without any falls back to
        // its "textureId" attribute.
        record.textureId = textures.empty() ? Xml::ReadStringOr(fish, "textureId", "")
                                            : textures[std::size_t(RandomIntInRange(0, int(textures.size())))];
        record.texture = Core::resourceManager.GetTexture(record.textureId);
        record.invisibleLow = Xml::ReadFloatOr(fish, "invisibleRnd1", 5.0f);
        record.invisibleHigh = Xml::ReadFloatOr(fish, "invisibleRnd2", 25.0f);
        for (Element* track = fish->first_node("FishTrack"); track; track = track->next_sibling("FishTrack")) {
            FishTrack read;
            read.Read(track);
            // Checked here so that the tracks a flock starts on have at least two keys and one
            // fish.
            if (read.keys.size() < 2 || read.numFishes <= 0)
                Core::LogError(level->path + ": a fish track of \"" + record.textureId +
                               "\" with fewer than two keys or no fish is left out");
            else
                record.tracks.push_back(std::move(read));
        }
        if (record.tracks.empty())
            Core::LogError(level->path + ": the fish \"" + record.textureId + "\" has no track; no flock swims");
        // The random pick of a track needs a list that is not empty. Without tracks the record is
        // still stored below, with its flock left null.
        if (!record.tracks.empty()) {
            // Lies between the two limits: with the defaults 5 and 25 a RandUnit of 0.5 gives 5 +
            // 0.5 * 20 = 15.
            record.waitTime = record.invisibleLow + Core::RandUnit() * (record.invisibleHigh - record.invisibleLow);
            // An unknown texture id gives a null texture; the flock then starts with an empty
            // image rectangle.
            record.flock = std::make_shared<FishFlock>(record.texture ? record.texture->GetImageRect() : IRect());
            record.flock->finishedTime = 0.0f;
            record.flock->Start(record.tracks[std::size_t(RandomIntInRange(0, int(record.tracks.size())))]);
        }
        fishFlocks.push_back(std::move(record));
    }
}

namespace {

// The built object takes the template's place in the list (or goes just
// before it); a list without the template stays as it is. The builder may
// have appended it already: that entry goes first.
template <class List, class Built>
void ISpyFieldPlaceBuilt(List& list, const ISpySprite* templateObject, const std::shared_ptr<Built>& built,
                         bool replace)
{
    // ReadItem appends to items and allItems, ReadScenery to sprites. Taking that entry off first
    // means the object is not listed twice, and that it leaves the list altogether if the template
    // is not in it: the copy of an item that was not chosen stays out of the items to find.
    if (!list.empty() && list.back() == built)
        list.pop_back();
    auto found = std::find_if(list.begin(), list.end(),
                              [templateObject](const auto& entry) { return entry.get() == templateObject; });
    if (found == list.end())
        return;
    if (replace)
        *found = built;
    else
        list.insert(found, built);
}

}  // namespace

// Builds an object from the editor's element with the same readers as the level load, then moves
// it to the template's place in each list. With replace it takes over that place, otherwise it
// goes before the template. The element may turn an item into scenery or the reverse, and the
// branches below settle the lists for each case. Returns null, with the scene's lists as they
// were, if there is no picture.
std::shared_ptr<ISpySprite> ISpyField::BuildObject(const std::shared_ptr<ISpySprite>& templateObject, Element& element,
                                                   bool replace)
{
    const ISpyObjectAttributes attributes(element);
    const std::string name = Xml::ReadStringOr(&element, "name", "");
    const bool templateIsItem = dynamic_cast<const ISpyItem*>(templateObject.get()) != nullptr;
    ISpyItemLoader loader;
    std::shared_ptr<ISpySprite> built;
    // The name "-" has to be ruled out as well, since it is what ReadScenery writes into an
    // element that is no item.
    if (!name.empty() && name != "-" && !IsTiedType(attributes.type)) {
        TiedSprites shadows, overlays;
        // The maps of the level load are gone by now, so the shadows and overlays for the new item
        // are gathered from the objects in the scene.
        CollectTiedSprites(shadows, overlays);
        std::shared_ptr<ISpyItem> item = ReadItem(element, attributes, loader, shadows, overlays);
        if (item && templateIsItem) {
            ISpyFieldPlaceBuilt(items, templateObject.get(), item, replace);
            ISpyFieldPlaceBuilt(allItems, templateObject.get(), item, replace);
            ISpyFieldPlaceBuilt(listItems, templateObject.get(), item, replace);
        } else if (item) {
            // Scenery turned into an item: it is named by the element alone.
            item->names = {std::vector<std::string>{name}, std::vector<std::string>()};
            item->displayName = name;
            if (item->GetNormalizedXml())
                item->element->SetAttribute("name", name.c_str());
            sprites.erase(std::remove(sprites.begin(), sprites.end(), templateObject), sprites.end());
        }
        built = item;
    } else {
        built = ReadScenery(element, attributes, loader);
        if (built && !templateIsItem) {
            ISpyFieldPlaceBuilt(sprites, templateObject.get(), built, replace);
        } else if (built) {
            // An item turned into scenery keeps its place in items, which
            // the level's list was made from, but can no longer be found.
            built->names = {};
            built->displayName.clear();
            if (built->GetNormalizedXml())
                built->element->RemoveAttribute("name");
            allItems.erase(std::remove(allItems.begin(), allItems.end(), templateObject), allItems.end());
        }
        // A shadow or overlay is built by ReadScenery like any other sprite, which does not link
        // it to its item; that is made up for here.
        if (built && IsTiedType(attributes.type))
            TieBuiltSprite(built, attributes);
    }
    if (!built) {
        Core::LogError((level ? level->path : std::string("ISpyField")) + ": the editor's copy of \"" +
                       templateObject->id + "\" has no picture; nothing is built");
        return nullptr;
    }
    // Neither reader adds to objects, so this line alone puts the new object into the scene, at
    // the template's place in the order.
    ISpyFieldPlaceBuilt(objects, templateObject.get(), built, replace);
    SelectInEditor(built);
    return built;
}

// Rebuilds the maps that ReadTiedSprites makes at load, this time from the XML each object keeps.
// As there, a sprite without an item id is left out, so that it cannot be matched to an item whose
// id is empty.
void ISpyField::CollectTiedSprites(TiedSprites& shadows, TiedSprites& overlays) const
{
    for (const auto& object : objects) {
        if (!IsTiedType(object->type) || !object->element)
            continue;
        const TiXmlElement* attributes = object->element->FirstChildElement("attributes");
        const char* itemId = attributes ? attributes->Attribute("itemId") : nullptr;
        if (itemId && *itemId)
            (object->type == "Shadow" ? shadows : overlays)[itemId].push_back(object);
    }
}

void ISpyField::TieBuiltSprite(const std::shared_ptr<ISpySprite>& sprite, const ISpyObjectAttributes& attributes)
{
    // Every item of the scene: the play's choice may have left the item out
    // of the list of items to find.
    auto item = std::find_if(allItems.begin(), allItems.end(),
                             [&attributes](const auto& candidate) { return candidate->id == attributes.itemId; });
    if (item == allItems.end()) {
        Core::LogError((level ? level->path : std::string("ISpyField")) + ": the " + attributes.type + " \"" +
                       sprite->id + "\" names no item of the level; it stays untied");
        return;
    }
    // A map with this one sprite lets TieSprites do the work by the rules of the level load; the
    // other kind is passed as an empty map, so nothing already tied is added again.
    const TiedSprites tied{{attributes.itemId, {sprite}}};
    TieSprites(**item, attributes.type == "Shadow" ? tied : TiedSprites(),
               attributes.type == "Overlay" ? tied : TiedSprites());
}

void ISpyField::SaveLevelState()
{
    levelState.Save();
}
