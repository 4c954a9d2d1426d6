#pragma once

#include "core/script/Stack.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Script {

// Marks a bound function that suspends the calling coroutine once it has
// returned; the values given to the next resume become the call's results.
struct YieldTag {};
inline constexpr YieldTag Yield{};

// Marks a bound function whose result is a script function (or nil) that the
// dispatcher calls once the native frame has unwound, unprotected and with no
// arguments or results: its errors are raised in the calling script with the
// stack of the point where they happened.
struct RunResultTag {};
inline constexpr RunResultTag RunResult{};

// An argument that does not fit its parameter; the dispatcher turns it into
// a Lua error naming the function and the argument.
struct ArgumentError {
    int index;  // stack position
    const char* expected;
};

// How the arguments of a set are numbered in error messages and where they start.
enum class SetKind {
    Function,     // arguments from 1
    Method,       // argument 1 is self; the others are numbered from 1
    Constructor,  // called as the class table's __call: the table itself is dropped
};

class Callable;

// The overloads of one script name, kept in a userdata that is the upvalue of
// the name's closure.
struct OverloadSet {
    std::string name;
    SetKind kind;
    const void* owner;
    std::vector<std::shared_ptr<const Callable>> overloads;
};

// One native signature behind a script name.
class Callable {
public:
    virtual ~Callable() = default;
    // True when the stack holds no more arguments than the signature takes
    // and each fits its parameter (a missing one fits only a Ref).
    virtual bool Matches(lua_State* L) const = 0;
    // Takes the arguments in order (throwing ArgumentError for the first
    // that does not fit), calls, pushes the result; returns the result count.
    virtual int Call(lua_State* L) const = 0;

    // The entry of a set that holds this signature alone, when it has one of
    // its own (without the overload choice and the yield or run steps).
    virtual lua_CFunction SingleEntry() const { return nullptr; }

    bool yields = false;
    bool runsResult = false;
};

namespace Detail {

constexpr int kRaise = -1;  // the result count of a call that failed

// Inside a catch handler of a call of the set: writes the error's text for
// RaiseNoted and returns kRaise.
int NoteFailure(lua_State* L, const OverloadSet& set);
// Raises the error NoteFailure wrote (lua_error: does not return).
int RaiseNoted(lua_State* L);
// The entry of every set that is not called through a single signature's.
int Dispatch(lua_State* L);

// The upvalues of a single signature's entry: the set (which owns the
// signature and names it in errors) and the signature itself, so that a call
// reaches the native function without going through the set's list. A second
// overload clears the signature's upvalue of the closures made before it.
constexpr int kSetUpvalue = 1;
constexpr int kSingleUpvalue = 2;

// The call of a set that holds one signature B, whose functions neither
// yield nor run their results: B's Call is made directly. Errors are turned
// into text inside, and raised once this frame, which holds no C++ object,
// is all that stands between the script and the native call.
template <class B>
int CallSingle(lua_State* L, const B& bound) noexcept
{
    try {
        return bound.B::Call(L);
    } catch (...) {
        return NoteFailure(L, *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(kSetUpvalue))));
    }
}

template <class B>
int SingleDispatch(lua_State* L)
{
    const auto* bound = static_cast<const B*>(lua_touserdata(L, lua_upvalueindex(kSingleUpvalue)));
    if (!bound)  // a closure taken before a second overload came
        return Dispatch(L);
    const int results = CallSingle<B>(L, *bound);
    return results == kRaise ? RaiseNoted(L) : results;
}

