#include "hiddenobject/ISpyEditorWindows.h"

#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"

#include <algorithm>

std::function<std::shared_ptr<EditorObjectWindow>()> EditorObjectWindow::make = [] {
    return std::make_shared<EditorObjectWindow>();
};

std::function<std::shared_ptr<ObjectListView>()> ObjectListView::make = [] {
    return std::make_shared<ObjectListView>();
};

void ObjectListView::Wheel(int delta)
{
    if (!selected || !objects || objects->empty())
        return;
    *selected = std::clamp(*selected - delta, 0, int(objects->size()) - 1);
}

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
