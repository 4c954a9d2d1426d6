/*
 * Asks a modal yes-or-no question on top of the editor. Opening it stores the question and the
 * command to send, then lays out two buttons in the box's own coordinates. Presses and releases
 * are shifted to those coordinates, and a release that completes a click on either button hides
 * the box.
 */
#include "editors/ConfirmDialog.h"

#include "core/messages/Message.h"
#include "editors/EditorDrawing.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

namespace {

const char* const kConfirmFont = "EditorFont2";

}  // namespace

void ConfirmDialog::Open(const std::string& answerCommand, const std::string& text, const Color& background,
                         const IPoint& corner)
{
    colour = background;
    question = text;
    command = answerCommand;
    rect = rect.MovedTo(corner.x, corner.y);
    visible = true;
    rect.width = Render::GetStringWidth(question, kConfirmFont) + 10;
    buttons.clear();
    // The buttons are 50 wide and centred on one quarter and three quarters of the box, so the
    // width must be set first: a question 190 wide gives a box of 200, with the buttons at x 25
    // and 125.
    buttons.emplace_back("Yes", IRect(rect.width / 4 - 25, 10, 50, 20), "#cell_button_type", "");
    buttons.emplace_back("Cancel", IRect(3 * rect.width / 4 - 25, 10, 50, 20), "#cell_button_type", "");
    // Neither is the chosen value: both show the veil of a switch that is off.
    for (EditCell& button : buttons)
        button.SetChosen(std::string());
}

void ConfirmDialog::Draw()
{
    if (!visible)
        return;
    FillEditorRect(rect, colour);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(rect.x), float(rect.y), 0.0f));
    Render::BindFont(kConfirmFont);
    Render::PrintString(rect.width / 2, rect.height / 2, question, 1.0f, Render::AlignCenter, false);
    for (EditCell& button : buttons)
        button.Draw();
    Render::device->PopMatrix();
}

bool ConfirmDialog::MouseDown(const IPoint& point)
{
    if (!visible)
        return false;
    for (EditCell& button : buttons)
        button.MouseDown(point - IPoint(rect.x, rect.y));
    return true;  // modal: every press is the box's
}

void ConfirmDialog::MouseUp(const IPoint& point)
{
    if (!visible)
        return;
    Message answer;
    // Every button gets the release, even after one has answered, so that none keeps its pressed
    // flag for a later click.
    for (EditCell& button : buttons) {
        const Message released = button.MouseUp(point - IPoint(rect.x, rect.y));
        if (!answer.is("Command") && released.is("Command"))
            answer = released;
    }
    if (!answer.is("Command"))
        return;
    visible = false;
    if (answer.getData() != "Yes")
        return;
    Message send("Command", command);
    send.getVariables().setBool("press", true);
    SendToISpyWidget(send);
}
