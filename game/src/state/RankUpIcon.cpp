/*
 * Gathers what a given rank unlocks as icons and draws each one according to its kind.
 * GetRankUpIcons builds the icons and asks the makers stored by SetMakers for the live fish and
 * decorations, so the makers have to be set before icons are gathered. Update moves those views on
 * and renders the fish into the icon's own target, which Draw then shows as a flat picture.
 * Backgrounds are drawn straight from textures. An icon whose view, target or texture was not made
 * stays in the list and draws nothing.
 */
#include "state/RankUpIcon.h"

#include "core/math/FRect.h"
#include "core/messages/Message.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <algorithm>

namespace {

RankUpIcon::Makers& TheMakers()
{
    // Built on first use, so SetMakers works even when called during the start-up of another
    // file's globals.
    static RankUpIcon::Makers makers;
    return makers;
}

constexpr int kFishPicture = 256;

void Translate(float x, float y)
{
    Render::device->Translate(math::Vector3(x, y, 0.0f));
}

// The whole texture's coordinates, scaled into its surface.
FRect WholeUV(Render::Texture& texture)
{
    // ScaleUVRect takes a position rectangle as well; only the uv part is wanted here.
    FRect position;
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    texture.ScaleUVRect(position, uv);
    return uv;
}

}  // namespace

void RankUpIcon::SetMakers(Makers makers)
{
    TheMakers() = std::move(makers);
}

const RankUpIcon::Makers& RankUpIcon::GetMakers()
{
    return TheMakers();
}

RankUpIcon::RankUpIcon(int iconKind) : kind(iconKind) {}

RankUpIcon::~RankUpIcon()
{
    // The icon owns its render target and has to free it through the device, which may already be
    // gone at shutdown. Copying is deleted in the class, so a target is not freed twice.
    if (renderTarget && Render::device)
        Render::device->DeleteRenderTarget(renderTarget);
}

bool RankUpIcon::LessByKind(const std::shared_ptr<RankUpIcon>& a, const std::shared_ptr<RankUpIcon>& b)
{
    return a->kind < b->kind;
}

void RankUpIcon::Update(float dt)
{
    if (kind == KIND_FISH) {
        if (!panelFish)
            return;
        // The middle of the 256 x 256 target, set again before every update.
        panelFish->SetPosition(math::Vector3(128.0f, 128.0f, 0.0f));
        panelFish->Update(dt, FPoint(0.0f, 0.0f));
        // Without a target the fish has still been moved on; only its picture is skipped.
        if (!renderTarget || !Render::device)
            return;
        // Cleared to full transparency, so the icon shows what lies behind it around the fish.
        Render::device->BeginRenderToTarget(renderTarget, Color::FromRGBA(0, 0, 0, 0));
        panelFish->DrawModel();
        Render::device->EndRenderToTarget();
    } else if (kind == KIND_DECORATION && mover) {
        mover->UpdatePanel(dt);
    }
}

