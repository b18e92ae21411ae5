#pragma once
// The creature's brain: one object that owns everything of the creature and
// runs his life frame by frame. Its member functions live in several files of
// creature/, one file per feature; each feature's state is a named member
// (ground., flight., goals. ...), so every use says whose field it reads.
//
// What he chooses to do (the activities) and the alarm that rings the user's
// timers live in activities/, which builds on this class: the controller
// reaches them only through its ActivityPort.
//
// Adding a feature: its state struct in its own header, a named member
// below, its member functions in a section of their own and their bodies in
// the feature's .cpp file; a step of the frame goes into the list in
// frame.cpp, and anything both resets must clear into its reset().

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creature/activity_kinds.h"
#include "creature/activity_port.h"
#include "creature/alarm_state.h"
#include "creature/candy_state.h"
#include "creature/balloon_state.h"
#include "creature/banner_state.h"
#include "creature/body_state.h"
#include "creature/census_state.h"
#include "creature/chooser_state.h"
#include "creature/climb_state.h"
#include "creature/cobweb_state.h"
#include "creature/dance_state.h"
#include "creature/depth_state.h"
#include "creature/dock_peek_state.h"
#include "creature/desktop_state.h"
#include "creature/drag_state.h"
#include "creature/edge_state.h"
#include "creature/fanfare_state.h"
#include "creature/fishing_state.h"
#include "creature/flight_state.h"
#include "creature/gag_state.h"
#include "creature/full_screen_state.h"
#include "creature/goal_state.h"
#include "creature/home_state.h"
#include "creature/ground_state.h"
#include "creature/holiday_calendar.h"
#include "creature/hover_state.h"
#include "creature/keep_off_state.h"
#include "creature/look_state.h"
#include "creature/placing_state.h"
#include "creature/ride_state.h"
#include "creature/skate_state.h"
#include "creature/slide_state.h"
#include "creature/shopping_state.h"
#include "creature/state.h"
#include "creature/travel_state.h"
#include "creature/web_state.h"
#include "creature/wardrobe_state.h"
#include "creature/weighted_pick.h"
#include "platform/facilities.h"
#include "platform/geometry.h"
#include "platform/screens.h"
#include "sensing/mac_load.h"
#include "sensing/window_shaker.h"
#include "settings/focus_filter.h"
#include "settings/pet_values.h"
#include "timers/notifier.h"

namespace mossbit {

class ContextMenu;
class Settings;
class TimerStore;
class Panel;
class PetView;
class WindowTracker;

class PetController {
 public:
  // Types the features' state declares, named as the features name them.
  using DragSample = DragState::DragSample;
  using TreatClick = DragState::TreatClick;
  using SwingPhase = mossbit::SwingPhase;
  using WebThrowPhase = mossbit::WebThrowPhase;
  using WebAnchor = mossbit::WebAnchor;
  using WebThrow = mossbit::WebThrow;

  // `contextMenu` is the shell's status menu (none in tests); `activities`
  // what he chooses to do and the alarm (activities/).
  PetController(Facilities& sys, Settings& settings, TimerStore& timerStore, ContextMenu* contextMenu,
                ActivityPort& activities);
  ~PetController();
  PetController(const PetController&) = delete;
  PetController& operator=(const PetController&) = delete;

  // ---- lifecycle and frame loop (pet_controller.cpp, frame.cpp) ----
  void start();
  void applySettings();
  void buildPanel();
  void scheduleTick();
  void observeUnseenReasons();
  void unseenBecauseChanged(const std::set<std::string>& before);
  void tick();  // one frame
  void menuOpened();
  void menuClosed();
  // One log line: the message, then his state, position, facing and energy.
  void log(std::string_view message);
  // The main-loop timer; 0 while he is switched off.
  std::uint64_t timerId() const { return timer_; }
  // The census line is written at most this often (seconds); end-to-end
  // tests shorten it so as not to wait half a minute for a second line.
  double censusLogPeriod = 30;
  // When set (tests), each step of a frame appends its name as it runs.
  std::vector<std::string_view>* frameTrace = nullptr;
  // The steps of a frame, in their order (frame.cpp).
  struct FrameContext {
    double now = 0;  // the clock at the start of the frame
    double dt = 0;   // the time step, clamped to 0...0.05 s
  };
  struct FrameStep {
    const char* name;
    bool whileFrozen;  // also runs while his menu is open
    // Runs the step; true ends the frame here.
    bool (*run)(PetController&, const FrameContext&);
  };
  static std::span<const FrameStep> frameSteps();
  void traceStep(std::string_view step) {
    if (frameTrace) frameTrace->push_back(step);
  }

