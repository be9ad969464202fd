/*
 * Steps a state machine and poses objects from the clip of the state playing. ready() binds the
 * controller on first use or after a swap: bind() copies the default parameters and resolves the
 * objects the curves name, and the setters then write into that copy. advance() moves the state
 * time on, fires the clip's events, takes at most one transition, applies the pose and last the
 * root motion. Events run game code that may call play() or swap the controller, so entries_
 * counts state entries and lets a step notice it.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_mover.h"

namespace leaprun {

LEAPRUN_COMPONENT(Animator);

namespace {

// A step that spans more passes of a looping clip than this fires the events of the last ones only.
constexpr double kMaxEventPassesPerStep = 16;

std::string withArticle(const char* word) { return (word[0] == 'i' ? "an " : "a ") + std::string(word); }

}  // namespace

void FieldTraits<AnimatorReadout>::dump(const AnimatorReadout& r, Json& out) {
    const Animator* a = r.animator;
    if (r.shows == AnimatorReadout::Shows::State) {
        out = a ? a->currentStateName() : std::string();
        return;
    }
    out = Json::object();
    if (!a || !a->controller) return;
    const std::vector<AnimatorParameter>& parameters = a->controller->parameters();
    for (size_t i = 0; i < parameters.size(); ++i) {
        const ParameterValue v = a->valueAt(static_cast<int>(i));
        switch (parameters[i].type) {
        case ParameterType::Float: out[parameters[i].name] = v.f; break;
        case ParameterType::Int: out[parameters[i].name] = v.i; break;
        case ParameterType::Bool:
        case ParameterType::Trigger: out[parameters[i].name] = v.b; break;
        }
    }
}

void Animator::onEnable() { world().systemOf<AnimationSystem>().add(this); }

void Animator::onDisable() {
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

void Animator::onDestroyRequested() { onDisable(); }

// True once the animator is bound to its present controller. The setters call it first so that
// values_ has an entry for each parameter, and may ignore the result because parameterFor returns
// -1 without a controller.
bool Animator::ready() {
    if (!controller) {
        if (!warnedNoController_) Log::warning("Animator on " + gameObject()->path() + ": no controller");
        warnedNoController_ = true;
        return false;
    }
    return controller.get() == bound_ || bind();
}

// Starts over from the default state with default parameters; whatever was set for the former
// controller is lost.
bool Animator::bind() {
    bound_ = controller.get();
    values_.clear();
    // Same order as the controller's parameters, so one index serves both lists.
    for (const AnimatorParameter& p : bound_->parameters()) values_.push_back(p.defaultValue);
    targets_.clear();
    for (const AnimationClip& clip : bound_->clips()) {
        std::vector<CurveTarget> row;
        for (const ClipCurve& curve : clip.curves) {
            GameObject* o = curve.path.empty() ? gameObject() : gameObject()->find(curve.path);
            if (!o)
                Log::warning("Animator on " + gameObject()->path() + ": clip \"" + clip.name + "\" animates \"" +
                             curve.path + "\", which is not under it");
            // A curve without an object still takes its place in the row, as applyPose uses the
            // same index for curves and targets.
            row.push_back({o, o == nullptr});
        }
        targets_.push_back(std::move(row));
    }
    state_ = 0;
    stateTime_ = 0;
    fadeDuration_ = fadeElapsed_ = 0;
    fadeFrom_.clear();
    // Counts as a state entry, so a step whose event led to a new binding stops.
    ++entries_;
    return true;
}

void Animator::refuse(const std::string& why) const {
    // Game code sets its parameters every frame: one line per distinct mistake is enough.
    if (std::find(refused_.begin(), refused_.end(), why) != refused_.end()) return;
    refused_.push_back(why);
    Log::warning("Animator on " + gameObject()->path() + ": " + why);
}

// Index of the parameter, or -1 after a logged refusal. It asks controller, not bound_, so the
// const getters work before anything is bound. Calling setBool on a float, for instance, logs that
// the parameter "is a float, not a bool".
int Animator::parameterFor(std::string_view name, ParameterType type, const char* action) const {
    const AnimatorController* c = controller.get();
    if (!c) return -1;
    int index = c->parameterIndex(name);
    if (index < 0) {
        std::vector<std::string> names;
        for (const AnimatorParameter& p : c->parameters()) names.push_back(p.name);
        refuse("no parameter \"" + std::string(name) + "\" to " + action + didYouMean(name, names));
        return -1;
    }
    ParameterType actual = c->parameters()[static_cast<size_t>(index)].type;
    if (actual != type) {
        refuse("parameter \"" + std::string(name) + "\" is " + withArticle(parameterTypeName(actual)) + ", not " +
                         withArticle(parameterTypeName(type)));
        return -1;
    }
    return index;
}

void Animator::setBool(std::string_view name, bool value) {
    ready();
    int i = parameterFor(name, ParameterType::Bool, "set");
    if (i >= 0) values_[static_cast<size_t>(i)].b = value;
}

void Animator::setFloat(std::string_view name, float value) {
    ready();
    int i = parameterFor(name, ParameterType::Float, "set");
    if (i < 0) return;
    // Comparisons with NaN are false, so a stored one would keep every greater and less condition
    // on this parameter from holding; the previous value stays.
    if (!std::isfinite(value)) {
        refuse("parameter \"" + std::string(name) + "\" refused a value that is not a finite number");
        return;
    }
    values_[static_cast<size_t>(i)].f = value;
}

void Animator::setInteger(std::string_view name, int value) {
    ready();
    int i = parameterFor(name, ParameterType::Int, "set");
    if (i >= 0) values_[static_cast<size_t>(i)].i = value;
}

// The trigger stays up over frames until a transition that lists it is taken, resetTrigger lowers
// it or a new controller is bound.
void Animator::setTrigger(std::string_view name) {
    ready();
    int i = parameterFor(name, ParameterType::Trigger, "set");
    if (i >= 0) values_[static_cast<size_t>(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
    ready();
    int i = parameterFor(name, ParameterType::Trigger, "reset");
    if (i >= 0) values_[static_cast<size_t>(i)].b = false;
}

// An index of 0 or more implies a controller, since parameterFor gives -1 without one and dump
// checks for it first.
ParameterValue Animator::valueAt(int index) const {
    if (index < 0) return {};
    // Before the first set or step the controller's defaults stand.
    if (controller.get() != bound_) return controller->parameters()[static_cast<size_t>(index)].defaultValue;
    return values_[static_cast<size_t>(index)];
}

bool Animator::getBool(std::string_view name) const { return valueAt(parameterFor(name, ParameterType::Bool, "read")).b; }

float Animator::getFloat(std::string_view name) const { return valueAt(parameterFor(name, ParameterType::Float, "read")).f; }

int Animator::getInteger(std::string_view name) const { return valueAt(parameterFor(name, ParameterType::Int, "read")).i; }

bool Animator::hasParameter(std::string_view name) const {
    return controller && controller->parameterIndex(name) >= 0;
}

// Before binding it names the first state, which is where bind() starts; the loader refuses a
// controller without states.
std::string Animator::currentStateName() const {
    if (!bound_) return controller ? controller->states().front().name : std::string();
    return bound_->states()[static_cast<size_t>(state_)].name;
}

bool Animator::isInState(std::string_view name) const { return currentStateName() == name; }

// A state without a clip counts as 1 s long, so its exit times read as seconds of state time.
// Three seconds into a 2 s clip gives 1.5.
float Animator::normalizedTime() const {
    if (!bound_) return 0;
    const AnimationClip* clip = bound_->clipOf(bound_->states()[static_cast<size_t>(state_)]);
    return static_cast<float>(stateTime_ / (clip ? clip->duration : 1.0f));
}

void Animator::play(std::string_view stateName) {
    if (!ready()) return;
    int index = bound_->stateIndex(stateName);
    if (index < 0) {
        std::vector<std::string> names;
        for (const AnimatorState& s : bound_->states()) names.push_back(s.name);
        refuse("no state \"" + std::string(stateName) + "\" to play" + didYouMean(stateName, names));
        return;
    }
    enterState(index, 0);
    applyPose();
}

// Snapshots the transforms to fade from, then resets the clock. Only objects the new clip moves
// are taken, at their present pose, so a transition that interrupts another fade starts from the
// blend shown at that moment.
void Animator::enterState(int state, float fadeDuration) {
    fadeFrom_.clear();
    const AnimatorState& next = bound_->states()[static_cast<size_t>(state)];
    if (fadeDuration > 0 && next.clip >= 0) {
        for (const CurveTarget& t : targets_[static_cast<size_t>(next.clip)]) {
            GameObject* o = t.object.get();
            if (!o || std::any_of(fadeFrom_.begin(), fadeFrom_.end(), [o](const Snapshot& s) { return s.object == o; }))
                continue;
            fadeFrom_.push_back({o, o->localPosition(), o->localScale(), o->localRotation()});
        }
    }
    state_ = state;
    stateTime_ = 0;
    fadeDuration_ = fadeDuration;
    fadeElapsed_ = 0;
    ++entries_;
}

// The exit time and every condition must hold together. An exit time of 0.9 on a 2 s clip is due
// from 1.8 s on and stays due in later passes, since normalizedTime does not wrap.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    for (const TransitionCondition& c : t.conditions) {
        const ParameterValue& v = values_[static_cast<size_t>(c.parameter)];
        const ParameterType type = bound_->parameters()[static_cast<size_t>(c.parameter)].type;
        bool holds = false;
        switch (c.op) {
        case ConditionOp::Triggered: holds = v.b; break;
        case ConditionOp::Equals: holds = type == ParameterType::Bool ? v.b == c.threshold.b : v.i == c.threshold.i; break;
        case ConditionOp::NotEquals: holds = v.i != c.threshold.i; break;
        case ConditionOp::Greater: holds = type == ParameterType::Float ? v.f > c.threshold.f : v.i > c.threshold.i; break;
        case ConditionOp::Less: holds = type == ParameterType::Float ? v.f < c.threshold.f : v.i < c.threshold.i; break;
        }
        if (!holds) return false;
    }
    return true;
}

const AnimatorTransition* Animator::chooseTransition() const {
    // Transitions from any state come first, so that death or victory wins over a state's own exits;
    // among them the first that holds decides, and one that leads to the state playing keeps it there
    // (dead stays dead while later ones would also hold).
    for (const AnimatorTransition& t : bound_->transitions()) {
        if (t.from != AnimatorTransition::kAnyState || !conditionsHold(t)) continue;
        return t.to != state_ || t.canTransitionToSelf ? &t : nullptr;
    }
    // Reached only when no any-state transition holds; the first match in document order wins.
    for (const AnimatorTransition& t : bound_->transitions())
        if (t.from == state_ && conditionsHold(t)) return &t;
    return nullptr;
}

void Animator::fireEvents(const AnimationClip& clip, double from, double to, bool loop) {
    if (clip.events.empty()) return;
    const double d = clip.duration;
    double firstPass = 0, lastPass = 0;
    if (loop) {
        firstPass = std::floor(from / d);
        lastPass = std::floor(to / d);
        // A step from 0 to 100.5 in a 1 s clip starts at pass 84 instead of 0, which bounds the
        // work of one long step.
        firstPass = std::max(firstPass, lastPass - kMaxEventPassesPerStep);
    }
    const uint64_t entries = entries_;
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : clip.events) {
            const double at = pass * d + e.time;
            // Half-open, so an event exactly at a frame boundary fires in one frame only.
            if (at < from || at >= to) continue;
            bool taken = std::holds_alternative<std::monostate>(e.arg) ? gameObject()->sendMessage(e.method)
                                                                        : gameObject()->sendMessage(e.method, e.arg);
            if (!taken) refuse("no behaviour takes the event \"" + e.method + "\" of clip \"" + clip.name + "\"");
            // The event switched state or controller: the rest of this pass belongs to the old state.
            if (entries_ != entries || controller.get() != bound_) return;
        }
    }
}

void Animator::applyPose() {
    const AnimatorState& s = bound_->states()[static_cast<size_t>(state_)];
    const AnimationClip* clip = bound_->clipOf(s);
    if (!clip) return;
    const float t = clip->clipTime(stateTime_, s.loop);
    // Weight of the new pose: 0.05 s into a 0.2 s fade it is 0.25, a quarter of the way from the
    // snapshot. Outside a fade the pose applies in full.
    const float w = isInTransition() ? fadeElapsed_ / fadeDuration_ : 1.0f;
    const std::vector<CurveTarget>& row = targets_[static_cast<size_t>(s.clip)];
    for (size_t i = 0; i < clip->curves.size(); ++i) {
        GameObject* o = row[i].object.get();
        if (!o) continue;
        const ClipCurve& curve = clip->curves[i];
        const Snapshot* from = nullptr;
        if (w < 1)
            for (const Snapshot& snap : fadeFrom_)
                if (snap.object == o) from = &snap;
        switch (curve.property) {
        case CurveProperty::LocalPosition: {
            Vec3 v = curve.sampleVector(t);
            o->setLocalPosition(from ? lerp(from->position, v, w) : v);
            break;
        }
        case CurveProperty::LocalScale: {
            Vec3 v = curve.sampleVector(t);
            o->setLocalScale(from ? lerp(from->scale, v, w) : v);
            break;
        }
        case CurveProperty::LocalRotation: {
            Quat q = curve.sampleRotation(t);
            o->setLocalRotation(from ? Quat::slerp(from->rotation, q, w) : q);
            break;
        }
        }
    }
}

void Animator::moveByRootMotion(Vec3 localDelta) {
    GameObject* o = gameObject();
    const Vec3 worldDelta = o->rotation() * localDelta;
    // Through the capsule mover when there is one, so that a climb or a death collides (or, with the
    // mover's collision off, passes) like any other move of the character.
    if (CapsuleMover* mover = o->getComponent<CapsuleMover>(); mover && mover->isActiveAndEnabled()) {
        mover->move(worldDelta);
        return;
    }
    o->setPosition(o->position() + worldDelta);
}

void Animator::advance(float deltaTime) {
    assert(std::isfinite(deltaTime) && "an animator advances by a finite time");
    // Written as not greater than 0 so that NaN is caught too where asserts are compiled out.
    if (!(deltaTime > 0) || !std::isfinite(deltaTime) || !ready()) return;
    const AnimatorState& s = bound_->states()[static_cast<size_t>(state_)];
    const AnimationClip* clip = bound_->clipOf(s);
    const double from = stateTime_;
    stateTime_ += static_cast<double>(deltaTime) * s.speed;
    // The fade runs on plain time, unscaled by the state's speed.
    if (isInTransition()) fadeElapsed_ = std::min(fadeElapsed_ + deltaTime, fadeDuration_);

    Vec3 root{};
    if (clip) {
        root = clip->rootDelta(from, stateTime_, s.loop);
        const uint64_t entries = entries_;
        fireEvents(*clip, from, stateTime_, s.loop);
        // An event changed state or controller: show the new state's pose and end the step,
        // without transitions or the old clip's motion.
        if (!bound_ || controller.get() != bound_ || entries_ != entries) {
            if (ready()) applyPose();
            return;
        }
    }

    if (const AnimatorTransition* t = chooseTransition()) {
        // Only the triggers this transition lists are used up; others stay raised for later.
        for (const TransitionCondition& c : t->conditions)
            if (bound_->parameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
                values_[static_cast<size_t>(c.parameter)].b = false;
        enterState(t->to, t->duration);
    }
    // After a transition with a fade the weight is still 0, so the objects stay as they were and
    // the blend starts on the next step.
    applyPose();
    // Moves after the pose, because a position curve on the animator's own object would overwrite
    // the move. A step that ends in a transition still carries the motion of the state it left.
    if (applyRootMotion && root.sqrLength() > 0) moveByRootMotion(root);
}

}  // namespace leaprun
