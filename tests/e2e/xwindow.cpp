// The few things end-to-end tests ask of the X server that xdotool cannot do:
//   xwindow grab X Y W H      the screen's pixels in that rectangle, as a binary PPM on stdout
//   xwindow geometry WINDOW   "x y width height" of a window, x and y on the screen
//   xwindow close WINDOW      asks the window to close as a window manager does, by sending it
//                             WM_PROTOCOLS / WM_DELETE_WINDOW (xdotool windowclose destroys it)
//   xwindow clicks X Y COUNT GAP
//                             COUNT left clicks through XTEST at (X, Y), GAP milliseconds
//                             apart, printing "click TIME" once the server has taken each;
//                             TIME is the monotonic clock in microseconds (xdotool cannot
//                             say when each of its clicks went out)
//   xwindow watch X Y W H MILLISECONDS
//                             grabs that rectangle again and again for so long, printing
//                             "frame START END HASH" for each grab: when it was asked for and
//                             when it came (monotonic microseconds) and an FNV-1a hash of it
//   xwindow quarters X Y W H MILLISECONDS RRGGBB
//                             watches a map of W x H pixels at (X, Y) as watch does, printing
//                             "frame START END UL LL UR LR" for each grab: how many cells inside
//                             each quarter of the 257 x 257 grid (upper left, lower left, upper
//                             right, lower right: the order a run fills them) no longer show the
//                             background RRGGBB, of "cells N" inside each, printed first
//   xwindow record X Y W H MILLISECONDS FOLDER
//                             grabs that rectangle again and again for so long and keeps each
//                             picture that differs from the last one kept, once two grabs in
//                             a row agree on it (so not a present caught half sent), as
//                             FOLDER/NNNN.ppm, printing "frame NNNN TIME" for each: when the
//                             first of its two grabs was asked for (monotonic microseconds)
// WINDOW is a window id in decimal or 0x-hex, as xdotool prints it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "xwindow: %s\n", message);
    return 1;
}

Window windowarg(const char* text) {
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// The lowest bit of a channel mask, to shift the channel down to 0..255.
int shiftof(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    return shift;
}

// A screen's pixels as 8-bit red, green and blue, whatever its visual: true colour of any
// depth (16, 24 and 30 bits) scaled from its channels' widths, and a colour map's entries
// (an 8-bit screen) as the server holds them.
class ScreenColours {
  public:
    ScreenColours(Display* display, const XImage* image) : display(display) {
        channels = {{{image->red_mask, shiftof(image->red_mask)},
                     {image->green_mask, shiftof(image->green_mask)},
                     {image->blue_mask, shiftof(image->blue_mask)}}};
        truecolour = DefaultVisual(display, DefaultScreen(display))->c_class == TrueColor;
    }

    void rgb(unsigned long pixel, unsigned char* out) {
        if (!truecolour) {
            auto [known, added] = mapped.try_emplace(pixel);
            if (added) {
                XColor colour{};
                colour.pixel = pixel;
                XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
                known->second = {static_cast<unsigned char>(colour.red >> 8),
                                 static_cast<unsigned char>(colour.green >> 8),
                                 static_cast<unsigned char>(colour.blue >> 8)};
            }
            std::memcpy(out, known->second.data(), 3);
            return;
        }
        for (const auto& [mask, shift] : channels) {
            const unsigned long top = mask >> shift;
            const unsigned long value = (pixel & mask) >> shift;
            *out++ = static_cast<unsigned char>((value * 255 + top / 2) / top);
        }
    }

  private:
    Display* display;
    std::array<std::pair<unsigned long, int>, 3> channels;
    bool truecolour;
    std::map<unsigned long, std::array<unsigned char, 3>> mapped;
};

// An image's pixels as red, green and blue bytes, row by row.
std::vector<unsigned char> rgbof(Display* display, XImage* image) {
    ScreenColours colours(display, image);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(image->width) * image->height * 3);
    std::size_t at = 0;
    for (int row = 0; row < image->height; ++row) {
        for (int col = 0; col < image->width; ++col, at += 3)
            colours.rgb(XGetPixel(image, col, row), &rgb[at]);
    }
    return rgb;
}