  // ---- measures and helpers (measures.cpp) ----
  // His size unit: body height 32, 44 or 64 points by the size setting.
  double unit() const;
  // k units, the rule every size-dependent distance follows.
  double units(double k) const { return k * unit(); }
  double bodyWidth() const { return units(0.9); }
  // One of three plain values by size (small, medium, large), for the few
  // measures that do not scale with the unit.
  double bySize(double small, double medium, double large) const;
  // The speed setting's factor: 0.2, 0.6, 1, 1.7.
  double speedFactor() const;
  // A trait as stored, clamped to 0...1.
  double trait(Trait t) const;
  struct ClimbingTrait {
    bool allowed = false;
    double value = 0;
  };
  ClimbingTrait climbingTrait() const;
  double gripTrait() const;  // 3...12
  double walkSpeed() const;
  double climbSpeed() const;
  double skateSpeed() const;
  bool isShopping() const;
  bool isBlackFridayTime() const;
  bool isTrickOrTreatTime() const;
  // The holiday that is on today by the user's holiday switches, from its
  // run-up until the day after it (holiday_calendar.cpp).
  std::optional<HolidayToday> holidayToday() const;
  template <class T>
  std::optional<T> weightedPick(std::span<const std::pair<T, double>> options) {
    return mossbit::weightedPick(*sys.random, options);
  }
  Point randomGlance();
  Rect allScreensFrame() const;
  // The height of the floor (the ground or the Dock's top) under an x; the
  // bottom of all screens where there is none.
  double floorY(double atX) const;
  // +1 when `to` comes before `from` in `spaces`, -1 after; none when either
  // is missing or they are the same entry.
  static std::optional<double> desktopDirection(std::uint64_t from, std::uint64_t to,
                                                const std::vector<std::uint64_t>& spaces);
  bool mayShow(std::uint64_t space, const std::set<std::uint64_t>& fullScreen) const;
  // The entry of the display whose screen holds the point (on X11 one entry
  // serves every screen); null while no desktops are known.
  const DisplayDesktops* desktop(Point at) const;
  // The tracked window with this id; null when it is not listed.
  const TrackedWindow* trackedWindow(std::uint32_t id) const;

  // ---- census of walkable surfaces (census.cpp) ----
  void takeCensus();
  void noticeWindows();
  // The window is missing from the on-screen list and from the full list
  // (read once a second, so a window opened since is not taken for closed);
  // false while the full list was never read.
  bool windowClosed(std::uint32_t id) const;
  // The census log line, with the counts of the last census.
  std::string censusLine() const;
  // The Dock's part of the census line.
  static std::string censusText(const DockGeometry& dock);

  // ---- standing and walking (ground.cpp, walking.cpp) ----
  Support currentSupport() const;
  void updateGround(double dt);
  // Going idle: logs "idle for" unless he is idle already; the chooser is
  // asked again after `seconds`.
  void goIdle(double seconds);
  // A random rest: 0.6 x 10^u s times (laziness + 0.5).
  double restTime();
  void updateIdle(const geo::Platform& p, double dt);
  void updateWalking(const geo::Platform& p, double dt);
  void updatePeeking(const geo::Platform& p, double dt);
  // One frame's step along `p`; false when an edge or the Dock took over.
  bool walkStep(const geo::Platform& p, double dt);
  bool isBehindDock(const geo::Platform& p) const;
  bool travelByDock(double edgeX, const Rect& dockFrame);
  // Whether the Dock, if any, leaves him no way round it (hasNoWayRound at
  // his size).
  bool dockHasNoWayRound() const;
  // Behind a Dock with no way round it he comes out over its top: true when
  // the frame went to that (a jump onto it, or the rest before it).
  bool getOverDock(const Support& support, double dt);

  // ---- goals, novelty and pursuit (goals.cpp) ----
  void setGoal(const geo::Platform& p, double x);
  void pursueGoal(const geo::Platform& p, double dt);
  // Weighs the ways to another surface and takes one; false when there is none.
  bool takeRouteOption(const geo::Platform& p, const geo::Platform& target, double tx);
  // The ladder from `p` that brings him closest to a higher goal, when he can climb.
  std::optional<JumpPlan> ladderRouteToward(const geo::Platform& p, const Goal& goal);
  // Walks toward a route to the goal, or gives it up with "no route".
  void headForGoal(const geo::Platform& p, const geo::Platform& target, double tx, double dt);
  void giveUpGoal(Goal goal);
  // Candy and present chases that aimed at a given-up goal let their pieces be.
  void giveUpChasesFor(const Goal& goal);
  std::optional<geo::Platform> surfaceForKey(const SurfaceKey& key, double x) const;
  std::vector<double> standPoints(const geo::Platform& target, const geo::Platform& from, double x) const;
  void recordVisit(const geo::Platform& p);
  double cellNovelty(const std::map<std::int64_t, double>* cells, std::int64_t cell) const;
  // (mean novelty, cell count)
  std::pair<double, int> novelty(const geo::Platform& p) const;
  struct NovelPoint {
    double x = 0;
    double novelty = 0;
  };
  NovelPoint novelPoint(const geo::Platform& p);
  void noteLanding(const geo::Platform& p);
  bool isBoring(std::uint32_t windowID) const;

