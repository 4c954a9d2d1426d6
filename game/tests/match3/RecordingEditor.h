/*
 * Stands in for the level editor, so that tests can see which calls a match-3 field passes on to
 * its editor hook. The installer sets a factory that hands out one shared recorder, and a test
 * reads that recorder's counts and lists through the installer's pointer.
 */
#pragma once

#include "core/messages/Message.h"
#include "match3/Match3EditorHook.h"

#include <memory>
#include <string>
#include <vector>

// A level editor that records what the field asks of it; installed as the
// field's editor for the object's lifetime.
class RecordingEditor : public Match3EditorHook {
public:
    void LoadResources() override { ++resourceLoads; }
    // A test that clears canAttach beforehand plays an editor that does not come up: active then
    // ends false, even if it was true.
    void Attach(Match3CellGrid&, std::int32_t&, std::int32_t&) override { active = canAttach; }
    bool IsActive() const override { return active; }
    void AcceptMessage(const Message& message, Match3CellGrid&, std::int32_t&, std::int32_t&) override
    {
        messages.push_back(message.getPublisher());
    }
    bool MouseDown(const IPoint&, Match3CellGrid&, std::int32_t&, std::int32_t&, int column, int row,
                   bool cellExists) override
    {
        presses.push_back({column, row, cellExists});
        return true;
    }
    void MouseDrag(const IPoint&, Match3CellGrid&, std::int32_t&, std::int32_t&, int column, int row,
                   bool cellExists) override
    {
        drags.push_back({column, row, cellExists});
    }
    void DrawBoard(const Match3CellGrid&, int, int, int, int) override { ++boardDraws; }
    void DrawToolbar() override { ++toolbarDraws; }

    struct Press {
        int column, row;
        bool cellExists;
    };
    bool canAttach = true;
    bool active = false;
    int resourceLoads = 0, boardDraws = 0, toolbarDraws = 0;
    std::vector<std::string> messages;
    std::vector<Press> presses, drags;
};

// Installs a recording editor as the field's editor while it lives.
class InstalledRecordingEditor {
public:
    InstalledRecordingEditor()
    {
        // The lambda holds a bare this, so the destructor must take the factory away. Repeated
        // calls get the same recorder, and its counts add up over them.
        SetMatch3EditorFactory([this](std::shared_ptr<Match3LevelReader>) { return editor; });
    }
    ~InstalledRecordingEditor() { SetMatch3EditorFactory(nullptr); }

    std::shared_ptr<RecordingEditor> editor = std::make_shared<RecordingEditor>();
};
