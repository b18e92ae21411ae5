#pragma once
// Every atom the X11 layer uses, in one table. The connection interns them
// all at once when it is made (every request sent before the first reply is
// read: one round trip), and everyone reads them from there:
//
//   const X11Atoms& a = x11->atoms();
//   if (ev->atom == a.clientListStacking) ...
//
// An atom the server refused stays XCB_ATOM_NONE; its users treat that as
// a property nobody sets.

#include <xcb/xcb.h>

namespace mossbit::native {

// member, name. Kept in one list so that a member cannot miss its name.
#define MOSSBIT_X11_ATOMS(X)                                           \
  /* The desktop, on the root window. */                              \
  X(clientListStacking, "_NET_CLIENT_LIST_STACKING")                  \
  X(clientList, "_NET_CLIENT_LIST")                                   \
  X(currentDesktop, "_NET_CURRENT_DESKTOP")                           \
  X(numberOfDesktops, "_NET_NUMBER_OF_DESKTOPS")                      \
  X(desktopNames, "_NET_DESKTOP_NAMES")                               \
  X(activeWindow, "_NET_ACTIVE_WINDOW")                               \
  X(supportingWmCheck, "_NET_SUPPORTING_WM_CHECK")                    \
  X(moveResizeWindow, "_NET_MOVERESIZE_WINDOW")                       \
  /* Requests to the window manager about a window, sent to the root. */ \
  X(closeWindow, "_NET_CLOSE_WINDOW")                                 \
  X(wmMoveResize, "_NET_WM_MOVERESIZE")                               \
  X(restackWindow, "_NET_RESTACK_WINDOW")                             \
  X(requestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS")                \
  X(wmFullscreenMonitors, "_NET_WM_FULLSCREEN_MONITORS")              \
  X(kdeWmChangeState, "_KDE_WM_CHANGE_STATE")                         \
  /* The window manager's requests to a window of ours. */             \
  X(wmProtocols, "WM_PROTOCOLS")                                      \
  X(wmDeleteWindow, "WM_DELETE_WINDOW")                               \
  /* Other clients' windows. */                                       \
  X(wmPid, "_NET_WM_PID")                                             \
  X(gtkApplicationId, "_GTK_APPLICATION_ID")                          \
  X(kdeDesktopFile, "_KDE_NET_WM_DESKTOP_FILE")                       \
  X(wmWindowOpacity, "_NET_WM_WINDOW_OPACITY")                        \
  X(wmWindowType, "_NET_WM_WINDOW_TYPE")                              \
  X(wmState, "_NET_WM_STATE")                                         \
  X(icccmState, "WM_STATE")                                           \
  X(frameExtents, "_NET_FRAME_EXTENTS")                               \
  X(gtkFrameExtents, "_GTK_FRAME_EXTENTS")                            \
  X(wmDesktop, "_NET_WM_DESKTOP")                                     \
  X(wmStrutPartial, "_NET_WM_STRUT_PARTIAL")                          \
  X(wmStrut, "_NET_WM_STRUT")                                         \
  /* Window types. */                                                 \
  X(typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP")                       \
  X(typeDock, "_NET_WM_WINDOW_TYPE_DOCK")                             \
  X(typeNotification, "_NET_WM_WINDOW_TYPE_NOTIFICATION")             \
  X(typeUtility, "_NET_WM_WINDOW_TYPE_UTILITY")                       \
  X(typeToolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR")                       \
  X(typeMenu, "_NET_WM_WINDOW_TYPE_MENU")                             \
  X(typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL")                         \
  X(typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG")                         \
  X(typeSplash, "_NET_WM_WINDOW_TYPE_SPLASH")                         \
  /* Window states. */                                                \
  X(stateHidden, "_NET_WM_STATE_HIDDEN")                              \
  X(stateAbove, "_NET_WM_STATE_ABOVE")                                \
  X(stateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR")                   \
  X(stateFullscreen, "_NET_WM_STATE_FULLSCREEN")                      \
  X(stateMaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ")               \
  X(stateMaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT")               \
  /* Our own panels: asks compositors to draw no shadow around them. */ \
  X(comptonShadow, "_COMPTON_SHADOW")

struct X11Atoms {
#define MOSSBIT_X11_ATOM_MEMBER(member, name) xcb_atom_t member = XCB_ATOM_NONE;
  MOSSBIT_X11_ATOMS(MOSSBIT_X11_ATOM_MEMBER)
#undef MOSSBIT_X11_ATOM_MEMBER

  // Atoms the core protocol fixes: never interned, here so that every
  // property the layer reads is named the same way.
  xcb_atom_t wmClass = XCB_ATOM_WM_CLASS;
  xcb_atom_t wmTransientFor = XCB_ATOM_WM_TRANSIENT_FOR;
};

// Interns every atom of the table: all the requests first, then the replies.
X11Atoms internX11Atoms(xcb_connection_t* c);

}  // namespace mossbit::native
