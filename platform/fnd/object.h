#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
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

namespace detail {
template <class M>
struct MemberArity;
template <class C, class R, class... A>
struct MemberArity<R (C::*)(A...)> : std::integral_constant<std::size_t, sizeof...(A)> {};
template <class C, class R, class... A>
struct MemberArity<R (C::*)(A...) const> : std::integral_constant<std::size_t, sizeof...(A)> {};
template <class C, class R, class... A>
struct MemberArity<R (C::*)(A...) noexcept> : std::integral_constant<std::size_t, sizeof...(A)> {};
template <class C, class R, class... A>
struct MemberArity<R (C::*)(A...) const noexcept>
    : std::integral_constant<std::size_t, sizeof...(A)> {};

// How many arguments a bound callable takes after its target: all of a member function's, all but
// the first (the target) of a function's or a function object's.
template <class F, class = void>
struct TargetArity;
template <class F>
requires std::is_member_function_pointer_v<F>
struct TargetArity<F> : MemberArity<F> {
};
template <class R, class First, class... A>
struct TargetArity<R (*)(First, A...)> : std::integral_constant<std::size_t, sizeof...(A)> {};
template <class R, class First, class... A>
struct TargetArity<R (*)(First, A...) noexcept>
    : std::integral_constant<std::size_t, sizeof...(A)> {};
template <class F>
requires std::is_class_v<F>
struct TargetArity<F, std::void_t<decltype(&F::operator())>>
    : std::integral_constant<std::size_t, MemberArity<decltype(&F::operator())>::value - 1> {
    static_assert(MemberArity<decltype(&F::operator())>::value > 0, "the callable takes no target");
};
template <class F>
concept TargetCallable = requires {
    TargetArity<F>::value;
};

// Calls fn with the first N of the arguments; the rest are dropped.
template <class Fn, class Tuple, std::size_t... I>
void callIndexed(Fn& fn, Tuple&& all, std::index_sequence<I...>) {
    fn(std::get<I>(std::move(all))...);
}
template <std::size_t N, class Fn, class... A>
void callLeading(Fn&& fn, A&&... args) {
    callIndexed(fn, std::forward_as_tuple(std::forward<A>(args)...), std::make_index_sequence<N>{});
}
}  // namespace detail

// Binds a member function to a weak target: the callback does nothing once the target is gone.
// Bound values (copied into the callback) come first; the callback's own arguments fill the
// method's remaining parameters and any beyond them are dropped, so an observer
// `(const Notification&)` or a posted task `()` can call a method that takes fewer. The callback
// runs the method on whichever thread calls it and holds the target only for that call; hop to
// the main queue around it (dispatch::async_main) where the target is a view.
// In place of the member function, a function or function object taking the target first
// (`void(T&, ...)`, e.g. an action handed in as data) is bound the same way.
template <class T, class Method, class... Bound>
requires detail::TargetCallable<Method>
auto bindWeak(std::weak_ptr<T> target, Method method, Bound&&... bound) {
    constexpr std::size_t arity = detail::TargetArity<Method>::value;
    static_assert(sizeof...(Bound) <= arity, "more bound values than the method takes");
    constexpr std::size_t wanted = arity - sizeof...(Bound);
    return [ weak = std::move(target), method, ... bound = std::forward<Bound>(bound) ](
               auto&&... args) -> void requires(sizeof...(args) >= wanted) {
        auto strong = weak.lock();
        if (!strong) return;
        detail::callLeading<wanted>(
            [&](auto&&... leading) {
                std::invoke(method, *strong, bound..., std::forward<decltype(leading)>(leading)...);
            },
            std::forward<decltype(args)>(args)...);
    };
}

template <class T, class Method, class... Bound>
requires detail::TargetCallable<Method>
auto bindWeak(const std::shared_ptr<T>& target, Method method, Bound&&... bound) {
    return bindWeak(std::weak_ptr<T>(target), method, std::forward<Bound>(bound)...);
}

}  // namespace fnd
