/*
 * Describes component types to code that knows only the Component base. Asking for a type's entry
 * the first time captures its factory, casts and hook flags in plain function pointers and values
 * and puts it in the registry; the field and message tables wait until they are first read. The
 * macro does this during static initialization, and adding a component to an object does it too,
 * so a type without the macro still gets an entry when it is first added.
 */
#pragma once
// The registry of component types: name, factory, field table, message table and which per-frame
// hooks a type overrides (so the frame loop dispatches only to those) and its update order. Each
// component type is registered once in its .cpp file:  LEAPRUN_COMPONENT(PlayerController);
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/message.h"

namespace leaprun {

struct ComponentType {
    std::string name;
    std::type_index cppType = typeid(void);
    // Gives null when the type is abstract or has no default constructor, so the result needs a
    // check.
    std::unique_ptr<Component> (*create)() = nullptr;
    // True for derived types as well, since it uses dynamic_cast.
    bool (*isInstance)(const Component*) = nullptr;
    void* (*self)(Component*) = nullptr;  // the address the field offsets are relative to
    bool hasUpdate = false, hasPhysicsStep = false, hasLateUpdate = false;
    // Lower orders get their update, physics-step and late-update hooks first; 0 unless the type
    // declares `static constexpr int kUpdateOrder`.
    int updateOrder = 0;
    bool hasFrameHooks() const { return hasUpdate || hasPhysicsStep || hasLateUpdate; }

    const std::vector<FieldInfo>& fields() const;
    const std::vector<MessageInfo>& messages() const;
    const MessageInfo* message(std::string_view name) const;
    const FieldInfo* field(std::string_view name) const { return findField(fields(), name); }
    std::vector<std::string> fieldNames() const;

    std::function<void(std::vector<FieldInfo>&)> buildFields;
    std::function<void(std::vector<MessageInfo>&)> buildMessages;

private:
    // Mutable because the const getters fill the tables on first use.
    mutable bool built_ = false;
    mutable std::vector<FieldInfo> fields_;
    mutable std::vector<MessageInfo> messages_;
    void build() const;
};

class ComponentRegistry {
public:
    template <class T>
    static const ComponentType& of();
    static const ComponentType* find(std::string_view name);
    static const ComponentType* find(std::type_index type);
    static std::vector<std::string> names();

    static const ComponentType& add(std::unique_ptr<ComponentType> type);

private:
    static std::map<std::string, ComponentType*, std::less<>>& byName();
    static std::map<std::type_index, std::unique_ptr<ComponentType>>& byType();
};

std::string demangledTypeName(const std::type_info& info);

template <class T>
concept HasUpdateOrder = requires { { T::kUpdateOrder } -> std::convertible_to<int>; };

// Met by a type with a static messages function that accepts its MessageTable.
template <class T>
concept HasMessages = requires(MessageTable<T>& m) { T::messages(m); };

template <class T>
const ComponentType& ComponentRegistry::of() {
    static const ComponentType& type = [] () -> const ComponentType& {
        // Adding the same type twice would destroy the first entry and leave references to it
        // dangling, so an existing one is reused.
        if (const ComponentType* existing = find(std::type_index(typeid(T)))) return *existing;
        auto t = std::make_unique<ComponentType>();
        t->name = demangledTypeName(typeid(T));
        t->cppType = typeid(T);
        t->create = []() -> std::unique_ptr<Component> {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) return std::make_unique<T>();
            else return nullptr;
        };
        t->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        // static_cast shifts the pointer when Component is not at the start of T, so offsets
        // measured from a T fit.
        t->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        // A hook counts as overridden when &T::hook no longer names Component's own.
        t->hasUpdate = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
        // An override in T has the type void (T::*)(), which differs; one inherited from a class
        // between T and Component differs too.
        t->hasPhysicsStep = !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
        t->hasLateUpdate = !std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>;
        if constexpr (HasUpdateOrder<T>) t->updateOrder = T::kUpdateOrder;
        t->buildFields = [](std::vector<FieldInfo>& out) {
            if constexpr (Visitable<T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                // The field table is read off a throwaway instance, so T's constructor also runs
                // once when the table is built.
                auto probe = std::make_unique<T>();
                FieldTableBuilder b(probe.get(), out);
                probe->visit(b);
            }
        };
        t->buildMessages = [](std::vector<MessageInfo>& out) {
            if constexpr (HasMessages<T>) {
                MessageTable<T> m(out);
                T::messages(m);
            }
        };
        return add(std::move(t));
    }();
    return type;
}

template <class T, class... A>
T* GameObject::addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    // Taken before the move, which leaves c empty.
    T* raw = c.get();
    attach(std::move(c), &ComponentRegistry::of<T>());
    return raw;
}

#define LEAPRUN_COMPONENT_CAT2(a, b) a##b
#define LEAPRUN_COMPONENT_CAT(a, b) LEAPRUN_COMPONENT_CAT2(a, b)
#define LEAPRUN_COMPONENT(T)                                                             \
    [[maybe_unused]] static const ::leaprun::ComponentType& LEAPRUN_COMPONENT_CAT(       \
        leaprunRegistered_, __LINE__) = ::leaprun::ComponentRegistry::of<T>()

}  // namespace leaprun
