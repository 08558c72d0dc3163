#pragma once

#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace fnd {

class Object;

// A per-class map from a selector's name ("reload_data:") to a member function, for the places
// where a method is chosen by its name at run time: observer tables, settings rows, commands.
//
//   static const fnd::SelectorTable& table() {
//       static const fnd::SelectorTable t = fnd::SelectorTable(&Base::table())
//           .add("refresh", &MyScreen::refresh)
//           .add("city_changed:", &MyScreen::city_changed);
//       return t;
//   }
//   const fnd::SelectorTable* selectors() const override { return &table(); }
class SelectorTable {
public:
    using Method = std::function<bool(Object& target, const std::any& argument)>;

    explicit SelectorTable(const SelectorTable* parent = nullptr) : parent_(parent) {}

    // A method without an argument; any argument given is ignored.
    template <class C>
    SelectorTable& add(const std::string& name, void (C::*method)()) {
        methods_[name] = [method](Object& target, const std::any&) {
            auto* self = dynamic_cast<C*>(&target);
            if (!self) return false;
            (self->*method)();
            return true;
        };
        return *this;
    }

    // A method with one argument; the std::any holds an A (or a const A* / A* for references).
    template <class C, class A>
    SelectorTable& add(const std::string& name, void (C::*method)(A)) {
        methods_[name] = [method](Object& target, const std::any& argument) {
            using Value = std::remove_cvref_t<A>;
            // A method taking a non-const reference (a sender it may change) only takes an A*.
            constexpr bool mutableRef =
                std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
            auto* self = dynamic_cast<C*>(&target);
            if (!self) return false;
            if constexpr (!mutableRef) {
                if (const Value* v = std::any_cast<Value>(&argument)) {
                    (self->*method)(*v);
                    return true;
                }
                if (auto* p = std::any_cast<const Value*>(&argument); p && *p) {
                    (self->*method)(**p);
                    return true;
                }
            }
            if (auto* p = std::any_cast<Value*>(&argument); p && *p) {
                (self->*method)(**p);
                return true;
            }
            return false;
        };
        return *this;
    }

    const Method* find(const std::string& name) const;
    bool responds(const std::string& name) const { return find(name) != nullptr; }
    // Names of this table and its parents, for diagnostics.
    std::vector<std::string> names() const;

private:
    const SelectorTable* parent_;
    std::unordered_map<std::string, Method> methods_;
};

}  // namespace fnd
