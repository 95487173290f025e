#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <new>

#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

// Box2D times every step and island for a profile nobody here reads: two clock reads
// a phase, a few per cent of a play frame. These stand in for its timer (the library
// calls it through its symbol table, so the executable's definitions win).
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace engine {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// Longer rays lose precision in Box2D's fractions; nothing in a level is that far.
constexpr float kMaxRayLength = 1.0e5f;

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Wakes sleeping dynamic bodies under a body that was just moved by its transform:
// Box2D updates no contact between a sleeping body and a static or kinematic one.
class WakeQuery : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        b2Body* b = fixture->GetBody();
        if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
        return true;
    }
};

class NearestRay : public b2RayCastCallback {
public:
    explicit NearestRay(uint32_t mask) : mask_(mask) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& p, const b2Vec2& n, float f) override {
        Collider2D* c = colliderOf(fixture);
        if (!c || c->isDestroyed() || (mask_ & Layers::bit(c->object().layer())) == 0) return -1;
        hit = c;
        point = p;
        normal = n;
        fraction = f;
        return f;  // clip the ray: only nearer fixtures are reported from now on
    }

    Collider2D* hit = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 1;

private:
    uint32_t mask_;
};

// Calls `call` on each live component of the collider's object, checking before each
// call that the collider may still receive (an earlier receiver may have disabled it,
// deactivated the object or destroyed it).
template <class Receives, class Call> void deliver(Collider2D& self, Receives&& receives, Call&& call) {
    SceneObject& o = self.object();
    for (size_t i = 0; i < o.components().size(); ++i) {
        if (!receives()) return;
        Component* c = o.components()[i].get();
        if (!c->isDestroyed()) call(*c);
    }
}

}  // namespace

// Filters contacts by the layer matrix and forwards Box2D's contact reports.
class PhysicsWorld::Callbacks : public b2ContactFilter, public b2ContactListener {
public:
    explicit Callbacks(PhysicsWorld& world) : world_(world) {}

    // Box2D asks for every new pair of overlapping boxes, ball pairs included: the layer
    // sits in the fixture's filter data, already at hand, rather than in the collider.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return world_.layers_.collides(a->GetFilterData().categoryBits, b->GetFilterData().categoryBits);
    }
    void BeginContact(b2Contact* contact) override { world_.record(contact, true); }
    void EndContact(b2Contact* contact) override { world_.record(contact, false); }

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld()
    : callbacks_(std::make_unique<Callbacks>(*this)), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    if (current()) Log::warning("A second PhysicsWorld was added; game code still reaches the first one");
    world_->SetContactFilter(callbacks_.get());
    world_->SetContactListener(callbacks_.get());
    filterVersion_ = layers_.version();
    bodies_.reserve(1024);
    partial_.reserve(64);
    colliders_.reserve(2048);
    events_.reserve(4096);
    overlaps_.reserve(1024);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (never in a normal engine shutdown) must not
    // reach for it or for its Box2D objects.
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->host_ = nullptr;
        c->overlapCount_ = 0;
        c->world_ = nullptr;
    }
    for (Rigidbody2D* b : bodies_) {
        b->body_ = nullptr;
        b->world_ = nullptr;
    }
    for (Overlap& o : overlaps_) {
        if (!o.alive) continue;  // a dead entry may name a collider that is gone
        o.a->overlapCount_ = 0;
        o.b->overlapCount_ = 0;
        if (!o.a->fixture_) o.a->world_ = nullptr;
        if (!o.b->fixture_) o.b->world_ = nullptr;
    }
    world_->SetContactListener(nullptr);
    world_.reset();
}

PhysicsWorld* PhysicsWorld::current() { return Engine::exists() ? Engine::current().subsystem<PhysicsWorld>() : nullptr; }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 gravity) { world_->SetGravity(b2Vec2(gravity.x, gravity.y)); }

Vec2 PhysicsWorld::reflect(Vec2 v, Vec2 normal) { return v - normal * (2 * Vec2::dot(v, normal)); }

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }
int PhysicsWorld::contactCount() const { return world_->GetContactCount(); }

