#pragma once
// The creature's brain: one object that owns everything of the creature and
// runs his life frame by frame. Its member functions live in several files of
// creature/ and activities/, one file per feature; its state is grouped in one
// struct per feature, each a base of the class so that the features read one
// another's state by name.
//
// Adding a feature: put its state struct in its own header (creature/ or
// activities/), add it to the bases below, declare its member functions in
// the feature's section, and define them in the feature's .cpp file.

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

#include "activities/alarm_state.h"
#include "activities/chooser_state.h"
#include "creature/census_state.h"
#include "creature/edge_state.h"
#include "creature/core_state.h"
#include "creature/depth_state.h"
#include "creature/drag_state.h"
#include "creature/flight_state.h"
#include "creature/goal_state.h"
#include "creature/ground_inputs.h"
#include "creature/ground_state.h"
#include "creature/desktop_state.h"
#include "creature/keep_off_state.h"
#include "creature/look_inputs.h"
#include "creature/look_state.h"
#include "creature/activity_kinds.h"
#include "creature/weighted_pick.h"
#include "creature/placing_state.h"
#include "creature/state.h"
#include "platform/geometry.h"
#include "platform/facilities.h"
#include "sensing/window_shaker.h"
#include "timers/notifier.h"

namespace mossbit {

class ContextMenu;
class Settings;
class TimerStore;
class MacLoad;
class Panel;
class PetView;
class WindowTracker;

class PetController {
 public:
  // Types the features' state declares, named as the features name them.
  using SkateTrick = ActivityLookState::SkateTrick;
  using SwingPhase = ActivityLookState::SwingPhase;
  using WebThrowPhase = ActivityLookState::WebThrowPhase;
  using ChangePhase = ActivityLookState::ChangePhase;
  using ShopPhase = ActivityLookState::ShopPhase;
  using WebAnchor = ActivityLookState::WebAnchor;
  using SwingPlan = ActivityLookState::SwingPlan;
  using FishingTrip = ActivityLookState::FishingTrip;
  using WebThrow = ActivityLookState::WebThrow;
  using WardrobeChange = ActivityLookState::WardrobeChange;
  using ShoppingOuting = ActivityLookState::ShoppingOuting;
  using GagKind = ActivityGroundInputs::GagKind;
  using Gag = ActivityGroundInputs::Gag;
  using Chase = ActivityGroundInputs::Chase;
  using LoosePiece = ActivityGroundInputs::LoosePiece;
  using DragSample = DragState::DragSample;
  using TreatClick = DragState::TreatClick;

  // `contextMenu` is the shell's status menu (none in tests).
  PetController(Facilities& sys, Settings& settings, TimerStore& timerStore, ContextMenu* contextMenu);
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
  void spaceChanged();
  // One log line: the message, then his state, position, facing and energy.
  void log(std::string_view message);
  // The main-loop timer; 0 while he is switched off.
  std::uint64_t timerId() const { return timer_; }
  // The census line is written at most this often (seconds); end-to-end
  // tests shorten it so as not to wait half a minute for a second line.
  double censusLogPeriod = 30;
  // When set (tests), each step of a frame appends its name as it runs.
  std::vector<std::string_view>* frameTrace = nullptr;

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
  // A trait stored under `key` ("trait_" + name), clamped to 0...1.
  double trait(std::string_view key) const;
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
  template <class T>
  std::optional<T> weightedPick(std::span<const std::pair<T, double>> options) {
    return mossbit::weightedPick(*sys.random, options);
  }
  Point randomGlance();
  Rect allScreensFrame() const;
  // +1 when `to` comes before `from` in `spaces`, -1 after; none when either
  // is missing or they are the same entry.
  static std::optional<double> desktopDirection(std::uint64_t from, std::uint64_t to,
                                                const std::vector<std::uint64_t>& spaces);
  bool mayShow(std::uint64_t space, const std::set<std::uint64_t>& fullScreen) const;
  // The entry of the display whose screen holds the point; none off every screen.
  std::optional<DisplayDesktops> desktop(Point at) const;
  // The tracked window with this id; null when it is not listed.
  const TrackedWindow* trackedWindow(std::uint32_t id) const;

  // ---- feature sections: each feature adds its declarations below ----
  // Steps the frame and start call whose features are not built yet have
  // their bodies in unbuilt.cpp; a feature that is built moves them to its
  // own file.

