/*
 * Runs a small fish tank behind a popup. Open builds two fish, the plants, the background and an
 * off-screen picture from the popup's element; Update moves fish and plants and redraws the fish
 * into that picture; Draw lays background, plants and picture on the screen. The fish reach the
 * screen only through the picture, so Draw shows them as they were at the last Update. Until Open
 * has run there are no fish and no picture, and both RenderFish and Draw skip the fish part. The
 * free functions at the end greet a fish and read and draw a popup's decorative images.
 */
#include "popups/PopupAquarium.h"

#include "aquarium/TankProjectionScope.h"
#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/Fish.h"
#include "fish/FishPath.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "sprites/SpriteLoader.h"

#include <cmath>

namespace {

using AquariumElement = rapidxml::xml_node<char>;

// This device's render targets are laid out like the screen.
constexpr int kAquariumPictureWidth = 1024;
// The picture is later drawn at (0, 0), so a point in it has the same coordinates as on the
// screen.
constexpr int kAquariumPictureHeight = 768;

const AquariumElement* AquariumChild(const AquariumElement* popup, const char* name, const std::string& fileName)
{
    // A null popup gives null without a log line; only a child missing from a popup that exists is
    // reported.
    const AquariumElement* child = popup ? popup->first_node(name) : nullptr;
    if (popup && !child)
        Core::LogError(std::string("PopupAquarium: the popup \"") + std::string(popup->name(), popup->name_size()) +
                       "\" of " + fileName + " has no \"" + name + "\"; zeros are used");
    return child;
}

math::Vector3 ReadAquariumVector(const AquariumElement* element)
{
    return math::Vector3(Xml::ReadFloatOr(element, "x", 0.0f), Xml::ReadFloatOr(element, "y", 0.0f),
                         Xml::ReadFloatOr(element, "z", 0.0f));
}

// In the tank view's perspective, placed as the picture's own drawing is
// (upright, as the device's targets are laid out).
void DrawInTankView(Fish& fish)
{
    const TankProjectionScope projection(&TankView(), true);
    fish.Draw();
}

}  // namespace

// The first number of each pair is for any mode but 1, the second for mode 1: here mode 1 makes
// orange kind 4 and blue kind 2, other modes 5 and 3.
const PopupAquarium::Look PopupAquarium::kOptionsLook{
    {"AquariumGrass1", "AquariumGrass2"}, "OptionsAquariumBack", {5, 4}, {3, 2}};
const PopupAquarium::Look PopupAquarium::kGameMenuLook{{"AquariumGrass"}, "GameMenuAquariumBack", {5, 12}, {3, 7}};

// Only a reference to the look is kept, so the look must outlive the aquarium; the two static
// looks do.
PopupAquarium::PopupAquarium(const Look& look_) : look(look_) {}

PopupAquarium::~PopupAquarium() { ReleasePicture(); }

// The steps depend on each other: the fish must exist and the clipping must be read before
// StartSwimming, which hands the clipping to each fish's path. The position must be read before
// the plants, which are shifted by it.
void PopupAquarium::Open(const AquariumElement* popup, const std::string& fileName, int gameMode)
{
    const int mode = gameMode == 1 ? 1 : 0;
    MakeFish(orange, look.orangeKind[mode], AquariumChild(popup, "OrangeFish", fileName));
    MakeFish(blue, look.blueKind[mode], AquariumChild(popup, "BlueFish", fileName));
    position = FPoint(Xml::ReadFloatOr(AquariumChild(popup, "Aquarium", fileName), "x", 0.0f),
                      Xml::ReadFloatOr(AquariumChild(popup, "Aquarium", fileName), "y", 0.0f));
    spriteLoader = std::make_unique<SpriteLoader>();
    grass.clear();
    for (const char* name : look.grassElements) {
        // A plant whose element is missing or cannot be loaded is left out, so the grass list
        // holds no null pointers and can be drawn without checks.
        const AquariumElement* element = AquariumChild(popup, name, fileName);
        std::shared_ptr<Sprite2D> sprite = element ? spriteLoader->LoadSprite(element) : nullptr;
        if (!sprite)
            continue;
        // Plants are placed relative to the aquarium, so its position is added once here. The fish
        // positions and the clipping rectangle are not shifted and stay in screen coordinates.
        sprite->position = sprite->position + position;
        grass.push_back(sprite);
    }
    background = Core::resourceManager.GetTexture(look.backgroundId);
    // The picture of an earlier opening is deleted before its pointer is overwritten, otherwise
    // that target would be lost. Without a device the pointer stays null.
    ReleasePicture();
    if (Render::device)
        picture = Render::device->CreateRenderTarget(kAquariumPictureWidth, kAquariumPictureHeight, true, false, true);
    const AquariumElement* clip = AquariumChild(popup, "FishClipping", fileName);
    clipping = IRect(Xml::ReadIntOr(clip, "x", 0), Xml::ReadIntOr(clip, "y", 0), Xml::ReadIntOr(clip, "width", 0),
                     Xml::ReadIntOr(clip, "height", 0));
    StartSwimming(orange);
    StartSwimming(blue);
}

