/*
 * Feeds hand-built SDL events to TranslateEvent and compares the window messages that come out
 * with tables of expected values. Translate gives each event an empty list, so a test sees just
 * what that event added. The key state and the text code page live in the platform code and
 * outlast a call: the KeyState tests depend on the order of their events, and the text test puts
 * the page back when it is done.
 */
#include "platform/CodePage.h"
#include "platform/EventTranslation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Platform;

std::vector<WindowMessage> Translate(const SDL_Event& event)
{
    std::vector<WindowMessage> messages;
    TranslateEvent(event, messages);
    return messages;
}

// The scancode is the key's place on the keyboard, sym the meaning the layout gives it. They are
// set apart so that a case can make them differ.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = modifiers;
    return event;
}

// There is no lParam here: the tests that go through ExpectMessages do not compare it, and the
// button test reads it by itself.
struct Expected {
    std::uint32_t message;
    std::uintptr_t wParam;
};

void ExpectMessages(const std::vector<WindowMessage>& got, const std::vector<Expected>& expected, const char* what)
{
    // A wrong count leaves this function at once, since the loop below would index past the end of
    // the shorter list. The caller still goes on to its next case.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << what << " #" << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << what << " #" << i;
    }
}

// The virtual key follows sym, not the scancode: the place of Q with SDLK_a gives 'A'. Escape,
// Enter and Backspace bring their character message along, while letters, digits, space and comma
// give the key message alone, because their characters come as SDL_TEXTINPUT. Alt, and F10 even
// without it, select the WM_SYS forms. A key with no counterpart gives an empty list.
TEST(KeyTranslation, KeysBecomeVirtualKeyMessages)
{
    struct Case {
        const char* what;
        SDL_Event event;
        std::vector<Expected> expected;
    } cases[] = {
        {"letter", Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q), {{WM_KEYDOWN, 'Q'}}},
        {"layout letter", Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a), {{WM_KEYDOWN, 'A'}}},
        {"digit", Key(SDL_KEYDOWN, SDL_SCANCODE_5, SDLK_5), {{WM_KEYDOWN, '5'}}},
        {"F1", Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1), {{WM_KEYDOWN, 0x70}}},
        {"F12", Key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12), {{WM_KEYDOWN, 0x7B}}},
        {"F10 is a system key", Key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), {{WM_SYSKEYDOWN, 0x79}}},
        {"Escape types 27", Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {{WM_KEYDOWN, 27}, {WM_CHAR, 27}}},
        {"Enter types 13", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN), {{WM_KEYDOWN, 13}, {WM_CHAR, 13}}},
        {"keypad Enter", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {{WM_KEYDOWN, 13}, {WM_CHAR, 13}}},
        {"Backspace types 8", Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {{WM_KEYDOWN, 8}, {WM_CHAR, 8}}},
        {"Escape up", Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {{WM_KEYUP, 27}}},
        {"Alt+Enter", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), {{WM_SYSKEYDOWN, 13}, {WM_SYSCHAR, 13}}},
        {"Alt+F4", Key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT), {{WM_SYSKEYDOWN, 0x73}}},
        {"right shift", Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), {{WM_KEYDOWN, 0x10}}},
        {"left control", Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL), {{WM_KEYDOWN, 0x11}}},
        {"arrow", Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), {{WM_KEYDOWN, 0x25}}},
        {"keypad 7", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_7, SDLK_KP_7), {{WM_KEYDOWN, 0x67}}},
        {"keypad 0", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_0, SDLK_KP_0), {{WM_KEYDOWN, 0x60}}},
        {"space", Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE), {{WM_KEYDOWN, 0x20}}},
        {"comma", Key(SDL_KEYDOWN, SDL_SCANCODE_COMMA, SDLK_COMMA), {{WM_KEYDOWN, 0xBC}}},
        {"unknown key", Key(SDL_KEYDOWN, SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT), {}},
    };
    for (const Case& c : cases)
        ExpectMessages(Translate(c.event), c.expected, c.what);
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL2 holds this text in a fixed array of 32 bytes, so a longer test string would run over
    // it. The longest one used here has six bytes and a terminator.
    std::strcpy(event.text.text, utf8);
    return event;
}

// The UTF-8 text is converted to the code page first, then each resulting byte becomes one
// WM_CHAR. In 1252 the six bytes of the first text shrink to three: 0x61, 0xE9 and 0x80. A
// character that the page lacks is dropped without a substitute, and the text after it still
// arrives. Page 65001 is UTF-8 itself, so its bytes pass unchanged.
TEST(KeyTranslation, TextBecomesOneCharacterPerByteOfTheCodePage)
{
    struct Case {
        int codePage;
        const char* text;
        std::vector<Expected> expected;
    } cases[] = {
        {1252, "a\xC3\xA9\xE2\x82\xAC", {{WM_CHAR, 'a'}, {WM_CHAR, 0xE9}, {WM_CHAR, 0x80}}},  // a, e acute, euro
        {1251, "\xD1\x8F\xC3\xA4z", {{WM_CHAR, 0xFF}, {WM_CHAR, 'z'}}},  // ya, a umlaut (not in 1251), z
        {65001, "\xC3\xA4", {{WM_CHAR, 0xC3}, {WM_CHAR, 0xA4}}},
    };
    for (const Case& c : cases) {
        SetTextCodePage(c.codePage);
        ExpectMessages(Translate(Text(c.text)), c.expected, c.text);
    }
    // The page is not tied to an event or a window, so 65001 would otherwise stay in force for the
    // tests that follow.
    SetTextCodePage(0);
}

