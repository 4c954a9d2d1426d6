// The developer's mesh editor: the overlay that lists a decoration's groups
// and lets the developer pick a mesh piece's position or size label, and the
// keys that then move, turn, resize or speed up that piece.
#include "decor/Beauty.h"

#include "decor/BaseBeauty.h"
#include "state/GameInfo.h"

#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"
#include "platform/WindowMessages.h"
#include "render/DrawHelpers.h"
#include "render/text/Font.h"

bool showDecorationFrames = false;

namespace {

const char* const kOverlayFont = "Floraless12_green";
const char* const kPositionLabel = "(x, y, angle)";
const char* const kSizeLabel = "(width, height, scale)";
constexpr int kOverlayRight = 1000;
constexpr int kOverlayTop = 600;
constexpr int kOverlayLineStep = 20;
constexpr int kOverlayGap = 10;  // pixels between the texts of a line

// Where a mesh line's two labels lie: the size label ends at the right edge,
// the position label before it.
struct BeautyOverlayLabels {
    IRect position;
    IRect size;

    explicit BeautyOverlayLabels(int y)
    {
        const int height = Render::GetFontHeight(kOverlayFont);
        const int sizeWidth = Render::GetStringWidth(kSizeLabel, kOverlayFont);
        const int positionWidth = Render::GetStringWidth(kPositionLabel, kOverlayFont);
        size = IRect(kOverlayRight - sizeWidth, y, sizeWidth, height);
        position = IRect(size.x - kOverlayGap - positionWidth, y, positionWidth, height);
    }
};

void PrintOverlayText(int right, int y, const std::string& text, const Color& colour)
{
    Render::PushColor(colour);
    Render::PrintString(right, y, text, 1.0f, Render::AlignRight, false);
    Render::PopColor();
}

// The editor keys in the order they are tested, with what each does to the
// selected piece's position (a shift, or a turn in degrees) and size (a
// column or row step, or a speed factor).
struct BeautyEditorKey {
    int key;
    IPoint shift;
    float turn;
    const char* resized;  // "meshWidth", "meshHeight" or null
    int step;
    float speedFactor;
};

const BeautyEditorKey kBeautyEditorKeys[] = {
    {Platform::VK_UP, IPoint(0, 1), 0.0f, "meshHeight", 1, 0.0f},
    {Platform::VK_DOWN, IPoint(0, -1), 0.0f, "meshHeight", -1, 0.0f},
    {Platform::VK_LEFT, IPoint(-1, 0), 0.0f, "meshWidth", -1, 0.0f},
    {Platform::VK_RIGHT, IPoint(1, 0), 0.0f, "meshWidth", 1, 0.0f},
    {Platform::VK_HOME, IPoint(), 1.0f, nullptr, 0, 1.1f},
    {Platform::VK_END, IPoint(), -1.0f, nullptr, 0, 0.9090909f},
};

const BeautyEditorKey* HeldEditorKey()
{
    for (const BeautyEditorKey& key : kBeautyEditorKeys)
        if (Core::inputSystem.IsKeyDown(key.key))
            return &key;
    return nullptr;
}

void MoveEditedPiece(BaseBeauty& piece, const BeautyEditorKey& key)
{
    if (key.turn == 0.0f) {
        piece.MoveOffset(key.shift);
        return;
    }
    Message turn("AngleShift");
    turn.getVariables().setFloat("shift", key.turn);
    piece.AcceptMessage(turn);
}

void ResizeEditedPiece(BaseBeauty& piece, const BeautyEditorKey& key)
{
    if (key.resized) {
        Message resize("MeshResizing");
        resize.getVariables().setInt(key.resized, key.step);
        piece.AcceptMessage(resize);
        return;
    }
    Message speed("TimeScaleMultiplier");
    speed.getVariables().setFloat("multiplier", key.speedFactor);
    piece.AcceptMessage(speed);
}

}  // namespace

// visit(y, group name, piece): a group's line (piece null), then a line per
// mesh piece of the group; groups in name order.
template <class Visit>
void Beauty::ForEachOverlayLine(Visit visit) const
{
    int line = 0;
    for (const auto& [name, pieces] : permanentStates) {
        visit(kOverlayTop - kOverlayLineStep * line++, name, std::shared_ptr<BaseBeauty>());
        for (const std::shared_ptr<BaseBeauty>& piece : *pieces)
            if (piece->GetTypeName() == "mesh")
                visit(kOverlayTop - kOverlayLineStep * line++, name, piece);
    }
}

void Beauty::SelectEditorPiece(const IPoint& mousePos)
{
    editorPiece.reset();
    editorPositionMode = false;
    ForEachOverlayLine([&](int y, const std::string&, const std::shared_ptr<BaseBeauty>& piece) {
        if (!piece || editorPiece)
            return;
        const BeautyOverlayLabels labels(y);
        if (labels.position.ContainsHalfOpen(mousePos) || labels.size.ContainsHalfOpen(mousePos)) {
            editorPiece = piece;
            editorPositionMode = labels.position.ContainsHalfOpen(mousePos);
        }
    });
}

void Beauty::DrawDeveloperOverlay(const IPoint& mousePos)
{
    SelectEditorPiece(mousePos);
    const Color plain = Color::FromRGB(255, 255, 255);
    const Color selected = Color::FromRGB(255, 220, 0);
    Render::BindFont(kOverlayFont);
    ForEachOverlayLine([&](int y, const std::string& group, const std::shared_ptr<BaseBeauty>& piece) {
        if (!piece) {
            PrintOverlayText(kOverlayRight, y, group + ":           ", plain);
            return;
        }
        const BeautyOverlayLabels labels(y);
        const bool chosen = piece == editorPiece;
        PrintOverlayText(labels.size.x + labels.size.width, y, kSizeLabel, chosen && !editorPositionMode ? selected : plain);
        PrintOverlayText(labels.position.x + labels.position.width, y, kPositionLabel,
                         chosen && editorPositionMode ? selected : plain);
        const int typeRight = labels.position.x - kOverlayGap;
        PrintOverlayText(typeRight, y, piece->GetTypeName(), plain);
        if (chosen && !editorPositionMode)
            PrintOverlayText(typeRight - kOverlayGap - Render::GetStringWidth(piece->GetTypeName(), kOverlayFont), y,
                             piece->GetEditLabel(), selected);
    });
}

// One step of the first held arrow, Home or End on the selected mesh piece,
// with the frame display on in developer mode.
void Beauty::EditSelectedPiece()
{
    if (!gameInfo.getGlobalBool("devMode", false) || !showDecorationFrames || !editorPiece ||
        editorPiece->GetTypeName() != "mesh")
        return;
    const BeautyEditorKey* key = HeldEditorKey();
    if (!key)
        return;
    Core::messageManager.putMessage(Message("SelectedDecorationChanged"));
    if (editorPositionMode)
        MoveEditedPiece(*editorPiece, *key);
    else
        ResizeEditedPiece(*editorPiece, *key);
}
