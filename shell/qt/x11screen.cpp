#include "x11screen.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace shell {

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

// Whether pixels of this visual and depth are the core's words as they stand: true colour,
// red, green and blue in the low three bytes, 32 bits a pixel in the machine's own order.
bool takesrgb32(xcb_connection_t* connection, xcb_visualid_t visual, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto order = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                  : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != order) return false;
    bool wordapixel = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format))
        wordapixel =
            wordapixel || (format.data->depth == depth && format.data->bits_per_pixel == 32);
    if (!wordapixel) return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem;
             xcb_depth_next(&depths)) {
            if (depths.data->depth != depth) continue;
            for (auto type = xcb_depth_visuals_iterator(depths.data); type.rem;
                 xcb_visualtype_next(&type)) {
                if (type.data->visual_id != visual) continue;
                return type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       type.data->red_mask == 0xFF0000u && type.data->green_mask == 0xFF00u &&
                       type.data->blue_mask == 0xFFu;
            }
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<X11Screen> X11Screen::open(QWidget& widget) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(widget.winId());
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    const auto geometry =
        owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!attributes || !geometry || !takesrgb32(connection, attributes->visual, geometry->depth))
        return nullptr;
    return std::unique_ptr<X11Screen>(new X11Screen(connection, window, geometry->depth));
}

X11Screen::X11Screen(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth)
    : connection(connection), window(window), depth(depth) {
    gc = xcb_generate_id(connection);
    const std::uint32_t noexposures = 0;
    xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noexposures);
    // A request of an extension the server lacks would end the connection.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    noshm =
        shm == nullptr || shm->present == 0 ||
        !owned(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
}

X11Screen::~X11Screen() {
    dropsegment();
    xcb_free_gc(connection, gc);
    xcb_flush(connection);
}

// A segment for an image this size, made and shared with the server, unless it has one.
bool X11Screen::sharedsegment(int width, int height) {
    if (shared != nullptr && width == segmentwidth && height == segmentheight) return true;
    dropsegment();
    if (noshm) return false;
    const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(width) * height;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id == -1) return false;
    void* memory = shmat(id, nullptr, 0);
    const std::uint32_t attempt = xcb_generate_id(connection);
    const bool attached =
        memory != reinterpret_cast<void*>(-1) &&
        owned(xcb_request_check(connection, xcb_shm_attach_checked(connection, attempt, id, 1))) ==
            nullptr;
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides let go of it
    if (!attached) {
        if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
        noshm = true;  // a server that cannot attach one will not attach the next
        return false;
    }
    segment = attempt;
    shared = static_cast<std::uint32_t*>(memory);
    segmentwidth = width, segmentheight = height;
    return true;
}

void X11Screen::dropsegment() {
    if (shared == nullptr) return;
    waitforserver();
    xcb_shm_detach(connection, segment);
    shmdt(shared);
    shared = nullptr;
    segmentwidth = segmentheight = 0;
}

// The server reads a segment when it gets to the put: what it may still read is not
// written over before it has.
void X11Screen::waitforserver() {
    if (!serverreading) return;
    owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    serverreading = false;
}

void X11Screen::put(const core::PixelBuffer& image, const core::PixelRegion& pixels) {
    if (image.pixels == nullptr) return;
    const bool viashm = sharedsegment(image.width, image.height);
    if (viashm) waitforserver();
    for (core::PixelRect rect : pixels.rects) {
        rect.x0 = std::max(rect.x0, 0), rect.y0 = std::max(rect.y0, 0);
        rect.x1 = std::min(rect.x1, image.width), rect.y1 = std::min(rect.y1, image.height);
        if (rect.empty()) continue;
        if (!viashm) {
            putrows(image, rect);
            continue;
        }
        const std::size_t across =
            sizeof(std::uint32_t) * static_cast<std::size_t>(rect.x1 - rect.x0);
        for (int y = rect.y0; y < rect.y1; ++y) {
            std::memcpy(shared + static_cast<std::ptrdiff_t>(y) * image.width + rect.x0,
                        image.pixels + y * image.stride + rect.x0, across);
        }
        xcb_shm_put_image(
            connection, window, gc, static_cast<std::uint16_t>(image.width),
            static_cast<std::uint16_t>(image.height), static_cast<std::uint16_t>(rect.x0),
            static_cast<std::uint16_t>(rect.y0), static_cast<std::uint16_t>(rect.x1 - rect.x0),
            static_cast<std::uint16_t>(rect.y1 - rect.y0), static_cast<std::int16_t>(rect.x0),
            static_cast<std::int16_t>(rect.y0), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        serverreading = true;
    }
    xcb_flush(connection);  // on the screen now, not when the queue fills
}

// Without a shared segment: the rows in requests of their own, as many to a request as
// the server takes.
void X11Screen::putrows(const core::PixelBuffer& image, const core::PixelRect& rect) {
    const int width = rect.x1 - rect.x0;
    const std::size_t rowbytes = sizeof(std::uint32_t) * static_cast<std::size_t>(width);
    const std::size_t room =
        4 * static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) - 64;
    const int rowsarequest = std::max<int>(1, static_cast<int>(room / rowbytes));
    std::vector<std::uint32_t> rows;
    for (int y = rect.y0; y < rect.y1; y += rowsarequest) {
        const int count = std::min(rowsarequest, rect.y1 - y);
        rows.resize(static_cast<std::size_t>(width) * count);
        for (int row = 0; row < count; ++row)
            std::memcpy(rows.data() + static_cast<std::ptrdiff_t>(row) * width,
                        image.pixels + (y + row) * image.stride + rect.x0, rowbytes);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(count),
                      static_cast<std::int16_t>(rect.x0), static_cast<std::int16_t>(y), 0, depth,
                      static_cast<std::uint32_t>(rowbytes * count),
                      reinterpret_cast<const std::uint8_t*>(rows.data()));
    }
}

void X11Screen::fill(core::Rgb32 colour, int width, int height) {
    const std::uint32_t pixel = depth == 32 ? colour : colour & 0xFFFFFFu;
    xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &pixel);
    // No bigger than the window: the server's own sums on a rectangle far past the
    // screen's edge overflow, and a software pointer then keeps what was under it before.
    const xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(width),
                              static_cast<std::uint16_t>(height)};
    xcb_poly_fill_rectangle(connection, window, gc, 1, &all);
    xcb_flush(connection);
}

}  // namespace shell
