/*
 * Loads two chain-lock animations from XML into a shared table and draws them by the time since
 * the click. LoadLockPictures fills the table, and until it has run a lock draws nothing.
 * Lock::DrawAt then picks a set and hands over its click time. The rings are stored in hanging
 * order, because drawing walks them once and carries the point where the next one hangs.
 */
#include "match3/LockVisuals.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "match3/CellPictures.h"
#include "match3board/Match3Cell.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <cmath>

LockPictureSet lockPictures[2];

namespace {

constexpr const char* kSetElements[2] = {"firstLockClickEffect", "secondLockClickEffect"};

FPoint ReadPoint(rapidxml::xml_node<char>* element, const char* child)
{
    rapidxml::xml_node<char>* node = element->first_node(child);
    return node ? FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f)) : FPoint();
}

FPoint Rotated(const FPoint& p, float degrees)
{
    const float a = degrees * math::kPi / 180.0f;
    return FPoint(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
}

}  // namespace

// Only clickTime decides what is shown: from duration on, the static picture replaces rings and
// main picture alike.
void LockPictureSet::Draw(const IPoint& position, float clickTime) const
{
    if (!Render::device)
        return;
    if (clickTime >= duration) {
        if (staticTexture)
            staticTexture->Draw(position);
        return;
    }
    const float t = duration > 0.0f ? clickTime / duration : 1.0f;
    FPoint fixing;
    for (const auto& ring : rings) {
        if (!ring->parent)
            fixing = ring->shift;
        // Each angle is measured from the upright picture, not from the parent ring: a parent's
        // swing moves the next ring but does not turn it.
        const float angle = SplineAt(ring->angle, t, 0.0f);
        if (ring->texture) {
            Render::device->PushMatrix();
            Render::device->Translate(
                math::Vector3(float(position.x) + fixing.x, float(position.y) + fixing.y, 0.0f));
            Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
            // Puts the ring's rotation point on the origin, so the turn is about that point.
            ring->texture->DrawF(FPoint(-ring->rotationPointShift.x, -ring->rotationPointShift.y));
            Render::device->PopMatrix();
        }
        // Runs for a ring without a texture too, so later rings keep their place. With rotation
        // point (10, 40), next point (10, 0) and 90 degrees, (0, -40) turns into (40, 0).
        const FPoint hang = Rotated(ring->nextChainFixingPointShift - ring->rotationPointShift, angle);
        fixing = FPoint(fixing.x + hang.x, fixing.y + hang.y);
    }
    if (mainTexture)
        mainTexture->Draw(position);
}

void LoadLockPictures(rapidxml::xml_node<char>* root)
{
    for (int i = 0; i < 2; ++i) {
        LockPictureSet& set = lockPictures[i];
        // Clears the old rings first; otherwise a second load would append to them.
        set = LockPictureSet();
        rapidxml::xml_node<char>* element = root ? root->first_node(kSetElements[i]) : nullptr;
        if (!element) {
            Core::LogError(std::string("Match3Description.xml: no \"") + kSetElements[i] +
                           "\" element; those locks are not drawn");
            continue;
        }
        set.staticTexture = FindBoardTexture(Xml::ReadStringOr(element, "staticTextureId", ""));
        set.mainTexture = FindBoardTexture(Xml::ReadStringOr(element, "mainTextureId", ""));
        set.duration = Xml::ReadFloatOr(element, "duration", 1.0f);
        std::shared_ptr<LockPictureSet::ChainRing> previous;
        for (auto* node = element->first_node("chainRing"); node; node = node->next_sibling("chainRing")) {
            auto ring = std::make_shared<LockPictureSet::ChainRing>();
            ring->parent = previous;
            ring->texture = FindBoardTexture(Xml::ReadStringOr(node, "textureId", ""));
            ring->rotationPointShift = ReadPoint(node, "rotationPointShift");
            ring->nextChainFixingPointShift = ReadPoint(node, "nextChainFixingPointShift");
            // Draw uses the shift of a parentless ring only.
            if (!previous)
                ring->shift = ReadPoint(node, "shift");
            ring->angle = ReadSpline(node->first_node("angle"));
            set.rings.push_back(ring);
            previous = ring;
        }
        Lock::setDuration[i] = set.duration;
    }
}

void Lock::DrawAt(const IPoint& position)
{
    lockPictures[first ? 0 : 1].Draw(position, clickTime);
}
