#pragma once

#include <any>
#include <memory>
#include <string>
#include <utility>

namespace fnd {

class SelectorTable;

// Base of every application object. Objects are owned by std::shared_ptr and created with
// fnd::make<T>(); delegates and action targets are held as std::weak_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // The class name without namespaces, as the statistics and logs print it.
    std::string className() const;

    // Selectors a class answers by name; a subclass returns its own table, chained to its base's.
    virtual const SelectorTable* selectors() const { return nullptr; }
    bool respondsToSelector(const std::string& name) const;
    // Calls the named selector with the argument; false when the class does not answer it or
    // the argument has the wrong type.
    bool performSelector(const std::string& name, const std::any& argument = {});

    template <class T = Object>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T = Object>
    std::weak_ptr<T> weakSelf() {
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }
};

// Demangled name of a type without its namespaces ("fnd::Timer" -> "Timer").
std::string demangledClassName(const std::type_info& type);

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// Calls fn(delegate) when the weak delegate is still alive; a dead delegate is a no-op.
template <class T, class Fn>
void withDelegate(const std::weak_ptr<T>& delegate, Fn&& fn) {
    if (auto strong = delegate.lock()) fn(*strong);
}

// Binds a member function to a weak target: the callback does nothing once the target is gone.
template <class T, class R, class... Args>
auto bindWeak(const std::shared_ptr<T>& target, R (T::*method)(Args...)) {
    return [weak = std::weak_ptr<T>(target), method](Args... args) {
        if (auto strong = weak.lock()) ((*strong).*method)(std::forward<Args>(args)...);
    };
}

}  // namespace fnd
