/*
 * Shows a hint board with an arrow beside an anchor point, fading it in after a hover delay and
 * out once requests stop. An owner repeats ShowText or ShowById before each Update while the hint
 * is wanted, because Update consumes the request after stepping the timing and the layout that
 * Draw paints. ShowById finds anchor, direction and group in the loaded settings and hands over to
 * ShowText, which accepts or refuses new content. Pictures, corner sizes, delay and scale are
 * shared, so constructing another tooltip or loading settings changes them for existing ones too.
 */
#include "widgets/Tooltip.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "gui/StretchBox.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <rapidxml/rapidxml.hpp>

#include <cmath>

namespace {

constexpr char kFont[] = "a_RoundSans14";
constexpr int kDefaultCorner = 50;

// Shared by every tooltip of the program.
struct SharedValues {
    Render::Texture* board = nullptr;  // the pictures belong to the resource manager
    Render::Texture* arrow = nullptr;
    FPoint arrowSize;
    int left = 0, right = 0, top = 0, bottom = 0;  // corner sizes of the board picture
    float showDelay = 1.5f;  // of the latest request
    float scale = 1.0f;      // of the latest accepted request
};

SharedValues shared;
// Lives until the program ends: never destroyed by the exit handlers, which
// would run after the fonts and the device it draws with are gone.
Tooltip* globalTooltip = nullptr;

// Halves go away from zero, so v and -v round to opposite values; Draw relies on this to centre
// the text.
int RoundHalfAway(float v)
{
    return static_cast<int>(std::lround(v));
}

IPoint ReadPosChild(const rapidxml::xml_node<char>* element, const char* child, const std::string& where)
{
    const rapidxml::xml_node<char>* pos = element->first_node(child);
    if (!pos) {
        Core::LogError(where + " has no \"" + child + "\"; (0, 0) is used");
        return IPoint(0, 0);
    }
    return IPoint(Xml::ReadIntOr(pos, "x", 0), Xml::ReadIntOr(pos, "y", 0));
}

}  // namespace

Tooltip::Tooltip(const std::string& settingsFile)
{
    shared.board = Core::resourceManager.GetTexture("#StretchBoard");
    shared.arrow = Core::resourceManager.GetTexture("#tooltip_arrow");
    if (shared.arrow) {
        const IRect surface = shared.arrow->GetSurfaceRect();
        shared.arrowSize = FPoint(static_cast<float>(surface.width), static_cast<float>(surface.height));
    }
    LoadSettings(settingsFile);
}

Tooltip::~Tooltip() = default;

Tooltip* Tooltip::Global()
{
    return globalTooltip;
}

// Deletes the previous global tooltip, so pointers and references to it taken earlier must not be
// used after this call.
Tooltip& Tooltip::MakeGlobal()
{
    delete globalTooltip;
    globalTooltip = new Tooltip();
    return *globalTooltip;
}

Tooltip& Tooltip::EnsureGlobal()
{
    if (!globalTooltip)
        return MakeGlobal();
    return *globalTooltip;
}

void Tooltip::ResetGlobal()
{
    delete globalTooltip;
    globalTooltip = nullptr;
}