  // ---- flight and landing (airborne.cpp) ----
  void updateAirborne(double dt);
  // Leaving his feet: enters `airborne` with the cause; the caller sets vx and vy.
  void becomeAirborne(FallCause cause);
  // What any way off his footing forgets: where he stood and every plan of
  // where to walk to or come down.
  void leaveFooting();
  void startFall(FallCause cause, double vx);
  void hop();
  void launchJump(const JumpPlan& plan);
  void land(const geo::Platform& p);
  // The ground or Dock line under him at or below `fromY` + 1, as one platform.
  std::optional<geo::Platform> floorBelow(double fromY) const;
  // The lowest ground or Dock line at his x, as floorBelow gives one; none
  // where no screen is under or over him.
  std::optional<geo::Platform> lowestFloor() const;
  // Whether he may leave one side of the screens and come back on the other;
  // moves him across when he may and is beyond a side.
  bool wrapAtScreenEdges(const Rect& frame);
  // The top of the visible frame of the screen he is on (under the menu
  // bar); 30 points under the top of all screens when he is on none.
  double ceilingY() const;

  // ---- jump and ladder solutions (jumps.cpp) ----
  struct JumpSpeeds {
    double vx = 0;
    double vy = 0;
  };
  // Launch speeds that carry him dx across and dy up (negative: down).
  std::optional<JumpSpeeds> solveJump(double dx, double dy) const;
  // The highest apex above the take-off: 220, 450 or 800 points by jump power.
  double jumpApexReach() const;
  // `windowID` comes before `other` in the front-to-back list; false when
  // either is missing.
  bool isInFront(std::uint32_t windowID, std::uint32_t other) const;
  // A ladder he can catch in flight.
  std::optional<Ladder> ladderToGrab() const;
  std::optional<JumpPlan> landingPlatform(double nearX);
  std::optional<JumpPlan> jumpPlanTo(const geo::Platform& p, double x);
  std::optional<JumpPlan> ladderJumpPlan(const Ladder& ladder);
  std::optional<JumpPlan> jumpOntoWindow(std::uint32_t windowID);
  std::optional<Ladder> ladderAtPlatformEnd(const geo::Platform& p, std::optional<std::uint32_t> preferredWindow);
  std::optional<Ladder> ladderWithinJump(const geo::Platform& p, const Goal& goal);
  bool windowOvertopsGoal(std::uint32_t windowID, const Goal& goal);

  // ---- decisions at an edge (edges.cpp) ----
  void decideAtEdge(const geo::Platform& p);
  void startPeek(PeekPlan plan);
  void followPeekPlan(const geo::Platform& p);
  // A weighted random jump or ladder climb away from his platform in
  // direction `dir`, or in any direction when `free`.
  std::optional<JumpPlan> chooseClimbRoute(double dir, bool free);
  std::optional<JumpPlan> bestJumpTarget(const Goal& goal);
  // The side of his own window at the end he faces, to climb down.
  std::optional<Ladder> ladderAtEdge(const geo::Platform& p) const;
  bool isSurfaceBoring(const geo::Platform& p) const;
  std::optional<SwingPlan> canSlingWeb(const Goal& goal, const geo::Platform& p);
  std::optional<SwingPlan> webSwingSpot(const geo::Platform& p, double dir, bool free);
  void goSlingWeb(double dir, double edgeX);
  void walkToWebCorner(const geo::Platform& p, double dt);

  // ---- peeking over the Dock (dock_peek.cpp) ----
  void startDockPeek(const Rect& dockFrame);
  void updateDockPeek(double dt);
  void endDockPeek();

  // ---- climbing (climbing.cpp) ----
  void climbUp(const Ladder& ladder);
  void climbDown(const Ladder& ladder);
  void updateClimbing(double dt);
  void letGoOfLadder();
  void hopOffWall(const Ladder& ladder);

  // ---- the balloon (floating.cpp) ----
  void startBalloon(const geo::Platform& p, double x);
  void updateFloating(double dt);
  void popBalloon(FallCause cause);

  // ---- riding and surfing windows (riding.cpp) ----
  void checkRide();
  // In the air over the window his alarm rattles, he goes along with it.
  void followRattledWindow();
  void sampleRide(bool reset, double dx, double dy);
  void startSurfing();
  void updateSurfing(const geo::Platform& p, double dt);
  void shakeOff(std::string_view reason, double throwVx, double throwVy);
  void endSurf();
  void rideDraggedWindow();

  // ---- hover and startle (hover.cpp) ----
  // Whether the pointer rests on him (he stares back) and where his panel
  // takes the mouse; the last step of placing his panel.
  void updateHover();
  // Whether the pointer is within `radius` of his head, horizontally and
  // vertically (a square).
  bool isPointerNearHead(double radius) const;
  // The pointer's watch each frame: a jab at his head startles him.
  void updatePointerGags(double dt);
  void startle(Point pointer);

