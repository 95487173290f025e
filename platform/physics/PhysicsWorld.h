#pragma once
// The 2D physics world over Box2D. It steps at the engine's fixed step, keeps Box2D
// poses and transforms in agreement, records Box2D's contact callbacks during the step
// and runs the game's hooks after it, when anything may be changed. Colliders and
// rigidbodies join it when they are enabled and leave it when they are disabled, so
// the world must be added to the engine before they are.
//
// Each step:
//   1. bodies whose objects were destroyed this frame leave (with their trigger exits);
//   2. every body whose transform moved since the last step is moved there (static and
//      kinematic ones as well as teleported dynamic ones), scale and layer changes are
//      applied (nothing is walked when no watched transform changed: Transform counts);
//   3. Box2D steps (8 velocity, 3 position iterations); a body that joins partway
//      through the step moves at a share of its velocity for it, then at the whole;
//   4. moving bodies write their pose back into their transforms;
//   5. recorded contacts become onCollisionEnter2D / onTriggerEnter2D / onTriggerExit2D,
//      then onTriggerStay2D runs for every pair still overlapping (the entering step
//      included).
//
// Hooks may change anything. A hook goes to every component of an object that is not
// destroyed (disabled components too), while that object's collider is still in the
// world: once an earlier hook has disabled the collider, deactivated the object or
// destroyed it, the object hears nothing more from that step. The other collider is
// passed as it is, even if it has just left. A trigger exit goes to each side that heard
// the enter, when the pair stops overlapping or either side leaves the world (disabled,
// deactivated, destroyed), provided its object is still there.
// Both sides of a contact need a body: Box2D makes none between two static or kinematic
// ones (a plain collider is static).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/BodyPose.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit2D.h"

class b2World;
struct b2Vec2;
class b2RayCastCallback;
class b2Body;
class b2Contact;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

class PhysicsWorld : public Subsystem {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // Box2D's own default (1 unit/s) stops restitution below that speed, so a slow ball
    // would stick to a wall and slide along it.
    static constexpr float kRestitutionThreshold = 0.001f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine; null when none was added.
    static PhysicsWorld* current();

    Vec2 gravity() const;
    void setGravity(Vec2 gravity);
    Layers& layers() { return layers_; }
    const Layers& layers() const { return layers_; }

    void onFixedStep(float dt) override;
    // Sets the draw offsets of interpolated bodies for the frame about to be drawn.
    void onLateUpdate() override;

    // Nearest collider (triggers included) whose layer is in the mask along
    // origin + direction * t, 0 <= t <= length. Colliders that contain the origin are
    // not hit. A ray sees objects where their transforms are now, yet leaves Box2D as
    // the last step left it: when a watched transform changed since then, each shape
    // is tested at its transform, one by one (a sync would move Box2D's proxies, and
    // so the order of the next step's contacts, by when rays were cast).
    std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float length,
                                        uint32_t layerMask = Layers::kAll);
    // Mirror of v about a surface with this unit normal.
    static Vec2 reflect(Vec2 v, Vec2 normal);

    // Box2D takes contacts from a pool that grows by a 16 KB chunk, in the middle of a
    // step, whenever the live contacts pass their old peak. Every contact has a dynamic
    // side, so if no dynamic body's box meets more than `perBody` shapes at once, room
    // for `perBody` contacts a dynamic body is room for every step: it is made when a
    // dynamic body joins beyond the room made so far (0, the default, makes none).
    void setContactRoomPerBody(int perBody);
    // Grows Box2D's contact pool to hold this many live contacts without growing again.
    void reserveContacts(int contacts);
    int contactRoom() const { return contactRoom_; }
    // The room above made now for `bodies` more dynamic bodies, so that none of a volley
    // about to fly grows the pool when it joins (the doubling would, at a new peak).
    void makeContactRoomFor(int bodies);
    // The pool grows by a chunk, too, when bodies, fixtures or shapes pass their peak:
    // room made now for `bodies` more bodies of one circle each (a volley's balls).
    void makeCircleBodyRoomFor(int bodies);

    // Moves Box2D bodies to their transforms now; the step and ray casts do it anyway.
    void syncTransforms();

    // For tests, stats and the benchmark.
    int bodyCount() const;
    int contactCount() const;
    size_t triggerOverlapCount() const;
    uint64_t stepCount() const { return steps_; }
    b2World& box2d() { return *world_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Callbacks;

    enum class EventKind : uint8_t { CollisionBegin, TriggerBegin, TriggerEnd };
    // Filled by Box2D's callbacks during the step; colliders rather than fixtures, since
    // a hook may destroy fixtures before later events are dispatched.
    struct ContactEvent {
        Collider2D* a;
        Collider2D* b;
        uint32_t serialA, serialB;  // which attachment of each collider the event belongs to
        EventKind kind;
        Vec2 point, normal, relativeVelocity;  // collisions only; normal from a to b, velocity a - b
    };
    struct Overlap {
        Collider2D* a;
        Collider2D* b;
        bool alive;         // dead entries are dropped once no dispatch loop is running
        bool toldA, toldB;  // which sides heard the enter, and so get the exit
    };

    // Called by the components.
    void addBody(Rigidbody2D& body);
    void removeBody(Rigidbody2D& body);
    int dynamicBodyCount() const;
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    void endOverlaps(Collider2D& collider);  // sends onTriggerExit2D for each of its pairs
    void forget(Collider2D& collider);       // a collider freed without leaving: no hooks

    // Called by the contact listener.
    void record(b2Contact* contact, bool begin);

    // A ray cast while the poses are behind their transforms (a tween, a teleport).
    void castAtTransforms(b2RayCastCallback& ray, b2Vec2 from, b2Vec2 to);
    void removeDestroyed();
    void demandWhileMoving() const;
    void pushPoses();
    bool pushPose(Transform& transform, b2Body& body, BodyPose& pose);
    void pullPoses();
    void beforeStep();  // interpolation's start poses; bodies that join partway slow down
    void afterStep();   // and speed up again
    void wakeAround(b2Body& body);
    void dispatch();
    void dispatchCollision(const ContactEvent& e);
    void dispatchTriggerBegin(const ContactEvent& e);
    void dispatchTriggerEnd(const ContactEvent& e);
    void sendExits(size_t overlapIndex);
    void sendStays();
    size_t findOverlap(const Collider2D* a, const Collider2D* b) const;
    void killOverlap(size_t index);
    void compactOverlaps();

    std::unique_ptr<Callbacks> callbacks_;
    std::unique_ptr<b2World> world_;
    Layers layers_;
    uint32_t filterVersion_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Rigidbody2D*> partial_;  // bodies moving for part of this step
    std::vector<Collider2D*> colliders_;
    std::vector<ContactEvent> events_;
    std::vector<Overlap> overlaps_;
    bool stepping_ = false;
    int dispatchDepth_ = 0;
    int contactRoomPerBody_ = 0;
    int contactRoom_ = 0;
    uint64_t steps_ = 0;
    // Transform::watchedChanges() when every pose was last in agreement; a join
    // forgets it.
    uint64_t syncedAt_ = ~uint64_t{0};
};

}  // namespace engine