void Tooltip::LoadSettings(const std::string& fileName)
{
    entries.clear();
    // Defaults go in before the file is read, so each early return below leaves usable corner
    // sizes, no extra size and an empty entry table.
    shared.left = shared.right = shared.top = shared.bottom = kDefaultCorner;
    settingsExtraSize = IPoint(0, 0);
    extraSize = settingsExtraSize;
    int size = 0;
    std::unique_ptr<char[]> bytes = Core::ReadFileToMemory(fileName, &size, 1);
    if (!bytes) {
        Core::LogError("Tooltip settings " + fileName + " cannot be read; defaults are used");
        return;
    }
    // rapidxml parses zero-terminated text in place and its nodes point into this buffer, so bytes
    // is declared before the document and outlives it.
    bytes[size] = '\0';
    rapidxml::xml_document<char> document;
    try {
        Core::ParseXmlInPlace(document, bytes.get(), fileName);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError("Tooltip settings " + fileName + " do not parse (" + error.what() + "); defaults are used");
        return;
    }
    const rapidxml::xml_node<char>* root = document.first_node("Tooltip");
    if (!root) {
        Core::LogError("Tooltip settings " + fileName + " have no \"Tooltip\" element; defaults are used");
        return;
    }
    shared.left = Xml::ReadIntOr(root, "leftCornersWidth", kDefaultCorner);
    shared.right = Xml::ReadIntOr(root, "rightCornersWidth", kDefaultCorner);
    shared.top = Xml::ReadIntOr(root, "topCornersHeight", kDefaultCorner);
    shared.bottom = Xml::ReadIntOr(root, "bottomCornersHeight", kDefaultCorner);
    settingsExtraSize = ReadPosChild(root, "TextAdditionalSize", "Tooltip settings " + fileName);
    extraSize = settingsExtraSize;
    for (const auto* info = root->first_node("TooltipInfo"); info; info = info->next_sibling("TooltipInfo")) {
        if (!Xml::HasAttribute(info, "id")) {
            Core::LogError("Tooltip settings " + fileName + ": a \"TooltipInfo\" without \"id\" is skipped");
            continue;
        }
        const std::string id = Xml::ReadString(info, "id");
        TooltipInfo entry;
        entry.anchor = ReadPosChild(info, "Pos", "Tooltip settings " + fileName + ", entry \"" + id + "\",");
        // A missing "dir" reads 3, which UpdateLayout handles in its default case.
        entry.direction = Xml::ReadIntOr(info, "dir", 3);
        entry.group = Xml::ReadStringOr(info, "group", "");
        entries.emplace(id, entry);  // of two entries with one id the first counts
    }
}

void Tooltip::ShowText(const std::string& newTextId, const IPoint& newAnchor, int newDirection, float showDelay,
                       const std::string& newGroup, const IPoint& newExtraSize, float scale)
{
    shared.showDelay = showDelay;
    // A repeat of the present content only renews the request. Direction, group, extra size and
    // scale are not compared, so a change in those alone has no effect.
    if (newAnchor.x == RoundHalfAway(anchor.x) && newAnchor.y == RoundHalfAway(anchor.y) && newTextId == textId) {
        requested = true;
        return;
    }
    hoverTime = 0.0f;
    // Forgetting the entry keeps a refused one that shares the present text from passing
    // ShowById's early test on the next call.
    entryId.clear();
    // While a tooltip is visible, new content replaces it only within the same non-empty group,
    // and then keeps its opacity without a new delay. Otherwise the request is dropped, the old
    // tooltip fades out, and the caller has to keep asking until it is gone.
    if (visible && (newGroup.empty() || newGroup != group)) {
        requested = false;
        refusedThisFrame = true;
        return;
    }
    extraSize = IPoint(settingsExtraSize.x + newExtraSize.x, settingsExtraSize.y + newExtraSize.y);
    shared.scale = scale;
    SetContent(newDirection, newTextId, newAnchor, newGroup);
    // Lays out the new content at once, with no time passing. Update clears the request flag, so
    // the flag is set after it.
    Update(0.0f);
    requested = true;
}

void Tooltip::ShowById(const std::string& newEntryId, const std::string& newTextId, float showDelay)
{
    shared.showDelay = showDelay;
    requested = true;
    // ShowText empties entryId when it takes new content. The second identical call therefore
    // still goes through ShowText's own comparison, and this shortcut works from the third one on.
    if (newEntryId == entryId && newTextId == textId)
        return;
    entryId = newEntryId;
    auto found = entries.find(newEntryId);
    if (found == entries.end()) {
        Core::htmlLog.WriteTitledColored("Tooltip error!", "Blue", "Id not exist: \"" + newEntryId + "\"!");
        // Storing a default entry means an unknown id is logged once, not on each request, until
        // the settings are loaded again.
        found = entries.emplace(newEntryId, TooltipInfo()).first;
    }
    const TooltipInfo info = found->second;
    ShowText(newTextId, info.anchor, info.direction, showDelay, info.group, IPoint(0, 0), 1.0f);
}

