#include "vcl/WindowHints.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The display's connection; none where the program does not run on X11.
xcb_connection_t* Connection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A request about `window` to the window manager, which takes them as client messages to the root.
void SendToWindowManager(xcb_connection_t* c, QWidget* window, const char* type, std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = Atom(c, type);
    std::copy(data.begin(), data.end(), event.data.data32);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}
}  // namespace

void SetTaskBarHints(QWidget* window, const QString& iconName, bool onTaskBar)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    if (onTaskBar) {
        const QByteArray name = iconName.toUtf8();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_ICON_NAME"), Atom(c, "UTF8_STRING"), 8,
                            uint32_t(name.size()), name.constData());
        const QByteArray latin = iconName.toLatin1();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(latin.size()), latin.constData());
    }
    // Qt keeps the states it finds on an unmapped window and adds its own
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE"), skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    std::vector<xcb_atom_t> states;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    states.erase(std::remove(states.begin(), states.end(), skip), states.end());
    if (!onTaskBar)
        states.push_back(skip);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    xcb_flush(c);
}

void SetMinimisedOnTaskBar(QWidget* window, bool onTaskBar)
{
    xcb_connection_t* c = Connection();
    if (!c || !window->windowHandle())
        return;
    // remove or add the state; 1: asked by an application
    SendToWindowManager(c, window, "_NET_WM_STATE",
                        {onTaskBar ? 0u : 1u, Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), 0, 1, 0});
}

void SetWindowFunctions(QWidget* window, const WindowFunctions& f)
{
    xcb_connection_t* c = Connection();
    if (!f.framed || !c)
        return;
    enum : uint32_t { FunctionsSet = 1, DecorationsSet = 2 };
    enum : uint32_t { FuncResize = 2, FuncMove = 4, FuncMinimise = 8, FuncMaximise = 16, FuncClose = 32 };
    enum : uint32_t {
        DecorBorder = 2,
        DecorResize = 4,
        DecorTitle = 8,
        DecorMenu = 16,
        DecorMinimise = 32,
        DecorMaximise = 64
    };
    // each thing the frame offers, as a function and as a decoration
    const struct {
        bool offered;
        uint32_t function, decoration;
    } offers[] = {
        {f.resize, FuncResize, DecorResize},
        {f.maximise, FuncResize | FuncMaximise, DecorMaximise},
        {f.minimise, FuncMinimise, DecorMinimise},
        {f.close, FuncClose, DecorMenu},
    };
    uint32_t functions = FuncMove, decorations = DecorBorder | DecorTitle;
    for (const auto& o : offers)
        if (o.offered) {
            functions |= o.function;
            decorations |= o.decoration;
        }
    const uint32_t hints[5] = {FunctionsSet | DecorationsSet, functions, decorations, 0, 0};
    const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motif, motif, 32, 5, hints);
    xcb_flush(c);
}

bool RequestActivation(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    // 1: asked by an application
    SendToWindowManager(c, window, "_NET_ACTIVE_WINDOW", {1, XCB_CURRENT_TIME, 0, 0, 0});
    return true;
}
