#pragma once

#include "ShowcasePage.h"
#include "ShowcaseScript.h"

#include "app/Application.h"

#include <memory>
#include <string>
#include <vector>

class Layer;
class XmlFile;

// The showcase program: a window on the game library that shows one page
// of its pages file at a time. PageUp and PageDown switch pages. The page
// gets the frame step, is drawn over a plain background (widgets on the
// screen's layers draw above it) and is fed the pointer; with a script the
// script feeds it instead (and the input system's button state, which
// controls read) and may write frames to picture files. Every message the
// screen delivers reaches the page shown.
class ShowcaseApplication : public Core::Application {
public:
    struct Options {
        std::string pagesFile = "showcase/Pages.xml";
        std::string startPage;   // empty: the first page
        std::string scriptFile;  // empty: a person drives it
    };

    explicit ShowcaseApplication(const Options& options);
    ~ShowcaseApplication() override;

    // False when a script was asked for and could not be read.
    bool IsReady() const { return options.scriptFile.empty() || scripted; }

    // The game widget kit's layer types, then the engine's.
    void RegisterTypes() override;
    // The game's script binding (which holds the engine's), for the pages'
    // layer scripts.
    void RegisterScriptBindings() override;
    void Preload() override;
    void Update(float dt) override;
    // A script runs on fixed steps of 1/30 s, so that what it shows does not
    // depend on how fast the machine draws.
    float FrameTimeStep(float measured) override;
    // A script's frames run their whole drawing, but only those that write a
    // shot reach the screen (the device drops the others' screen draws): the
    // software renderer's pixels are most of a scripted run's time.
    void DrawFrame() override;
    void DrawBackground() override;
    // The last drawing step of a frame, before it is shown: where a frame
    // the script asked for is written out.
    void DrawDebugInfo() override;

private:
    // A layer without widgets that the screen hands every message it
    // delivers (its debug layer); it passes them on to the page shown.
    void ListenToMessages();
    void LoadPages();
    void ShowPage(std::size_t index);
    void ShowPage(const std::string& name);
    void FollowScript(float dt);
    void MoveSystemPointer(const IPoint& point);
    void FollowPerson();
    void FollowPageKeys();
    void PointerMove(const IPoint& point);
    void PointerDown(const IPoint& point);
    void PointerUp(const IPoint& point);

    Options options;
    std::unique_ptr<Layer> messageLayer;
    std::shared_ptr<XmlFile> pagesDocument;
    std::vector<std::unique_ptr<ShowcasePage>> pages;
    ShowcasePage* current = nullptr;
    std::size_t currentIndex = 0;
    ShowcaseScript script;
    bool scripted = false;
    std::string pendingShot;
    IPoint lastPointer{-1, -1};
    bool buttonDown = false;
    bool pageUpDown = false, pageDownDown = false;
};
