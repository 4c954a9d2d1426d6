#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <memory>
#include <utility>
#include <vector>

class ISpyItem;
class ISpySprite;

// The hidden-object level editor's state: whether it is on and the object it
// shows, as an item or as a plain sprite. The field owns one. The right
// mouse button drags the shown object, with its shadows and overlays.
class ISpyEditor {
public:
    void SelectItem(std::shared_ptr<ISpyItem> selected);
    void SelectSprite(std::shared_ptr<ISpySprite> selected);
    void ClearItem();
    void ClearSprite();
    std::shared_ptr<ISpySprite> GetSprite() const { return sprite; }
    std::shared_ptr<ISpyItem> GetItem() const { return item; }
    bool IsItemSelected() const { return isItem; }
    bool HasSelection() const { return hasSelection; }
    // The shown object: the item or the sprite; null without a selection.
    std::shared_ptr<ISpySprite> GetShown() const;

    // While the editor is on: a frame (blue for an item, orange for a plain
    // sprite) round the shown object's picture and a
    // small cross on its position; else nothing.
    void Draw() const;
    // A right-button press over the shown object grabs it there: the point
    // grabbed stays under the mouse while the drag lasts. False when the
    // press missed it.
    bool GrabShown(const IPoint& point);
    // While the right button is held the grabbed object follows the mouse
    // (a move onto the shown object with the button held grabs it) and the
    // screen's edit window hears "RefreshEditWindowPos"; a release ends the
    // drag.
    void MouseMove(const IPoint& point);
    // While the editor is on with a selection and arrowsEnabled: a held
    // arrow key steps the shown object one unit at once and then every 15
    // updates, every update while Shift is held; each step is told as by a
    // drag.
    void UpdateArrows(float dt);

    bool on = false;
    // The last press went to the scene rather than to the editor's controls.
    bool arrowsEnabled = false;

private:
    std::shared_ptr<ISpyItem> item;
    std::shared_ptr<ISpySprite> sprite;
    bool isItem = true;
    bool hasSelection = false;
    bool dragging = false;
    // Each dragged sprite (the shown object first, then its shadows and
    // overlays) with its position minus the mouse at the grab.
    std::vector<std::pair<std::shared_ptr<ISpySprite>, FPoint>> grabbed;
    int repeat = 0;  // updates until a held arrow key steps again

    // The shown object, with its shadows and overlays, moves by the step;
    // the screen's edit window hears "RefreshEditWindowPos".
    void MoveShown(ISpySprite& shown, const FPoint& step) const;
    void TellShownPosition(ISpySprite& shown) const;
};

// The editor's settings, one for the program: they keep their values across
// levels and fields.
struct ISpyEditorSettings {
    static inline bool highlightSelected = false;  // the selection drawn again, additive
    static inline bool showGeneralWindow = true;   // the selection's window shown; selection keys work
    static inline bool moveObject = false;         // the selection's window takes the mouse anyway
    static inline bool showEffectCenter = false;
};