  // ---- timers and the alarm (activities/alarm.cpp) ----
  void checkTimers();
  void updateAlarm(double dt);
  bool alarmSet() const;  // `alarm` is set
  bool alarmRinging() const;  // set and not acknowledged
  void fire(const FriendTimer& timer);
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
  // The timer store's change callback.
  void timersChanged();
  // The ringing timer's label ("Timer" when empty); none when no alarm rings.
  std::optional<std::string> ringingAlarmLabel() const;
  // Puts back the windows being shaken; the shell calls it when the program ends.
  void releaseShakers();
  // While he is switched off there are no frames, so a slow timer of its own
  // still fires due timers (log line, notification, sounds) and lets a
  // ringing alarm run its course; the plans that need him on screen wait.
  void watchTimersWhileOff(bool off);
  void ringTimersWhileOff();
  bool switchedOff() const { return alarm.offTimerWatch != 0; }
  // The hits the flight counts while the alarm rings: landing on a window's
  // top (shakes it when it is the one to rattle), and rising into the
  // underside of the window to head-butt (answers true when he was stopped
  // under it). alarmWrapsFlight: flight wraps round at the screen edges.
  void alarmLanding(std::uint32_t windowID);
  bool alarmHeadButt();
  bool alarmWrapsFlight() const;
  // The alarm's measures by size and jump power.
  double alarmShakeAmplitude() const { return units(0.16); }
  double alarmPlanningReach() const;
  double alarmActReach() const;

  // ---- choosing and starting activities (activities/chooser.cpp);
  //      decideNextActivity is declared with the steps the ground calls ----
  // Whether an activity's machinery is built, so that it may be drawn.
  static bool canStart(Activity a);
  // The candidates of a decision with their weights, in draw order.
  std::vector<std::pair<Activity, double>> activityWeights(const geo::Platform& p);
  // False when the activity cannot be carried out; nothing is changed then.
  bool startActivity(Activity activity, const geo::Platform& p);
  // The nearest x on his surface where the window in front does not cover him.
  std::optional<double> nearestRoomySpot(const geo::Platform& p) const;
  // His x kept clear of both ends of the platform; none on the ground.
  std::optional<double> walkTarget(const geo::Platform& p) const;
  // A random window top well above him.
  std::optional<geo::Platform> balloonTarget() const;
  std::optional<std::pair<geo::Platform, double>> chooseGoalSpot();
  // -1 or +1, toward the less recently visited side of the platform.
  double walkDirection(const geo::Platform& p);

  // ---- CPU load ----
  void sampleLoad();

  // ---- going home and the Focus ----
  bool focusGoesHome() const;  // the Focus sends him home
  // Leaving for a Focus: out at the screen edge, fading away in place, or
  // walking toward the nearer edge (false when he finds no screen).
  void startFocusExit();
  void slipAway();
  bool walkOutForFocus();
  void focusChanged(bool goesHome);
  // Installs the Focus callback and starts the one read of its value.
  void watchFocus();

  // ---- coming back: entrances ----
  void comeBack(bool forTimer);

  // ---- desktops and following the user, desktop slide ----
  bool updateFollowing(double dt);
  bool watchDesktopSlide(double dt);

  // ---- full-screen hiding ----
  bool checkFullScreen();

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

  // ---- flight and landing (airborne.cpp); the entries startFall, hop,
  //      launchJump, becomeAirborne and landingPlatform are declared with the
  //      steps below ----
  void land(const geo::Platform& p);
  // The ground or Dock line under him at or below `fromY` + 1, as one platform.
  std::optional<geo::Platform> floorBelow(double fromY) const;
  // Whether he may leave one side of the screens and come back on the other;
  // moves him across when he may and is beyond a side.
  bool wrapAtScreenEdges(const Rect& frame);
  // The top of the visible frame of the screen he is on (under the menu
  // bar); 30 points under the top of all screens when he is on none.
  double ceilingY() const;

  // ---- jump and ladder solutions (jumps.cpp); the planners used by goals
  //      are declared with the steps below ----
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