void Tooltip::SetContent(int newDirection, const std::string& newTextId, const IPoint& newAnchor,
                         const std::string& newGroup)
{
    direction = newDirection;
    // The text is copied so that the font and centring are changed on the tooltip's own block. Its
    // size is measured after that change, since the font determines it.
    text = *Core::resourceManager.GetText(newTextId);
    TextStyle style = text.GetStyle();
    const TextStyle old = style;
    style.font = Render::FontRef(kFont);
    style.hAlign = kTextCenter;
    style.vAlign = kTextCenter;
    text.ChangeBaseStyle(old, style);
    textSize = text.GetSize();
    anchor = FPoint(static_cast<float>(newAnchor.x), static_cast<float>(newAnchor.y));
    boardPoint = anchor;
    textId = newTextId;
    group = newGroup;
}

void Tooltip::HideNow()
{
    hoverTime = 0.0f;
    requested = false;
    refusedThisFrame = false;
    visible = false;
}

void Tooltip::Update(float dt)
{
    UpdateTiming(dt);
    UpdateLayout();
    // A request lasts for one update; without a new one the next Update counts as time away.
    requested = false;
    refusedThisFrame = false;
}

void Tooltip::UpdateTiming(float dt)
{
    // Time away drains the hover time instead of resetting it: with a delay of 1.5, one second
    // over the item and 0.4 away leave 0.6, so 0.9 more is needed. Once visible, the value no
    // longer drains.
    if (requested)
        hoverTime += dt;
    else if (!visible)
        hoverTime -= dt;
    if (hoverTime < 0.0f)
        hoverTime = 0.0f;
    if (requested && hoverTime >= shared.showDelay) {
        hoverTime = shared.showDelay;
        visible = true;
    }
    if (visible && requested) {
        timeSinceLastRequest = 0.0f;
        alpha += kFadeSpeed * dt;
        // The sound waits for half opacity and plays once per showing. The flag is reset only when
        // the fade-out ends, so a request during the fade brings the tooltip back without a second
        // sound.
        if (alpha > 0.5f && !soundPlayed) {
            soundPlayed = true;
            PlaySound("tip_show");
        }
        if (alpha > 1.0f)
            alpha = 1.0f;
    } else if (visible) {
        timeSinceLastRequest += dt;
        // Gaps shorter than kHideDelay leave the opacity as it is, which stops flicker when
        // requests pause briefly.
        if (timeSinceLastRequest >= kHideDelay) {
            alpha -= kFadeSpeed * dt;
            if (alpha < 0.0f) {
                alpha = 0.0f;
                visible = false;
                hoverTime = 0.0f;
                soundPlayed = false;
            }
        }
    }
}

FPoint Tooltip::GetBoardSize() const
{
    return FPoint(static_cast<float>(textSize.x + extraSize.x + shared.left + shared.right),
                  static_cast<float>(textSize.y + extraSize.y + shared.top + shared.bottom));
}

void Tooltip::UpdateLayout()
{
    const FPoint board = GetBoardSize();
    // The arrow ends up 2 units from the anchor, on the board's side. For direction 0, scale 1 and
    // a board 222 wide, dx is 200: the board point moves to anchor.x - 100, the arrow offset is
    // 98, and the arrow sits at anchor.x - 2.
    const float dx = board.x - 22.0f * shared.scale;
    const float dy = board.y - 20.0f * shared.scale;
    boardPoint = anchor;
    switch (direction) {
    case 0:
        boardPoint.x = anchor.x - dx / 2.0f;
        arrowOffset = FPoint(dx / 2.0f - 2.0f, 0.0f);
        arrowAngle = 0.0f;
        break;
    case 1:
        boardPoint.y = anchor.y - dy / 2.0f;
        arrowOffset = FPoint(0.0f, dy / 2.0f - 2.0f);
        arrowAngle = 90.0f;
        break;
    case 2:
        boardPoint.x = anchor.x + dx / 2.0f;
        arrowOffset = FPoint(2.0f - dx / 2.0f, 0.0f);
        arrowAngle = 180.0f;
        break;
    default:
        boardPoint.y = anchor.y + dy / 2.0f;
        arrowOffset = FPoint(0.0f, 2.0f - dy / 2.0f);
        arrowAngle = 270.0f;
        break;
    }
}