size_t PhysicsWorld::triggerOverlapCount() const {
    return static_cast<size_t>(std::count_if(overlaps_.begin(), overlaps_.end(), [](const Overlap& o) { return o.alive; }));
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::addBody(Rigidbody2D& body) {
    body.transform().setWatched();
    syncedAt_ = ~uint64_t{0};
    body.worldIndex_ = bodies_.size();
    bodies_.push_back(&body);
    // Every body counted is an upper bound on the dynamic ones: only when that could
    // outgrow the room are the dynamic ones counted, so adding a volley stays linear.
    if (contactRoomPerBody_ > 0 && body.body_ && body.body_->GetType() == b2_dynamicBody &&
        static_cast<int>(bodies_.size()) * contactRoomPerBody_ > contactRoom_) {
        const int needed = dynamicBodyCount() * contactRoomPerBody_;
        // Doubled, so a volley that grows ball by ball grows the pool a few times only.
        if (needed > contactRoom_) reserveContacts(std::max(needed, 2 * contactRoom_));
    }
}

int PhysicsWorld::dynamicBodyCount() const {
    int n = 0;
    for (const Rigidbody2D* b : bodies_) n += b->body_ && b->body_->GetType() == b2_dynamicBody;
    return n;
}

void PhysicsWorld::setContactRoomPerBody(int perBody) {
    contactRoomPerBody_ = std::max(perBody, 0);
    reserveContacts(dynamicBodyCount() * contactRoomPerBody_);
}

namespace {
struct Blocks {
    int32 size;
    int count;
};

// Blocks taken all at once and handed back stay on the pool's free list: it never
// returns memory. Taken together, kinds that share a block size add up. The blocks are
// chained through themselves.
void takeAndGiveBack(b2BlockAllocator& pool, std::initializer_list<Blocks> kinds) {
    struct Link {
        Link* next;
        int32 size;
    };
    Link* chain = nullptr;
    for (const Blocks& k : kinds) {
        assert(k.size >= static_cast<int32>(sizeof(Link)));
        for (int n = 0; n < k.count; ++n) chain = new (pool.Allocate(k.size)) Link{chain, k.size};
    }
    while (chain) {
        Link* next = chain->next;
        pool.Free(chain, chain->size);
        chain = next;
    }
}
}  // namespace

void PhysicsWorld::reserveContacts(int contacts) {
    if (contacts <= contactRoom_) return;
    // Every kind of contact is a b2Contact with nothing added: one block size for all.
    takeAndGiveBack(*world_->GetContactManager().m_allocator,
                    {{static_cast<int32>(sizeof(b2Contact)), contacts - world_->GetContactCount()}});
    contactRoom_ = contacts;
}

void PhysicsWorld::makeCircleBodyRoomFor(int bodies) {
    if (bodies <= 0) return;
    // What b2World::CreateBody and b2Body::CreateFixture take from the pool for a body
    // with one circle.
    takeAndGiveBack(*world_->GetContactManager().m_allocator, {{static_cast<int32>(sizeof(b2Body)), bodies},
                                                               {static_cast<int32>(sizeof(b2Fixture)), bodies},
                                                               {static_cast<int32>(sizeof(b2CircleShape)), bodies},
                                                               {static_cast<int32>(sizeof(b2FixtureProxy)), bodies}});
}

void PhysicsWorld::makeContactRoomFor(int bodies) {
    reserveContacts((dynamicBodyCount() + std::max(bodies, 0)) * contactRoomPerBody_);
}

void PhysicsWorld::removeBody(Rigidbody2D& body) {
    size_t i = body.worldIndex_;
    if (i >= bodies_.size() || bodies_[i] != &body) return;
    bodies_[i] = bodies_.back();
    bodies_[i]->worldIndex_ = i;
    bodies_.pop_back();
}

void PhysicsWorld::addCollider(Collider2D& collider) {
    collider.transform().setWatched();
    syncedAt_ = ~uint64_t{0};
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
}

void PhysicsWorld::removeCollider(Collider2D& collider) {
    size_t i = collider.worldIndex_;
    if (i >= colliders_.size() || colliders_[i] != &collider) return;
    colliders_[i] = colliders_.back();
    colliders_[i]->worldIndex_ = i;
    colliders_.pop_back();
}

void PhysicsWorld::forget(Collider2D& c) {
    if (c.fixture_) {
        c.host_ = nullptr;  // the host may be half destroyed already: no mass refresh
        c.detachFixture();
    }
    for (size_t i = 0; i < overlaps_.size(); ++i)
        if (overlaps_[i].alive && (overlaps_[i].a == &c || overlaps_[i].b == &c)) killOverlap(i);
    for (ContactEvent& e : events_) {
        if (e.a == &c) e.a = nullptr;
        if (e.b == &c) e.b = nullptr;
    }
    if (dispatchDepth_ == 0) compactOverlaps();
    c.world_ = nullptr;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::onFixedStep(float dt) {
    removeDestroyed();
    if (syncedAt_ != Transform::watchedChanges() || layers_.version() != filterVersion_) pushPoses();
    beforeStep();
    stepping_ = true;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    ++steps_;
    afterStep();
    pullPoses();
    dispatch();
}

void PhysicsWorld::beforeStep() {
    partial_.clear();
    for (Rigidbody2D* b : bodies_) {
        b2Body& body = *b->body_;
        if (b->interpolate_) {
            b->drawFrom_ = {body.GetPosition().x, body.GetPosition().y};
            b->drawFromAt_ = 1 - b->stepShare_;
        }
        if (b->stepShare_ < 1) {
            // A slower step moves it exactly as far as the part of the step it exists
            // for, and Box2D still tests every shape on the way.
            const b2Vec2 v = body.GetLinearVelocity();
            b->shareVelocity_ = {v.x, v.y};
            body.SetLinearVelocity(b->stepShare_ * v);
            partial_.push_back(b);
        }
    }
}

void PhysicsWorld::afterStep() {
    for (Rigidbody2D* b : partial_) {
        b2Body& body = *b->body_;
        // Too small a share to scale back by: it did not move, so it did not turn.
        const float share = b->stepShare_;
        const b2Vec2 v = share >= 1e-3f ? (1 / share) * body.GetLinearVelocity()
                                        : b2Vec2(b->shareVelocity_.x, b->shareVelocity_.y);
        body.SetLinearVelocity(v);
        b->stepShare_ = 1;
    }
    partial_.clear();
}

void PhysicsWorld::onLateUpdate() {
    // Drawing runs one step behind the physics, this far into the last step; a body
    // that joined partway through it stays where it joined until its time; one that
    // game code moved since the step is drawn where it was put.
    const float at = Engine::current().timeState().fixedStepFraction;
    for (Rigidbody2D* b : bodies_) {
        if (!b->interpolate_) continue;
        Transform& t = b->transform();
        const Vec3 p = t.position();
        const BodyPose& pose = b->pose_;
        const b2Vec2& now = b->body_->GetPosition();
        const bool moved = p.x != pose.x || p.y != pose.y || now.x != pose.bodyX || now.y != pose.bodyY;
        const float from = b->drawFromAt_;
        const float w = at <= from ? 0 : (at - from) / (1 - from);
        t.setDrawOffset(moved ? Vec2{} : (b->drawFrom_ - Vec2{now.x, now.y}) * (1 - w));
    }
    demandWhileMoving();
}

// A body that may still move needs the next frame while game time runs, even one
// whose step left the picture as it was.
void PhysicsWorld::demandWhileMoving() const {
    Engine& engine = Engine::current();
    const float scale = engine.timeState().timeScale;
    if (!(scale > 0)) return;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_staticBody && b->IsAwake()) {
            engine.demand().nextFrame();
            return;
        }
    }
}

