/*
 * Keeps the one current session in a function-local static that session() fills on first use;
 * installSession swaps the whole object, so references taken earlier still point into the returned
 * one.
 */
#include "data/session.h"

namespace tv {

namespace {
std::unique_ptr<Session>& current() {
    static std::unique_ptr<Session> s;
    return s;
}
} // namespace

Session& session() {
    auto& s = current();
    if (!s) s = std::make_unique<Session>();
    return *s;
}

std::unique_ptr<Session> installSession(std::unique_ptr<Session> s) {
    auto& cur = current();
    std::unique_ptr<Session> previous = std::move(cur);
    cur = s ? std::move(s) : std::make_unique<Session>();
    return previous;
}

} // namespace tv