void writeppm(std::FILE* file, int width, int height, const std::vector<unsigned char>& rgb) {
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::fwrite(rgb.data(), 1, rgb.size(), file);
}

// The screen's pixels in the rectangle, as the server holds them; nullptr where it refuses.
XImage* rootpixels(Display* display, int x, int y, int width, int height) {
    return XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), AllPlanes, ZPixmap);
}

int grab(Display* display, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return fail("grab needs a positive width and height");
    XImage* image = rootpixels(display, x, y, width, height);
    if (image == nullptr) return fail("XGetImage failed");
    const std::vector<unsigned char> rgb = rgbof(display, image);
    XDestroyImage(image);
    writeppm(stdout, width, height, rgb);
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the image");
}

int geometry(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return fail("no such window");
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
    return 0;
}

int close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0) {
        return fail("XSendEvent failed");
    }
    XSync(display, False);
    return 0;
}

long long microseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int watch(Display* display, int x, int y, int width, int height, int milliseconds) {
    if (width <= 0 || height <= 0) return fail("watch needs a positive width and height");
    struct Frame {
        long long start, end;
        std::uint64_t hash;
    };
    std::vector<Frame> frames;  // printed at the end: a full pipe must not stall the grabs
    const long long until = microseconds() + 1000LL * milliseconds;
    while (microseconds() < until) {
        const long long start = microseconds();
        XImage* image = rootpixels(display, x, y, width, height);
        const long long end = microseconds();
        if (image == nullptr) return fail("XGetImage failed");
        std::uint64_t hash = 14695981039346656037u;
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                hash = (hash ^ XGetPixel(image, col, row)) * 1099511628211u;
            }
        }
        XDestroyImage(image);
        frames.push_back({start, end, hash});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // leave the server to paint
    }
    for (const Frame& frame : frames) {
        std::printf("frame %lld %lld %016llx\n", frame.start, frame.end,
                    static_cast<unsigned long long>(frame.hash));
    }
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the frames");
}

// The cells well inside each quarter: clear of the midlines, which a run paints early, and
// of the neighbours' edge pixels.
constexpr int quarterfirst[2] = {3, 131};
constexpr int quartercells = 125;  // across and down

int quarters(Display* display, int x, int y, int width, int height, int milliseconds,
             unsigned long background) {
    if (width <= 0 || height <= 0) return fail("quarters needs a positive width and height");
    struct Frame {
        long long start, end;
        int painted[4];
    };
    std::vector<Frame> frames;  // printed at the end, as watch does
    const long long until = microseconds() + 1000LL * milliseconds;
    while (microseconds() < until) {
        Frame frame{microseconds(), 0, {}};
        XImage* image = rootpixels(display, x, y, width, height);
        frame.end = microseconds();
        if (image == nullptr) return fail("XGetImage failed");
        const int rshift = shiftof(image->red_mask), gshift = shiftof(image->green_mask),
                  bshift = shiftof(image->blue_mask);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int left = quarterfirst[quarter / 2], top = quarterfirst[quarter % 2];
            for (int cellx = left; cellx < left + quartercells; ++cellx) {
                for (int celly = top; celly < top + quartercells; ++celly) {
                    // The pixel at the cell's centre.
                    const int col = static_cast<int>((cellx - 0.5) * width / 257);
                    const int row = static_cast<int>((celly - 0.5) * height / 257);
                    const unsigned long pixel = XGetPixel(image, col, row);
                    const unsigned long rgb = ((pixel & image->red_mask) >> rshift) << 16 |
                                              ((pixel & image->green_mask) >> gshift) << 8 |
                                              ((pixel & image->blue_mask) >> bshift);
                    frame.painted[quarter] += rgb != background;
                }
            }
        }
        XDestroyImage(image);
        frames.push_back(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // leave the server to paint
    }
    std::printf("cells %d\n", quartercells * quartercells);
    for (const Frame& frame : frames) {
        std::printf("frame %lld %lld %d %d %d %d\n", frame.start, frame.end, frame.painted[0],
                    frame.painted[1], frame.painted[2], frame.painted[3]);
    }
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the frames");
}

