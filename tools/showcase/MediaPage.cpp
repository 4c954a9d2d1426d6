/*
 * Plays an atlas animation, a streamed animation, a model and a particle effect together, each at
 * its own fixed place. Open fetches the first three from the resource manager by id, and Update
 * advances them by the same dt. The effect runs on a separate clock that starts it anew at a set
 * interval. A resource that is null is skipped in Update and Draw, so the rest of the page still
 * works.
 */
#include "MediaPage.h"

#include "core/Log.h"
#include "core/math/Matrix4.h"
#include "core/xml/XmlReaders.h"
#include "render/anim/Animation.h"
#include "render/anim/StreamingAnimation.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "scene/particles/ParticleEffect.h"

namespace {

// Where the three animations stand (bottom-left corners; the model's middle).
const IPoint kAnimationPlace(120, 420);
const IPoint kStreamingPlace(420, 420);
const math::Vector3 kModelPlace(760.0f, 500.0f, 0.0f);
// At this scale the model is about 3 * 68 = 204 pixels long.
constexpr float kModelScale = 68.0f;  // the model is about 3 units long

}  // namespace

MediaPage::MediaPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), animationId(Xml::ReadString(element, "animation")), streamingId(Xml::ReadString(element, "streaming")),
      modelId(Xml::ReadString(element, "model")), effectName(Xml::ReadString(element, "effect")),
      effectPlace(Xml::ReadIntOr(element, "effectX", 512), Xml::ReadIntOr(element, "effectY", 200)),
      every(Xml::ReadFloatOr(element, "every", 3.5f))
{
}

MediaPage::~MediaPage() = default;

void MediaPage::Open()
{
    Close();
    animation = Core::resourceManager.GetAnimation(animationId);
    if (animation)
        animation->position = kAnimationPlace;
    streaming = Core::resourceManager.GetStreamingAnimation(streamingId);
    if (!streaming)
        Core::LogError("Showcase media page: no streaming animation \"" + streamingId + "\"");
    model = Core::resourceManager.GetModelAnimation(modelId);
    // A model without a "swim" animation is still kept and drawn; nothing is started on it.
    if (model && model->GetModel()) {
        auto swim = model->GetModel()->GetAnimations().find("swim");
        if (swim != model->GetModel()->GetAnimations().end())
            swim->second->Play();
    }
    StartEffect();
}

void MediaPage::Close()
{
    // The container owns the effect and the page keeps a plain pointer, so the pointer is cleared
    // together with the container.
    effects.KillAll();
    effect = nullptr;
    animation.reset();
    streaming.reset();
    model.reset();
}

void MediaPage::StartEffect()
{
    effects.KillAll();
    // Reset before the effect is looked up: if the name yields no effect, the next attempt comes
    // after another full interval and not on the next frame.
    effectClock = 0.0f;
    effect = effects.AddEffect(effectName);
    if (!effect)
        return;
    effect->SetPos(FPoint(float(effectPlace.x), float(effectPlace.y)));
    effect->Reset();
}

void MediaPage::Update(float dt)
{
    if (animation)
        animation->Update(dt);
    if (streaming)
        streaming->Update(dt);
    if (model)
        model->Update(dt);
    effectClock += dt;
    if (effectClock >= every)
        StartEffect();
}

void MediaPage::DrawModel()
{
    if (!model || !model->GetModel())
        return;
    // Scale first, then translation: matrix products depend on their order, so the two steps
    // cannot be swapped.
    math::Matrix4 place = math::Matrix4::Scaling(kModelScale, kModelScale, kModelScale);
    place *= math::Matrix4::Translation(kModelPlace.x, kModelPlace.y, kModelPlace.z);
    // Set anew at each draw, so the placement does not depend on what the transform held before.
    model->GetModel()->SetLocalTransform(place);
    model->Draw();
}

void MediaPage::Draw()
{
    if (animation)
        animation->Draw();
    if (streaming)
        streaming->Draw(kStreamingPlace);
    DrawModel();
    // Drawn last, so the particles lie over the animations and the model.
    effects.Draw();
}
