#pragma once
// The process behind a window, from the X server itself: the X-Resource
// extension (1.2 and later) tells the process id of a client that connected
// from this machine, whether or not its toolkit sets _NET_WM_PID (Xt and
// Motif programs do not). A client from another machine has no process id
// here, and a server without the extension tells nothing.
//
// Requests are only sent; their replies are read where the window server
// collects its other replies, so nothing here waits on the server, except
// `clientIdsOffered` the first time, which reads the answer `prefetch`
// asked for.

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace mossbit::native {

// Asks whether the server has the extension; call early, so that the
// answer is in before `clientIdsOffered` is called.
void prefetchClientIds(xcb_connection_t* c);
// Whether the server has the extension (a version check follows).
bool clientIdsOffered(xcb_connection_t* c);
// Asks for the extension's version (the request sequence).
unsigned askClientIdsVersion(xcb_connection_t* c);
// Whether the version in the reply answers client id queries (1.2 on).
bool versionHasClientIds(const xcb_res_query_version_reply_t* r);

// Asks for the process id of the client owning `window` (the request sequence).
unsigned askClientPid(xcb_connection_t* c, xcb_window_t window);
// The process id in a reply to askClientPid: the first well-formed
// LocalClientPID value of one 32-bit number, a positive process id. None
// when the client is not local or the reply holds nothing usable; the
// reply's own lengths are checked against its size.
std::optional<std::int32_t> localClientPid(const xcb_res_query_client_ids_reply_t* r);

// The owner of a window whose process stays unknown: a number below zero,
// one per X client (the window id's client part, `idMask` being the
// server's resource-id mask), so that a client's windows stay together as
// one application, and never the id of a process, ours or another's.
std::int32_t unknownOwnerPid(std::uint32_t window, std::uint32_t idMask);

}  // namespace mossbit::native