// The bytes of an image as the server sent them: compared as they are, turned into colours
// only once the recording is over, so that a grab takes as little time as it can.
bool samepixels(const XImage* one, const XImage* other) {
    return one != nullptr && other != nullptr &&
           std::memcmp(one->data, other->data,
                       static_cast<std::size_t>(one->bytes_per_line) * one->height) == 0;
}

int record(Display* display, int x, int y, int width, int height, int milliseconds,
           const std::string& folder) {
    if (width <= 0 || height <= 0) return fail("record needs a positive width and height");
    struct Frame {
        long long time;
        XImage* image;
    };
    std::vector<Frame> grabs;  // every grab, kept until the end: the disk must not stall them
    std::vector<std::size_t> kept;
    const long long until = microseconds() + 1000LL * milliseconds;
    while (microseconds() < until) {
        const long long start = microseconds();
        XImage* image = rootpixels(display, x, y, width, height);
        if (image == nullptr) return fail("XGetImage failed");
        if (!grabs.empty() && samepixels(image, grabs.back().image)) {
            XDestroyImage(image);  // the picture held: keep the first grab of it, once
            if (kept.empty() || !samepixels(grabs.back().image, grabs[kept.back()].image)) {
                kept.push_back(grabs.size() - 1);
            }
        } else {
            grabs.push_back({start, image});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // leave the server to paint
    }
    int status = 0;
    for (std::size_t n = 0; n < kept.size() && status == 0; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "%04zu", n);
        std::FILE* file = std::fopen((folder + "/" + name + ".ppm").c_str(), "wb");
        if (file == nullptr) {
            status = fail("cannot write a frame into the folder");
            break;
        }
        writeppm(file, width, height, rgbof(display, grabs[kept[n]].image));
        if (std::fclose(file) != 0) status = fail("cannot write a frame into the folder");
        std::printf("frame %s %lld\n", name, grabs[kept[n]].time);
    }
    for (const Frame& grab : grabs) XDestroyImage(grab.image);
    if (status != 0) return status;
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the frames");
}

int clicks(Display* display, int x, int y, int count, int gap) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    for (int i = 0; i < count; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gap));
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XSync(display, False);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("click %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    }
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the times");
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return fail("cannot open the display");

    int status = 2;
    if (command == "grab" && argc == 6) {
        status = grab(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                      std::atoi(argv[5]));
    } else if (command == "geometry" && argc == 3) {
        status = geometry(display, windowarg(argv[2]));
    } else if (command == "close" && argc == 3) {
        status = close(display, windowarg(argv[2]));
    } else if (command == "clicks" && argc == 6) {
        status = clicks(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                        std::atoi(argv[5]));
    } else if (command == "quarters" && argc == 8) {
        status =
            quarters(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]), std::atoi(argv[6]), std::strtoul(argv[7], nullptr, 16));
    } else if (command == "watch" && argc == 7) {
        status = watch(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                       std::atoi(argv[5]), std::atoi(argv[6]));
    } else if (command == "record" && argc == 8) {
        status = record(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                        std::atoi(argv[5]), std::atoi(argv[6]), argv[7]);
    } else {
        std::fprintf(
            stderr,
            "usage: xwindow grab X Y W H | geometry WINDOW | close WINDOW"
            " | clicks X Y COUNT GAP | watch X Y W H MILLISECONDS"
            " | quarters X Y W H MILLISECONDS RRGGBB | record X Y W H MILLISECONDS FOLDER\n");
    }
    XCloseDisplay(display);
    return status;
}
