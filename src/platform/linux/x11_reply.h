#pragma once
// Ownership of what xcb hands back: replies, errors and polled answers are
// malloc'd and ours to free. Holding them in XcbReply frees them on every
// path out, early returns included.
//
//   auto tree = xcbReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
//   if (!tree) return;                  // nothing to free
//   if (auto answer = pollAnswer(c, sequence)) { ... answer->reply.get() ... }

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace mossbit::native {

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

template <class R>
using XcbReply = std::unique_ptr<R, FreeDeleter>;

// Takes ownership of a reply as xcb returns it (null stays empty).
template <class R>
XcbReply<R> xcbReply(R* raw) {
  return XcbReply<R>(raw);
}

// A reply whose error comes back here rather than to the toolkit's log, for
// requests about windows that may go at any time (another program's, or ours
// being taken by a tray):
//   auto attrs = quietReply(c, xcb_get_window_attributes_reply, xcb_get_window_attributes(c, w));
template <class Reply, class Cookie>
XcbReply<Reply> quietReply(xcb_connection_t* c, Reply* (*get)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                           Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<Reply> r(get(c, cookie, &error));
  std::free(error);
  return r;
}

// What came back for one request: its reply, or the error in its place
// (neither for a checked request that succeeded).
struct XcbAnswer {
  XcbReply<void> reply;
  XcbReply<xcb_generic_error_t> error;
};

// The answer to `sequence` if it has arrived; none while it is still on its
// way. Never waits.
std::optional<XcbAnswer> pollAnswer(xcb_connection_t* c, unsigned sequence);
// The answer to `sequence`, waiting for it.
XcbAnswer waitAnswer(xcb_connection_t* c, unsigned sequence);

}  // namespace mossbit::native
