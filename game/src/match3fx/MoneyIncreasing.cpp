/*
 * Lays out a coin and a line of characters as separate letters, each with its own alpha, scale and
 * position curve, and plays them back from one elapsed time per letter. Both constructors go
 * through Build, which fills the letters; Update only advances their clocks, and Draw samples the
 * curves at the clamped share of the duration. Letters and the vectors that held them pass from
 * ended figures to new ones through two static pools: the destructor fills them, Build and
 * TakeLetter empty them.
 */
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

const std::string kMoneyStyle = "Match3MoneyIncrement";
const char* const kCoin = "Match3Coin";

// Ended figures' letters and letter lists, kept for the next figures; as
// many as a busy board shows at once.
constexpr std::size_t kSpareLettersAtMost = 512;
constexpr std::size_t kSpareFiguresAtMost = 64;

// A function-local static, so the pool exists from the first figure on and is shared by all of
// them.
std::vector<std::shared_ptr<MoneyIncreasing::Letter>>& SpareMoneyLetters()
{
    static std::vector<std::shared_ptr<MoneyIncreasing::Letter>> spares;
    return spares;
}

std::vector<std::vector<std::shared_ptr<MoneyIncreasing::Letter>>>& SpareMoneyLetterLists()
{
    static std::vector<std::vector<std::shared_ptr<MoneyIncreasing::Letter>>> spares;
    return spares;
}

// Puts the middle of the picture on the current origin, so a scale set on the matrix beforehand
// grows it about its centre.
void DrawCentred(Render::Texture& picture)
{
    const IRect image = picture.GetImageRect();
    picture.DrawF(FPoint(-image.width / 2.0f, -image.height / 2.0f));
}

}  // namespace

// An amount is laid out on one line; the false flag turns off the line break handling of free
// text.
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
    // Without the picture the coin takes no width, and its letter, having neither picture nor
    // printer, draws nothing.
    Render::Texture* coin = Core::resourceManager.GetTexture(kCoin);
    const float coinW = coin ? float(coin->GetImageRect().width) : 0.0f;
    const TextPrinter measure(kMoneyStyle, text, FPoint(0.0f, 0.0f));
    const float total = float(measure.GetTextWidth()) + coinW;
    const int n = int(text.size());
    // Characters are spaced evenly by the average width, not by their own widths. An empty text
    // gets step 0 instead of a division by zero.
    const float step = n > 0 ? (total - coinW) / float(n) : 0.0f;
    const FPoint base = position + FPoint(30.0f, 15.0f);
    int column = -1;
    float lineOffset = 0.0f;
    // The spares' room is taken here, so that the destructor keeps spares
    // without taking memory.
    SpareMoneyLetters().reserve(kSpareLettersAtMost);
    auto& spareLists = SpareMoneyLetterLists();
    spareLists.reserve(kSpareFiguresAtMost);
    // A new figure has no storage yet, so it takes over an emptied vector of an ended one together
    // with its capacity.
    if (letters.capacity() == 0 && !spareLists.empty()) {
        letters = std::move(spareLists.back());
        spareLists.pop_back();
    }
    letters.reserve(std::size_t(n) + 1);
    // Index -1 is the coin, so even an empty text yields one letter.
    for (int i = -1; i < n; ++i) {
        const bool isCoin = i < 0;
        // The break character still gets a letter of its own, at column -(n / 4), and the next
        // character stands one column further. With n = 12 the break is at column -3 and the new
        // line's first visible character at -2.
        if (freeText && !isCoin && text[std::size_t(i)] == '\n') {
            column = -(n / 4);
            lineOffset -= 1.1f * float(measure.GetLineHeight());
        }
        // Spreads the timing along the text: for n = 3 the coin gets 0.5 and the digits 0, 0.5 and
        // 1. With at least one character h stays below 2, which keeps the rising key before 0.5
        // and the falling key after it.
        const float h = std::fabs(2.0f * float(i) / float(n + 1));
        std::shared_ptr<Letter> letter = TakeLetter(!isCoin);
        // A negative clock is the delay: until it reaches 0, Draw clamps the time to 0, where the
        // alpha and scale keys are 0.
        letter->elapsed = -delay;
        if (isCoin) {
            letter->picture = coin;
        } else {
            const std::string glyph(1, text[std::size_t(i)]);
            // A recycled glyph letter brings its printer along, which is overwritten in place
            // instead of allocated again.
            if (letter->printer)
                *letter->printer = TextPrinter(kMoneyStyle, glyph, FPoint(0, 0));
            else
                letter->printer = std::make_shared<TextPrinter>(kMoneyStyle, glyph, FPoint(0, 0));
        }
        // Each curve's keys in one piece of memory, not grown key by key.
        letter->alpha.Reserve(4);
        letter->scale.Reserve(5);
        letter->position.Reserve(4);
        // Key times are shares of the duration. With h = 0 the letter is fully visible at 0.2
        // (0.34 s of 1.7 s), with h = 1 at 0.35 (about 0.6 s), and it starts to fade at 0.8 or
        // 0.65.
        for (auto key : {std::make_pair(0.0f, 0.0f), {0.15f * h + 0.2f, 1.0f}, {0.8f - 0.15f * h, 1.0f}, {1.0f, 0.0f}})
            letter->alpha.addKey(key.first, key.second);
        letter->alpha.CalculateGradient(false);
        // The 1.3 overshoot falls on the same moment as full alpha, then the letter settles to 1
        // by the middle of its life.
        for (auto key : {std::make_pair(0.0f, 0.0f), {0.15f * h + 0.2f, 1.3f}, {0.5f, 1.0f}, {0.8f - 0.15f * h, 1.0f},
                         {1.0f, 0.0f}})
            letter->scale.addKey(key.first, key.second);
        letter->scale.CalculateGradient(false);
        // Gives the centre of each letter, with coin and text together centred on 0. For a 40 wide
        // coin and three digits 60 wide in all, total is 100 and step 20: the coin lies at -30,
        // the digits at 0, 20 and 40.
        const float x = -total / 2.0f + (isCoin ? std::trunc(coinW / 2.0f) : coinW + float(column) * step + step / 2.0f);
        // The rise slows down: for size 100 the letter is 70 up at 0.3 of its life, 90 at 0.6 and
        // 100 at the end.
        for (auto key : {std::make_pair(0.0f, 0.0f), {0.3f, 0.7f}, {0.6f, 0.9f}, {1.0f, 1.0f}})
            letter->position.addKey(key.first, base + FPoint(x, key.second * size + lineOffset));
        letter->position.CalculateGradient(false);
        letters.push_back(letter);
        ++column;
    }
}

