/*
 * Loads, times and draws the pages of the credits. A page fills its lines from XML and sums their
 * reading times; its start hands every line a running delay and a bubble path, and its update
 * steps the lines first, then moves itself on by the states they report. A line is either a
 * picture, which runs its own progress, or a set of letter bubbles whose smallest state it takes
 * over. The textures and curves sit in one shared set, whose bubble paths must be loaded before a
 * page starts, because the path index is drawn from their number.
 */
#include "extras/CreditsPage.h"

#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace {

using CreditsElement = rapidxml::xml_node<char>;

constexpr float kCreditsPageHalfPi = 1.5707964f;
// A page's "count" beyond this is a data fault, not a page of lines.
constexpr int kCreditsMaxLines = 1000;

// Taken off a line's position, this centres the picture there: a 200 x 100 image is drawn from the
// position minus (100, 50). Without a texture the half size is zero.
FPoint CreditsHalfSize(Render::Texture* texture)
{
    if (!texture)
        return FPoint(0.0f, 0.0f);
    const IRect rect = texture->GetImageRect();
    return FPoint(float(rect.width) * 0.5f, float(rect.height) * 0.5f);
}

// The whole picture's texture-coordinate rectangle.
FRect CreditsWholeUV(Render::Texture* texture)
{
    // Without a texture the full 0 .. 1 range is answered unchanged, the same as the members'
    // defaults.
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    FRect unused;
    if (texture)
        texture->ScaleUVRect(unused, uv);
    return uv;
}

}  // namespace

CreditsSharedResources& CreditsShared()
{
    // Built on the first call, so it is ready whichever caller comes first, and it lives until the
    // program ends.
    static CreditsSharedResources shared;
    return shared;
}

void CreditsSharedResources::FetchTextures()
{
    shadow = Core::resourceManager.GetTexture("#CreditsShadow");
    bubble = Core::resourceManager.GetTexture("#BubbleBigAlpha");
    shadowUV = CreditsWholeUV(shadow);
    bubbleUV = CreditsWholeUV(bubble);
}

// Null content is allowed: it leaves no bubble paths and an empty picture curve, for which
// PictureScale answers 1.
void CreditsSharedResources::Load(const CreditsElement* content)
{
    paths.clear();
    const CreditsElement* info = content ? content->first_node("BubbleInfo") : nullptr;
    const int count = Xml::ReadIntOr(info, "count", 10);
    // The count only limits the list: 12 elements with a count of 10 give 10 paths, 3 elements
    // give 3, and a count of 0 or less gives none.
    for (auto* start = info ? info->first_node("splineStart") : nullptr; start && int(paths.size()) < count;
         start = start->next_sibling("splineStart")) {
        BubblePath bubblePath;
        bubblePath.alphaScale = Xml::ReadFloatOr(start, "alpha_scale", kDefaultAlphaScale);
        // Written as a negated comparison so that a NaN is caught along with zero and negative
        // values.
        if (!(bubblePath.alphaScale > 0.0f)) {
            Core::LogError("CreditsMatch3: a bubble path's \"alpha_scale\" is not above 0; it takes 10");
            bubblePath.alphaScale = kDefaultAlphaScale;
        }
        for (auto* key = start->first_node("key"); key; key = key->next_sibling("key"))
            bubblePath.path.addKey(FPoint(Xml::ReadFloatOr(key, "x", 0.0f), Xml::ReadFloatOr(key, "y", 0.0f)));
        // Has to follow the last key, since the gradients are worked out from the keys.
        bubblePath.path.CalculateGradient(false);
        paths.push_back(std::move(bubblePath));
    }
    pictureScale.Clear();
    const CreditsElement* scaleKeys = content ? content->first_node("texture_scale") : nullptr;
    for (auto* key = scaleKeys ? scaleKeys->first_node("key") : nullptr; key; key = key->next_sibling("key"))
        pictureScale.addKey(Xml::ReadFloatOr(key, "value", 1.0f));
    pictureScale.CalculateGradient(false);
}