  // ---- keep-off windows (keep_off.cpp) ----
  void applyKeepOff();
  void leaveKeptOffWindow(double dt);
  // The kept-off applications are read again at the next census.
  void rereadKeptOffApps();
  // A lower platform beside `window` and the x there to get off it.
  std::optional<std::pair<geo::Platform, double>> hopTargetOffKeptWindow(const TrackedWindow& window) const;
  // The process of the application the user is working in: the owner of the
  // active window, else of the frontmost ordinary window, ours included;
  // none when there is none.
  std::optional<std::int32_t> frontmostPid() const;
  // What the two keep-off items of the menu act on.
  struct KeepOffTarget {
    std::uint32_t windowID = 0;
    std::string app;                      // the window owner's name
    std::optional<std::string> bundleID;  // the application's id, when known
    bool windowKept = false;              // windowID is in keepOffOnce
    bool appKept = false;                 // bundleID is in the keepOffApps setting
  };
  std::optional<KeepOffTarget> keepOffTarget();
  void toggleKeepOff(const std::string& bundleID, bool kept);

  // ---- pointer: grab, drag, toss and tumble (pointer.cpp) ----
  void mouseDown(Point at);
  void mouseDragged(Point to);
  void mouseUp(Point at);
  // Lets go of him where he is, as a release with no throw would; logs
  // `why`. Nothing unless he is held.
  void letGo(std::string_view why);
  // In the hand this frame, or pressed and let go since the last frame (a
  // quick click): either way the frame ends what a grab ends.
  bool heldThisFrame() const { return state == State::dragged || drag.pressedSinceFrame; }
  // The highest platform he is held against when let go, hidden ones too.
  std::optional<geo::Platform> ledgeToDropOn() const;
  // False for a position that is not a number, logged once in a row.
  bool usablePointer(Point at, std::string_view otherwise);
  // The release once he is where it lets him go.
  void release(Point at);
  void startTumble(const geo::Platform& p);
  void updateTumbling(const geo::Platform& p, double dt);
  void toss();  // scores the toss that just ended

  // ---- the look (look.cpp) ----
  // Turns this frame's state into his view's look and marks it for display.
  void updateLook(double dt);
  // The unit vector from his head toward a screen point (shorter within a
  // point of the head).
  Point aimFromHead(Point target) const;

  // ---- depth against other windows (depth.cpp) ----
  // The depth a surface gives him: behind all on the ground, in front on the
  // Dock, at the window's depth on a window's top.
  static Depth ownDepth(const geo::Platform& p);
  // How many of the tracked windows (a run from the front) are in front of
  // `d`; windowsInFront() is that run for his own depth.
  std::size_t windowsInFrontCount(const Depth& d) const;
  std::span<const TrackedWindow> windowsInFront() const;
  // A window's frame grown by 3 points on every side.
  static Rect holeOf(const TrackedWindow& w);
  // Lower is nearer the front.
  std::int64_t depthRank(const Depth& d) const;
  bool anyInFrontIntersects(const Rect& box) const;
  // The Dock lies over his panel on this desktop: unless he is in front of
  // every window, it hides him as a window in front would.
  bool dockCutsHim() const;
  bool isCovered(double px, double py) const;
  bool isBodyCovered() const;
  void setDepth();
  void handleOccludedSupport(const Surface& surface, double dt);

  // ---- wind, energy and heat (body.cpp) ----
  // The wind of this frame: answers and keeps windNow.
  double updateWind(double dt);
  void updateEnergy(double dt);
  void updateHeat(double dt);

  // ---- notification banners (banners.cpp) ----
  void watchBanners(double dt);
  // A banner came: `count` dings in the last half minute, this one included;
  // he looks at `at`.
  void ding(int count, Point at);

  // ---- his name in lights (fanfare.cpp) and dancing (dance.cpp) ----
  void watchFriendName(double dt);
  // Reads a newly stored name, once per change of the settings.
  void noticeFriendName();
  // A new name, not empty, was stored.
  void readFriendName();
  // Begins the fanfare: the marquee rises above him.
  void showNameInLights();
  // Places the marquee above him while the fanfare runs; part of syncWindows.
  void placeMarquee();
  void startDance(DanceKind kind, double seconds);
  // The dance's motion, frame by frame; the first step of the look.
  void updateDance(double dt);

  // ---- fishing: the bout and its scene (fishing.cpp); the spot and the
  //      activity are the activities' (activities/fish.cpp) ----
  // Where he holds the rod, and its tip when it is straight at `rodAngle`.
  Point fishingRodBase() const;
  Point fishingRodTip(double rodAngle) const;
  // Starts a bout, casting toward `dir` onto `bobber`.
  void cast(double dir, Point bobber);
  void updateFishing(double dt);
  void stopFishing(bool interrupted);
  // Places the scene's panel above his; part of syncWindows.
  void syncFishingWindow();

