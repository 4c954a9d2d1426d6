#include "hiddenobject/ISpyEditorWindows.h"

#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"

std::function<std::shared_ptr<EditorObjectWindow>()> EditorObjectWindow::make = [] {
    return std::make_shared<EditorObjectWindow>();
};

void EditQuestionBox::Ask(const std::string& text, const IPoint&, const Color&, const std::string& answerCommand)
{
    question = text;
    command = answerCommand;
    shown = true;
}

void EditQuestionBox::Yes()
{
    if (!shown)
        return;
    shown = false;
    SendToISpyWidget(Message("Command", command));
}
