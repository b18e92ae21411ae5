#pragma once
// What one drawing of the creature needs, as plain values: the look the
// controller rebuilds every frame, the rectangles of windows in front of him
// and the body measures of his size. The painter (drawing/creature_painter.h)
// turns a PetView into pixels; nothing here knows about Qt.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/menu.h"
#include "platform/panels.h"
#include "settings/pet_values.h"

namespace mossbit {

// A colour with alpha, channels 0...1, for things the look carries that are
// not his own colour (the snack's candy colour).
struct LookColor {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;
  friend bool operator==(const LookColor&, const LookColor&) = default;
};

class PetView : public PanelContent {
 public:
  struct Costume {
    enum class Horns { none, nubs, curved, headband };
    struct Snack {
      double lift = 0;
      double left = 1;
      LookColor color;
      friend bool operator==(const Snack&, const Snack&) = default;
    };

    Horns horns = Horns::none;
    bool ears = false;
    bool tail = false;
    double fork = 0;
    double forkSide = 1;
    double forkAngle = 0;
    double forkDrop = 0;
    std::optional<double> marshmallow;
    double swish = 0;
    bool mask = false;
    double maskLift = 0;
    bool coveralls = false;
    double knife = 0;
    double knifeSide = 1;
    double knifeJab = 0;
    std::optional<double> pail;
    double pailSide = -1;
    double pailRaise = 0;
    std::optional<Snack> snack;
    double snackSide = 1;
    bool turkey = false;
    double fan = 1;  // the turkey's tail fan, not the look's hand fan
    double flap = 0;
    double flapPhase = 0;
    bool pilgrimHat = false;
    friend bool operator==(const Costume&, const Costume&) = default;
  };

  // The order indexes the face table (faceOf).
  enum class Mood {
    happy,
    content,
    curious,
    determined,
    excited,
    bored,
    sleepy,
    surprised,
    worried,
    dizzy,
    shifty,
    angry,
    screaming,
    hot,
    giggle,
  };
  static constexpr int moodCount = 15;
  static const std::array<Mood, moodCount>& allMoods();
  static const char* moodName(Mood m);

  enum class FaceStyle { classic, bigEyes, shiny, dots };
  static const std::array<FaceStyle, 4>& allFaceStyles();
  static const char* rawValue(FaceStyle s);
  // Exactly the four raw values, case-sensitive; none for anything else.
  static std::optional<FaceStyle> faceStyleFromRaw(std::string_view raw);

  // The expression of one mood.
  struct FaceRow {
    double lidDroop = 0;   // fraction of the eye's height; >= 0.95 closes the eyes
    double eyeScale = 1;
    double browLift = 0;   // in half eye radii
    double browTilt = 0;   // + raises the inner ends, - lowers them
    bool nearBrowOnly = false;
    int mouth = 0;         // 0 bigSmile, 1 smile, 2 grin, 3 flat, 4 oh, 5 smallOh, 6 scream, 7 frown
    bool happyClosedEyes = false;
  };
  // Any value outside the enumeration answers the happy row.
  static const FaceRow& faceOf(Mood m);

  struct Look {
    double facing = 1;
    double yaw = 0;
    double roll = 0;
    bool peeking = false;
    double dockHands = 0;
    double board = 0;
    double boardTilt = 0;
    double boardFlip = 0;
    double lift = 0;
    double push = 0;
    bool skating = false;
    bool tumbling = false;
    std::optional<std::string> bubble;
    double squash = 0;
    double stretch = 0;
    bool blink = false;
    Point eyeOffset;
    Mood mood = Mood::happy;
    double walkPhase = 0;
    bool walking = false;
    bool climbing = false;
    bool sitting = false;
    double legSwing = 0;
    bool napping = false;
    double napPhase = 0;
    bool dancing = false;
    double wiggle = 0;
    double inflate = 0;
    bool holdingBreath = false;
    double parachute = 0;
    double surf = 0;
    double flail = 0;
    double armPhase = 0;
    double cartArms = 0;
    double crossEyed = 0;
    double swing = 0;
    double swingSide = 1;
    bool swinging = false;
    PetColor color;  // coral (0.98, 0.45, 0.40)
    double flush = 0;
    double sweat = 0;
    double steam = 0;
    double heatPhase = 0;
    double fan = 0;  // the hand fanning his face
    double fanSide = 1;
    double coverEars = 0;
    bool squeeze = false;
    bool feet = true;
    std::optional<double> cornerRadius;
    std::optional<double> outline;
    Costume costume;
    double chew = 0;
    FaceStyle faceStyle = FaceStyle::classic;
    double eyeBoost = 1;
    bool plain = false;
    friend bool operator==(const Look&, const Look&) = default;
  };

  PanelKind kind() const override { return PanelKind::creature; }
  // Compares the look as far as it shows, the holes and the body measures
  // with those of the last drawing a panel painted (see PanelContent).
  bool drawingChanged() override;
  // The grids below are sized in pixels: a change is skipped only while it
  // would move no edge by more than visibleStep pixels.
  void setPixelsPerPoint(double ratio) override;

