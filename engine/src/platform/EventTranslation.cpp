/*
 * Turns SDL events into window messages and keeps a table of held keys beside them. TranslateEvent
 * picks a helper by event type, and the helper appends no message, one or several. Key events
 * update the table, a focus loss puts back the keys SDL has just released, and a focus gain
 * rebuilds the table from SDL's keyboard state. Events must come in the order SDL delivered them,
 * because a focus loss is judged by the key-ups directly before it.
 */
#include "platform/EventTranslation.h"

#include "platform/CodePage.h"
#include "platform/NativeWindow.h"

#include <SDL_keyboard.h>
#include <SDL_video.h>

#include <array>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

// Pairs a key position with its code. Several positions may share a code, as both Shift keys do
// with VK_SHIFT.
struct ScancodeKey {
    SDL_Scancode scancode;
    int virtualKey;
};

// Keys whose code follows their position, not the layout's symbol.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},     {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},      {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},       {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},      {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},          {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},      {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},       {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},            {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},          {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},        {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},      {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},          {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},  {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},   {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},  {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},        {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},  {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

// The keys held, by scancode, with the virtual key each was pressed as.
struct HeldKey {
    bool down = false;
    // Stays in place after a release, so that a focus loss can restore the key by setting down
    // alone.
    int virtualKey = 0;
};
std::array<HeldKey, SDL_NUM_SCANCODES> heldKeys;
// Scancodes released by the key-ups just translated, with nothing else
// between them: when the focus is lost right after, they were SDL's own
// release of every key, which the window would never have received.
std::vector<int> lastReleases;

// Guards each index into heldKeys that comes from an event.
bool IsScancode(int scancode)
{
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES;
}

void SetHeld(int scancode, bool down, int virtualKey)
{
    if (!IsScancode(scancode))
        return;
    heldKeys[scancode].down = down;
    // A release leaves the code as it was at the press, so a layout change in between cannot alter
    // it.
    if (down)
        heldKeys[scancode].virtualKey = virtualKey;
}

void KeepKeysHeldAcrossFocusLoss()
{
    // Indexes without a check because AppendKey stores only scancodes that passed IsScancode.
    for (int scancode : lastReleases)
        heldKeys[scancode].down = true;
}

// The keys SDL reports held when the focus returns (it asks the system then).
void TakeKeysHeldOnFocus()
{
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Visits the whole table, so that keys let go while the window was inactive are cleared as
    // well as new ones set.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        bool down = scancode < count && state && state[scancode];
        int virtualKey = 0;
        if (down) {
            SDL_Keysym key{};
            // Only the scancode and the symbol are filled in, as VirtualKeyFromKeysym reads
            // nothing else.
            key.scancode = static_cast<SDL_Scancode>(scancode);
            key.sym = SDL_GetKeyFromScancode(key.scancode);
            virtualKey = VirtualKeyFromKeysym(key);
        }
        SetHeld(scancode, down, virtualKey);
    }
}

int VirtualKeyFromScancodeRange(SDL_Scancode scancode)
{
    // The F keys are consecutive in both numberings, so the offset carries over: F5 gives VK_F1 +
    // 4.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    // SDL numbers the keypad 1 to 9 and then 0, so 0 needs its own case below; keypad 3 gives
    // VK_NUMPAD0 + 1 + 2.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0)
        return VK_NUMPAD0;
    for (const ScancodeKey& key : kScancodeKeys)
        if (key.scancode == scancode)
            return key.virtualKey;
    return 0;
}

// The character a key-down also types, for the keys that type one without
// producing text input.
int ControlCharacter(int virtualKey)
{
    switch (virtualKey) {
    case VK_ESCAPE: return 27;
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    default: return 0;
    }
}

void AppendKey(const SDL_KeyboardEvent& key, std::vector<WindowMessage>& messages)
{
    int virtualKey = VirtualKeyFromKeysym(key.keysym);
    bool down = key.type == SDL_KEYDOWN;
    SetHeld(key.keysym.scancode, down, virtualKey);
    // Noted before the return for keys without a code, so that the list covers every valid release
    // in the run.
    if (!down && IsScancode(key.keysym.scancode))
        lastReleases.push_back(key.keysym.scancode);
    if (virtualKey == 0)
        return;
    // Alt turns keys into system keys; F10 alone is one too.
    bool system = (key.keysym.mod & KMOD_ALT) != 0 || virtualKey == VK_F10;
    std::uint32_t id = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    messages.push_back({id, static_cast<std::uintptr_t>(virtualKey), 0});
    int character = ControlCharacter(virtualKey);
    // The character follows its key-down and has no counterpart on release; with Alt held it is a
    // system character too.
    if (down && character != 0)
        messages.push_back({system ? WM_SYSCHAR : WM_CHAR, static_cast<std::uintptr_t>(character), 0});
}

