#pragma once
// Notification banners: whether one shows, when the last one went, and the
// dings of the last half minute that make him cover his ears and stomp.

#include <cstdint>
#include <vector>

namespace mossbit {

struct BannerState {
  bool bannerShowing = false;  // a banner was there in the previous frame
  double bannerGoneAt = 0;     // clock time the last banner went; 0: never
  std::vector<double> dings;   // clock times of the dings of the last 30 s
  std::uint32_t window = 0;    // the window of the banner showing, or of the last one; 0 unknown
  std::uint64_t addedSeen = 0; // the tracker's count of popups added to banners, as last seen
  double earsLeft = 0;         // seconds more of hands over his ears
  double earsPose = 0;         // eased by the look
};

}  // namespace mossbit