MoneyIncreasing::~MoneyIncreasing()
{
    auto& spares = SpareMoneyLetters();
    // A letter that someone still holds through a copied pointer is left out, since TakeLetter
    // would reset it under that holder.
    for (auto& letter : letters)
        if (spares.size() < kSpareLettersAtMost && letter.use_count() == 1)
            spares.push_back(std::move(letter));
    auto& spareLists = SpareMoneyLetterLists();
    if (spareLists.size() < kSpareFiguresAtMost) {
        // Clearing drops the remaining letters but keeps the capacity, which is what the next
        // figure is after.
        letters.clear();
        spareLists.push_back(std::move(letters));
    }
}

std::shared_ptr<MoneyIncreasing::Letter> MoneyIncreasing::TakeLetter(bool glyph)
{
    auto& spares = SpareMoneyLetters();
    if (spares.empty())
        return std::make_shared<Letter>();
    // The latest spare of the same kind (a glyph keeps its printer), else the latest.
    auto same = std::find_if(spares.rbegin(), spares.rend(),
                             [glyph](const std::shared_ptr<Letter>& spare) { return (spare->printer != nullptr) == glyph; });
    // A reverse iterator's base points one past its element, hence the step back. With no spare of
    // the wanted kind the last one is taken, and Build makes a printer if the letter lacks one.
    auto taken = same != spares.rend() ? std::prev(same.base()) : std::prev(spares.end());
    std::shared_ptr<Letter> letter = std::move(*taken);
    spares.erase(taken);
    // A fresh letter that keeps its curves' memory and a glyph's printer,
    // which prints the new glyph.
    Letter fresh;
    // For a coin the old printer is not carried over and goes with the assignment below. The old
    // picture is dropped in either case; Draw looks at the picture first, so a glyph keeping one
    // would show as a coin.
    if (glyph)
        fresh.printer = std::move(letter->printer);
    fresh.alpha = std::move(letter->alpha);
    fresh.alpha.Clear();
    fresh.scale = std::move(letter->scale);
    fresh.scale.Clear();
    fresh.position = std::move(letter->position);
    fresh.position.Clear();
    *letter = std::move(fresh);
    return letter;
}

void MoneyIncreasing::Update(float dt)
{
    for (const auto& letter : letters)
        letter->elapsed += dt;
}

// The letters share one delay and one duration, so they run out on the same step.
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
        // The outer alpha covers shadow and letter alike; each push below needs its pop before the
        // next letter.
        Render::PushAlpha(a);
        // The shadow: 0.2 a on top of a, black, moving out as the glyph fades in.
        Render::PushAlpha(0.2f * a);
        Render::PushColor(Color::FromRGBA(0, 0, 0, 255));
        Render::device->PushMatrix();
        // The coin's shadow offset is applied inside the scale, so at scale 1.3 and full alpha it
        // is 11.7 and -20.8. A glyph's offset is not scaled by the matrix, because its printer
        // holds position and scale itself.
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
        // Drawn after the shadow so that the letter covers it.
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