  // ---- placing the panels, and the two resets (placing.cpp) ----
  void syncWindows();
  // Nothing places his props while his panel is hidden (a full-screen
  // window, switched off): every prop panel is ordered out with him, and
  // they stay out until bringPropsBack.
  void putAwayProps();
  // In his first whole frame after he shows again, before anything moves:
  // the props come back where they now are, placed by that frame.
  void bringPropsBack();
  // A prop panel lives on his desktop: while the user is on another one it
  // is not shown there, and it shows again beside him when the user is back.
  // Called by every prop's placing before the prop is shown.
  void keepOnHisDesktop(Panel& prop) const;
  // Where his panel takes the mouse: his hit box less the windows in front,
  // the whole hit box while Alt is held; given to the panel only on a change.
  void syncInputRegion();
  // His hit box in screen coordinates.
  Rect hitBox() const;
  void resetOntoSurface();
  void resetMotion();
  // What both resets clear: velocity, flight flags, depth plans, footing
  // records and every plan of where to go.
  void clearMotionAndPlans();
  // Forgets where on his surface he meant to sit, escape to or swing from:
  // what anything that takes him over drops.
  void dropGroundPlans();

  // ---- desktops and following the user (desktops.cpp) ----
  // The desktop change observer.
  void spaceChanged();
  // Desktops that were missing when he started can be read now (a window
  // manager that started after him): he takes them up as start-up would
  // have, his panel leaves every desktop but his.
  void desktopsAppeared();
  // "N on DISPLAYID, he's on space S", the desktops as the log tells them;
  // "none known yet, he's on space 0" while there are none.
  std::string desktopsSummary() const;
  void refreshDesktops();
  // What a desktop switch does when the desktops cannot be read.
  void noteDesktopChange();
  void compareDesktops(const std::vector<DisplayDesktops>& old);
  // The entry of the display that holds his home desktop; null when none does.
  const DisplayDesktops* homeDesktop() const;
  // The once-a-second check and the countdowns while the user is elsewhere;
  // true ends the frame.
  bool updateFollowing(double dt);
  void userLeftDesktop(const DisplayDesktops& d, std::uint64_t cur);
  // The follow delay in seconds; none when he will not follow.
  std::optional<double> decideToFollow();
  void dozeOffWaiting();
  void welcomeBack(std::optional<double> direction, double away);
  // This frame's look, then his panels placed: for the steps that end a
  // frame early but still show what he does.
  void lookAndPlace(double dt);
  // A mood shown for a while.
  void showMood(PetView::Mood mood, double seconds);

  // ---- desktop slide (desktop_slide.cpp) ----
  // True when this frame ends here.
  bool watchDesktopSlide(double dt);
  // How far from its frame the window system draws his panel; 0 when it
  // does not or cannot tell.
  double samplePanelSlide();
  void recordPanelX();

  // ---- full-screen hiding (full_screen.cpp) ----
  // Whether he is hidden for a full-screen window after the check; true ends the frame.
  bool checkFullScreen();
  // The desktop is still coming back as it was after a full-screen window.
  bool settlingAfterFullScreen() const;
  // A window of another application that covers a whole screen.
  bool coversScreen(const TrackedWindow& w, const Rect& screen) const;
  // Orders his panel front, unless a full-screen window keeps it hidden.
  void orderPanelFront();

  // ---- going home and the Focus (going_home.cpp) ----
  // The Focus filter's change callback.
  void focusChanged(bool goesHome);
  void goHome();
  // Sets his goal near the outer edge of his screen; false when no edge can
  // be walked out of.
  bool walkOutForFocus();
  // Whether, standing on `p`, he is where he runs off from: within a body
  // width of leaveX on the ground, or on the top of a Dock with no way
  // round it (where the walk out leads there).
  bool standsWhereHeLeavesFrom(const geo::Platform& p) const;
  // A hop and a fade on the spot, then gone home.
  void slipAway();
  void startFocusExit();
  // The menu's home item.
  void bringHome();
  // The screen whose frame holds (x, y + 1), else the main screen; null without screens.
  const ScreenInfo* screenUnderHim() const;

  // ---- coming back: entrances (entrances.cpp) ----
  void comeBack(bool forTimer);
  // Why he arrives: 0 following the user, 1 a timer, 2 called over, 3 his desktop went away.
  void arrive(std::uint8_t cause, const DisplayDesktops* display);
  // Picks an entrance by weighted chance and starts it; answers what started.
  TravelKind chooseEntrance(const ScreenInfo& screen, bool forTimer, bool seeksPointer, double side);
  struct WebSpot {
    double x = 0;
    geo::Platform platform;  // where the strand comes down
  };
  std::optional<WebSpot> webEntranceCandidates(const Rect& screenFrame, double visibleTop);
  struct BalloonSpot {
    geo::Platform platform;  // the window top he floats to
    double x = 0;
  };
  std::optional<BalloonSpot> balloonEntranceCandidates(const Rect& screenFrame, double visibleTop);
  // The entrances the screen allows on `side`, weighed by his traits and
  // energy, recent ones made less likely; with the spots found. Sets the
  // journey's side and edge.
  struct EntranceOptions {
    std::vector<std::pair<TravelKind, double>> weights;  // in draw order
    std::optional<WebSpot> web;
    std::optional<BalloonSpot> balloon;
    std::optional<Rect> dock;  // the Dock's frame when it is on this screen
  };
  EntranceOptions entranceOptions(const ScreenInfo& screen, bool forTimer, double side);
  bool enterByDock(const Rect& dockFrame, double floorY);
  void enterRunning(TravelKind kind, const Rect& screenFrame);
  void enterByWeb(const geo::Platform& p, const Rect& screenFrame, double visibleTop, double x);
  void enterByParachute(const Rect& screenFrame, double visibleTop);
  void enterByBalloon(const geo::Platform& p, double x, double floorY);
  // The screen holding the pointer, else the main one; null without screens.
  const ScreenInfo* screenUnderPointer() const;

