#include "x11screen.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "sharedpages.h"

namespace shell {

// The images lent to the core, by where their pixels start, with the server's name for the
// memory each is in.
struct SharedImages {
    xcb_connection_t* connection;
    std::vector<std::pair<const core::Rgb32*, std::uint32_t>> lent;

    std::uint32_t segmentof(const core::Rgb32* pixels) const {
        for (const auto& [start, segment] : lent)
            if (start == pixels) return segment;
        return 0;
    }
};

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

// Whether the connection can carry file descriptors: a local socket. Over TCP (a forwarded
// or remote display) libxcb would close the connection rather than send one.
bool passesdescriptors(xcb_connection_t* connection) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// Tests set NEBULAE_XSHM_NOFD=1 to have the program share memory as with a server whose
// MIT-SHM predates descriptors (1.1): no server at hand lacks them.
bool descriptorsforbidden() {
    return qEnvironmentVariableIntValue("NEBULAE_XSHM_NOFD") == 1;
}

// The server's name for memory it shares with the program, and the program's own mapping:
// detached on both sides when the core gives the image back. The memory goes once neither
// side maps it.
class LentImage : public core::ImageMemory {
  public:
    LentImage(std::shared_ptr<SharedImages> images, std::uint32_t segment, void* memory,
              std::size_t bytes, bool systemv)
        : images(std::move(images)),
          segment(segment),
          memory(memory),
          bytes(bytes),
          systemv(systemv) {
        this->images->lent.emplace_back(pixels(), segment);
    }
    ~LentImage() override {
        std::erase_if(images->lent, [this](const auto& lent) { return lent.second == segment; });
        // After the puts already sent: the server reads them from its own mapping first.
        xcb_shm_detach(images->connection, segment);
        xcb_flush(images->connection);
        if (systemv)
            shmdt(memory);
        else
            munmap(memory, bytes);
    }
    LentImage(const LentImage&) = delete;
    LentImage& operator=(const LentImage&) = delete;

    core::Rgb32* pixels() override { return static_cast<core::Rgb32*>(memory); }

  private:
    std::shared_ptr<SharedImages> images;
    std::uint32_t segment;
    void* memory;
    std::size_t bytes;
    bool systemv;
};

// Words that the server must read back from a segment to show it sees the program's own.
constexpr int proofwords = 16;

}  // namespace

std::unique_ptr<X11Screen> X11Screen::open() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
    xcb_connection_t* connection = x11->connection();
    // A request of an extension the server lacks would end the connection.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    const auto version = shm == nullptr || shm->present == 0
                             ? owned<xcb_shm_query_version_reply_t>(nullptr)
                             : owned(xcb_shm_query_version_reply(
                                   connection, xcb_shm_query_version(connection), nullptr));
    // Memory is lent only where the map's window will take it: a screen of the core's words.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    Sharing sharing = Sharing::none;
    if (version && takesrgb32(connection, screen->root_visual, screen->root_depth)) {
        const bool descriptors = version->major_version > 1 ||
                                 (version->major_version == 1 && version->minor_version >= 2);
        sharing = descriptors && passesdescriptors(connection) && !descriptorsforbidden()
                      ? Sharing::descriptor
                      : Sharing::segment;
    }
    return std::unique_ptr<X11Screen>(new X11Screen(connection, sharing));
}

X11Screen::X11Screen(xcb_connection_t* connection, Sharing sharing)
    : connection(connection),
      sharing(sharing),
      images(std::make_shared<SharedImages>(SharedImages{connection, {}})) {}

