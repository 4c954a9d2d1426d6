/*
 * Lays a child window over another program's X11 window and keeps a stretched picture painted in
 * it. ShowPictureInWindow opens a display connection of its own, installs the error handlers and
 * hands over to PictureShower, whose MakeChild must succeed before Run handles events. The
 * handlers only set two file-level flags, which Succeeded and NextEvent turn into an orderly end.
 * Handlers and flags belong to the whole process, so two showings must not overlap.
 */
#include "platform/WindowPicture.h"

#include "platform/MessageBox.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdint>
#include <cstdlib>

namespace Platform {

namespace {

// Xlib reports errors to one process-wide handler, and ends the process on a
// lost connection unless told otherwise: both are caught here and answered
// by ending the showing.
int lastXError = 0;
bool displayLost = false;

int RecordXError(Display*, XErrorEvent* event)
{
    lastXError = event->error_code;
    return 0;
}

int RecordLostConnection(Display*)
{
    displayLost = true;
    return 0;
}

// Xlib calls this after the I/O error handler, in place of its default, which exits the process.
void KeepRunningAfterLostConnection(Display*, void*)
{
    displayLost = true;
}

// One colour channel of a TrueColor visual: where its bits lie in a pixel.
struct Channel {
    int shift = 0;
    int bits = 0;

    // Skips the zeros below the mask, then counts its ones: 0xF800 gives shift 11 and bits 5.
    explicit Channel(unsigned long mask)
    {
        for (; mask && !(mask & 1); mask >>= 1)
            ++shift;
        for (; mask & 1; mask >>= 1)
            ++bits;
    }
    // Keeps the value's top bits when the channel is narrower than 8: with shift 11 and bits 5,
    // 255 becomes 31 and lands as 0xF800. A wider channel gets the value in its upper bits.
    unsigned long Place(unsigned char value) const
    {
        return bits >= 8 ? (unsigned long)value << (shift + bits - 8) : (unsigned long)(value >> (8 - bits)) << shift;
    }
};

// Keeps a reference to the picture, which must outlive it, and borrows the display, which must
// still be open when the destructor frees the GC.
class PictureShower {
public:
    PictureShower(Display* display, Window host, const RgbPicture& picture)
        : display(display), host(host), picture(picture)
    {
    }
    ~PictureShower()
    {
        if (gc)
            XFreeGC(display, gc);
    }
    PictureShower(const PictureShower&) = delete;
    PictureShower& operator=(const PictureShower&) = delete;

    bool MakeChild();
    bool Run();

private:
    bool Succeeded()
    {
        // Requests are queued and their errors arrive later; the sync brings them in before the
        // flag is read. An error stays recorded, so every later check in this showing fails too.
        XSync(display, False);
        return lastXError == 0 && !displayLost;
    }
    bool Paint();
    XImage* Stretch(int width, int height);
    bool NextEvent(XEvent& event);

    Display* display;
    Window host;
    const RgbPicture& picture;
    Window child = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
};

// A child of the host's size at its corner, of the host's own visual.
bool PictureShower::MakeChild()
{
    XWindowAttributes hostAttributes;
    if (!XGetWindowAttributes(display, host, &hostAttributes) || !Succeeded())
        return false;
    visual = hostAttributes.visual;
    depth = hostAttributes.depth;
    // Stretch composes pixels from the visual's colour masks, which only suits TrueColor.
    if (visual->c_class != TrueColor || hostAttributes.width <= 0 || hostAttributes.height <= 0)
        return false;
    XSetWindowAttributes attributes;
    // With no background the server does not clear the child before it is painted.
    attributes.background_pixmap = None;
    // Selected at creation, so that the first expose after mapping is not missed; structure events
    // report the child's destruction, which also follows from the host's.
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    child = XCreateWindow(display, host, 0, 0, hostAttributes.width, hostAttributes.height, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    if (!Succeeded())
        return false;
    gc = XCreateGC(display, child, 0, nullptr);
    XMapWindow(display, child);
    return Succeeded();
}

XImage* PictureShower::Stretch(int width, int height)
{
    XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!image)
        return nullptr;
    // Xlib has worked out bytes_per_line, padding included. XDestroyImage frees this buffer with
    // the image, hence malloc.
    image->data = static_cast<char*>(std::malloc(std::size_t(image->bytes_per_line) * height));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    for (int y = 0; y < height; ++y) {
        // Rounds down, so the row stays below picture.height: 3 rows over 6 lines give 0, 0, 1, 1,
        // 2, 2. The product is 64-bit so that large sizes do not overflow.
        const int sourceY = int(std::int64_t(y) * picture.height / height);
        const unsigned char* row = picture.pixels + std::size_t(sourceY) * picture.width * 3;
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = row + std::size_t(std::int64_t(x) * picture.width / width) * 3;
            XPutPixel(image, x, y, red.Place(pixel[0]) | green.Place(pixel[1]) | blue.Place(pixel[2]));
        }
    }
    return image;
}

// The picture over the host's client area as it is now.
bool PictureShower::Paint()
{
    XWindowAttributes hostAttributes;
    if (!XGetWindowAttributes(display, host, &hostAttributes) || !Succeeded())
        return false;
    if (hostAttributes.width <= 0 || hostAttributes.height <= 0)
        return false;
    XImage* image = Stretch(hostAttributes.width, hostAttributes.height);
    if (!image)
        return false;
    XPutImage(display, child, gc, image, 0, 0, 0, 0, hostAttributes.width, hostAttributes.height);
    XDestroyImage(image);
    return Succeeded();
}

// Waits for the next event; false when the display is lost meanwhile.
bool PictureShower::NextEvent(XEvent& event)
{
    // XPending also sends queued requests and reads what has arrived, so poll sleeps only when
    // nothing is left to handle. A broken connection wakes poll, and the next XPending sets
    // displayLost.
    while (!displayLost && XPending(display) == 0) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, -1);
    }
    if (displayLost)
        return false;
    XNextEvent(display, &event);
    return true;
}

bool PictureShower::Run()
{
    XEvent event;
    while (NextEvent(event)) {
        // Exposes come in runs, with count telling how many follow; each paint covers the whole
        // picture, so only the last one needs it.
        if (event.type == Expose && event.xexpose.window == child && event.xexpose.count == 0 && !Paint())
            return false;
        if (event.type == DestroyNotify && event.xdestroywindow.window == child)
            return true;
    }
    // The display was lost while waiting, which counts as a normal end; a loss met inside Paint
    // gives false instead.
    return true;
}

}  // namespace

bool ShowPictureInWindow(unsigned long windowId, const RgbPicture& picture)
{
    if (IsHeadless() || windowId == 0 || !picture.pixels || picture.width <= 0 || picture.height <= 0)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XErrorHandler previous = XSetErrorHandler(RecordXError);
    XIOErrorHandler previousIO = XSetIOErrorHandler(RecordLostConnection);
    XSetIOErrorExitHandler(display, KeepRunningAfterLostConnection, nullptr);
    lastXError = 0;
    displayLost = false;
    bool shown = false;
    {
        // The inner scope frees the GC before the display closes. The child is not destroyed by
        // hand: the server removes it with the connection.
        PictureShower shower(display, windowId, picture);
        shown = shower.MakeChild() && shower.Run();
    }
    // Closing a lost connection meets the loss again: the handlers stay till then.
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    XSetIOErrorHandler(previousIO);
    return shown;
}

}  // namespace Platform