  // ---- travel (travel.cpp) ----
  void updateTravel(double dt);
  // Ends a ground journey where he stands.
  void settleAfterTravel();
  // Ends every entrance.
  void finishArrival();
  // A goal at the user's pointer.
  void goFindUser();

  // ---- the web: slinging, swinging and its strand's panel (web.cpp) ----
  // The anchors reachable from (x, y) slinging toward `dir`, one picked by
  // weight, with the rope's length from that point; none without any.
  std::optional<std::pair<WebAnchor, double>> webAnchors(bool midAir, double x, double y, double dir);
  void shootWeb(const WebAnchor& anchor, bool midAir);
  void updateSwinging(double dt);
  // `webGone`: the line was lost (its window went, the desktop changed).
  void letGoOfWeb(bool webGone);
  // Where the line meets his hand.
  Point webHandPoint() const;
  // Places and feeds the strand's panel for this frame; part of syncWindows.
  void syncStrandWindow();
  void orderOutStrand();

  // ---- cobwebs in October (cobwebs.cpp) ----
  struct CobwebCorner {
    std::uint32_t windowID = 0;
    std::string owner;
    double side = -1;
    Point corner;
  };
  // Whether cobwebs are in season: both switches on, and October.
  bool cobwebSeason();
  // The corner for the next cobweb; none while none may be thrown.
  std::optional<CobwebCorner> cobwebCorner();
  // Begins a throw at `c`: he turns to it and aims.
  void startCobwebThrow(const CobwebCorner& c);
  void updateCobwebThrow(double dt);
  // No corner is offered for `seconds` from now.
  void holdOffCobwebs(double seconds);
  void updateCobwebs(double dt);
  // Whether the window a cobweb hangs on is known to be gone.
  bool cobwebWindowGone(const Cobweb& c) const;
  // Takes down, unseen, the hanging cobwebs whose windows closed while he
  // was out of sight: nobody saw them fall, so nobody sees it late.
  void takeDownCobwebsOfClosedWindows();
  // Places every cobweb's panel; part of syncWindows.
  void syncCobwebWindows();

  // ---- the activities' side (activities/): the chooser, the activities
  //      and the alarm. The creature reaches these only through `activities`;
  //      the shell and the tests call them directly. ----
  // The chooser (activities/chooser.cpp).
  void decideNextActivity(const geo::Platform& p);
  // The candidates of a decision with their weights, in draw order.
  std::vector<std::pair<Activity, double>> activityWeights(const geo::Platform& p);
  // False when the activity cannot be carried out; nothing is changed then.
  bool startActivity(Activity activity, const geo::Platform& p);
  // Seats him where he is, whoever sent him to the seat; casts when he
  // reached the spot he meant to fish from.
  void sitDown();
  // A place to fish from on his platform: the seat, the casting direction
  // and where the bobber rests (activities/fish.cpp).
  std::optional<FishingPlan> fishingSpot(const geo::Platform& p);
  // Skating (activities/skate.cpp).
  void startSkating();
  void updateSkating(const geo::Platform& p, double dt);
  // The nearest x on his surface where the window in front does not cover him.
  std::optional<double> nearestRoomySpot(const geo::Platform& p) const;
  // His x kept clear of both ends of the platform; none on the ground.
  std::optional<double> walkTarget(const geo::Platform& p) const;
  // A random window top well above him.
  std::optional<geo::Platform> balloonTarget() const;
  std::optional<std::pair<geo::Platform, double>> chooseGoalSpot();
  // -1 or +1, toward the less recently visited side of the platform.
  double walkDirection(const geo::Platform& p);
  // Timers and the alarm (activities/alarm.cpp).
  void checkTimers();
  void updateAlarm(double dt);
  bool alarmSet() const { return alarm.alarm.has_value(); }
  bool alarmRinging() const { return alarm.alarm && !alarm.alarmAcknowledged; }
  // A ringing alarm it replaces is logged as stopped, unless `logReplaced`
  // is false (one of many due at once, summed up by the caller).
  void fire(const FriendTimer& timer, bool logReplaced = true);
  void prepare(const FriendTimer& timer);
  void updateAlarmAct(const geo::Platform& p, double dt);
  void walkUnderAlarmWindow(const geo::Platform& p, double dt);
  void planAlarm(const geo::Platform& p);
  struct WindowInReach {
    const TrackedWindow* window = nullptr;  // in tracker->windows
    double x = 0;                           // where to jump from
  };
  std::optional<WindowInReach> windowInReach(const geo::Platform& p) const;
  // "clicked", "menu", "notification clicked" or "gave up".
  void stopAlarm(std::string_view reason);
  // "alarm for LABEL stopped (REASON) after N hits", for the alarm set.
  void logAlarmStopped(std::string_view reason);
  // The timer store's change callback.
  void timersChanged();
  // The ringing timer's label ("Timer" when empty); none when no alarm rings.
  std::optional<std::string> ringingAlarmLabel() const;
  // Puts back the windows being shaken (the alarm's and the poke gag's);
  // the shell calls it when the program ends.
  void releaseShakers();
  // While he is switched off there are no frames, so a slow timer of its own
  // still fires due timers (log line, notification, sounds) and lets a
  // ringing alarm run its course; the plans that need him on screen wait.
  // With no timer stored and no alarm ringing it sleeps, and a change of the
  // timers wakes it (keepWatchingTimersWhileOff).
  void watchTimersWhileOff(bool off);
  void ringTimersWhileOff();
  void keepWatchingTimersWhileOff();
  bool switchedOff() const { return alarm.off; }
  // The hits the flight counts while the alarm rings: landing on a window's
  // top (shakes it when it is the one to rattle), and rising into the
  // underside of the window to head-butt (answers true when he was stopped
  // under it). alarmWrapsFlight: flight wraps round at the screen edges.
  void alarmLanding(std::uint32_t windowID);
  bool alarmHeadButt();
  bool alarmWrapsFlight() const { return alarmRinging() && alarm.alarmPlan.kind == AlarmPlan::Kind::dash; }
  // The alarm's measures by size and jump power.
  double alarmShakeAmplitude() const { return units(0.16); }
  double alarmPlanningReach() const;
  double alarmActReach() const;

