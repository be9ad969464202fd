/*
 * Reads an animator controller from JSON and checks it as it goes. The loader registered here
 * passes a file's text to fromText and on to fromJson, where a Reader follows the position in the
 * document and throws ContentError at the first thing wrong, so a controller is returned complete
 * or not at all. Sections are read in the order of their references: parameters and clips, then
 * states, which name clips, then transitions, which name states and parameters. Names become
 * indexes at that point, so the lists must not be reordered afterwards; the default state is moved
 * to the front before transitions are read.
 */
#include "platform/animation/animator_controller.h"

#include <cmath>
#include <initializer_list>

#include "platform/core/json.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {

// Runs when static objects are initialised and puts the loader in place; the value itself is not
// read, hence maybe_unused.
[[maybe_unused]] const bool registered = [] {
    Assets::registerLoader(typeid(AnimatorController), "AnimatorController",
                           [](const std::string& fullPath, const std::string& contentPath, std::string& error)
                               -> std::shared_ptr<AssetBase> {
                               try {
                                   return AnimatorController::fromText(readContentFile(fullPath), contentPath);
                               } catch (const ContentError& e) {
                                   // The error goes back as text with a null asset; only
                                   // ContentError is handled this way, other exceptions pass on.
                                   error = e.what();
                                   return nullptr;
                               }
                           });
    return true;
}();

// Walks a controller document keeping the JSON pointer of the value being read, so every error says
// where it is.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Does not return, so code after a failed check may rely on the value. A bad speed in the
    // third state is reported under states, 2, speed.
    [[noreturn]] void fail(const std::string& message) const {
        throw ContentError(file_ + ": at " + pointer_.str() + ": " + message);
    }

    // Runs fn with the pointer extended by key.
    template <class F>
    auto at(std::string_view key, F&& fn) {
        pointer_.push(key);
        // A destructor pops the key, so the pointer is right again whether fn returns or throws;
        // fail has put the pointer into its text before the unwinding.
        struct Pop {
            JsonPointer& p;
            ~Pop() { p.pop(); }
        } pop{pointer_};
        return fn();
    }
    template <class F>
    auto at(size_t index, F&& fn) {
        return at(std::to_string(index), std::forward<F>(fn));
    }

    // Refuses keys outside the allowed list, so a misspelt optional key is an error instead of
    // being silently left at its default.
    void object(const Json& j, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) fail("expected an object, got " + j.dump());
        std::vector<std::string> names(allowed.begin(), allowed.end());
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const auto& n : names) known = known || n == it.key();
            // Enters the unknown key first, so the error points at it and not at the whole object.
            if (!known) at(it.key(), [&] { fail("unknown key \"" + it.key() + "\"" + didYouMean(it.key(), names)); });
        }
    }
    const Json& array(const Json& j) {
        if (!j.is_array()) fail("expected an array, got " + j.dump());
        if (j.size() > kMaxContentArray) fail("array longer than " + std::to_string(kMaxContentArray));
        return j;
    }
    float number(const Json& j) {
        if (!j.is_number()) fail("expected a number, got " + j.dump());
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) fail("number out of range: " + j.dump());
        return static_cast<float>(d);
    }
    // Accepts 3 and 3.0 but not 3.5. number() has already limited the size to 1e9, which fits an
    // int.
    int whole(const Json& j) {
        float f = number(j);
        if (f != std::floor(f) || std::fabs(f) > 2e9f) fail("expected a whole number, got " + j.dump());
        return static_cast<int>(f);
    }
    bool boolean(const Json& j) {
        if (!j.is_boolean()) fail("expected true or false, got " + j.dump());
        return j.get<bool>();
    }
    std::string string(const Json& j) {
        if (!j.is_string()) fail("expected a string, got " + j.dump());
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > kMaxContentString) fail("string longer than " + std::to_string(kMaxContentString));
        return s;
    }
    std::string name(const Json& j) {
        std::string s = string(j);
        if (s.empty()) fail("a name must not be empty");
        return s;
    }
    // Null only when the key is absent: a key written as null gives a pointer to that null, which
    // the type checks then refuse.
    const Json* optional(const Json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    // Callers enter the key with at() first, so a missing key is reported at the place where it
    // belongs.
    const Json& required(const Json& obj, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end()) fail(std::string("missing \"") + key + "\"");
        return *it;
    }
    Vec3 vector3(const Json& j) {
        if (!j.is_array() || j.size() != 3) fail("expected [x, y, z], got " + j.dump());
        // Braces evaluate left to right, so the first bad component is the one reported.
        return {at(0, [&] { return number(j[0]); }), at(1, [&] { return number(j[1]); }),
                at(2, [&] { return number(j[2]); })};
    }
    // Three numbers are Euler degrees, four a quaternion, which need not have unit length: [0, 0,
    // 0, 2] becomes [0, 0, 0, 1].
    Quat rotation(const Json& j) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + j.dump());
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) v[i] = at(i, [&] { return number(j[i]); });
        if (j.size() == 3) return Quat::euler(v[0], v[1], v[2]);
        Quat q{v[0], v[1], v[2], v[3]};
        // Compares the squared length, so lengths below 0.0001 are refused; normalising one near
        // zero would give no usable rotation.
        if (q.dot(q) < 1e-8f) fail("a rotation quaternion must not be zero");
        return q.normalized();
    }