float CreditsSharedResources::PictureScale(float progress) const
{
    if (pictureScale.getSectors() < 0)
        return 1.0f;
    // A picture line passes negative progress while it waits out its pause; the clamp makes -0.5
    // read the curve at 0.
    return pictureScale.getGlobalFrame(math::Clamp(0.0f, 1.0f, progress));
}

float CreditsLine::Load(const CreditsElement* element)
{
    // drawOrder points at the bubbles that letters owns, so the two are cleared together. This
    // happens before the null check, so a null element leaves an empty line.
    letters.clear();
    drawOrder.clear();
    picture = nullptr;
    if (!element)
        return 0.0f;
    // Read before the branch because LoadText adds the position to every glyph's place.
    position = FPoint(Xml::ReadFloatOr(element, "x", 0.0f), Xml::ReadFloatOr(element, "y", 0.0f));
    return Xml::HasAttribute(element, "textureId") ? LoadPicture(element) : LoadText(element);
}

float CreditsLine::LoadPicture(const CreditsElement* element)
{
    const std::string id = Xml::ReadString(element, "textureId");
    picture = Core::resourceManager.GetTexture(id);
    shadow = Core::resourceManager.GetTexture(Xml::ReadString(element, "shadow"));
    pause = Xml::ReadFloatOr(element, "pause", 0.0f);
    timeScale = Xml::ReadFloatOr(element, "time_scale", 0.0f);
    if (!Xml::HasAttribute(element, "time_scale"))
        Core::LogError("CreditsMatch3: the picture line \"" + id +
                       "\" has no \"time_scale\"; it never finishes appearing");
    pictureHalfSize = CreditsHalfSize(picture);
    shadowHalfSize = CreditsHalfSize(shadow);
    // A picture has no characters to count, so its element states how many it reads as.
    return gameInfo.GetReadingTime(Xml::ReadIntOr(element, "char_count", 10));
}

float CreditsLine::LoadText(const CreditsElement* element)
{
    const float lineRadius = Xml::ReadFloatOr(element, "radius", 30.0f);
    std::shared_ptr<TText> text = Core::resourceManager.GetText(Xml::ReadString(element, "id"));
    std::vector<IPoint> places;
    std::vector<std::string> characters;
    text->GetCharacterLayout(places, &characters);
    font.Assign(text->GetStyle().font);
    const Render::Font* glyphs = font.Get();
    const float halfLine = float(Render::FontRef::GetHeight(font)) * 0.5f;
    // places and characters run in parallel, one entry a character. A bubble's target is the
    // line's position plus the glyph's place plus its half size: (100, 500) + (20, 0) + (8, 15)
    // gives the centre (128, 515).
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characters[i] == " " || characters[i] == "\t" || characters[i] == "\n")
            continue;
        const FPoint half(Render::MeasureString(characters[i], glyphs) * 0.5f, halfLine);
        letters.push_back(std::make_unique<CreditsBubble>(characters[i], lineRadius, half,
                                                          position + FPoint(places[i]) + half));
        // The raw pointer stays valid while letters grows, because each bubble has a heap
        // allocation of its own.
        drawOrder.push_back(letters.back().get());
    }
    // Holds until the first Update takes over the letters' states; the page updates its lines
    // before it looks at them.
    state = kDone;
    // Blanks get no bubble but still count as reading time: three characters, one of them a space,
    // make two bubbles and count as three.
    return gameInfo.GetReadingTime(int(characters.size()));
}

// A picture counts its own pause off as negative progress and pushes the following lines back by
// it: a delay of 1.5 with a pause of 2 starts progress at -2 and answers 3.5. A text answers delay
// + 1.5 however many letters it has, while its third letter starts at delay + 0.02.
float CreditsLine::Start(float delay, int pathIndex)
{
    if (picture) {
        state = kAppearing;
        progress = -pause;
        alpha = 0.0f;
        return delay + pause;
    }
    for (std::size_t k = 0; k < letters.size(); ++k)
        letters[k]->Start(delay + kLetterDelay * float(k), pathIndex);
    return delay + kLineDelay;
}

void CreditsLine::StartLeaving()
{
    // A picture fades by counting progress down from 1. For a text line the state set here lasts
    // only until the next Update recomputes it from the letters.
    progress = 1.0f;
    state = kLeaving;
    for (auto& letter : letters)
        letter->StartLeaving();
}

