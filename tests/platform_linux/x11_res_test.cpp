// The X server's answer on which process a client is, built here as the
// server sends it, and the owner of a window whose process stays unknown.

#include "platform/linux/x11_res.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace mossbit::native {
namespace {

struct Id {
  std::uint32_t mask;
  std::vector<std::uint32_t> value;
  // The length the id claims for its value, in bytes; its true one unless set.
  std::optional<std::uint32_t> claimed;
};
Id pid(std::vector<std::uint32_t> value, std::optional<std::uint32_t> claimed = std::nullopt) {
  return Id{XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID, std::move(value), claimed};
}
const Id kXid{XCB_RES_CLIENT_ID_MASK_CLIENT_XID, {}, std::nullopt};

// A QueryClientIds reply holding `ids`; `num` and `words` stand in for the
// counts the reply claims when given (a reply that claims more than it holds).
std::vector<std::uint32_t> reply(const std::vector<Id>& ids, std::optional<std::uint32_t> num = std::nullopt) {
  std::vector<std::uint32_t> words(8, 0);
  for (const Id& id : ids) {
    words.push_back(0x00400000);  // the client's resource-id base
    words.push_back(id.mask);
    words.push_back(id.claimed.value_or(static_cast<std::uint32_t>(id.value.size() * 4)));
    words.insert(words.end(), id.value.begin(), id.value.end());
  }
  auto* r = reinterpret_cast<xcb_res_query_client_ids_reply_t*>(words.data());
  r->response_type = 1;
  r->length = static_cast<std::uint32_t>(words.size() - 8);
  r->num_ids = num.value_or(static_cast<std::uint32_t>(ids.size()));
  return words;
}

std::optional<std::int32_t> pidIn(const std::vector<std::uint32_t>& words) {
  return localClientPid(reinterpret_cast<const xcb_res_query_client_ids_reply_t*>(words.data()));
}

TEST(ClientIds, TheLocalClientsProcessIsReadAndOddRepliesGiveNone) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {"a local client", reply({pid({4242})}), 4242},
      {"a remote client: no id at all", reply({}), std::nullopt},
      {"only the client's XID", reply({kXid}), std::nullopt},
      {"the XID first, then the process",
       reply({kXid, pid({77})}), 77},
      {"a value of two numbers", reply({pid({5, 6})}), std::nullopt},
      {"an empty value", reply({pid({})}), std::nullopt},
      {"process 0", reply({pid({0})}), std::nullopt},
      {"beyond any process id", reply({pid({0x80000000u})}), std::nullopt},
      {"the -1 of an unknown process", reply({pid({0xFFFFFFFFu})}), std::nullopt},
      {"the highest process id", reply({pid({INT32_MAX})}), INT32_MAX},
      {"a value longer than the reply", reply({pid({4242}, 4000)}), std::nullopt},
      {"a length that wraps the reader round", reply({pid({4242}, 0xFFFFFFFCu)}), std::nullopt},
      {"more ids claimed than sent", reply({kXid}, 50),
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pidIn(c.words), c.expected) << c.what;
  EXPECT_EQ(localClientPid(nullptr), std::nullopt);
}

TEST(ClientIds, AnUnknownOwnerIsNoProcessAndOneForEachClient) {
  constexpr std::uint32_t kMask = 0x001FFFFF;  // Xorg's: 2048 clients of 2^21 ids each
  const std::int32_t a = unknownOwnerPid(0x00400017, kMask);
  EXPECT_LT(a, 0);
  EXPECT_EQ(unknownOwnerPid(0x005FFFFF, kMask), a) << "another window of the same client";
  EXPECT_NE(unknownOwnerPid(0x00600017, kMask), a) << "the next client";
  // Whatever the ids and the mask, never 0 or the id of a process.
  for (const std::uint32_t window : {0u, 0x00200000u, 0xFFE00000u, 0xFFFFFFFFu})
    for (const std::uint32_t mask : {kMask, 0u, 0xFFFFFFFFu, 0x0000FFFFu})
      EXPECT_LT(unknownOwnerPid(window, mask), 0) << std::hex << window << " mask " << mask;
}

}  // namespace
}  // namespace mossbit::native
