/*
 * Lays out named decorations in a grid of cells and passes time, drawing and the mouse on to them.
 * Open builds the list of shown movers from the decorations file, and the other methods walk that
 * list. Draw places a mover by its origin and the common scale, and ToDecoration undoes the same
 * placing for the pointer, so the two must change together.
 */
#include "DecorationsPage.h"

#include "TankBackdrop.h"
#include "common/XmlFile.h"
#include "decor/BeautyMover.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"

#include <cmath>
#include <sstream>

namespace {

constexpr int kDecorationsPerRow = 4;
constexpr float kCellWidth = 256.0f;  // the screen's width in four
// Indexed by row, so Open's limit of two rows must match the number of entries here.
const float kRowBottoms[] = {420.0f, 60.0f};

std::vector<std::string> SplitNames(const std::string& text)
{
    std::istringstream words(text);
    std::vector<std::string> names;
    for (std::string name; words >> name;)
        names.push_back(name);
    return names;
}

}  // namespace

DecorationsPage::DecorationsPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), decorationsFile(Xml::ReadStringOr(element, "decorations", "Decorations.xml")),
      names(SplitNames(Xml::ReadStringOr(element, "names", ""))), scale(Xml::ReadFloatOr(element, "scale", 1.5f)),
      overlayName(Xml::ReadStringOr(element, "overlay", ""))
{
}

DecorationsPage::~DecorationsPage() = default;

// Each decoration centred in its cell, standing on the row's bottom line.
void DecorationsPage::Open()
{
    // Drops what an earlier opening left, as the loop below only adds to the list.
    Close();
    // Seeded before the movers are built, so that their random choices start from the same
    // sequence at each opening.
    Core::SeedRand(66);
    decorations = XmlFile::Open(decorationsFile);
    const rapidxml::xml_node<char>* root = decorations ? decorations->GetRoot() : nullptr;
    for (std::size_t i = 0; i < names.size() && i < 2 * kDecorationsPerRow; ++i) {
        const rapidxml::xml_node<char>* element = root ? root->first_node(names[i].c_str()) : nullptr;
        if (!element) {
            Core::LogError("Showcase: no decoration " + names[i] + " in " + decorationsFile);
            // The cell stays empty: places follow from the index in the list of names, not from
            // how many were found.
            continue;
        }
        auto decoration = std::make_shared<BeautyMover>(element, Xml::ReadString(element, "t"), names[i],
                                                        math::Vector3(), -1.0f, false, "");
        decoration->AcceptMessage(Message("ChangeMode", "2D"));
        if (names[i] == overlayName)
            overlaid = decoration;
        // For i = 5 the column is 1 and its centre 384; a width of 100 at scale 1.5 takes off 75,
        // so the left edge is 309, on the second row's line.
        const float left = (float(i % kDecorationsPerRow) + 0.5f) * kCellWidth - decoration->GetWidth() * scale / 2.0f;
        shown.push_back(Shown{decoration, FPoint(std::round(left), kRowBottoms[i / kDecorationsPerRow])});
    }
}

void DecorationsPage::Close()
{
    // The movers were built from nodes of the file, so they are let go before it.
    shown.clear();
    overlaid.reset();
    decorations.reset();
}

void DecorationsPage::Update(float dt)
{
    for (const Shown& each : shown)
        each.decoration->Update(dt);
}

void DecorationsPage::Draw()
{
    if (!Render::device)
        return;
    DrawTankBackdrop();
    // Keeps depth left by the backdrop from hiding the decorations.
    Render::device->ClearDepth();
    for (const Shown& each : shown) {
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(each.origin.x, each.origin.y, 0.0f));
        Render::device->ScaleUniform(scale);
        each.decoration->Draw();
        Render::device->PopMatrix();
    }
    // Drawn outside the movers' matrices, so the pointer is passed in screen coordinates.
    if (overlaid)
        overlaid->DrawDeveloperOverlay(pointer);
}

IPoint DecorationsPage::ToDecoration(const Shown& shown, const IPoint& point) const
{
    // Floor, not a plain cast, keeps points just outside from counting as pixel 0: with the origin
    // at 309 and scale 1.5, x = 308 gives -0.67 and so -1. The scale must not be zero.
    return IPoint(int(std::floor((float(point.x) - shown.origin.x) / scale)),
                  int(std::floor((float(point.y) - shown.origin.y) / scale)));
}

void DecorationsPage::MouseMove(const IPoint& point)
{
    pointer = point;
    for (const Shown& each : shown)
        each.decoration->MouseMove(ToDecoration(each, point));
}

void DecorationsPage::MouseDown(const IPoint& point)
{
    // The first decoration in the list that takes the press keeps it from the rest.
    for (const Shown& each : shown)
        if (each.decoration->MouseDown(ToDecoration(each, point)))
            return;
}