void CreditsLine::Update(float dt, const CreditsSharedResources& shared)
{
    if (picture) {
        UpdatePicture(dt, shared);
        return;
    }
    int smallest = kDone;
    for (auto& letter : letters) {
        letter->Update(dt, shared);
        smallest = std::min(smallest, letter->GetState());
    }
    state = smallest;
}

void CreditsLine::UpdatePicture(float dt, const CreditsSharedResources& shared)
{
    if (state == kAppearing) {
        // The pause runs in plain seconds, and only the growth is scaled: a time scale of 2 takes
        // the picture from 0 to 1 in half a second.
        progress += progress < 0.0f ? dt : dt * timeScale;
        if (progress >= 1.0f) {
            progress = 1.0f;
            state = kShown;
        }
        scale = shared.PictureScale(progress);
        // Full alpha is reached at progress 0.2, well before the growth ends; during the pause the
        // clamp keeps it at 0.
        alpha = math::Clamp(0.0f, 1.0f, 5.0f * progress);
    } else if (state == kShown) {
        progress = 1.0f;
        alpha = 1.0f;
    } else if (state == kLeaving) {
        // Leaving takes half a second from progress 1.
        progress -= 2.0f * dt;
        if (progress <= 0.0f) {
            progress = 0.0f;
            state = kDone;
        }
        // The sine holds the picture up at first and drops it towards the end: at progress 0.5 the
        // alpha is still about 0.71.
        alpha = math::Clamp(0.0f, 1.0f, std::sin(progress * kCreditsPageHalfPi));
        scale = 1.0f;
    } else {
        progress = 0.0f;
        scale = 0.0f;
    }
}

void CreditsLine::Draw(bool shadowPass, const CreditsSharedResources& shared)
{
    if (picture)
        DrawPicture(shadowPass);
    else
        DrawLetters(shadowPass, shared);
}

void CreditsLine::DrawPicture(bool shadowPass)
{
    Render::Texture* shown = shadowPass ? shadow : picture;
    // Nothing is drawn during the pause, when progress is negative, or once the line is done, when
    // it is 0.
    if (progress <= 0.0f || !shown)
        return;
    Render::device->PushMatrix();
    // The scale works about the fixed point (512, 400), not the picture's own centre, so a picture
    // elsewhere also moves outwards as it grows: one centred at (712, 400) appears at (612, 400)
    // at scale 0.5.
    Render::device->Translate(math::Vector3(512.0f, 400.0f, 0.0f));
    Render::device->Scale(scale, scale, 1.0f);
    Render::device->Translate(math::Vector3(-512.0f, -400.0f, 0.0f));
    Render::PushAlpha(shadowPass ? alpha * 0.1f : alpha);
    shown->DrawF(position - (shadowPass ? shadowHalfSize : pictureHalfSize));
    Render::PopAlpha();
    Render::device->PopMatrix();
}

// Stable insertion sort: the order is nearly right from the last frame and
// the pass allocates nothing.
void CreditsLine::SortLettersByProgress()
{
    for (std::size_t i = 1; i < drawOrder.size(); ++i) {
        CreditsBubble* letter = drawOrder[i];
        std::size_t j = i;
        for (; j > 0 && drawOrder[j - 1]->GetProgress() > letter->GetProgress(); --j)
            drawOrder[j] = drawOrder[j - 1];
        drawOrder[j] = letter;
    }
}

void CreditsLine::DrawLetters(bool shadowPass, const CreditsSharedResources& shared)
{
    // The letters furthest along come last and so are drawn over the others, in both passes.
    SortLettersByProgress();
    if (shadowPass) {
        if (shared.shadow)
            shared.shadow->Bind(0, 0);
        for (CreditsBubble* letter : drawOrder)
            if (letter->IsVisible())
                letter->DrawShadow(shared);
        return;
    }
    // Separate loops let the font and the bubble texture be bound once each, as DrawGlyph and
    // DrawBubble expect them bound. They also put every bubble above every glyph of the line.
    Render::BindFontRef(font);
    for (CreditsBubble* letter : drawOrder)
        if (letter->IsVisible())
            letter->DrawGlyph();
    if (shared.bubble)
        shared.bubble->Bind(0, 0);
    for (CreditsBubble* letter : drawOrder)
        if (letter->IsVisible())
            letter->DrawBubble(shared);
}

