/*
 * Moves the tank logo along a path, lands it and lets it bob on the wave. Load only reads the
 * settings; Restart has to follow before anything is drawn. Update advances the progress, but the
 * landing is detected in Draw, which has the path point at hand, and TakeSplash then passes the
 * event on once. Updating without drawing therefore ends at rest with no splash.
 */
#include "popups/LogoTank.h"

#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "popups/LogoWave.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {

using TankElement = rapidxml::xml_node<char>;

FPoint TankKey(const TankElement* node)
{
    return FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f));
}

void ReadTankKeys(const TankElement* element, const char* name, const FPoint& fallback, SplinePath<FPoint>& curve)
{
    curve.Clear();
    for (const TankElement* key = element->first_node(name); key; key = key->next_sibling(name))
        curve.addKey(TankKey(key));
    // A negative sector count stands for a curve with no keys, which gets the fallback as its
    // single key.
    if (curve.getSectors() < 0)
        curve.addKey(fallback);
    curve.CalculateGradient(false);
}

}  // namespace

void LogoTank::Load(const TankElement* element)
{
    delay = Xml::ReadFloatOr(element, "delay", 0.0f);
    speed = Xml::ReadFloatOr(element, "timeScale", 0.0f);
    position = TankKey(element);
    const std::pair<const char*, Picture*> pictures[] = {{"backTex", &back}, {"fishTex", &fish}, {"frontTex", &front}};
    for (const auto& [name, picture] : pictures) {
        const TankElement* node = element->first_node(name);
        const std::string id = Xml::ReadStringOr(node, "texId", "");
        picture->texture = id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
        picture->position = node ? IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0)) : IPoint();
    }
    // Needs position to be read already, as it is the fallback. A path made of that one point
    // never rises above the resting place, so the logo goes to rest without landing.
    ReadTankKeys(element, "appearPath", position, path);
    ReadTankKeys(element, "appearScale", FPoint(1.0f, 1.0f), scale);
}

void LogoTank::Restart()
{
    progress = 0.0f;
    // The state is kMoving during the delay too, so Draw already shows the logo at the start of
    // its path.
    state = kMoving;
    splash = false;
    countdown = delay;
}

void LogoTank::Update(float dt)
{
    // The update that ends the delay does not move the logo: a delay of 0.1 with steps of 0.04
    // uses up three updates, and the fourth moves it.
    if (countdown > 0.0f) {
        countdown -= dt;
        return;
    }
    if (state == kMoving)
        progress += speed * dt;
    else if (state == kLanded)
        progress += 0.75f * speed * dt;
    if (progress > 1.0f) {
        progress = 1.0f;
        state = kResting;
    }
}

bool LogoTank::TakeSplash()
{
    // The splash can be taken only while the state is kLanded. If the logo comes to rest first,
    // this answers false, and the flag stays set until Restart clears it.
    if (!splash || state != kLanded)
        return false;
    splash = false;
    return true;
}

void LogoTank::Draw(float waveTime)
{
    if (state == kWaiting)
        return;
    if (state != kMoving) {
        DrawAtRest(waveTime);
        return;
    }
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint point = path.getGlobalFrame(progress);
    const FPoint size = scale.getGlobalFrame(progress);
    device.PushMatrix();
    device.Translate(math::Vector3(point.x, point.y, 0.0f));
    device.Scale(size.x, size.y, 1.0f);
    DrawPictures();
    device.PopMatrix();
    // y grows upwards here: the path has risen above the resting place.
    if (point.y > position.y) {
        // This frame was still drawn on the path; the next Draw uses the resting place, without
        // the scale curve.
        state = kLanded;
        splash = true;
    }
}

void LogoTank::DrawAtRest(float waveTime) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    // The tilt follows the slope of the wave: at a = 0 the logo is 3 units down and level, and a
    // quarter turn later it is at its own height and tilted by 2.5 degrees.
    const float a = LogoWavePhase(position.x, waveTime);
    const IRect rect = front.texture ? front.texture->GetImageRect() : IRect(0, 0, 0, 0);
    const math::Vector3 centre(float(front.position.x) + float(rect.width) * 0.5f,
                               float(front.position.y) + float(rect.height) * 0.5f, 0.0f);
    device.PushMatrix();
    device.Translate(math::Vector3(position.x, position.y - 3.0f * std::cos(a), 0.0f));
    device.Translate(centre);
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), 2.5f * std::sin(a));
    device.Translate(math::Vector3(-centre.x, -centre.y, 0.0f));
    DrawPictures();
    device.PopMatrix();
}

void LogoTank::DrawPictures() const
{
    // Drawn from back to front, so the fish appears between the tank's two pictures.
    for (const Picture* picture : {&back, &fish, &front})
        if (picture->texture)
            picture->texture->Draw(picture->position);
}