  // At most this many pixels may an edge of his drawing lie from where the
  // true look would put it, in a drawing taken for the same one: far below
  // what anybody sees, while the ends of eases, the breath, the swinging legs
  // and the sleep marks no longer repaint him at every frame.
  static constexpr double visibleStep = 0.25;

  // A look as far as it shows. The clocks of poses that are not drawn (the
  // walk cycle of a creature who does not walk ...) are stopped at 0, and
  // every value that moves on by itself is put on a grid whose step moves no
  // edge by more than visibleStep pixels: the eased values and the eyes as
  // they are, the clocks through what they drive (the sine of the walk cycle
  // that moves his feet, bob and lean; his breath and where the sleep marks
  // stand in their climb; the sine of his swinging legs ...), so that the
  // same picture coming round again is the same shown look. Two looks that
  // agree here are drawn alike within that step.
  struct Shown {
    Look look;  // the clocks at 0, the moving values as the cells of their grids
    std::array<double, 7> clocks{};  // the cells of what the clocks drive
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // `in` as it shows for a body of `bodyWidth` x `bodyHeight` points drawn
  // at `pixelsPerPoint`, written into `out` (reusing its storage).
  static void shownLook(const Look& in, double bodyWidth, double bodyHeight, double pixelsPerPoint, Shown& out);

  // His drawings as a panel keeps them (see PanelContent): each shown look
  // is named by a key of its own, the same whenever it comes round again.
  // Asleep he is drawn in two parts, the sleep marks (part 1) climbing
  // above the rest of him (part 0), each kept apart: the marks' round and
  // his breath never come round together.
  int drawingParts() const override { return parts_; }
  std::uint64_t drawingKey(int part) const override;
  void paintPart(int part) override { paintedPart_ = part; }
  enum class Part { whole, withoutSleepMarks, sleepMarks };
  // What the painter paints of him.
  Part paintedPart() const;

  // A press belongs to him unless a window drawn in front of him covers the
  // point; Alt reaches him through it. Where his hit box ends is the
  // panel's input region, which the placing sets.
  bool acceptsMouse(Point local, bool altHeld) const override;
  void mouseDown(Point screen) override { forward(onMouseDown, screen); }
  void mouseDragged(Point screen) override { forward(onMouseDragged, screen); }
  void mouseUp(Point screen) override { forward(onMouseUp, screen); }
  void contextMenu(Point screen) override {
    if (menu != nullptr) menu->popUp(screen);
  }

  Look look;
  // Windows in front of him, in this view's coordinates (y up).
  std::vector<Rect> holes;
  double bodyWidth = 40;
  double bodyHeight = 44;
  // Height of his floor line above the view's bottom edge.
  double pad = 4;
  std::function<void(Point)> onMouseDown;
  std::function<void(Point)> onMouseDragged;
  std::function<void(Point)> onMouseUp;
  // The shell's menu, opened by a right press; none in tests and icons.
  ContextMenu* menu = nullptr;

 private:
  // The last drawing a panel painted, for drawingChanged: its measures, and
  // its look in shown form, one of `shown_` (the other is reused for the next
  // comparison, so that it allocates nothing).
  struct Drawn {
    bool valid = false;
    std::vector<Rect> holes;
    double bodyWidth = 0;
    double bodyHeight = 0;
    double pad = 0;
  };
  Drawn drawn_;
  std::array<Shown, 2> shown_;
  int drawnIndex_ = 0;
  double pixelsPerPoint_ = 1;
  // The shown looks named lately, each with its key: a part's shown look
  // leaves out what the other part shows. The least lately named one makes
  // room; all go when the measures, holes or pixel ratio change.
  struct Named {
    Part part = Part::whole;
    Shown shown;
    std::uint64_t key = 0;
  };
  static constexpr std::size_t kNamedLooks = 256;
  // A drawing is named when a panel first asks for its keys: a frame whose
  // drawing nobody keeps names nothing.
  void nameDrawing() const;
  std::uint64_t keyOf(Part part, const Shown& shown) const;
  mutable std::vector<Named> named_;
  mutable std::vector<std::uint64_t> namedHashes_;  // a quick hash of each, by the same index
  mutable std::vector<std::uint64_t> namedWhen_;    // when each was last named
  mutable std::uint64_t nextKey_ = 1;
  mutable std::uint64_t namings_ = 0;
  mutable Shown partShown_;  // a part's shown look, reused
  int parts_ = 1;
  mutable bool keysNamed_ = false;
  mutable std::array<std::uint64_t, 2> keys_{};
  int paintedPart_ = -1;
  Look lastLook_;  // the look as last asked about, its hidden clocks stopped

  static void forward(const std::function<void(Point)>& callback, Point screen) {
    if (callback) callback(screen);
  }
};

}  // namespace mossbit