X11Screen::~X11Screen() {
    if (window == 0) return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_free_gc(connection, gc);
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

std::unique_ptr<core::ImageMemory> X11Screen::lend(int imagewidth, int imageheight) {
    const std::size_t bytes =
        sizeof(core::Rgb32) * static_cast<std::size_t>(imagewidth) * imageheight;
    if (sharing == Sharing::descriptor) {
        if (auto memory = lenddescriptor(bytes)) return memory;
        sharing = Sharing::segment;  // a server that refuses one descriptor refuses the next
    }
    if (sharing == Sharing::segment) {
        if (auto memory = lendsegment(bytes)) return memory;
        sharing = Sharing::none;
    }
    return nullptr;
}

// Memory handed to the server as a descriptor (see SharedPages).
std::unique_ptr<core::ImageMemory> X11Screen::lenddescriptor(std::size_t bytes) {
    const SharedPages pages = makesharedpages(bytes);
    if (pages.descriptor == -1) return nullptr;
    const std::uint32_t segment = xcb_generate_id(connection);
    // libxcb closes the descriptor once it has gone to the server.
    if (owned(xcb_request_check(
            connection, xcb_shm_attach_fd_checked(connection, segment, pages.descriptor, 1)))) {
        munmap(pages.memory, bytes);
        return nullptr;
    }
    return std::make_unique<LentImage>(images, segment, pages.memory, bytes, false);
}

// A System V segment, shared by its number. It is marked removed before the server hears of
// it (Linux lets an attach come after that), so it goes with the last of the two to detach,
// even if the program is killed. The server must then read back words only the program has
// written: in another IPC namespace the number names another segment.
std::unique_ptr<core::ImageMemory> X11Screen::lendsegment(std::size_t bytes) {
    const std::size_t proofbytes = proofwords * sizeof(std::uint32_t);
    const int id = shmget(IPC_PRIVATE, bytes + proofbytes, IPC_CREAT | 0600);
    if (id == -1) return nullptr;
    void* memory = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return nullptr;
    std::array<std::uint32_t, proofwords> pattern{};
    auto* proof = reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(memory) + bytes);
    const std::uint32_t segment = xcb_generate_id(connection);
    const bool seen =
        getrandom(pattern.data(), sizeof pattern, 0) == static_cast<ssize_t>(sizeof pattern) &&
        (std::memcpy(proof, pattern.data(), sizeof pattern), true) &&
        !owned(xcb_request_check(
            connection,
            xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 1)));
    if (!seen) {
        shmdt(memory);
        return nullptr;
    }
    if (!serversees(segment, bytes, pattern.data())) {
        xcb_shm_detach(connection, segment);
        shmdt(memory);
        return nullptr;
    }
    return std::make_unique<LentImage>(images, segment, memory, bytes + proofbytes, true);
}

// Whether the words at `offset` of the segment the server attached are the pattern: put
// from the segment into a pixmap of the server's, and read back from there.
bool X11Screen::serversees(std::uint32_t segment, std::size_t offset,
                           const std::uint32_t* pattern) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t pixmap = xcb_generate_id(connection);
    const std::uint32_t pen = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, proofwords, 1);
    xcb_create_gc(connection, pen, pixmap, 0, nullptr);
    const bool put = !owned(xcb_request_check(
        connection,
        xcb_shm_put_image_checked(connection, pixmap, pen, proofwords, 1, 0, 0, proofwords, 1, 0, 0,
                                  screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment,
                                  static_cast<std::uint32_t>(offset))));
    const auto image = owned(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, proofwords, 1, ~0u),
        nullptr));
    xcb_free_gc(connection, pen);
    xcb_free_pixmap(connection, pixmap);
    if (!put || !image || xcb_get_image_data_length(image.get()) < proofwords * 4) return false;
    const std::uint32_t mask = screen->root_depth >= 32 ? ~0u : (1u << screen->root_depth) - 1;
    std::array<std::uint32_t, proofwords> read{};
    std::memcpy(read.data(), xcb_get_image_data(image.get()), sizeof read);
    for (int word = 0; word < proofwords; ++word)
        if ((read[word] & mask) != (pattern[word] & mask)) return false;
    return true;
}

bool X11Screen::show(QWidget& parent, std::function<void(const core::PixelRegion&)> onexposed) {
    if (window != 0) return true;
    const auto parentwindow = static_cast<xcb_window_t>(parent.winId());
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, parentwindow), nullptr));
    const auto geometry = owned(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parentwindow), nullptr));
    if (!attributes || !geometry || !takesrgb32(connection, attributes->visual, geometry->depth))
        return false;
    depth = geometry->depth;
    window = xcb_generate_id(connection);
    // No background for the server to clear to before an exposure is painted, and what the
    // window shows kept where it grows or shrinks: the image keeps its top-left corner too.
    // It takes no input: clicks go on to the window beneath, as they would on the map.
    const std::array<std::uint32_t, 3> values{XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_NORTH_WEST,
                                              XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parentwindow, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK, values.data());
    gc = xcb_generate_id(connection);
    const std::uint32_t noexposures = 0;
    xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noexposures);
    exposed = std::move(onexposed);
    QCoreApplication::instance()->installNativeEventFilter(this);
    width = height = 0;
    return true;
}

