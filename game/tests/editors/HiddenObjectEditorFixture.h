#pragma once

#include "../state/GameFilesFixture.h"

#include "core/messages/Message.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/TextTestSupport.h"
#include "gui/Widget.h"
#include "hiddenobject/ISpyField.h"

#include <string>
#include <vector>

// The editor parts' fonts (monospaced: 10 units a character, 5 a space) and
// the field's edit-box template.
class HiddenObjectEditorTest : public GameFilesTest {
protected:
    HiddenObjectEditorTest()
    {
        for (const char* font : {"plainsans", "EditorFont", "EditorFont2"})
            TextTest::RegisterMonoFont(font);
        ISpyField::FillEditBoxTemplate();
        TakeQueuedMessages();
    }
    ~HiddenObjectEditorTest() override { TakeQueuedMessages(); }

    static Message Key(int code) { return Message("KeyPress", std::to_string(code)); }

    // The names of the queued messages, taken off the queue.
    static std::vector<std::string> QueuedNames()
    {
        std::vector<std::string> names;
        for (const Message& message : TakeQueuedMessages())
            names.push_back(message.getPublisher());
        return names;
    }
};

// A widget that keeps the messages it receives.
class RecordingOwner : public GUI::Widget {
public:
    RecordingOwner() : GUI::Widget("Owner") {}
    void AcceptMessage(const Message& message) override { received.push_back(message); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Message& message : received)
            names.push_back(message.getPublisher());
        return names;
    }

    std::vector<Message> received;
};
