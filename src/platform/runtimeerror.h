#pragma once
// A run-time error of the kind the old platform raised to its caller: a number the callers may
// test and the platform's own text for it. Raised by the lowest rooms too (a value that is not a
// number where an SQL number is asked for), so it lives here.
#include <QString>
#include <exception>

namespace tv {

struct RuntimeError : std::exception {
    int number = 0;
    QString description;
    RuntimeError(int n, QString d) : number(n), description(std::move(d)) {}
    const char* what() const noexcept override { return "tv::RuntimeError"; }
};

} // namespace tv