  // Costumes and the wardrobe change (activities/wardrobe_change.cpp).
  // The outfit to change into now, or none; may plan the next spell.
  std::optional<Outfit> costumeSpellDue();
  // The x of the folding screen's centre beside him on `p`, or none.
  std::optional<double> changingScreenSpot(const geo::Platform& p) const;
  void beginChange(Outfit into, const geo::Platform& p, double screenX);
  void updateCostumeChange(double dt);
  void interruptChange();
  void syncChangingScreen();
  // Seconds between spells of dressing up, by the days left and the dress-up setting.
  double spellInterval(bool thanksgiving) const;
  Outfit pickOutfit(bool thanksgiving);
  Outfit nextOutfit();
  void swapOutfit(Outfit next);
  void showOff(Outfit into);
  void slasherShowOff(double time);
  // One step toward `target` at `step` points; true on arrival.
  bool changeWalk(double target, double step, double dt);
  // The costume's props eased toward their poses, and the costume of this
  // frame's look (activities/holiday_props.cpp).
  void updateHolidayProps(double dt);
  PetView::Costume currentCostume() const;
  // The gags (activities/halloween_gags.cpp).
  void watchGagPointer(Point p, double speed, double dt);
  void beginGag(const Gag& g);
  void updateGag(double dt);
  void endGag(bool interrupted);
  void updateKnifeJab(double dt);
  std::optional<LurkSpot> lurkSpot(const geo::Platform& p) const;
  void lookAtPointer(Point q);
  bool gagWalk(double target, double pace, double dt);
  // Steps the poke gag's shaker while its shake lasts, then lets the window go.
  void stepPokeShaker();
  // The idle after a show: log-uniform 0.6...6 s times (laziness + 0.5).
  double idleAfterShow();
  // Candy and trick-or-treat (activities/candy_drops.cpp).
  void updateCandy(double dt);
  void dropCandy();
  // A treat clicked at a screen point: a candy flies from there into his pail.
  void giveTreat(Point at);
  struct CandyTarget {
    double x = 0;
    geo::Platform platform;
  };
  std::optional<CandyTarget> candyToChase() const;
  void syncCandyWindows();
  // The shopping day's outing (activities/shopping.cpp): the cart pushed in
  // legs along his surface, the receipt and the nap that ends it.
  bool startShopping(const geo::Platform& p);
  void updateShoppingPush(const geo::Platform& p, double dt);
  struct CartSpot {
    bool flip = false;  // beyond a crashed cart: righting it turns it round
    double x = 0;
  };
  CartSpot cartSpot(const geo::Platform& p, const Cart& cart) const;
  void planNextLeg(Shopping& s, const geo::Platform& p, Cart& cart);
  void endShopping(bool leaves);
  // D: from his x to the cart's centre while he holds it.
  double cartOffset() const;
  // The cart's lengths at his size, read once for a frame's step.
  struct CartMeasures {
    double s = 1;     // his size unit / 44
    double D = 0;     // his x to the cart's centre
    double nose = 0;  // his x to the cart's nose, and 3 to spare
  };
  CartMeasures cartMeasures() const;
  // The free run ahead of the cart's nose (f +1 right, -1 left) on `p`.
  double cartRoomAhead(const geo::Platform& p, double f) const { return cartRoomAhead(p, f, cartMeasures()); }
  double cartRoomAhead(const geo::Platform& p, double f, const CartMeasures& m) const;
  std::optional<double> presentStopAhead(const geo::Platform& p, const Cart& cart) const {
    return presentStopAhead(p, cart, cartMeasures());
  }
  std::optional<double> presentStopAhead(const geo::Platform& p, const Cart& cart, const CartMeasures& m) const;
  void startReceipt(const Cart& cart, const geo::Platform& p);
  void updateReceiptBeats(Shopping& s, double t, double dt);
  // The cart on its own (activities/shopping_cart.cpp): sway, rolling,
  // falling, crashing, riding its window, fading; the checks that end an
  // outing; putting every shopping prop away.
  void checkShoppingOuting(double dt);
  void crashCart(Cart& cart, const geo::Platform& p);
  void putAwayShoppingProps();
  // Whether a point lies on a visible platform of the cart's own surface.
  bool onCartSurface(const Cart& cart, double px) const;
  // The presents off the cart (activities/shopping_gifts.cpp).
  void updateLooseGifts(double dt);
  void updateDoorbuster();
  struct GiftTarget {
    geo::Platform platform;
    double x = 0;
  };
  std::optional<GiftTarget> giftToChase() const;
  void putBackInCart(int wrapping, double width, double height, Cart& cart);
  void launchGift(const Gift& gift, Point at, Point velocity);
  // The highest visible platform under x whose line a fall from `fromY` to
  // `toY` crosses (the first on a tie); null when none.
  const geo::Platform* platformCrossed(double x, double fromY, double toY) const;
  // The shopping panels, placed after his own (activities/shopping_panels.cpp).
  void syncCartWindow();
  void syncGiftWindows();
  void syncReceiptWindow();
  // The screen rectangles that cover a prop standing on `kind`/`windowID`.
  void propHoles(geo::Platform::Kind kind, std::uint32_t windowID, std::vector<Rect>& holes) const;