// The PanelFish wrapper is kept even when no fish could be made for the kind, so the inner fish
// has to be tested before use, as StartSwimming and RenderFish do.
void PopupAquarium::MakeFish(SwimmingFish& swimming, int kind, const AquariumElement* element)
{
    swimming.fish = std::make_unique<PanelFish>();
    swimming.fish->kindIndex = kind;
    swimming.fish->Create();
    if (!swimming.fish->fish)
        Core::LogError("PopupAquarium: no fish of description " + std::to_string(kind) +
                       " can be made; the aquarium goes without it");
    else
        GreetPopupFish(*swimming.fish);
    swimming.direction = ReadAquariumVector(element ? element->first_node("Direction") : nullptr);
    swimming.position = ReadAquariumVector(element ? element->first_node("Position") : nullptr);
}

void PopupAquarium::StartSwimming(SwimmingFish& swimming)
{
    // Both the wrapper and the fish inside it may be null, for instance when the kind has no fish.
    Fish* fish = swimming.fish ? swimming.fish->fish.get() : nullptr;
    if (!fish)
        return;
    // The data gives the facing towards the viewer as positive z.
    swimming.direction.z = -swimming.direction.z;
    // The path is emptied before the start position and facing are set, and the action queue
    // before the swimming action is added, so nothing from before is left to run first. The turned
    // z above does not flip back at the next opening, because MakeFish reads the direction anew.
    const std::shared_ptr<FishPath>& path = fish->GetPath();
    path->UseRandomArea(true, clipping);
    path->Clear();
    path->SetPos(swimming.position);
    path->SetFaceDirection(swimming.direction);
    fish->ClearActionsQueue();
    fish->AddActionToQueue("Action_1_BEHAVIOUR_IDLE_SWIMMING", "", "FINISH_CONDITION_EMPTY_PATH", 0.0f, "");
}

void PopupAquarium::Update(float dt)
{
    for (const auto& sprite : grass)
        sprite->Update(dt);
    for (SwimmingFish* swimming : {&orange, &blue})
        if (swimming->fish)
            swimming->fish->Update(dt, 0.0f, 0.0f);
    RenderFish();
}

void PopupAquarium::RenderFish()
{
    // A missing target or device skips the whole pass.
    if (!picture || !Render::device)
        return;
    Fish* orangeFish = orange.fish ? orange.fish->fish.get() : nullptr;
    Fish* blueFish = blue.fish ? blue.fish->fish.get() : nullptr;
    // A missing fish counts as z 0, which affects only the order, since null fish are skipped in
    // the loop. With orange at z 50 and blue at 20, blue is drawn first and orange over it.
    const float orangeZ = orangeFish ? orangeFish->GetPath()->Pos().z : 0.0f;
    const float blueZ = blueFish ? blueFish->GetPath()->Pos().z : 0.0f;
    Fish* first = BlueDrawnFirst(orangeZ, blueZ) ? blueFish : orangeFish;
    Fish* last = first == blueFish ? orangeFish : blueFish;
    // The target is cleared to fully transparent, so background and plants show through wherever
    // there is no fish.
    Render::device->BeginRenderToTarget(picture, Color::FromRGBA(0, 0, 0, 0));
    for (Fish* fish : {first, last})
        if (fish)
            DrawInTankView(*fish);
    Render::device->EndRenderToTarget();
}