  // ---- steps of later features that the census, standing, walking and
  //      goals call (bodies in unbuilt.cpp until they are built) ----
  void applyKeepOff();
  void startFall(FallCause cause, double vx);
  void hop();
  void launchJump(const JumpPlan& plan);
  std::optional<JumpPlan> landingPlatform(double nearX);
  std::optional<JumpPlan> jumpPlanTo(const geo::Platform& p, double x);
  std::optional<JumpPlan> ladderJumpPlan(const Ladder& ladder);
  std::optional<JumpPlan> jumpOntoWindow(std::uint32_t windowID);
  std::optional<Ladder> ladderAtPlatformEnd(const geo::Platform& p, std::optional<std::uint32_t> preferredWindow);
  std::optional<Ladder> ladderWithinJump(const geo::Platform& p, const Goal& goal);
  bool windowOvertopsGoal(std::uint32_t windowID, const Goal& goal);
  // ---- decisions at an edge (edges.cpp); decideAtEdge, followPeekPlan,
  //      bestJumpTarget and the web-sling steps are declared below ----
  void startPeek(PeekPlan plan);
  // A weighted random jump or ladder climb away from his platform in
  // direction `dir`, or in any direction when `free`.
  std::optional<JumpPlan> chooseClimbRoute(double dir, bool free);
  // The side of his own window at the end he faces, to climb down.
  std::optional<Ladder> ladderAtEdge(const geo::Platform& p) const;
  bool isSurfaceBoring(const geo::Platform& p) const;
  std::optional<SwingPlan> webSwingSpot(const geo::Platform& p, double dir, bool free);

  // Steps of features not built yet that a flight reaches (unbuilt.cpp):
  // each may leave him airborne, and the flight then carries on.
  void climbUp(const Ladder& ladder);
  void startTumble(const geo::Platform& p);
  void toss();  // scores the toss that just ended
  void startDance(DanceKind kind, double seconds);
  std::optional<std::pair<WebAnchor, double>> webAnchors(bool midAir, double fromX, double fromY, double dir);
  void shootWeb(const WebAnchor& anchor, bool midAir);
  bool wearsTurkey() const;  // the turkey costume, with or without hat
  void climbDown(const Ladder& ladder);
  // Whether ladders can be climbed yet: until they can, no decision of his
  // takes a route that ends on one.
  bool climbingBuilt() const;
  void decideAtEdge(const geo::Platform& p);
  void followPeekPlan(const geo::Platform& p);
  std::optional<JumpPlan> bestJumpTarget(const Goal& goal);
  std::optional<SwingPlan> canSlingWeb(const Goal& goal, const geo::Platform& p);
  void goSlingWeb(double dir, double edgeX);
  void walkToWebCorner(const geo::Platform& p, double dt);
  void startDockPeek(const Rect& dockFrame);
  void updateDockPeek(double dt);
  void startBalloon(const geo::Platform& p, double x);
  void updateSurfing(const geo::Platform& p, double dt);
  void shakeOff(std::string_view reason, double vx, double vy);
  void updateTumbling(const geo::Platform& p, double dt);
  void finishArrival();
  // Leaving his feet: enters `airborne` with the cause; the caller sets vx and vy.
  void becomeAirborne(FallCause cause);
  void letGoOfLadder();
  void popBalloon(FallCause cause);
  void letGoOfWeb(bool webGone);
  // Brings his panel to the user's current desktop with an entrance; cause 1 is a timer.
  void arrive(std::uint8_t cause, std::optional<DisplayDesktops> display);
  void sitDown();
  void decideNextActivity(const geo::Platform& p);
  void updateCobwebThrow(double dt);
  void updateShoppingPush(const geo::Platform& p, double dt);
  void updateCostumeChange(double dt);
  void updateGag(double dt);
  void updateFishing(double dt);
  void updateSkating(const geo::Platform& p, double dt);

  // ---- wind, energy and heat ----
  void updateWind(double dt);
  void updateEnergy(double dt);
  void updateHeat(double dt);

  // ---- keep-off windows (keep_off.cpp; applyKeepOff, keepOffTarget and
  //      toggleKeepOff are declared with the census steps and the shell
  //      commands) ----
  void leaveKeptOffWindow(double dt);
  // The kept-off applications are read again at the next census.
  void rereadKeptOffApps();
  // A lower platform beside `window` and the x there to get off it.
  std::optional<std::pair<geo::Platform, double>> hopTargetOffKeptWindow(const TrackedWindow& window) const;
  // The process of the application the user is working in: the owner of the
  // frontmost ordinary window, ours included; none when there is none.
  std::optional<std::int32_t> frontmostPid() const;

  // ---- riding and surfing windows ----
  void checkRide();
  void rideDraggedWindow();

  // ---- notification banners ----
  void watchBanners(double dt);