  // ---- his core properties: where he is, how he moves, whether his frames run ----
  double lastTick = 0;           // clock reading of the previous frame
  double frameDt = 0;            // the clamped time step of the latest frame
  double startedAt = 0;          // start-up time
  std::set<std::string> unseenBecause;  // reasons nobody can see him
  const double gravity = 2200;                // points per second squared, downward
  const double maxHorizontalJumpSpeed = 600;  // points per second
  double pace = 1;               // multiplier of walking speed
  double x = 0, y = 0;           // his feet: horizontal centre and bottom
  double vx = 0, vy = 0;         // points per second
  double facing = 1;             // -1 left, +1 right
  State state = State::idle;
  Depth depth = Depth::front();
  bool frozen = false;           // his context menu is open
  std::optional<Depth> holdDepth;

  // ---- each feature's state, named by the feature that owns it ----
  LookState look;
  OcclusionState occlusion;
  KeepOffState keepOff;
  FlightState flight;
  DragState drag;
  PlacingState placing;
  DesktopState spaces;
  SlideState slide;
  FullScreenState fullScreen;
  HomeState home;
  TravelState travel;
  CensusState census;
  GroundState ground;
  EdgeState edge;
  GoalState goals;
  AlarmState alarm;
  ChooserState chooser;
  WardrobeState wardrobe;
  GagState gags;
  CandyState candy;
  BodyState body;
  BannerState banners;
  DanceState dance;
  FanfareState fanfare;
  SkateState skate;
  FishingState fishing;
  DockPeekState dockPeek;
  ClimbState climb;
  BalloonState balloon;
  RideState ride;
  HoverState hover;
  ShoppingState shop;
  WebState web;
  CobwebState cobweb;

  // Facilities, shared objects and owned parts.
  Facilities& sys;
  Settings& settings;
  TimerStore& timerStore;
  ContextMenu* const contextMenu;
  ActivityPort& activities;
  std::unique_ptr<Panel> panel;
  std::shared_ptr<PetView> petView;
  std::unique_ptr<WindowTracker> tracker;
  WindowShaker shaker{sys};   // shakes the alarm's window
  WindowShaker pokeShaker{sys};  // shakes the window a gag pokes or rattles
  MacLoad load{sys};          // the machine's load and temperature, read by the heat
  Notifier notifier{sys};     // the timers' notifications and sounds
  FocusFilter focusFilter{*sys.focus, settings};  // whether the running Focus sends him home

 private:
  std::uint64_t timer_ = 0;  // the main-loop timer; 0 while switched off
  // Callbacks handed out hold this weakly: they do nothing once he is gone.
  std::shared_ptr<PetController*> self_;
};

}  // namespace mossbit
