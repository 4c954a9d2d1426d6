#pragma once

#include "core/script/Stack.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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

// One native signature behind a script name.
class Callable {
public:
    virtual ~Callable() = default;
    // True when the stack holds no more arguments than the signature takes
    // and each fits its parameter (a missing one fits only a Ref).
    virtual bool Matches(lua_State* L) const = 0;
    // Checks the arguments in order (throwing ArgumentError for the first
    // that does not fit), calls, pushes the result; returns the result count.
    virtual int Call(lua_State* L) const = 0;

    bool yields = false;
    bool runsResult = false;
};

namespace Detail {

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

template <class F, class Sig>
class Bound;

template <class F, class R, class... A>
class Bound<F, R(A...)> final : public Callable {
public:
    explicit Bound(F f) : function(std::move(f)) {}

    bool Matches(lua_State* L) const override { return lua_gettop(L) <= kCount && Fits(L, Indices{}); }

    int Call(lua_State* L) const override
    {
        Check(L, Indices{});
        return Invoke(L, Indices{});
    }

private:
    using Indices = std::index_sequence_for<A...>;
    static constexpr std::array<int, sizeof...(A)> kPositions = Positions<A...>();
    static constexpr int kCount = (0 + ... + StackOf<A>::kSlots);

    template <std::size_t... I>
    static bool Fits([[maybe_unused]] lua_State* L, std::index_sequence<I...>)
    {
        return (StackOf<A>::Is(L, kPositions[I]) && ...);
    }

    template <std::size_t... I>
    static void Check([[maybe_unused]] lua_State* L, std::index_sequence<I...>)
    {
        (CheckArgument<A>(L, kPositions[I]), ...);
    }

    template <std::size_t... I>
    int Invoke([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const
    {
        if constexpr (std::is_void_v<R>) {
            std::invoke(function, StackOf<A>::Get(L, kPositions[I])...);
            return 0;
        } else {
            PushResult<R>(L, std::invoke(function, StackOf<A>::Get(L, kPositions[I])...));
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

// How the arguments of a set are numbered in error messages and where they start.
enum class SetKind {
    Function,     // arguments from 1
    Method,       // argument 1 is self; the others are numbered from 1
    Constructor,  // called as the class table's __call: the table itself is dropped
};

// Puts the callable under `name` in the table at `tableIndex`, as one more
// overload when the table holds a set of the same owner (a class, or none for
// free functions) and as a new set otherwise (a derived class hides what it
// inherited under that name). `displayName` names the function in errors.
void AddFunction(lua_State* L, int tableIndex, const char* name, const std::string& displayName,
                 std::shared_ptr<const Callable> callable, const void* owner, SetKind kind);

}  // namespace Script
