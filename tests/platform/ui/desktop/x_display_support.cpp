/*
 * Talks to an X server over one XCB connection to find any window in its tree by title and owning
 * process, raise it and read its pixels. The constructor connects, steps to the screen the display
 * string names and interns the three atoms the lookups use. findWindow, raise and capture return
 * 0, false or nullptr when that failed. Each request is sent and its reply awaited at once, and
 * every reply is freed through owned().
 */
#include "platform/ui/desktop/x_display_support.h"

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zorvan::testing {

namespace {

// XCB replies are malloc'd and freed by the caller.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes ownership of a reply, which is null when the request failed, so every early return still
// frees it.
template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace

XDisplayClient::XDisplayClient(const std::string& display) {
    int screen = 0;
    // xcb_connect hands back a connection object even on failure, so it is tested and then
    // disconnected; connection_ stays null and connected() reports false.
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen number parsed from the display string, e.g. ":1.2" skips two screens; a
    // number past the last screen leaves rem at 0 and the connection is dropped.
    for (; roots.rem && screen > 0; --screen)
        xcb_screen_next(&roots);
    if (!roots.rem) {
        xcb_disconnect(connection);
        return;
    }
    // Stored only once the screen is found, so a client that failed half way never looks
    // connected.
    connection_ = connection;
    root_ = roots.data->root;
    // An atom that fails to intern is left as XCB_ATOM_NONE, which title() skips.
    netWmName_ = atom("_NET_WM_NAME");
    netWmPid_ = atom("_NET_WM_PID");
    utf8String_ = atom("UTF8_STRING");
}

XDisplayClient::~XDisplayClient() {
    if (connection_) xcb_disconnect(connection_);
}

std::uint32_t XDisplayClient::atom(const char* name) {
    // only_if_exists is 0, so the server creates the atom if it has none yet; the call blocks
    // until the reply arrives.
    auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

std::string XDisplayClient::title(std::uint32_t window) {
    // The UTF-8 title a toolkit sets, else the old Latin-1 one.
    for (auto [property, type] : {std::pair{netWmName_, utf8String_},
                                  std::pair{std::uint32_t(XCB_ATOM_WM_NAME), std::uint32_t(0)}}) {
        // The UTF-8 pair is skipped when _NET_WM_NAME could not be interned.
        if (property == XCB_ATOM_NONE) continue;
        // Reads at most 256 32-bit units, 1024 bytes; type 0 accepts any type for WM_NAME. An
        // absent property comes back with type NONE and falls through to the next pair, and only
        // 8-bit data is taken as text.
        auto reply = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 256),
            nullptr));
        if (reply && reply->format == 8 && reply->type != XCB_ATOM_NONE)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               std::size_t(xcb_get_property_value_length(reply.get())));
    }
    // Neither property is set, so an untitled window matches only an empty wanted title.
    return "";
}

bool XDisplayClient::ownedBy(std::uint32_t window, pid_t pid) {
    // Asks for one CARDINAL item; a window without _NET_WM_PID, or with it in another format, is
    // owned by no pid.
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, netWmPid_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // The value length is in bytes, so under 4 means no whole 32-bit item arrived.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    std::uint32_t owner = 0;
    // Copied out rather than read through a cast pointer, since the value buffer need not be
    // aligned.
    std::memcpy(&owner, xcb_get_property_value(reply.get()), sizeof owner);
    return pid_t(owner) == pid;
}

// Depth-first, a parent before its children, children in the order the server lists them,
// bottom-most first in stacking order; the first match wins. The root itself is only searched,
// never matched.
std::uint32_t XDisplayClient::search(std::uint32_t window, const std::string& wanted, pid_t pid) {
    if (window != root_) {
        auto attributes = owned(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        // A hidden window hides its children too.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return 0;
        // The title is compared before the pid is read, and pid 0 accepts any owner.
        if (title(window) == wanted && (pid == 0 || ownedBy(window, pid))) return window;
    }
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    // A window destroyed between its parent's listing and this query yields no reply and is
    // skipped.
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (std::uint32_t found = search(children[i], wanted, pid)) return found;
    return 0;
}

std::uint32_t XDisplayClient::findWindow(const std::string& wanted, pid_t pid) {
    // Without a connection no request is made and nothing is found.
    return connection_ ? search(root_, wanted, pid) : 0;
}

bool XDisplayClient::raise(std::uint32_t window) {
    if (!connection_ || window == 0) return false;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // xcb_request_check flushes and waits for the server's answer, so the window is already
    // restacked when true comes back; an error reply, such as for a window that no longer exists,
    // gives false.
    auto error = owned(xcb_request_check(
        connection_,
        xcb_configure_window_checked(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above)));
    return !error;
}

gfx::ImagePtr XDisplayClient::capture(std::uint32_t window) {
    if (!connection_ || window == 0) return nullptr;
    auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32)) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    bool fourBytes = false;
    // The last pixmap format listed for the window's depth decides; the loop below reads exactly 4
    // bytes a pixel, so any other bits_per_pixel is refused.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == geometry->depth) fourBytes = f.data->bits_per_pixel == 32;
    if (!fourBytes) return nullptr;
    const int width = geometry->width, height = geometry->height;
    // The whole window from its origin in Z-pixmap layout, with every plane (~0u).
    auto image =
        owned(xcb_get_image_reply(connection_,
                                  xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                                0, geometry->width, geometry->height, ~0u),
                                  nullptr));
    // Too short a reply, e.g. under 40000 bytes for a 100 × 100 window, is refused so the loop
    // never reads past the data.
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4) return nullptr;
    // Each pixel a 32-bit word 0x..RRGGBB in the server's byte order; the top byte is not alpha.
    const bool serverLittle = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // A swap is needed only when the server's byte order and this host's differ.
    const bool swap = serverLittle != (std::endian::native == std::endian::little);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    const std::uint8_t* data = xcb_get_image_data(image.get());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::uint32_t word;
        std::memcpy(&word, data + i, 4);
        if (swap) word = __builtin_bswap32(word);
        // Forces the top byte so the image is opaque, e.g. 0x00336699 becomes 0xff336699.
        word |= 0xff000000u;
        std::memcpy(&pixels[i], &word, 4);
    }
    // Rows are packed, so the stride is width × 4.
    return gfx::Image::fromARGB32(width, height, std::move(pixels), width * 4);
}

}  // namespace zorvan::testing