// The call signature of a function pointer, a member function pointer (the
// object becomes the first parameter) or a lambda.
template <class M>
struct CallOperator;
template <class C, class R, class... A>
struct CallOperator<R (C::*)(A...) const> {
    using Type = R(A...);
};
template <class C, class R, class... A>
struct CallOperator<R (C::*)(A...)> {
    using Type = R(A...);
};
template <class F>
struct Signature {
    using Type = typename CallOperator<decltype(&F::operator())>::Type;
};
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Type = R(A...);
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> {
    using Type = R(A...);
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> {
    using Type = R(C&, A...);
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
    using Type = R(const C&, A...);
};

template <class... A>
constexpr std::array<int, sizeof...(A)> Positions()
{
    std::array<int, sizeof...(A)> positions{};
    constexpr int slots[] = {StackOf<A>::kSlots..., 0};
    int next = 1;
    for (std::size_t i = 0; i < sizeof...(A); ++i) {
        positions[i] = next;
        next += slots[i];
    }
    return positions;
}

template <class A>
void CheckArgument(lua_State* L, int index)
{
    if (!StackOf<A>::Is(L, index))
        throw ArgumentError{index, StackOf<A>::Expected()};
}

// The argument at `index` as the parameter takes it, or ArgumentError. An
// object (the self of every method) is found in its box once, not once to
// check it and again to pass it.
template <class A>
decltype(auto) TakeArgument(lua_State* L, int index)
{
    using T = std::decay_t<A>;
    if constexpr (kIsBoundClass<T>) {
        T* object = ToObject<T>(L, index);
        if (!object)
            throw ArgumentError{index, StackOf<A>::Expected()};
        return static_cast<T&>(*object);
    } else if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, lua_State*> &&
                         kIsBoundClass<std::remove_pointer_t<T>>) {
        if (lua_isnil(L, index))
            return static_cast<T>(nullptr);
        T object = ToObject<std::remove_pointer_t<T>>(L, index);
        if (!object)
            throw ArgumentError{index, StackOf<A>::Expected()};
        return object;
    } else {
        CheckArgument<A>(L, index);
        return StackOf<A>::Get(L, index);
    }
}

template <class F, class Sig>
class Bound;

template <class F, class R, class... A>
class Bound<F, R(A...)> final : public Callable {
public:
    explicit Bound(F f) : function(std::move(f)) {}

    bool Matches(lua_State* L) const override { return lua_gettop(L) <= kCount && Fits(L, Indices{}); }

    int Call(lua_State* L) const override { return Invoke(L, Indices{}); }

    lua_CFunction SingleEntry() const override { return yields || runsResult ? nullptr : &SingleDispatch<Bound>; }

private:
    using Indices = std::index_sequence_for<A...>;
    static constexpr std::array<int, sizeof...(A)> kPositions = Positions<A...>();
    static constexpr int kCount = (0 + ... + StackOf<A>::kSlots);

    template <std::size_t... I>
    static bool Fits([[maybe_unused]] lua_State* L, std::index_sequence<I...>)
    {
        return (StackOf<A>::Is(L, kPositions[I]) && ...);
    }

    // The arguments are taken in order (a braced list is evaluated left to
    // right), so the first that does not fit is the one reported.
    template <std::size_t... I>
    int Invoke([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const
    {
        [[maybe_unused]] std::tuple<decltype(TakeArgument<A>(L, 0))...> arguments{
            TakeArgument<A>(L, kPositions[I])...};
        if constexpr (std::is_void_v<R>) {
            std::invoke(function, std::get<I>(std::move(arguments))...);
            return 0;
        } else {
            PushResult<R>(L, std::invoke(function, std::get<I>(std::move(arguments))...));
            return 1;
        }
    }

    F function;
};

}  // namespace Detail

template <class F>
std::shared_ptr<Callable> MakeCallable(F f, bool yields = false, bool runsResult = false)
{
    auto callable = std::make_shared<Detail::Bound<F, typename Detail::Signature<F>::Type>>(std::move(f));
    callable->yields = yields;
    callable->runsResult = runsResult;
    return callable;
}

// Puts the callable under `name` in the table at `tableIndex`, as one more
// overload when the table holds a set of the same owner (a class, or none for
// free functions) and as a new set otherwise (a derived class hides what it
// inherited under that name). `displayName` names the function in errors.
// A set of one signature (not a constructor) is called through that
// signature's own entry; a second overload turns it to the general one.
void AddFunction(lua_State* L, int tableIndex, const char* name, const std::string& displayName,
                 std::shared_ptr<const Callable> callable, const void* owner, SetKind kind);

}  // namespace Script
