/*
 * Feeds two streams of bubbles, flat ones in screen space and solid ones in the tank's space, each
 * with its own timer and list. Update releases new bubbles, moves the old ones and removes those
 * that are done; Draw paints the flat ones straight on the screen and the others under the tank's
 * projection. The pointer's last place is kept between events because the flat bubbles shrink from
 * it in each frame.
 */
#include "BubblesPage.h"

#include "TankBackdrop.h"
#include "aquarium/ThreeD.h"
#include "fish/Bubble3D.h"
#include "widgets/Bubble2D.h"
#include "widgets/PeriodicEvent.h"

#include "core/math/Random.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>

namespace {

// Gives 0 to n - 1: for n = 4 a draw of 0.99 becomes 3.96 and is cut to 3. The min keeps a draw of
// exactly 1 from giving n itself.
int RandomBelow(int n)
{
    return std::min(n - 1, int(Core::RandUnit() * float(n)));
}

}  // namespace

BubblesPage::BubblesPage(const rapidxml::xml_node<char>* element) : ShowcasePage(element) {}

BubblesPage::~BubblesPage() = default;

void BubblesPage::Open()
{
    Close();
    Core::SeedRand(175);
    flatTimer = std::make_unique<PeriodicEvent>(0.06f, 0.06f, 0.0f);
    tankTimer = std::make_unique<PeriodicEvent>(0.25f, 0.25f, 0.0f);
}

void BubblesPage::Close()
{
    flatBubbles.clear();
    tankBubbles.clear();
}

// From the bottom of the left half, as a bubble button lets them go.
void BubblesPage::Release2D()
{
    Bubble2D::Record record;
    record.size = RandomBelow(4);
    record.swayMode = RandomBelow(2);
    // Starts 40 units below the bottom edge, at x from 80 to 420, so that the bubble rises into
    // view.
    record.position = FPoint(80.0f + Core::RandUnit() * 340.0f, -40.0f);
    record.velocity = FPoint(0.0f, 80.0f);
    record.repelStrength = 2.0f;
    record.textureType = RandomBelow(2);
    flatBubbles.push_back(std::make_shared<Bubble2D>(record));
}

// From the floor of the right half, as the tank's ambient bubbles rise.
void BubblesPage::Release3D()
{
    Bubble3D::Record record;
    record.size = 1 + RandomBelow(3);
    record.shiftType = RandomBelow(3);
    // On the floor at y = 0, with x from 620 to 940 and a depth from -100 to -600.
    record.pos = math::Vector3(620.0f + Core::RandUnit() * 320.0f, 0.0f, -100.0f - Core::RandUnit() * 500.0f);
    record.v = math::Vector3(0.0f, 50.0f, 0.0f);
    tankBubbles.push_back(std::make_shared<Bubble3D>(record));
}

void BubblesPage::Update(float dt)
{
    for (int n = flatTimer ? flatTimer->Update(dt) : 0; n > 0; --n)
        Release2D();
    for (int n = tankTimer ? tankTimer->Update(dt) : 0; n > 0; --n)
        Release3D();
    for (const auto& bubble : flatBubbles) {
        bubble->RepelFrom(pointer);
        bubble->Update(dt);
    }
    // The bubble's bottom is tested, so it goes only when the whole of it is above the top edge.
    flatBubbles.remove_if([](const std::shared_ptr<Bubble2D>& bubble) { return bubble->GetBottomPos().y > 768.0f; });
    for (const auto& bubble : tankBubbles)
        bubble->Update(dt);
    tankBubbles.remove_if([](const std::shared_ptr<Bubble3D>& bubble) { return bubble->IsFinished(); });
}

void BubblesPage::Draw()
{
    if (!Render::device)
        return;
    DrawTankBackdrop();
    // Depth left by the backdrop would otherwise hide bubbles behind it.
    Render::device->ClearDepth();
    for (const auto& bubble : flatBubbles)
        bubble->Draw();
    const ThreeD& view = TankView();
    // Each push needs its pop, or later drawing would keep the tank's projection.
    view.PushProjection();
    for (const auto& bubble : tankBubbles)
        bubble->Draw();
    view.PopProjection();
}

void BubblesPage::MouseDown(const IPoint& point)
{
    for (const auto& bubble : tankBubbles)
        bubble->MouseDown(point);
}