private:
    std::string file_;
    JsonPointer pointer_;
};

std::vector<std::string> namesOf(const auto& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.name);
    return out;
}

// Position of the first entry with this name, or -1. The loader refuses duplicate names in the
// lists searched here, so there is no second match.
template <class List>
int indexOf(const List& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

// The way a number is written decides the argument's type: 3 is sent as an int, 3.0 as a float.
// The integer test must come first, because is_number holds for integers too.
MessageArg readArg(Reader& r, const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return r.whole(j);
    if (j.is_number()) return r.number(j);
    if (j.is_string()) return r.string(j);
    r.fail("an event argument is true/false, a number or a string, got " + j.dump());
}

// [[time, value], ...], ascending times within the clip.
void readKeys(Reader& r, const Json& keys, float duration, std::vector<float>& times,
              const std::function<void(const Json&)>& value) {
    r.array(keys);
    // Posing from a curve without keys would write a default value to the object instead of
    // leaving it alone.
    if (keys.empty()) r.fail("a curve needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        r.at(i, [&] {
            const Json& k = keys[i];
            if (!k.is_array() || k.size() != 2) r.fail("a key is [time, value], got " + k.dump());
            float t = r.at(0, [&] { return r.number(k[0]); });
            // The end has a tolerance of a millionth of a second for rounding.
            if (t < 0 || t > duration + 1e-6f) r.at(0, [&] { r.fail("key time outside the clip (0 to " + str(duration) + ")"); });
            // sampleKeys searches the times as a sorted list. Equal times are allowed and make a
            // step: keys at 0, 1 and 1 jump at 1.
            if (!times.empty() && t < times.back()) r.at(0, [&] { r.fail("key times must not go back"); });
            times.push_back(t);
            // Appends one value for the time just stored, so both lists share an index; if the
            // value is bad, the exception discards the half-read clip.
            r.at(1, [&] { value(k[1]); });
        });
    }
}

