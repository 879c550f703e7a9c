#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "shell/core/window.h"

struct xcb_connection_t;

namespace shell {

struct SharedImages;

// The map's own X window, which the program paints itself rather than through Qt's backing
// store, and the memory its image is painted in. Where the X server can share that memory
// (MIT-SHM), a present sends the server only which rectangles changed: it reads their pixels
// where the program painted them, with no copy on the way. A run's clear is a fill the
// server draws, with no pixels sent at all; at 8K that clear alone is 133 MB.
//
// The memory is shared by handle, never by number: a file descriptor of memory that belongs
// to no namespace (memfd), which the server maps as it is and which goes once both sides
// let go of it, however the program ends. A server that takes no descriptors gets a System V
// segment only once it has shown it sees the program's own (a program in a container of its
// own names another segment by the same number on the server's side), and otherwise the
// pixels in requests of their own, as over a network.
class X11Screen : public QAbstractNativeEventFilter {
  public:
    // On an X server (Qt's xcb platform), what the program can share with it; null elsewhere.
    static std::unique_ptr<X11Screen> open();
    ~X11Screen() override;
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    // Memory for an image this size that the server reads as it is, or none.
    std::unique_ptr<core::ImageMemory> lend(int width, int height);

    // The map's window, a child of `parent`'s X window, where that window's pixels are the
    // core's words as they stand; false where they are not, and Qt paints the map.
    // `exposed` is called with the pixels that need painting again.
    bool show(QWidget& parent, std::function<void(const core::PixelRegion&)> exposed);
    bool shown() const { return window != 0; }
    // The window at (left, top) of its parent, `width` x `height` pixels; hidden while empty.
    void place(int left, int top, int width, int height);

    // Copies these pixels of the image to the same place in the window.
    void put(const core::PixelBuffer& image, const core::PixelRegion& pixels);
    // Pixels [0, width) x [0, height) of the window in one colour.
    void fill(core::Rgb32 colour, int width, int height);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    enum class Sharing { descriptor, segment, none };
    X11Screen(xcb_connection_t* connection, Sharing sharing);
    std::unique_ptr<core::ImageMemory> lenddescriptor(std::size_t bytes);
    std::unique_ptr<core::ImageMemory> lendsegment(std::size_t bytes);
    bool serversees(std::uint32_t segment, std::size_t offset, const std::uint32_t* pattern);
    void putrows(const core::PixelBuffer& image, const core::PixelRect& rect);

    xcb_connection_t* connection;
    Sharing sharing;
    std::shared_ptr<SharedImages> images;  // those lent, with the server's name for each

    std::uint32_t window = 0;
    std::uint8_t depth = 0;
    std::uint32_t gc = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool mapped = false;
    std::function<void(const core::PixelRegion&)> exposed;
    core::PixelRegion exposures;  // gathered until the server's last of a series
};

}  // namespace shell
