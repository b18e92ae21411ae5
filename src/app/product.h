#pragma once
// Where people reach the makers: the web site shown in the About window and
// the address the feedback mail goes to.

namespace mossbit {

inline constexpr const char* kWebSite = "https://mossbit.org";
inline constexpr const char* kFeedbackAddress = "feedback@mossbit.org";

}  // namespace mossbit