float Tooltip::GetHorizontalCorrection() const
{
    const float w = static_cast<float>(textSize.x + extraSize.x);
    const float halfWidth = (static_cast<float>(shared.left + shared.right) * shared.scale + w) / 2.0f;
    const float bx = boardPoint.x;
    // Only the nearer side is tested, split at x = 512. The board may pass a screen edge by
    // kScreenOverhang; beyond that the result is the shift back, positive from the left edge and
    // negative from the right one.
    if (bx < 512.0f)
        return halfWidth > bx + kScreenOverhang ? halfWidth - (bx + kScreenOverhang) : 0.0f;
    const float over = bx + halfWidth - kScreenOverhang - static_cast<float>(Render::device->GetWidth());
    return over > 0.0f ? -over : 0.0f;
}

void Tooltip::Draw()
{
    if (!visible)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const float w = static_cast<float>(textSize.x + extraSize.x);
    const float h = static_cast<float>(textSize.y + extraSize.y);
    const float left = static_cast<float>(shared.left), bottom = static_cast<float>(shared.bottom);
    Render::PushAlpha(alpha);
    device.PushMatrix();
    device.Translate(math::Vector3(boardPoint.x + GetHorizontalCorrection(), boardPoint.y, 0.0f));
    // Moves the origin to the board's corner. With left 50 and w 121 this is -111, and the text
    // below is placed at +111, so its centre falls exactly on the board point.
    device.Translate(math::Vector3(static_cast<float>(RoundHalfAway(-left - w / 2.0f)),
                                   static_cast<float>(RoundHalfAway(-bottom - h / 2.0f)), 0.0f));
    GUI::StretchBox box(shared.board, shared.left, shared.right, shared.top, shared.bottom, GUI::StretchBox::Stretch,
                        false);
    device.PushMatrix();
    device.Scale(shared.scale, shared.scale, 1.0f);
    // The size is divided by the scale because the matrix multiplies it back: 220 at scale 2 is
    // passed as 110. The text is drawn after the pop and is not scaled.
    box.Draw(0.0f, (left + static_cast<float>(shared.right) + w) / shared.scale, 0.0f,
             (static_cast<float>(shared.top) + bottom + h) / shared.scale);
    device.PopMatrix();
    text.Draw(static_cast<float>(RoundHalfAway(left + w / 2.0f)), static_cast<float>(RoundHalfAway(bottom + h / 2.0f)));
    device.PopMatrix();

    if (shared.arrow) {
        device.PushMatrix();
        // The horizontal correction is left out here, so the arrow keeps pointing at the anchor
        // while the board slides back onto the screen.
        device.Translate(math::Vector3(boardPoint.x + arrowOffset.x, boardPoint.y + arrowOffset.y, 0.0f));
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), arrowAngle);
        device.ScaleUniform(shared.scale);
        // The last shift puts the picture's middle at the origin, so the arrow turns and scales
        // about its own centre.
        device.Translate(math::Vector3(-shared.arrowSize.x / 2.0f, -shared.arrowSize.y / 2.0f, 0.0f));
        shared.arrow->Draw(IPoint(0, 0));
        device.PopMatrix();
    }
    Render::PopAlpha();
}

void Tooltip::PlaySound(const std::string& id)
{
    MM::manager.PlaySample(id, false);
}