void RankUpIcon::Draw(const FPoint& at)
{
    if (!Render::device)
        return;
    switch (kind) {
    case KIND_FISH:
        if (!renderTarget)
            return;
        // The picture spans 96 units below to 160 above the point (10, 20)
        // past the icon's place. The engine's targets come out upright, so
        // it is drawn without turning it over.
        Render::device->PushMatrix();
        // For a place of (0, 0) this gives x = 10 - 128 = -118 and y = 20 + 256 - 128 + 32 - 256 =
        // -76; the two kFishPicture terms cancel out.
        Translate(at.x + 10.0f - 128.0f, at.y + 20.0f + kFishPicture - 128.0f + 32.0f - kFishPicture);
        renderTarget->Draw(FPoint(0.0f, 0.0f));
        Render::device->PopMatrix();
        break;
    case KIND_DECORATION: {
        if (!mover)
            return;
        // The larger side sets the scale, so wide and tall decorations fit the same slot. With a
        // largest side of 800 the two scales multiply to 0.3 * 400 / 800 = 0.15. A size of zero
        // skips the division.
        float largest = std::max(mover->GetWidth(), mover->GetHeight());
        Render::device->PushMatrix();
        Translate(at.x, at.y);
        Render::device->ScaleUniform(0.3f);
        if (largest > 0.0f)
            Render::device->ScaleUniform(400.0f / largest);
        // Comes after the scaling, so the shift is half the decoration's width in its own units
        // and centres it on the icon's place.
        Render::device->Translate(math::Vector3(-mover->GetWidth() / 2.0f, -0.5f, -0.5f));
        mover->Draw();
        Render::device->PopMatrix();
        break;
    }
    case KIND_TANK:
        // GetRankUpIcons makes no icon of this kind; whoever creates one has to set its texture.
        if (texture)
            texture->DrawF(at);
        break;
    case KIND_BACKGROUND: {
        // Both stay null when the icon was gathered without a render device.
        if (!texture || !textureUp)
            return;
        Render::Texture* up = Core::resourceManager.GetTexture("StoreContentBackgroundButtonUp");
        Render::Texture* button = Core::resourceManager.GetTexture("StoreContentBackgroundButtonBackground");
        const float upWidth = float(up->imageWidth), upHeight = float(up->imageHeight);
        const float width = float(button->imageWidth), height = float(button->imageHeight);
        Render::device->PushMatrix();
        Translate(at.x - 60.0f, at.y - 15.0f);
        Render::device->ScaleUniform(0.7f);
        up->Draw(IPoint(0, 0));
        Translate(-width / 2.0f, -height / 2.0f);
        // Together with the move above this centres the button picture on the "Up" picture, 7
        // units off in y: the shift is (upWidth - width) / 2 and (upHeight - height) / 2 - 7.
        Translate(upWidth / 2.0f, upHeight / 2.0f - 7.0f);
        button->Bind(0, 0);
        texture->Bind(1, 512);
        // Each texture gets its own coordinates, as the two may fill different parts of their
        // surfaces.
        FRect stage0 = WholeUV(*button);
        FRect stage1 = WholeUV(*texture);
        Render::DrawRectTwoTextures(0.0f, 0.0f, width, height, stage0.xStart, stage0.xEnd, stage0.yStart,
                                    stage0.yEnd, stage1.xStart, stage1.xEnd, stage1.yStart, stage1.yEnd);
        // Adds to the moves above, so the overlay starts from the button picture's origin, not
        // from the icon's place.
        Translate(-width / 2.0f, height / 2.0f);
        textureUp->Draw(IPoint(0, 0));
        Render::device->PopMatrix();
        break;
    }
    default:
        break;
    }
}

// Appends to out without clearing it, and takes only things whose minRank equals rank, not those
// of lower ranks. They arrive as fish, decorations, backgrounds; sorting with LessByKind puts
// backgrounds before decorations.
void GameInfo::GetRankUpIcons(std::vector<std::shared_ptr<RankUpIcon>>& out, int rank)
{
    const RankUpIcon::Makers& makers = RankUpIcon::GetMakers();
    for (std::size_t i = 0; i < fishDescriptions.size(); ++i) {
        if (fishDescriptions[i].minRank != rank)
            continue;
        auto icon = std::make_shared<RankUpIcon>(RankUpIcon::KIND_FISH);
        // The fish's index in fishDescriptions serves as the kind given to the maker.
        if (makers.fish)
            icon->panelFish = makers.fish(int(i));
        if (Render::device)
            icon->renderTarget = Render::device->CreateRenderTarget(256, 256, true, false, true);
        out.push_back(icon);
    }
    const std::string background = getGlobalString("DefaultBackground", "");
    for (const DecorationDescription& decoration : decorationDescriptions) {
        if (decoration.minRank != rank)
            continue;
        auto icon = std::make_shared<RankUpIcon>(RankUpIcon::KIND_DECORATION);
        // A decoration without an element under decorationsRoot still gets an icon, with an empty
        // mover.
        rapidxml::xml_node<>* element = decorationsRoot ? decorationsRoot->first_node(decoration.name.c_str()) : nullptr;
        if (makers.decoration && element)
            icon->mover = makers.decoration(element, background, math::Vector3(), 0.3f);
        // Sent once, before the icon is handed out, so the first Update and Draw come after it.
        if (icon->mover)
            icon->mover->AcceptMessage(Message("ChangeMode", "2D"));
        out.push_back(icon);
    }
    for (const std::string& name : buyableBackgrounds) {
        const BackgroundDescription& description = GetBackgroundDescription(name);
        if (description.minRank != rank)
            continue;
        auto icon = std::make_shared<RankUpIcon>(RankUpIcon::KIND_BACKGROUND);
        if (Render::device) {
            icon->texture = Core::resourceManager.GetTexture(description.previewTextureId);
            icon->textureUp = Core::resourceManager.GetTexture(description.iconTextureIdBase + "Up");
        }
        out.push_back(icon);
    }
}
