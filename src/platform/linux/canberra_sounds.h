#pragma once
// Timer sounds through libcanberra: each name plays its freedesktop
// sound-theme event; a new play of a name cancels the one still sounding.

#include <string>
#include <string_view>

#include "platform/sounds.h"

struct ca_context;

namespace mossbit {
class Log;
}

namespace mossbit::native {

class CanberraSounds : public Sounds {
 public:
  explicit CanberraSounds(Log* log);
  ~CanberraSounds() override;
  CanberraSounds(const CanberraSounds&) = delete;
  CanberraSounds& operator=(const CanberraSounds&) = delete;

  void play(std::string_view name) override;

 private:
  bool open();
  ca_context* context_ = nullptr;
  bool failed_ = false;   // the context could not be made: no further tries
  bool loggedPlay_ = false;
  Log* log_;
};

}  // namespace mossbit::native
