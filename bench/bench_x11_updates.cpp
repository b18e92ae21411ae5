// What one update of a see-through window costs the X server and the
// compositor, by how many pixels it changes and how they get there: a
// program that shows a 32-bit window like his panel and changes a rectangle
// of it 60 times a second, and nothing else. bench/cpu_share.sh measures it
// beside him (ALSO=...), so that the ways of sending his pixels can be
// weighed on the same desktop:
//
//   bench_x11_updates MODE WIDTH HEIGHT [BANDS]
//
//   none   wakes 60 times a second and sends nothing (the floor)
//   query  asks where the pointer is at every frame, as a frame used to
//   put    PutImage of the rectangle (in BANDS requests of its rows, 1 by default)
//   copy   CopyArea of the rectangle from one of two pixmaps kept on the server
//   shm    ShmPutImage of the rectangle from shared memory (MIT-SHM)
//   move   as put, and the window moved a pixel sideways at every frame: what
//          a window that followed a walker would cost instead of one he
//          walks inside

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

template <class R>
void drop(R* reply) {
  std::free(reply);
}

int usage() {
  std::fprintf(stderr, "usage: bench_x11_updates none|query|put|copy|shm|move WIDTH HEIGHT [BANDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string mode = argv[1];
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), bands = argc > 4 ? std::atoi(argv[4]) : 1;
  if (w < 1 || h < 1 || w > 2000 || h > 2000 || bands < 1 || bands > h) return usage();
  if (mode != "none" && mode != "query" && mode != "put" && mode != "copy" && mode != "shm" &&
      mode != "move")
    return usage();

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no X server\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_visualid_t visual = 0;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
    if (d.data->depth == 32) visual = xcb_depth_visuals_iterator(d.data).data->visual_id;
  }
  if (!visual) {
    std::fprintf(stderr, "no 32-bit visual\n");
    return 1;
  }
  const xcb_colormap_t colormap = xcb_generate_id(c);
  xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {0, 0, 1, colormap};
  xcb_create_window(c, 32, window, screen->root, 700, 400, static_cast<std::uint16_t>(w + 40),
                    static_cast<std::uint16_t>(h + 40), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
  xcb_map_window(c, window);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  std::vector<std::uint8_t> pixels(bytes);
  xcb_pixmap_t kept[2] = {};
  if (mode == "copy") {
    for (int i = 0; i < 2; ++i) {
      kept[i] = xcb_generate_id(c);
      xcb_create_pixmap(c, 32, kept[i], window, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
      std::memset(pixels.data(), i ? 0x80 : 0xff, bytes);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, kept[i], gc, static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), 0, 0, 0, 32, static_cast<std::uint32_t>(bytes), pixels.data());
    }
  }
  xcb_shm_seg_t segment = 0;
  std::uint8_t* shared = nullptr;
  if (mode == "shm") {
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    shared = id < 0 ? nullptr : static_cast<std::uint8_t*>(shmat(id, nullptr, 0));
    if (!shared || shared == reinterpret_cast<std::uint8_t*>(-1)) {
      std::fprintf(stderr, "no shared memory\n");
      return 1;
    }
    segment = xcb_generate_id(c);
    xcb_shm_attach(c, segment, static_cast<std::uint32_t>(id), 0);
    drop(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // attached before it goes
    shmctl(id, IPC_RMID, nullptr);
  }
  xcb_flush(c);

  xcb_query_pointer_cookie_t pointer{};
  bool asked = false;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (long frame = 0;; ++frame) {
    next.tv_nsec += 1'000'000'000L / 60;
    if (next.tv_nsec >= 1'000'000'000L) {
      next.tv_nsec -= 1'000'000'000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    const std::uint8_t shade = (frame & 1) ? 0xff : 0x80;
    if (mode == "query") {
      if (asked) drop(xcb_query_pointer_reply(c, pointer, nullptr));
      pointer = xcb_query_pointer(c, screen->root);
      asked = true;
    } else if (mode == "put" || mode == "shm" || mode == "move") {
      if (mode == "move") {
        const std::uint32_t x = 700 + static_cast<std::uint32_t>(frame % 200);
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X, &x);
      }
      std::memset(mode == "shm" ? shared : pixels.data(), shade, bytes);
      const int rows = h / bands;
      for (int b = 0; b < bands; ++b) {
        const int y = b * rows, n = b == bands - 1 ? h - y : rows;
        const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        if (mode != "shm") {
          xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(w),
                        static_cast<std::uint16_t>(n), 0, static_cast<std::int16_t>(y), 0, 32,
                        static_cast<std::uint32_t>(static_cast<std::size_t>(n) * static_cast<std::size_t>(w) * 4),
                        pixels.data() + offset);
        } else {
          xcb_shm_put_image(c, window, gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0,
                            static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(n), 0,
                            static_cast<std::int16_t>(y), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        }
      }
    } else if (mode == "copy") {
      xcb_copy_area(c, kept[frame & 1], window, gc, 0, 0, 0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
    }
    xcb_flush(c);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    if (xcb_connection_has_error(c)) return 1;
  }
}
