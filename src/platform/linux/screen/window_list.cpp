#include "platform/linux/screen/x_connection.hpp"
#include "platform/screen.hpp"

#include <span>

namespace quorvine::platform {
namespace {

std::optional<std::uint32_t> owner_of(const XConnection& x, xcb_window_t window,
                                      xcb_atom_t process_property) {
    const auto property = x.ask(::xcb_get_property, ::xcb_get_property_reply, false, window, process_property,
                                XCB_ATOM_CARDINAL, 0, 1);
    if (!property || ::xcb_get_property_value_length(property->get()) != sizeof(std::uint32_t))
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(::xcb_get_property_value(property->get()));
}

Result<WindowEntry> describe(const XConnection& x, xcb_window_t window, std::uint32_t owner) {
    const auto attributes =
        TRY(x.ask(::xcb_get_window_attributes, ::xcb_get_window_attributes_reply, window));
    const auto geometry = TRY(x.ask(::xcb_get_geometry, ::xcb_get_geometry_reply, window));
    return WindowEntry{
        window, owner, attributes->map_state == XCB_MAP_STATE_VIEWABLE, {geometry->width, geometry->height}};
}

/// A window manager wraps a program's window in frames of its own, so the search goes down each
/// branch to the first window that names its process.
void collect_windows(const XConnection& x, xcb_window_t parent, xcb_atom_t process_property,
                     std::vector<WindowEntry>& windows) {
    const auto tree = x.ask(::xcb_query_tree, ::xcb_query_tree_reply, parent);
    if (!tree)
        return;
    for (const xcb_window_t child :
         std::span(::xcb_query_tree_children(tree->get()), (*tree)->children_len)) {
        const std::optional<std::uint32_t> owner = owner_of(x, child, process_property);
        if (!owner)
            collect_windows(x, child, process_property, windows);
        else if (const Result<WindowEntry> window = describe(x, child, *owner))
            windows.push_back(*window);
    }
}

} // namespace

std::vector<WindowEntry> list_windows() {
    std::vector<WindowEntry> windows;
    if (const Result<std::shared_ptr<XConnection>> x = XConnection::open()) {
        if (const Result<xcb_atom_t> process_property = (*x)->process_id_property())
            collect_windows(**x, (*x)->root(), *process_property, windows);
    }
    return windows;
}

} // namespace quorvine::platform