void CreditsPage::Load(const CreditsElement* element)
{
    lines.clear();
    duration = 0.0f;
    state = kIdle;
    int count = element ? Xml::ReadIntOr(element, "count", 1) : 0;
    // Checked before the cast to size_t, where a negative count would turn into a huge one.
    if (count < 0 || count > kCreditsMaxLines) {
        Core::LogError("CreditsMatch3: a page's \"count\" " + std::to_string(count) + " is out of 0.." +
                       std::to_string(kCreditsMaxLines) + "; the page has no lines");
        count = 0;
    }
    lines.resize(std::size_t(count));
    const CreditsElement* text = element ? element->first_node("text") : nullptr;
    // Lines beyond the last "text" element stay empty and done, adding no time; elements beyond
    // the count are ignored.
    for (CreditsLine& line : lines) {
        if (!text)
            break;
        duration += line.Load(text);
        text = text->next_sibling("text");
    }
    duration *= 0.5f;
}

void CreditsPage::Start()
{
    if (state != kIdle)
        return;
    progress = 0.0f;
    state = kAppearing;
    nextStarted = false;
    const bool firstPathOnly = gameInfo.getGlobalBool("devMode", false) && Core::inputSystem.IsShiftDown();
    const int pathCount = int(CreditsShared().paths.size());
    float delay = 0.0f;
    for (CreditsLine& line : lines) {
        // With 4 paths a draw of 0.6 gives index 2; without paths the index is 0. All letters of a
        // line share the path.
        const int pathIndex = firstPathOnly ? 0 : int(Core::RandUnit() * float(pathCount));
        delay = line.Start(delay, pathIndex);
    }
}

bool CreditsPage::AnyLineIn(int lineState) const
{
    return std::any_of(lines.begin(), lines.end(),
                       [lineState](const CreditsLine& line) { return line.GetState() == lineState; });
}

bool CreditsPage::Update(float dt, const CreditsSharedResources& shared)
{
    if (state == kIdle)
        return false;
    for (CreditsLine& line : lines)
        line.Update(dt, shared);
    // One line still appearing holds the whole page back. The showing step below runs in the same
    // call, so a page without lines or reading time passes straight on to leaving.
    if (state == kAppearing && !AnyLineIn(CreditsLine::kAppearing)) {
        state = kShowing;
        progress = 0.0f;
    }
    if (state == kShowing) {
        // A page without reading time shows for no time (and never divides by 0).
        progress = duration > 0.0f ? progress + dt / duration : 2.0f;
        if (progress > 1.0f) {
            progress = 0.0f;
            state = kLeaving;
            for (CreditsLine& line : lines)
                line.StartLeaving();
        }
        // Leaving is first examined in the next Update, after the lines have been stepped again.
        return false;
    }
    return state == kLeaving && UpdateLeaving(dt);
}

bool CreditsPage::UpdateLeaving(float dt)
{
    bool startNext = false;
    // While leaving, progress counts seconds instead of a fraction of the duration.
    progress += dt;
    // The flag limits the request to one a run. Lines that take 3 seconds to leave have the
    // successor asked for just after 1 second, and both pages then run side by side.
    if (progress > 1.0f && !nextStarted) {
        nextStarted = true;
        startNext = true;
    }
    // A page without lines leaves for a second, so that it passes in about
    // one second rather than in a frame.
    if (!AnyLineIn(CreditsLine::kLeaving) && (!lines.empty() || progress > 1.0f)) {
        progress = 0.0f;
        state = kIdle;
        // Lines gone after 0.6 seconds ask here instead, since the one-second request has not been
        // made.
        startNext = startNext || !nextStarted;
    }
    return startNext;
}

void CreditsPage::Draw(bool shadowPass, const CreditsSharedResources& shared)
{
    if (state == kIdle)
        return;
    for (CreditsLine& line : lines)
        line.Draw(shadowPass, shared);
}
