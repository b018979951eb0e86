#pragma once

#include "Support/TestSupport.h"

#include <qcorotask.h>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vantu::test {

// QCoro::waitFor never returns when the task throws, so tasks are awaited by a collecting
// coroutine and waited for with a hang guard.
template <typename T>
struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

template <typename T>
std::shared_ptr<Outcome<T>> finish(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    (void)collect(std::move(task), outcome);
    EXPECT_TRUE(waitUntil([&] { return outcome->done; })) << "the call never ended";
    return outcome;
}

template <typename T>
T run(QCoro::Task<T> task)
{
    auto outcome = finish(std::move(task));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// Runs the task and gives the error it ended with (nullptr when it succeeded).
template <typename T>
std::exception_ptr failure(QCoro::Task<T> task)
{
    return finish(std::move(task))->error;
}

template <typename E>
E errorOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "no error";
    throw std::runtime_error("no error");
}

} // namespace vantu::test