void PhysicsWorld::removeDestroyed() {
    // Destruction waits for the end of the frame, but a destroyed object must not take
    // part in the frame's later steps. Leaving may run exit hooks that change the lists,
    // so re-check the slot after each removal.
    for (size_t i = 0; i < bodies_.size();) {
        Rigidbody2D* b = bodies_[i];
        if (b->isDestroyed()) {
            b->leaveWorld();
            if (i < bodies_.size() && bodies_[i] == b) ++i;
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < colliders_.size();) {
        Collider2D* c = colliders_[i];
        if (c->isDestroyed()) {
            c->sync();
            if (i < colliders_.size() && colliders_[i] == c) ++i;
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::syncTransforms() { pushPoses(); }

void PhysicsWorld::pushPoses() {
    for (Rigidbody2D* b : bodies_) pushPose(b->transform(), *b->body_, b->pose_);
    bool refilterAll = layers_.version() != filterVersion_;
    filterVersion_ = layers_.version();
    for (Collider2D* c : colliders_) {
        Transform& t = c->transform();
        if (c->ownBody_) pushPose(t, *c->ownBody_, c->pose_);
        Vec3 s = t.lossyScale();
        if (s.x != c->scale_.x || s.y != c->scale_.y) {
            c->scale_ = {s.x, s.y};
            c->reshape();
        }
        int layer = c->object().layer();
        if (layer != c->layer_) {
            c->layer_ = layer;
            c->fixture_->SetFilterData(Collider2D::filterFor(layer));  // refilters too
        } else if (refilterAll) {
            c->fixture_->Refilter();
        }
    }
    syncedAt_ = Transform::watchedChanges();
}

bool PhysicsWorld::pushPose(Transform& t, b2Body& body, BodyPose& pose) {
    Vec3 p = t.position();
    float r = t.rotation();
    if (p.x == pose.x && p.y == pose.y && r == pose.rotation) return false;
    pose.x = p.x;
    pose.y = p.y;
    pose.rotation = r;
    body.SetTransform(b2Vec2(p.x, p.y), r * kDeg2Rad);
    pose.bodyX = body.GetPosition().x;
    pose.bodyY = body.GetPosition().y;
    pose.bodyAngle = body.GetAngle();
    wakeAround(body);
    return true;
}

void PhysicsWorld::wakeAround(b2Body& body) {
    // Box2D updates no contact whose bodies are both asleep or static, so a moved body
    // wakes itself, whatever it was touching where it was, and whatever lies where it is.
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
    if (body.GetType() == b2_dynamicBody) return;  // its own step finds what lies ahead
    WakeQuery query;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) world_->QueryAABB(&query, f->GetAABB(0));
}

void PhysicsWorld::pullPoses() {
    for (Rigidbody2D* b : bodies_) {
        b2Body& body = *b->body_;
        if (body.GetType() == b2_staticBody || !body.IsAwake()) continue;
        BodyPose& pose = b->pose_;
        const b2Vec2& p = body.GetPosition();
        float angle = body.GetAngle();
        if (p.x == pose.bodyX && p.y == pose.bodyY && angle == pose.bodyAngle) continue;
        Transform& t = b->transform();
        Transform::setQuiet(&t);
        t.setPosition({p.x, p.y, t.position().z});
        if (angle != pose.bodyAngle) t.setRotation(angle * kRad2Deg);
        Transform::setQuiet(nullptr);
        pose.bodyX = p.x;
        pose.bodyY = p.y;
        pose.bodyAngle = angle;
        // Read back what the transform holds, so that float round trips through a
        // parent are not mistaken for a move next step.
        Vec3 now = t.position();
        pose.x = now.x;
        pose.y = now.y;
        pose.rotation = t.rotation();
    }
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::record(b2Contact* contact, bool begin) {
    // Box2D also reports contacts that end because we destroyed a fixture between
    // steps; the collider that left sends those exits itself.
    if (!stepping_) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!a || !b) return;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    if (!trigger && !begin) return;  // no hook wants the end of a solid contact
    ContactEvent e{a, b, a->serial_, b->serial_, EventKind::CollisionBegin, {}, {}, {}};
    if (trigger) {
        e.kind = begin ? EventKind::TriggerBegin : EventKind::TriggerEnd;
    } else {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        b2Vec2 p(0, 0);
        for (int i = 0; i < n; ++i) p += wm.points[i];
        if (n > 0) p *= 1.0f / static_cast<float>(n);
        b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
        b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
        e.point = {p.x, p.y};
        e.normal = {wm.normal.x, wm.normal.y};
        e.relativeVelocity = {va.x - vb.x, va.y - vb.y};
    }
    events_.push_back(e);
}

namespace {
bool inWorld(const Collider2D* c) { return c && c->inWorld() && !c->isDestroyed(); }
}  // namespace

void PhysicsWorld::dispatch() {
    ++dispatchDepth_;
    // Nothing is recorded while hooks run (only during Step), so the buffer is stable.
    for (size_t i = 0; i < events_.size(); ++i) {
        ContactEvent e = events_[i];
        switch (e.kind) {
            case EventKind::CollisionBegin: dispatchCollision(e); break;
            case EventKind::TriggerBegin: dispatchTriggerBegin(e); break;
            case EventKind::TriggerEnd: dispatchTriggerEnd(e); break;
        }
    }
    events_.clear();
    sendStays();
    if (--dispatchDepth_ == 0) compactOverlaps();
}

void PhysicsWorld::dispatchCollision(const ContactEvent& e) {
    // Normal from the other toward the receiver; velocity receiver minus other.
    auto send = [&e](Collider2D* self, uint32_t serial, Collider2D* other, float sign) {
        auto receives = [self, serial] { return inWorld(self) && self->serial_ == serial; };
        if (!other || !receives()) return;
        Collision2D c;
        c.collider = other;
        c.ownCollider = self;
        c.object = &other->object();
        c.rigidbody = other->attachedRigidbody();
        c.point = e.point;
        c.normal = e.normal * -sign;
        c.relativeVelocity = e.relativeVelocity * sign;
        deliver(*self, receives, [&c](Component& comp) { comp.onCollisionEnter2D(c); });
    };
    send(e.a, e.serialA, e.b, 1);
    send(e.b, e.serialB, e.a, -1);
}

void PhysicsWorld::dispatchTriggerBegin(const ContactEvent& e) {
    if (!inWorld(e.a) || !inWorld(e.b) || e.a->serial_ != e.serialA || e.b->serial_ != e.serialB) return;
    if (findOverlap(e.a, e.b) != kNone) return;
    size_t index = overlaps_.size();
    overlaps_.push_back({e.a, e.b, true, false, false});
    ++e.a->overlapCount_;
    ++e.b->overlapCount_;
    // Marked before the call: a side whose own hook ends the pair still hears its exit,
    // a side that never heard the enter (the first hook ended the pair) hears no exit.
    overlaps_[index].toldA = true;
    deliver(*e.a, [&] { return inWorld(e.a) && overlaps_[index].alive; },
            [&e](Component& comp) { comp.onTriggerEnter2D(*e.b); });
    if (!overlaps_[index].alive || !inWorld(e.b)) return;
    overlaps_[index].toldB = true;
    deliver(*e.b, [&] { return inWorld(e.b) && overlaps_[index].alive; },
            [&e](Component& comp) { comp.onTriggerEnter2D(*e.a); });
}

namespace {
// An exit reaches an object that is still there, even if its collider just left (or
// was destroyed on its own).
bool canHearExit(const Collider2D* c) {
    const SceneObject& o = c->object();
    return !o.isDestroyed() && o.activeInHierarchy();
}
}  // namespace

void PhysicsWorld::dispatchTriggerEnd(const ContactEvent& e) {
    if (!e.a || !e.b) return;
    size_t i = findOverlap(e.a, e.b);
    if (i == kNone) return;  // already ended when one side left the world
    sendExits(i);
}

void PhysicsWorld::sendExits(size_t index) {
    Overlap o = overlaps_[index];
    killOverlap(index);
    if (o.toldA) deliver(*o.a, [&o] { return canHearExit(o.a); }, [&o](Component& comp) { comp.onTriggerExit2D(*o.b); });
    if (o.toldB) deliver(*o.b, [&o] { return canHearExit(o.b); }, [&o](Component& comp) { comp.onTriggerExit2D(*o.a); });
}

void PhysicsWorld::endOverlaps(Collider2D& c) {
    if (c.overlapCount_ == 0) return;
    ++dispatchDepth_;
    for (size_t i = 0; i < overlaps_.size() && c.overlapCount_ > 0; ++i) {
        const Overlap& o = overlaps_[i];
        if (o.alive && (o.a == &c || o.b == &c)) sendExits(i);
    }
    if (--dispatchDepth_ == 0) compactOverlaps();
}

void PhysicsWorld::sendStays() {
    // Entries are only marked dead while hooks run, never moved, so indices hold.
    for (size_t i = 0; i < overlaps_.size(); ++i) {
        if (!overlaps_[i].alive) continue;
        Collider2D* a = overlaps_[i].a;
        Collider2D* b = overlaps_[i].b;
        auto alive = [this, i] { return overlaps_[i].alive; };
        if (overlaps_[i].toldA)
            deliver(*a, [&] { return alive() && inWorld(a); }, [b](Component& comp) { comp.onTriggerStay2D(*b); });
        if (overlaps_[i].toldB)
            deliver(*b, [&] { return alive() && inWorld(b); }, [a](Component& comp) { comp.onTriggerStay2D(*a); });
    }
}

size_t PhysicsWorld::findOverlap(const Collider2D* a, const Collider2D* b) const {
    for (size_t i = 0; i < overlaps_.size(); ++i) {
        const Overlap& o = overlaps_[i];
        if (o.alive && ((o.a == a && o.b == b) || (o.a == b && o.b == a))) return i;
    }
    return kNone;
}

void PhysicsWorld::killOverlap(size_t index) {
    Overlap& o = overlaps_[index];
    if (!o.alive) return;
    o.alive = false;
    --o.a->overlapCount_;
    --o.b->overlapCount_;
}

void PhysicsWorld::compactOverlaps() {
    std::erase_if(overlaps_, [](const Overlap& o) { return !o.alive; });
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::castAtTransforms(b2RayCastCallback& ray, b2Vec2 from, b2Vec2 to) {
    // Every shape where the step would put it, Box2D left alone: moving its proxies
    // between steps would reorder its tree and so the contacts it finds next, and a
    // game would fly otherwise for a ray cast at another time.
    b2RayCastInput in{from, to, 1};
    for (Collider2D* c : colliders_) {
        b2Fixture* fixture = c->fixture_;
        Transform& owner = c->host_ ? c->host_->transform() : c->transform();
        const BodyPose& pose = c->host_ ? c->host_->pose_ : c->pose_;
        b2Transform xf = fixture->GetBody()->GetTransform();
        const Vec3 p = owner.position();
        const float r = owner.rotation();
        if (p.x != pose.x || p.y != pose.y || r != pose.rotation) xf.Set(b2Vec2(p.x, p.y), r * kDeg2Rad);
        b2CircleShape circle;
        b2PolygonShape box;
        const b2Shape* shape = fixture->GetShape();
        const Vec3 s = c->transform().lossyScale();
        if (s.x != c->scale_.x || s.y != c->scale_.y) {
            b2Shape* scaled = c->shapeKind() == Collider2D::ShapeKind::Circle ? static_cast<b2Shape*>(&circle) : &box;
            c->writeShape(*scaled, {s.x, s.y});
            shape = scaled;
        }
        b2RayCastOutput out;
        if (!shape->RayCast(&out, in, xf, 0)) continue;
        const b2Vec2 at = (1 - out.fraction) * from + out.fraction * to;
        const float clip = ray.ReportFixture(fixture, at, out.normal, out.fraction);
        if (clip >= 0) in.maxFraction = clip;
    }
}

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask) {
    if (!(length > 0) || !(direction.sqrLength() > 1e-12f) || world_->IsLocked()) return std::nullopt;
    length = std::min(length, kMaxRayLength);
    Vec2 d = direction.normalized();
    Vec2 end = origin + d * length;
    NearestRay ray(layerMask);
    if (syncedAt_ != Transform::watchedChanges() || layers_.version() != filterVersion_)
        castAtTransforms(ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    else
        world_->RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!ray.hit) return std::nullopt;
    RaycastHit2D hit;
    hit.point = {ray.point.x, ray.point.y};
    hit.normal = {ray.normal.x, ray.normal.y};
    hit.fraction = ray.fraction;
    hit.distance = ray.fraction * length;
    hit.collider = ray.hit;
    hit.object = &ray.hit->object();
    hit.rigidbody = ray.hit->attachedRigidbody();
    return hit;
}

}  // namespace engine