  // ---- name fanfare ----
  void watchFriendName(double dt);
  // The name he has at start needs no fanfare.
  void rememberKnownName();

  // ---- pointer: grab, drag, toss and tumble (pointer.cpp); startTumble,
  //      toss and updateTumbling are declared with the steps above ----
  void mouseDown(Point at);
  void mouseDragged(Point to);
  void mouseUp(Point at);
  // The highest platform he is held against when let go, hidden ones too.
  std::optional<geo::Platform> ledgeToDropOn() const;
  // False for a position that is not a number, logged once in a row.
  bool usablePointer(Point at, std::string_view otherwise);
  // The trick-or-treat gag's treat, dropped where he was clicked (unbuilt.cpp
  // until the candy is built).
  void giveTreat(double atX, double atY);

  // ---- per-state updates ----
  void updateGround(double dt);
  void updateAirborne(double dt);
  void updateClimbing(double dt);
  void updateFloating(double dt);
  void updateSwinging(double dt);
  void updateTravel(double dt);

  // ---- activities, holidays ----
  void updatePointerGags(double dt);
  void stopFishing(bool interruption);
  void holdOffCobwebs(double seconds);  // nextCobwebAt = now + seconds
  void interruptChange();
  bool gagRunning() const;
  bool gagNeedsTrickOrTreatTime() const;  // the gag is eating or trick-or-treating
  bool wearsNoOutfit() const;
  void endGag(bool interruption);
  void updateKnifeJab(double dt);
  void updateCandy(double dt);
  void checkShoppingOuting(double dt);
  void updateLooseGifts(double dt);
  void updateDoorbuster();
  void stepPokeShaker();  // step it until pokeShakeUntil, then let its window go
  void updateHolidayProps(double dt);
  void updateCobwebs(double dt);
  void putAwayShoppingProps();
  SeasonPhase seasonPhase(bool thanksgiving, double wallDate) const;


  // ---- the look (look.cpp) ----
  // Turns this frame's state into his view's look and marks it for display.
  void updateLook(double dt);
  // The unit vector from his head toward a screen point (shorter within a
  // point of the head).
  Point aimFromHead(Point target) const;
  // Steps of other features that the look calls; until those features are
  // built their bodies are in look_neighbours.cpp.
  void updateDance(double dt);
  PetView::Costume currentCostume() const;
  // Whether the pointer is within `radius` of his head, horizontally and
  // vertically (a square).
  bool isPointerNearHead(double radius) const;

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
  bool isCovered(double px, double py) const;
  bool isBodyCovered() const;
  void setDepth();
  void handleOccludedSupport(const Surface& surface, double dt);

  // ---- placing the panels (placing.cpp) ----
  void syncWindows();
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

  // ---- shell commands: what the status menu asks and tells him (keep-off,
  //      going home and desktops; until those features are built, their
  //      bodies are in unbuilt.cpp and answer none or do nothing) ----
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
  void bringHome();
  // The display whose desktops hold his home desktop; none when not found.
  std::optional<DisplayDesktops> homeDesktop() const;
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
  CensusState census;
  GroundState ground;
  EdgeState edge;
  GoalState goals;
  AlarmState alarm;
  ChooserState chooser;
  HomeState home;
  WeatherState weather;
  BannerState banners;
  FanfareState fanfare;
  DockPeekState dockPeek;
  ClimbState climb;
  FloatState balloon;
  RideState ride;
  FollowState follow;
  SlideState slide;
  TravelState travel;
  ActivityLookState actLook;
  ActivityGroundInputs actGround;

  // Facilities, shared objects and owned parts.
  Facilities& sys;
  Settings& settings;
  TimerStore& timerStore;
  ContextMenu* const contextMenu;
  std::unique_ptr<Panel> panel;
  std::shared_ptr<PetView> petView;
  std::unique_ptr<WindowTracker> tracker;
  WindowShaker shaker{sys};   // shakes the alarm's window
  Notifier notifier{sys};     // the timers' notifications and sounds

 private:
  void cutShortWhatStateForbids();
  void stepProps(double dt);
  void trace(std::string_view step) {
    if (frameTrace) frameTrace->push_back(step);
  }
  std::uint64_t timer_ = 0;  // the main-loop timer; 0 while switched off
  // Callbacks handed out hold this weakly: they do nothing once he is gone.
  std::shared_ptr<PetController*> self_;
};

}  // namespace mossbit
