#include "editors/Match3Editor.h"

#include "core/messages/Message.h"
#include "widgets/MessageVariables.h"

namespace {

constexpr int kSaveTool = 44;

// A popup's answer is Ok when its "result" says so.
bool AnsweredOk(const Message& message)
{
    std::string result;
    return TryGetString(message.getVariables(), "result", result) && result == "Ok";
}

}  // namespace

void Match3Editor::AcceptMessage(const Message& message, Match3CellGrid& cells, std::int32_t& sizeX,
                                 std::int32_t& sizeY)
{
    if (message.is("Close", "OverwriteLevelPopup") && AnsweredOk(message))
        SaveLevel(cells, sizeX, sizeY, true);
}

void Match3Editor::RunAction(int tool, const Match3CellGrid& cells, int sizeX, int sizeY)
{
    if (tool == kSaveTool)
        SaveLevel(cells, sizeX, sizeY, false);
}