// The message lists are ignored here; Translate is called for what it does to the state that
// IsVirtualKeyDown reads.
TEST(KeyState, FollowsTheKeyEventsAndKeepsKeysHeldWhileInactive)
{
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event focusGained = focusLost;
    focusGained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;

    Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w));
    Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
    EXPECT_TRUE(IsVirtualKeyDown('W'));
    EXPECT_TRUE(IsVirtualKeyDown(VK_SHIFT)) << "either shift key is the generic one";
    EXPECT_FALSE(IsVirtualKeyDown('Q'));
    Translate(Key(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w));
    EXPECT_FALSE(IsVirtualKeyDown('W'));

    // SDL releases every key when the focus goes; the window never hears of it.
    Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w));
    // Nothing comes between these releases and the loss of focus, which is what marks them as not
    // the player's own. They are taken back, so W and shift count as held again.
    Translate(Key(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w));
    Translate(Key(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
    Translate(focusLost);
    EXPECT_TRUE(IsVirtualKeyDown('W')) << "held when the window went inactive";
    EXPECT_TRUE(IsVirtualKeyDown(VK_SHIFT));

    // On return the keys held are those the system reports: none here.
    Translate(focusGained);
    // The events above were handed over directly and never passed through SDL's queue, so SDL
    // itself knows of no pressed key.
    EXPECT_FALSE(IsVirtualKeyDown('W'));
    EXPECT_FALSE(IsVirtualKeyDown(VK_SHIFT));
}

// The counterpart of the test above: one mouse motion between the release and the loss of focus is
// enough to make the release final, and E stays up.
TEST(KeyState, AReleaseBeforeOtherEventsIsAReleaseEvenIfTheFocusGoesLater)
{
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;

    Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e));
    Translate(Key(SDL_KEYUP, SDL_SCANCODE_E, SDLK_e));
    Translate(motion);
    Translate(focusLost);
    EXPECT_FALSE(IsVirtualKeyDown('E'));
}

// The click count matters for a press alone: the second press of a series is the double click, the
// third is a plain press again, and a release with a count of 2 is still WM_LBUTTONUP.
TEST(MouseTranslation, ButtonsCarryTheirClientPosition)
{
    struct Case {
        Uint32 type;
        Uint8 button, clicks;
        std::uint32_t expected;
    } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, WM_LBUTTONDOWN},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, WM_LBUTTONDBLCLK},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, WM_LBUTTONDOWN},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, WM_LBUTTONUP},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, WM_RBUTTONDOWN},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, WM_RBUTTONUP},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        event.button.button = c.button;
        event.button.clicks = c.clicks;
        event.button.x = 300;
        event.button.y = -7;  // outside the window while captured
        std::vector<WindowMessage> messages = Translate(event);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, c.expected);
        EXPECT_EQ(PointParamX(messages[0].lParam), 300);
        // The position must keep its sign on the way through lParam: a 16-bit half read as
        // unsigned would turn -7 into 65529.
        EXPECT_EQ(PointParamY(messages[0].lParam), -7);
    }
    SDL_Event middle{};
    middle.type = SDL_MOUSEBUTTONDOWN;
    middle.button.button = SDL_BUTTON_MIDDLE;
    // The middle button has no message of its own and must not pass for one of the other two.
    EXPECT_TRUE(Translate(middle).empty());
}

TEST(MouseTranslation, WheelNotchesAreSignedMultiplesOf120)
{
    for (float notches : {1.0f, -2.0f, 0.5f}) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // The whole-number field y stays 0, so the amount can come from preciseY alone. One notch
        // gives 120, two notches back give -240 and half a notch gives 60.
        event.wheel.preciseY = notches;
        std::vector<WindowMessage> messages = Translate(event);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, WM_MOUSEWHEEL);
        EXPECT_EQ(HighWordSigned(messages[0].wParam), static_cast<int>(notches * 120));
    }
}

// Closing the window and quitting the program lead to the same message. For activation and sizing,
// wParam tells the direction or the kind; the size that may go with WM_SIZE is not compared.
TEST(WindowEventTranslation, ClosingActivationAndSizing)
{
    struct Case {
        Uint32 type;
        Uint8 windowEvent;
        Expected expected;
    } cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, {WM_CLOSE, 0}},
        {SDL_QUIT, 0, {WM_CLOSE, 0}},  // SIGINT and SIGTERM arrive as this
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, {WM_ACTIVATE, WA_INACTIVE}},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, {WM_ACTIVATE, WA_ACTIVE}},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MAXIMIZED, {WM_SIZE, SIZE_MAXIMIZED}},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, {WM_PAINT, 0}},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        event.window.event = c.windowEvent;
        ExpectMessages(Translate(event), {c.expected}, "window event");
    }
}

}  // namespace
