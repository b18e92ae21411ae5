#pragma once
// The screens as Qt sees them, converted once per change to the program's
// points. The visible frame is the screen less the docks' and panels' struts
// (Qt's available geometry, which follows _NET_WORKAREA), and less the docks
// along its bottom edge that reserve no room or that no work area counts.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "platform/screens.h"

class QScreen;

namespace mossbit::native {

class QtScreens : public Screens {
 public:
  QtScreens();
  ~QtScreens() override;
  const std::vector<ScreenInfo>& screens() const override { return screens_; }
  void setOnChange(std::function<void()> fn) override { onChange_ = std::move(fn); }
  // The frames of the docks on screen (points); the visible frames follow at once.
  void setDockFrames(std::vector<Rect> frames);

 private:
  void watch(QScreen* s);
  void rebuild();
  void changed();
  void notifyLater();
  // Each screen's visible frame from the toolkit's, less the docks' bars.
  bool applyDockFrames();
  std::vector<ScreenInfo> screens_;
  std::vector<Rect> toolkitVisible_;  // per screen, as the toolkit has it
  std::vector<Rect> dockFrames_;
  std::function<void()> onChange_;
  std::unique_ptr<QObject> context_;
  bool notifyPending_ = false;
};

// A stable identifier of a screen for the log: hex of its maker, model,
// serial number and connector name.
std::string screenIdentifier(const std::string& manufacturer, const std::string& model,
                             const std::string& serial, const std::string& name);

}  // namespace mossbit::native