// One WM_CHAR per byte of the UTF-8 text in the text code page.
void AppendText(const char* text, std::vector<WindowMessage>& messages)
{
    // A character that takes two bytes in the page, as in 932, arrives as two messages in a row.
    for (unsigned char byte : EncodeToCodePage(text, TextCodePage()))
        messages.push_back({WM_CHAR, byte, 0});
}

void AppendMouseButton(const SDL_MouseButtonEvent& button, std::vector<WindowMessage>& messages)
{
    bool left = button.button == SDL_BUTTON_LEFT;
    // Buttons other than left and right produce no message.
    if (!left && button.button != SDL_BUTTON_RIGHT)
        return;
    std::uint32_t id;
    // Tested before the click count, so that the release ending a double click is still a plain
    // button-up. Presses 1, 2, 3 and 4 of a series give down, double, down, double.
    if (button.type == SDL_MOUSEBUTTONUP)
        id = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    else if (button.clicks % 2 == 0)  // every second click of a series is a double click
        id = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    else
        id = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    messages.push_back({id, 0, MakePointParam(button.x, button.y)});
}

void AppendWheel(const SDL_MouseWheelEvent& wheel, std::vector<WindowMessage>& messages)
{
    float notches = wheel.preciseY;
    // A flipped wheel reports its movement with the opposite sign, which is undone here.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    // Fractions of a notch from fine-grained wheels survive: 0.5 gives half of kWheelDelta. A
    // movement that rounds to 0 sends nothing.
    int delta = static_cast<int>(std::lround(notches * kWheelDelta));
    if (delta != 0)
        messages.push_back({WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16, 0});
}

void AppendWindowEvent(const SDL_WindowEvent& window, std::vector<WindowMessage>& messages)
{
    bool minimised = (SDL_GetWindowFlags(SDL_GetWindowFromID(window.windowID)) & SDL_WINDOW_MINIMIZED) != 0;
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The table is refreshed before the activation is queued, so whoever handles that message
        // already sees the current keys.
        TakeKeysHeldOnFocus();
        // The bit above the low word tells the receiver that the window is activated while
        // minimised.
        messages.push_back({WM_ACTIVATE, WA_ACTIVE | (minimised ? 0x10000u : 0u), 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Must run before TranslateEvent clears lastReleases at its end.
        KeepKeysHeldAcrossFocusLoss();
        messages.push_back({WM_ACTIVATE, WA_INACTIVE, 0});
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        messages.push_back({WM_SIZE, SIZE_MAXIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        messages.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_RESTORED:
        messages.push_back({WM_SIZE, SIZE_RESTORED, 0});
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        messages.push_back({WM_PAINT, 0, 0});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Handled on the spot by the main window and not queued as a message; size changes of
        // other windows are ignored.
        if (NativeWindow* main = NativeWindow::Main(); main && main->Handle() == SDL_GetWindowFromID(window.windowID))
            main->KeepSize();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        messages.push_back({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
}

}  // namespace

int VirtualKeyFromKeysym(const SDL_Keysym& key)
{
    // Compares the symbol, so letters follow the layout: on a French keyboard the key in the US Q
    // position gives 'A'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9)
        return '0' + (key.sym - SDLK_0);
    return VirtualKeyFromScancodeRange(key.scancode);
}

bool IsVirtualKeyDown(int virtualKey)
{
    // Held keys without a code are stored with 0, so asking for 0 would otherwise match them.
    if (virtualKey == 0)
        return false;
    // Searches all keys because several can share a code: with both Shift keys held, letting one
    // go leaves VK_SHIFT down.
    for (const HeldKey& key : heldKeys)
        if (key.down && key.virtualKey == virtualKey)
            return true;
    return false;
}

void TranslateEvent(const SDL_Event& event, std::vector<WindowMessage>& messages)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        AppendKey(event.key, messages);
        break;
    case SDL_TEXTINPUT:
        AppendText(event.text.text, messages);
        break;
    case SDL_MOUSEMOTION:
        messages.push_back({WM_MOUSEMOVE, 0, MakePointParam(event.motion.x, event.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        AppendMouseButton(event.button, messages);
        break;
    case SDL_MOUSEWHEEL:
        AppendWheel(event.wheel, messages);
        break;
    case SDL_WINDOWEVENT:
        AppendWindowEvent(event.window, messages);
        break;
    case SDL_DISPLAYEVENT:
        messages.push_back({WM_SETTINGCHANGE, 0, 0});
        break;
    case SDL_QUIT:  // also what SIGINT and SIGTERM become
        messages.push_back({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
    // Any other event ends the run of releases, including the focus loss that has just used it, so
    // older key-ups are not brought back later.
    if (event.type != SDL_KEYUP)
        lastReleases.clear();
}

}  // namespace Platform