// Order matters inside a clip: the duration comes before the curves and events that are checked
// against it, and a curve's property before its keys.
AnimationClip readClip(Reader& r, const Json& j) {
    r.object(j, {"name", "duration", "curves", "rootMotion", "events"});
    AnimationClip clip;
    clip.name = r.at("name", [&] { return r.name(r.required(j, "name")); });
    clip.duration = r.at("duration", [&] {
        float d = r.number(r.required(j, "duration"));
        // State time is divided by the duration, so zero cannot be let through.
        if (d <= 0) r.fail("a clip's duration must be above 0");
        return d;
    });
    if (const Json* curves = r.optional(j, "curves")) {
        r.at("curves", [&] {
            r.array(*curves);
            for (size_t i = 0; i < curves->size(); ++i) {
                r.at(i, [&] {
                    const Json& c = (*curves)[i];
                    r.object(c, {"path", "property", "keys"});
                    ClipCurve curve;
                    // Without a path the curve animates the animator's own object.
                    if (const Json* p = r.optional(c, "path")) curve.path = r.at("path", [&] { return r.string(*p); });
                    std::string prop = r.at("property", [&] { return r.string(r.required(c, "property")); });
                    static const std::vector<std::string> props{"localPosition", "localRotation", "localScale"};
                    if (prop == "localPosition") curve.property = CurveProperty::LocalPosition;
                    else if (prop == "localRotation") curve.property = CurveProperty::LocalRotation;
                    else if (prop == "localScale") curve.property = CurveProperty::LocalScale;
                    else r.at("property", [&] { r.fail("unknown property \"" + prop + "\"" + didYouMean(prop, props)); });
                    r.at("keys", [&] {
                        readKeys(r, r.required(c, "keys"), clip.duration, curve.times, [&](const Json& v) {
                            // One of the two lists is filled and the other stays empty; the
                            // property tells the animator which to sample.
                            if (curve.property == CurveProperty::LocalRotation) curve.rotations.push_back(r.rotation(v));
                            else curve.vectors.push_back(r.vector3(v));
                        });
                    });
                    clip.curves.push_back(std::move(curve));
                });
            }
        });
    }
    if (const Json* root = r.optional(j, "rootMotion")) {
        r.at("rootMotion", [&] {
            readKeys(r, *root, clip.duration, clip.rootTimes,
                     [&](const Json& v) { clip.rootPositions.push_back(r.vector3(v)); });
        });
    }
    if (const Json* events = r.optional(j, "events")) {
        r.at("events", [&] {
            r.array(*events);
            for (size_t i = 0; i < events->size(); ++i) {
                r.at(i, [&] {
                    const Json& e = (*events)[i];
                    r.object(e, {"time", "method", "arg"});
                    AnimationEvent ev;
                    ev.time = r.at("time", [&] {
                        float t = r.number(r.required(e, "time"));
                        if (t < 0 || t > clip.duration) r.fail("event time outside the clip (0 to " + str(clip.duration) + ")");
                        return t;
                    });
                    ev.method = r.at("method", [&] { return r.name(r.required(e, "method")); });
                    // Left out, the argument stays empty and the method is called without one.
                    if (const Json* a = r.optional(e, "arg")) ev.arg = r.at("arg", [&] { return readArg(r, *a); });
                    clip.events.push_back(std::move(ev));
                });
            }
        });
        // Events may be written in any order; a stable sort keeps those with equal times as
        // written, which is the order they fire in.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// Resolves the parameter name to its index, then accepts only the operators that suit the
// parameter's type. The parameters must have been read by then.
TransitionCondition readCondition(Reader& r, const Json& j, const std::vector<AnimatorParameter>& params) {
    r.object(j, {"parameter", "equals", "notEquals", "greater", "less"});
    TransitionCondition c;
    std::string name = r.at("parameter", [&] { return r.name(r.required(j, "parameter")); });
    c.parameter = indexOf(params, name);
    if (c.parameter < 0)
        r.at("parameter", [&] { r.fail("unknown parameter \"" + name + "\"" + didYouMean(name, namesOf(params))); });
    const AnimatorParameter& p = params[static_cast<size_t>(c.parameter)];

    const char* opKey = nullptr;
    for (const char* k : {"equals", "notEquals", "greater", "less"}) {
        if (!j.contains(k)) continue;
        // Two operators are an error, not a range; a range takes two conditions on the same
        // parameter.
        if (opKey) r.fail(std::string("a condition has one operator, got \"") + opKey + "\" and \"" + k + "\"");
        opKey = k;
    }
    const std::string op = opKey ? opKey : "";
    // Ends in fail and so throws; the cases below go on only with an operator that fits.
    auto wrong = [&](const char* takes) {
        r.fail(std::string(p.type == ParameterType::Int ? "an " : "a ") + parameterTypeName(p.type) + " parameter " + takes +
               (op.empty() ? ", got no operator" : ", got \"" + op + "\""));
    };
    switch (p.type) {
    // A bare parameter name is the whole condition: it holds while the trigger is raised.
    case ParameterType::Trigger:
        if (!op.empty()) wrong("takes no operator");
        c.op = ConditionOp::Triggered;
        break;
    case ParameterType::Bool:
        if (op != "equals") wrong("takes \"equals\"");
        c.op = ConditionOp::Equals;
        c.threshold.b = r.at(op, [&] { return r.boolean(j[op]); });
        break;
    case ParameterType::Float:
        // A float takes greater or less only, and neither holds at the threshold itself: greater
        // 0.5 is false at exactly 0.5.
        if (op != "greater" && op != "less") wrong("takes \"greater\" or \"less\"");
        c.op = op == "greater" ? ConditionOp::Greater : ConditionOp::Less;
        c.threshold.f = r.at(op, [&] { return r.number(j[op]); });
        break;
    case ParameterType::Int:
        if (op.empty()) wrong("takes \"equals\", \"notEquals\", \"greater\" or \"less\"");
        // A missing operator was refused above and the loop knows four, so what remains at the end
        // is less.
        c.op = op == "equals" ? ConditionOp::Equals
             : op == "notEquals" ? ConditionOp::NotEquals
             : op == "greater" ? ConditionOp::Greater : ConditionOp::Less;
        c.threshold.i = r.at(op, [&] { return r.whole(j[op]); });
        break;
    }
    return c;
}

}  // namespace

const char* parameterTypeName(ParameterType type) {
    switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    case ParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Animator uses the index for its own list of values, which has the same order.
int AnimatorController::parameterIndex(std::string_view name) const { return indexOf(parameters_, name); }
int AnimatorController::stateIndex(std::string_view name) const { return indexOf(states_, name); }

std::shared_ptr<AnimatorController> AnimatorController::fromText(const std::string& text, const std::string& fileName) {
    return fromJson(parseContentJson(text, fileName), fileName);
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& doc, const std::string& fileName) {
    Reader r(fileName);
    auto out = std::make_shared<AnimatorController>();
    r.object(doc, {"parameters", "states", "defaultState", "transitions", "clips"});

    if (const Json* params = r.optional(doc, "parameters")) {
        r.at("parameters", [&] {
            r.array(*params);
            for (size_t i = 0; i < params->size(); ++i) {
                r.at(i, [&] {
                    const Json& j = (*params)[i];
                    r.object(j, {"name", "type", "default"});
                    AnimatorParameter p;
                    p.name = r.at("name", [&] { return r.name(r.required(j, "name")); });
                    // A second entry of the same name could not be reached, as lookups stop at the
                    // first.
                    if (indexOf(out->parameters_, p.name) >= 0) r.at("name", [&] { r.fail("duplicate parameter \"" + p.name + "\""); });
                    std::string type = r.at("type", [&] { return r.string(r.required(j, "type")); });
                    static const std::vector<std::string> types{"bool", "float", "int", "trigger"};
                    if (type == "bool") p.type = ParameterType::Bool;
                    else if (type == "float") p.type = ParameterType::Float;
                    else if (type == "int") p.type = ParameterType::Int;
                    else if (type == "trigger") p.type = ParameterType::Trigger;
                    else r.at("type", [&] { r.fail("unknown parameter type \"" + type + "\"" + didYouMean(type, types)); });
                    // A default must be of the parameter's own type; without one ParameterValue's
                    // initial value stands.
                    if (const Json* d = r.optional(j, "default")) {
                        r.at("default", [&] {
                            switch (p.type) {
                            case ParameterType::Bool: p.defaultValue.b = r.boolean(*d); break;
                            case ParameterType::Float: p.defaultValue.f = r.number(*d); break;
                            case ParameterType::Int: p.defaultValue.i = r.whole(*d); break;
                            case ParameterType::Trigger: r.fail("a trigger has no default");
                            }
                        });
                    }
                    out->parameters_.push_back(std::move(p));
                });
            }
        });
    }

    if (const Json* clips = r.optional(doc, "clips")) {
        r.at("clips", [&] {
            r.array(*clips);
            for (size_t i = 0; i < clips->size(); ++i) {
                r.at(i, [&] {
                    AnimationClip clip = readClip(r, (*clips)[i]);
                    if (indexOf(out->clips_, clip.name) >= 0) r.at("name", [&] { r.fail("duplicate clip \"" + clip.name + "\""); });
                    out->clips_.push_back(std::move(clip));
                });
            }
        });
    }

    r.at("states", [&] {
        const Json& states = r.array(r.required(doc, "states"));
        // An animator starts in state 0 without checking that it exists, so the list must not be
        // empty.
        if (states.empty()) r.fail("a controller needs at least one state");
        for (size_t i = 0; i < states.size(); ++i) {
            r.at(i, [&] {
                const Json& j = states[i];
                r.object(j, {"name", "clip", "speed", "loop"});
                AnimatorState s;
                s.name = r.at("name", [&] { return r.name(r.required(j, "name")); });
                if (s.name == "any") r.at("name", [&] { r.fail("\"any\" names every state in transitions; pick another name"); });
                if (indexOf(out->states_, s.name) >= 0) r.at("name", [&] { r.fail("duplicate state \"" + s.name + "\""); });
                if (const Json* c = r.optional(j, "clip")) {
                    r.at("clip", [&] {
                        std::string clip = r.name(*c);
                        s.clip = indexOf(out->clips_, clip);
                        if (s.clip < 0) r.fail("unknown clip \"" + clip + "\"" + didYouMean(clip, namesOf(out->clips_)));
                    });
                }
                if (const Json* sp = r.optional(j, "speed")) {
                    s.speed = r.at("speed", [&] {
                        float v = r.number(*sp);
                        // Zero holds the state at its first moment; a negative speed would run
                        // time backwards, while events and root motion are worked out for rising
                        // times only.
                        if (v < 0) r.fail("a state's speed must not be negative");
                        return v;
                    });
                }
                if (const Json* l = r.optional(j, "loop")) s.loop = r.at("loop", [&] { return r.boolean(*l); });
                out->states_.push_back(std::move(s));
            });
        }
    });

    // Turns a state name into its present index. Transitions may keep the result only because the
    // order is final when they are read.
    auto stateRef = [&](const Json& j) {
        std::string name = r.name(j);
        int index = indexOf(out->states_, name);
        if (index < 0) r.fail("unknown state \"" + name + "\"" + didYouMean(name, namesOf(out->states_)));
        return index;
    };

    // The default state goes first, so that index 0 is always where an animator starts.
    if (const Json* d = r.optional(doc, "defaultState")) {
        int index = r.at("defaultState", [&] { return stateRef(*d); });
        // States A, B, C with default C become C, A, B; the others keep their order. An index of 0
        // needs no move.
        if (index > 0) {
            AnimatorState s = std::move(out->states_[static_cast<size_t>(index)]);
            out->states_.erase(out->states_.begin() + index);
            out->states_.insert(out->states_.begin(), std::move(s));
        }
    }

    if (const Json* transitions = r.optional(doc, "transitions")) {
        r.at("transitions", [&] {
            r.array(*transitions);
            for (size_t i = 0; i < transitions->size(); ++i) {
                r.at(i, [&] {
                    const Json& j = (*transitions)[i];
                    r.object(j, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
                    AnimatorTransition t;
                    t.from = r.at("from", [&] {
                        const Json& f = r.required(j, "from");
                        // Tests for a string before get_ref, which throws its own error on other
                        // types; stateRef then reports the wrong type with its place.
                        return f.is_string() && f.get_ref<const std::string&>() == "any" ? AnimatorTransition::kAnyState
                                                                                         : stateRef(f);
                    });
                    // "any" fails here as an unknown state, because no state may carry that name.
                    t.to = r.at("to", [&] { return stateRef(r.required(j, "to")); });
                    // All conditions must hold at once; an empty array counts as none.
                    if (const Json* conds = r.optional(j, "conditions")) {
                        r.at("conditions", [&] {
                            r.array(*conds);
                            for (size_t c = 0; c < conds->size(); ++c)
                                t.conditions.push_back(r.at(c, [&] { return readCondition(r, (*conds)[c], out->parameters_); }));
                        });
                    }
                    if (const Json* e = r.optional(j, "exitTime")) {
                        t.exitTime = r.at("exitTime", [&] {
                            float v = r.number(*e);
                            // Counted in passes of the clip, so values above 1 are meaningful: 1.5
                            // falls due halfway through the second pass.
                            if (v < 0) r.fail("an exit time must not be negative");
                            return v;
                        });
                    }
                    if (const Json* d = r.optional(j, "duration")) {
                        t.duration = r.at("duration", [&] {
                            float v = r.number(*d);
                            // Zero switches at once without a blend.
                            if (v < 0) r.fail("a cross-fade duration must not be negative");
                            return v;
                        });
                    }
                    if (const Json* s = r.optional(j, "canTransitionToSelf"))
                        t.canTransitionToSelf = r.at("canTransitionToSelf", [&] { return r.boolean(*s); });
                    // Without either it would fire every frame.
                    if (t.conditions.empty() && !t.exitTime) r.fail("a transition needs conditions or an exit time");
                    // Document order is kept, because the animator takes the first transition that
                    // holds.
                    out->transitions_.push_back(std::move(t));
                });
            }
        });
    }
    return out;
}

}  // namespace leaprun
