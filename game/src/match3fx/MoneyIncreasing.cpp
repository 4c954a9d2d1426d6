#include "match3fx/MoneyIncreasing.h"

#include "core/math/Color.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kStyle = "Match3MoneyIncrement";
const char* const kCoin = "Match3Coin";

void DrawCentred(Render::Texture& picture)
{
    const IRect image = picture.GetImageRect();
    picture.DrawF(FPoint(-image.width / 2.0f, -image.height / 2.0f));
}

}  // namespace

MoneyIncreasing::MoneyIncreasing(const FPoint& position, int amount, float size, float delay) : size(size)
{
    Build(position, std::to_string(amount), delay, false);
}

MoneyIncreasing::MoneyIncreasing(const FPoint& position, const std::string& text, float size, float delay)
    : size(size)
{
    Build(position, text, delay, true);
}

void MoneyIncreasing::Build(const FPoint& position, const std::string& text, float delay, bool freeText)
{
    shownText = text;
    Render::Texture* coin = Core::resourceManager.GetTexture(kCoin);
    const float coinW = coin ? float(coin->GetImageRect().width) : 0.0f;
    const TextPrinter measure(kStyle, text, FPoint(0.0f, 0.0f));
    const float total = float(measure.GetTextWidth()) + coinW;
    const int n = int(text.size());
    const float step = n > 0 ? (total - coinW) / float(n) : 0.0f;
    const FPoint base = position + FPoint(30.0f, 15.0f);
    int column = -1;
    float lineOffset = 0.0f;
    letters.reserve(std::size_t(n) + 1);
    for (int i = -1; i < n; ++i) {
        const bool isCoin = i < 0;
        if (freeText && !isCoin && text[std::size_t(i)] == '\n') {
            column = -(n / 4);
            lineOffset -= 1.1f * float(measure.GetLineHeight());
        }
        const float h = std::fabs(2.0f * float(i) / float(n + 1));
        auto letter = std::make_shared<Letter>();
        letter->elapsed = -delay;
        if (isCoin)
            letter->picture = coin;
        else
            letter->printer = std::make_shared<TextPrinter>(kStyle, text.substr(std::size_t(i), 1), FPoint(0, 0));
        // Each curve's keys in one piece of memory, not grown key by key.
        letter->alpha.Reserve(4);
        letter->scale.Reserve(5);
        letter->position.Reserve(4);
        for (auto key : {std::make_pair(0.0f, 0.0f), {0.15f * h + 0.2f, 1.0f}, {0.8f - 0.15f * h, 1.0f}, {1.0f, 0.0f}})
            letter->alpha.addKey(key.first, key.second);
        letter->alpha.CalculateGradient(false);
        for (auto key : {std::make_pair(0.0f, 0.0f), {0.15f * h + 0.2f, 1.3f}, {0.5f, 1.0f}, {0.8f - 0.15f * h, 1.0f},
                         {1.0f, 0.0f}})
            letter->scale.addKey(key.first, key.second);
        letter->scale.CalculateGradient(false);
        const float x = -total / 2.0f + (isCoin ? std::trunc(coinW / 2.0f) : coinW + float(column) * step + step / 2.0f);
        for (auto key : {std::make_pair(0.0f, 0.0f), {0.3f, 0.7f}, {0.6f, 0.9f}, {1.0f, 1.0f}})
            letter->position.addKey(key.first, base + FPoint(x, key.second * size + lineOffset));
        letter->position.CalculateGradient(false);
        letters.push_back(letter);
        ++column;
    }
}

void MoneyIncreasing::Update(float dt)
{
    for (const auto& letter : letters)
        letter->elapsed += dt;
}

bool MoneyIncreasing::IsFinished()
{
    return std::all_of(letters.begin(), letters.end(),
                       [](const std::shared_ptr<Letter>& letter) { return letter->elapsed > letter->duration; });
}

void MoneyIncreasing::Draw()
{
    if (!Render::device)
        return;
    for (const auto& letter : letters) {
        const float t = std::clamp(letter->elapsed / letter->duration, 0.0f, 1.0f);
        const float a = std::clamp(letter->alpha.getGlobalFrame(t), 0.0f, 1.0f);
        const FPoint at = letter->position.getGlobalFrame(t);
        const float scale = letter->scale.getGlobalFrame(t);
        if (letter->printer) {
            letter->printer->position = at;
            letter->printer->scale = scale;
        }
        Render::PushAlpha(a);
        // The shadow: 0.2 a on top of a, black, moving out as the glyph fades in.
        Render::PushAlpha(0.2f * a);
        Render::PushColor(Color::FromRGBA(0, 0, 0, 255));
        Render::device->PushMatrix();
        if (letter->picture) {
            Render::device->Translate(math::Vector3(at.x, at.y, 0.0f));
            Render::device->ScaleUniform(scale);
            Render::device->Translate(math::Vector3(9.0f * a, -16.0f * a, 0.0f));
            DrawCentred(*letter->picture);
        } else if (letter->printer) {
            Render::device->Translate(math::Vector3(9.0f * a, -16.0f * a, 0.0f));
            letter->printer->Draw();
        }
        Render::device->PopMatrix();
        Render::PopColor();
        Render::PopAlpha();
        if (letter->picture) {
            Render::device->PushMatrix();
            Render::device->Translate(math::Vector3(at.x, at.y, 0.0f));
            Render::device->ScaleUniform(scale);
            DrawCentred(*letter->picture);
            Render::device->PopMatrix();
        } else if (letter->printer) {
            letter->printer->Draw();
        }
        Render::PopAlpha();
    }
}