void X11Screen::place(int x, int y, int w, int h) {
    if (window == 0 || (x == left && y == top && w == width && h == height)) return;
    left = x, top = y, width = w, height = h;
    if (width <= 0 || height <= 0) {
        if (mapped) xcb_unmap_window(connection, window);
        mapped = false;
        xcb_flush(connection);
        return;
    }
    const std::array<std::uint32_t, 4> values{
        static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values.data());
    if (!mapped) xcb_map_window(connection, window);
    mapped = true;
    xcb_flush(connection);
}

// The window's exposures, gathered until the last of a series.
bool X11Screen::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
    if (expose->window != window) return false;
    exposures.rects.push_back(
        {expose->x, expose->y, expose->x + expose->width, expose->y + expose->height});
    if (expose->count == 0) {
        exposed(exposures);
        exposures.rects.clear();
    }
    return true;
}

void X11Screen::put(const core::PixelBuffer& image, const core::PixelRegion& pixels) {
    if (window == 0 || image.pixels == nullptr) return;
    const std::uint32_t segment = images->segmentof(image.pixels);
    for (core::PixelRect rect : pixels.rects) {
        rect = rect.within(image.width, image.height);
        if (rect.empty()) continue;
        if (segment == 0) {
            putrows(image, rect);
            continue;
        }
        // The server reads the rectangle where the core painted it. A cell painted after
        // this and before the server gets to it may show a frame early; it is due in the
        // next present anyway.
        xcb_shm_put_image(
            connection, window, gc, static_cast<std::uint16_t>(image.stride),
            static_cast<std::uint16_t>(image.height), static_cast<std::uint16_t>(rect.x0),
            static_cast<std::uint16_t>(rect.y0), static_cast<std::uint16_t>(rect.x1 - rect.x0),
            static_cast<std::uint16_t>(rect.y1 - rect.y0), static_cast<std::int16_t>(rect.x0),
            static_cast<std::int16_t>(rect.y0), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    }
    xcb_flush(connection);  // on the screen now, not when the queue fills
}

// Without shared memory: the rows in requests of their own, as many to a request as the
// server takes.
void X11Screen::putrows(const core::PixelBuffer& image, const core::PixelRect& rect) {
    const int across = rect.x1 - rect.x0;
    const std::size_t rowbytes = sizeof(std::uint32_t) * static_cast<std::size_t>(across);
    const std::size_t room =
        4 * static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) - 64;
    const int rowsarequest = std::max<int>(1, static_cast<int>(room / rowbytes));
    std::vector<std::uint32_t> rows;
    for (int y = rect.y0; y < rect.y1; y += rowsarequest) {
        const int count = std::min(rowsarequest, rect.y1 - y);
        rows.resize(static_cast<std::size_t>(across) * count);
        for (int row = 0; row < count; ++row)
            std::memcpy(rows.data() + static_cast<std::ptrdiff_t>(row) * across,
                        image.pixels + (y + row) * image.stride + rect.x0, rowbytes);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<std::uint16_t>(across), static_cast<std::uint16_t>(count),
                      static_cast<std::int16_t>(rect.x0), static_cast<std::int16_t>(y), 0, depth,
                      static_cast<std::uint32_t>(rowbytes * count),
                      reinterpret_cast<const std::uint8_t*>(rows.data()));
    }
}

void X11Screen::fill(core::Rgb32 colour, int fillwidth, int fillheight) {
    if (window == 0) return;
    const std::uint32_t pixel = depth == 32 ? colour : colour & 0xFFFFFFu;
    xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &pixel);
    // No bigger than the window: the server's own sums on a rectangle far past the
    // screen's edge overflow, and a software pointer then keeps what was under it before.
    const xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(fillwidth),
                              static_cast<std::uint16_t>(fillheight)};
    xcb_poly_fill_rectangle(connection, window, gc, 1, &all);
    xcb_flush(connection);
}

}  // namespace shell
