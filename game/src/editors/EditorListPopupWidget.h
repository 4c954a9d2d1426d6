#pragma once

#include "core/math/Color.h"
#include "core/math/IPoint.h"
#include "widgets/PopupGroupWidget.h"

#include <string>

class Message;

// The common ground of the level editor's list popups: a popup of its own
// layer that covers the whole back buffer with a grid of columns drawn in
// code instead of its dialog. Entry i lies in column i / rowsPerColumn at
// x = columnWidth * (column - firstColumn), its lower edge at
// y = H - (i % rowsPerColumn + 1) * RowHeight(); the band below the first
// row height holds the buttons. (layerName, "Init") opens it while idle; an
// empty list answers "Cancle" once.
class EditorListPopupWidget : public PopupGroupWidget {
public:
    static constexpr const char* kFontName = "a_RoundSans17";
    // Highlighted entries print in red, the others in black on the white backdrop.
    static Color Highlighted() { return Color::FromRGB(255, 0, 0); }
    static Color Plain() { return Color::FromRGB(0, 0, 0); }

    EditorListPopupWidget(const std::string& name, const Xml::TiXmlElement& element, std::string layerName,
                          int columnWidth, int rowsPerColumn);

    // The widget's own press and then its release, at the same point.
    bool MouseDoubleClick(const IPoint& point) override;
    // Scrolls by whole columns, never before the first column nor past the
    // column of the last entry.
    bool MouseWheel(int steps) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // The back buffer's size; the logical screen's without a device.
    static IPoint ScreenSize();

    int columnWidth;
    int rowsPerColumn;
    int firstColumn = 0;

protected:
    virtual int EntryCount() const = 0;
    // The back buffer's height / (rowsPerColumn + 1).
    int RowHeight() const;
    // The lower left corner of entry i on screen.
    IPoint EntryPosition(int index) const;
    // The index of the entry place under the point (may be past the list).
    int EntryIndexAt(const IPoint& point) const;
    bool IsEntryShown(int index) const { return index / rowsPerColumn >= firstColumn; }
    // Answers ("Close", popupName) with "result" and the answer's variables,
    // once: a popup that already answered stays quiet.
    void SendAnswer(const std::string& result, const Message& variables);
    // The plain rectangle over the whole screen in the current colour; the
    // list's font becomes current.
    static void DrawBackdrop();
    // One line of the list's font, scale 1.
    static void PrintText(const IPoint& position, const std::string& text, int alignment, const Color& colour);
    // The column and row lines, in black.
    void DrawGrid() const;

private:
    std::string layerName;
};