// Layers go back to front: background, plants, fish. The clip rectangle is pushed around the
// picture alone, so the plants may reach beyond it, and it must be popped again for later drawing.
void PopupAquarium::Draw()
{
    if (background)
        background->DrawF(position);
    for (const auto& sprite : grass)
        sprite->Draw();
    if (!picture || !Render::device)
        return;
    // Targets are drawn upright here: the picture needs no turning over.
    Render::device->PushClipRect(clipping, true, true, true, true);
    picture->Draw(FPoint(0.0f, 0.0f));
    Render::device->PopClipRect();
}

void PopupAquarium::ReleasePicture()
{
    if (picture && Render::device)
        Render::device->DeleteRenderTarget(picture);
    // Cleared in either case, so a second call, such as the destructor's after Open, does not
    // delete the same target twice.
    picture = nullptr;
}

void GreetPopupFish(PanelFish& panelFish)
{
    Fish* fish = panelFish.fish.get();
    if (!fish)
        return;
    // The gaze is set from where the fish is drawn at this moment: a fish at (500, 400) looks at
    // (400, 300, -1500).
    const math::Vector3 at = fish->GetPath()->GetDrawPosition();
    if (const auto& eyes = fish->GetEyes())
        eyes->Set_STATE_LOOKING_AT_THE_POINT(0.5f, math::Vector3(at.x - 100.0f, at.y - 100.0f, -1500.0f), 0.3f, -1.0f);
    if (const auto& fins = fish->GetFins()) {
        // The random term spreads the values from 1.5 to about 4, drawn separately for the two
        // states, so the two fish seldom move their fins in step.
        fins->Set_STATE_NORMAL_MOVE(true, 1.5f + 2.5f * Core::RandUnit(), 0.0f);
        fins->Add_STATE_NORMAL_MOVE(true, 1.5f + 2.5f * Core::RandUnit(), 0.0f);
    }
    if (const auto& face = fish->GetFace())
        face->Set_STATE_BIG_SMILE(1.0f, 9999999.0f, 0.0f, -1.0f);
    panelFish.blinkTimer = PeriodicEvent(8.0f, 10.0f, 0.5f + 0.5f * Core::RandUnit());
}

std::vector<PopupPicture> ReadPopupImages(const AquariumElement* popup, int gameMode, bool modeAware)
{
    std::vector<PopupPicture> images;
    for (const AquariumElement* node = popup ? popup->first_node("image") : nullptr; node;
         node = node->next_sibling("image")) {
        PopupPicture image;
        image.position = FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f));
        if (modeAware) {
            const int drawFor = Xml::ReadIntOr(node, "draw_for", -1);
            // The default -1 means the image suits either mode; an image with draw_for 1 is
            // dropped in mode 0.
            if (drawFor != -1 && drawFor != gameMode)
                continue;
            const AquariumElement* m3 = node->first_node("PosM3Mode");
            if (m3 && gameMode == 0)
                image.position = FPoint(Xml::ReadFloatOr(m3, "x", 0.0f), Xml::ReadFloatOr(m3, "y", 0.0f));
            // Cuts toward zero, so 10.9 becomes 10 and -3.7 becomes -3. Positions read without
            // mode awareness keep their fractions until drawing.
            image.position = FPoint(std::trunc(image.position.x), std::trunc(image.position.y));
        }
        image.texture = Core::resourceManager.GetTexture(Xml::ReadString(node, "textureId"));
        images.push_back(image);
    }
    return images;
}

void DrawPopupImages(const std::vector<PopupPicture>& images, const FPoint& origin)
{
    // The sum is rounded, not its parts: origin 10.4 plus offset 3.3 is 13.7 and draws at 14,
    // where separate rounding would give 13.
    for (const PopupPicture& image : images)
        if (image.texture)
            image.texture->DrawF(FPoint(std::round(origin.x + image.position.x), std::round(origin.y + image.position.y)));
}
